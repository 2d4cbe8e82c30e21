// The Windows front end: the Platform of the core on USER32, GDI32,
// comdlg32 and WINMM, the main window and its message loop.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/main_window.h"
#include "core/editor.h"
#include "core/frame_pacer.h"
#include "core/key_table.h"
#include "core/platform.h"

namespace wellory {

inline constexpr char kWindowClassName[] = "Wellory";
inline constexpr DWORD kMainWindowStyle =
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD kMainWindowExStyle = 0;

// The outer size that gives a window of kMainWindowStyle (with a one-line
// menu bar when has_menu) a client area of exactly the given size, from the
// platform's own frame (AdjustWindowRectEx).
ClientSize OuterSizeForStyle(ClientSize client, bool has_menu);
// The frame of an existing window as the sizing rules take it: the whole
// width it adds split over the two sides, the whole height it adds as the
// caption. Measured from the window and client rectangles, so a wrapped
// menu bar or a theme's wider frame counts as it is.
FrameMetrics MeasuredFrameMetrics(HWND window);
// Resizes the window (keeping its position) so that its client area is
// width x height, correcting once for what the estimate missed.
// still_wanted, when given, tells after the first resize whether the size is
// still the one wanted (a nested request replaces it).
void SizeWindowForClient(HWND window, int width, int height,
                         const std::function<bool()>& still_wanted = {});

// The display's refresh rate in Hz as the device reports it (0 or 1: the
// hardware's default, which the pacer takes as 60 Hz).
int DisplayRefreshHz(HDC dc);
// The performance counter in nanoseconds, the pacer's clock.
std::int64_t NowNs();

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance) : instance_(instance) {}

  void Bind(Editor& editor) { editor_ = &editor; }
  void AttachWindow(HWND window, HMENU menu_bar);
  HWND window() const { return window_; }
  HDC window_dc() const { return window_dc_; }
  HMENU popup_menu() const { return popup_menu_; }
  // How many frames have been presented, for checking the pacing.
  std::uint64_t presented_frames() const { return presented_frames_; }
  // The keyboard as the window's key messages left it.
  KeyTable& keys() { return keys_; }
  // A modal loop (menu, dialog, box, file dialog) has ended: keys still down
  // count as up until they are released.
  void EndModal();
  // The window is being destroyed: nothing is drawn or shown through it.
  void DetachWindow();
  // Releases the context menu; called after the loop has ended.
  void ReleaseMenus();

  ScreenSize Screen() override;
  std::uint16_t AsyncKeyState(int virtual_key) override;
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

 private:
  HINSTANCE instance_;
  Editor* editor_ = nullptr;
  HWND window_ = nullptr;
  HDC window_dc_ = nullptr;
  HMENU menu_bar_ = nullptr;
  HMENU popup_menu_ = nullptr;
  std::uint64_t presented_frames_ = 0;
  KeyTable keys_;
  std::uint64_t size_requests_ = 0;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } frame_info_{};
};

// Everything the front end keeps for the run: the platform, the editor and
// the loop's pacing. The window procedure finds it through the window.
struct Win32App {
  explicit Win32App(HINSTANCE instance);
  Win32Platform platform;
  Editor editor;
  bool started = false;
  FramePacer pacer;
};

// The file dialog's OFN_ flags for a request: always the Explorer-style dialog.
DWORD OpenFileNameFlags(const FileDialogRequest& request);

bool RegisterMainWindowClass(HINSTANCE instance);
// Creates the (hidden) main window with the menu bar of the model.
HWND CreateMainWindowHandle(Win32App& app, HINSTANCE instance);
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Starts the editor on the created window, centres and shows it.
void StartWin32Editor(Win32App& app, int show_command);
// The main loop: one message per turn while any wait, otherwise a frame
// (paced outside the start-up animation). Returns WM_QUIT's wParam.
int RunMainLoop(Win32App& app);

}  // namespace wellory
