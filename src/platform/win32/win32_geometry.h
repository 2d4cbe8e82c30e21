// The picture on a display of any density: device pixels per frame pixel,
// and the sizing rules worked in frame pixels for a window whose frame,
// menu bar and status bar are in device pixels.
#pragma once

#include "app/main_window.h"

namespace wellory {

// Dots per inch at 100 %.
inline constexpr int kBaseDpi = 96;

// The largest whole number of device pixels per frame pixel that the
// display's density asks for (at least 1) and at which the whole picture,
// with chrome around it, still fits the work area. Whole numbers keep every
// frame pixel a sharp square.
int ChoosePixelScale(int dpi, ClientSize work_area, ClientSize chrome);

// WM_SIZING for a window drawn at pixel_scale device pixels per frame pixel:
// the proposed outer rectangle (device pixels) adjusted by the frame-pixel
// rule for the dragged edge, chrome (all that is not picture) added back.
Rect ScaledSizingRect(int edge, Rect proposed, ClientSize chrome, int pixel_scale);

}  // namespace wellory
