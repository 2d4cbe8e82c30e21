/*
 * Turns Qt key events into presses and releases of virtual keys in the core's KeyTable.
 * VirtualKeyFor picks the code, and the functions after it apply the event, sharing a QtKeyboard
 * that records what each physical key went down as. A release given to HoldKeyRelease waits there,
 * one at a time, until TakeKeyPress swallows it as half of a repeat or applies it, or until
 * ApplyHeldRelease finds it old enough. ApplyHeldRelease therefore has to be called regularly, or
 * the last key let go would stay down.
 */
#include "key_table.h"

#include "core/keys.h"
#include "core/platform.h"

namespace wellory::qt {

namespace {

// X11 key codes of the keypad (evdev numbering, which Xorg and Xvfb use).
int KeypadByX11KeyCode(std::uint32_t code) {
  // The code names a position on the keyboard, so 79 is the 7 key whether Qt reports a digit or
  // Home. A result of 0 sends VirtualKeyFor on to its next test.
  switch (code) {
    case 90:
      return vk::kNumpad0;
    case 87:
      return vk::kNumpad0 + 1;
    case 88:
      return vk::kNumpad0 + 2;
    case 89:
      return vk::kNumpad0 + 3;
    case 83:
      return vk::kNumpad4;
    case 84:
      return vk::kNumpad0 + 5;
    case 85:
      return vk::kNumpad6;
    case 79:
      return vk::kNumpad0 + 7;
    case 80:
      return vk::kNumpad0 + 8;
    case 81:
      return vk::kNumpad0 + 9;
    case 86:
      return vk::kAdd;
    case 82:
      return vk::kSubtract;
    case 63:
      return vkx::kMultiply;
    case 106:
      return vkx::kDivide;
    case 91:
      return vkx::kDecimal;
    case 104:
      return vk::kReturn;
    default:
      return 0;
  }
}

// A key that carries the keypad modifier, in either of its forms.
int KeypadByQtKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return vk::kNumpad0 + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Insert:
      return vk::kNumpad0;
    case Qt::Key_End:
      return vk::kNumpad0 + 1;
    case Qt::Key_Down:
      return vk::kNumpad0 + 2;
    case Qt::Key_PageDown:
      return vk::kNumpad0 + 3;
    case Qt::Key_Left:
      return vk::kNumpad4;
    // The 5 key with NumLock off.
    case Qt::Key_Clear:
      return vk::kNumpad0 + 5;
    case Qt::Key_Right:
      return vk::kNumpad6;
    case Qt::Key_Home:
      return vk::kNumpad0 + 7;
    case Qt::Key_Up:
      return vk::kNumpad0 + 8;
    case Qt::Key_PageUp:
      return vk::kNumpad0 + 9;
    case Qt::Key_Plus:
      return vk::kAdd;
    case Qt::Key_Minus:
      return vk::kSubtract;
    case Qt::Key_Asterisk:
      return vkx::kMultiply;
    case Qt::Key_Slash:
      return vkx::kDivide;
    // The decimal key gives a point or a comma depending on the layout, and Delete with NumLock
    // off.
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Delete:
      return vkx::kDecimal;
    case Qt::Key_Enter:
    case Qt::Key_Return:
      return vk::kReturn;
    default:
      return 0;
  }
}

bool IsNavigationKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
      return true;
    default:
      return false;
  }
}

int MainKey(int key) {
  // Letters and digits use their ASCII codes, letters in upper case: Qt::Key_C gives 'A' + 2,
  // which is 'C'.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vk::kF1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return vk::kBack;
    case Qt::Key_Tab:
    // Qt reports Tab as Backtab while Shift is held.
    case Qt::Key_Backtab:
      return vkx::kTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return vk::kReturn;
    case Qt::Key_Escape:
      return vk::kEscape;
    case Qt::Key_Space:
      return vk::kSpace;
    case Qt::Key_PageUp:
      return vk::kPrior;
    case Qt::Key_PageDown:
      return vk::kNext;
    case Qt::Key_End:
      return vkx::kEnd;
    case Qt::Key_Home:
      return vkx::kHome;
    case Qt::Key_Left:
      return vk::kLeft;
    case Qt::Key_Up:
      return vk::kUp;
    case Qt::Key_Right:
      return vk::kRight;
    case Qt::Key_Down:
      return vk::kDown;
    case Qt::Key_Insert:
      return vk::kInsert;
    case Qt::Key_Delete:
      return vk::kDelete;
    case Qt::Key_Menu:
      return vk::kApps;
    case Qt::Key_Clear:
      return vkx::kClear;
    case Qt::Key_Shift:
      return vkx::kShift;
    case Qt::Key_Control:
    case Qt::Key_Meta:  // the Control key on macOS
      return vkx::kControl;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return vkx::kMenu;
    case Qt::Key_Pause:
      return vkx::kPause;
    case Qt::Key_CapsLock:
      return vkx::kCapital;
    case Qt::Key_NumLock:
      return vkx::kNumLock;
    case Qt::Key_ScrollLock:
      return vkx::kScroll;
    // The punctuation keys of the main block, in their shifted forms too.
    case Qt::Key_Equal:
    // A plus with the keypad modifier has become kAdd before MainKey is reached, so this one is
    // the main block's.
    case Qt::Key_Plus:
      return vkx::kOemPlus;
    case Qt::Key_Minus:
    case Qt::Key_Underscore:
      return vkx::kOemMinus;
    case Qt::Key_Comma:
    case Qt::Key_Less:
      return vkx::kOemComma;
    case Qt::Key_Period:
    case Qt::Key_Greater:
      return vkx::kOemPeriod;
    // Shifted digits of a US layout, for platforms without key codes.
    case Qt::Key_Exclam:
      return '1';
    case Qt::Key_At:
      return '2';
    case Qt::Key_NumberSign:
      return '3';
    case Qt::Key_Dollar:
      return '4';
    case Qt::Key_Percent:
      return '5';
    case Qt::Key_AsciiCircum:
      return '6';
    case Qt::Key_Ampersand:
      return '7';
    case Qt::Key_Asterisk:
      return '8';
    case Qt::Key_ParenLeft:
      return '9';
    case Qt::Key_ParenRight:
      return '0';
    default:
      return 0;
  }
}

}  // namespace

// The keypad tests come before MainKey because both know the same Qt keys: Qt::Key_Home with the
// keypad modifier is kNumpad0 + 7 (except on macOS), without it kHome.
int VirtualKeyFor(const KeyEventInfo& key) {
  if (key.x11_key_codes) {
    if (int vk_code = KeypadByX11KeyCode(key.native_scan_code)) return vk_code;
  }
  if (key.modifiers.testFlag(Qt::KeypadModifier)) {
#ifdef Q_OS_MACOS
    // macOS marks the arrow and navigation keys as keypad keys.
    if (!IsNavigationKey(key.qt_key)) {
      if (int vk_code = KeypadByQtKey(key.qt_key)) return vk_code;
    }
#else
    (void)IsNavigationKey;
    if (int vk_code = KeypadByQtKey(key.qt_key)) return vk_code;
#endif
  }
  return MainKey(key.qt_key);
}

namespace {

// The same physical key (by its scan code where there is one).
bool SameKey(const KeyEventInfo& a, const KeyEventInfo& b) {
  // One scan code is enough to decide, so an event with a code never matches one without. The Qt
  // key counts only when both lack a code, since it can change with Shift while the key stays
  // down.
  if (a.native_scan_code != 0 || b.native_scan_code != 0)
    return a.native_scan_code == b.native_scan_code;
  return a.qt_key == b.qt_key;
}

}  // namespace

int TakeKeyPress(QtKeyboard& keyboard, KeyTable& table, const KeyEventInfo& key, bool auto_repeat,
                 std::uint64_t timestamp) {
  if (keyboard.held_release) {
    const HeldRelease held = *keyboard.held_release;
    keyboard.held_release.reset();
    // A release and a press of one key both stamped 5000 are a repeat, and the release is dropped.
    // With the press at 5001 the release is applied first, and the press counts as a new one.
    if (timestamp != 0 && held.timestamp == timestamp && SameKey(held.key, key))
      auto_repeat = true;  // the press half of a repeat: the key never went up
    else
      TakeKeyRelease(keyboard, table, held.key);
  }
  const int vk_code = VirtualKeyFor(key);
  if (vk_code == 0) return 0;
  // A repeat leaves down_by_scan_code alone: the entry made by the first press still stands, as
  // the held release that would have erased it was not applied.
  if (auto_repeat) {
    PressKey(table, vk_code, true);
    return vk_code;
  }
  if (key.native_scan_code != 0) {
    auto it = keyboard.down_by_scan_code.find(key.native_scan_code);
    if (it != keyboard.down_by_scan_code.end() && it->second != vk_code) {
      // The same physical key reads differently now: its old meaning went up.
      ReleaseKey(table, it->second);
    }
    keyboard.down_by_scan_code[key.native_scan_code] = vk_code;
  }
  PressKey(table, vk_code);
  return vk_code;
}

// The recorded meaning wins over the one the release carries. A key pressed as '2' and let go as
// Qt::Key_QuoteDbl, as Shift makes it on some layouts, reads as 0 here, yet the map still gives
// '2' to release.
int TakeKeyRelease(QtKeyboard& keyboard, KeyTable& table, const KeyEventInfo& key) {
  int vk_code = VirtualKeyFor(key);
  if (key.native_scan_code != 0) {
    auto it = keyboard.down_by_scan_code.find(key.native_scan_code);
    if (it != keyboard.down_by_scan_code.end()) {
      if (it->second != vk_code && vk_code != 0) ReleaseKey(table, vk_code);
      vk_code = it->second;
      keyboard.down_by_scan_code.erase(it);
    }
  }
  // With no recorded press, the release's own reading is used.
  if (vk_code != 0) ReleaseKey(table, vk_code);
  return vk_code;
}

void HoldKeyRelease(QtKeyboard& keyboard, KeyTable& table, const KeyEventInfo& key,
                    std::uint64_t timestamp, std::int64_t now_ns) {
  if (keyboard.held_release) {
    // Copied out first, because the reset destroys the held key.
    const KeyEventInfo earlier = keyboard.held_release->key;
    keyboard.held_release.reset();
    TakeKeyRelease(keyboard, table, earlier);
  }
  // Without a timestamp no press can be matched with it.
  if (timestamp == 0) {
    TakeKeyRelease(keyboard, table, key);
    return;
  }
  // The timestamp is only compared for equality with a press; the age is measured from now_ns, so
  // ApplyHeldRelease must be given the same clock.
  keyboard.held_release = HeldRelease{key, timestamp, now_ns};
}

// A release seen at 10'000'000 ns stays held in a call at 14'000'000 and is applied in one at
// 15'000'000.
void ApplyHeldRelease(QtKeyboard& keyboard, KeyTable& table, std::int64_t now_ns) {
  // A release younger than that may still have its press on the way.
  if (!keyboard.held_release || now_ns - keyboard.held_release->seen_ns < kRepeatPairNs) return;
  const KeyEventInfo key = keyboard.held_release->key;
  keyboard.held_release.reset();
  TakeKeyRelease(keyboard, table, key);
}

void ReleaseEveryKey(QtKeyboard& keyboard, KeyTable& table) {
  ReleaseAllKeys(table);
  // Old entries must go too: a leftover one would make a later press release a key that is already
  // up, and a leftover held release would be applied afterwards.
  keyboard.down_by_scan_code.clear();
  keyboard.held_release.reset();
}

}  // namespace wellory::qt
