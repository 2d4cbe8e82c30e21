/*
 * Does the shared work of reading inputs, writing outputs and printing JSON for the verbs.
 * Functions that can fail print one line through ToolError and return false, so a caller only has
 * to pass the failure on. Loading goes through a size-limited read and then a parse by content;
 * writing first builds the bytes in memory, then refuses an output that is one of the inputs, and
 * only then touches the disk. The JSON writer is a recursive template, used for both the sorted
 * and the ordered kind.
 */
#include "tool_common.h"

#include <iostream>

#include "data/display_text.h"
#include "data/file_names.h"
#include "data/safe_write.h"

namespace wellory::tool {

void ToolError(const std::string& message) {
  // Names and script text in the message reach the terminal escaped, and the
  // line stays a line: long names are cut where they are put in, and the
  // whole is held to a few of them.
  std::cerr << "wellory-tool: " << DisplayText(message, kToolErrorMaxChars) << "\n";
}

int ErrorExit(const std::string& message) {
  ToolError(message);
  return kExitBad;
}

bool LoadLevelFileOrReport(const LevelFileArg& file, LoadedFile& loaded) {
  // Clears what an earlier load left, so a failed call does not leave old data behind.
  loaded = LoadedFile{};
  if (!ReadInputOrReport(file.path, kLargestLevelFile, loaded.bytes)) return false;
  RomLookup lookup;
  lookup.member = file.member;
  const ReadResult r =
      ParseAnyLevelFile(loaded.bytes, lookup, loaded.data, loaded.kind, loaded.source);
  if (r.ok()) return true;
  std::string reason = DescribeReadError(r);
  if (r.error == ReadError::NeedMember) reason += "; choose one with --member NAME";
  ToolError(file.path + ": " + reason);
  return false;
}

// Loads first and looks at the kind afterwards, so loaded is filled even when a TLD file is
// refused.
bool LoadBaseRomOrReport(const LevelFileArg& base, LoadedFile& loaded) {
  if (!LoadLevelFileOrReport(base, loaded)) return false;
  if (loaded.kind == FileKind::Rom) return true;
  ToolError(base.path + ": --base must be a ROM 118 image, not a TLD file");
  return false;
}

bool WriteLevelFileOrReport(const std::filesystem::path& out, const LevelData& data, FileKind kind,
                            const RomSource& source,
                            std::initializer_list<std::filesystem::path> inputs) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  // The bytes are complete before the file is opened, so a failure here leaves an existing output
  // as it was. The name goes along because it chooses the container.
  if (!SerializeLevelFileTo(Utf8FromPath(out), data, kind, source, BuiltInZipCodec(), bytes,
                            error)) {
    ToolError(out.string() + ": " + error);
    return false;
  }
  return WriteFileOrReport(out, bytes, inputs);
}

bool ReadInputOrReport(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                       const std::string& context) {
  // A file known to be larger is refused before any of it is read.
  std::error_code ec;
  // Fails for a pipe, for example; then the bounded read below has to find out whether the input
  // is too large.
  const auto size = std::filesystem::file_size(path, ec);
  if (!ec && size > limit) {
    // The division is exact only for limits of whole MiB: 16 * kMiB gives "16".
    ToolError(context + path + ": larger than " + std::to_string(limit / kMiB) + " MiB");
    bytes.clear();
    return false;
  }
  std::string error;
  // One byte more than allowed is read, so that a larger file (or one that
  // grows, or a pipe) is refused rather than cut short.
  if (!ReadFileBytes(path, bytes, error, limit + 1)) {
    ToolError(context + error);
    return false;
  }
  if (bytes.size() > limit) {
    ToolError(context + path + ": larger than " + std::to_string(limit / kMiB) + " MiB");
    bytes.clear();
    return false;
  }
  return true;
}

bool OutputIsAnInputOrReport(const std::filesystem::path& out,
                             std::initializer_list<std::filesystem::path> inputs) {
  for (const std::filesystem::path& input : inputs) {
    std::error_code ec;
    // An error, such as an output that does not exist yet, counts as a different file. Empty
    // inputs are skipped, so callers may pass a path that was not given.
    if (input.empty() || !std::filesystem::equivalent(out, input, ec) || ec) continue;
    ToolError(CannotText("write", out, "it is the input " + DisplayText(input.string())));
    return true;
  }
  return false;
}

bool WriteFileOrReport(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                       std::initializer_list<std::filesystem::path> inputs) {
  if (OutputIsAnInputOrReport(path, inputs)) return false;
  std::string error;
  if (SafeWriteFile(path, bytes, error)) return true;
  ToolError(error);
  return false;
}

bool WriteTextOrReport(const std::filesystem::path& path, std::string_view text,
                       std::initializer_list<std::filesystem::path> inputs) {
  // Copied to bytes as it stands, so line ends are not changed.
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return WriteFileOrReport(path, bytes, inputs);
}

// On false, kind is left unchanged.
bool FileKindForPath(const std::filesystem::path& path, FileKind& kind) {
  const std::string ext = LowerExtension(Utf8FromPath(path));
  if (ext == ".118" || ext == ".zip") {
    kind = FileKind::Rom;
    return true;
  }
  if (ext == ".tld") {
    kind = FileKind::Tld;
    return true;
  }
  return false;
}

// --to wins over the extension, so "x.tld" with --to rom is a ROM. Any other value of to falls
// through to the extension.
bool OutputKindOrReport(const std::string& to, const std::filesystem::path& out, FileKind& kind) {
  if (to == "rom") {
    kind = FileKind::Rom;
    return true;
  }
  if (to == "tld") {
    kind = FileKind::Tld;
    return true;
  }
  if (FileKindForPath(out, kind)) return true;
  ToolError("cannot tell what to write to " + out.string() +
            ": name it .118 or .TLD, or give --to rom|tld");
  return false;
}

const char* KindName(FileKind kind) {
  return kind == FileKind::Rom ? "rom" : "tld";
}

namespace {

template <typename Json>
bool IsFlatArray(const Json& j) {
  // Only the direct elements are looked at; an empty array counts as flat.
  if (!j.is_array()) return false;
  for (const auto& e : j)
    if (e.is_array() || e.is_object()) return false;
  return true;
}

// Objects and nested arrays are spread over lines, two spaces per level, while flat arrays and
// plain values stay on one. For example {"a":[1,2],"b":[[3]]} puts a on one line as [1, 2] and
// opens b over several. The caller has already written the indent of the first line, so only the
// following lines are padded here.
template <typename Json>
void DumpInto(const Json& j, int indent, std::string& out) {
  const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
  const std::string inner(static_cast<std::size_t>(indent + 1) * 2, ' ');
  // An empty object goes to the last branch and comes out as {}.
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!first) out += ",\n";
      first = false;
      // The key is made into a JSON value first, so that dump adds the quotes and escapes.
      out += inner + Json(it.key()).dump() + ": ";
      DumpInto(it.value(), indent + 1, out);
    }
    out += "\n" + pad + "}";
  } else if (j.is_array() && !j.empty() && !IsFlatArray(j)) {
    out += "[\n";
    bool first = true;
    for (const auto& e : j) {
      if (!first) out += ",\n";
      first = false;
      out += inner;
      DumpInto(e, indent + 1, out);
    }
    out += "\n" + pad + "]";
  } else if (j.is_array()) {
    out += "[";
    bool first = true;
    for (const auto& e : j) {
      if (!first) out += ", ";
      first = false;
      out += e.dump();
    }
    out += "]";
  } else {
    out += j.dump();
  }
}

}  // namespace

// nlohmann::json keeps its keys sorted, so the output does not depend on the order of insertion.
std::string DumpReadableJson(const nlohmann::json& value) {
  std::string out;
  DumpInto(value, 0, out);
  out += "\n";
  return out;
}

// Here the members come out in the order in which they were inserted.
std::string DumpReadableJson(const nlohmann::ordered_json& value) {
  std::string out;
  DumpInto(value, 0, out);
  out += "\n";
  return out;
}

}  // namespace wellory::tool
