// The status bar under the picture: the core's status line, fitted to the
// bar's width with the bar's own font, and the whole text as its tool tip.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "app/status_text.h"

namespace wellory {

inline constexpr wchar_t kStatusBarClassName[] = L"WelloryStatus";

struct StatusBar {
  HWND window = nullptr;
  HWND tip = nullptr;
  HFONT font = nullptr;
  int line_height = 0;  // device pixels
  StatusSections sections;
  bool shown_once = false;
  int fitted_width = -1;
  std::vector<std::wstring> lines;  // as drawn
};

// Registers the bar's window class; once per instance.
bool RegisterStatusBarClass(HINSTANCE instance);
// Creates the bar as a child of the main window, with the status font of the
// system's metrics (scaled for the display).
void CreateStatusBar(StatusBar& bar, HINSTANCE instance, HWND parent);
void DestroyStatusBar(StatusBar& bar);

// The bar's height in device pixels: its lines and a margin.
int StatusBarHeight(const StatusBar& bar);
// Puts the bar at the given top of the parent's client area, width wide.
void PlaceStatusBar(StatusBar& bar, int top, int width);
// Shows the sections; the text is fitted again only when they or the width
// changed.
void ShowStatus(StatusBar& bar, const StatusSections& sections);

// The width of a UTF-8 text in the bar's font, in device pixels.
double StatusTextWidth(const StatusBar& bar, const std::string& utf8);

}  // namespace wellory
