#include "edit/level_select_controls.h"

#include <cmath>
#include <cstdio>

#include "base/trunc_int.h"
#include "core/command_list.h"
#include "display/level_select.h"
#include "edit/modes.h"
#include "edit/snapshots.h"

namespace wellory {

namespace {

// The grid column or row under a pointer coordinate, 0..3. The quotient is
// not finite while window_scale is 0: NaN (pointer at 0) picks the first
// cell, infinities the nearest end.
int GridCell(int pointer, double window_scale, double origin) {
  const double q = (pointer / window_scale - origin) / 128.0;
  if (std::isnan(q)) return 0;
  const int cell = TruncToInt(q, 16.0);
  return cell < 0 ? 0 : (cell > 3 ? 3 : cell);
}

// While the window is in front the pointer picks the level; the title names it.
int FollowPointer(Editor& editor) {
  int h = editor.current_level;
  if (editor.platform.IsForeground())
    h = LevelUnderPointer(editor.mouse_x, editor.mouse_y, editor.window_scale);
  if (h != editor.current_level) {
    editor.current_level = h;
    char title[40];
    std::snprintf(title, sizeof title, "Wellory : Level %d", editor.current_level + 1);
    editor.title = title;
    editor.platform.SetTitle(editor.title);
  }
  return h;
}

void OpenLevel(Editor& editor, int level) {
  EnterShapeView(editor);
  editor.current_level = level;
  editor.mouse_buttons = 0;
  const ShapeTables& tables = editor.tables();
  const int s = tables.level_shape[editor.current_level] & 0x0F;
  CheckMenuRadioItem(editor.main_menu, cmd::kOpen, cmd::kClosed,
                     tables.open_flag[s] != 0 ? cmd::kOpen : cmd::kClosed);
  editor.platform.MenusChanged();
  TakeSnapshot(editor, editor.undo_snapshot);
}

// The first right click marks a level, the second exchanges the two shapes.
void MarkOrExchange(Editor& editor, int level) {
  ShapeTables& tables = editor.tables();
  if (editor.swap_mark == -1) {
    editor.swap_mark = level;
  } else if (editor.swap_mark >= 0 && editor.swap_mark < kLevelCount) {
    const std::uint8_t kept = tables.level_shape[level];
    tables.level_shape[level] = tables.level_shape[editor.swap_mark];
    tables.level_shape[editor.swap_mark] = kept;
    editor.swap_mark = -1;
  } else {
    editor.swap_mark = -1;
  }
  editor.mouse_buttons = 0;
}

}  // namespace

int LevelUnderPointer(int mouse_x, int mouse_y, double window_scale) {
  const int col = GridCell(mouse_x, window_scale, 4.0);
  const int row = GridCell(mouse_y, window_scale, 64.0);
  return col + 4 * row;
}

void RunLevelSelectFrame(Editor& editor) {
  const int h = FollowPointer(editor);
  // The window may have come to the front between the two questions, with no
  // level hovered yet; there is then no cell to box or open.
  const bool on_cell = editor.platform.IsForeground() && h >= 0 && h < kLevelCount;

  LevelSelectDrawing drawing;
  drawing.hovered = h;
  drawing.swap_mark = editor.swap_mark;
  drawing.pulse = on_cell;
  drawing.time_ms = on_cell ? editor.platform.TimeMs() : 0;
  Canvas canvas{editor.frame, editor.window_scale};
  DrawLevelSelect(canvas, editor.tables(), drawing);
  if (!on_cell) return;

  if ((editor.mouse_buttons & kMkLButton) != 0) OpenLevel(editor, h);
  if ((editor.mouse_buttons & kMkRButton) != 0) MarkOrExchange(editor, h);
}

}  // namespace wellory
