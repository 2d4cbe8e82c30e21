/*
 * Takes the wellory-tool verbs that change or compare files through their paces: convert, export,
 * import, diff, check, fix, patch and apply. Three helpers build the inputs and expected results
 * in memory: a TLD file with awkward doubles, a ROM with stale derived tables, and the same ROM
 * recomputed. The tests write these into a scratch directory, run one verb after another on the
 * files and compare the results byte by byte. The helpers must give the same bytes on each call,
 * since a test often calls one again to get the expected value. Exit code 1 means that diff or
 * check found something, and 2 that the tool refused.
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
using Bytes = std::vector<std::uint8_t>;

// A TLD file whose doubles hold fractions, values outside 0..255 and
// non-finite values, with coordinate bytes that follow the doubles and
// derived tables left stale.
Bytes FractionalTld() {
  LevelData data;
  data.image.tables = testing::MakeFixtureImage().tables;
  for (int s = 0; s < 16; ++s)
    for (int p = 0; p < 16; ++p) {
      // The offset is +0.375, +0.125 or -0.125 for p % 3 = 0, 1 or 2. All are less than a half, so
      // the doubles hold fractions but still round to the fixture's bytes.
      data.coords.shape_x[s][p] = data.image.tables.x_bytes[s][p] + 0.375 - (p % 3) * 0.25;
      // Moves y by at most 0.0000255 (for 255), which a text form with too few digits would lose.
      data.coords.shape_y[s][p] = data.image.tables.y_bytes[s][p] * 1.0000001;
    }
  // From here on come values that a byte can't hold: -17.25 becomes 0 and 300.125 becomes 255.
  // Negative zero and the negated NaN differ from their plain forms in the sign bit alone, so they
  // show whether a double is kept bit for bit.
  data.coords.shape_x[4][0] = -17.25;
  data.coords.shape_y[4][1] = 300.125;
  data.coords.shape_x[4][2] = 1.0e300;
  data.coords.shape_y[4][3] = -0.0;
  data.coords.shape_x[9][5] = std::numeric_limits<double>::infinity();
  data.coords.shape_y[9][5] = -std::numeric_limits<double>::infinity();
  data.coords.shape_x[9][6] = std::numeric_limits<double>::quiet_NaN();
  data.coords.shape_y[9][6] = -std::numeric_limits<double>::quiet_NaN();
  data.image.tables.open_flag[2] = 0x01;  // open, but not the editor's 0xFF
  // Has to come after the last change to the doubles, so that the bytes follow them. It leaves the
  // derived tables alone, and check and fix rely on those being stale.
  SyncShapeBytes(data);
  return SerializeTldFile(data.coords, data.image.tables);
}

// A ROM image with stale derived tables and a recognisable pattern outside
// the shape tables.
Bytes StaleRom() {
  LevelImage image = testing::MakeFixtureImage();
  // Serializing doesn't recompute anything, so these values reach the file as they are.
  for (int s = 0; s < 16; ++s) image.tables.directions[s][3] = 9;
  image.tables.length_hi[7] = 0;
  return SerializeRomImage(image);
}

// The expected result wherever the tool recomputes: coordinates, levels and the bytes outside the
// tables stay, and only the derived values are renewed. A parse failure is recorded without ending
// the test.
Bytes Recomputed(Bytes rom) {
  LevelImage image{};
  EXPECT_TRUE(ParseRomImage(rom, image).ok());
  UpdateDerivedTables(image.tables);
  return SerializeRomImage(image);
}

class VerbTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, const Bytes& bytes) {
    std::string error;
    // A fatal failure here only leaves Put; the calling test carries on without the file.
    ASSERT_TRUE(SafeWriteFile(dir_ / name, bytes, error)) << error;
  }
  void PutText(const std::string& name, const std::string& text) {
    Put(name, Bytes(text.begin(), text.end()));
  }
  Bytes Get(const std::string& name) {
    Bytes bytes;
    std::string error;
    // On failure the bytes read so far are returned, so the caller's comparison usually fails as
    // well.
    EXPECT_TRUE(ReadFileBytes(dir_ / name, bytes, error)) << error;
    return bytes;
  }
  testing::ToolRun Run(const std::vector<std::string>& args) {
    return testing::RunTool(dir_, args);
  }
  // For steps whose output doesn't matter. args must not be empty, as the verb in args[0] labels a
  // failure.
  void ExpectOk(const std::vector<std::string>& args) {
    const auto run = Run(args);
    EXPECT_EQ(run.exit_code, 0) << args[0] << ": " << run.err;
  }
  // What a refusal must look like: exit code 2 and one line on stderr that contains says. That no
  // output file was left behind is for the caller to check.
  void ExpectRefused(const std::vector<std::string>& args, const std::string& says) {
    const auto run = Run(args);
    std::string name;
    for (const auto& a : args) name += a + " ";
    EXPECT_EQ(run.exit_code, 2) << name;
    EXPECT_EQ(testing::LineCount(run.err), 1) << name << run.err;
    EXPECT_NE(run.err.find(says), std::string::npos) << name << ": " << run.err;
  }

  testing::ScratchDir scratch_;
  // Declared after scratch_, because it is initialised from it.
  const fs::path& dir_ = scratch_.path();
};

// --- convert ---------------------------------------------------------------

TEST_F(VerbTest, RomToTldToRomGivesTheImageWithRecomputedTables) {
  Put("a.118", StaleRom());
  ExpectOk({"convert", "a.118", "a.TLD"});
  // A TLD file has only the coordinates and the shape tables, so the rest of the 2048 bytes must
  // come from a ROM given as --base.
  ExpectOk({"convert", "a.TLD", "b.118", "--base", "a.118"});
  EXPECT_EQ(Get("b.118"), Recomputed(StaleRom()));
  // The TLD holds the bytes as doubles.
  ShapeCoords coords{};
  ShapeTables tables{};
  ASSERT_TRUE(ParseTldFile(Get("a.TLD"), coords, tables).ok());
  LevelImage image{};
  ASSERT_TRUE(ParseRomImage(StaleRom(), image).ok());
  // Comparing a double with a byte for equality is fine here, as whole numbers up to 255 are exact
  // in a double.
  EXPECT_EQ(coords.shape_x[5][6], image.tables.x_bytes[5][6]);
  EXPECT_EQ(coords.shape_y[15][15], image.tables.y_bytes[15][15]);
}

TEST_F(VerbTest, TldToRomTakesTheBaseOutsideTheTablesAndRoundsTheDoubles) {
  Put("base.118", StaleRom());
  Put("w.tld", FractionalTld());
  // The extension .bin doesn't tell the format, so --to has to. The lower-case .tld is accepted
  // like .TLD.
  ExpectOk({"convert", "w.tld", "out.bin", "--base", "base.118", "--to", "rom"});
  const Bytes out = Get("out.bin");
  ASSERT_EQ(out.size(), 2048u);
  const Bytes base = StaleRom();
  // Outside the tables the output must equal the base, including the fixture's pattern there.
  for (std::size_t i = 0; i < 2048; ++i)
    if (i < kTablesOffset || i >= kTablesOffset + kTablesSize) {
      ASSERT_EQ(out[i], base[i]) << i;
    }
  LevelImage image{};
  ASSERT_TRUE(ParseRomImage(out, image).ok());
  EXPECT_EQ(image.tables.x_bytes[4][0], 0);    // -17.25
  EXPECT_EQ(image.tables.y_bytes[4][1], 255);  // 300.125
  EXPECT_EQ(image.tables.x_bytes[9][6], 0);    // NaN
  // Recomputing a copy must change nothing, which shows that the conversion renewed the stale
  // derived tables.
  ShapeTables fresh = image.tables;
  UpdateDerivedTables(fresh);
  EXPECT_EQ(0, std::memcmp(&fresh, &image.tables, sizeof fresh));

  // TLD to TLD keeps the doubles bit for bit.
  ExpectOk({"convert", "w.tld", "again.TLD"});
  const Bytes again = Get("again.TLD");
  const Bytes orig = FractionalTld();
  // The doubles start after the first 3 bytes and take 2 * 16 * 16 * 8 = 4096. memcmp is needed
  // because NaN never equals itself and -0.0 equals 0.0, so comparing values would give the wrong
  // answer for both.
  EXPECT_EQ(0, std::memcmp(again.data() + 3, orig.data() + 3, 4096));
}

// --base is needed from TLD to ROM, must itself be a ROM, and is refused where it would have no
// effect. An output name that doesn't tell the format needs --to, and zip is not one of its
// values.
TEST_F(VerbTest, ConvertRefusals) {
  Put("w.TLD", FractionalTld());
  Put("a.118", StaleRom());
  ExpectRefused({"convert", "w.TLD", "x.118"}, "--base");
  ExpectRefused({"convert", "w.TLD", "x.118", "--base", "w.TLD"}, "--base must be a ROM");
  ExpectRefused({"convert", "a.118", "x.TLD", "--base", "a.118"}, "--base is only used");
  ExpectRefused({"convert", "a.118", "x.bin"}, "--to");
  ExpectRefused({"convert", "a.118", "x.bin", "--to", "zip"}, "--to");
  // A refused conversion must not leave an output file behind.
  EXPECT_FALSE(fs::exists(dir_ / "x.118"));
  EXPECT_FALSE(fs::exists(dir_ / "x.TLD"));
}

// --- export / import -------------------------------------------------------

TEST_F(VerbTest, ExportImportGivesBackTheSameBytes) {
  Put("a.118", StaleRom());
  ExpectOk({"export", "a.118", "--out", "a.json"});
  ExpectOk({"import", "a.json", "--out", "b.118", "--base", "a.118"});
  // The expected value is StaleRom and not Recomputed: export writes the stale derived values out
  // and import takes them as given, so the pair loses nothing.
  EXPECT_EQ(Get("b.118"), StaleRom());

  Put("w.TLD", FractionalTld());
  ExpectOk({"export", "w.TLD", "--out", "w.json"});
  ExpectOk({"import", "w.json", "--out", "v.TLD"});
  // Compared as bytes, so the sign bits of negative zero and of the negated NaN have to survive
  // the trip through text.
  EXPECT_EQ(Get("v.TLD"), FractionalTld());

  // The JSON is readable: non-finite doubles as strings, one point a line.
  const auto j = nlohmann::json::parse(Get("w.json"));
  EXPECT_EQ(j["kind"], "tld");
  EXPECT_EQ(j["shapes"][9]["points"][5][0], "inf");
  EXPECT_EQ(j["shapes"][9]["points"][6][0], "nan");
  EXPECT_EQ(j["shapes"][4]["points"][0][0].get<double>(), -17.25);
  EXPECT_EQ(j["shapes"][2]["open"], true);
  // "open": true alone could not bring back the byte 0x01, as the editor's own value for open is
  // 0xFF. The exact byte is therefore added for shape 2, while shape 3 does without it.
  EXPECT_EQ(j["shapes"][2]["open_flag"], 1);
  EXPECT_FALSE(j["shapes"][3].contains("open_flag"));
  // export to stdout is the same text.
  const auto run = Run({"export", "w.TLD"});
  ASSERT_EQ(run.exit_code, 0);
  const Bytes text = Get("w.json");
  EXPECT_EQ(run.out, std::string(text.begin(), text.end()));
}

TEST_F(VerbTest, ImportChecksEveryFieldAndNamesTheWrongOne) {
  Put("a.118", StaleRom());
  ExpectOk({"export", "a.118", "--out", "a.json"});
  const auto good = nlohmann::json::parse(Get("a.json"));
  struct Case {
    // Points to the one place that is changed. If the key is not there, as with "colour", it is
    // added.
    const char* path;  // JSON pointer
    nlohmann::json value;
    const char* says;
  };
  // The numbers sit just past their limits where that matters: 16 for a shape, 256 and -1 for a
  // byte, -32769 for the signed 16-bit eye height. "NaN" is refused because the accepted spelling
  // is "nan". A message gives the full path to the field, with indexes counted from 0.
  const Case cases[] = {
      {"/level_shape/3", 16, "level_shape[3]: 16 is not 0..15"},
      {"/level_shape", nlohmann::json::array({1, 2}), "level_shape: expected 16 entries"},
      {"/shapes/2/level_scale", "12", "shapes[2].level_scale: expected a whole number"},
      {"/shapes/2/level_scale", 256, "shapes[2].level_scale: 256 is not 0..255"},
      {"/shapes/2/y_origin", 1.5, "shapes[2].y_origin: expected a whole number"},
      {"/shapes/5/eye_height", 40000, "shapes[5].eye_height: 40000 is not -32768..32767"},
      {"/shapes/5/eye_height", -32769, "shapes[5].eye_height"},
      {"/shapes/6/open", "yes", "shapes[6].open: expected true or false"},
      {"/shapes/6/open_flag", 0, "shapes[6].open_flag: 0 disagrees"},
      {"/shapes/7/points/3", nlohmann::json::array({1, 2, 3}),
       "shapes[7].points[3]: expected 2 entries"},
      {"/shapes/7/points/4/1", "NaN", "shapes[7].points[4][1]: expected a number"},
      {"/shapes/7/points/4/1", nullptr, "shapes[7].points[4][1]"},
      {"/shapes/8/directions/15", -1, "shapes[8].directions[15]: -1 is not 0..255"},
      {"/shapes/8/length_hi", 999, "shapes[8].length_hi"},
      {"/shapes/9/shape", 3, "shapes[9].shape: is 3"},
      {"/shapes/9/colour", "red", "shapes[9].colour: unknown key"},
      {"/format", "other", "format"},
      {"/version", 2, "version"},
      {"/kind", "zip", "kind"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so a file has just one wrong field and the message can only be
    // about that one.
    nlohmann::json j = good;
    j[nlohmann::json::json_pointer(c.path)] = c.value;
    PutText("bad.json", j.dump());
    ExpectRefused({"import", "bad.json", "--out", "x.118", "--base", "a.118"}, c.says);
  }
  nlohmann::json missing = good;
  // The table above can replace or add a value but not remove one, so missing keys and entries are
  // handled separately from here on.
  missing["shapes"][1].erase("y_origin");
  PutText("bad.json", missing.dump());
  ExpectRefused({"import", "bad.json", "--out", "x.118", "--base", "a.118"},
                "shapes[1].y_origin: missing");
  nlohmann::json short_shapes = good;
  // Removes the last entry and leaves 15.
  short_shapes["shapes"].erase(15);
  PutText("bad.json", short_shapes.dump());
  // The output is a TLD file, so no --base is needed and the refusal can only be about the JSON.
  ExpectRefused({"import", "bad.json", "--out", "x.TLD"}, "shapes: expected 16 entries");
  PutText("bad.json", "{\"format\": ");
  ExpectRefused({"import", "bad.json", "--out", "x.TLD"}, "not valid JSON");
  // Here the JSON is good, and only the missing base stands in the way of writing a ROM.
  ExpectRefused({"import", "a.json", "--out", "x.118"}, "--base");
  EXPECT_FALSE(fs::exists(dir_ / "x.118"));
  EXPECT_FALSE(fs::exists(dir_ / "x.TLD"));
}

// --- diff ------------------------------------------------------------------

TEST_F(VerbTest, DiffTellsWhatChangedAndExitsOneOnlyWhenSomethingDid) {
  Put("a.118", StaleRom());
  Put("same.118", StaleRom());
  const auto same = Run({"diff", "a.118", "same.118"});
  // Stale tables are mentioned, but they are the same in both files, so they don't count as a
  // difference.
  EXPECT_EQ(same.exit_code, 0) << same.err;
  EXPECT_NE(same.out.find("no differences"), std::string::npos);
  EXPECT_NE(same.out.find("stale in shapes"), std::string::npos);

  LevelImage image{};
  ASSERT_TRUE(ParseRomImage(StaleRom(), image).ok());
  // The fixture gives shape 15 to level 1 and shape 14 to level 2. diff counts levels from 1 but
  // shapes and points from 0.
  std::swap(image.tables.level_shape[0], image.tables.level_shape[1]);
  // Moves the point by (+3, -4), a distance of sqrt(9 + 16) = 5. The sum is an int and is cast
  // back to a byte.
  image.tables.x_bytes[3][4] = static_cast<std::uint8_t>(image.tables.x_bytes[3][4] + 3);
  image.tables.y_bytes[3][4] = static_cast<std::uint8_t>(image.tables.y_bytes[3][4] - 4);
  image.tables.level_scale[6] = 99;
  image.tables.open_flag[1] = 0xFF;
  // The height is stored in 16 bits: -6 goes in as 0xFFFA, and diff has to print it as a signed
  // number again.
  SetEyeHeight(image.tables, 2, static_cast<std::uint16_t>(-6));
  // Offset 0x10 lies outside the shape tables, and XOR with 0xFF changes the byte whatever it was.
  ImageBytes(image)[0x10] ^= 0xFF;
  Put("b.118", SerializeRomImage(image));
  const auto run = Run({"diff", "a.118", "b.118"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  for (const char* says :
       {"level 1 uses shape 14 instead of shape 15", "level 2 uses shape 15 instead of shape 14",
        "shape 3 point 4 moved", "by (+3, -4), distance 5", "shape 6: level_scale 16 -> 99",
        "shape 1 is open instead of closed", "shape 2: eye height 32 -> -6",
        "1 byte outside the shape tables differ (the first at 0x010)"}) {
    EXPECT_NE(run.out.find(says), std::string::npos) << says << "\n" << run.out;
  }
  // Exit code 2 for a file that can't be read keeps it apart from 1, which says that the files
  // differ.
  ExpectRefused({"diff", "a.118", "missing.118"}, "missing.118");
}

TEST_F(VerbTest, DiffOfARomAndItsTldIsTheSame) {
  // Converting to TLD recomputes the derived tables. Starting from a stale image would make the
  // two files differ in them.
  Put("a.118", Recomputed(StaleRom()));
  ExpectOk({"convert", "a.118", "a.TLD"});
  const auto run = Run({"diff", "a.118", "a.TLD"});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  // The TLD has no bytes outside the tables, so those can't be compared and the output says so.
  EXPECT_NE(run.out.find("comparing the levels and shapes only"), std::string::npos);
}

// --- check / fix -------------------------------------------------------------

TEST_F(VerbTest, CheckReportsStaleTablesOutOfRangeAndCoincidentPoints) {
  ASSERT_EQ(Run({"demo", "demo.118"}).exit_code, 0);
  const auto clean = Run({"check", "demo.118"});
  EXPECT_EQ(clean.exit_code, 0) << clean.out;
  EXPECT_NE(clean.out.find("clean"), std::string::npos);

  Put("stale.118", StaleRom());
  const auto stale = Run({"check", "stale.118"});
  EXPECT_EQ(stale.exit_code, 1);
  EXPECT_NE(stale.out.find("shape 7: stale derived tables"), std::string::npos) << stale.out;

  Put("w.TLD", FractionalTld());
  const auto tld = Run({"check", "w.TLD"});
  EXPECT_EQ(tld.exit_code, 1);
  // Only the start of the point is matched, because its y holds a tiny fraction whose printed form
  // doesn't matter here.
  for (const char* says : {"shape 4 point 0 (-17.25, ", "lies outside 0..255",
                           "shape 9 point 5 (inf, -inf) is not a finite number"}) {
    EXPECT_NE(tld.out.find(says), std::string::npos) << says << "\n" << tld.out;
  }

  Bytes raw = FractionalTld();
  // The coordinate bytes lie in rows of 16 from the start of the tables, so x_bytes[1][1] is at 16
  // + 1 = 17. Loading replaces these bytes from the doubles, so check must look at the stored ones
  // to notice the change.
  raw[kTldTablesOffset + 16 * 1 + 1] ^= 0x40;  // x_bytes[1][1] no longer its rounded double
  Put("raw.TLD", raw);
  const auto stray = Run({"check", "raw.TLD"});
  EXPECT_EQ(stray.exit_code, 1);
  EXPECT_NE(stray.out.find("coordinate bytes do not follow its doubles in shape 1 "),
            std::string::npos)
      << stray.out;

  LevelImage image{};
  // Starts from the recomputed image and recomputes again after the edit, so stale tables don't
  // mix with the finding under test.
  ASSERT_TRUE(ParseRomImage(Recomputed(StaleRom()), image).ok());
  image.tables.x_bytes[5][8] = image.tables.x_bytes[5][7];
  image.tables.y_bytes[5][8] = image.tables.y_bytes[5][7];
  UpdateDerivedTables(image.tables);
  Put("dup.118", SerializeRomImage(image));
  const auto dup = Run({"check", "dup.118"});
  EXPECT_EQ(dup.exit_code, 1);
  // A segment has the number of its first point, so segment 7 runs from point 7 to point 8.
  EXPECT_NE(dup.out.find("shape 5: segment 7 has zero length (points 7 and 8 coincide"),
            std::string::npos)
      << dup.out;

  Put("junk.118", {1, 2, 3});
  // A file that can't be identified is refused with 2, where a readable file with findings gives
  // 1.
  ExpectRefused({"check", "junk.118"}, "neither");
}

TEST_F(VerbTest, FixRecomputesOnceAndForAll) {
  Put("a.118", StaleRom());
  ExpectOk({"fix", "a.118", "--out", "once.118"});
  EXPECT_EQ(Get("once.118"), Recomputed(StaleRom()));
  // With --out the input must stay as it was. The in-place run further down needs it stale.
  EXPECT_EQ(Get("a.118"), StaleRom());
  ExpectOk({"fix", "once.118", "--out", "twice.118"});
  // Running fix on its own output must change nothing.
  EXPECT_EQ(Get("twice.118"), Get("once.118"));
  ExpectOk({"fix", "a.118"});  // in place
  EXPECT_EQ(Get("a.118"), Get("once.118"));
  // After the in-place fix, check must have nothing left to report.
  EXPECT_EQ(Run({"check", "a.118"}).exit_code, 0);

  Put("w.TLD", FractionalTld());
  ExpectOk({"fix", "w.TLD", "--out", "w1.TLD"});
  ExpectOk({"fix", "w1.TLD", "--out", "w2.TLD"});
  EXPECT_EQ(Get("w1.TLD"), Get("w2.TLD"));
  const Bytes orig = FractionalTld(), fixed = Get("w1.TLD");
  // 4099 is 3 bytes of header and 4096 of doubles. The infinities and out-of-range values stay
  // too: fix renews the tables, not the coordinates.
  EXPECT_EQ(0, std::memcmp(orig.data(), fixed.data(), 4099));  // doubles untouched
  // fix keeps the file's format and doesn't convert by the name of the output.
  ExpectRefused({"fix", "w.TLD", "--out", "w.118"}, "use convert");
}

// --- patch / apply -------------------------------------------------------------

TEST_F(VerbTest, PatchThenApplyGivesTheModifiedImage) {
  Put("a.118", StaleRom());
  LevelImage image{};
  ASSERT_TRUE(ParseRomImage(StaleRom(), image).ok());
  image.tables.level_scale[3] = 40;
  image.tables.x_bytes[0][0] = 1;
  // A record costs 5 bytes before its data. One record over bytes 0 to 3 takes 5 + 4 = 9, while
  // two records of one byte would take 12.
  image.tables.x_bytes[0][3] = 2;  // a short gap, one record
  // Offset 2047 is the last one allowed, so this catches a limit that is one too low in patch or
  // apply.
  ImageBytes(image)[2047] = 0x77;  // the very last byte
  Put("b.118", SerializeRomImage(image));
  ExpectOk({"patch", "a.118", "b.118", "--out", "c.ips"});
  const Bytes ips = Get("c.ips");
  // Fatal, since the next lines take 5 bytes from the front and 3 from the back.
  ASSERT_GE(ips.size(), 8u);
  EXPECT_EQ(std::string(ips.begin(), ips.begin() + 5), "PATCH");
  EXPECT_EQ(std::string(ips.end() - 3, ips.end()), "EOF");
  // With the gap joined the patch comes to 8 + 6 + 9 + 6 = 29 bytes. The limit leaves some room
  // but rules out copying large unchanged parts.
  EXPECT_LT(ips.size(), 40u);
  ExpectOk({"apply", "a.118", "c.ips", "--out", "b2.118"});
  EXPECT_EQ(Get("b2.118"), Get("b.118"));
  // The same image gives an empty patch.
  ExpectOk({"patch", "a.118", "a.118", "--out", "empty.ips"});
  EXPECT_EQ(Get("empty.ips"), (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
}

TEST_F(VerbTest, ApplyRefusesMalformedAndOutOfRangePatches) {
  Put("a.118", StaleRom());
  // Puts the records between the header and the end mark; eof = false leaves the mark out to
  // imitate a patch that was cut short.
  auto patch = [](std::initializer_list<std::uint8_t> body, bool eof = true) {
    Bytes b = {'P', 'A', 'T', 'C', 'H'};
    b.insert(b.end(), body);
    if (eof) b.insert(b.end(), {'E', 'O', 'F'});
    return b;
  };
  struct Case {
    Bytes ips;
    const char* says;
  };
  // A record is a 3-byte offset, a 2-byte length and the data, high bytes first. Length 0 marks a
  // run: a 2-byte count and one value. Offset 0x7F8 with 9 bytes ends at 0x800, one past the
  // image, and so does the run of 0x101 bytes from 0x700. The last two cases are well formed and
  // in range, but the first overwrites the signature and the second sets level 1's shape to 16, so
  // the patched image has to be validated as well.
  const Case cases[] = {
      {{'P', 'A', 'T', 'C', 'X', 'E', 'O', 'F'}, "does not start with \"PATCH\""},
      {patch({}, false), "without its \"EOF\""},
      {patch({0x00, 0x01, 0x00, 0x00, 0x02, 0xAA}, false), "cut off"},
      {patch({0x00, 0x07, 0xF8, 0x00, 0x09, 1, 2, 3, 4, 5, 6, 7, 8, 9}),
       "writes bytes 0x7F8..0x800, outside the 2048-byte image"},
      {patch({0x01, 0x00, 0x00, 0x00, 0x01, 0x00}), "outside"},
      {patch({0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x01, 0xFF}), "outside"},
      {patch({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12}), "run of length 0"},
      {[] {
         // The patch is complete here, and one byte comes after its end mark.
         Bytes b = {'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F', 0x00};
         return b;
       }(),
       "1 bytes follow"},
      {patch({0x00, 0x00, 0x00, 0x00, 0x01, 0x00}), "not a valid ROM 118 image"},
      {patch({0x00, 0x04, 0x7C, 0x00, 0x01, 0x10}), "level 1 names shape 16"},
  };
  for (const Case& c : cases) {
    Put("p.ips", c.ips);
    ExpectRefused({"apply", "a.118", "p.ips", "--out", "out.118"}, c.says);
    // Holds for each case because no apply has succeeded yet; the good patch must stay below this
    // loop.
    EXPECT_FALSE(fs::exists(dir_ / "out.118"));
  }
  // A well-formed run inside the image is taken.
  Put("p.ips", patch({0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04, 0x5A}));
  ExpectOk({"apply", "a.118", "p.ips", "--out", "out.118"});
  const Bytes out = Get("out.118");
  for (std::size_t i = 0x100; i < 0x104; ++i) EXPECT_EQ(out[i], 0x5A);
  Put("w.TLD", FractionalTld());
  // p.ips is the good patch from above, so the refusal is about the TLD file and not the patch.
  ExpectRefused({"apply", "w.TLD", "p.ips", "--out", "out2.118"}, "must be a ROM 118 image");
}

// --- help ------------------------------------------------------------------------

TEST_F(VerbTest, EveryVerbHasHelp) {
  // A new verb has to be added to this list by hand to be covered.
  for (const char* verb : {"info", "demo", "render", "convert", "export", "import", "diff", "check",
                           "fix", "patch", "apply"}) {
    const auto run = Run({verb, "--help"});
    EXPECT_EQ(run.exit_code, 0) << verb;
    EXPECT_NE(run.out.find("Usage"), std::string::npos) << verb;
    // A bad option must point to the help of the verb in use, not to the general help.
    const auto bad = Run({verb, "--no-such-option"});
    EXPECT_EQ(bad.exit_code, 2) << verb;
    EXPECT_NE(bad.err.find(std::string("wellory-tool ") + verb + " --help"), std::string::npos)
        << verb << ": " << bad.err;
  }
}

}  // namespace
}  // namespace wellory
