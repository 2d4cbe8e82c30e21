// Zip archives as emulator ROM sets keep them: the structure read from the
// bytes (local headers, central directory, end record), one member inflated,
// and one member replaced with every other byte of the file kept as it was.
// Compression goes through a ZipCodec.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/zip_codec.h"

namespace wellory {

// A member may inflate to at most this much; more is refused as a zip bomb.
inline constexpr std::size_t kLargestZipMember = std::size_t{1} << 20;

struct ZipMember {
  std::string name;  // as stored (UTF-8 or the archive's code page)
  std::uint16_t flags = 0;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc32 = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t size = 0;
  std::size_t directory_entry = 0;  // offset of its central directory entry
  std::size_t local_header = 0;     // offset of its local header
  std::size_t data = 0;             // offset of its compressed bytes
  std::size_t record_end = 0;       // past its data and data descriptor
};

struct ZipArchive {
  std::vector<ZipMember> members;  // in directory order
  std::size_t directory = 0;       // offset of the central directory
  std::size_t end_record = 0;      // offset of the end of central directory record
};

// Whether bytes start as a zip archive does (a local header or, for an empty
// archive, the end record).
bool LooksLikeZip(std::span<const std::uint8_t> bytes);

// Reads the structure and checks it: one disk, no zip64, every record inside
// the file and apart from the others, local headers that agree with the
// directory, unique names, no encryption, no member stated past
// kLargestZipMember. error says why not.
bool ReadZipArchive(std::span<const std::uint8_t> bytes, ZipArchive& archive, std::string& error);

// The member's content, inflated (at most its stated size; a stream holding
// more is refused without inflating the rest) and checked against its size
// and CRC. peek > 0 inflates only that many bytes, unchecked.
bool ReadZipMember(std::span<const std::uint8_t> bytes, const ZipMember& member,
                   const ZipCodec& codec, std::vector<std::uint8_t>& content, std::string& error,
                   std::size_t peek = 0);

// The archive with one member's content replaced (kept stored or deflated as
// it was): its local header, data descriptor and directory entry get the new
// CRC and sizes, the offsets after it move, and every other byte is copied.
bool ReplaceZipMember(std::span<const std::uint8_t> bytes, const ZipArchive& archive,
                      std::size_t index, std::span<const std::uint8_t> content,
                      const ZipCodec& codec, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace wellory
