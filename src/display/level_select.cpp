/*
 * Draws each level's shape as a small outline centred in its 128-unit grid cell, then the grid,
 * then a box around the hovered cell. Shape bytes become offsets from the cell's centre through a
 * table built at compile time, and DrawLine does the rest. The order matters: the box runs along
 * the grid lines, so it must come after them to show.
 */
#include "display/level_select.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace wellory {

namespace {

constexpr int kHoverColour = 111;
constexpr int kOutlineColour = 63;
constexpr int kMarkColour = 31;
constexpr int kGridColour = 116;

// d / 2.1 truncated toward zero, for every difference d = -128..128 that a
// coordinate byte makes with 128; worked out once, at compile time, rather
// than in 512 divisions a frame. The results lie within -61..61.
constexpr std::array<std::int8_t, 257> kThumbnailOffsets = [] {
  std::array<std::int8_t, 257> offsets{};
  for (int d = -128; d <= 128; ++d) {
    offsets[static_cast<std::size_t>(d + 128)] = static_cast<std::int8_t>(d / 2.1);
  }
  return offsets;
}();

int ThumbnailOffset(int d) {
  // Unchecked: d must lie in -128..128. Byte 0 as a Y gives 128, the last of the 257 entries.
  return kThumbnailOffsets[static_cast<std::size_t>(d + 128)];
}

}  // namespace

void DrawLevelThumbnail(Canvas& canvas, const ShapeTables& tables, int shape, int cx, int cy,
                        int colour) {
  if (shape < 0 || shape >= kShapeCount) return;
  // An open shape leaves out the segment that starts at point 15.
  const int n = tables.open_flag[shape] != 0 ? 15 : 16;
  // Each point's offsets, (X - 128) / 2.1 and (128 - Y) / 2.1 truncated
  // toward zero.
  int ox[kPointCount];
  int oy[kPointCount];
  for (int p = 0; p < kPointCount; ++p) {
    ox[p] = ThumbnailOffset(tables.x_bytes[shape][p] - 128);
    oy[p] = ThumbnailOffset(128 - tables.y_bytes[shape][p]);
  }
  for (int i = 0; i < n; ++i) {
    const int j = NextPoint(i);
    DrawLine(canvas, cx + ox[i], cy + oy[i], cx + ox[j], cy + oy[j], colour);
  }
}

void DrawLevelSelect(Canvas& canvas, const ShapeTables& tables, const LevelSelectDrawing& drawing) {
  const int h = drawing.hovered;
  for (int i = 0; i < kLevelCount; ++i) {
    int colour = i == h ? kHoverColour : kOutlineColour;
    // The mark wins over the hover colour when both fall on one level.
    if (i == drawing.swap_mark) colour = kMarkColour;
    // Level 5 sits in column 1, row 1, so its centre is (196, 256).
    DrawLevelThumbnail(canvas, tables, tables.level_shape[i], 128 * (i % 4) + 68,
                       128 * (i / 4) + 128, colour);
  }

  for (int k = 0; k <= 4; ++k) {
    DrawLine(canvas, 128 * k + 4, 64, 128 * k + 4, 576, kGridColour);
    DrawLine(canvas, 4, 128 * k + 64, 516, 128 * k + 64, kGridColour);
  }

  if (!drawing.pulse || h < 0 || h >= kLevelCount) return;
  const double t = static_cast<double>(drawing.time_ms);
  // The sine swings v within 3..13, so the colour stays in 67..77, repeating about every 633 ms.
  const int v = static_cast<int>((std::sin(t / 100.8) + 1.0) * 5.0) + 3;
  const int colour = 64 + v;
  const int x0 = 128 * (h % 4) + 4;
  const int y0 = 128 * (h / 4) + 64;
  DrawLine(canvas, x0, y0, x0 + 128, y0, colour);
  DrawLine(canvas, x0, y0 + 128, x0 + 128, y0 + 128, colour);
  DrawLine(canvas, x0, y0, x0, y0 + 128, colour);
  DrawLine(canvas, x0 + 128, y0, x0 + 128, y0 + 128, colour);
}

}  // namespace wellory
