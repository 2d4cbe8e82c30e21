// Telling ROMs apart by the SHA-1 of their bytes: the game's ROM 118, a known
// hack of it, or another chip of the game's ROM set. The table is data, so a
// caller (a test) can give its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wellory {

enum class RomRole {
  Rom118,      // the game's own ROM 118
  Rom118Hack,  // a ROM 118 of a known level hack
  Chip118,     // a 4 KB chip whose second half is ROM 118
  Other,       // another chip of the set
};

struct KnownRom {
  std::string_view sha1;  // forty lower-case hex digits
  std::string_view name;  // "136002-118.k1"
  std::size_t size;
  RomRole role;
  std::string_view what;  // "program ROM", "136002-113 + 136002-114"
};

// The ROMs of the game's sets as the emulators list them.
std::span<const KnownRom> ShippedRomTable();

// The entry whose size and SHA-1 match bytes, or null.
const KnownRom* FindKnownRom(std::span<const std::uint8_t> bytes, std::span<const KnownRom> table);

// What 2048 bytes of ROM 118 are: "the game's own ROM 118, unchanged", "the
// Tempest Tubes hack" (the entry's what), or "edited ROM 118".
std::string DescribeRom118(std::span<const std::uint8_t> rom, std::span<const KnownRom> table);

// "this is 136002-119.lm1 (program ROM), not ROM 118"
std::string NotRom118Text(const KnownRom& known);

}  // namespace wellory
