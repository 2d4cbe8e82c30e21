/*
 * Turns window messages into editor state: the mouse position and buttons, and the scale at which
 * a 520 by 650 picture is shown. SetWindowScale stores a scale together with its client size and
 * then asks the platform for that size, while FitPictureToArea stores the same values and leaves
 * the window alone. SizingRect holds a dragged window to the picture's proportions, and the
 * functions that settle or fit a given area reuse its arithmetic.
 */
#include "app/main_window.h"

#include <algorithm>
#include <cmath>

#include "core/modal_calls.h"

namespace wellory {

void HandleMouseMessage(Editor& editor, MouseMessage message, int x, int y, unsigned wparam) {
  // The position comes in the two 16-bit words of lParam, read unsigned.
  editor.mouse_x = x & 0xFFFF;
  // A negative coordinate wraps to a large one: -1 is stored as 65535.
  editor.mouse_y = y & 0xFFFF;
  switch (message) {
    case MouseMessage::Move:
    case MouseMessage::LButtonDown:
    case MouseMessage::RButtonDown:
    case MouseMessage::MButtonDown:
      // While the latch is set, mouse_buttons keeps its value. A load from the dialog clears the
      // buttons and sets the latch, so a button still held then does not act on the level select
      // screen.
      if (!editor.mouse_latch) editor.mouse_buttons = wparam;
      break;
    case MouseMessage::LButtonUp:
    case MouseMessage::RButtonUp:
    case MouseMessage::MButtonUp:
      // Releasing any of the three buttons ends the latch; mouse_buttons itself follows with the
      // next move or press.
      editor.mouse_latch = false;
      break;
  }
}

namespace {

// trunc(scale * extent) for a scale known to lie in 0..1.
int ScaledExtent(double scale, double extent) {
  if (!(scale > 0.0)) return 0;  // also NaN
  if (scale > 1.0) scale = 1.0;
  return static_cast<int>(scale * extent);
}

}  // namespace

// The fraction is dropped: a scale of 0.75 gives 390 by 487, from 487.5.
ClientSize ClientSizeForScale(double scale) {
  return {ScaledExtent(scale, 520.0), ScaledExtent(scale, 650.0)};
}

// Starting at 1.0 means the picture is never enlarged. An area of 1040 by 325 gives ratios 2.0 and
// 0.5, so the height decides and the result is 0.5.
double ScaleToFit(int width, int height) {
  double scale = 1.0;
  const double by_width = static_cast<double>(width) / 520.0;
  const double by_height = static_cast<double>(height) / 650.0;
  if (by_width < scale) scale = by_width;
  if (by_height < scale) scale = by_height;
  return scale < 0.0 ? 0.0 : scale;
}

// Width alone sets the scale, and the height follows from it: 260 gives 0.5 and a client area of
// 260 by 325.
void HandleSize(Editor& editor, int client_width) {
  SetWindowScale(editor, static_cast<double>(client_width & 0xFFFF) / 520.0);
}

namespace {

// Keeps window_scale within 0 to 1 and the stored client size in step with it. NaN passes the
// first test, as comparisons with it are false, and is caught by the negated second one.
ClientSize StoreWindowScale(Editor& editor, double scale) {
  if (scale > 1.0) scale = 1.0;
  if (!(scale >= 0.0)) scale = 0.0;  // no negative or NaN scale reaches the drawing
  editor.window_scale = scale;
  const ClientSize client = ClientSizeForScale(scale);
  editor.client_width = client.width;
  editor.client_height = client.height;
  return client;
}

}  // namespace

// The state is stored before the platform call, so a size message handled during that call already
// finds the new values.
void SetWindowScale(Editor& editor, double scale) {
  const ClientSize client = StoreWindowScale(editor, scale);
  editor.platform.SetClientSize(client.width, client.height);
}

ClientSize OuterSizeForClient(const FrameMetrics& metrics, ClientSize client) {
  return {client.width + 2 * metrics.frame_x,
          client.height + metrics.caption + metrics.menu + 2 * metrics.frame_y};
}

namespace {

// Edge numbers as WM_SIZING passes them. Right and bottom right are handled by the else branches
// of SizingRect.
constexpr int kWmszLeft = 1;
constexpr int kWmszTop = 3;
constexpr int kWmszTopLeft = 4;
constexpr int kWmszTopRight = 5;
constexpr int kWmszBottom = 6;
constexpr int kWmszBottomLeft = 7;

}  // namespace

Rect SizingRect(int edge, Rect proposed, const FrameMetrics& metrics) {
  // Differences are taken in 64 bits and bounded below, so that no rectangle
  // can overflow the arithmetic; real rectangles never come near the bound.
  constexpr long long kLowest = -(1LL << 20);
  auto bounded = [](long long v, long long top) {
    return v > top ? top : (v < kLowest ? kLowest : v);
  };
  ClientSize client;
  if (edge == kWmszTop || edge == kWmszBottom) {
    const long long ch = bounded(static_cast<long long>(proposed.bottom) - proposed.top -
                                     (metrics.caption + metrics.menu + 2LL * metrics.frame_y),
                                 650);
    // Multiplying before dividing matters, since 520 / 650 is 0 in integers: a height of 325 gives
    // 325 * 520 / 650 = 260.
    client = {static_cast<int>(ch * 520 / 650), static_cast<int>(ch)};
  } else {
    const long long cw = bounded(
        static_cast<long long>(proposed.right) - proposed.left - 2LL * metrics.frame_x, 520);
    // Side and corner drags go by width: 300 gives a height of 375.
    client = {static_cast<int>(cw), static_cast<int>(cw * 650 / 520)};
  }
  const ClientSize outer = OuterSizeForClient(metrics, client);
  Rect r = proposed;
  // The side opposite the dragged one stays in place. A plain top or bottom drag keeps the left
  // side and moves the right one.
  if (edge == kWmszLeft || edge == kWmszTopLeft || edge == kWmszBottomLeft)
    r.left = r.right - outer.width;
  else
    r.right = r.left + outer.width;
  if (edge == kWmszTop || edge == kWmszTopLeft || edge == kWmszTopRight)
    r.top = r.bottom - outer.height;
  else
    r.bottom = r.top + outer.height;
  return r;
}

namespace {

constexpr int kWmszRight = 2;

// The client width WM_SIZING gives for a client area of `area` dragged by
// `edge`, never below 0.
int SizedClientWidth(int edge, ClientSize area) {
  const Rect sized = SizingRect(edge, {0, 0, area.width, area.height}, FrameMetrics{});
  return sized.right > 0 ? sized.right : 0;
}

}  // namespace

// If the height alone changed, it drives the width; otherwise the new width does. With no frame
// added, going from 520 by 650 to 520 by 325 settles at 260.
int SettledClientWidth(ClientSize before, ClientSize after) {
  const bool only_height = after.width == before.width && after.height != before.height;
  return SizedClientWidth(only_height ? kWmszBottom : kWmszRight, after);
}

void FitPictureToArea(Editor& editor, ClientSize area) {
  // The narrower of the width-driven and the height-driven picture fits both ways.
  const int width =
      std::min(SizedClientWidth(kWmszRight, area), SizedClientWidth(kWmszBottom, area));
  StoreWindowScale(editor, static_cast<double>(width) / 520.0);
}

void ConfirmExit(Editor& editor) {
  if (Ask(editor, "Exit Wellory?", BoxButtons::OkCancel) == BoxAnswer::Ok) {
    // Set before the window is destroyed, so a RunFrame call from here on returns at once instead
    // of presenting to it.
    editor.window_destroyed = true;
    editor.platform.DestroyMainWindow();
  }
}

}  // namespace wellory
