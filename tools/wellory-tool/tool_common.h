// Helpers every verb of wellory-tool shares: exit codes, error lines, and
// loading and writing level files with the reason printed on failure.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/level_files.h"
#include "data/level_image.h"
#include "data/rom_container.h"

namespace wellory::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitNo = 1;   // a verb's negative answer
inline constexpr int kExitBad = 2;  // usage error, invalid file, failed write

// Prints "wellory-tool: message" as one line on stderr, control characters
// escaped and cut to kToolErrorMaxChars with "…".
inline constexpr std::size_t kToolErrorMaxChars = 1000;
void ToolError(const std::string& message);

// Reports an error line (ToolError) and gives the exit status of a refused
// call, for `return ErrorExit("...")`.
int ErrorExit(const std::string& message);

// The exit status of a verb whose work succeeded or failed (the failure
// already reported).
constexpr int ExitStatus(bool done) {
  return done ? kExitOk : kExitBad;
}

// A level file named on the command line, and the member of a zip archive to
// take ROM 118 from (empty: the only one there is).
struct LevelFileArg {
  std::string path;
  std::string member;
};

// A level file as loaded.
struct LoadedFile {
  LevelData data;  // as the editor holds it after loading (image zero outside the file)
  FileKind kind{};
  RomSource source;                 // where a ROM 118 came from, for writing it back
  std::vector<std::uint8_t> bytes;  // the file as read
};

// Loads either kind by content into a fresh LoadedFile; a ROM 118 also from a
// 4 KB chip or a zip archive (the member is needed when an archive holds
// several). On failure prints the reason and returns false.
bool LoadLevelFileOrReport(const LevelFileArg& file, LoadedFile& loaded);

// Loads a ROM 118 (from any container) given with --base; a TLD file or an
// invalid image is refused with the reason.
bool LoadBaseRomOrReport(const LevelFileArg& base, LoadedFile& loaded);

// The largest file read as a level file or ROM set.
inline constexpr std::size_t kLargestLevelFile = std::size_t{16} << 20;

// Writes data as kind: a TLD file, or ROM 118 in the container that out's
// name asks for (see RomSourceForOutput: .118 a bare image, .zip the archive
// it came from, else the container it came from), printing the reason on
// failure.
bool WriteLevelFileOrReport(const std::filesystem::path& out, const LevelData& data, FileKind kind,
                            const RomSource& source,
                            std::initializer_list<std::filesystem::path> inputs = {});

// Inputs that are read whole, each with a stated limit.
inline constexpr std::size_t kMiB = std::size_t{1} << 20;
inline constexpr std::size_t kLargestJson = 64 * kMiB;
inline constexpr std::size_t kLargestPatch = 16 * kMiB;
inline constexpr std::size_t kLargestScript = 16 * kMiB;

// Reads a whole input file of at most limit bytes (whole MiB). A larger file
// is refused as "PATH: larger than N MiB", whatever it holds. Errors are
// printed after context (e.g. "replay: ").
bool ReadInputOrReport(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                       const std::string& context = "");

// Whether out is the same file as one of inputs (by device and inode,
// through any name or link), printing "cannot write OUT: it is the input
// IN" when it is. Names that do not exist reach no input.
bool OutputIsAnInputOrReport(const std::filesystem::path& out,
                             std::initializer_list<std::filesystem::path> inputs);

// SafeWriteFile, printing the reason on failure. An output that is one of
// inputs is refused first, and nothing is written.
bool WriteFileOrReport(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::initializer_list<std::filesystem::path> inputs = {});
bool WriteTextOrReport(const std::filesystem::path& path, std::string_view text,
                       std::initializer_list<std::filesystem::path> inputs = {});

// The kind named by an extension: .118 and .zip hold a ROM 118, .tld is a TLD
// file (either case). False for others.
bool FileKindForPath(const std::filesystem::path& path, FileKind& kind);

// The kind of an output file: --to (rom or tld) when given, else its
// extension. False, with the reason printed, when neither names one.
bool OutputKindOrReport(const std::string& to, const std::filesystem::path& out, FileKind& kind);

const char* KindName(FileKind kind);  // "rom" or "tld"

// JSON text for people and diffs: objects one member per line, arrays of
// plain values on one line, ending with a newline.
std::string DumpReadableJson(const nlohmann::json& value);
std::string DumpReadableJson(const nlohmann::ordered_json& value);

}  // namespace wellory::tool
