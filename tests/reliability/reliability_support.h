// Helpers of the reliability tests: a replay run with its log, level files
// made by code, and running a command as an unprivileged user.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/editor.h"
#include "data/derived_tables.h"
#include "data/level_files.h"
#include "platform/headless/replay.h"
#include "support/rom_fixture.h"
#include "support/script_words.h"
#include "support/test_editor.h"
#include "support/tool_runner.h"

namespace wellory::testing {

using Bytes = std::vector<std::uint8_t>;

// Two contents of one file, before and after a save.
inline const Bytes kOld(64, 0x11);
inline const Bytes kNew(64, 0x22);

// A path as the log quotes it inside a quoted message.
inline std::string LoggedPath(const std::filesystem::path& path) {
  std::string out;
  for (char c : path.string()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

// A logged warning without the reason on its second line (the tests of the
// reasons themselves look at whole lines).
inline std::string WithoutReason(std::string line) {
  const std::size_t at = line.find("\\n");
  if (line.rfind("box ", 0) == 0 && at != std::string::npos) line.erase(at, line.rfind('"') - at);
  return line;
}
inline std::vector<std::string> WithoutReasons(std::vector<std::string> log) {
  for (std::string& line : log) line = WithoutReason(line);
  return log;
}
inline std::string WithoutReasons(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start))
    out += WithoutReason(text.substr(start, end - start)) + "\n";
  return out + WithoutReason(text.substr(start));
}

inline std::string CouldNotOpen(const std::filesystem::path& path) {
  return "box warning \"Could not open \\\"" + LoggedPath(path) + "\\\"\"";
}
inline std::string CouldNotSave(const std::filesystem::path& path) {
  return "box warning \"Could not save \\\"" + LoggedPath(path) + "\\\"\"";
}
inline const std::string kNotRomLine = "box warning \"Not a valid Tempest ROM 118 file\"";
inline const std::string kNotTldLine = "box warning \"Not a valid TLD file\"";

// One replay on a fresh editor, with its log kept.
struct ReplayRun {
  HeadlessPlatform platform;
  Editor editor{platform};
  std::vector<std::string> log;
  ReplayOutcome outcome;

  explicit ReplayRun(const std::string& text)
      : outcome(RunReplayText(text, platform, editor,
                              [this](const std::string& line) { log.push_back(line); })) {}
  bool Logged(const std::string& line) const {
    for (const std::string& l : log)
      if (l == line || WithoutReason(l) == line) return true;
    return false;
  }
  std::string LogText() const {
    std::string out;
    for (const std::string& l : log) out += l + "\n";
    return out;
  }
};

// Level data that a save writes back byte for byte: coordinate bytes follow
// the doubles and the derived tables are as a save computes them.
inline LevelData SavedForm(LevelData data) {
  SyncShapeBytes(data);
  UpdateDerivedTables(data.image.tables);
  return data;
}

inline LevelData RomData() {
  LevelData data;
  const std::vector<std::uint8_t> rom = MakeRomBytes();
  std::memcpy(&data.image, rom.data(), kImageSize);
  LoadShapeCoords(data);
  return SavedForm(data);
}

inline void SetDouble(std::vector<std::uint8_t>& tld, bool y, int shape, int point, double v) {
  const std::size_t at = kTldCoordsOffset + (y ? 2048 : 0) + 8 * (16 * shape + point);
  std::memcpy(tld.data() + at, &v, sizeof v);
}

inline std::size_t LevelShapeOffset(int level) {
  return offsetof(ShapeTables, level_shape) + static_cast<std::size_t>(level);
}

// Runs a shell command; its exit status (-1 when it did not exit).
inline int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// How to run a command so that file permissions apply to it: as it is for an
// ordinary user, through setpriv as nobody for root (which ignores them).
// Empty when neither works; *why then says so.
inline std::optional<std::string> UnprivilegedPrefix(std::string* why) {
  if (::geteuid() != 0) return std::string();
  const std::string prefix = "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  if (Shell(prefix + "true >/dev/null 2>&1") != 0) {
    if (why) *why = "running as root and setpriv cannot switch to nobody";
    return std::nullopt;
  }
  return prefix;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files in dir other than those named.
inline std::vector<std::string> OtherFiles(const std::filesystem::path& dir,
                                           const std::vector<std::string>& known) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    bool is_known = false;
    for (const std::string& k : known) is_known = is_known || k == name;
    if (!is_known) out.push_back(name);
  }
  return out;
}

}  // namespace wellory::testing
