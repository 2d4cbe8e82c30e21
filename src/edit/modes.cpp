/*
 * Switches the editor between level selection, shape view and segment editing. Each entry function
 * sets the mode together with the segment counters and menu state that belong to it, whatever the
 * mode was before. Menu changes are followed by MenusChanged to tell the platform.
 */
#include "edit/modes.h"

#include "core/command_list.h"
#include "edit/measure.h"

namespace wellory {

namespace {

// Every position of the Edit, Tools and Display menus: the menu bar's
// submenus but the first (File) and the last (Help).
void SetEditMenus(Editor& editor, unsigned enable_flag) {
  Menu& bar = editor.main_menu;
  const int n = GetMenuItemCount(bar);
  for (int p = 1; p <= n - 2; ++p) {
    Menu* sub = GetSubMenu(bar, p);
    if (!sub) continue;
    const int count = GetMenuItemCount(*sub);
    for (int i = 0; i < count; ++i) EnableMenuItem(*sub, i, kMfByPosition | enable_flag);
  }
}

void SetEditLevelText(Editor& editor, const char* text) {
  SetMenuItemText(editor.main_menu, cmd::kEditLevel, text);
  SetMenuItemText(editor.popup_menu, cmd::kEditLevel, text);
}

}  // namespace

void GrayEditMenus(Editor& editor) {
  SetEditMenus(editor, kMfGrayed);
  editor.platform.MenusChanged();
}

void EnterLevelSelect(Editor& editor) {
  editor.mouse_buttons = 0;
  // -1 means no level is marked, so a half-finished exchange does not survive re-entry.
  editor.swap_mark = -1;
  editor.mode = EditorMode::LevelSelect;
  GrayEditMenus(editor);
  editor.visible_segments = 16;
}

void EnterShapeView(Editor& editor) {
  SetEditLevelText(editor, "&Edit Level");
  editor.mode = EditorMode::ShapeView;
  SetEditMenus(editor, kMfEnabled);
  // Has to follow SetEditMenus, which enables every entry, Paste included.
  if (!editor.clipboard_full)
    EnableMenuItem(editor.main_menu, cmd::kPaste, kMfByCommand | kMfGrayed);
  editor.visible_segments = 16;
  editor.current_segment = 0;
  editor.platform.MenusChanged();
}

void EnterSegmentEdit(Editor& editor) {
  SetEditLevelText(editor, "&End Edit");
  editor.platform.MenusChanged();
  editor.mouse_buttons = 0;
  editor.visible_segments = 1;
  editor.current_segment = editor.visible_segments - 1;
  editor.mode = EditorMode::SegmentEdit;
  // With one visible segment this measures the one from point 0 to point 1, giving the first
  // layout its length and angle.
  RemeasureSegment(editor, CurrentShape(editor), editor.visible_segments);
}

}  // namespace wellory
