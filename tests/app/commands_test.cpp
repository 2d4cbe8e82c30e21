#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "core/menu_model.h"
#include "edit/modes.h"
#include "menu_resources.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::TestEditor;

// Every command number of the table.
std::vector<int> AllCommands() {
  std::vector<int> out;
  const Menu bar = MakeMainMenu();
  for (int c = 40000; c < 40070; ++c)
    if (FindMenuItem(bar, c)) out.push_back(c);
  return out;
}

// A started editor with a level open in ShapeView.
struct OpenLevel : TestEditor {
  OpenLevel() {
    StartEditor(editor);
    for (int l = 0; l < kLevelCount; ++l)
      editor.tables().level_shape[l] = static_cast<std::uint8_t>(l);
    EnterLevelSelect(editor);
    EnterShapeView(editor);
    editor.current_level = 4;
  }
  const MenuItem& Bar(int c) { return *FindMenuItem(editor.main_menu, c); }
  const MenuItem& Popup(int c) { return *FindMenuItem(editor.popup_menu, c); }
};

TEST(Commands, BeforeAnyLoadOnlyFileAndHelpCommandsCanArrive) {
  TestEditor t;
  StartEditor(t.editor);
  EXPECT_EQ(t.editor.mode, EditorMode::Attract);
  std::vector<int> available;
  for (int c : AllCommands())
    if (IsCommandAvailable(t.editor, c)) available.push_back(c);
  EXPECT_EQ(available, (std::vector<int>{40001, 40002, 40031, 40059}));
}

TEST(Commands, StartMarksAreRadioMarksOnViewAndValues) {
  TestEditor t;
  StartEditor(t.editor);
  const Menu& bar = t.editor.main_menu;
  EXPECT_TRUE(FindMenuItem(bar, 40022)->checked && FindMenuItem(bar, 40022)->radio);
  EXPECT_TRUE(FindMenuItem(bar, 40029)->checked && FindMenuItem(bar, 40029)->radio);
  EXPECT_TRUE(FindMenuItem(bar, 40024)->checked && !FindMenuItem(bar, 40024)->radio);
  EXPECT_FALSE(FindMenuItem(bar, 40039)->checked);
  EXPECT_FALSE(FindMenuItem(bar, 40040)->checked);
  EXPECT_EQ(t.editor.current_level, -69);
  EXPECT_EQ(t.editor.angle_step, 15.0);
}

TEST(Commands, PostedCommandsNeedAnEnabledItem) {
  TestEditor t;
  Editor& e = t.editor;
  StartEditor(e);
  // A transform with no level open would index level_shape with -69.
  const auto before = e.data.coords.shape_x[0][0];
  RunCommandIfReachable(e, 40034);
  RunCommandIfReachable(e, 40039);
  EXPECT_EQ(e.data.coords.shape_x[0][0], before);
  EXPECT_EQ(e.tables().open_flag[0], 0);
  RunCommandIfReachable(e, 40024);  // Display grayed: the toggle does not happen
  EXPECT_TRUE(e.show_safe_frame);
  RunCommandIfReachable(e, 40058);  // TBD is never enabled
  RunCommandIfReachable(e, 12345);  // not in the table
  EXPECT_EQ(e.mode, EditorMode::Attract);
}

TEST(Commands, ContextMenuCommandsArriveOnlyWhereTheMenuOpens) {
  OpenLevel t;
  Editor& e = t.editor;
  // Paste grayed in both menus before the first copy.
  EXPECT_FALSE(IsCommandAvailable(e, 40050));
  t.editor.popup_menu.items[0].submenu.items[3].grayed = false;  // the context menu's Paste
  EXPECT_TRUE(IsCommandAvailable(e, 40050));
  EnterLevelSelect(e);
  EXPECT_FALSE(IsCommandAvailable(e, 40050));
  EXPECT_FALSE(IsCommandAvailable(e, 40052));
}

TEST(Commands, RadioChoicesSetTheirVariablesAndMarks) {
  OpenLevel t;
  Editor& e = t.editor;
  RunCommand(e, 40022);  // already marked: stays, flat_view set to 0 again
  EXPECT_FALSE(e.flat_view);
  EXPECT_TRUE(t.Bar(40022).checked);
  RunCommand(e, 40023);
  EXPECT_TRUE(e.flat_view);
  EXPECT_FALSE(t.Bar(40022).checked);
  EXPECT_TRUE(t.Bar(40023).checked && t.Bar(40023).radio);
  RunCommand(e, 40030);
  EXPECT_FALSE(e.use_rom_values);
  EXPECT_TRUE(t.Bar(40030).checked);
  EXPECT_FALSE(t.Bar(40029).checked);
  RunCommand(e, 40029);
  EXPECT_TRUE(e.use_rom_values);
  EXPECT_TRUE(t.Bar(40023).checked);  // other groups untouched
}

TEST(Commands, TogglesFlipAndTheMarkFollows) {
  OpenLevel t;
  Editor& e = t.editor;
  struct Toggle {
    int command;
    bool Editor::*variable;
  };
  const Toggle toggles[] = {{40024, &Editor::show_safe_frame},
                            {40025, &Editor::show_bounding_box},
                            {40041, &Editor::show_claw}};
  for (const Toggle& g : toggles) {
    for (int i = 0; i < 3; ++i) {
      const bool before = e.*g.variable;
      RunCommand(e, g.command);
      EXPECT_NE(e.*g.variable, before) << g.command;
      EXPECT_EQ(t.Bar(g.command).checked, e.*g.variable) << g.command;
      EXPECT_FALSE(t.Bar(g.command).grayed) << g.command;
    }
  }
  // Bend, as from the context menu, marks both menus.
  RunCommand(e, 40054);
  EXPECT_FALSE(e.bend_enabled);
  EXPECT_FALSE(t.Bar(40054).checked);
  EXPECT_FALSE(t.Popup(40054).checked);
  RunCommand(e, 40054);
  EXPECT_TRUE(t.Bar(40054).checked && t.Popup(40054).checked);
}

TEST(Commands, OpenAndClosedWriteTheCurrentShapesFlag) {
  OpenLevel t;
  Editor& e = t.editor;
  e.tables().level_shape[4] = 9;
  RunCommand(e, 40039);
  EXPECT_EQ(e.tables().open_flag[9], 0xFF);
  EXPECT_TRUE(t.Bar(40039).checked && t.Bar(40039).radio);
  EXPECT_FALSE(t.Bar(40040).checked);
  RunCommand(e, 40040);
  EXPECT_EQ(e.tables().open_flag[9], 0);
  EXPECT_TRUE(t.Bar(40040).checked);
  EXPECT_FALSE(t.Bar(40039).checked);
  EXPECT_EQ(e.tables().open_flag[4], 0);
}

TEST(Commands, SelectLevelLeavesNoClickPending) {
  OpenLevel t;
  Editor& e = t.editor;
  e.mouse_buttons = kMkLButton;
  RunCommandIfReachable(e, 40021);
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  EXPECT_EQ(e.mouse_buttons, 0u);
}

TEST(Commands, SaveItemsOnceEnabledStayEnabled) {
  OpenLevel t;
  Editor& e = t.editor;
  EnableSaveTld(e);
  EXPECT_FALSE(t.Bar(40032).grayed);
  EXPECT_TRUE(t.Bar(40003).grayed);
  EnableSaveRom(e);
  EnterLevelSelect(e);
  EnterShapeView(e);
  EXPECT_FALSE(t.Bar(40003).grayed);
  EXPECT_FALSE(t.Bar(40032).grayed);
}

}  // namespace
}  // namespace wellory
