// info FILE [--json]: what a level file holds, with its derived tables as
// stored and as a save would recompute them.
#include <nlohmann/json.hpp>

#include <charconv>
#include <iostream>
#include <sstream>
#include <string>

#include "data/derived_tables.h"
#include "platform/headless/json_numbers.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

struct InfoOptions {
  LevelFileArg file;
  bool json = false;
};

// With no precision given, to_chars writes the fewest digits that read back as the same double, so
// 0.1 prints as 0.1. It adds no terminating NUL, so the string is built from the range up to
// r.ptr. The longest such text for a double has 24 characters, which fits in buf.
std::string ShortestDouble(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// p must point at no fewer than n bytes; callers pass a table row together with its own count.
nlohmann::json ByteArray(const std::uint8_t* p, int n) {
  nlohmann::json a = nlohmann::json::array();
  for (int i = 0; i < n; ++i) a.push_back(p[i]);
  return a;
}

// Stored values go under plain keys, and the recomputed directions and lengths under the same
// names with computed_ in front, so a reader can compare the two without knowing the rules.
// Nothing else is read from computed. This JSON type sorts its keys, so the order of the
// assignments does not show in the output.
nlohmann::json InfoJson(const LevelData& data, FileKind kind, const RomSource& source,
                        const ShapeTables& computed) {
  const ShapeTables& t = data.image.tables;
  nlohmann::json out;
  out["kind"] = KindName(kind);
  if (kind == FileKind::Rom) {
    // The enum value is the index, so these names must stand in the order of RomContainer's values
    // and cover each of them.
    const char* containers[] = {"image", "chip", "zip"};
    out["container"] = containers[static_cast<int>(source.container)];
    if (source.container == RomContainer::Zip) out["member"] = source.member;
    out["identity"] = DescribeRom118(ImageBytes(data.image), ShippedRomTable());
  }
  out["level_shape"] = ByteArray(t.level_shape, kLevelCount);
  nlohmann::json shapes = nlohmann::json::array();
  for (int s = 0; s < kShapeCount; ++s) {
    nlohmann::json j;
    j["x_bytes"] = ByteArray(t.x_bytes[s], kPointCount);
    j["y_bytes"] = ByteArray(t.y_bytes[s], kPointCount);
    j["directions"] = ByteArray(t.directions[s], kPointCount);
    j["level_scale"] = t.level_scale[s];
    j["y_origin"] = t.y_origin[s];
    j["eye_y_lo"] = t.eye_y_lo[s];
    j["eye_y_hi"] = t.eye_y_hi[s];
    j["open_flag"] = t.open_flag[s];
    j["length_lo"] = t.length_lo[s];
    j["length_hi"] = t.length_hi[s];
    j["computed_directions"] = ByteArray(computed.directions[s], kPointCount);
    j["computed_length_lo"] = computed.length_lo[s];
    j["computed_length_hi"] = computed.length_hi[s];
    // Only a TLD work file has doubles of its own, so these two keys are absent for a ROM.
    if (kind == FileKind::Tld) {
      nlohmann::json xs = nlohmann::json::array(), ys = nlohmann::json::array();
      for (int p = 0; p < kPointCount; ++p) {
        xs.push_back(DoubleToJson(data.coords.shape_x[s][p]));
        ys.push_back(DoubleToJson(data.coords.shape_y[s][p]));
      }
      j["shape_x"] = xs;
      j["shape_y"] = ys;
    }
    shapes.push_back(j);
  }
  out["shapes"] = shapes;
  return out;
}

// length_hi counts steps of 128: length_hi 3 and length_lo 5 give 3 * 128 + 5 = 389. The bytes are
// promoted to int first, so even 255 and 255 (32895) cannot overflow.
int LengthCode(const ShapeTables& t, int s) {
  return t.length_hi[s] * 128 + t.length_lo[s];
}

void PrintInfoText(std::ostream& os, const std::string& file, const LevelData& data, FileKind kind,
                   const RomSource& source, const ShapeTables& computed) {
  const ShapeTables& t = data.image.tables;
  os << file << ": "
     << (kind == FileKind::Rom ? DescribeRomContainer(source)
                               : "TLD work file (coordinate bytes rounded from its doubles)")
     << "\n";
  if (kind == FileKind::Rom)
    os << "identified as: " << DescribeRom118(ImageBytes(data.image), ShippedRomTable()) << "\n";
  os << "levels (level: shape):";
  // Levels are numbered from 1 in the text but indexed from 0, while shapes keep their index. The
  // int() casts here and below matter: a std::uint8_t sent to a stream prints as a character, not
  // a number.
  for (int l = 0; l < kLevelCount; ++l) os << " " << (l + 1) << ":" << int(t.level_shape[l]);
  os << "\n";
  std::string stale;
  for (int s = 0; s < kShapeCount; ++s) {
    os << "\nshape " << s << " (";
    std::string users;
    for (int l = 0; l < kLevelCount; ++l) {
      // Searches the level table backwards, from shape to levels: if entries 2 and 6 both hold
      // shape 5, shape 5 gets "3, 7".
      if (t.level_shape[l] == s) users += (users.empty() ? "" : ", ") + std::to_string(l + 1);
    }
    // A comma in users appears only once a second level has been added, so it decides between
    // "level" and "levels". The list of stale shapes below uses the same test.
    os << (users.empty() ? "used by no level"
                         : (users.find(',') == std::string::npos ? "level " : "levels ") + users)
       << "): " << (t.open_flag[s] ? "open" : "closed") << " (open_flag " << int(t.open_flag[s])
       << "), level_scale " << int(t.level_scale[s]) << ", y_origin " << int(t.y_origin[s])
       << ", eye height " << EyeHeight(t, s) << " (eye_y_hi " << int(t.eye_y_hi[s]) << ", eye_y_lo "
       << int(t.eye_y_lo[s]) << ")\n";
    os << "  points:";
    for (int p = 0; p < kPointCount; ++p)
      os << " (" << int(t.x_bytes[s][p]) << "," << int(t.y_bytes[s][p]) << ")";
    os << "\n";
    if (kind == FileKind::Tld) {
      os << "  doubles:";
      for (int p = 0; p < kPointCount; ++p)
        os << " (" << ShortestDouble(data.coords.shape_x[s][p]) << ","
           << ShortestDouble(data.coords.shape_y[s][p]) << ")";
      os << "\n";
    }
    // One differing point is enough to make the shape stale; only then is the recomputed row
    // printed, with a star at each value that differs.
    bool dirs_same = true;
    for (int p = 0; p < kPointCount; ++p)
      dirs_same &= t.directions[s][p] == computed.directions[s][p];
    os << "  directions:";
    for (int p = 0; p < kPointCount; ++p) os << " " << int(t.directions[s][p]);
    if (dirs_same) {
      os << " (up to date)\n";
    } else {
      os << "\n  recomputed:";
      for (int p = 0; p < kPointCount; ++p) {
        os << " " << int(computed.directions[s][p]);
        if (t.directions[s][p] != computed.directions[s][p]) os << "*";
      }
      os << " (* differs)\n";
    }
    // Compares the two bytes, not the combined code, because different pairs can give the same
    // code: 1 and 0 make 128, and so do 0 and 128.
    const bool length_same =
        t.length_hi[s] == computed.length_hi[s] && t.length_lo[s] == computed.length_lo[s];
    os << "  length code: " << LengthCode(t, s) << " (length_hi " << int(t.length_hi[s])
       << ", length_lo " << int(t.length_lo[s]) << ")";
    if (length_same) {
      os << " (up to date)\n";
    } else {
      os << ", recomputed " << LengthCode(computed, s) << " (length_hi "
         << int(computed.length_hi[s]) << ", length_lo " << int(computed.length_lo[s]) << ") *\n";
    }
    // Directions and length are judged separately above but count together here, so a shape is
    // listed once even when both differ.
    if (!dirs_same || !length_same) stale += (stale.empty() ? "" : ", ") + std::to_string(s);
  }
  if (stale.empty()) {
    os << "\nderived tables: up to date\n";
  } else {
    os << "\nderived tables: stale ("
       << (stale.find(',') == std::string::npos ? "shape " : "shapes ") << stale << ")\n";
  }
}

int RunInfo(const InfoOptions& opt) {
  LoadedFile file;
  if (!LoadLevelFileOrReport(opt.file, file)) return kExitBad;
  // The recomputation works on a copy, so the tables in file stay as stored and both versions can
  // be shown side by side. Nothing is written back to the file.
  ShapeTables computed = file.data.image.tables;
  UpdateDerivedTables(computed);
  if (opt.json) {
    std::cout << DumpReadableJson(InfoJson(file.data, file.kind, file.source, computed));
  } else {
    PrintInfoText(std::cout, opt.file.path, file.data, file.kind, file.source, computed);
  }
  return kExitOk;
}

}  // namespace

void AddInfoVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<InfoOptions>(
      app, exit_code, "info",
      "Show what a ROM 118 or TLD file holds: the container (and member) of a ROM, which ROM "
      "it is (the game's own, a known hack or edited), levels, shapes, view parameters and "
      "derived tables (stored and recomputed)",
      RunInfo);
  // CLI11 keeps references to the option fields and fills them when the command line is parsed,
  // after this function has returned, so opt must refer to storage that outlives this call.
  AddLevelFileArg(verb, "FILE", opt.file);
  verb->add_flag("--json", opt.json, "one JSON object instead of text");
}

}  // namespace wellory::tool
