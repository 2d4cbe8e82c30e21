// wellory.exe: the editor's Windows entry point.
#include <windows.h>

#include <commctrl.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <filesystem>
#include <memory>

#include "app/file_commands.h"
#include "platform/win32/win32_platform.h"

namespace {

// The first argument after the program's name, if any.
std::filesystem::path FileArgument() {
  int count = 0;
  LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::filesystem::path path;
  if (args && count >= 2) path = std::filesystem::path(args[1]);
  if (args) LocalFree(args);
  return path;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show_command) {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  timeBeginPeriod(1);

  auto app = std::make_unique<wellory::Win32App>(instance);
  if (!previous) wellory::RegisterMainWindowClass(instance);
  HWND window = wellory::CreateMainWindowHandle(*app, instance);
  if (!window) {
    MessageBoxA(nullptr, "The main window could not be created.", "Wellory", MB_ICONERROR);
    timeEndPeriod(1);
    return 1;
  }
  wellory::StartWin32Editor(*app, show_command);

  const std::filesystem::path file = FileArgument();
  if (!file.empty()) wellory::OpenFileByPath(app->editor, file);

  const int exit_code = wellory::RunMainLoop(*app);
  app->platform.ReleaseMenus();
  timeEndPeriod(1);
  return exit_code;
}
