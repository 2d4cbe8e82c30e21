// The editor's one window: the menu bar and a client area that shows the
// frame buffer at 1:1.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QSize>
#include <QWidget>

namespace wellory {
struct FrameBuffer;
}

namespace wellory::qt {

class QtPlatform;

// The client area. It shows the last presented frame, top-left aligned and
// never scaled, and passes mouse input on.
class FrameView : public QWidget {
 public:
  FrameView(QtPlatform& platform, QWidget* parent);

  // Copies the frame's pixels and palette into the indexed image shown.
  void Present(const FrameBuffer& frame);
  const QImage& image() const { return image_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QtPlatform& platform_;
  QImage image_;
};

class MainWindow : public QMainWindow {
 public:
  explicit MainWindow(QtPlatform& platform);

  FrameView* view() const { return view_; }
  QMenu* context_menu() const { return context_menu_; }

  // Resizes the window so that the client area becomes width x height
  // (logical pixels).
  void SetClientSize(QSize size);
  QSize requested_client_size() const { return requested_client_; }
  QSize requested_window_size() const { return requested_window_; }

  // Set once the editor destroyed the window: closing is then allowed.
  void AllowClose() { closing_allowed_ = true; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QtPlatform& platform_;
  FrameView* view_ = nullptr;
  QMenu* context_menu_ = nullptr;
  QSize requested_client_;
  QSize requested_window_;
  bool closing_allowed_ = false;
};

}  // namespace wellory::qt
