/*
 * Tests keys through the platform, whose query clears the press bit: IsHeld first makes IsPressed
 * miss the press.
 */
#include "core/keys.h"

namespace wellory {

bool IsHeld(Editor& editor, int virtual_key) {
  return (editor.platform.AsyncKeyState(virtual_key) & 0x8000u) != 0;
}

bool IsPressed(Editor& editor, int virtual_key) {
  return editor.platform.AsyncKeyState(virtual_key) == 0x8001u;
}

}  // namespace wellory
