/*
 * Maps physical key names to virtual-key codes from a single table. The same table answers lookups
 * in C++ and is written out as JSON for the page, so the two cannot disagree.
 */
#include "key_codes.h"

#include <vector>

#include "core/keys.h"
#include "page_json.h"

namespace wellory::web {

namespace {

struct CodeKey {
  std::string code;
  int virtual_key;
};

std::vector<CodeKey> MakeTable() {
  std::vector<CodeKey> table = {
      {"Backspace", vk::kBack},
      {"Enter", vk::kReturn},
      {"NumpadEnter", vk::kReturn},
      {"Escape", vk::kEscape},
      {"Space", vk::kSpace},
      {"PageUp", vk::kPrior},
      {"PageDown", vk::kNext},
      {"End", 0x23},
      {"Home", 0x24},
      {"ArrowLeft", vk::kLeft},
      {"ArrowUp", vk::kUp},
      {"ArrowRight", vk::kRight},
      {"ArrowDown", vk::kDown},
      {"Insert", vk::kInsert},
      {"Delete", vk::kDelete},
      {"ContextMenu", vk::kApps},
      {"NumpadMultiply", 0x6A},
      {"NumpadAdd", vk::kAdd},
      {"NumpadSubtract", vk::kSubtract},
      {"NumpadDecimal", 0x6E},
      {"NumpadDivide", 0x6F},
      {"F1", vk::kF1},
      {"F2", vk::kF2},
  };
  // Letters and digits have their ASCII values as virtual-key codes, so the character itself
  // serves as the code: KeyA gives 65 and Digit0 gives 48.
  for (char c = 'A'; c <= 'Z'; ++c) table.push_back({std::string("Key") + c, c});
  for (char d = '0'; d <= '9'; ++d) {
    table.push_back({std::string("Digit") + d, d});
    // The keypad digits have a range of their own: Numpad3 gives vk::kNumpad0 + 3.
    table.push_back({std::string("Numpad") + d, vk::kNumpad0 + (d - '0')});
  }
  return table;
}

const std::vector<CodeKey>& Table() {
  // Built on the first call and kept from then on.
  static const std::vector<CodeKey> table = MakeTable();
  return table;
}

}  // namespace

int VirtualKeyOfCode(std::string_view code) {
  for (const CodeKey& entry : Table())
    if (entry.code == code) return entry.virtual_key;
  return 0;
}

std::string KeyMapJson() {
  std::string out = "{";
  bool first = true;
  for (const CodeKey& entry : Table()) {
    if (!first) out += ',';
    first = false;
    // Enter and NumpadEnter share a value, but each name occurs once, so no member of the object
    // hides another.
    out += JsonString(entry.code) + ":" + std::to_string(entry.virtual_key);
  }
  out += '}';
  return out;
}

}  // namespace wellory::web
