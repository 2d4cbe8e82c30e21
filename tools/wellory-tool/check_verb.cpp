// check FILE: validates a level file and reports stale derived tables and
// anything unusual; fix FILE [--out OUT]: recomputes the derived tables.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "data/derived_tables.h"
#include "level_text.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

// Collects noteworthy facts about a loaded level file as lines of text, or rewrites the file with
// fresh derived tables. Both verbs begin with LoadLevelFileOrReport and return kExitBad when it
// fails. For check, Findings compares the loaded tables with a recomputed copy and examines the
// points; RunCheck adds the notes on archive members, prints the list and takes the exit code from
// whether it is empty. RunFix applies the same UpdateDerivedTables to the loaded tables themselves
// before writing them.
std::vector<std::string> Findings(const LevelData& data, FileKind kind,
                                  const std::vector<std::uint8_t>& file_bytes) {
  std::vector<std::string> out;
  const ShapeTables& t = data.image.tables;
  ShapeTables computed = t;
  UpdateDerivedTables(computed);
  for (int s : StaleShapes(t)) {
    std::vector<int> segments;
    // Stays empty when only the length code is stale; the line then names just that code, without
    // the separating semicolon.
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
        // Tested before the range, because comparisons with NaN are false and such a point would
        // otherwise pass as lying inside 0..255.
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
    // The file's bytes are parsed a second time because t already holds the rounded coordinates,
    // which would hide any disagreement. If this parse fails, the comparison is left out.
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
        // Compares the stored bytes, not the doubles, so two TLD points that round to the same
        // byte pair coincide here. As k starts above i, a pair is told once; three points on one
        // spot give three lines.
        if (t.x_bytes[s][i] != t.x_bytes[s][k] || t.y_bytes[s][i] != t.y_bytes[s][k]) continue;
        const std::string pts = "points " + std::to_string(i) + " and " + std::to_string(k) +
                                " coincide at (" + std::to_string(t.x_bytes[s][i]) + ", " +
                                std::to_string(t.y_bytes[s][i]) + ")";
        // Neighbouring points bound a segment: points 3 and 4 give segment 3. Points 0 and 15 are
        // neighbours only in a shape of 16 segments, where segment 15 joins them; otherwise the
        // pair is reported as merely coinciding.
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
  LevelFileArg file;
};

int RunCheck(const CheckOptions& opt) {
  LoadedFile file;
  if (!LoadLevelFileOrReport(opt.file, file)) return kExitBad;
  auto findings = Findings(file.data, file.kind, file.bytes);
  // These notes join the same list, so a misnamed member alone is enough to make the verb return
  // kExitNo.
  for (const std::string& m : MisnamedMembers(file.bytes, RomLookup{}))
    findings.push_back("member " + m);
  const std::string& name = opt.file.path;
  for (const std::string& f : findings) std::cout << name << ": " << f << "\n";
  if (findings.empty()) {
    std::cout << name << ": clean ("
              << (file.kind == FileKind::Rom ? DescribeRomContainer(file.source) : "TLD file")
              << ")\n";
    return kExitOk;
  }
  return kExitNo;
}

int RunFix(const LevelFileAndOut& opt) {
  LoadedFile file;
  if (!LoadLevelFileOrReport(opt.file, file)) return kExitBad;
  const std::string out = opt.out.empty() ? opt.file.path : opt.out;
  FileKind named{};
  // named is meaningful only when the path tells a kind. When it tells none, the check is skipped
  // and the output is written in the input's kind.
  if (FileKindForPath(out, named) && named != file.kind)
    return ErrorExit(out + " names another kind of file than " + opt.file.path + "; use convert");
  UpdateDerivedTables(file.data.image.tables);
  return ExitStatus(WriteLevelFileOrReport(out, file.data, file.kind, file.source));
}

}  // namespace

void AddCheckVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<CheckOptions>(
      app, exit_code, "check",
      "Validate a level file and report stale derived tables and anything unusual "
      "(points outside 0..255, coincident points, a zip member named as ROM 118 that holds "
      "another chip). Exit 0 only when clean",
      RunCheck);
  AddLevelFileArg(verb, "FILE", opt.file);
}

void AddFixVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<LevelFileAndOut>(
      app, exit_code, "fix",
      "Recompute the derived tables as a save does and write the file (in place, safely, "
      "unless --out is given); a ROM 118 in a 4 KB chip or a zipped ROM set is written back "
      "into it with every other byte kept",
      RunFix);
  verb->footer(kSaveHelp);
  AddLevelFileArg(verb, "FILE", opt.file);
  verb->add_option("--out", opt.out, "write here instead of over FILE (same kind)");
}

}  // namespace wellory::tool
