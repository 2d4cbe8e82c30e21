// The editor's one window: the menu bar and a client area that shows the
// frame buffer at 1:1.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "core/frame_buffer.h"

namespace wellory::qt {

class QtPlatform;
class StatusLine;

// The picture area. It shows the last presented frame from the top-left
// corner, one frame pixel per logical pixel (each a block of device pixels on
// a dense screen, never smoothed), colour 0 wherever the frame does not
// reach, and passes mouse input on.
class FrameView : public QWidget {
 public:
  FrameView(QtPlatform& platform, QWidget* parent);

  // Shows the frame: its pixels through its palette. Only the part that
  // differs from the frame shown before is converted and repainted.
  void Present(const FrameBuffer& frame);
  // The picture shown, one colour per frame pixel.
  const QImage& image() const { return image_; }
  // Frames presented so far.
  long presented() const { return presented_; }
  // A seam for the start-up benchmark (WELLORY_MEASURE_START in main.cpp),
  // unset in use: called after each paint of the client area with the
  // number of frames presented by then.
  void SetPaintedHook(std::function<void(long presented)> hook) { painted_hook_ = std::move(hook); }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // A press (down) or release of a mouse button, handed on for the editor's
  // three buttons.
  void OnButton(QMouseEvent* event, bool down);

  QtPlatform& platform_;
  // The frame as shown: its colour indices, the palette they were converted
  // with and the colours (RGB32, one per frame pixel).
  std::array<std::uint8_t, kFrameBytes> indices_{};
  std::array<PaletteEntry, 256> palette_{};
  std::array<QRgb, 256> colours_{};
  QImage image_;
  long presented_ = 0;
  std::function<void(long)> painted_hook_;
};

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(QtPlatform& platform);

  FrameView* view() const { return view_; }
  QMenu* context_menu() const { return context_menu_; }
  StatusLine* status_line() const { return status_line_; }

  // Resizes the window so that the picture area becomes width x height
  // (logical pixels).
  void SetClientSize(QSize size);
  QSize requested_client_size() const { return requested_client_; }
  QSize requested_window_size() const { return requested_window_; }
  // The height of what sits between the picture and the window's bottom
  // edge (a status line), added to every size the window is given.
  void SetBelowPictureHeight(int height) { below_picture_height_ = height; }
  int below_picture_height() const { return below_picture_height_; }
  // For the next SetClientSize only: keep the right edge (else the left) and
  // the bottom edge (else the top) where they are.
  void KeepEdgesOnNextResize(bool right, bool bottom) {
    keep_right_ = right;
    keep_bottom_ = bottom;
  }
  // The window's geometry as it was last set or moved as a whole, not in
  // the middle of a resize by the window manager.
  QRect rest_geometry() const { return rest_geometry_; }

  // Set once the editor destroyed the window: closing is then allowed.
  void AllowClose() { closing_allowed_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QtPlatform& platform_;
  FrameView* view_ = nullptr;
  QMenu* context_menu_ = nullptr;
  StatusLine* status_line_ = nullptr;
  QSize requested_client_;
  QSize requested_window_;
  int below_picture_height_ = 0;
  bool keep_right_ = false;
  bool keep_bottom_ = false;
  QRect rest_geometry_;
  bool closing_allowed_ = false;
};

}  // namespace wellory::qt
