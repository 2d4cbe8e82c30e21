#include "qt_platform.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include "app/commands.h"
#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "app/status_text.h"
#include "core/editor.h"
#include "core/keys.h"
#include "editor_window.h"
#include "file_dialog.h"
#include "list_choice.h"
#include "modal.h"
#include "status_line.h"

namespace wellory::qt {

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;

// Longest wait a frame may ask for; a deadline further ahead can only be a
// clock that wrapped, and ends the wait at once.
constexpr std::int32_t kLongestWaitMs = 1000;

KeyEventInfo InfoOf(const QKeyEvent& event) {
  KeyEventInfo info;
  info.qt_key = event.key();
  info.modifiers = event.modifiers();
  info.native_scan_code = event.nativeScanCode();
  info.x11_key_codes = QGuiApplication::platformName() == QLatin1String("xcb");
  return info;
}

unsigned MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= kMkLButton;
  if (buttons & Qt::RightButton) flags |= kMkRButton;
  if (buttons & Qt::MiddleButton) flags |= kMkMButton;
  if (modifiers & Qt::ShiftModifier) flags |= kMkShift;
  if (modifiers & Qt::ControlModifier) flags |= kMkControl;
  return flags;
}

}  // namespace

QtPlatform::QtPlatform() : settler_([this] { OnResizeSettled(); }) {
  KeepNoToolkitSettings();
  clock_.start();
  frame_timer_.setTimerType(Qt::PreciseTimer);
  frame_timer_.setSingleShot(true);
  QObject::connect(&frame_timer_, &QTimer::timeout, this, [this] { Tick(); });
}

QtPlatform::~QtPlatform() {
  frame_timer_.stop();
  if (qApp) qApp->removeEventFilter(this);
}

void QtPlatform::Attach(Editor& editor) {
  editor_ = &editor;
  window_ = std::make_unique<MainWindow>(*this);
  qApp->installEventFilter(this);
}

template <typename F>
void QtPlatform::CallCore(F&& f) {
  ++core_depth_;
  f();
  --core_depth_;
  if (core_depth_ == 0) {
    RunDeferred();
    ShowStatus();
  }
}

void QtPlatform::ShowStatus() {
  if (editor_ && window_ && !destroyed_)
    window_->status_line()->Show(StatusSectionsOf(*editor_, TimeMs()));
}

void QtPlatform::RunDeferred() {
  if (!editor_ || destroyed_) return;
  if (pending_size_width_) {
    const int width = *pending_size_width_;
    pending_size_width_.reset();
    ApplySize(width);
  }
  if (pending_close_) {
    pending_close_ = false;
    OnCloseRequested();
  }
}

void QtPlatform::Start() {
  if (!editor_) return;
  SyncMenus();
  ShowStatus();
  QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  pacer_ = MakeFramePacer(screen ? screen->refreshRate() : 0.0, NowNs());
  if (screen) {
    // Centred on the screen, as the editor opens.
    const QRect g = screen->geometry();
    const QSize outer = window_->size();
    window_->move(g.x() + g.width() / 2 - outer.width() / 2,
                  g.y() + g.height() / 2 - outer.height() / 2);
  }
  window_->show();
  window_->view()->setFocus();
  started_ = true;
  pacer_.due_ns = NowNs();
  if (automatic_frames_) ScheduleNext();
}

void QtPlatform::SetAutomaticFrames(bool automatic) {
  automatic_frames_ = automatic;
  if (!automatic) {
    frame_timer_.stop();
  } else if (started_ && !destroyed_) {
    pacer_.due_ns = NowNs();
    ScheduleNext();
  }
}

bool QtPlatform::FrameAllowed() const {
  // No frame inside a modal loop (menus, dialogs, message boxes) nor inside
  // another call into the core.
  return editor_ && started_ && !destroyed_ && core_depth_ == 0 && modal_depth_ == 0 &&
         !QApplication::activePopupWidget() && !QApplication::activeModalWidget();
}

bool QtPlatform::RunFrameNow() {
  if (!FrameAllowed()) return false;
  ApplyHeldRelease(keyboard_, editor_->keys, NowNs());
  CallCore([this] { RunFrame(*editor_); });
  ++frames_run_;
  return true;
}

void QtPlatform::Tick() {
  if (destroyed_ || !automatic_frames_) return;
  if (!FrameAllowed()) {
    // Paused by a modal loop: look again a refresh later. The frame that
    // follows is late, so the pacer starts a fresh rhythm from it.
    frame_timer_.start(static_cast<int>(pacer_.period_ns / kNsPerMs));
    return;
  }
  if (!FramesArePaced(editor_->mode) || TakeFrame(pacer_, NowNs())) {
    RunFrameNow();
    if (destroyed_) return;
  }
  ScheduleNext();
}

void QtPlatform::ScheduleNext() {
  const bool paced = editor_ && FramesArePaced(editor_->mode);
  frame_timer_.start(paced ? MsUntilFrame(pacer_, NowNs()) : 0);
}

void QtPlatform::EndModal() {
  --modal_depth_;
}

bool QtPlatform::ModalRunning() const {
  return core_depth_ > 0 || modal_depth_ > 0 || QApplication::activeModalWidget() != nullptr;
}

void QtPlatform::OpenFile(const QString& path) {
  if (!editor_ || destroyed_) return;
  if (ModalRunning()) {
    // A drop queued just before a modal loop began: load once it is over.
    QTimer::singleShot(50, this, [this, path] { OpenFile(path); });
    return;
  }
  const QByteArray native = QFile::encodeName(path);
  const std::string file(native.constData(), static_cast<std::size_t>(native.size()));
  CallCore([&] { OpenFileByPath(*editor_, file); });
  SyncMenus();
}

// --- window events ---

void QtPlatform::OnCommand(int command) {
  if (!editor_ || destroyed_) return;
  if (core_depth_ > 0) return;  // no menu of ours opens while the core runs
  CallCore([&] { RunCommandIfReachable(*editor_, command); });
  SyncMenus();
}

void QtPlatform::OnMouse(MouseMessage message, QPointF position, Qt::MouseButtons buttons,
                         Qt::KeyboardModifiers modifiers) {
  if (!editor_ || destroyed_ || core_depth_ > 0) return;
  // One frame pixel per logical pixel, whatever the screen's density.
  const double fx = std::floor(position.x());
  const double fy = std::floor(position.y());
  // Mouse messages come only while the pointer is over the picture.
  const QSize view = window_->view()->size();
  const int width = std::min(view.width(), editor_->client_width);
  const int height = std::min(view.height(), editor_->client_height);
  if (!(fx >= 0 && fy >= 0 && fx < width && fy < height)) return;
  const int x = static_cast<int>(fx);
  const int y = static_cast<int>(fy);
  const unsigned flags = MouseFlags(buttons, modifiers);
  CallCore([&] { HandleMouseMessage(*editor_, message, x, y, flags); });
}

void QtPlatform::OnCloseRequested() {
  if (!editor_ || destroyed_) return;
  if (core_depth_ > 0) {
    pending_close_ = true;
    return;
  }
  CallCore([&] { ConfirmExit(*editor_); });
}

void QtPlatform::OnWindowResized(QSize old_size, QSize new_size, bool requested) {
  if (!editor_ || destroyed_ || !window_) return;
  const QSize area = window_->view()->size();
  if (requested) {
    // Our own resize. If the client area came out other than asked (a menu
    // bar that wrapped, say), make up the difference once.
    const QSize want = window_->requested_client_size();
    if (want.isValid() && area != want && area.width() == want.width()) {
      window_->resize(new_size.width(), new_size.height() + (want.height() - area.height()));
    }
    return;
  }
  if (FitWhileMaximised()) return;
  // Sized by the window manager: the user drags an edge or a corner. The
  // window follows; the picture fits inside it until the drag settles.
  if (!settler_.dragging()) {
    drag_start_area_ = old_size.isValid() ? area - (new_size - old_size) : area;
    drag_start_geometry_ = window_->rest_geometry();
  }
  settler_.SizeChanged();
  const ClientSize fit{area.width(), area.height()};
  if (core_depth_ > 0) return;  // the next change or the settling fits it
  CallCore([&] { FitPictureToArea(*editor_, fit); });
}

bool QtPlatform::FitWhileMaximised() {
  if (!window_->isMaximized() && !window_->isFullScreen()) return false;
  // The window manager's size stands (inside the screen's available area at
  // any scale); the picture is the largest that fits it, and the size and
  // place from before come back on restore.
  settler_.Cancel();
  const QSize area = window_->view()->size();
  const ClientSize fit{area.width(), area.height()};
  if (core_depth_ > 0) return true;  // the next change fits it
  CallCore([&] { FitPictureToArea(*editor_, fit); });
  return true;
}

void QtPlatform::OnWindowStateChanged(Qt::WindowStates old_state) {
  if (!editor_ || destroyed_ || !window_) return;
  if (FitWhileMaximised()) return;
  // Restored from maximised or full screen: the window manager puts back the
  // size and place from before (now or in a moment); the picture then
  // settles to that width, the place stays.
  if (old_state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
    drag_start_area_ = QSize(0, 0);
    drag_start_geometry_ = window_->rest_geometry();
    settler_.SizeChanged();
  }
}

void QtPlatform::OnResizeSettled() {
  if (!editor_ || destroyed_ || !window_) return;
  if (FitWhileMaximised()) return;
  const QSize area = window_->view()->size();
  const int width = SettledClientWidth({drag_start_area_.width(), drag_start_area_.height()},
                                       {area.width(), area.height()});
  // The edge opposite the dragged one stays where it is.
  const QRect now = window_->geometry();
  window_->KeepEdgesOnNextResize(now.left() != drag_start_geometry_.left(),
                                 now.top() != drag_start_geometry_.top());
  if (core_depth_ > 0) {
    pending_size_width_ = width;
    return;
  }
  ApplySize(width);
}

void QtPlatform::ApplySize(int client_width_px) {
  if (client_width_px < 0) client_width_px = 0;
  CallCore([&] { HandleSize(*editor_, client_width_px); });
}

void QtPlatform::OnWindowDeactivated() {
  // Releases that happen elsewhere never reach us: no key may stick.
  if (editor_) ReleaseEveryKey(keyboard_, editor_->keys);
}

bool QtPlatform::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Hide && qobject_cast<QMenu*>(watched)) {
    // A menu closed. A menu of the menu bar is a modal loop the core does not
    // call, so it is told here (after the context menu it masks the keys
    // itself as well).
    if (editor_) KeysAfterModal(*editor_);
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  // Key events reach the window system's window first and then the widgets;
  // only the widgets' deliveries count.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // An event passed on from a widget to its parents is seen once.
  if (last_key_event_ == key && last_key_type_ == static_cast<int>(type) &&
      last_key_code_ == key->key() && last_key_timestamp_ == key->timestamp())
    return false;
  last_key_event_ = key;
  last_key_type_ = static_cast<int>(type);
  last_key_code_ = key->key();
  last_key_timestamp_ = key->timestamp();
  if (type == QEvent::KeyRelease) {
    // X11 repeats a held key as releases and presses; only the real one counts.
    if (!key->isAutoRepeat())  // wherever it happens
      HoldKeyRelease(keyboard_, editor_->keys, InfoOf(*key), key->timestamp(), NowNs());
    return false;
  }
  // Presses count while the main window has the keyboard and nothing modal
  // is open over it.
  if (!window_ || destroyed_ || widget->window() != window_.get()) return false;
  if (!window_->isActiveWindow() || QApplication::activePopupWidget() ||
      QApplication::activeModalWidget())
    return false;
  TakeKeyPress(keyboard_, editor_->keys, InfoOf(*key), key->isAutoRepeat(), key->timestamp());
  return false;
}

// --- Platform ---

ScreenSize QtPlatform::Screen() {
  QScreen* screen =
      window_ && window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return {kFrameWidth, kFrameHeight + 80};
  // In logical pixels: the frame is sized in them.
  const QSize size = screen->geometry().size();
  return {size.width(), size.height()};
}

bool QtPlatform::IsForeground() {
  return window_ && !destroyed_ && window_->isActiveWindow();
}

std::uint32_t QtPlatform::TimeMs() {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(NowNs() / kNsPerMs));
}

void QtPlatform::WaitUntil(std::uint32_t deadline_ms) {
  // Sleeps rather than spins; the deadline is on the wrapping clock.
  for (;;) {
    const std::int32_t left = static_cast<std::int32_t>(deadline_ms - TimeMs());
    if (left <= 0 || left > kLongestWaitMs) return;
    const std::int64_t now = NowNs();
    const std::int64_t target = (now / kNsPerMs + left) * kNsPerMs;
    std::this_thread::sleep_for(std::chrono::nanoseconds(target - now));
  }
}

void QtPlatform::PresentFrame(const FrameBuffer& frame) {
  last_frame_ = &frame;
  if (window_) window_->view()->Present(frame);
}

void QtPlatform::ShowLastFrame() {
  if (window_ && last_frame_) window_->view()->Present(*last_frame_);
}

void QtPlatform::SetTitle(const std::string& title) {
  if (window_) window_->setWindowTitle(QString::fromStdString(title));
}

void QtPlatform::SetClientSize(int width, int height) {
  if (!window_) return;
  window_->SetClientSize(QSize(width, height));
}

void QtPlatform::SyncMenus() {
  if (!editor_ || !window_) return;
  if (!menus_bound_) {
    if (editor_->main_menu.items.empty()) return;
    bar_binding_.BindMenuBar(window_->menuBar(), editor_->main_menu,
                             [this](int command) { OnCommand(command); });
    // The context menu is the first submenu of its resource.
    Menu popup;
    if (!editor_->popup_menu.items.empty()) popup = editor_->popup_menu.items.front().submenu;
    popup_binding_.BindPopup(window_->context_menu(), popup);
    menus_bound_ = true;
    return;
  }
  bar_binding_.Sync(editor_->main_menu);
  if (!editor_->popup_menu.items.empty())
    popup_binding_.Sync(editor_->popup_menu.items.front().submenu);
}

void QtPlatform::MenusChanged() {
  SyncMenus();
}

std::optional<int> QtPlatform::TrackContextMenu(int client_x, int client_y) {
  if (!window_ || destroyed_) return std::nullopt;
  SyncMenus();
  ShowLastFrame();
  const QPoint global = window_->view()->mapToGlobal(QPoint(client_x, client_y));
  ++modal_depth_;
  QAction* chosen = window_->context_menu()->exec(global);
  EndModal();
  const int command = CommandOf(chosen);
  if (command == 0) return std::nullopt;
  return command;
}

BoxAnswer QtPlatform::ShowMessageBox(const MessageBoxRequest& request) {
  ShowLastFrame();
  ++modal_depth_;
  const BoxAnswer answer = qt::ShowMessageBox(window_.get(), request);
  EndModal();
  return answer;
}

std::optional<std::string> QtPlatform::ShowFileDialog(const FileDialogRequest& request) {
  ShowLastFrame();
  ++modal_depth_;
  const QString folder = request.folder.empty()
                             ? QDir::currentPath()
                             : QFile::decodeName(QByteArray::fromStdString(request.folder));
  auto path = qt::ShowFileDialog(window_.get(), request, folder);
  EndModal();
  return path;
}

void QtPlatform::RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) {
  ShowLastFrame();
  ++modal_depth_;
  const QPoint origin = window_ ? window_->view()->mapToGlobal(QPoint(0, 0)) : QPoint();
  RunTemplateDialog(window_.get(), origin, dialog, handler);
  EndModal();
}

std::optional<std::size_t> QtPlatform::ChooseFromList(const ListChoiceRequest& request) {
  ShowLastFrame();
  ++modal_depth_;
  const std::optional<std::size_t> chosen = qt::ChooseFromList(window_.get(), request);
  EndModal();
  return chosen;
}

void QtPlatform::DestroyMainWindow() {
  if (destroyed_) return;
  destroyed_ = true;
  frame_timer_.stop();
  if (editor_) ReleaseEveryKey(keyboard_, editor_->keys);
  if (window_) {
    window_->AllowClose();
    window_->hide();
  }
  if (quit_on_destroy_) QCoreApplication::quit();
}

}  // namespace wellory::qt
