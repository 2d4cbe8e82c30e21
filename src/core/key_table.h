// The keyboard as the core polls it. The editor owns one table (Editor::keys);
// every front end feeds the key events it receives into it, and the core
// queries it with GetAsyncKeyState's contract. Two rules make a press count once: auto-repeat never
// makes a new press, and a key that is down when a modal loop (menu, dialog, message box, file
// dialog) ends counts as up until it is released, so a menu's letter never reaches the shape.
#pragma once

#include <array>
#include <cstdint>

namespace wellory {

struct KeyTable {
  struct Key {
    bool down = false;
    bool pressed_since_query = false;
    // Down since before a modal loop ended: counts as neither held nor
    // pressed until it goes up.
    bool masked = false;
  };
  // Virtual-key codes are bytes.
  std::array<Key, 256> keys{};
};

// A key went down. An auto-repeat event never makes a new press nor a held
// key (a key whose real press went to a menu stays up to the table); a
// second press of a key already down is no new press either.
void PressKey(KeyTable& table, int virtual_key, bool auto_repeat = false);
void ReleaseKey(KeyTable& table, int virtual_key);
// Down and up again before the next query, which then gives 0x0001.
void TapKey(KeyTable& table, int virtual_key);
// The window lost the keyboard: no release will reach it, so every key is up.
// A press not yet queried stays a past press (0x0001).
void ReleaseAllKeys(KeyTable& table);
// A modal loop has ended: every key down now counts as neither held nor
// pressed until it has been released (or pressed afresh, when its release
// went to the modal window).
void MaskHeldKeys(KeyTable& table);

// 0x8000 while the key is down, 0x0001 when it was pressed since the previous
// query of it; the query clears the 0x0001 bit.
std::uint16_t QueryKey(KeyTable& table, int virtual_key);
// Whether the key counts as down (held), without touching its press.
bool IsKeyDown(const KeyTable& table, int virtual_key);

}  // namespace wellory
