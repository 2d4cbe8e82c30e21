/*
 * Paints two text lines in a child window, fitted to its width, and hands the full text to a tool
 * tip. The window keeps the address of the caller's StatusBar, so that object must stay where it
 * is while the window lives. Showing a status stores the fitted lines and invalidates; the drawing
 * happens later in WM_PAINT, which only reads what was stored. Without a window, placing and
 * showing do nothing and the measures are 0.
 */
#include "platform/win32/win32_status_bar.h"

#include <commctrl.h>

#include "platform/win32/win32_text.h"

namespace wellory {

namespace {

constexpr int kMargin = 3;  // device pixels around the text

// Null until CreateStatusBar has stored the pointer: messages sent during CreateWindowExW arrive
// earlier, and a paint without a bar fills only the background.
StatusBar* BarOf(HWND window) {
  return reinterpret_cast<StatusBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The lines the core's fitting rule gives for the width.
std::vector<std::string> FittedLines(const StatusBar& bar, int width) {
  const auto measure = [&bar](const std::string& utf8) { return StatusTextWidth(bar, utf8); };
  const StatusLines lines = FitStatusLines(bar.sections, width - 2 * kMargin, measure);
  // Two entries even when one is empty, so the bar's height, taken from the number of lines, does
  // not change with the text.
  return {lines.values, lines.file};
}

void Paint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (const StatusBar* bar = BarOf(window)) {
    HGDIOBJ old = SelectObject(dc, bar->font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    int y = kMargin;
    for (const std::wstring& line : bar->lines) {
      // With a line height of 16 the rows run from 3 to 19 and from 19 to 35; the lower margin
      // completes the height of 38.
      RECT row{kMargin, y, client.right - kMargin, y + bar->line_height};
      DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &row,
                DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
      y += bar->line_height;
    }
    // The font has to leave the context before DestroyStatusBar can delete it.
    SelectObject(dc, old);
  }
  EndPaint(window, &paint);
}

LRESULT CALLBACK StatusBarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

// Returns a font the caller must delete, or the stock one, which DestroyStatusBar recognises by
// its handle and leaves alone.
HFONT StatusFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    return CreateFontIndirectW(&metrics.lfStatusFont);
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void AddTip(StatusBar& bar, HINSTANCE instance) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_BAR_CLASSES;  // the tool tip's class
  InitCommonControlsEx(&controls);
  bar.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, bar.window,
                            nullptr, instance, nullptr);
  if (!bar.tip) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // TTF_SUBCLASS lets the tip watch the bar's mouse messages itself, so StatusBarProc relays none;
  // TTF_IDISHWND makes the whole window the tool, without a rectangle to update on resizing.
  tool.uFlags = TTF_SUBCLASS | TTF_IDISHWND;
  tool.hwnd = bar.window;
  tool.uId = reinterpret_cast<UINT_PTR>(bar.window);
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(bar.tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // Long lines wrap in the tip instead of running off the screen.
  SendMessageW(bar.tip, TTM_SETMAXTIPWIDTH, 0, 600);
}

void SetTip(StatusBar& bar, const std::wstring& text) {
  if (!bar.tip) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  // The same hwnd and uId as in AddTip, since the pair is what identifies the tool.
  tool.hwnd = bar.window;
  tool.uId = reinterpret_cast<UINT_PTR>(bar.window);
  tool.lpszText = const_cast<wchar_t*>(text.c_str());
  SendMessageW(bar.tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

bool SameSections(const StatusSections& a, const StatusSections& b) {
  return JoinStatus(a) == JoinStatus(b);
}

}  // namespace

bool RegisterStatusBarClass(HINSTANCE instance) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = StatusBarProc;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  window_class.lpszClassName = kStatusBarClassName;
  return RegisterClassW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void CreateStatusBar(StatusBar& bar, HINSTANCE instance, HWND parent) {
  RegisterStatusBarClass(instance);
  bar.font = StatusFont();
  bar.window = CreateWindowExW(0, kStatusBarClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                               0, 0, 0, 0, parent, nullptr, instance, nullptr);
  if (!bar.window) return;
  SetWindowLongPtrW(bar.window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&bar));
  HDC dc = GetDC(bar.window);
  HGDIOBJ old = SelectObject(dc, bar.font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(bar.window, dc);
  bar.line_height = metrics.tmHeight + metrics.tmExternalLeading;
  // Two entries before anything is shown let StatusBarHeight give the final height for the first
  // layout.
  bar.lines.assign(2, L"");  // the values, then the file, notice and keys
  AddTip(bar, instance);
}

void DestroyStatusBar(StatusBar& bar) {
  if (bar.font && bar.font != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(bar.font);
  // The windows are not destroyed here; with the handle cleared, later calls to place or show
  // return at once.
  bar = StatusBar{};
}

int StatusBarHeight(const StatusBar& bar) {
  if (!bar.window) return 0;
  return static_cast<int>(bar.lines.size()) * bar.line_height + 2 * kMargin;
}

double StatusTextWidth(const StatusBar& bar, const std::string& utf8) {
  if (!bar.window || utf8.empty()) return 0.0;
  const std::wstring wide = WideFromUtf8(utf8);
  HDC dc = GetDC(bar.window);
  HGDIOBJ old = SelectObject(dc, bar.font);
  SIZE size{};
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(bar.window, dc);
  return size.cx;
}

void PlaceStatusBar(StatusBar& bar, int top, int width) {
  if (!bar.window) return;
  SetWindowPos(bar.window, nullptr, 0, top, width, StatusBarHeight(bar),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // fitted_width starts at -1, so the first placement fits the text even at width 0. The bar has
  // no border, so width equals the client width that ShowStatus reads after the resize.
  if (width != bar.fitted_width) ShowStatus(bar, bar.sections);
}

void ShowStatus(StatusBar& bar, const StatusSections& sections) {
  if (!bar.window) return;
  RECT client{};
  GetClientRect(bar.window, &client);
  if (bar.shown_once && client.right == bar.fitted_width && SameSections(sections, bar.sections))
    return;
  // Stored before FittedLines runs, which reads the sections from the bar. PlaceStatusBar passes
  // bar.sections itself, and this is then a self-assignment that leaves them as they are.
  bar.sections = sections;
  bar.shown_once = true;
  bar.fitted_width = client.right;
  std::vector<std::wstring> lines;
  std::wstring joined;
  for (const std::string& line : FittedLines(bar, client.right)) {
    lines.push_back(WideFromUtf8(line));
    if (!joined.empty()) joined += L"\n";
    joined += lines.back();
  }
  bar.lines = lines;
  // The window's own text is what it shows, line by line.
  SetWindowTextW(bar.window, joined.c_str());
  SetTip(bar, WideFromUtf8(JoinStatus(sections)));
  InvalidateRect(bar.window, nullptr, FALSE);
}

}  // namespace wellory
