#include "platform/win32/win32_platform.h"

#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <cstring>
#include <vector>

#include "app/commands.h"
#include "app/file_commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "core/frame_buffer.h"
#include "core/keys.h"
#include "data/file_names.h"
#include "menu_resources.h"
#include "platform/win32/win32_dialogs.h"
#include "platform/win32/win32_geometry.h"
#include "platform/win32/win32_list_choice.h"
#include "platform/win32/win32_menus.h"
#include "platform/win32/win32_text.h"

namespace wellory {

// PresentFrame copies the palette into the bitmap's colour table byte for byte, which needs
// entries of equal size.
static_assert(sizeof(PaletteEntry) == sizeof(RGBQUAD), "palette entries are RGBQUADs");

namespace {

constexpr UINT kWmDpiChanged = 0x02E0;  // WM_DPICHANGED, Windows 8.1 on

// Null until WM_NCCREATE has stored the pointer.
Win32App* AppOf(HWND window) {
  return reinterpret_cast<Win32App*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

constexpr struct {
  UINT message;
  MouseMessage mouse;
} kMouseMessages[] = {
    {WM_MOUSEMOVE, MouseMessage::Move},          {WM_LBUTTONDOWN, MouseMessage::LButtonDown},
    {WM_RBUTTONDOWN, MouseMessage::RButtonDown}, {WM_MBUTTONDOWN, MouseMessage::MButtonDown},
    {WM_LBUTTONUP, MouseMessage::LButtonUp},     {WM_RBUTTONUP, MouseMessage::RButtonUp},
    {WM_MBUTTONUP, MouseMessage::MButtonUp},
};

std::optional<MouseMessage> MouseMessageFor(UINT message) {
  for (const auto& entry : kMouseMessages) {
    if (entry.message == message) return entry.mouse;
  }
  return std::nullopt;
}

// Takes only the first of the dropped files. The length asked for leaves out the terminator: a
// name of 10 characters needs a buffer of 11, which is cut back to 10 after the copy.
std::string DroppedName(HDROP drop) {
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  if (length == 0) return {};
  std::wstring name(static_cast<std::size_t>(length) + 1, L'\0');
  DragQueryFileW(drop, 0, name.data(), length + 1);
  name.resize(length);
  return Utf8FromWide(name);
}

// The virtual key of a keyboard message, and whether it repeats a key that
// was already down (bit 30 of lParam: the previous key state).
int MessageKey(WPARAM wparam) {
  return static_cast<int>(wparam & 0xFF);
}
bool IsAutoRepeat(LPARAM lparam) {
  return (static_cast<DWORD_PTR>(lparam) & (DWORD_PTR{1} << 30)) != 0;
}

}  // namespace

// --- sizing -------------------------------------------------------------

ClientSize OuterSizeForStyle(ClientSize client, bool has_menu) {
  RECT rect{0, 0, client.width, client.height};
  AdjustWindowRectEx(&rect, kMainWindowStyle, has_menu ? TRUE : FALSE, kMainWindowExStyle);
  // AdjustWindowRectEx grows the rectangle outwards, so left and top are usually negative and the
  // size is a difference. It counts a menu bar as a single row.
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// Derives the frame from the real window, so a menu bar wrapped onto several rows is included.
// With an outer size of 656 x 539 and a client of 640 x 480, dx is 16 and dy 59, giving a frame_x
// of 8 and a caption of 59.
FrameMetrics MeasuredFrameMetrics(HWND window) {
  RECT outer{};
  RECT client{};
  GetWindowRect(window, &outer);
  GetClientRect(window, &client);
  int dx = (outer.right - outer.left) - client.right;
  int dy = (outer.bottom - outer.top) - client.bottom;
  if (IsIconic(window) || client.right <= 0 || client.bottom <= 0) {
    // A minimised or collapsed window tells nothing about its frame.
    const ClientSize estimate = OuterSizeForStyle({0, 0}, GetMenu(window) != nullptr);
    // The outer size around an empty client area is the frame itself.
    dx = estimate.width;
    dy = estimate.height;
  }
  FrameMetrics metrics;
  metrics.frame_x = dx / 2;
  metrics.frame_y = 0;
  // The whole vertical part goes here, borders and menu bar included, which is why frame_y and
  // menu are 0.
  metrics.caption = dy;
  metrics.menu = 0;
  return metrics;
}

// Sizes the window in two steps: first from the measured frame, then by whatever the client area
// is still off. still_wanted may be empty; otherwise it is asked between the steps, because
// SetWindowPos delivers WM_SIZE before it returns.
void SizeWindowForClient(HWND window, int width, int height,
                         const std::function<bool()>& still_wanted) {
  const ClientSize outer = OuterSizeForClient(MeasuredFrameMetrics(window), {width, height});
  SetWindowPos(window, HWND_TOP, 0, 0, outer.width, outer.height, SWP_NOMOVE);
  if (width <= 0 || height <= 0 || IsIconic(window)) return;
  // The resize may have brought a WM_SIZE that asked for another size (the
  // platform's smallest window, say); that one stands.
  if (still_wanted && !still_wanted()) return;
  // A menu bar that wraps differently at the new width changes the frame.
  RECT client{};
  GetClientRect(window, &client);
  if (client.right != width || client.bottom != height) {
    RECT now{};
    GetWindowRect(window, &now);
    // Adds the remaining error to the present outer size. If 480 rows were wanted and a second
    // menu row left 460, the window grows by 20.
    SetWindowPos(window, HWND_TOP, 0, 0, (now.right - now.left) + (width - client.right),
                 (now.bottom - now.top) + (height - client.bottom), SWP_NOMOVE);
  }
}

// --- pacing -------------------------------------------------------------

int DisplayRefreshHz(HDC dc) {
  return dc ? GetDeviceCaps(dc, VREFRESH) : 0;
}

std::int64_t NowNs() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t ticks = counter.QuadPart;
  // Keeps the divisions below from dividing by zero.
  const std::int64_t per_second = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  // Whole seconds and the rest apart, so that the product cannot overflow.
  return ticks / per_second * 1'000'000'000 + ticks % per_second * 1'000'000'000 / per_second;
}

// --- the platform -------------------------------------------------------

namespace {

// The window's density: per monitor where the system tells it (Windows 10
// 1607 on), else the system's.
int WindowDpi(HWND window, HDC dc) {
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  static const auto get_dpi = reinterpret_cast<GetDpiForWindowFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
  if (get_dpi) {
    if (const UINT dpi = get_dpi(window)) return static_cast<int>(dpi);
  }
  return dc ? GetDeviceCaps(dc, LOGPIXELSY) : kBaseDpi;
}

ClientSize WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info))
    return {info.rcWork.right - info.rcWork.left, info.rcWork.bottom - info.rcWork.top};
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::wstring CurrentFolder() {
  const DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return {};
  std::wstring folder(length, L'\0');
  const DWORD written = GetCurrentDirectoryW(length, folder.data());
  folder.resize(written < length ? written : 0);
  return folder;
}

}  // namespace

void Win32Platform::AttachWindow(HWND window, HMENU menu_bar) {
  window_ = window;
  window_dc_ = GetDC(window);
  menu_bar_ = menu_bar;
  start_folder_ = CurrentFolder();
  CreateFrameSection();
  CreateStatusBar(status_bar_, instance_, window);
  ChooseScaleForDpi(WindowDpi(window, window_dc_));
}

void Win32Platform::CreateFrameSection() {
  BITMAPINFOHEADER& header = frame_info_.header;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = kFrameWidth;
  header.biHeight = -kFrameHeight;  // rows run top-down
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
  void* bits = nullptr;
  frame_bitmap_ = CreateDIBSection(window_dc_, reinterpret_cast<const BITMAPINFO*>(&frame_info_),
                                   DIB_RGB_COLORS, &bits, nullptr, 0);
  frame_dc_ = frame_bitmap_ ? CreateCompatibleDC(window_dc_) : nullptr;
  if (!frame_bitmap_ || !frame_dc_ || !bits) {
    ReleaseFrameSection();
    return;
  }
  frame_bits_ = static_cast<std::uint8_t*>(bits);
  std::memset(frame_bits_, 0, kFrameBytes);
  frame_dc_old_ = SelectObject(frame_dc_, frame_bitmap_);
  SetStretchBltMode(window_dc_, COLORONCOLOR);  // whole pixels, no blending
}

void Win32Platform::ReleaseFrameSection() {
  if (frame_dc_) {
    if (frame_dc_old_) SelectObject(frame_dc_, frame_dc_old_);
    DeleteDC(frame_dc_);
  }
  if (frame_bitmap_) DeleteObject(frame_bitmap_);
  frame_dc_ = nullptr;
  frame_dc_old_ = nullptr;
  frame_bitmap_ = nullptr;
  frame_bits_ = nullptr;
}

void Win32Platform::ChooseScaleForDpi(int dpi) {
  if (!window_) return;
  pixel_scale_ = 1;  // Chrome() measures the bars, not the picture
  pixel_scale_ = ChoosePixelScale(dpi, WorkAreaOf(window_), Chrome());
  repaint_ = true;
}

ClientSize Win32Platform::PictureArea() const {
  RECT client{};
  if (window_) GetClientRect(window_, &client);
  const int height = client.bottom - StatusBarHeight(status_bar_);
  return {client.right, height > 0 ? height : 0};
}

ClientSize Win32Platform::Chrome() const {
  if (!window_) return {};
  const FrameMetrics frame = MeasuredFrameMetrics(window_);
  return {2 * frame.frame_x, frame.caption + StatusBarHeight(status_bar_)};
}

void Win32Platform::ShowStatusOf(const Editor& editor) {
  ShowStatus(status_bar_, StatusSectionsOf(editor, TimeMs()));
}

std::wstring Win32Platform::DialogFolder(const FileDialogRequest& request) const {
  return request.folder.empty() ? start_folder_ : WideFromUtf8(request.folder);
}

void Win32Platform::BeginModal() {
  ++modal_depth_;
}

void Win32Platform::EndModal() {
  if (modal_depth_ > 0) --modal_depth_;
}

void Win32Platform::DropFile(Editor& editor, const std::string& path) {
  if (InModal()) {
    held_drop_ = path;
    return;
  }
  OpenFileByPath(editor, path);
}

std::optional<std::string> Win32Platform::TakeHeldDrop() {
  if (InModal() || !held_drop_) return std::nullopt;
  std::optional<std::string> path = std::move(held_drop_);
  held_drop_.reset();
  return path;
}

// --- resizing -----------------------------------------------------------

void Win32Platform::OnClientResized(Editor& editor, WPARAM kind, int width, int height) {
  const int bar = StatusBarHeight(status_bar_);
  PlaceStatusBar(status_bar_, height - bar, width);
  repaint_ = true;
  InvalidateRect(window_, nullptr, FALSE);
  // Before the editor has started the scale comes from the screen; a
  // minimised window keeps its scale (its client width is 0).
  if (kind == SIZE_MINIMIZED) return;
  const int k = pixel_scale_;
  const ClientSize picture{width / k, (height - bar > 0 ? height - bar : 0) / k};
  RECT client{};
  GetClientRect(window_, &client);
  const bool real = client.right == width && client.bottom == height;
  if (sizing_self_ || in_size_move_ || kind != SIZE_RESTORED || !real) {
    // Our own resize, the platform's sizing loop (which keeps the
    // proportion in WM_SIZING), maximising, or a size told by hand.
    HandleSize(editor, picture.width);
    return;
  }
  // Sized by the window manager alone (no WM_SIZING): the window follows the
  // drag, the picture fits inside it, and the size is put right once the
  // drag has settled.
  if (!settling_) drag_start_ = {editor.client_width, editor.client_height};
  settling_ = true;
  FitPictureToArea(editor, picture);
  SetTimer(window_, kSettleTimer, kSettleMs, nullptr);
}

void Win32Platform::SettleResize(Editor& editor) {
  if (!window_) return;
  if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) return;  // still dragging: the timer comes again
  KillTimer(window_, kSettleTimer);
  if (!settling_) return;
  settling_ = false;
  const ClientSize area = PictureArea();
  const ClientSize picture{area.width / pixel_scale_, area.height / pixel_scale_};
  HandleSize(editor, SettledClientWidth(drag_start_, picture));
}

// Covers only the popup menu; the menu bar is attached to the window and goes with it. The handle
// is cleared, so a second call does nothing.
void Win32Platform::ReleaseMenus() {
  if (popup_menu_) DestroyMenu(popup_menu_);
  popup_menu_ = nullptr;
}

ScreenSize Win32Platform::Screen() {
  // In frame pixels, as the picture is sized.
  return {GetSystemMetrics(SM_CXSCREEN) / pixel_scale_,
          GetSystemMetrics(SM_CYSCREEN) / pixel_scale_};
}

// Also false while one of the program's own dialogs is in front, as that is another window.
bool Win32Platform::IsForeground() {
  return window_ && GetForegroundWindow() == window_;
}

std::uint32_t Win32Platform::TimeMs() {
  return timeGetTime();
}

void Win32Platform::WaitUntil(std::uint32_t deadline_ms) {
  // Sleeps rather than spins; the clock runs at 1 ms resolution while the
  // program runs (timeBeginPeriod), so the wait ends within about 1 ms.
  for (;;) {
    // The signed difference survives the wrap of the 32-bit clock: with a deadline of 5 and the
    // clock at 0xFFFFFFFB, 10 ms are left. It holds for deadlines less than 2^31 ms away; a past
    // one gives a negative number and returns at once.
    const auto left = static_cast<std::int32_t>(deadline_ms - timeGetTime());
    if (left <= 0) return;
    Sleep(static_cast<DWORD>(left));
  }
}

void Win32Platform::PresentFrame(const FrameBuffer& frame) {
  if (!window_dc_ || !frame_bits_) return;
  // Only what differs from the frame on screen is sent (nothing when the
  // frame is the same), unless the window needs painting or the colours
  // changed; the window then shows the same pixels as after a whole copy.
  const PixelRect changed = ChangedRect(frame_bits_, frame.pixels.data());
  const bool new_colours =
      std::memcmp(frame_info_.colours, frame.palette.data(), sizeof frame_info_.colours) != 0;
  if (changed.width == 0 && !new_colours && !repaint_) return;
  if (changed.width > 0) {
    const std::size_t band = static_cast<std::size_t>(changed.y) * kFrameWidth;
    std::memcpy(frame_bits_ + band, frame.pixels.data() + band,
                static_cast<std::size_t>(changed.height) * kFrameWidth);
  }
  if (new_colours) {
    std::memcpy(frame_info_.colours, frame.palette.data(), sizeof frame_info_.colours);
    SetDIBColorTable(frame_dc_, 0, 256, frame_info_.colours);
  }
  const PixelRect sent =
      repaint_ || new_colours ? PixelRect{0, 0, kFrameWidth, kFrameHeight} : changed;
  const int k = pixel_scale_;
  if (k == 1) {
    BitBlt(window_dc_, sent.x, sent.y, sent.width, sent.height, frame_dc_, sent.x, sent.y, SRCCOPY);
  } else {
    StretchBlt(window_dc_, sent.x * k, sent.y * k, sent.width * k, sent.height * k, frame_dc_,
               sent.x, sent.y, sent.width, sent.height, SRCCOPY);
  }
  if (repaint_) PaintMargins();
  repaint_ = false;
  GdiFlush();
  ++presented_frames_;
}

void Win32Platform::PaintMargins() {
  // What the picture does not cover, above the status bar, in colour 0.
  const ClientSize area = PictureArea();
  const int width = kFrameWidth * pixel_scale_;
  const int height = kFrameHeight * pixel_scale_;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (area.width > width) {
    const RECT right{width, 0, area.width, area.height};
    FillRect(window_dc_, &right, black);
  }
  if (area.height > height) {
    const RECT below{0, height, width < area.width ? width : area.width, area.height};
    FillRect(window_dc_, &below, black);
  }
}

void Win32Platform::SetTitle(const std::string& title) {
  if (window_) SetWindowTextA(window_, title.c_str());
}

void Win32Platform::SetClientSize(int width, int height) {
  if (!window_) return;
  const std::uint64_t request = ++size_requests_;
  const bool outer = sizing_self_;
  sizing_self_ = true;
  SizeWindowForClient(window_, width * pixel_scale_,
                      height * pixel_scale_ + StatusBarHeight(status_bar_),
                      [&] { return size_requests_ == request; });
  sizing_self_ = outer;
}

void Win32Platform::MenusChanged() {
  // The editor is bound only after its construction, so a call made before that has no models to
  // read.
  if (!editor_) return;
  if (window_ && !editor_->main_menu.items.empty()) {
    if (MenuMatchesStructure(menu_bar_, editor_->main_menu)) {
      UpdateMenuItems(menu_bar_, editor_->main_menu);
    } else {
      // A bar of another shape: attach the new one before the old one goes.
      HMENU fresh = BuildMenu(editor_->main_menu, false);
      SetMenu(window_, fresh);
      // SetMenu leaves the replaced bar alive, so it has to be destroyed by hand.
      if (menu_bar_) DestroyMenu(menu_bar_);
      menu_bar_ = fresh;
    }
    // Windows does not redraw a changed bar on its own.
    DrawMenuBar(window_);
  }
  // This menu hangs on no window, so SyncMenu may simply swap it. It is built as a plain menu
  // because it is only a holder: TrackContextMenu shows the submenu of its first item.
  if (!editor_->popup_menu.items.empty()) SyncMenu(popup_menu_, editor_->popup_menu, false);
}

void Win32Platform::DetachWindow() {
  if (window_) KillTimer(window_, kSettleTimer);
  ReleaseFrameSection();
  DestroyStatusBar(status_bar_);
  window_ = nullptr;
  window_dc_ = nullptr;
  menu_bar_ = nullptr;  // destroyed with the window
}

std::optional<int> Win32Platform::TrackContextMenu(int client_x, int client_y) {
  if (!window_ || !popup_menu_) return std::nullopt;
  HMENU menu = GetSubMenu(popup_menu_, 0);
  if (!menu) return std::nullopt;
  POINT point{client_x * pixel_scale_, client_y * pixel_scale_};
  ClientToScreen(window_, &point);
  // The chosen command comes back here instead of as WM_COMMAND; the core
  // runs it once the frame's controls have finished.
  BeginModal();
  const BOOL chosen =
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, point.x,
                     point.y, 0, window_, nullptr);
  EndModal();
  if (chosen <= 0) return std::nullopt;
  return static_cast<int>(chosen);
}

BoxAnswer Win32Platform::ShowMessageBox(const MessageBoxRequest& request) {
  BeginModal();
  const BoxAnswer answer = ShowWin32MessageBox(window_, request);
  EndModal();
  return answer;
}

DWORD OpenFileNameFlags(const FileDialogRequest& request) {
  DWORD flags = OFN_EXPLORER;
  if (request.file_must_exist) flags |= OFN_FILEMUSTEXIST;
  if (request.path_must_exist) flags |= OFN_PATHMUSTEXIST;
  if (request.confirm_overwrite) flags |= OFN_OVERWRITEPROMPT;
  if (request.hide_read_only) flags |= OFN_HIDEREADONLY;
  return flags;
}

std::wstring FileDialogFilter(const FileDialogRequest& request) {
  std::vector<std::string> parts = {request.filter_text, request.filter_pattern};
  for (const FileFilter& more : request.more_filters) {
    parts.push_back(more.text);
    parts.push_back(more.pattern);
  }
  parts.push_back(kWin32AllFilesFilterText);
  parts.push_back(kWin32AllFilesFilterPattern);
  std::wstring filter;
  for (const std::string& part : parts) {
    filter += WideFromUtf8(part);
    filter.push_back(L'\0');
  }
  filter.push_back(L'\0');
  return filter;
}

std::optional<std::string> Win32Platform::ShowFileDialog(const FileDialogRequest& request) {
  const std::wstring filter = FileDialogFilter(request);
  const std::wstring folder = DialogFolder(request);
  const std::wstring title = WideFromUtf8(request.title);
  const std::wstring extension = WideFromUtf8(request.default_extension);
  std::vector<wchar_t> name(1024, L'\0');
  OPENFILENAMEW ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  ofn.hwndOwner = window_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;  // the request's own filter first
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OpenFileNameFlags(request);
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  BeginModal();
  const BOOL ok = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  EndModal();
  if (!ok) return std::nullopt;
  return FileDialogName(name.data(), name.size());
}

void Win32Platform::RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) {
  BeginModal();
  RunModalDialog(instance_, window_, dialog, handler);
  EndModal();
}

std::optional<std::size_t> Win32Platform::ChooseFromList(const ListChoiceRequest& request) {
  BeginModal();
  const std::optional<std::size_t> chosen = ChooseFromWin32List(instance_, window_, request);
  EndModal();
  return chosen;
}

void Win32Platform::DestroyMainWindow() {
  // DestroyWindow sends WM_DESTROY before it returns, and DetachWindow clears window_ there, so a
  // second call does nothing.
  if (window_) DestroyWindow(window_);
}

// --- the window ---------------------------------------------------------

Win32App::Win32App(HINSTANCE instance) : platform(instance), editor(platform) {
  // The two refer to each other: the editor is built on the platform, which learns of the editor
  // only here.
  platform.Bind(editor);
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSA window_class{};
  window_class.style = CS_OWNDC;
  window_class.lpfnWndProc = MainWindowProc;
  window_class.cbClsExtra = 0;
  window_class.cbWndExtra = 0;
  window_class.hInstance = instance;
  window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(102));
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  // Black, colour 0: what shows before the first frame and wherever the
  // picture does not reach.
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszMenuName = nullptr;  // built from the menu model instead
  window_class.lpszClassName = kWindowClassName;
  return RegisterClassA(&window_class) != 0;
}

HWND CreateMainWindowHandle(Win32App& app, HINSTANCE instance) {
  // The window starts with the bar of the resource model, so its frame is
  // measured with a menu from the first resize on.
  HMENU bar = BuildMenu(MakeMainMenu(), false);
  const ClientSize outer = OuterSizeForStyle({kFrameWidth, kFrameHeight}, true);
  // The app's address travels as the creation parameter and reaches WM_NCCREATE before this call
  // returns, so the window procedure already runs with the app while the platform has no window
  // yet.
  HWND window = CreateWindowExA(kMainWindowExStyle, kWindowClassName, "Wellory", kMainWindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, outer.width, outer.height, nullptr,
                                bar, instance, &app);
  if (!window) {
    // No window took the bar over, so it is still ours to destroy.
    DestroyMenu(bar);
    return nullptr;
  }
  app.platform.AttachWindow(window, bar);
  return window;
}

void StartWin32Editor(Win32App& app, int show_command) {
  HWND window = app.platform.window();
  StartEditor(app.editor);
  app.platform.MenusChanged();
  const ClientSize client = ClientSizeForScale(app.editor.window_scale);
  app.platform.SetClientSize(client.width, client.height);
  // Centred on the screen, as the window was sized; in device pixels, as
  // the window's rectangle is (Screen() counts frame pixels).
  RECT outer{};
  GetWindowRect(window, &outer);
  const int w = outer.right - outer.left;
  const int h = outer.bottom - outer.top;
  SetWindowPos(window, HWND_TOP, GetSystemMetrics(SM_CXSCREEN) / 2 - w / 2,
               GetSystemMetrics(SM_CYSCREEN) / 2 - h / 2, 0, 0, SWP_NOSIZE);
  app.started = true;
  DragAcceptFiles(window, TRUE);
  ShowWindow(window, show_command);
  UpdateWindow(window);
  app.pacer = MakeFramePacer(DisplayRefreshHz(app.platform.window_dc()), NowNs());
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    return DefWindowProcA(window, message, wparam, lparam);
  }
  Win32App* app = AppOf(window);
  if (!app) return DefWindowProcA(window, message, wparam, lparam);
  Editor& editor = app->editor;

  if (const std::optional<MouseMessage> mouse = MouseMessageFor(message)) {
    // Device pixels to frame pixels.
    const int k = app->platform.pixel_scale();
    const int x = static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lparam))) / k;
    const int y = static_cast<int>(HIWORD(static_cast<DWORD_PTR>(lparam))) / k;
    if (app->started) HandleMouseMessage(editor, *mouse, x, y, static_cast<unsigned>(wparam));
    return 0;
  }

  switch (message) {
    case WM_COMMAND:
      // Only what an enabled item offers now: a command posted from
      // elsewhere cannot reach a mode its menu is grayed in.
      if (app->started) RunCommandIfReachable(editor, static_cast<int>(LOWORD(wparam)));
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      PressKey(editor.keys, MessageKey(wparam), IsAutoRepeat(lparam));
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      ReleaseKey(editor.keys, MessageKey(wparam));
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_KILLFOCUS:
      // Releases now go elsewhere: no key may stick.
      ReleaseAllKeys(editor.keys);
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_ENTERMENULOOP:
      app->platform.BeginModal();
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_EXITMENULOOP:
      // The letters typed into a menu must not act on the shape. The menu
      // bar's loop is not one the core called, so the keys are masked here.
      app->platform.EndModal();
      KeysAfterModal(editor);
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_SIZE:
      if (app->started) {
        app->platform.OnClientResized(editor, wparam,
                                      static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lparam))),
                                      static_cast<int>(HIWORD(static_cast<DWORD_PTR>(lparam))));
      } else {
        // The status bar keeps to the bottom from the first size on.
        RECT client{};
        GetClientRect(window, &client);
        StatusBar& bar = app->platform.status_bar();
        PlaceStatusBar(bar, client.bottom - StatusBarHeight(bar), client.right);
      }
      return 0;
    case WM_ENTERSIZEMOVE:
      app->platform.SetInSizeMove(true);
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_EXITSIZEMOVE:
      app->platform.SetInSizeMove(false);
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_TIMER:
      if (wparam == kSettleTimer) {
        if (app->started) app->platform.SettleResize(editor);
        return 0;
      }
      return DefWindowProcA(window, message, wparam, lparam);
    case kWmDpiChanged:
      // Moved to a display of another density: the picture's pixel scale is
      // chosen again and the window sized for it.
      app->platform.ChooseScaleForDpi(static_cast<int>(HIWORD(wparam)));
      if (app->started) SetWindowScale(editor, editor.window_scale);
      return 0;
    case WM_SIZING: {
      auto* proposed = reinterpret_cast<RECT*>(lparam);
      const Rect adjusted =
          ScaledSizingRect(static_cast<int>(wparam),
                           {proposed->left, proposed->top, proposed->right, proposed->bottom},
                           app->platform.Chrome(), app->platform.pixel_scale());
      proposed->left = adjusted.left;
      proposed->top = adjusted.top;
      proposed->right = adjusted.right;
      proposed->bottom = adjusted.bottom;
      return TRUE;
    }
    case WM_MOVE:
      InvalidateRgn(window, nullptr, FALSE);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      app->platform.RepaintAll();
      app->platform.PresentFrame(editor.frame);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      if (app->started) {
        ConfirmExit(editor);
      } else {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      app->platform.DetachWindow();
      PostQuitMessage(0);
      return 0;
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wparam);
      const std::string path = DroppedName(drop);
      DragFinish(drop);
      if (app->started && !path.empty()) app->platform.DropFile(editor, path);
      return 0;
    }
    default:
      return DefWindowProcA(window, message, wparam, lparam);
  }
}

int RunMainLoop(Win32App& app) {
  MSG message{};
  for (;;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      const BOOL got = GetMessageA(&message, nullptr, 0, 0);
      if (got == 0 || got == -1) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      // A file dropped while a modal loop ran opens now that none does.
      if (const std::optional<std::string> held = app.platform.TakeHeldDrop()) {
        if (!app.editor.window_destroyed) OpenFileByPath(app.editor, *held);
      }
      if (!app.editor.window_destroyed) app.platform.ShowStatusOf(app.editor);
      continue;
    }
    // The start-up animation paces its own frames; every other mode draws
    // one frame per display refresh and leaves the thread idle in between,
    // waking at once for any message.
    if (FramesArePaced(app.editor.mode)) {
      const std::int64_t now = NowNs();
      if (!TakeFrame(app.pacer, now)) {
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(MsUntilFrame(app.pacer, now)),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        continue;
      }
    }
    RunFrame(app.editor);
    if (!app.editor.window_destroyed) app.platform.ShowStatusOf(app.editor);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace wellory
