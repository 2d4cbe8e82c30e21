#include "display/level_select.h"

#include <cmath>
#include <cstdio>

#include "app/menu_model.h"
#include "app/modes.h"
#include "display/trunc_int.h"
#include "edit/snapshots.h"

namespace wellory {

namespace {

constexpr int kHoverColour = 111;
constexpr int kOutlineColour = 63;
constexpr int kMarkColour = 31;
constexpr int kGridColour = 116;

// The grid column or row under a pointer coordinate, 0..3. The quotient is
// not finite while window_scale is 0: NaN (pointer at 0) picks the first
// cell, infinities the nearest end.
int GridCell(int pointer, double window_scale, double origin) {
  const double q = (pointer / window_scale - origin) / 128.0;
  if (std::isnan(q)) return 0;
  const int cell = TruncToInt(q, 16.0);
  return cell < 0 ? 0 : (cell > 3 ? 3 : cell);
}

}  // namespace

void DrawLevelThumbnail(Canvas& canvas, const ShapeTables& tables, int shape, int cx, int cy,
                        int colour) {
  if (shape < 0 || shape >= kShapeCount) return;
  const int n = tables.open_flag[shape] != 0 ? 15 : 16;
  // Each point's offsets, (X - 128) / 2.1 and (128 - Y) / 2.1 truncated
  // toward zero; they lie within -61..61, so the truncations are plain.
  int ox[kPointCount];
  int oy[kPointCount];
  for (int p = 0; p < kPointCount; ++p) {
    ox[p] = static_cast<int>((tables.x_bytes[shape][p] - 128) / 2.1);
    oy[p] = static_cast<int>((128 - tables.y_bytes[shape][p]) / 2.1);
  }
  for (int i = 0; i < n; ++i) {
    const int j = i == 15 ? 0 : i + 1;
    DrawLine(canvas, cx + ox[i], cy + oy[i], cx + ox[j], cy + oy[j], colour);
  }
}

void RunLevelSelectFrame(Editor& editor) {
  Canvas canvas{editor.frame, editor.window_scale};
  ShapeTables& tables = editor.tables();

  int h = editor.current_level;
  if (editor.platform.IsForeground()) {
    const int col = GridCell(editor.mouse_x, editor.window_scale, 4.0);
    const int row = GridCell(editor.mouse_y, editor.window_scale, 64.0);
    h = col + 4 * row;
  }

  if (h != editor.current_level) {
    editor.current_level = h;
    char title[40];
    std::snprintf(title, sizeof title, "Wellory : Level %d", editor.current_level + 1);
    editor.title = title;
    editor.platform.SetTitle(editor.title);
  }

  for (int i = 0; i < kLevelCount; ++i) {
    int colour = i == h ? kHoverColour : kOutlineColour;
    if (i == editor.swap_mark) colour = kMarkColour;
    DrawLevelThumbnail(canvas, tables, tables.level_shape[i], 128 * (i % 4) + 68,
                       128 * (i / 4) + 128, colour);
  }

  for (int k = 0; k <= 4; ++k) {
    DrawLine(canvas, 128 * k + 4, 64, 128 * k + 4, 576, kGridColour);
    DrawLine(canvas, 4, 128 * k + 64, 516, 128 * k + 64, kGridColour);
  }

  if (!editor.platform.IsForeground()) return;
  // The window may have come to the front between the two questions, with no
  // level hovered yet; there is then no cell to box or open.
  if (h < 0 || h >= kLevelCount) return;

  const double t = static_cast<double>(editor.platform.TimeMs());
  const int v = static_cast<int>((std::sin(t / 100.8) + 1.0) * 5.0) + 3;
  const int colour = 64 + v;
  const int x0 = 128 * (h % 4) + 4;
  const int y0 = 128 * (h / 4) + 64;
  DrawLine(canvas, x0, y0, x0 + 128, y0, colour);
  DrawLine(canvas, x0, y0 + 128, x0 + 128, y0 + 128, colour);
  DrawLine(canvas, x0, y0, x0, y0 + 128, colour);
  DrawLine(canvas, x0 + 128, y0, x0 + 128, y0 + 128, colour);

  if ((editor.mouse_buttons & kMkLButton) != 0) {
    EnterShapeView(editor);
    editor.current_level = h;
    editor.mouse_buttons = 0;
    const int s = tables.level_shape[editor.current_level] & 0x0F;
    CheckMenuRadioItem(editor.main_menu, cmd::kOpen, cmd::kClosed,
                       tables.open_flag[s] != 0 ? cmd::kOpen : cmd::kClosed);
    editor.platform.MenusChanged();
    TakeSnapshot(editor, editor.undo_snapshot);
  }

  if ((editor.mouse_buttons & kMkRButton) != 0) {
    if (editor.swap_mark == -1) {
      editor.swap_mark = h;
    } else if (editor.swap_mark >= 0 && editor.swap_mark < kLevelCount) {
      const std::uint8_t kept = tables.level_shape[h];
      tables.level_shape[h] = tables.level_shape[editor.swap_mark];
      tables.level_shape[editor.swap_mark] = kept;
      editor.swap_mark = -1;
    } else {
      editor.swap_mark = -1;
    }
    editor.mouse_buttons = 0;
  }
}

}  // namespace wellory
