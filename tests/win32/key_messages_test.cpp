// The keyboard as the window's key messages give it to the core's key table,
// and commands that arrive as WM_COMMAND.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/command_list.h"
#include "core/editor.h"
#include "edit/modes.h"
#include "win32_test_support.h"

namespace wellory {

namespace {

constexpr LPARAM kFirstDown = 1;                   // repeat count 1, key was up
constexpr LPARAM kRepeat = 1 | (LPARAM{1} << 30);  // the key was already down
constexpr LPARAM kRelease = 1 | (LPARAM{1} << 30) | (LPARAM{1} << 31);

std::string Hex(std::uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", v);
  return text;
}

}  // namespace

void TestKeysFromMessages(Checker& c) {
  auto app = StartedApp();
  CHECK(c, app != nullptr, "main window is created");
  if (!app) return;
  HWND window = app->platform.window();
  auto send = [&](UINT message, int key, LPARAM lparam) {
    SendMessageW(window, message, static_cast<WPARAM>(key), lparam);
  };
  auto expect = [&](int key, std::uint16_t want, const std::string& what) {
    const std::uint16_t got = QueryKey(app->editor.keys, key);
    CHECK(c, got == want, what + ": " + Hex(got) + ", expected " + Hex(want));
  };

  send(WM_KEYDOWN, 'Z', kFirstDown);
  expect('Z', 0x8001, "a key down is a press");
  for (int i = 0; i < 5; ++i) send(WM_KEYDOWN, 'Z', kRepeat);
  expect('Z', 0x8000, "auto-repeat makes no new press");
  send(WM_KEYUP, 'Z', kRelease);
  expect('Z', 0, "released");

  // X went down inside a menu; only its repeats reach the window.
  send(WM_KEYDOWN, 'X', kRepeat);
  send(WM_KEYDOWN, 'X', kRepeat);
  expect('X', 0, "repeats of a key pressed elsewhere");
  send(WM_KEYUP, 'X', kRelease);

  // A key held while a menu runs counts as up until released.
  send(WM_KEYDOWN, 'A', kFirstDown);
  expect('A', 0x8001, "A pressed");
  SendMessageW(window, WM_EXITMENULOOP, FALSE, 0);
  expect('A', 0, "A held through a menu");
  send(WM_KEYDOWN, 'A', kRepeat);
  expect('A', 0, "A still held after the menu");
  send(WM_KEYUP, 'A', kRelease);
  send(WM_KEYDOWN, 'A', kFirstDown);
  expect('A', 0x8001, "A pressed again after the menu");
  send(WM_KEYUP, 'A', kRelease);

  send(WM_KEYDOWN, VK_RIGHT, kFirstDown);
  (void)QueryKey(app->editor.keys, VK_RIGHT);
  SendMessageW(window, WM_KILLFOCUS, 0, 0);
  expect(VK_RIGHT, 0, "losing the keyboard releases every key");
  DestroyMainWindowForTest(window);
}

void TestPostedCommandsNeedAnEnabledItem(Checker& c) {
  auto app = StartedApp();
  CHECK(c, app != nullptr, "main window is created");
  if (!app) return;
  HWND window = app->platform.window();
  Editor& editor = app->editor;
  // Edit > Edit Level is grayed in the start-up animation.
  SendMessageW(window, WM_COMMAND, cmd::kEditLevel, 0);
  CHECK(c, editor.mode == EditorMode::Attract && editor.current_level == -69,
        std::string("a posted Edit Level in the start-up animation leaves ") +
            ModeName(editor.mode) + ", level " + std::to_string(editor.current_level));
  // And on the level select screen.
  EnterLevelSelect(editor);
  SendMessageW(window, WM_COMMAND, cmd::kEditLevel, 0);
  CHECK(c, editor.mode == EditorMode::LevelSelect, "a posted Edit Level in the level select");
  // In the shape view the Display menu is enabled: its commands run.
  editor.current_level = 3;
  EnterShapeView(editor);
  SendMessageW(window, WM_COMMAND, cmd::kView2d, 0);
  CHECK(c, editor.flat_view, "2D View from the enabled menu runs");
  DestroyMainWindowForTest(window);
}

}  // namespace wellory
