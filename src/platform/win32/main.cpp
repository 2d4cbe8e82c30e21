// wellory.exe: the editor's Windows entry point.
#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <memory>
#include <string>

#include "app/file_commands.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_text.h"

namespace {

// The first argument after the program's name, if any, as UTF-8.
std::string FileArgument() {
  // CommandLineToArgvW returns null when it fails, and the name then stays empty, just as when no
  // argument was given.
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::string name;
  // args[0] is the program itself, so a file needs a count of at least 2; further arguments are
  // ignored.
  if (args && count >= 2) name = wellory::Utf8FromWide(args[1]);
  if (args) LocalFree(args);
  return name;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show_command) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  // Matched by a timeEndPeriod(1) on both ways out of WinMain.
  timeBeginPeriod(1);

  // Built before the window, whose messages reach the app through a pointer given at creation; it
  // must outlive the main loop.
  auto app = std::make_unique<wellory::Win32App>(instance);
  if (!previous) wellory::RegisterMainWindowClass(instance);
  HWND window = wellory::CreateMainWindowHandle(*app, instance);
  if (!window) {
    MessageBoxA(nullptr, "The main window could not be created.", "Wellory", MB_ICONERROR);
    timeEndPeriod(1);
    return 1;
  }
  wellory::StartWin32Editor(*app, show_command);

  const std::string file = FileArgument();
  if (!file.empty()) wellory::OpenFileByPath(app->editor, file);

  const int exit_code = wellory::RunMainLoop(*app);
  // The popup menu is attached to no window, so nothing else destroys it.
  app->platform.ReleaseMenus();
  timeEndPeriod(1);
  return exit_code;
}
