/*
 * Turns QueryKey's bits into yes-or-no answers; calling IsHeld first makes IsPressed false for the
 * same press.
 */
#include "core/keys.h"

namespace wellory {

bool IsHeld(Editor& editor, int virtual_key) {
  return (QueryKey(editor.keys, virtual_key) & 0x8000u) != 0;
}

bool IsPressed(Editor& editor, int virtual_key) {
  return QueryKey(editor.keys, virtual_key) == 0x8001u;
}

void KeysAfterModal(Editor& editor) {
  if (!editor.exact_keys) MaskHeldKeys(editor.keys);
}

}  // namespace wellory
