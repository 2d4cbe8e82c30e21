#include "editor_window.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "app/main_window.h"
#include "core/frame_buffer.h"
#include "modal.h"
#include "qt_platform.h"
#include "status_line.h"

namespace wellory::qt {

FrameView::FrameView(QtPlatform& platform, QWidget* parent)
    : QWidget(parent),
      platform_(platform),
      image_(kFrameWidth, kFrameHeight, QImage::Format_RGB32) {
  setObjectName(QStringLiteral("wellory_client"));
  // All indices 0 through an all-black palette.
  colours_.fill(qRgb(0, 0, 0));
  image_.fill(colours_[0]);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // moves arrive with no button down, too
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(0, 0);
}

QSize FrameView::sizeHint() const {
  return {kFrameWidth, kFrameHeight};
}

namespace {

constexpr int kWord = static_cast<int>(sizeof(std::uint64_t));
static_assert(kFrameWidth % kWord == 0);

std::uint64_t WordAt(const std::uint8_t* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// The span [first, last) of columns, in whole words, where two rows differ;
// first == last when they are the same.
void DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int& first, int& last) {
  first = last = 0;
  int i = 0;
  while (i < kFrameWidth && WordAt(a + i) == WordAt(b + i)) i += kWord;
  if (i == kFrameWidth) return;
  int j = kFrameWidth;
  while (WordAt(a + j - kWord) == WordAt(b + j - kWord)) j -= kWord;
  first = i;
  last = j;
}

}  // namespace

void FrameView::Present(const FrameBuffer& frame) {
  ++presented_;
  // A new palette changes every pixel's colour.
  bool all = false;
  if (std::memcmp(palette_.data(), frame.palette.data(), sizeof palette_) != 0) {
    palette_ = frame.palette;
    for (std::size_t i = 0; i < colours_.size(); ++i)
      colours_[i] = qRgb(palette_[i].red, palette_[i].green, palette_[i].blue);
    all = true;
  }
  uchar* const bits = image_.bits();
  const qsizetype stride = image_.bytesPerLine();
  int top = kFrameHeight, bottom = 0, left = kFrameWidth, right = 0;
  for (int y = 0; y < kFrameHeight; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * kFrameWidth;
    const std::uint8_t* from = frame.pixels.data() + row;
    std::uint8_t* shown = indices_.data() + row;
    int x0 = 0, x1 = kFrameWidth;
    if (!all) {
      DifferingSpan(from, shown, x0, x1);
      if (x0 == x1) continue;
    }
    auto* out = reinterpret_cast<QRgb*>(bits + y * stride);
    // Word by word: where a line crosses a row, most of the row is as it was.
    for (int x = x0; x < x1; x += kWord) {
      if (!all && WordAt(from + x) == WordAt(shown + x)) continue;
      std::memcpy(shown + x, from + x, kWord);
      for (int i = x; i < x + kWord; ++i) out[i] = colours_[from[i]];
    }
    top = std::min(top, y);
    bottom = y + 1;
    left = std::min(left, x0);
    right = std::max(right, x1);
  }
  if (top >= bottom) return;  // the window shows this frame already
  // Painted now rather than once the frame (and any wait in it) is over:
  // the picture reaches the screen when the core presents it.
  repaint(QRect(left, top, right - left, bottom - top));
}

void FrameView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  // The frame's pixels are logical pixels: on a dense screen the painter
  // scales them up, pixel by pixel (no smoothing is asked for).
  const QRect covered(QPoint(0, 0), image_.size());
  const QRect part = event->rect() & covered;
  if (!part.isEmpty()) painter.drawImage(part, image_, part);
  // Beyond the frame (while a drag by the window manager settles, or in a
  // maximised window) colour 0, as the frame outside its picture.
  const QRegion rest = QRegion(event->rect()) - QRegion(covered);
  for (const QRect& r : rest) painter.fillRect(r, QColor(colours_[0]));
  painter.end();
  if (painted_hook_) painted_hook_(presented_);
}

namespace {

// The editor's message for a press or release of the left, right or middle
// button; none for the others.
std::optional<MouseMessage> ButtonMessage(Qt::MouseButton button, bool down) {
  switch (button) {
    case Qt::LeftButton:
      return down ? MouseMessage::LButtonDown : MouseMessage::LButtonUp;
    case Qt::RightButton:
      return down ? MouseMessage::RButtonDown : MouseMessage::RButtonUp;
    case Qt::MiddleButton:
      return down ? MouseMessage::MButtonDown : MouseMessage::MButtonUp;
    default:
      return std::nullopt;
  }
}

}  // namespace

void FrameView::OnButton(QMouseEvent* event, bool down) {
  if (const auto m = ButtonMessage(event->button(), down))
    platform_.OnMouse(*m, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

void FrameView::mousePressEvent(QMouseEvent* event) {
  OnButton(event, true);
}

void FrameView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The window asks for no double-clicks: the second click is a button-down.
  mousePressEvent(event);
}

void FrameView::mouseReleaseEvent(QMouseEvent* event) {
  OnButton(event, false);
}

void FrameView::mouseMoveEvent(QMouseEvent* event) {
  platform_.OnMouse(MouseMessage::Move, event->position(), event->buttons(), event->modifiers());
  event->accept();
}

MainWindow::MainWindow(QtPlatform& platform) : platform_(platform) {
  setObjectName(QStringLiteral("wellory_main_window"));
  setWindowTitle(QStringLiteral("Wellory"));
  // The program's icon when it has one (its pictures are decoded once).
  const QIcon shared = QApplication::windowIcon();
  setWindowIcon(shared.isNull() ? ApplicationIcon() : shared);
  view_ = new FrameView(platform, this);
  setCentralWidget(view_);
  context_menu_ = new QMenu(this);
  context_menu_->setObjectName(QStringLiteral("wellory_context_menu"));
  context_menu_->setSeparatorsCollapsible(false);
  menuBar()->setObjectName(QStringLiteral("wellory_menu_bar"));
  // The status line sits below the picture, outside the area the sizing
  // rules give the picture: the window is taller by the line's height.
  status_line_ = new StatusLine(this);
  statusBar()->setObjectName(QStringLiteral("wellory_status_bar"));
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(status_line_, 1);
  SetBelowPictureHeight(statusBar()->sizeHint().height());
  setAcceptDrops(true);
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The status line's whole text also while another window has the focus.
  setAttribute(Qt::WA_AlwaysShowToolTips, true);
}

void MainWindow::SetClientSize(QSize size) {
  requested_client_ = size;
  const bool keep_right = std::exchange(keep_right_, false);
  const bool keep_bottom = std::exchange(keep_bottom_, false);
  if (isMaximized() || isFullScreen()) showNormal();
  // The menu bar's height at the new width (it may wrap onto more lines).
  int bar = 0;
  if (menuBar() && !menuBar()->isNativeMenuBar())
    bar = std::max(menuBar()->heightForWidth(size.width()), menuBar()->sizeHint().height());
  requested_window_ = QSize(size.width(), size.height() + bar + below_picture_height_);
  if (this->size() == requested_window_) return;
  QRect target(geometry().topLeft(), requested_window_);
  if (keep_right) target.moveRight(geometry().right());
  if (keep_bottom) target.moveBottom(geometry().bottom());
  if (target.topLeft() == geometry().topLeft())
    resize(requested_window_);
  else
    setGeometry(target);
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
  const bool requested = event->size() == requested_window_;
  if (requested) rest_geometry_ = geometry();
  platform_.OnWindowResized(event->oldSize(), event->size(), requested);
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Moved as a whole: a resize that moves an edge changes the size as well.
  if (size() == rest_geometry_.size() || !rest_geometry_.isValid()) rest_geometry_ = geometry();
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && !isActiveWindow())
    platform_.OnWindowDeactivated();
  if (event->type() == QEvent::WindowStateChange)
    platform_.OnWindowStateChanged(static_cast<QWindowStateChangeEvent*>(event)->oldState());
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

// While a dialog, menu or message box runs, a file dropped on the window is
// refused (the pointer says so): it would change the file the dialog acts on.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (platform_.ModalRunning() || DroppedFile(event->mimeData()).isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (platform_.ModalRunning()) {
    event->ignore();
    return;
  }
  QMainWindow::dragMoveEvent(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = platform_.ModalRunning() ? QString() : DroppedFile(event->mimeData());
  if (path.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // Loaded once the drop has finished: a refusal shows a message box, which
  // must not run inside the drag and drop exchange.
  QtPlatform* platform = &platform_;
  QTimer::singleShot(0, this, [platform, path] { platform->OpenFile(path); });
}

}  // namespace wellory::qt
