/*
 * Drives menu commands through a test editor and checks that each one changes the right editor
 * state and moves the right marks in the main and context menus. Tests begin either from
 * StartEditor alone, with nothing loaded, or from OpenLevel, which puts a level in shape view.
 * RunCommand is used where the command's effect is under test; RunCommandIfReachable is used where
 * a grayed or unknown command must have no effect. Menus and variables live in the same Editor, so
 * checks read both after each command.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "core/command_list.h"
#include "core/menu_model.h"
#include "edit/modes.h"
#include "menu_resources.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::TestEditor;

// Every command number of the list.
std::vector<int> AllCommands() {
  std::vector<int> out;
  for (const Command& c : Commands()) out.push_back(c.id);
  return out;
}

// A started editor with a level open in ShapeView.
struct OpenLevel : TestEditor {
  // No file is read: level_shape is filled by hand so that level n uses shape n. current_level
  // must be set here because StartEditor leaves it at -69, which cannot index level_shape.
  OpenLevel() {
    StartEditor(editor);
    for (int l = 0; l < kLevelCount; ++l)
      editor.tables().level_shape[l] = static_cast<std::uint8_t>(l);
    EnterLevelSelect(editor);
    EnterShapeView(editor);
    editor.current_level = 4;
  }
  // Looks the item up again on each call and dereferences the result, so the command must exist in
  // that menu.
  const MenuItem& Bar(int c) { return *FindMenuItem(editor.main_menu, c); }
  const MenuItem& Popup(int c) { return *FindMenuItem(editor.popup_menu, c); }
};

TEST(Commands, BeforeAnyLoadOnlyFileAndHelpCommandsCanArrive) {
  TestEditor t;
  StartEditor(t.editor);
  EXPECT_EQ(t.editor.mode, EditorMode::Attract);
  std::vector<int> available;
  // The result keeps the order of Commands(), and the comparison below is ordered: moving an entry
  // in the command list can fail this test although the same commands stay reachable.
  for (int c : AllCommands())
    if (IsCommandReachable(t.editor, c)) available.push_back(c);
  EXPECT_EQ(available, (std::vector<int>{cmd::kLoadRom, cmd::kExit, cmd::kLoadTld, cmd::kAbout}));
}

TEST(Commands, StartMarksAreRadioMarksOnViewAndValues) {
  TestEditor t;
  StartEditor(t.editor);
  const Menu& bar = t.editor.main_menu;
  EXPECT_TRUE(FindMenuItem(bar, cmd::kView3d)->checked && FindMenuItem(bar, cmd::kView3d)->radio);
  EXPECT_TRUE(FindMenuItem(bar, cmd::kRomValues)->checked &&
              FindMenuItem(bar, cmd::kRomValues)->radio);
  // Safe frame is an independent toggle, so it has a check mark but no radio mark. Open and Closed
  // both start unmarked because no level is open whose shape could supply the flag.
  EXPECT_TRUE(FindMenuItem(bar, cmd::kSafeFrame)->checked &&
              !FindMenuItem(bar, cmd::kSafeFrame)->radio);
  EXPECT_FALSE(FindMenuItem(bar, cmd::kOpen)->checked);
  EXPECT_FALSE(FindMenuItem(bar, cmd::kClosed)->checked);
  EXPECT_EQ(t.editor.current_level, -69);
  EXPECT_EQ(t.editor.angle_step, 15.0);
}

TEST(Commands, PostedCommandsNeedAnEnabledItem) {
  TestEditor t;
  Editor& e = t.editor;
  StartEditor(e);
  // A transform with no level open would index level_shape with -69.
  const auto before = e.data.coords.shape_x[0][0];
  RunCommandIfReachable(e, cmd::kRotate90);
  RunCommandIfReachable(e, cmd::kOpen);
  EXPECT_EQ(e.data.coords.shape_x[0][0], before);
  EXPECT_EQ(e.tables().open_flag[0], 0);
  RunCommandIfReachable(e, cmd::kSafeFrame);  // Display grayed: the toggle does not happen
  EXPECT_TRUE(e.show_safe_frame);
  RunCommandIfReachable(e, cmd::kTbd);  // TBD is never enabled
  RunCommandIfReachable(e, 12345);      // not in the table
  EXPECT_EQ(e.mode, EditorMode::Attract);
}

TEST(Commands, ContextMenuCommandsArriveOnlyWhereTheMenuOpens) {
  OpenLevel t;
  Editor& e = t.editor;
  // Paste grayed in both menus before the first copy.
  EXPECT_FALSE(IsCommandReachable(e, cmd::kPaste));
  FindMenuItem(t.editor.popup_menu, cmd::kPaste)->grayed = false;  // in the context menu only
  EXPECT_TRUE(IsCommandReachable(e, cmd::kPaste));
  // Leaving shape view must cut the command off, even though its context menu item was ungrayed
  // just before.
  EnterLevelSelect(e);
  EXPECT_FALSE(IsCommandReachable(e, cmd::kPaste));
  EXPECT_FALSE(IsCommandReachable(e, cmd::kUndo));
}

TEST(Commands, RadioChoicesSetTheirVariablesAndMarks) {
  OpenLevel t;
  Editor& e = t.editor;
  RunCommand(e, cmd::kView3d);  // already marked: stays, flat_view set to 0 again
  EXPECT_FALSE(e.flat_view);
  EXPECT_TRUE(t.Bar(cmd::kView3d).checked);
  RunCommand(e, cmd::kView2d);
  EXPECT_TRUE(e.flat_view);
  EXPECT_FALSE(t.Bar(cmd::kView3d).checked);
  EXPECT_TRUE(t.Bar(cmd::kView2d).checked && t.Bar(cmd::kView2d).radio);
  RunCommand(e, cmd::kAccurateValues);
  EXPECT_FALSE(e.use_rom_values);
  EXPECT_TRUE(t.Bar(cmd::kAccurateValues).checked);
  EXPECT_FALSE(t.Bar(cmd::kRomValues).checked);
  RunCommand(e, cmd::kRomValues);
  EXPECT_TRUE(e.use_rom_values);
  EXPECT_TRUE(t.Bar(cmd::kView2d).checked);  // other groups untouched
}

TEST(Commands, TogglesFlipAndTheMarkFollows) {
  OpenLevel t;
  Editor& e = t.editor;
  struct Toggle {
    int command;
    // A pointer to member lets one loop read a different flag of the same editor for each row.
    bool Editor::*variable;
  };
  const Toggle toggles[] = {{cmd::kSafeFrame, &Editor::show_safe_frame},
                            {cmd::kBoundingBox, &Editor::show_bounding_box},
                            {cmd::kClaw, &Editor::show_claw}};
  for (const Toggle& g : toggles) {
    // Three rounds cover both directions: a flag that starts true goes false, true, false. The old
    // value is read anew each round, so no start value is assumed.
    for (int i = 0; i < 3; ++i) {
      const bool before = e.*g.variable;
      RunCommand(e, g.command);
      EXPECT_NE(e.*g.variable, before) << g.command;
      EXPECT_EQ(t.Bar(g.command).checked, e.*g.variable) << g.command;
      EXPECT_FALSE(t.Bar(g.command).grayed) << g.command;
    }
  }
  // Bend, as from the context menu, marks both menus.
  RunCommand(e, cmd::kBend);
  EXPECT_FALSE(e.bend_enabled);
  EXPECT_FALSE(t.Bar(cmd::kBend).checked);
  EXPECT_FALSE(t.Popup(cmd::kBend).checked);
  RunCommand(e, cmd::kBend);
  EXPECT_TRUE(t.Bar(cmd::kBend).checked && t.Popup(cmd::kBend).checked);
}

TEST(Commands, OpenAndClosedWriteTheCurrentShapesFlag) {
  OpenLevel t;
  Editor& e = t.editor;
  // Level 4 now uses shape 9, so the two numbers differ. The flag must land in open_flag[9] (0xFF
  // open, 0 closed); the last check, on open_flag[4], catches code that indexes by level.
  e.tables().level_shape[4] = 9;
  RunCommand(e, cmd::kOpen);
  EXPECT_EQ(e.tables().open_flag[9], 0xFF);
  EXPECT_TRUE(t.Bar(cmd::kOpen).checked && t.Bar(cmd::kOpen).radio);
  EXPECT_FALSE(t.Bar(cmd::kClosed).checked);
  RunCommand(e, cmd::kClosed);
  EXPECT_EQ(e.tables().open_flag[9], 0);
  EXPECT_TRUE(t.Bar(cmd::kClosed).checked);
  EXPECT_FALSE(t.Bar(cmd::kOpen).checked);
  EXPECT_EQ(e.tables().open_flag[4], 0);
}

TEST(Commands, SelectLevelLeavesNoClickPending) {
  OpenLevel t;
  Editor& e = t.editor;
  // Stands for a button still down when the command runs. Level select opens levels by click, so
  // it must not inherit this one.
  e.mouse_buttons = kMkLButton;
  RunCommandIfReachable(e, cmd::kSelectLevel);
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  EXPECT_EQ(e.mouse_buttons, 0u);
}

TEST(Commands, SaveItemsOnceEnabledStayEnabled) {
  OpenLevel t;
  Editor& e = t.editor;
  EnableSaveTld(e);
  EXPECT_FALSE(t.Bar(cmd::kSaveTld).grayed);
  EXPECT_TRUE(t.Bar(cmd::kSaveRom).grayed);
  EnableSaveRom(e);
  // A round trip through both modes, since entering a mode must not gray the save items again.
  EnterLevelSelect(e);
  EnterShapeView(e);
  EXPECT_FALSE(t.Bar(cmd::kSaveRom).grayed);
  EXPECT_FALSE(t.Bar(cmd::kSaveTld).grayed);
}

}  // namespace
}  // namespace wellory
