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
#include "core/platform.h"
#include "platform/win32/win32_status_bar.h"

namespace wellory {

inline constexpr char kWindowClassName[] = "Wellory";
// WS_CLIPCHILDREN: the picture, drawn through the window's own context,
// never covers the status bar.
inline constexpr DWORD kMainWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME |
                                          WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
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
  // A modal loop (menu, dialog, box, file dialog) begins or ends; they nest.
  // While one runs nothing from outside reaches the editor: a drop is held
  // until the last loop has ended (the window stays a drop target: turning
  // that off and on around each loop races the dialog's activation under
  // Wine). The core masks the keys held through its own modal calls.
  void BeginModal();
  void EndModal();
  bool InModal() const { return modal_depth_ > 0; }
  // A file dropped on the window: opened at once, or held while a modal runs
  // (a later drop replaces a held one).
  void DropFile(Editor& editor, const std::string& path);
  // The held drop, once no modal runs; the main loop opens it.
  std::optional<std::string> TakeHeldDrop();

  // Device pixels per frame pixel (1 at 100 %, 2 at 200 %).
  int pixel_scale() const { return pixel_scale_; }
  // Chooses the pixel scale again for the display's density (at start and
  // when the window moves to a display of another density).
  void ChooseScaleForDpi(int dpi);
  // The client area without the status bar, in device pixels.
  ClientSize PictureArea() const;
  // Everything of the outer window that is not picture: frame, caption, menu
  // bar and status bar, in device pixels.
  ClientSize Chrome() const;
  StatusBar& status_bar() { return status_bar_; }
  // The status bar shows the editor's state now.
  void ShowStatusOf(const Editor& editor);
  // Where a file dialog starts: the request's folder (that of the file last
  // loaded or saved in this run), else the folder the program started in,
  // never one a dialog of an earlier run left.
  std::wstring DialogFolder(const FileDialogRequest& request) const;

  // The next presentation draws the whole client area (WM_PAINT).
  void RepaintAll() { repaint_ = true; }
  // WM_SIZE with the new client size in device pixels.
  void OnClientResized(Editor& editor, WPARAM kind, int width, int height);
  // The sizing loop of the platform runs (WM_ENTERSIZEMOVE..WM_EXITSIZEMOVE).
  void SetInSizeMove(bool in) { in_size_move_ = in; }
  // A resize by the window manager has had time to settle.
  void SettleResize(Editor& editor);
  // The window is being destroyed: nothing is drawn or shown through it.
  void DetachWindow();
  // Releases the context menu; called after the loop has ended.
  void ReleaseMenus();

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

 private:
  HINSTANCE instance_;
  Editor* editor_ = nullptr;
  HWND window_ = nullptr;
  HDC window_dc_ = nullptr;
  HMENU menu_bar_ = nullptr;
  HMENU popup_menu_ = nullptr;
  std::uint64_t presented_frames_ = 0;
  std::uint64_t size_requests_ = 0;
  bool sizing_self_ = false;
  bool in_size_move_ = false;
  bool settling_ = false;
  ClientSize drag_start_{};  // the picture before a manager's resize, frame pixels
  int modal_depth_ = 0;
  std::optional<std::string> held_drop_;
  int pixel_scale_ = 1;
  std::wstring start_folder_;
  StatusBar status_bar_;
  // The frame as last presented, in a DIB section selected into a memory
  // context once: presenting copies into it only what changed and allocates
  // nothing.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } frame_info_{};
  HBITMAP frame_bitmap_ = nullptr;
  HDC frame_dc_ = nullptr;
  HGDIOBJ frame_dc_old_ = nullptr;
  std::uint8_t* frame_bits_ = nullptr;
  bool repaint_ = true;  // the whole client area is drawn at the next presentation
  void CreateFrameSection();
  void ReleaseFrameSection();
  void PaintMargins();
};

// The timer that settles a resize the window manager made.
inline constexpr UINT_PTR kSettleTimer = 0x5E77;
inline constexpr UINT kSettleMs = 400;

// Everything the front end keeps for the run: the platform, the editor and
// the loop's pacing. The window procedure finds it through the window.
struct Win32App {
  explicit Win32App(HINSTANCE instance);
  Win32Platform platform;
  Editor editor;
  bool started = false;
  FramePacer pacer;
};

// Every file dialog's second filter: any name at all.
inline constexpr char kWin32AllFilesFilterText[] = "All files (*.*)";
inline constexpr char kWin32AllFilesFilterPattern[] = "*.*";
// The filter string of a file dialog: the request's own filter, then all
// files, each as text and pattern.
std::wstring FileDialogFilter(const FileDialogRequest& request);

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
