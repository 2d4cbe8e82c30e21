#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

#include "core/command_list.h"
#include "core/keys.h"
#include "core/menu_model.h"
#include "edit/modes.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::TestEditor;

// The menus that GrayEditMenus grays whole, by the menu bar's texts.
const char* const kEditMenus[] = {"&Edit", "&Tools", "&Display"};

// Every position of the menu bar's submenu with this text is grayed (or enabled).
bool AllPositions(const Editor& e, std::string_view menu, bool grayed) {
  const auto entry = std::find_if(e.main_menu.items.begin(), e.main_menu.items.end(),
                                  [menu](const MenuItem& item) { return item.text == menu; });
  if (entry == e.main_menu.items.end()) return false;
  for (const MenuItem& item : entry->submenu.items)
    if (item.grayed != grayed) return false;
  return true;
}

TEST(KeyPolling, HeldAndPressedFollowTheAsyncKeyContract) {
  TestEditor t;
  Editor& e = t.editor;
  EXPECT_FALSE(IsHeld(e, 'Z'));
  EXPECT_FALSE(IsPressed(e, 'Z'));

  PressKey(t.editor.keys, 'Z');
  EXPECT_TRUE(IsPressed(e, 'Z'));   // 0x8001
  EXPECT_FALSE(IsPressed(e, 'Z'));  // 0x8000: still down, no new press
  EXPECT_TRUE(IsHeld(e, 'Z'));
  PressKey(t.editor.keys, 'Z');  // already down: not a new press
  EXPECT_FALSE(IsPressed(e, 'Z'));
  ReleaseKey(t.editor.keys, 'Z');
  EXPECT_FALSE(IsHeld(e, 'Z'));

  TapKey(t.editor.keys, 'X');  // 0x0001: pressed and released between polls
  EXPECT_FALSE(IsPressed(e, 'X'));
  TapKey(t.editor.keys, 'X');
  EXPECT_FALSE(IsHeld(e, 'X'));
}

TEST(Modes, GrayEditMenusGraysEveryPositionOfEditToolsAndDisplay) {
  TestEditor t;
  Editor& e = t.editor;
  GrayEditMenus(e);
  for (const char* menu : kEditMenus) EXPECT_TRUE(AllPositions(e, menu, true)) << menu;
  // File and Help keep their resource states.
  EXPECT_FALSE(FindMenuItem(e.main_menu, cmd::kLoadRom)->grayed);
  EXPECT_TRUE(FindMenuItem(e.main_menu, cmd::kSaveRom)->grayed);
  EXPECT_FALSE(FindMenuItem(e.main_menu, cmd::kAbout)->grayed);
  EXPECT_TRUE(FindMenuItem(e.main_menu, cmd::kTbd)->grayed);
  // Items inside the nested submenus keep their own state; their entries are grayed.
  EXPECT_FALSE(FindMenuItem(e.main_menu, cmd::kRotate22)->grayed);
  EXPECT_FALSE(IsCommandReachable(e.main_menu, cmd::kRotate22));
  // The context menu is not touched.
  EXPECT_FALSE(FindMenuItem(e.popup_menu, cmd::kUndo)->grayed);
}

TEST(Modes, EnterShapeViewEnablesMenusButPasteBeforeTheFirstCopy) {
  TestEditor t;
  Editor& e = t.editor;
  GrayEditMenus(e);
  e.mouse_buttons = kMkRButton;
  e.visible_segments = 3;
  e.current_segment = 2;
  SetMenuItemText(e.main_menu, cmd::kEditLevel, "&End Edit");
  SetMenuItemText(e.popup_menu, cmd::kEditLevel, "&End Edit");

  EnterShapeView(e);
  EXPECT_EQ(e.mode, EditorMode::ShapeView);
  EXPECT_EQ(e.visible_segments, 16);
  EXPECT_EQ(e.current_segment, 0);
  EXPECT_EQ(e.mouse_buttons, kMkRButton);  // left alone
  EXPECT_EQ(FindMenuItem(e.main_menu, cmd::kEditLevel)->text, "&Edit Level");
  EXPECT_EQ(FindMenuItem(e.popup_menu, cmd::kEditLevel)->text, "&Edit Level");
  EXPECT_TRUE(FindMenuItem(e.main_menu, cmd::kPaste)->grayed);
  FindMenuItem(e.main_menu, cmd::kPaste)->grayed = false;
  for (const char* menu : kEditMenus) EXPECT_TRUE(AllPositions(e, menu, false)) << menu;

  // After a copy Paste comes back with the rest of the Edit menu.
  GrayEditMenus(e);
  e.clipboard_full = true;
  EnterShapeView(e);
  EXPECT_FALSE(FindMenuItem(e.main_menu, cmd::kPaste)->grayed);
}

TEST(Modes, EnterLevelSelectClearsClicksAndMarkAndKeepsTheEditLevelText) {
  TestEditor t;
  Editor& e = t.editor;
  EnterShapeView(e);
  SetMenuItemText(e.main_menu, cmd::kEditLevel, "&End Edit");
  e.mode = EditorMode::SegmentEdit;
  e.mouse_buttons = kMkLButton | kMkRButton;
  e.swap_mark = 5;
  e.visible_segments = 4;
  e.current_level = 7;

  EnterLevelSelect(e);
  EXPECT_EQ(e.mode, EditorMode::LevelSelect);
  EXPECT_EQ(e.mouse_buttons, 0u);
  EXPECT_EQ(e.swap_mark, -1);
  EXPECT_EQ(e.visible_segments, 16);
  EXPECT_EQ(e.current_level, 7);
  EXPECT_EQ(FindMenuItem(e.main_menu, cmd::kEditLevel)->text, "&End Edit");
  for (const char* menu : kEditMenus) EXPECT_TRUE(AllPositions(e, menu, true)) << menu;
}

TEST(Modes, EnterSegmentEditStartsAtOneSegmentAndMeasuresIt) {
  TestEditor t;
  Editor& e = t.editor;
  e.current_level = 2;
  e.tables().level_shape[2] = 5;
  e.data.coords.shape_x[5][0] = 100.0;
  e.data.coords.shape_y[5][0] = 100.0;
  e.data.coords.shape_x[5][1] = 103.0;
  e.data.coords.shape_y[5][1] = 104.0;
  EnterShapeView(e);
  e.mouse_buttons = kMkRButton;

  EnterSegmentEdit(e);
  EXPECT_EQ(e.mode, EditorMode::SegmentEdit);
  EXPECT_EQ(e.visible_segments, 1);
  EXPECT_EQ(e.current_segment, 0);
  EXPECT_EQ(e.mouse_buttons, 0u);
  EXPECT_EQ(FindMenuItem(e.main_menu, cmd::kEditLevel)->text, "&End Edit");
  EXPECT_EQ(FindMenuItem(e.popup_menu, cmd::kEditLevel)->text, "&End Edit");
  EXPECT_DOUBLE_EQ(e.segment_length, 5.0);        // from points 0 and 1 of shape 5
  EXPECT_TRUE(AllPositions(e, "&Tools", false));  // enabled state left alone
}

}  // namespace
}  // namespace wellory
