// The keyboard as the core polls it: key events from the window system kept
// as a table of virtual keys with GetAsyncKeyState's contract.
#pragma once

#include <cstdint>
#include <map>

#include <Qt>

namespace wellory::qt {

// Virtual-key codes beyond the ones the core names.
namespace vkx {
inline constexpr int kTab = 0x09;
inline constexpr int kClear = 0x0C;
inline constexpr int kShift = 0x10;
inline constexpr int kControl = 0x11;
inline constexpr int kMenu = 0x12;  // Alt
inline constexpr int kPause = 0x13;
inline constexpr int kCapital = 0x14;
inline constexpr int kEnd = 0x23;
inline constexpr int kHome = 0x24;
inline constexpr int kMultiply = 0x6A;
inline constexpr int kDecimal = 0x6E;
inline constexpr int kDivide = 0x6F;
inline constexpr int kNumLock = 0x90;
inline constexpr int kScroll = 0x91;
inline constexpr int kOemPlus = 0xBB;
inline constexpr int kOemComma = 0xBC;
inline constexpr int kOemMinus = 0xBD;
inline constexpr int kOemPeriod = 0xBE;
}  // namespace vkx

// What a key event says about its key.
struct KeyEventInfo {
  int qt_key = 0;
  Qt::KeyboardModifiers modifiers;
  std::uint32_t native_scan_code = 0;
  // Whether native_scan_code is an X11 key code (the xcb platform); the
  // keypad is then recognised by its key codes whatever NumLock says.
  bool x11_key_codes = false;
};

// The virtual-key code of a key, 0 when the editor has no use for it. Keypad
// keys map to their keypad codes (VK_NUMPAD0..9, VK_ADD, ...) in both of their
// forms, digit or navigation, since NumLock may change between a press and
// its release.
int VirtualKeyFor(const KeyEventInfo& key);

class KeyTable {
 public:
  // A key went down or up. Auto-repeat events are the caller's to drop.
  // Returns the virtual key it was taken as (0: none).
  int Press(const KeyEventInfo& key);
  int Release(const KeyEventInfo& key);
  // By virtual key, for callers that already know it.
  void PressKey(int virtual_key);
  void ReleaseKey(int virtual_key);
  // Every key up: the window lost the keyboard, so no release would reach it.
  void ReleaseAll();

  // GetAsyncKeyState: 0x8000 while down, 0x0001 when pressed since the
  // previous query of this key; the query clears the 0x0001 bit.
  std::uint16_t Query(int virtual_key);
  bool IsDown(int virtual_key) const;

 private:
  struct State {
    bool down = false;
    bool pressed_since_query = false;
  };
  std::map<int, State> keys_;
  // The virtual key each physical key went down as, so that its release
  // finds the same key even when its meaning changed in between (NumLock,
  // Shift on a digit).
  std::map<std::uint32_t, int> down_by_scan_code_;
};

}  // namespace wellory::qt
