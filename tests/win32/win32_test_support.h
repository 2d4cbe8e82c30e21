// What the tests of the Windows front end share: the checker that counts
// failures, a started main window, and the cases in each file.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/win32/win32_platform.h"

namespace wellory {

struct Checker {
  std::string test;
  int failures = 0;
  void Check(bool ok, const std::string& what, int line) {
    if (ok) return;
    ++failures;
    std::printf("  FAILED %s (line %d): %s\n", test.c_str(), line, what.c_str());
  }
};

#define CHECK(c, cond, what) (c).Check((cond), (what), __LINE__)

// Destroys a main window and takes the WM_QUIT its destruction posts, so
// that the next test's loops do not end at once.
inline void DestroyMainWindowForTest(HWND window) {
  DestroyWindow(window);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
  }
}

// A main window, created but not started; null when it could not be created.
inline std::unique_ptr<Win32App> CreatedApp() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  RegisterMainWindowClass(instance);
  auto app = std::make_unique<Win32App>(instance);
  if (!CreateMainWindowHandle(*app, instance)) return nullptr;
  return app;
}

// A main window, created and started (hidden unless show says otherwise);
// null when it could not be created.
inline std::unique_ptr<Win32App> StartedApp(int show = SW_HIDE) {
  auto app = CreatedApp();
  if (app) StartWin32Editor(*app, show);
  return app;
}

// The memory of a WM_DROPFILES for one file, as the shell makes it (the
// receiver frees it with DragFinish).
inline HGLOBAL DropFilesFor(const std::wstring& path) {
  const std::size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path.c_str(),
              (path.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

// File names in several scripts through the file commands (file_names_test.cpp).
void TestUnicodeFileNames(Checker& c);
// Keys from keyboard messages, and posted commands (key_messages_test.cpp).
void TestKeysFromMessages(Checker& c);
void TestPostedCommandsNeedAnEnabledItem(Checker& c);
// At par with the other desktop editor (desktop_parity_test.cpp).
void TestDropsWaitForModals(Checker& c);
void TestDialogFolders(Checker& c);
void TestFullwidthDigitIsNoNumber(Checker& c);
void TestLongAngleStepAsOnLinux(Checker& c);
void TestSizedWithoutWmSizing(Checker& c);
void TestStatusBarShowsTheCoreText(Checker& c);
void TestPixelScale(Checker& c);
void TestWarningBoxesGiveTheReason(Checker& c);

}  // namespace wellory
