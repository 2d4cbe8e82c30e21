// ROM files as players have them, made by code from the demo levels and
// random bytes: the bare image, a 4 KB chip with ROM 118 in its second half,
// and zip archives built member by member (stored or deflated, with or
// without data descriptors, comments and extra fields).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "data/demo_levels.h"
#include "data/level_files.h"
#include "data/rom_container.h"

namespace wellory::testing {

inline std::vector<std::uint8_t> DemoRom() {
  return SerializeRomImage(MakeDemoLevels().image);
}

inline std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint8_t> out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(rng() & 0xFF);
  if (n >= 1) out[0] = 0xA5;  // never the ROM 118 signature or a zip header
  return out;
}

// 2048 random bytes, then rom: a chip like 136002-235.
inline std::vector<std::uint8_t> ChipAround(const std::vector<std::uint8_t>& rom,
                                            std::uint32_t seed = 235) {
  std::vector<std::uint8_t> chip = RandomBytes(kChipRomOffset, seed);
  chip.insert(chip.end(), rom.begin(), rom.end());
  return chip;
}

struct ZipEntry {
  ZipEntry(std::string n, std::vector<std::uint8_t> c, bool d = true, bool desc = false)
      : name(std::move(n)), content(std::move(c)), deflate(d), descriptor(desc) {}
  std::string name;
  std::vector<std::uint8_t> content;
  bool deflate = true;
  bool descriptor = false;  // sizes and CRC in a data descriptor after the data
  std::string comment;
  std::vector<std::uint8_t> extra;  // the same extra field in both headers
  std::uint16_t time = 0x6C21;
  std::uint16_t date = 0x5A3E;
};

inline void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(static_cast<std::uint8_t>(v & 0xFF));
  b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::vector<std::uint8_t> TestDeflate(const std::vector<std::uint8_t>& in, int level = 6) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

inline std::uint32_t TestCrc(const std::vector<std::uint8_t>& in) {
  return static_cast<std::uint32_t>(crc32(0, in.data(), static_cast<uInt>(in.size())));
}

// An archive of the entries in order, then the central directory and the end
// record with comment.
inline std::vector<std::uint8_t> BuildZip(const std::vector<ZipEntry>& entries,
                                          const std::string& comment = "") {
  std::vector<std::uint8_t> out, directory;
  for (const ZipEntry& e : entries) {
    const std::vector<std::uint8_t> data = e.deflate ? TestDeflate(e.content) : e.content;
    const std::uint32_t crc = TestCrc(e.content);
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const unsigned flags = e.descriptor ? 0x0008 : 0;
    const unsigned method = e.deflate ? 8 : 0;
    // The fields both headers hold, from "version needed" to the length of
    // the extra field; a local header followed by a data descriptor leaves
    // the CRC and sizes 0.
    const auto put_shared = [&](std::vector<std::uint8_t>& b, bool sizes) {
      Put16(b, 20);
      Put16(b, flags);
      Put16(b, method);
      Put16(b, e.time);
      Put16(b, e.date);
      Put32(b, sizes ? crc : 0);
      Put32(b, sizes ? static_cast<std::uint32_t>(data.size()) : 0);
      Put32(b, sizes ? static_cast<std::uint32_t>(e.content.size()) : 0);
      Put16(b, static_cast<unsigned>(e.name.size()));
      Put16(b, static_cast<unsigned>(e.extra.size()));
    };
    Put32(out, 0x04034b50);
    put_shared(out, !e.descriptor);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), e.extra.begin(), e.extra.end());
    out.insert(out.end(), data.begin(), data.end());
    if (e.descriptor) {
      Put32(out, 0x08074b50);
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(data.size()));
      Put32(out, static_cast<std::uint32_t>(e.content.size()));
    }
    Put32(directory, 0x02014b50);
    Put16(directory, 0x031E);
    put_shared(directory, true);
    Put16(directory, static_cast<unsigned>(e.comment.size()));
    Put16(directory, 0);
    Put16(directory, 0);
    Put32(directory, 0x81A40000);  // -rw-r--r--
    Put32(directory, offset);
    directory.insert(directory.end(), e.name.begin(), e.name.end());
    directory.insert(directory.end(), e.extra.begin(), e.extra.end());
    directory.insert(directory.end(), e.comment.begin(), e.comment.end());
  }
  const std::uint32_t directory_offset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<unsigned>(entries.size()));
  Put16(out, static_cast<unsigned>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directory_offset);
  Put16(out, static_cast<unsigned>(comment.size()));
  out.insert(out.end(), comment.begin(), comment.end());
  return out;
}

// A set like the emulator's: program and vector ROMs of random bytes around
// the member holding ROM 118.
inline std::vector<ZipEntry> SetAround(ZipEntry rom_member) {
  std::vector<ZipEntry> entries;
  entries.push_back({"136002-133.d1", RandomBytes(4096, 1)});
  entries.push_back({"136002-134.f1", RandomBytes(4096, 2), false});
  entries.push_back(std::move(rom_member));
  ZipEntry commented("136002-136.lm1", RandomBytes(4096, 3));
  commented.comment = "a comment";
  commented.extra = {0x55, 0x54, 0x05, 0x00, 0x03, 0x10, 0x20, 0x30, 0x40};
  entries.push_back(commented);
  entries.push_back({"136002-138.np3", RandomBytes(4096, 4)});
  entries.push_back({"136002-125.d7", RandomBytes(1024, 5), false});
  return entries;
}

}  // namespace wellory::testing
