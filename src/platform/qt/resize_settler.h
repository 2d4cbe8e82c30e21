// Tells when the user has finished resizing the window through the window
// manager, which sizes the window itself and reports only the sizes it sets.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QTimer>

namespace wellory::qt {

// Whether any pointer button is down now, wherever the pointer is (a window
// manager that resizes the window holds the pointer itself, so the window
// sees no button events); nothing where the window system cannot tell.
std::optional<bool> PointerButtonsDown();

class ResizeSettler : public QObject {
 public:
  // A drag has settled once the pointer button that was down is released, or
  // once the size has not changed for this long with no button known down.
  static constexpr int kQuietMs = 300;

  explicit ResizeSettler(std::function<void()> settled);

  // The window manager changed the window's size.
  void SizeChanged();
  // A drag under way, not settled yet.
  bool dragging() const { return dragging_; }
  // Settles now, if a drag is under way (the window was maximised, say).
  void SettleNow();
  // Forgets a drag under way without settling it.
  void Cancel();

 private:
  void CheckButtons();
  void Quiet();
  void Settle();

  std::function<void()> settled_;
  QTimer quiet_;
  QTimer buttons_;
  bool dragging_ = false;
  bool button_seen_down_ = false;
};

}  // namespace wellory::qt
