// The main window's logic: mouse state, scale and size rules, closing.
#pragma once

#include "core/editor.h"

namespace wellory {

enum class MouseMessage {
  Move,
  LButtonDown,
  RButtonDown,
  MButtonDown,
  LButtonUp,
  RButtonUp,
  MButtonUp
};

// A mouse message with its client position and MK_ flags.
void HandleMouseMessage(Editor& editor, MouseMessage message, int x, int y, unsigned wparam);

struct ClientSize {
  int width = 0;
  int height = 0;
};
// trunc(s * 520.0) by trunc(s * 650.0) for 0 <= s <= 1.
ClientSize ClientSizeForScale(double scale);

// The largest scale, at most 1.0, at which the whole picture fits an area of
// width x height pixels: min(1, width / 520, height / 650), never negative.
double ScaleToFit(int width, int height);

// WM_SIZE with the new client width: SetWindowScale(width / 520.0).
void HandleSize(Editor& editor, int client_width);
// Stores the scale (at most 1.0) and asks the platform for the client size.
void SetWindowScale(Editor& editor, double scale);

// Frame metrics of the window (GetSystemMetrics values, or the real frame).
struct FrameMetrics {
  int frame_x = 0;  // SM_CXFRAME, each side
  int frame_y = 0;  // SM_CYFRAME, top and bottom
  int caption = 0;  // SM_CYCAPTION
  int menu = 0;     // SM_CYMENU
};
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};
ClientSize OuterSizeForClient(const FrameMetrics& metrics, ClientSize client);
// WM_SIZING: the proposed outer rectangle adjusted for the dragged edge
// (WMSZ_ values 1..8).
Rect SizingRect(int edge, Rect proposed, const FrameMetrics& metrics);

// On a desktop whose window manager sizes the window itself (there is no
// WM_SIZING to adjust), the picture area follows the user's drag and is put
// right once the drag has settled.
//
// The client width the sizing rules give once a drag has changed the picture
// area from `before` to `after`: the width drives when it changed (every
// side edge and corner), the height when only it changed (the top or bottom
// edge), as WM_SIZING drives by the dragged edge. For HandleSize.
int SettledClientWidth(ClientSize before, ClientSize after);
// While the drag goes on: the picture takes the largest size of the frame's
// proportion that fits in `area`, from the next frame on. The window is left
// as the window manager made it.
void FitPictureToArea(Editor& editor, ClientSize area);

// "Exit Wellory?"; destroys the window on OK.
void ConfirmExit(Editor& editor);

}  // namespace wellory
