// The three files ROM 118 comes in: the 2048-byte image itself, a 4096-byte
// chip whose second half it is (the later boards' 136002-235 and -135), and
// a zip archive (an emulator's ROM set) with one or more of those among its
// members. ROM 118 is found by content, never by name, and a save writes it
// back into the same container with every other byte as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/level_files.h"
#include "data/level_image.h"
#include "data/rom_identity.h"
#include "data/zip_codec.h"

namespace wellory {

inline constexpr std::size_t kChipSize = 4096;
inline constexpr std::size_t kChipRomOffset = 0x800;

enum class RomContainer { Image, Chip, Zip };

// Where the ROM 118 being edited came from, so that a save can write it back
// the same way.
struct RomSource {
  RomContainer container = RomContainer::Image;
  std::vector<std::uint8_t> file;            // Chip, Zip: the whole file as read
  std::string member;                        // Zip: the member holding ROM 118
  std::vector<std::uint8_t> member_content;  // Zip: that member, inflated (2048 or 4096 bytes)
};

// How to look: which member to take (empty: the only one there is), the
// compression library, and the table of known ROMs.
struct RomLookup {
  std::string member;
  const ZipCodec* codec = BuiltInZipCodec();
  std::span<const KnownRom> known = ShippedRomTable();
};

struct FoundRom {
  std::vector<std::uint8_t> rom;  // ROM 118 (a plain image may be longer; 2048 bytes count)
  RomSource source;
  // Every member of an archive that holds ROM 118, in directory order; set
  // also when the lookup was refused for want of a choice.
  std::vector<std::string> candidates;
};

// Finds ROM 118 in a file's bytes. Refusals: a file of none of the three
// kinds (naming a known other chip), a damaged or unsupported archive, an
// archive without ROM 118, several candidates and no member named
// (ReadError::NeedMember), a member named that is not there or is not
// ROM 118.
ReadResult FindRom118(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                      FoundRom& found);

// FindRom118 and then ParseRomImage of what it found. On refusal image and
// source are untouched.
ReadResult ParseRomContainer(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                             LevelImage& image, RomSource& source,
                             std::vector<std::string>* candidates = nullptr);

// Either kind of level file by its content: a TLD file by its header, a ROM
// 118 in any of its containers; data as the editor holds it after loading
// (see ParseLevelFile), source where the ROM came from. On refusal nothing
// is touched.
ReadResult ParseAnyLevelFile(std::span<const std::uint8_t> bytes, const RomLookup& lookup,
                             LevelData& data, FileKind& kind, RomSource& source,
                             std::vector<std::string>* candidates = nullptr);

// The members of an archive whose name says 118 but which hold no ROM 118:
// one line each, naming what they are when the table knows ("136002-118.k1
// is named as ROM 118 but is 136002-119.lm1 (program ROM)"). Empty for
// anything but a readable archive.
std::vector<std::string> MisnamedMembers(std::span<const std::uint8_t> bytes,
                                         const RomLookup& lookup);

// Which container a save to a file with this (lower-case) extension writes:
// ".118" the bare image; an archive's member saved under another name than
// ".zip" its own kind (chip or image); otherwise the one it came from. A
// ".zip" name for a ROM that came from no archive is refused.
bool RomSourceForOutput(const RomSource& loaded, std::string_view extension, RomSource& out,
                        std::string& error);

// The file's bytes with image as its ROM 118: only those 2048 bytes differ
// from the file it came from (an archive's directory and the member's CRC
// follow them). An archive is read back before it is given out, so a fault
// here never reaches a file. written, when given, becomes the source of the
// bytes made, for the next save.
bool SerializeRomContainer(const RomSource& source, const LevelImage& image, const ZipCodec* codec,
                           std::vector<std::uint8_t>& out, std::string& error,
                           RomSource* written = nullptr);

// What a save of data as kind to the file named path (UTF-8) writes: a TLD
// file, or ROM 118 in the container that the name's extension asks for
// (RomSourceForOutput, then SerializeRomContainer: every other byte of loaded
// kept). written, when given, becomes the source for the next save (loaded
// itself after a TLD file). False, with error, when the name asks for a
// container that cannot be made.
bool SerializeLevelFileTo(std::string_view path, const LevelData& data, FileKind kind,
                          const RomSource& loaded, const ZipCodec* codec,
                          std::vector<std::uint8_t>& out, std::string& error,
                          RomSource* written = nullptr);

// "ROM 118 image", "4 KB chip (ROM 118 in its second half)", "zip archive,
// member 136002-235.j1 (4 KB chip, ROM 118 in its second half)".
std::string DescribeRomContainer(const RomSource& source);

}  // namespace wellory
