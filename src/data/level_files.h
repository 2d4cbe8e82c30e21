// The two file formats, ROM 118 images and TLD work files, as functions on
// bytes and paths. No dialogs, menus or messages live here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/level_image.h"
#include "data/safe_write.h"

namespace wellory {

inline constexpr std::size_t kTldSize = 4995;
inline constexpr std::size_t kTldCoordsOffset = 3;
inline constexpr std::size_t kTldTablesOffset = 4099;
inline constexpr std::uint8_t kTldHeader[3] = {'T', 'L', 'D'};

enum class FileKind { Rom, Tld };

// Why a file was refused; Ok when it was taken.
enum class ReadError {
  Ok,
  CannotOpen,       // missing, unreadable, or a directory
  TooShort,         // fewer bytes than the format holds
  BadSignature,     // ROM: not 3B 01 CE 3C; TLD: not "TLD"
  LevelShapeRange,  // a level_shape entry above 15
  BadArchive,       // a zip archive that is damaged or of a kind not read
  NoRomInArchive,   // a zip archive without ROM 118
  NeedMember,       // ROM 118 in several members, and none was chosen
  NoSuchMember,     // the member chosen is not there, or is not ROM 118
};

struct ReadResult {
  ReadError error = ReadError::Ok;
  std::string detail;  // one line for a person, e.g. "level 3 names shape 16"
  bool ok() const { return error == ReadError::Ok; }
};

// Checks bytes as a ROM 118 image (at least 2048 bytes, the signature, every
// level_shape entry 0..15) and, when valid, copies the first 2048 of them into
// image; bytes after them are ignored. On refusal image is untouched.
ReadResult ParseRomImage(std::span<const std::uint8_t> bytes, LevelImage& image);
// Checks bytes as a TLD file (at least 4995 bytes, "TLD" exactly, every
// level_shape entry 0..15) and, when valid, copies its doubles into coords and
// its tables into tables. On refusal nothing is touched. The doubles are taken
// as they are (NaN and infinities included).
ReadResult ParseTldFile(std::span<const std::uint8_t> bytes, ShapeCoords& coords,
                        ShapeTables& tables);

std::vector<std::uint8_t> SerializeRomImage(const LevelImage& image);
std::vector<std::uint8_t> SerializeTldFile(const ShapeCoords& coords, const ShapeTables& tables);

// Takes bytes as the given kind, as ParseLevelFile does once it knows it.
ReadResult ParseLevelFileAs(std::span<const std::uint8_t> bytes, FileKind kind, LevelData& data);
// The bytes of data written as the given kind: the whole image, or "TLD",
// the doubles and the tables.
std::vector<std::uint8_t> SerializeLevelFile(const LevelData& data, FileKind kind);

// The extension of a file name or path (UTF-8), with its dot, in ASCII lower
// case: ".118", ".tld", ".zip"; empty when it has none.
std::string LowerExtension(std::string_view name);

// Which format bytes look like by their first bytes alone (no length check);
// false when neither.
bool SniffFileKind(std::span<const std::uint8_t> bytes, FileKind& kind);

// Takes bytes of either kind into data as the editor holds them after loading:
// a ROM image with its working coordinates set from the bytes, a TLD file with
// its coordinate bytes rounded from its doubles (the rest of the image is left
// as it was). On refusal data is untouched.
ReadResult ParseLevelFile(std::span<const std::uint8_t> bytes, LevelData& data, FileKind& kind);

// Reads a whole file (at most max_bytes). False when it cannot be opened or
// read, or is a directory; error_text then says why.
bool ReadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes,
                   std::string& error_text, std::size_t max_bytes = 1 << 20);

// Reading a file as the editor loads it: open, read, parse.
ReadResult ReadRomFile(const std::filesystem::path& path, LevelImage& image);
ReadResult ReadTldFile(const std::filesystem::path& path, ShapeCoords& coords, ShapeTables& tables);
// Either kind, by content, as ParseLevelFile.
ReadResult ReadLevelFile(const std::filesystem::path& path, LevelData& data, FileKind& kind);

std::string DescribeReadError(const ReadResult& result);

}  // namespace wellory
