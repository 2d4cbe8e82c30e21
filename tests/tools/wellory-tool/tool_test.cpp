/*
 * Runs wellory-tool as a user would, on files in a scratch directory, and checks the demo and info
 * verbs, the refusals, the help and the version flag. A test builds its input with the data
 * library, writes it through the fixture, runs the tool on it and then reads the exit code, the
 * two output streams or the file produced. Exit code 0 means success, while a file or command line
 * the tool can't use gives 2 and a single line on stderr.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/derived_tables.h"
#include "data/level_files.h"
#include "support/rom_fixture.h"
#include "support/scratch_dir.h"
#include "support/tool_runner.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using testing::RunTool;

// GoogleTest makes a new fixture object for each test, so each one starts with its own scratch
// directory and file names can be reused between tests.
class ToolTest : public ::testing::Test {
 protected:
  fs::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. After a failed write the test goes on and the tool meets a missing file.
    EXPECT_TRUE(SafeWriteFile(dir_ / name, bytes, error)) << error;
    return dir_ / name;
  }
  testing::ToolRun Run(std::vector<std::string> args) { return RunTool(dir_, args); }

  testing::ScratchDir scratch_;
  // Must stay below scratch_: members are initialised in the order of declaration, and this
  // reference is taken from scratch_.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(ToolTest, DemoIsAValidImageOfOurOwnWithFreshDerivedTables) {
  const auto run = Run({"demo", "demo.118"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(ReadFileBytes(dir_ / "demo.118", bytes, error));
  ASSERT_EQ(bytes.size(), 2048u);
  LevelImage image{};
  ASSERT_TRUE(ParseRomImage(bytes, image).ok());
  // Zero outside the shape tables but for the signature.
  for (std::size_t i = 4; i < 2048; ++i) {
    // The loop starts at 4, past the signature, and this skips the shape tables, so every other
    // byte of the 2048 is tested.
    if (i >= kTablesOffset && i < kTablesOffset + kTablesSize) continue;
    ASSERT_EQ(bytes[i], 0) << "byte " << i;
  }
  // The tables are recomputed on a copy and compared as a whole. Equal bytes mean that the demo's
  // stored derived values were already what its coordinates give.
  ShapeTables recomputed = image.tables;
  UpdateDerivedTables(recomputed);
  EXPECT_EQ(0, std::memcmp(&recomputed, &image.tables, sizeof recomputed));
  int open = 0;
  for (int s = 0; s < 16; ++s) {
    // The comparison adds 1 for any nonzero flag, so the count doesn't depend on which value
    // stands for open.
    open += image.tables.open_flag[s] != 0;
    EXPECT_GE(image.tables.level_scale[s], 10);
    EXPECT_LE(image.tables.level_scale[s], 24);
    // Every shape has sixteen distinct points.
    for (int p = 0; p < 16; ++p) {
      // Each point is compared with its successor, and point 15 wraps round to point 0. Two equal
      // neighbours would make a segment of zero length.
      const int q = (p + 1) % 16;
      EXPECT_FALSE(image.tables.x_bytes[s][p] == image.tables.x_bytes[s][q] &&
                   image.tables.y_bytes[s][p] == image.tables.y_bytes[s][q])
          << "shape " << s << " point " << p;
    }
  }
  // The bounds make sure that the demo has both open and closed shapes.
  EXPECT_GE(open, 3);
  EXPECT_LE(open, 13);
  // Writing it again gives the same bytes.
  ASSERT_EQ(Run({"demo", "again.118"}).exit_code, 0);
  std::vector<std::uint8_t> again;
  ASSERT_TRUE(ReadFileBytes(dir_ / "again.118", again, error));
  EXPECT_EQ(again, bytes);
}

TEST_F(ToolTest, InfoJsonHasTheKeysAndMarksStaleTables) {
  LevelImage image = testing::MakeFixtureImage();
  UpdateDerivedTables(image.tables);
  // This has to follow UpdateDerivedTables, which would otherwise restore the value. Flipping the
  // lowest bit guarantees a change, and only in this one entry.
  image.tables.directions[5][3] ^= 1;  // stale
  Write("f.118", SerializeRomImage(image));
  const auto run = Run({"info", "f.118", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["kind"], "rom");
  ASSERT_EQ(j["level_shape"].size(), 16u);
  EXPECT_EQ(j["level_shape"][0], 15);
  ASSERT_EQ(j["shapes"].size(), 16u);
  // In alphabetical order, because nlohmann::json keeps object keys sorted and the loop below
  // collects them in that order. A new key in the output has to be added here at its sorted place.
  const std::vector<std::string> keys = {"computed_directions",
                                         "computed_length_hi",
                                         "computed_length_lo",
                                         "directions",
                                         "eye_y_hi",
                                         "eye_y_lo",
                                         "length_hi",
                                         "length_lo",
                                         "level_scale",
                                         "open_flag",
                                         "x_bytes",
                                         "y_bytes",
                                         "y_origin"};
  std::vector<std::string> got;
  for (auto it = j["shapes"][0].begin(); it != j["shapes"][0].end(); ++it) got.push_back(it.key());
  EXPECT_EQ(got, keys);
  const auto& s5 = j["shapes"][5];
  // The stored value and the recomputed one are printed side by side. Entry 3 was altered and must
  // differ, while its neighbour 4 must still agree.
  EXPECT_NE(s5["directions"][3], s5["computed_directions"][3]);
  EXPECT_EQ(s5["directions"][4], s5["computed_directions"][4]);
  EXPECT_EQ(s5["level_scale"], 15);

  const auto text = Run({"info", "f.118"});
  ASSERT_EQ(text.exit_code, 0);
  EXPECT_NE(text.out.find("ROM 118 image"), std::string::npos);
  EXPECT_NE(text.out.find("stale (shape 5)"), std::string::npos) << text.out;
}

TEST_F(ToolTest, InfoOfATldShowsItsDoublesAndRoundedBytes) {
  LevelImage image = testing::MakeFixtureImage();
  ShapeCoords coords{};
  for (int s = 0; s < 16; ++s)
    for (int p = 0; p < 16; ++p) {
      // A quarter above the byte still rounds to the same byte: 100.25 + 0.5 = 100.75, whose floor
      // is 100.
      coords.shape_x[s][p] = image.tables.x_bytes[s][p] + 0.25;
      coords.shape_y[s][p] = image.tables.y_bytes[s][p];
    }
  // 0.1 has no exact binary form, so it comes back equal only if the JSON carries enough digits.
  coords.shape_x[2][0] = 0.1;
  // JSON has no numbers for NaN and the infinities, so the tool prints them as strings. In the
  // coordinate bytes NaN becomes 0.
  coords.shape_x[2][1] = std::numeric_limits<double>::quiet_NaN();
  coords.shape_y[2][1] = -std::numeric_limits<double>::infinity();
  // Above the byte range, so the double is shown as it is and the byte is held at 255.
  coords.shape_y[2][2] = 300.5;
  // Set after the loop, so shape_x[2][2] still carries the fixture's value and the 9 must be gone
  // from the output.
  image.tables.x_bytes[2][2] = 9;  // the file's own bytes are replaced on loading
  Write("w.TLD", SerializeTldFile(coords, image.tables));
  const auto run = Run({"info", "w.TLD", "--json"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto j = nlohmann::json::parse(run.out);
  EXPECT_EQ(j["kind"], "tld");
  const auto& s2 = j["shapes"][2];
  EXPECT_EQ(s2["shape_x"][0].get<double>(), 0.1);
  EXPECT_EQ(s2["shape_x"][1], "nan");
  EXPECT_EQ(s2["shape_y"][1], "-inf");
  EXPECT_EQ(s2["shape_y"][2].get<double>(), 300.5);
  EXPECT_EQ(s2["y_bytes"][2], 255);
  EXPECT_EQ(s2["x_bytes"][1], 0);
  EXPECT_EQ(s2["x_bytes"][2], static_cast<int>(std::floor(coords.shape_x[2][2] + 0.5)));
  EXPECT_TRUE(j["shapes"][0].contains("shape_x"));
}

TEST_F(ToolTest, BadFilesAndBadUsageExitTwoWithOneLine) {
  // The first four bytes are those of a real image, so the file is refused for its length. Without
  // them it would get the "neither" message, as text.118 does.
  std::vector<std::uint8_t> short_rom = {0x3B, 0x01, 0xCE, 0x3C, 0, 0};
  Write("short.118", short_rom);
  LevelImage bad_level = testing::MakeFixtureImage();
  // Shapes run from 0 to 15, so 16 is the first bad value. Index 6 is reported as level 7, since
  // messages count levels from 1.
  bad_level.tables.level_shape[6] = 16;
  Write("level.118", SerializeRomImage(bad_level));
  Write("text.118", {'h', 'i', '\n'});
  fs::create_directory(dir_ / "adir");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"info", "short.118"}, "too short"}, {{"info", "level.118"}, "level 7 names shape 16"},
      {{"info", "text.118"}, "neither"},    {{"info", "missing.118"}, "missing.118"},
      {{"info", "adir"}, "directory"},      {{"info"}, "FILE is required"},
      {{"info", "a", "b"}, "info --help"},  {{"info", "--frobnicate", "x"}, "frobnicate"},
      {{"nosuchverb"}, "unknown verb"},     {{}, "--help"},
  };
  for (const Case& c : cases) {
    const auto run = Run(c.args);
    // Joins the arguments only to label a failure with the command that caused it.
    std::string name;
    for (const auto& a : c.args) name += a + " ";
    EXPECT_EQ(run.exit_code, 2) << name;
    // One line exactly, so a usage error must not print the whole help text.
    EXPECT_EQ(testing::LineCount(run.err), 1) << name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << name << ": " << run.err;
  }
}

TEST_F(ToolTest, HelpExitsZero) {
  for (const char* verb : {"info", "demo", "render"}) {
    const auto run = Run({verb, "--help"});
    EXPECT_EQ(run.exit_code, 0) << verb;
    // Help that was asked for goes to stdout, unlike the hints in the error cases.
    EXPECT_NE(run.out.find("Usage"), std::string::npos) << verb;
  }
  EXPECT_EQ(Run({"--help"}).exit_code, 0);
}

// The version flag needs no verb, although every other call needs one.
TEST_F(ToolTest, VersionIsTheProjectsVersion) {
  const auto run = Run({"--version"});
  EXPECT_EQ(run.exit_code, 0);
  // WELLORY_VERSION comes from the build as a string literal. The whole output is compared, so
  // nothing else may be printed with it.
  EXPECT_EQ(run.out, std::string("wellory-tool ") + WELLORY_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
}  // namespace wellory
