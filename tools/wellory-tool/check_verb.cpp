// check FILE: validates a level file and reports stale derived tables and
// anything unusual; fix FILE [--out OUT]: recomputes the derived tables.
#include <CLI/CLI.hpp>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/derived_tables.h"
#include "level_text.h"
#include "tool_common.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

std::vector<std::string> Findings(const LevelData& data, FileKind kind,
                                  const std::vector<std::uint8_t>& file_bytes) {
  std::vector<std::string> out;
  const ShapeTables& t = data.image.tables;
  ShapeTables computed = t;
  UpdateDerivedTables(computed);
  for (int s : StaleShapes(t)) {
    std::vector<int> segments;
    for (int p = 0; p < kPointCount; ++p)
      if (t.directions[s][p] != computed.directions[s][p]) segments.push_back(p);
    std::string line = "shape " + std::to_string(s) + ": stale derived tables (";
    if (!segments.empty()) line += "direction codes of " + Numbered("segment", segments);
    if (StoredLengthCode(t, s) != StoredLengthCode(computed, s)) {
      if (!segments.empty()) line += "; ";
      line += "length code " + std::to_string(StoredLengthCode(t, s)) + ", recomputed " +
              std::to_string(StoredLengthCode(computed, s));
    }
    out.push_back(line + ")");
  }
  if (kind == FileKind::Tld) {
    for (int s = 0; s < kShapeCount; ++s) {
      for (int p = 0; p < kPointCount; ++p) {
        const double x = data.coords.shape_x[s][p], y = data.coords.shape_y[s][p];
        const std::string at = "shape " + std::to_string(s) + " point " + std::to_string(p) + " (" +
                               DoubleText(x) + ", " + DoubleText(y) + ")";
        if (!std::isfinite(x) || !std::isfinite(y)) {
          out.push_back(at + " is not a finite number");
        } else if (x < 0.0 || x > 255.0 || y < 0.0 || y > 255.0) {
          out.push_back(at + " lies outside 0..255");
        }
      }
    }
    // The editor replaces a TLD file's own coordinate bytes by the rounded
    // doubles when it loads the file; say so when they disagree.
    LevelData raw;
    if (ParseTldFile(file_bytes, raw.coords, raw.image.tables).ok()) {
      std::vector<int> shapes;
      for (int s = 0; s < kShapeCount; ++s) {
        bool same = true;
        for (int p = 0; p < kPointCount; ++p)
          same &= raw.image.tables.x_bytes[s][p] == t.x_bytes[s][p] &&
                  raw.image.tables.y_bytes[s][p] == t.y_bytes[s][p];
        if (!same) shapes.push_back(s);
      }
      if (!shapes.empty())
        out.push_back("the file's coordinate bytes do not follow its doubles in " +
                      Numbered("shape", shapes) + " (loading rounds them from the doubles)");
    }
  }
  for (int s = 0; s < kShapeCount; ++s) {
    const int n = SegmentCount(t, s);
    for (int i = 0; i < kPointCount; ++i) {
      for (int k = i + 1; k < kPointCount; ++k) {
        if (t.x_bytes[s][i] != t.x_bytes[s][k] || t.y_bytes[s][i] != t.y_bytes[s][k]) continue;
        const std::string pts = "points " + std::to_string(i) + " and " + std::to_string(k) +
                                " coincide at (" + std::to_string(t.x_bytes[s][i]) + ", " +
                                std::to_string(t.y_bytes[s][i]) + ")";
        if (k == i + 1 || (i == 0 && k == 15 && n == 16)) {
          const int segment = k == i + 1 ? i : 15;
          out.push_back("shape " + std::to_string(s) + ": segment " + std::to_string(segment) +
                        " has zero length (" + pts + ")");
        } else {
          out.push_back("shape " + std::to_string(s) + ": " + pts);
        }
      }
    }
  }
  return out;
}

struct CheckOptions {
  std::string file;
  std::string member;
};

int RunCheck(const CheckOptions& opt) {
  LevelData data;
  FileKind kind{};
  RomSource source;
  if (!LoadLevelFileOrReport(opt.file, data, kind, opt.member, &source)) return kExitBad;
  std::vector<std::uint8_t> bytes;
  if (!ReadInputOrReport(opt.file, kLargestLevelFile, bytes)) return kExitBad;
  auto findings = Findings(data, kind, bytes);
  for (const std::string& m : MisnamedMembers(bytes, RomLookup{}))
    findings.push_back("member " + m);
  for (const std::string& f : findings) std::cout << opt.file << ": " << f << "\n";
  if (findings.empty()) {
    std::cout << opt.file << ": clean ("
              << (kind == FileKind::Rom ? DescribeRomContainer(source) : "TLD file") << ")\n";
    return kExitOk;
  }
  return kExitNo;
}

struct FixOptions {
  std::string file;
  std::string member;
  std::string out;
};

int RunFix(const FixOptions& opt) {
  LevelData data;
  FileKind kind{};
  RomSource source;
  if (!LoadLevelFileOrReport(opt.file, data, kind, opt.member, &source)) return kExitBad;
  const std::string out = opt.out.empty() ? opt.file : opt.out;
  FileKind named{};
  if (FileKindForPath(out, named) && named != kind) {
    ToolError(out + " names another kind of file than " + opt.file + "; use convert");
    return kExitBad;
  }
  UpdateDerivedTables(data.image.tables);
  if (kind == FileKind::Rom) return WriteRomOrReport(out, data, source) ? kExitOk : kExitBad;
  return WriteFileOrReport(out, FileBytes(data, kind)) ? kExitOk : kExitBad;
}

}  // namespace

void AddCheckVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<CheckOptions>();
  CLI::App* sub = app.add_subcommand(
      "check",
      "Validate a level file and report stale derived tables and anything unusual "
      "(points outside 0..255, coincident points, a zip member named as ROM 118 that holds "
      "another chip). Exit 0 only when clean");
  sub->add_option("FILE", opt->file, kLevelFileHelp)->required();
  AddMemberOption(sub, opt->member);
  sub->callback([opt, &exit_code] { exit_code = RunCheck(*opt); });
}

void AddFixVerb(CLI::App& app, int& exit_code) {
  auto opt = std::make_shared<FixOptions>();
  CLI::App* sub = app.add_subcommand(
      "fix",
      "Recompute the derived tables as a save does and write the file (in place, safely, "
      "unless --out is given); a ROM 118 in a 4 KB chip or a zipped ROM set is written back "
      "into it with every other byte kept");
  sub->footer(kSaveHelp);
  sub->add_option("FILE", opt->file, kLevelFileHelp)->required();
  AddMemberOption(sub, opt->member);
  sub->add_option("--out", opt->out, "write here instead of over FILE (same kind)");
  sub->callback([opt, &exit_code] { exit_code = RunFix(*opt); });
}

}  // namespace wellory::tool
