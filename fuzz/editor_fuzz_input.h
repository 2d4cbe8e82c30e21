// How the whole-editor fuzz target reads its input, shared with the seed
// generator: one operation byte (its value modulo kOpCount picks the step,
// its top bit a variant), then the step's argument bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "app/commands.h"
#include "core/command_list.h"
#include "core/keys.h"
#include "core/platform.h"
#include "edit/modes.h"

namespace wellory::fuzz {

enum EditorOp : std::uint8_t {
  kOpFrames = 0,        // count (1 + b % 3) frames
  kOpFrames2 = 1,       // the same
  kOpHoldKey = 2,       // key; held down, then a frame
  kOpReleaseKey = 3,    // key
  kOpPressKey = 4,      // key, other key (with the top bit: both); down for a frame
  kOpTapKey = 5,        // key; tapped, then a frame
  kOpMouse = 6,         // message, x (16 bits), y (16 bits), MK_ flags; top bit: then a frame
  kOpClick = 7,         // x, y (16 bits each, within the client); top bit: right button
  kOpCommand = 8,       // command index; posted
  kOpCommand2 = 9,      // the same
  kOpCommand3 = 10,     // the same
  kOpForeground = 11,   // b % 8 != 0 is foreground; then a frame
  kOpClock = 12,        // 16-bit advance; top bit: a 32-bit clock value
  kOpSizeOrClose = 13,  // WM_CLOSE; top bit: WM_SIZE with a 16-bit width
  kOpCustomTld = 14,    // double index (16 bits), special index; top bit: 8 raw bytes
  kOpReleaseAll = 15,   // every held key up, then a frame
  kOpCount = 16,
};

// Commands a step may post: every menu command, then numbers no menu offers.
inline constexpr int kUnknownCommands[] = {0, cmd::kLoadRom - 1, cmd::kAbout + 1, 65535};
inline std::size_t CommandChoices() {
  return Commands().size() + std::size(kUnknownCommands);
}
inline int CommandChoice(std::size_t i) {
  i %= CommandChoices();
  return i < Commands().size() ? Commands()[i].id : kUnknownCommands[i - Commands().size()];
}

// The choice that gives a command (for seeds).
inline std::uint8_t CommandIndex(int command) {
  for (std::uint8_t i = 0; i < CommandChoices(); ++i)
    if (CommandChoice(i) == command) return i;
  return 0;
}

inline constexpr int kKeys[] = {vk::kLeft,    vk::kRight,    'Z',         'X',         vk::kNumpad4,
                                vk::kNumpad6, vk::kF1,       vk::kF2,     vk::kUp,     vk::kDown,
                                vk::kAdd,     vk::kSubtract, 'W',         'S',         'Q',
                                'A',          vk::kInsert,   vk::kDelete, vk::kApps,   vk::kSpace,
                                vk::kBack,    vk::kPrior,    vk::kNext,   vk::kReturn, vk::kEscape,
                                'C',          'V',           'E',         'R',         'D'};

constexpr std::uint8_t KeyIndex(int key) {
  for (std::uint8_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i)
    if (kKeys[i] == key) return i;
  return 0;
}

// The order of the open-dialog answers (the last index + 1 cancels).
enum OpenChoice : std::uint8_t {
  kOpenGoodRom,
  kOpenGoodTld,
  kOpenCustomTld,
  kOpenSavedRom,
  kOpenSavedTld,
  kOpenBadSignature,
  kOpenShortRom,
  kOpenLongRom,
  kOpenShape16,
  kOpenLowerTld,
  kOpenShortTld,
  kOpenEmptyTld,
  kOpenFolder,
  kOpenMissing,
  kOpenCancel,
};
enum SaveChoice : std::uint8_t { kSaveRom, kSaveTld, kSaveFolder, kSaveNoDir, kSaveCancel };

}  // namespace wellory::fuzz
