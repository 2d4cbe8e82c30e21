// diff A B: what differs between two level files, in a modder's words.
// Exit 0 when they hold the same, 1 when they differ.
#include <cmath>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "level_text.h"
#include "tool_common.h"
#include "verb_setup.h"
#include "verbs.h"

namespace wellory::tool {
namespace {

// Compares two loaded level files field by field and prints what changed, reading A as the old
// state and B as the new. RunDiff gathers the differences in lines, and that list alone decides
// between kExitOk and kExitNo; the notes on differing kinds and stale tables are printed directly
// and do not count. The small helpers above it settle when two coordinates are equal and how
// points and offsets are worded.
struct DiffOptions {
  LevelFileArg a;
  LevelFileArg b;
};

// Compares bit patterns instead of using ==, so an unchanged NaN counts as the same, while 0.0 and
// -0.0 count as different.
bool SameDouble(double x, double y) {
  return std::memcmp(&x, &y, sizeof x) == 0;
}

std::string Point(double x, double y) {
  return "(" + DoubleText(x) + ", " + DoubleText(y) + ")";
}

// Adds a plus to positive values and to positive zero, so 2.5 gets one. Negative zero, as in a
// move from 0.0 to -0.0, and NaN get none.
std::string Signed(double v) {
  return (v > 0 || (v == 0 && !std::signbit(v)) ? "+" : "") + DoubleText(v);
}

const char* KindWords(FileKind kind) {
  return kind == FileKind::Rom ? "a ROM 118 image" : "a TLD file";
}

int RunDiff(const DiffOptions& opt) {
  LoadedFile file_a, file_b;
  // B is not loaded when A fails, so only the first failure is reported.
  if (!LoadLevelFileOrReport(opt.a, file_a) || !LoadLevelFileOrReport(opt.b, file_b))
    return kExitBad;
  const LevelData& a = file_a.data;
  const LevelData& b = file_b.data;
  const FileKind ka = file_a.kind, kb = file_b.kind;
  const std::string& name_a = opt.a.path;
  const std::string& name_b = opt.b.path;
  const ShapeTables& ta = a.image.tables;
  const ShapeTables& tb = b.image.tables;
  std::vector<std::string> lines;

  if (ka != kb) {
    std::cout << name_a << " is " << KindWords(ka) << " and " << name_b << " " << KindWords(kb)
              << ": comparing the levels and shapes only\n";
  }
  for (int l = 0; l < kLevelCount; ++l) {
    // Levels are printed counting from 1 but shapes from 0, so index 0 of level_shape is told as
    // level 1.
    if (ta.level_shape[l] != tb.level_shape[l]) {
      lines.push_back("level " + std::to_string(l + 1) + " uses shape " +
                      std::to_string(tb.level_shape[l]) + " instead of shape " +
                      std::to_string(ta.level_shape[l]));
    }
  }
  for (int s = 0; s < kShapeCount; ++s) {
    const std::string name = "shape " + std::to_string(s);
    // Any nonzero flag means open. Flags 0 and 1 are told as closed and open; 1 and 2 are both
    // open, so the next branch shows the raw values instead.
    if ((ta.open_flag[s] != 0) != (tb.open_flag[s] != 0)) {
      lines.push_back(name + " is " + (tb.open_flag[s] ? "open" : "closed") + " instead of " +
                      (ta.open_flag[s] ? "open" : "closed"));
    } else if (ta.open_flag[s] != tb.open_flag[s]) {
      lines.push_back(name + ": open_flag " + std::to_string(ta.open_flag[s]) + " -> " +
                      std::to_string(tb.open_flag[s]));
    }
    if (ta.level_scale[s] != tb.level_scale[s])
      lines.push_back(name + ": level_scale " + std::to_string(ta.level_scale[s]) + " -> " +
                      std::to_string(tb.level_scale[s]));
    if (ta.y_origin[s] != tb.y_origin[s])
      lines.push_back(name + ": y_origin " + std::to_string(ta.y_origin[s]) + " -> " +
                      std::to_string(tb.y_origin[s]));
    if (EyeHeight(ta, s) != EyeHeight(tb, s))
      lines.push_back(name + ": eye height " + std::to_string(EyeHeight(ta, s)) + " -> " +
                      std::to_string(EyeHeight(tb, s)));
    for (int p = 0; p < kPointCount; ++p) {
      const double ax = a.coords.shape_x[s][p], ay = a.coords.shape_y[s][p];
      const double bx = b.coords.shape_x[s][p], by = b.coords.shape_y[s][p];
      if (SameDouble(ax, bx) && SameDouble(ay, by)) continue;
      std::string line =
          name + " point " + std::to_string(p) + " moved " + Point(ax, ay) + " -> " + Point(bx, by);
      const double dx = bx - ax, dy = by - ay;
      // The offset is left out when a coordinate is NaN or infinite, since the subtraction then
      // has no useful result. The distance is rounded to two decimals: an offset of (1, 1) gives
      // 1.4142, then 141 hundredths, then 1.41.
      if (std::isfinite(dx) && std::isfinite(dy))
        line += " by (" + Signed(dx) + ", " + Signed(dy) + "), distance " +
                DoubleText(std::round(std::hypot(dx, dy) * 100.0) / 100.0);
      lines.push_back(line);
    }
    bool same_dirs = true;
    for (int p = 0; p < kPointCount; ++p) same_dirs &= ta.directions[s][p] == tb.directions[s][p];
    if (!same_dirs) lines.push_back(name + ": stored direction codes differ");
    if (StoredLengthCode(ta, s) != StoredLengthCode(tb, s))
      lines.push_back(name + ": stored length code " + std::to_string(StoredLengthCode(ta, s)) +
                      " -> " + std::to_string(StoredLengthCode(tb, s)));
  }
  // Only ROM images carry bytes outside the shape tables, so a TLD file on either side rules this
  // comparison out.
  if (ka == FileKind::Rom && kb == FileKind::Rom) {
    const auto ia = ImageBytes(a.image), ib = ImageBytes(b.image);
    int count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < kImageSize; ++i) {
      // The table range is skipped because its contents were compared by field above; counting it
      // here would tell the same change twice.
      if (i >= kTablesOffset && i < kTablesOffset + kTablesSize) continue;
      // The count rises only on a differing byte, and its old value of 0 marks the first one.
      // Differences at offsets 16 and 40 leave count at 2 and first at 16.
      if (ia[i] != ib[i] && count++ == 0) first = i;
    }
    if (count > 0) {
      char at[32];
      std::snprintf(at, sizeof at, "0x%03zX", first);
      lines.push_back(std::to_string(count) + " byte" + (count == 1 ? "" : "s") +
                      " outside the shape tables differ (the first at " + at + ")");
    }
  }
  for (const std::string& line : lines) std::cout << line << "\n";

  // Stale tables are a property of each file, told whether or not they differ.
  const auto stale_a = StaleShapes(ta), stale_b = StaleShapes(tb);
  // Kept out of lines: two files that agree but are both stale still end with "no differences" and
  // kExitOk.
  if (!stale_a.empty())
    std::cout << name_a << ": derived tables stale in " << Numbered("shape", stale_a) << "\n";
  if (!stale_b.empty())
    std::cout << name_b << ": derived tables stale in " << Numbered("shape", stale_b) << "\n";
  if (lines.empty()) {
    std::cout << "no differences\n";
    return kExitOk;
  }
  return kExitNo;
}

}  // namespace

void AddDiffVerb(CLI::App& app, int& exit_code) {
  auto [verb, opt] = AddVerb<DiffOptions>(
      app, exit_code, "diff",
      "Tell what differs between two level files (either kind): levels, points, "
      "parameters, derived tables. Exit 0 when the same, 1 when they differ",
      RunDiff);
  AddLevelFileArg(verb, "A", opt.a, kLevelFileHelp, "--member");
  // The second file needs its own member option, because CLI11 refuses the same option name twice
  // on one verb.
  AddLevelFileArg(verb, "B", opt.b, kLevelFileHelp, "--member-b");
}

}  // namespace wellory::tool
