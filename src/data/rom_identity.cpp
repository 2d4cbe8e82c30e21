/*
 * Names a ROM by looking up its size and SHA-1 in a table, and words the answer for display. The
 * table is an argument of the lookup, and the shipped one is a compile-time constant. Of the two
 * wording functions, one takes bytes and does the lookup itself, while the other takes an entry
 * already found. No state changes here, so calls may come in any order.
 */
#include "data/rom_identity.h"

#include "data/sha1.h"

namespace wellory {
namespace {

// Digests must be lower case, as they are compared as text. A 4096-byte entry's digest covers both
// halves of the chip, so a chip with a single edited byte matches nothing here.
constexpr KnownRom kShippedRoms[] = {
    {"f213166d3970e0bd0f29d8dea8d6afa6990cce38", "136002-118.k1", 2048, RomRole::Rom118, "ROM 118"},
    {"41ddfa4991fa49a31d4740a04551556acca66196", "tube-118.k1", 2048, RomRole::Rom118Hack,
     "the Tempest Tubes hack"},
    {"a5f5fb630a48c5d25346f90d4c13aaa98f60b228", "136002-235.j1", 4096, RomRole::Chip118,
     "136002-217 + 136002-118"},
    {"cafbec28d682e98a74fdd5b8dfcfa33c64ff6a93", "136002-135.j1", 4096, RomRole::Chip118,
     "136002-117 + 136002-118"},
    {"38a1e8a8f65b7887cf3e190269fe4ce2c6f818aa", "136002-113.d1", 2048, RomRole::Other,
     "program ROM"},
    {"ed8ff0ca969da6672a7683b93d4fcf2935a0d903", "136002-114.e1", 2048, RomRole::Other,
     "program ROM"},
    {"bd04fcfbbba995e08c3144c1474fcddaaeb1c700", "136002-115.f1", 2048, RomRole::Other,
     "program ROM"},
    {"a013ede292189a8f5a907de882ee1a573d784b3c", "136002-116.h1", 2048, RomRole::Other,
     "program ROM"},
    {"a5cc25015b98692673cfc1c7c2e9634efd750870", "136002-316.h1", 2048, RomRole::Other,
     "program ROM"},
    {"470d914fa52fce3786cb6330889876d3547dca65", "136002-117.j1", 2048, RomRole::Other,
     "program ROM"},
    {"b1a2c969e8897e335d5354de6ae04a65d4b2a1e4", "136002-217.j1", 2048, RomRole::Other,
     "program ROM"},
    {"ea302e43a313a5a18115e74ddbaaedde0fbecda7", "136002-119.lm1", 2048, RomRole::Other,
     "program ROM"},
    {"48f1e8bed7ec6afa0b4c549a30e5ec331c071e40", "136002-120.mn1", 2048, RomRole::Other,
     "program ROM"},
    {"9980606376a79ba94f8e2a325871a6c8d10d83fc", "136002-121.p1", 2048, RomRole::Other,
     "program ROM"},
    {"c862a0d4ea330161e4c3cc8e5e9ad38893fffbd4", "136002-122.r1", 2048, RomRole::Other,
     "program ROM"},
    {"2f0af6fb7154c244c794f7247e5c16a1e06ddf7d", "136002-222.r1", 2048, RomRole::Other,
     "program ROM"},
    {"686c8b9b8901262e743497cee7f2f7dd5cb3af7e", "136002-123.np3", 2048, RomRole::Other,
     "vector ROM"},
    {"a30a3662c740810c0f20e3712679606921b8ca06", "136002-124.r3", 2048, RomRole::Other,
     "vector ROM"},
    {"7bef95db9b1102d6b1166bda0ccb276ef4cc3764", "136002-133.d1", 4096, RomRole::Other,
     "136002-113 + 136002-114"},
    {"89144baf1efc703b2336774793ce345b37829ee7", "136002-134.f1", 4096, RomRole::Other,
     "136002-115 + 136002-316"},
    {"73aa7d6f4e7093ccb2d97f6344f354872bcfd72a", "136002-136.lm1", 4096, RomRole::Other,
     "136002-119 + 136002-120"},
    {"19f611a77989d201d346b3e89fac5789663a01ce", "136002-137.p1", 4096, RomRole::Other,
     "136002-121 + 136002-122"},
    {"04be074e45bf5cd95a852af97cd04e35b7f27fc4", "136002-237.p1", 4096, RomRole::Other,
     "136002-121 + 136002-222"},
    {"2b725ee1a57d423c7d7377a1744f48412e0f2f69", "136002-138.np3", 4096, RomRole::Other,
     "vector ROM"},
};

}  // namespace

std::span<const KnownRom> ShippedRomTable() {
  return kShippedRoms;
}

// The result points into table, so it lives only as long as the array behind the span. If two
// entries match, the first wins.
const KnownRom* FindKnownRom(std::span<const std::uint8_t> bytes, std::span<const KnownRom> table) {
  std::string digest;
  for (const KnownRom& known : table) {
    // Size is compared first because it costs nothing: a 3000-byte file matches no size in the
    // shipped table and is never hashed.
    if (known.size != bytes.size()) continue;
    // Hashed at the first entry of the right size, then reused for the rest of the scan.
    if (digest.empty()) digest = Sha1Hex(bytes);
    if (known.sha1 == digest) return &known;
  }
  return nullptr;
}

// Expects exactly the 2048 bytes of ROM 118. Everything that is not a Rom118 or Rom118Hack entry
// falls through to "edited", so a whole 4096-byte chip would be called edited even when the table
// knows it.
std::string DescribeRom118(std::span<const std::uint8_t> rom, std::span<const KnownRom> table) {
  const KnownRom* known = FindKnownRom(rom, table);
  if (known && known->role == RomRole::Rom118) return "the game's own ROM 118, unchanged";
  if (known && known->role == RomRole::Rom118Hack) return std::string(known->what);
  return "edited ROM 118";
}

std::string NotRom118Text(const KnownRom& known) {
  return "this is " + std::string(known.name) + " (" + std::string(known.what) + "), not ROM 118";
}

}  // namespace wellory
