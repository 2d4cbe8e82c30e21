// Small helpers shared by the display tests: an editor on the headless
// platform with a circle-like shape, and pixel sets of a frame.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "core/editor.h"
#include "display/shape_view.h"
#include "platform/headless/headless_platform.h"

namespace wellory::testing {

using Pixel = std::pair<int, int>;  // (column, row)

inline std::uint8_t At(const FrameBuffer& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)];
}

inline std::vector<Pixel> SetPixels(const FrameBuffer& frame) {
  std::vector<Pixel> out;
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kFrameWidth; ++x) {
      if (At(frame, x, y) != 0) out.push_back({x, y});
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The pixels of a one-pixel outline from (left, top) to (right, bottom),
// corners included, sorted as SetPixels gives them.
inline std::vector<Pixel> Outline(int left, int top, int right, int bottom) {
  std::vector<Pixel> out;
  for (int x = left; x <= right; ++x) {
    out.push_back({x, top});
    out.push_back({x, bottom});
  }
  for (int y = top + 1; y < bottom; ++y) {
    out.push_back({left, y});
    out.push_back({right, y});
  }
  std::sort(out.begin(), out.end());
  return out;
}

inline int CountColour(const FrameBuffer& frame, int colour) {
  return static_cast<int>(std::count(frame.pixels.begin(), frame.pixels.end(), colour));
}

struct EditorFixture {
  HeadlessPlatform platform;
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(platform);

  // Shape s as sixteen points on a circle of the given radius about
  // (128, 128), point 0 to the right, counter-clockwise in shape space.
  void MakeCircle(int s, double radius) {
    ShapeTables& t = editor->tables();
    for (int p = 0; p < kPointCount; ++p) {
      const double a = p * 3.14159265358979 / 8;
      t.x_bytes[s][p] = static_cast<std::uint8_t>(std::lround(128 + radius * std::cos(a)));
      t.y_bytes[s][p] = static_cast<std::uint8_t>(std::lround(128 + radius * std::sin(a)));
      editor->data.coords.shape_x[s][p] = t.x_bytes[s][p];
      editor->data.coords.shape_y[s][p] = t.y_bytes[s][p];
    }
    t.level_scale[s] = 10;
    t.y_origin[s] = 128;
    t.eye_y_lo[s] = 0;
    t.eye_y_hi[s] = 0;
    t.open_flag[s] = 0;
  }

  // Shape s in the shape view, as the editor's state shows it.
  void DrawShape(int s) {
    Canvas canvas{editor->frame, editor->window_scale};
    DrawShapeView(canvas, editor->data, s, ShapeViewOptionsOf(*editor));
  }
};

}  // namespace wellory::testing
