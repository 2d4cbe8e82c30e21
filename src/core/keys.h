// Key names, the two keyboard tests every per-frame control uses, and the
// end of a modal loop as a key event.
#pragma once

#include "core/editor.h"

namespace wellory {

// Virtual-key codes the core polls (the platform's numbering).
namespace vk {
inline constexpr int kBack = 0x08;
inline constexpr int kReturn = 0x0D;
inline constexpr int kEscape = 0x1B;
inline constexpr int kSpace = 0x20;
inline constexpr int kPrior = 0x21;  // Page Up
inline constexpr int kNext = 0x22;   // Page Down
inline constexpr int kLeft = 0x25;
inline constexpr int kUp = 0x26;
inline constexpr int kRight = 0x27;
inline constexpr int kDown = 0x28;
inline constexpr int kInsert = 0x2D;
inline constexpr int kDelete = 0x2E;
inline constexpr int kApps = 0x5D;
inline constexpr int kNumpad0 = 0x60;
inline constexpr int kNumpad4 = 0x64;
inline constexpr int kNumpad6 = 0x66;
inline constexpr int kAdd = 0x6B;
inline constexpr int kSubtract = 0x6D;
inline constexpr int kF1 = 0x70;
inline constexpr int kF2 = 0x71;
// Letters are their upper-case ASCII codes, 'A' (65) to 'Z' (90).
}  // namespace vk

// held: the key is down now (bit 0x8000).
bool IsHeld(Editor& editor, int virtual_key);
// pressed: exactly 0x8001, down now and pressed since the previous query.
// Both queries read the editor's key table and clear the key's press.
bool IsPressed(Editor& editor, int virtual_key);

// A modal loop has ended (a menu, a dialog, a box): the keys still down
// count as up until released, so that a key meant for the modal window
// never acts on the shape. Nothing changes when the keys are exact. The core
// calls it after each of its modal calls (core/modal_calls.h); a front end
// calls it when a modal loop of its own ends (a menu of the menu bar).
void KeysAfterModal(Editor& editor);

}  // namespace wellory
