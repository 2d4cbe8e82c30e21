#include "platform/win32/win32_geometry.h"

#include "core/frame_buffer.h"

namespace wellory {

int ChoosePixelScale(int dpi, ClientSize work_area, ClientSize chrome) {
  int scale = dpi / kBaseDpi;
  if (scale > 8) scale = 8;  // no display is denser; keeps the products small
  while (scale > 1 && (kFrameWidth * scale + chrome.width > work_area.width ||
                       kFrameHeight * scale + chrome.height > work_area.height))
    --scale;
  return scale < 1 ? 1 : scale;
}

Rect ScaledSizingRect(int edge, Rect proposed, ClientSize chrome, int pixel_scale) {
  const int k = pixel_scale < 1 ? 1 : pixel_scale;
  // The picture the proposed rectangle leaves room for, in frame pixels.
  const long long width = static_cast<long long>(proposed.right) - proposed.left - chrome.width;
  const long long height = static_cast<long long>(proposed.bottom) - proposed.top - chrome.height;
  constexpr long long kBound = 1LL << 20;  // far beyond any real rectangle
  auto bounded = [](long long v) { return v > kBound ? kBound : (v < -kBound ? -kBound : v); };
  const Rect picture{0, 0, static_cast<int>(bounded(width) / k),
                     static_cast<int>(bounded(height) / k)};
  const Rect sized = SizingRect(edge, picture, FrameMetrics{});
  const int outer_width = (sized.right - sized.left) * k + chrome.width;
  const int outer_height = (sized.bottom - sized.top) * k + chrome.height;
  // The dragged edges move (WMSZ_LEFT, _TOPLEFT, _BOTTOMLEFT; WMSZ_TOP,
  // _TOPLEFT, _TOPRIGHT); the others stay.
  const bool moves_left = edge == 1 || edge == 4 || edge == 7;
  const bool moves_top = edge == 3 || edge == 4 || edge == 5;
  Rect r = proposed;
  if (moves_left)
    r.left = r.right - outer_width;
  else
    r.right = r.left + outer_width;
  if (moves_top)
    r.top = r.bottom - outer_height;
  else
    r.bottom = r.top + outer_height;
  return r;
}

}  // namespace wellory
