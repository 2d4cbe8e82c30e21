// TLD files whose doubles are NaN, infinite or huge: they load without
// complaint, every view draws them, segment editing walks over them, and
// Save TLD writes the very same bytes back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "reliability/reliability_support.h"

namespace wellory::testing {
namespace {

namespace fs = std::filesystem;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The shape of level 1, which the script opens.
const int kShape = FixtureShapeOf(0);

struct SpecialCase {
  const char* name;
  std::vector<double> values;  // laid over kShape's points, x then y, repeating
};

std::vector<SpecialCase> Cases() {
  return {
      {"nan", {kNaN}},
      {"negative-nan", {-kNaN}},
      {"infinity", {kInf}},
      {"minus-infinity", {-kInf}},
      {"1e308", {1e308}},
      {"minus-1e308", {-1e308}},
      {"largest", {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()}},
      {"mixed", {kNaN, 128.0, kInf, 1e308, -kInf, 40.5, -1e308, 2147483648.0, -0.0, 1e-310}},
  };
}

// The script: load the TLD file first, open level 1 (the shape that holds the
// special values), draw it every way, save it, then walk its segments (segment editing lays out the
// current segment's end point each frame, so it edits the shape).
std::string Script(const fs::path& in, const fs::path& out, const fs::path& frame) {
  return "answer open " + Q(in) +
         "\ncommand LoadTld\nmouse lup 0 0\nframe 2\n"
         "mouse move " +
         Cell(0) + "\nmouse ldown " + Cell(0) + "\nframe\nmouse lup " + Cell(0) +
         "\nframe\n"
         "command AccurateValues\nframe\n"  // accurate values
         "command View2d\nframe\n"          // 2D
         "command View3d\nframe\n"          // 3D
         "command Claw\nframe\n"            // claw off
         "command Claw\nframe\n"            // and on again
         "command RomValues\nframe\n"       // rom values
         "answer save " +
         Q(out) +
         "\ncommand SaveTld\n"
         "command AccurateValues\n"
         "command EditLevel\nframe\n"  // edit level: segment editing
         "key tap RIGHT\nframe\nkey tap RIGHT\nframe\nkey tap LEFT\nframe\n"
         "key tap Z\nframe\nkey tap PRIOR\nframe\nkey tap SPACE\nframe\n"
         "dump frame " +
         Q(frame) +
         "\n"
         "command EditLevel\nframe\n"       // end edit
         "command SelectLevel\nframe 2\n";  // back to the level select screen
}

TEST(SpecialDoubles, LoadDrawAndSaveBackUnchanged) {
  ScratchDir dir;
  for (const SpecialCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    LevelData data = RomData();
    std::size_t k = 0;
    for (int p = 0; p < kPointCount; ++p) {
      data.coords.shape_x[kShape][p] = c.values[k++ % c.values.size()];
      data.coords.shape_y[kShape][p] = c.values[k++ % c.values.size()];
    }
    data = SavedForm(data);
    const std::vector<std::uint8_t> file = SerializeTldFile(data.coords, data.image.tables);
    const fs::path in = dir.Write(std::string(c.name) + ".TLD", file);
    const fs::path out = dir.path() / (std::string(c.name) + "-saved.TLD");
    const fs::path frame = dir.path() / (std::string(c.name) + ".pgm");

    ReplayRun run(Script(in, out, frame));
    ASSERT_EQ(run.outcome.exit_code, 0) << run.outcome.error;
    for (const std::string& line : run.log)
      EXPECT_EQ(line.rfind("box", 0), std::string::npos) << "unexpected message: " << line;
    EXPECT_TRUE(run.Logged("title \"Wellory : Level 1\""));
    EXPECT_EQ(run.editor.mode, EditorMode::LevelSelect);

    // The file written is the file read, bit for bit.
    EXPECT_EQ(ReadAll(out), file);
    EXPECT_TRUE(fs::is_regular_file(frame));

    // Loaded again, the doubles are the same bits, and their bytes are the
    // doubles clamped to 0..255, NaN giving 0.
    LevelData reloaded = RomData();
    FileKind kind{};
    ASSERT_TRUE(ParseLevelFile(ReadAll(out), reloaded, kind).ok());
    EXPECT_EQ(std::memcmp(&reloaded.coords, &data.coords, sizeof(ShapeCoords)), 0);
    for (int p = 0; p < kPointCount; ++p) {
      const double x = data.coords.shape_x[kShape][p];
      if (std::isnan(x) || x <= 0.0) {
        EXPECT_EQ(reloaded.image.tables.x_bytes[kShape][p], 0) << "point " << p;
      } else if (x >= 255.0) {
        EXPECT_EQ(reloaded.image.tables.x_bytes[kShape][p], 255) << "point " << p;
      }
    }
    // After the segment walk the bytes still follow the doubles.
    for (int p = 0; p < kPointCount; ++p) {
      EXPECT_EQ(run.editor.tables().x_bytes[kShape][p],
                CoordinateByte(run.editor.data.coords.shape_x[kShape][p]));
      EXPECT_EQ(run.editor.tables().y_bytes[kShape][p],
                CoordinateByte(run.editor.data.coords.shape_y[kShape][p]));
    }
  }
}

}  // namespace
}  // namespace wellory::testing
