// The Platform of the Qt editor: the main window, the key table, the frame
// timer and the modal interactions, wired to the core.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <QElapsedTimer>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include "app/main_window.h"
#include "core/frame_pacer.h"
#include "core/platform.h"
#include "key_table.h"
#include "menu_binding.h"
#include "resize_settler.h"

namespace wellory {
struct Editor;
}

namespace wellory::qt {

class MainWindow;

class QtPlatform : public QObject, public Platform {
 public:
  QtPlatform();
  ~QtPlatform() override;
  QtPlatform(const QtPlatform&) = delete;
  QtPlatform& operator=(const QtPlatform&) = delete;

  // Creates the main window for the editor; call before StartEditor.
  void Attach(Editor& editor);
  // After StartEditor: renders the menus, centres and shows the window and
  // starts the frames.
  void Start();

  // Opens a file named on the command line or dropped on the window.
  void OpenFile(const QString& path);

  // Frames run by themselves at the refresh rate unless switched off (tests
  // then call RunFrameNow).
  void SetAutomaticFrames(bool automatic);
  // Runs one frame unless a modal loop or a core call is under way; returns
  // whether it ran.
  bool RunFrameNow();
  bool FrameAllowed() const;
  // A menu, dialog or message box of ours (or the core) is running.
  bool ModalRunning() const;
  // Whether the program ends its event loop when the editor destroys the
  // window (tests keep theirs).
  void SetQuitOnDestroy(bool quit) { quit_on_destroy_ = quit; }

  MainWindow* window() const { return window_.get(); }
  // A resize by the window manager under way, not settled yet.
  bool resizing() const { return settler_.dragging(); }
  const FramePacer& pacer() const { return pacer_; }
  long frames_run() const { return frames_run_; }
  bool destroyed() const { return destroyed_; }
  MenuBinding& menu_bar_binding() { return bar_binding_; }
  MenuBinding& context_menu_binding() { return popup_binding_; }

  // --- called by the window ---
  void OnCommand(int command);
  void OnMouse(MouseMessage message, QPointF position, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers);
  void OnCloseRequested();
  void OnWindowResized(QSize old_size, QSize new_size, bool requested);
  void OnWindowStateChanged(Qt::WindowStates old_state);
  void OnWindowDeactivated();

  // --- Platform ---
  ScreenSize Screen() override;
  bool IsForeground() override;
  std::uint32_t TimeMs() override;
  void WaitUntil(std::uint32_t deadline_ms) override;
  void PresentFrame(const FrameBuffer& frame) override;
  void SetTitle(const std::string& title) override;
  void SetClientSize(int width, int height) override;
  void MenusChanged() override;
  std::optional<int> TrackContextMenu(int client_x, int client_y) override;
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override;
  void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) override;
  std::optional<std::size_t> ChooseFromList(const ListChoiceRequest& request) override;
  void DestroyMainWindow() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Every call into the core goes through here, so frames and deferred
  // window events know when the core is busy.
  template <typename F>
  void CallCore(F&& f);
  void RunDeferred();
  // The status line follows the editor after every call into the core.
  void ShowStatus();
  void Tick();
  void ScheduleNext();
  // A modal loop of ours has ended (the core masks the keys held through it).
  void EndModal();
  std::int64_t NowNs() const { return clock_.nsecsElapsed(); }
  void OnResizeSettled();
  // While maximised or full screen, fits the picture to the window and
  // returns true.
  bool FitWhileMaximised();
  // The picture a repaint shows while a modal loop runs: the last frame drawn.
  void ShowLastFrame();
  void SyncMenus();
  void ApplySize(int client_width_px);

  Editor* editor_ = nullptr;
  std::unique_ptr<MainWindow> window_;
  MenuBinding bar_binding_;
  MenuBinding popup_binding_;
  bool menus_bound_ = false;
  QtKeyboard keyboard_;
  FramePacer pacer_;
  QElapsedTimer clock_;
  QTimer frame_timer_;
  const FrameBuffer* last_frame_ = nullptr;

  int core_depth_ = 0;   // nested calls into the core under way
  int modal_depth_ = 0;  // modal loops we run
  bool automatic_frames_ = true;
  bool started_ = false;
  bool destroyed_ = false;
  bool quit_on_destroy_ = true;
  long frames_run_ = 0;
  std::optional<int> pending_size_width_;  // a resize that came while the core was busy
  ResizeSettler settler_;
  QSize drag_start_area_;      // the picture area when the drag began
  QRect drag_start_geometry_;  // and the window's place
  bool pending_close_ = false;

  // The last key event seen, so that one event passed along a chain of
  // widgets counts once.
  const void* last_key_event_ = nullptr;
  int last_key_type_ = 0;
  int last_key_code_ = 0;
  std::uint64_t last_key_timestamp_ = 0;
};

}  // namespace wellory::qt
