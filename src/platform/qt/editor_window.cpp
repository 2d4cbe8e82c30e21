#include "editor_window.h"

#include <algorithm>
#include <cstring>

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QUrl>

#include "app/main_window.h"
#include "display/frame_buffer.h"
#include "modal.h"
#include "qt_platform.h"

namespace wellory::qt {

FrameView::FrameView(QtPlatform& platform, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      image_(kFrameWidth, kFrameHeight, QImage::Format_Indexed8) {
  setObjectName(QStringLiteral("wellory_client"));
  image_.setColorCount(256);
  for (int i = 0; i < 256; ++i) image_.setColor(i, qRgb(0, 0, 0));
  image_.fill(0);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // moves arrive with no button down, too
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(0, 0);
}

QSize FrameView::sizeHint() const {
  return {kFrameWidth, kFrameHeight};
}

void FrameView::Present(const FrameBuffer& frame) {
  // 520 is a multiple of 4, so the image's rows have no padding either.
  static_assert(kFrameWidth % 4 == 0);
  if (image_.bytesPerLine() == kFrameWidth) {
    std::memcpy(image_.bits(), frame.pixels.data(), frame.pixels.size());
  } else {
    for (int y = 0; y < kFrameHeight; ++y)
      std::memcpy(image_.scanLine(y), frame.pixels.data() + y * kFrameWidth, kFrameWidth);
  }
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry& e = frame.palette[static_cast<std::size_t>(i)];
    image_.setColor(i, qRgb(e.red, e.green, e.blue));
  }
  update();
}

void FrameView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // One image pixel per device pixel, from the top-left corner.
  QImage shown = image_;
  shown.setDevicePixelRatio(devicePixelRatioF());
  painter.drawImage(QPointF(0, 0), shown);
  // Whatever the image does not cover (only while a resize settles) is gray.
  const QSizeF covered = QSizeF(image_.size()) / devicePixelRatioF();
  const QColor gray(128, 128, 128);
  if (covered.width() < width())
    painter.fillRect(QRectF(covered.width(), 0, width() - covered.width(), height()), gray);
  if (covered.height() < height())
    painter.fillRect(QRectF(0, covered.height(), width(), height() - covered.height()), gray);
}

void FrameView::mousePressEvent(QMouseEvent* event) {
  MouseMessage m = MouseMessage::LButtonDown;
  if (event->button() == Qt::RightButton) m = MouseMessage::RButtonDown;
  if (event->button() == Qt::MiddleButton) m = MouseMessage::MButtonDown;
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton ||
      event->button() == Qt::MiddleButton)
    platform_.OnMouse(m, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

void FrameView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The window asks for no double-clicks: the second click is a button-down.
  mousePressEvent(event);
}

void FrameView::mouseReleaseEvent(QMouseEvent* event) {
  MouseMessage m = MouseMessage::LButtonUp;
  if (event->button() == Qt::RightButton) m = MouseMessage::RButtonUp;
  if (event->button() == Qt::MiddleButton) m = MouseMessage::MButtonUp;
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton ||
      event->button() == Qt::MiddleButton)
    platform_.OnMouse(m, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

void FrameView::mouseMoveEvent(QMouseEvent* event) {
  platform_.OnMouse(MouseMessage::Move, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

MainWindow::MainWindow(QtPlatform& platform) : platform_(platform) {
  setObjectName(QStringLiteral("wellory_main_window"));
  setWindowTitle(QStringLiteral("Wellory"));
  setWindowIcon(ApplicationIcon());
  view_ = new FrameView(platform, this);
  setCentralWidget(view_);
  context_menu_ = new QMenu(this);
  context_menu_->setObjectName(QStringLiteral("wellory_context_menu"));
  context_menu_->setSeparatorsCollapsible(false);
  menuBar()->setObjectName(QStringLiteral("wellory_menu_bar"));
  setAcceptDrops(true);
  setAttribute(Qt::WA_DeleteOnClose, false);
}

void MainWindow::SetClientSize(QSize size) {
  requested_client_ = size;
  if (isMaximized() || isFullScreen()) showNormal();
  // The menu bar's height at the new width (it may wrap onto more lines).
  int bar = 0;
  if (menuBar() && !menuBar()->isNativeMenuBar())
    bar = std::max(menuBar()->heightForWidth(size.width()), menuBar()->sizeHint().height());
  requested_window_ = QSize(size.width(), size.height() + bar);
  if (this->size() != requested_window_) resize(requested_window_);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (closing_allowed_) {
    event->accept();
    return;
  }
  // The window closes only when the editor destroys it, after its question.
  event->ignore();
  platform_.OnCloseRequested();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  platform_.OnWindowResized(event->oldSize(), event->size(), event->size() == requested_window_);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow())
    platform_.OnWindowDeactivated();
}

namespace {

QString DroppedFile(const QMimeData* mime) {
  if (!mime || !mime->hasUrls()) return {};
  for (const QUrl& url : mime->urls()) {
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (QFileInfo(path).isFile()) return path;
  }
  return {};
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  event->acceptProposedAction();
  // Loaded once the drop has finished: a refusal shows a message box, which
  // must not run inside the drag and drop exchange.
  QtPlatform* platform = &platform_;
  QTimer::singleShot(0, this, [platform, path] { platform->OpenFile(path); });
}

}  // namespace wellory::qt
