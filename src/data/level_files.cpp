/*
 * Converts level data to and from bytes in two formats, the 2048-byte ROM 118 image and the
 * 4995-byte TLD file, and reads such files from disk. A read goes through ReadFileBytes to a
 * parser, which checks the signature, the length and the level shapes before it stores anything.
 * When the kind is not known beforehand, the first bytes pick the parser, and ParseLevelFileAs
 * then brings the byte and double forms of the coordinates into step. Serializing does no such
 * step: it writes what the image, or the doubles and tables, hold at that moment.
 */
#include "data/level_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "data/bit_cast.h"
#include "data/file_names.h"

namespace wellory {
namespace {

std::string HexBytes(std::span<const std::uint8_t> bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

ReadResult Refuse(ReadError error, std::string detail) {
  return {error, std::move(detail)};
}

// Level-shape entries of an 896-byte table block; Ok when all name a shape.
ReadResult CheckLevelShapes(std::span<const std::uint8_t> table_bytes) {
  // The three 16 by 16 arrays ahead of level_shape put it at offset 768 of the block: byte 1148 of
  // a ROM image (380 + 768) and byte 4867 of a TLD file (4099 + 768).
  const std::size_t at = offsetof(ShapeTables, level_shape);
  for (int level = 0; level < kLevelCount; ++level) {
    const int shape = table_bytes[at + static_cast<std::size_t>(level)];
    if (shape >= kShapeCount) {
      return Refuse(ReadError::LevelShapeRange,
                    "level " + std::to_string(level + 1) + " names shape " + std::to_string(shape) +
                        " (level_shape[" + std::to_string(level) + "]); shapes are numbered 0..15");
    }
  }
  return {};
}

// Folds from p[7] down to p[0], so p[0] ends in the lowest bits whatever the host's byte order.
// The bytes 00 00 00 00 00 00 F0 3F give 0x3FF0000000000000, which is 1.0. p must have eight
// readable bytes.
double ReadDoubleLE(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return BitCast<double>(bits);
}

void WriteDoubleLE(double v, std::uint8_t* p) {
  std::uint64_t bits = BitCast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) {
    p[i] = static_cast<std::uint8_t>(bits & 0xFF);
    bits >>= 8;
  }
}

std::string ErrnoText(int err) {
  return std::generic_category().message(err);
}

}  // namespace

// The signature is tested before the length, over as many of its four bytes as there are: 3B 01
// alone is TooShort, 3B 02 alone is BadSignature. Empty input matches trivially and ends as
// TooShort. The copy comes last, which keeps image unchanged on a refusal.
ReadResult ParseRomImage(std::span<const std::uint8_t> bytes, LevelImage& image) {
  const std::size_t head = std::min<std::size_t>(bytes.size(), 4);
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head),
                  std::begin(kRomSignature))) {
    return Refuse(ReadError::BadSignature, "not a ROM 118 image: starts with " +
                                               HexBytes(bytes.first(head)) + ", not 3B 01 CE 3C");
  }
  if (bytes.size() < kImageSize) {
    return Refuse(ReadError::TooShort, "ROM 118 image too short: " + std::to_string(bytes.size()) +
                                           " bytes, needs 2048");
  }
  ReadResult check = CheckLevelShapes(bytes.subspan(kTablesOffset, kTablesSize));
  if (!check.ok()) return check;
  std::copy_n(bytes.begin(), kImageSize, ImageBytes(image).begin());
  return {};
}

ReadResult ParseTldFile(std::span<const std::uint8_t> bytes, ShapeCoords& coords,
                        ShapeTables& tables) {
  const std::size_t head = std::min<std::size_t>(bytes.size(), 3);
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head),
                  std::begin(kTldHeader))) {
    return Refuse(
        ReadError::BadSignature,
        "not a TLD file: starts with " + HexBytes(bytes.first(head)) + ", not \"TLD\" (54 4C 44)");
  }
  if (bytes.size() < kTldSize) {
    return Refuse(ReadError::TooShort,
                  "TLD file too short: " + std::to_string(bytes.size()) + " bytes, needs 4995");
  }
  ReadResult check = CheckLevelShapes(bytes.subspan(kTldTablesOffset, kTablesSize));
  if (!check.ok()) return check;
  // The x doubles of all shapes fill bytes 3 to 2050 and the y doubles 2051 to 4098, shape by
  // shape; x of shape 1, point 0 is at 3 + 16 * 8 = 131. p runs on through both loops, so they
  // must stay in this order, which SerializeTldFile shares.
  const std::uint8_t* p = bytes.data() + kTldCoordsOffset;
  for (int s = 0; s < kShapeCount; ++s) {
    for (int q = 0; q < kPointCount; ++q, p += 8) coords.shape_x[s][q] = ReadDoubleLE(p);
  }
  for (int s = 0; s < kShapeCount; ++s) {
    for (int q = 0; q < kPointCount; ++q, p += 8) coords.shape_y[s][q] = ReadDoubleLE(p);
  }
  std::copy_n(bytes.begin() + kTldTablesOffset, kTablesSize, TableBytes(tables).begin());
  return {};
}

std::vector<std::uint8_t> SerializeRomImage(const LevelImage& image) {
  const auto bytes = ImageBytes(image);
  return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> SerializeTldFile(const ShapeCoords& coords, const ShapeTables& tables) {
  std::vector<std::uint8_t> out(kTldSize);
  std::copy(std::begin(kTldHeader), std::end(kTldHeader), out.begin());
  std::uint8_t* p = out.data() + kTldCoordsOffset;
  for (int s = 0; s < kShapeCount; ++s) {
    for (int q = 0; q < kPointCount; ++q, p += 8) WriteDoubleLE(coords.shape_x[s][q], p);
  }
  for (int s = 0; s < kShapeCount; ++s) {
    for (int q = 0; q < kPointCount; ++q, p += 8) WriteDoubleLE(coords.shape_y[s][q], p);
  }
  const auto table_bytes = TableBytes(tables);
  std::copy(table_bytes.begin(), table_bytes.end(), out.begin() + kTldTablesOffset);
  return out;
}

// kind is set only on a match. The length tests come first because std::equal would otherwise read
// past a shorter span.
bool SniffFileKind(std::span<const std::uint8_t> bytes, FileKind& kind) {
  if (bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, kRomSignature)) {
    kind = FileKind::Rom;
    return true;
  }
  if (bytes.size() >= 3 && std::equal(bytes.begin(), bytes.begin() + 3, kTldHeader)) {
    kind = FileKind::Tld;
    return true;
  }
  return false;
}

ReadResult ParseLevelFileAs(std::span<const std::uint8_t> bytes, FileKind kind, LevelData& data) {
  if (kind == FileKind::Rom) {
    ReadResult r = ParseRomImage(bytes, data.image);
    // A ROM image holds coordinates only as bytes; without this step the doubles would still be
    // those of the level data loaded before.
    if (r.ok()) LoadShapeCoords(data);
    return r;
  }
  ReadResult r = ParseTldFile(bytes, data.coords, data.image.tables);
  // The tables of a TLD file carry coordinate bytes too, but the doubles win: x_bytes and y_bytes
  // are overwritten from them here.
  if (r.ok()) SyncShapeBytes(data);
  return r;
}

// A ROM image is written from its bytes alone, without a look at the doubles, so the caller must
// have synced the coordinate bytes and updated the derived tables first.
std::vector<std::uint8_t> SerializeLevelFile(const LevelData& data, FileKind kind) {
  return kind == FileKind::Rom ? SerializeRomImage(data.image)
                               : SerializeTldFile(data.coords, data.image.tables);
}

std::string LowerExtension(std::string_view name) {
  std::string ext = Utf8FromPath(PathFromUtf8(name).extension());
  for (char& c : ext) {
    // Only A to Z are changed, so the result does not depend on the locale and the bytes of
    // non-ASCII UTF-8 characters stay whole.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

ReadResult ParseLevelFile(std::span<const std::uint8_t> bytes, LevelData& data, FileKind& kind) {
  FileKind found{};
  // Without this test an empty file would fail the sniff and be refused as a bad signature with no
  // bytes to show.
  if (bytes.empty()) return Refuse(ReadError::TooShort, "the file is empty");
  if (!SniffFileKind(bytes, found)) {
    return Refuse(ReadError::BadSignature,
                  "neither a ROM 118 image (3B 01 CE 3C) nor a TLD file (\"TLD\"): starts with " +
                      HexBytes(bytes.first(std::min<std::size_t>(bytes.size(), 4))));
  }
  ReadResult r = ParseLevelFileAs(bytes, found, data);
  // kind changes only together with data, so a refused file leaves the caller's pair consistent.
  if (r.ok()) kind = found;
  return r;
}

// Collects into a local buffer, so bytes keeps its old content on failure. A file longer than
// max_bytes is cut there and still returns true; by default that is at 1048576 bytes.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::string& error_text, std::size_t max_bytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file may show as an error code or only as a status of not_found; either ends here,
  // with the system's text when there is one.
  if (ec || !std::filesystem::exists(status)) {
    error_text = "cannot open " + Utf8FromPath(path) + ": " +
                 (ec ? ec.message() : std::string("no such file"));
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    error_text = "cannot read " + Utf8FromPath(path) + ": it is a directory";
    return false;
  }
  // A pipe or a device would block or never end; only plain files are read.
  if (!std::filesystem::is_regular_file(status)) {
    error_text = "cannot read " + Utf8FromPath(path) + ": not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error_text = "cannot open " + Utf8FromPath(path) + ": " + ErrnoText(errno);
    return false;
  }
  std::vector<std::uint8_t> out;
  char chunk[65536];
  while (out.size() < max_bytes) {
    const std::size_t want = std::min(sizeof chunk, max_bytes - out.size());
    in.read(chunk, static_cast<std::streamsize>(want));
    const auto got = static_cast<std::size_t>(in.gcount());
    out.insert(out.end(), chunk, chunk + got);
    // A short read means the end of the file or an error. A file of 100000 bytes gives 65536, then
    // 34464, and stops. The end sets eofbit and failbit but not badbit, so the test of bad() below
    // catches only real read errors.
    if (got < want) break;
  }
  if (in.bad()) {
    error_text = "cannot read " + Utf8FromPath(path) + ": read error";
    return false;
  }
  bytes = std::move(out);
  return true;
}

ReadResult ReadRomFile(const std::filesystem::path& path, LevelImage& image) {
  std::vector<std::uint8_t> bytes;
  std::string error_text;
  if (!ReadFileBytes(path, bytes, error_text)) return Refuse(ReadError::CannotOpen, error_text);
  return ParseRomImage(bytes, image);
}

ReadResult ReadTldFile(const std::filesystem::path& path, ShapeCoords& coords,
                       ShapeTables& tables) {
  std::vector<std::uint8_t> bytes;
  std::string error_text;
  if (!ReadFileBytes(path, bytes, error_text)) return Refuse(ReadError::CannotOpen, error_text);
  return ParseTldFile(bytes, coords, tables);
}

ReadResult ReadLevelFile(const std::filesystem::path& path, LevelData& data, FileKind& kind) {
  std::vector<std::uint8_t> bytes;
  std::string error_text;
  if (!ReadFileBytes(path, bytes, error_text)) return Refuse(ReadError::CannotOpen, error_text);
  return ParseLevelFile(bytes, data, kind);
}

// The detail of a refusal wins; the fixed texts serve results that carry only an error code.
std::string DescribeReadError(const ReadResult& result) {
  if (!result.detail.empty()) return result.detail;
  switch (result.error) {
    case ReadError::Ok:
      return "ok";
    case ReadError::CannotOpen:
      return "cannot open the file";
    case ReadError::TooShort:
      return "the file is too short";
    case ReadError::BadSignature:
      return "the file has the wrong signature";
    case ReadError::LevelShapeRange:
      return "a level names a shape above 15";
    case ReadError::BadArchive:
      return "a damaged zip archive";
    case ReadError::NoRomInArchive:
      return "no ROM 118 in this zip archive";
    case ReadError::NeedMember:
      return "ROM 118 is in several members; choose one";
    case ReadError::NoSuchMember:
      return "no such member";
  }
  return "unknown error";
}

}  // namespace wellory
