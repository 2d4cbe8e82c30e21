// Qt's key events as the core's virtual keys: the key codes, the keypad in
// both of its NumLock forms, and the physical key behind each release.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include <Qt>

#include "core/key_table.h"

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

// A release not yet applied: X11 repeats a held key as a release and a press
// that carry the same timestamp, and Qt flags the pair as a repeat only when
// the press has already arrived as it reads the release, which it often has
// not. So a release waits until a press shows it was a repeat, or until it
// is clear that none follows.
struct HeldRelease {
  KeyEventInfo key;
  std::uint64_t timestamp = 0;  // the event's, in the window system's milliseconds
  std::int64_t seen_ns = 0;     // when it came, on the front end's clock
};

// Qt's key events into the editor's key table (the table each function
// takes), remembering the virtual key each physical key went down as, so that
// its release finds the same key even when its meaning changed in between
// (NumLock, Shift on a digit).
struct QtKeyboard {
  std::map<std::uint32_t, int> down_by_scan_code;
  std::optional<HeldRelease> held_release;
};

// A key went down (auto_repeat: the window system repeats a held key) or up.
// Returns the virtual key it was taken as (0: none). A press of the key of
// the held release with its timestamp (not 0) is a repeat; any other press
// applies the held release first.
int TakeKeyPress(QtKeyboard& keyboard, KeyTable& table, const KeyEventInfo& key,
                 bool auto_repeat = false, std::uint64_t timestamp = 0);
int TakeKeyRelease(QtKeyboard& keyboard, KeyTable& table, const KeyEventInfo& key);
// A release that may be half of a repeat: held back (a release held before
// is applied now; one without a timestamp is applied at once).
void HoldKeyRelease(QtKeyboard& keyboard, KeyTable& table, const KeyEventInfo& key,
                    std::uint64_t timestamp, std::int64_t now_ns);
// Before the core polls the keys: a held release that came at least this
// long ago had no repeat press behind it, and is applied.
inline constexpr std::int64_t kRepeatPairNs = 5'000'000;
void ApplyHeldRelease(QtKeyboard& keyboard, KeyTable& table, std::int64_t now_ns);
// Every key up: the window lost the keyboard, so no release would reach it.
void ReleaseEveryKey(QtKeyboard& keyboard, KeyTable& table);

}  // namespace wellory::qt
