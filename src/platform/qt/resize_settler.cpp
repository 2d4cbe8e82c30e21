#include "resize_settler.h"

#include <cstdlib>
#include <memory>

#include <QGuiApplication>

#ifdef WELLORY_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

namespace wellory::qt {

namespace {

// How often the buttons are looked at while a drag goes on.
constexpr int kButtonCheckMs = 20;

}  // namespace

std::optional<bool> PointerButtonsDown() {
#ifdef WELLORY_HAVE_XCB
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!screen) return std::nullopt;
  const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
      xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr),
      &std::free);
  if (!reply) return std::nullopt;
  constexpr unsigned kAnyButton = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 |
                                  XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;
  return (reply->mask & kAnyButton) != 0;
#else
  return std::nullopt;
#endif
}

ResizeSettler::ResizeSettler(std::function<void()> settled) : settled_(std::move(settled)) {
  quiet_.setSingleShot(true);
  quiet_.setInterval(kQuietMs);
  buttons_.setInterval(kButtonCheckMs);
  QObject::connect(&quiet_, &QTimer::timeout, this, [this] { Quiet(); });
  QObject::connect(&buttons_, &QTimer::timeout, this, [this] { CheckButtons(); });
}

void ResizeSettler::SizeChanged() {
  dragging_ = true;
  quiet_.start();  // restarted by every change
  if (!buttons_.isActive()) {
    button_seen_down_ = PointerButtonsDown() == true;
    buttons_.start();
  }
}

void ResizeSettler::CheckButtons() {
  // Settled by the release of a button that was down during the drag; a
  // resize from the keyboard has none and settles when it goes quiet.
  const std::optional<bool> down = PointerButtonsDown();
  if (!down) {
    buttons_.stop();
  } else if (*down) {
    button_seen_down_ = true;
  } else if (button_seen_down_) {
    SettleNow();
  }
}

void ResizeSettler::Quiet() {
  // A hand that rests while it still holds the edge has not let go.
  if (button_seen_down_ && PointerButtonsDown() == true) {
    quiet_.start();
    return;
  }
  Settle();
}

void ResizeSettler::SettleNow() {
  if (dragging_) Settle();
}

void ResizeSettler::Cancel() {
  dragging_ = false;
  quiet_.stop();
  buttons_.stop();
  button_seen_down_ = false;
}

void ResizeSettler::Settle() {
  Cancel();
  settled_();
}

}  // namespace wellory::qt
