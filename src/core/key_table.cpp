/*
 * Keeps the down, masked and pressed_since_query flags of each key: events and the end of a modal
 * loop set them, and QueryKey turns them into two bits, using up the press. Codes outside the
 * table are ignored as events and read as up.
 */
#include "core/key_table.h"

namespace wellory {

namespace {

KeyTable::Key* Find(KeyTable& table, int virtual_key) {
  if (virtual_key < 0 || virtual_key >= static_cast<int>(table.keys.size())) return nullptr;
  return &table.keys[static_cast<std::size_t>(virtual_key)];
}

}  // namespace

void PressKey(KeyTable& table, int virtual_key, bool auto_repeat) {
  KeyTable::Key* key = Find(table, virtual_key);
  if (!key || auto_repeat) return;
  // A masked key gets past this test even while down, so a press that is not a repeat counts as
  // new and lifts the mask.
  if (key->down && !key->masked) return;  // a key already down is no new press
  key->down = true;
  key->masked = false;
  key->pressed_since_query = true;
}

void ReleaseKey(KeyTable& table, int virtual_key) {
  KeyTable::Key* key = Find(table, virtual_key);
  if (!key) return;
  // pressed_since_query is left alone, so a tap that ends between two queries still gives 0x0001.
  key->down = false;
  key->masked = false;
}

void TapKey(KeyTable& table, int virtual_key) {
  PressKey(table, virtual_key);
  ReleaseKey(table, virtual_key);
}

void ReleaseAllKeys(KeyTable& table) {
  for (KeyTable::Key& key : table.keys) {
    key.down = false;
    key.masked = false;
  }
}

void MaskHeldKeys(KeyTable& table) {
  for (KeyTable::Key& key : table.keys) {
    if (!key.down) continue;
    key.masked = true;
    // Otherwise the next QueryKey would still return 0x0001 for a masked key.
    key.pressed_since_query = false;
  }
}

std::uint16_t QueryKey(KeyTable& table, int virtual_key) {
  KeyTable::Key* key = Find(table, virtual_key);
  if (!key) return 0;
  std::uint16_t state = 0;
  if (key->down && !key->masked) state |= 0x8000;
  if (key->pressed_since_query) state |= 0x0001;
  key->pressed_since_query = false;
  return state;
}

bool IsKeyDown(const KeyTable& table, int virtual_key) {
  if (virtual_key < 0 || virtual_key >= static_cast<int>(table.keys.size())) return false;
  const KeyTable::Key& key = table.keys[static_cast<std::size_t>(virtual_key)];
  return key.down && !key.masked;
}

}  // namespace wellory
