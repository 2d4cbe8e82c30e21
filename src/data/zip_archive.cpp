/*
 * Reads a zip archive's structure from memory, takes one member's content out, and builds a copy
 * of the archive with one member's content replaced. ReadZipArchive finds the end record from the
 * back, walks the central directory and checks the offsets it stores in a ZipArchive.
 * ReadZipMember and ReplaceZipMember then index with those offsets unchecked, so they need an
 * archive read from the very same bytes. After a replacement the old offsets no longer fit, and
 * the result has to be read again. Failures return false with a text in error, and the result
 * parameter is assigned only on success.
 */
#include "data/zip_archive.h"

#include <algorithm>
#include <limits>
#include <set>

namespace wellory {
namespace {

// Signatures as Get32 reads them, little-endian: 0x04034b50 stands in the file as the bytes 50 4B
// 03 04.
constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kDirectoryEntrySignature = 0x02014b50;
constexpr std::uint32_t kEndRecordSignature = 0x06054b50;
constexpr std::uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr std::uint32_t kDescriptorSignature = 0x08074b50;
// The fixed parts of the records; names, extra fields and comments of variable length come on top.
constexpr std::size_t kLocalHeaderSize = 30;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kZip64LocatorSize = 20;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
// The CRC and sizes follow the data in a descriptor, since the writer need not have known them
// when it wrote the local header.
constexpr std::uint16_t kFlagDescriptor = 0x0008;

// Little-endian, like Get32 and Put32. None of the three checks bounds, so callers establish the
// range first, mostly with Inside.
std::uint16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Get32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}

void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Whether [at, at + n) lies inside a file of size bytes, without overflow.
bool Inside(std::size_t size, std::size_t at, std::size_t n) {
  // Comparing n with what is left avoids the sum at + n, which could wrap round; the first test
  // keeps size - at from doing so.
  return at <= size && n <= size - at;
}

// The last end record whose comment fits in the file.
bool FindEndRecord(std::span<const std::uint8_t> bytes, std::size_t& at) {
  if (bytes.size() < kEndRecordSize) return false;
  const std::size_t last = bytes.size() - kEndRecordSize;
  // The comment's length is a 16-bit field, so the record can start at most 0xFFFF bytes before
  // the last place it fits.
  const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
  // Runs from last down to first, both included; testing before the decrement lets the unsigned p
  // stop at 0 without wrapping.
  for (std::size_t p = last + 1; p-- > first;) {
    if (Get32(bytes, p) == kEndRecordSignature &&
        p + kEndRecordSize + Get16(bytes, p + 20) <= bytes.size()) {
      at = p;
      return true;
    }
  }
  return false;
}

bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

// Reads one directory entry and its local header into member; advances at.
bool ReadMember(std::span<const std::uint8_t> bytes, std::size_t directory_end, std::size_t& at,
                ZipMember& m, std::string& error) {
  // Bounded by the directory's end, not the file's, so an entry cannot run on into the end record.
  if (!Inside(directory_end, at, kDirectoryEntrySize) ||
      Get32(bytes, at) != kDirectoryEntrySignature)
    return Fail(error, "corrupt zip archive: a damaged central directory");
  const std::size_t name_size = Get16(bytes, at + 28);
  // The name, extra field and comment lengths are known only once the fixed part is in bounds, so
  // the full entry needs a second check.
  const std::size_t entry_size =
      kDirectoryEntrySize + name_size + Get16(bytes, at + 30) + Get16(bytes, at + 32);
  if (!Inside(directory_end, at, entry_size))
    return Fail(error, "corrupt zip archive: a damaged central directory");
  m.directory_entry = at;
  m.flags = Get16(bytes, at + 8);
  m.method = Get16(bytes, at + 10);
  m.crc32 = Get32(bytes, at + 16);
  m.compressed_size = Get32(bytes, at + 20);
  m.size = Get32(bytes, at + 24);
  m.name.assign(reinterpret_cast<const char*>(bytes.data() + at + kDirectoryEntrySize), name_size);
  m.local_header = Get32(bytes, at + 42);
  const std::uint16_t disk = Get16(bytes, at + 34);
  at += entry_size;

  if (disk != 0)
    return Fail(error, "a zip archive spanning several disks, which Wellory does not read");
  // Zip64 puts 0xFFFFFFFF in a 32-bit field whose real value is kept elsewhere, so none of these
  // can be used as a size or offset.
  if (m.compressed_size == 0xFFFFFFFF || m.size == 0xFFFFFFFF || m.local_header == 0xFFFFFFFF)
    return Fail(error, "a zip64 archive, which Wellory does not read");
  if (m.flags & kFlagEncrypted)
    return Fail(error, "member " + m.name + " is encrypted, which Wellory does not read");
  if (m.size > kLargestZipMember) {
    return Fail(error, "member " + m.name + " would inflate to " + std::to_string(m.size) +
                           " bytes, past the 1 MiB a ROM set's member may hold");
  }
  const std::size_t lh = m.local_header;
  if (!Inside(bytes.size(), lh, kLocalHeaderSize) || Get32(bytes, lh) != kLocalHeaderSignature)
    return Fail(error, "corrupt zip archive: member " + m.name + " has no local header");
  const std::size_t local_name_size = Get16(bytes, lh + 26);
  const std::size_t header_size = kLocalHeaderSize + local_name_size + Get16(bytes, lh + 28);
  // The order of these tests matters: the header must be inside the file and the name lengths
  // equal before the names are compared, or the comparison could read past the end.
  if (!Inside(bytes.size(), lh, header_size) || local_name_size != name_size ||
      !std::equal(bytes.begin() + static_cast<std::ptrdiff_t>(lh + kLocalHeaderSize),
                  bytes.begin() + static_cast<std::ptrdiff_t>(lh + kLocalHeaderSize + name_size),
                  m.name.begin(),
                  [](std::uint8_t a, char c) { return a == static_cast<std::uint8_t>(c); }))
    return Fail(error, "corrupt zip archive: member " + m.name +
                           "'s local header disagrees with the directory");
  if (Get16(bytes, lh + 6) & kFlagEncrypted)
    return Fail(error, "member " + m.name + " is encrypted, which Wellory does not read");
  // Measured with the local header's own extra field, whose length may differ from the one in the
  // directory entry.
  m.data = lh + header_size;
  if (!Inside(bytes.size(), m.data, m.compressed_size))
    return Fail(error, "truncated zip archive: member " + m.name + " is cut short");
  m.record_end = m.data + m.compressed_size;
  if (m.flags & kFlagDescriptor) {
    // The descriptor's signature is optional: with it the descriptor takes 16 bytes, without it 12
    // (CRC and two sizes). ReplaceZipMember tells the two apart again by this length.
    const bool signed_descriptor =
        Inside(bytes.size(), m.record_end, 4) && Get32(bytes, m.record_end) == kDescriptorSignature;
    const std::size_t descriptor_size = signed_descriptor ? 16 : 12;
    if (!Inside(bytes.size(), m.record_end, descriptor_size))
      return Fail(error, "truncated zip archive: member " + m.name + " is cut short");
    m.record_end += descriptor_size;
  }
  return true;
}

}  // namespace

bool LooksLikeZip(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 &&
         (Get32(bytes, 0) == kLocalHeaderSignature || Get32(bytes, 0) == kEndRecordSignature);
}

bool ReadZipArchive(std::span<const std::uint8_t> bytes, ZipArchive& archive, std::string& error) {
  std::size_t end = 0;
  if (!FindEndRecord(bytes, end))
    return Fail(error, "truncated or corrupt zip archive: no end of central directory record");
  // The zip64 locator, where there is one, sits directly before the end record.
  if (end >= kZip64LocatorSize && Get32(bytes, end - kZip64LocatorSize) == kZip64LocatorSignature)
    return Fail(error, "a zip64 archive, which Wellory does not read");
  const std::uint16_t disk = Get16(bytes, end + 4);
  const std::uint16_t directory_disk = Get16(bytes, end + 6);
  const std::uint16_t count_here = Get16(bytes, end + 8);
  const std::uint16_t count = Get16(bytes, end + 10);
  const std::uint32_t directory_size = Get32(bytes, end + 12);
  const std::uint32_t directory = Get32(bytes, end + 16);
  if (count == 0xFFFF || directory_size == 0xFFFFFFFF || directory == 0xFFFFFFFF)
    return Fail(error, "a zip64 archive, which Wellory does not read");
  if (disk != 0 || directory_disk != 0 || count_here != count)
    return Fail(error, "a zip archive spanning several disks, which Wellory does not read");
  // The directory has to end at or before the end record, which also keeps directory +
  // directory_size from overflowing below.
  if (!Inside(end, directory, directory_size))
    return Fail(error,
                "truncated or corrupt zip archive: the central directory lies outside the file");

  ZipArchive out;
  out.directory = directory;
  out.end_record = end;
  std::set<std::string> names;
  std::size_t at = directory;
  for (std::size_t i = 0; i < count; ++i) {
    ZipMember m;
    if (!ReadMember(bytes, directory + directory_size, at, m, error)) return false;
    if (!names.insert(m.name).second)
      return Fail(error, "the zip archive holds two members named " + m.name);
    out.members.push_back(std::move(m));
  }
  // The counted entries must fill the stated size exactly; bytes left over mean the count or the
  // size is wrong.
  if (at != directory + directory_size)
    return Fail(error,
                "corrupt zip archive: the central directory's size disagrees with its entries");

  // Records apart from one another and before the directory: overlapping
  // records are how the worst zip bombs multiply one stream.
  std::vector<const ZipMember*> by_place;
  for (const ZipMember& m : out.members) by_place.push_back(&m);
  // Directory order need not be file order, so the records are sorted by offset before neighbours
  // are compared.
  std::sort(by_place.begin(), by_place.end(), [](const ZipMember* a, const ZipMember* b) {
    return a->local_header < b->local_header;
  });
  for (std::size_t i = 0; i < by_place.size(); ++i) {
    // Gaps between records pass, overlaps do not. Two entries sharing one local header at 0 fail
    // too: the first record's end is at least 30, past the second's start at 0. The last record is
    // held to the directory's start, so all of them lie before it.
    const std::size_t limit = i + 1 < by_place.size() ? by_place[i + 1]->local_header : directory;
    if (by_place[i]->record_end > limit)
      return Fail(error,
                  "corrupt zip archive: member " + by_place[i]->name + " overlaps what follows it");
  }
  archive = std::move(out);
  return true;
}

bool ReadZipMember(std::span<const std::uint8_t> bytes, const ZipMember& member,
                   const ZipCodec& codec, std::vector<std::uint8_t>& content, std::string& error,
                   std::size_t peek) {
  const auto raw = bytes.subspan(member.data, member.compressed_size);
  // A peek longer than the member is cut to its stated size.
  const std::size_t want = peek > 0 ? std::min<std::size_t>(peek, member.size) : member.size;
  std::vector<std::uint8_t> out;
  if (member.method == 0) {
    // One byte more than wanted is taken where there is one, so that excess shows up below: a
    // stored member stating 100 bytes but holding 120 gives 101 here and is refused as "more".
    out.assign(raw.begin(),
               raw.begin() + static_cast<std::ptrdiff_t>(std::min(want + 1, raw.size())));
  } else if (member.method == 8) {
    const InflateStatus status = codec.inflate_raw(raw, want, out);
    // A peek goes on with whatever out holds even if the stream is corrupt; a full read does not.
    if (status == InflateStatus::Corrupt && peek == 0)
      return Fail(error, "member " + member.name + " holds corrupt compressed data");
  } else {
    return Fail(error, "member " + member.name + " uses compression method " +
                           std::to_string(member.method) + ", which Wellory does not read");
  }
  if (peek > 0) {
    // Drops the extra byte that either branch may have added to show that there was more.
    out.resize(std::min(out.size(), want));
    content = std::move(out);
    return true;
  }
  // Also catches InflateStatus::TooLarge, which leaves want + 1 bytes in out.
  if (out.size() != member.size) {
    return Fail(error, "member " + member.name + " inflates to " +
                           (out.size() > member.size ? "more" : "fewer") +
                           " bytes than its stated " + std::to_string(member.size));
  }
  if (codec.crc32(out) != member.crc32)
    return Fail(error, "member " + member.name + "'s CRC does not match its content");
  content = std::move(out);
  return true;
}

bool ReplaceZipMember(std::span<const std::uint8_t> bytes, const ZipArchive& archive,
                      std::size_t index, std::span<const std::uint8_t> content,
                      const ZipCodec& codec, std::vector<std::uint8_t>& out, std::string& error) {
  // index must be below members.size(); it is not checked here.
  const ZipMember& m = archive.members[index];
  if (m.method != 0 && m.method != 8) {
    return Fail(error, "member " + m.name + " uses compression method " + std::to_string(m.method) +
                           ", which Wellory does not write");
  }
  const std::vector<std::uint8_t> packed =
      m.method == 0 ? std::vector<std::uint8_t>(content.begin(), content.end())
                    : codec.deflate_raw(content);
  const std::uint32_t crc = codec.crc32(content);
  constexpr std::size_t kMax32 = std::numeric_limits<std::uint32_t>::max();
  const std::size_t old_record = m.record_end - m.local_header;
  // Only the data changes length. With a 35-byte header, 100 compressed bytes and a 16-byte
  // descriptor the old record is 151 bytes; 80 packed bytes make the new one 131. Subtracting
  // first cannot underflow, as the old record contains the compressed data.
  const std::size_t new_record = old_record - m.compressed_size + packed.size();
  // The maximum itself is refused as well, because in these fields it is the zip64 marker that
  // ReadMember rejects.
  if (packed.size() >= kMax32 || content.size() >= kMax32 ||
      bytes.size() - old_record + new_record >= kMax32)
    return Fail(error, "the archive would need zip64, which Wellory does not write");

  // The record: its local header, the new data, its descriptor.
  std::vector<std::uint8_t> record(bytes.begin() + static_cast<std::ptrdiff_t>(m.local_header),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(m.data));
  const bool local_sizes_zero = Get32(bytes, m.local_header + 14) == 0 &&
                                Get32(bytes, m.local_header + 18) == 0 &&
                                Get32(bytes, m.local_header + 22) == 0;
  // A header that leaves its CRC and sizes zero for the descriptor stays that way; one that states
  // them has to be updated even when a descriptor follows.
  if (!(m.flags & kFlagDescriptor) || !local_sizes_zero) {
    Put32(record, 14, crc);
    Put32(record, 18, static_cast<std::uint32_t>(packed.size()));
    Put32(record, 22, static_cast<std::uint32_t>(content.size()));
  }
  record.insert(record.end(), packed.begin(), packed.end());
  if (m.flags & kFlagDescriptor) {
    const std::size_t descriptor = m.data + m.compressed_size;
    // Where the CRC will stand once the descriptor is appended, past the signature if there is
    // one. It is taken before the insert, while record.size() is still the descriptor's start.
    const std::size_t at = record.size() + (m.record_end - descriptor == 16 ? 4 : 0);
    record.insert(record.end(), bytes.begin() + static_cast<std::ptrdiff_t>(descriptor),
                  bytes.begin() + static_cast<std::ptrdiff_t>(m.record_end));
    Put32(record, at, crc);
    Put32(record, at + 4, static_cast<std::uint32_t>(packed.size()));
    Put32(record, at + 8, static_cast<std::uint32_t>(content.size()));
  }

  std::vector<std::uint8_t> result(bytes.begin(),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(m.local_header));
  result.insert(result.end(), record.begin(), record.end());
  result.insert(result.end(), bytes.begin() + static_cast<std::ptrdiff_t>(m.record_end),
                bytes.end());

  // Everything after the record moved by the same amount.
  const auto moved = [&](std::size_t offset) {
    // In the example of 151 bytes becoming 131, a directory at 500 moves to 480, while offsets
    // before the record's end stay. Adding new_record last keeps the unsigned sum from going below
    // zero.
    return offset >= m.record_end ? offset - old_record + new_record : offset;
  };
  for (const ZipMember& other : archive.members) {
    // Entries are found at their new place in result, since the directory lies behind every
    // record, and the offset written there is the moved one too. For members before the replaced
    // one this writes back the same value.
    const std::size_t entry = moved(other.directory_entry);
    Put32(result, entry + 42, static_cast<std::uint32_t>(moved(other.local_header)));
  }
  const std::size_t entry = moved(m.directory_entry);
  Put32(result, entry + 16, crc);
  Put32(result, entry + 20, static_cast<std::uint32_t>(packed.size()));
  Put32(result, entry + 24, static_cast<std::uint32_t>(content.size()));
  // The directory's offset is the only end record field to change: its entries keep their number
  // and lengths, so the count and size still hold.
  Put32(result, moved(archive.end_record) + 16,
        static_cast<std::uint32_t>(moved(archive.directory)));
  out = std::move(result);
  return true;
}

}  // namespace wellory
