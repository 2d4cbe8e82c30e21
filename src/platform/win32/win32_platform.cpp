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
#include "core/frame_buffer.h"
#include "menu_resources.h"
#include "platform/win32/win32_dialogs.h"
#include "platform/win32/win32_list_choice.h"
#include "platform/win32/win32_menus.h"
#include "platform/win32/win32_text.h"

namespace wellory {

static_assert(sizeof(PaletteEntry) == sizeof(RGBQUAD), "palette entries are RGBQUADs");

namespace {

Win32App* AppOf(HWND window) {
  return reinterpret_cast<Win32App*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

std::optional<MouseMessage> MouseMessageFor(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
      return MouseMessage::Move;
    case WM_LBUTTONDOWN:
      return MouseMessage::LButtonDown;
    case WM_RBUTTONDOWN:
      return MouseMessage::RButtonDown;
    case WM_MBUTTONDOWN:
      return MouseMessage::MButtonDown;
    case WM_LBUTTONUP:
      return MouseMessage::LButtonUp;
    case WM_RBUTTONUP:
      return MouseMessage::RButtonUp;
    case WM_MBUTTONUP:
      return MouseMessage::MButtonUp;
    default:
      return std::nullopt;
  }
}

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
  return {rect.right - rect.left, rect.bottom - rect.top};
}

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
    dx = estimate.width;
    dy = estimate.height;
  }
  FrameMetrics metrics;
  metrics.frame_x = dx / 2;
  metrics.frame_y = 0;
  metrics.caption = dy;
  metrics.menu = 0;
  return metrics;
}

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
  const std::int64_t per_second = frequency.QuadPart > 0 ? frequency.QuadPart : 1;
  // Whole seconds and the rest apart, so that the product cannot overflow.
  return ticks / per_second * 1'000'000'000 + ticks % per_second * 1'000'000'000 / per_second;
}

// --- the platform -------------------------------------------------------

void Win32Platform::AttachWindow(HWND window, HMENU menu_bar) {
  window_ = window;
  window_dc_ = GetDC(window);
  menu_bar_ = menu_bar;
  BITMAPINFOHEADER& header = frame_info_.header;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = kFrameWidth;
  header.biHeight = -kFrameHeight;  // rows run top-down
  header.biPlanes = 1;
  header.biBitCount = 8;
  header.biCompression = BI_RGB;
}

void Win32Platform::ReleaseMenus() {
  if (popup_menu_) DestroyMenu(popup_menu_);
  popup_menu_ = nullptr;
}

ScreenSize Win32Platform::Screen() {
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::uint16_t Win32Platform::AsyncKeyState(int virtual_key) {
  return QueryKey(keys_, virtual_key);
}

void Win32Platform::EndModal() {
  MaskHeldKeys(keys_);
}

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
    const auto left = static_cast<std::int32_t>(deadline_ms - timeGetTime());
    if (left <= 0) return;
    Sleep(static_cast<DWORD>(left));
  }
}

void Win32Platform::PresentFrame(const FrameBuffer& frame) {
  if (!window_dc_) return;
  std::memcpy(frame_info_.colours, frame.palette.data(), sizeof frame_info_.colours);
  StretchDIBits(window_dc_, 0, 0, kFrameWidth, kFrameHeight, 0, 0, kFrameWidth, kFrameHeight,
                frame.pixels.data(), reinterpret_cast<const BITMAPINFO*>(&frame_info_),
                DIB_RGB_COLORS, SRCCOPY);
  GdiFlush();
  ++presented_frames_;
}

void Win32Platform::SetTitle(const std::string& title) {
  if (window_) SetWindowTextA(window_, title.c_str());
}

void Win32Platform::SetClientSize(int width, int height) {
  if (!window_) return;
  const std::uint64_t request = ++size_requests_;
  SizeWindowForClient(window_, width, height, [&] { return size_requests_ == request; });
}

void Win32Platform::MenusChanged() {
  if (!editor_) return;
  if (window_ && !editor_->main_menu.items.empty()) {
    if (MenuMatchesStructure(menu_bar_, editor_->main_menu)) {
      UpdateMenuItems(menu_bar_, editor_->main_menu);
    } else {
      // A bar of another shape: attach the new one before the old one goes.
      HMENU fresh = BuildMenu(editor_->main_menu, false);
      SetMenu(window_, fresh);
      if (menu_bar_) DestroyMenu(menu_bar_);
      menu_bar_ = fresh;
    }
    DrawMenuBar(window_);
  }
  if (!editor_->popup_menu.items.empty()) SyncMenu(popup_menu_, editor_->popup_menu, false);
}

void Win32Platform::DetachWindow() {
  window_ = nullptr;
  window_dc_ = nullptr;
  menu_bar_ = nullptr;  // destroyed with the window
}

std::optional<int> Win32Platform::TrackContextMenu(int client_x, int client_y) {
  if (!window_ || !popup_menu_) return std::nullopt;
  HMENU menu = GetSubMenu(popup_menu_, 0);
  if (!menu) return std::nullopt;
  POINT point{client_x, client_y};
  ClientToScreen(window_, &point);
  // The chosen command comes back here instead of as WM_COMMAND; the core
  // runs it once the frame's controls have finished.
  const BOOL chosen =
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, point.x,
                     point.y, 0, window_, nullptr);
  EndModal();
  if (chosen <= 0) return std::nullopt;
  return static_cast<int>(chosen);
}

BoxAnswer Win32Platform::ShowMessageBox(const MessageBoxRequest& request) {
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

std::optional<std::string> Win32Platform::ShowFileDialog(const FileDialogRequest& request) {
  // Pairs of text and pattern, each ended by a null, then one more.
  std::wstring filter = WideFromUtf8(request.filter_text);
  filter.push_back(L'\0');
  filter += WideFromUtf8(request.filter_pattern);
  filter.push_back(L'\0');
  for (const FileFilter& more : request.more_filters) {
    filter += WideFromUtf8(more.text);
    filter.push_back(L'\0');
    filter += WideFromUtf8(more.pattern);
    filter.push_back(L'\0');
  }
  filter.push_back(L'\0');
  const std::wstring title = WideFromUtf8(request.title);
  const std::wstring extension = WideFromUtf8(request.default_extension);
  std::vector<wchar_t> name(1024, L'\0');
  OPENFILENAMEW ofn;
  std::memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  ofn.hwndOwner = window_;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 0;
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OpenFileNameFlags(request);
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  const BOOL ok = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  EndModal();
  if (!ok) return std::nullopt;
  return FileDialogName(name.data(), name.size());
}

void Win32Platform::RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) {
  RunModalDialog(instance_, window_, dialog, handler);
  EndModal();
}

std::optional<std::size_t> Win32Platform::ChooseFromList(const ListChoiceRequest& request) {
  const std::optional<std::size_t> chosen = ChooseFromWin32List(instance_, window_, request);
  EndModal();
  return chosen;
}

void Win32Platform::DestroyMainWindow() {
  if (window_) DestroyWindow(window_);
}

// --- the window ---------------------------------------------------------

Win32App::Win32App(HINSTANCE instance) : platform(instance), editor(platform) {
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
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  window_class.lpszMenuName = nullptr;  // built from the menu model instead
  window_class.lpszClassName = kWindowClassName;
  return RegisterClassA(&window_class) != 0;
}

HWND CreateMainWindowHandle(Win32App& app, HINSTANCE instance) {
  // The window starts with the bar of the resource model, so its frame is
  // measured with a menu from the first resize on.
  HMENU bar = BuildMenu(MakeMainMenu(), false);
  const ClientSize outer = OuterSizeForStyle({kFrameWidth, kFrameHeight}, true);
  HWND window = CreateWindowExA(kMainWindowExStyle, kWindowClassName, "Wellory", kMainWindowStyle,
                                CW_USEDEFAULT, CW_USEDEFAULT, outer.width, outer.height, nullptr,
                                bar, instance, &app);
  if (!window) {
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
  // Centred on the screen, as the window was sized.
  RECT outer{};
  GetWindowRect(window, &outer);
  const ScreenSize screen = app.platform.Screen();
  const int w = outer.right - outer.left;
  const int h = outer.bottom - outer.top;
  SetWindowPos(window, HWND_TOP, screen.width / 2 - w / 2, screen.height / 2 - h / 2, 0, 0,
               SWP_NOSIZE);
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
    const int x = static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lparam)));
    const int y = static_cast<int>(HIWORD(static_cast<DWORD_PTR>(lparam)));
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
      PressKey(app->platform.keys(), MessageKey(wparam), IsAutoRepeat(lparam));
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      ReleaseKey(app->platform.keys(), MessageKey(wparam));
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_KILLFOCUS:
      // Releases now go elsewhere: no key may stick.
      ReleaseAllKeys(app->platform.keys());
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_EXITMENULOOP:
      // The letters typed into a menu must not act on the shape.
      app->platform.EndModal();
      return DefWindowProcA(window, message, wparam, lparam);
    case WM_SIZE:
      // Before the editor has started the scale comes from the screen; a
      // minimised window keeps its scale (its client width is 0).
      if (app->started && wparam != SIZE_MINIMIZED) {
        HandleSize(editor, static_cast<int>(LOWORD(static_cast<DWORD_PTR>(lparam))));
      }
      return 0;
    case WM_SIZING: {
      auto* proposed = reinterpret_cast<RECT*>(lparam);
      const Rect adjusted =
          SizingRect(static_cast<int>(wparam),
                     {proposed->left, proposed->top, proposed->right, proposed->bottom},
                     MeasuredFrameMetrics(window));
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
      if (app->started && !path.empty()) OpenFileByPath(editor, path);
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
  }
  return static_cast<int>(message.wParam);
}

}  // namespace wellory
