/*
 * Exercises reading and writing of the two level formats, the 2048-byte ROM image and the
 * 4995-byte TLD file, first on byte vectors and then on disk. Fixtures are serialized, parsed back
 * and compared as raw memory. Refusal tests put marker values into the outputs beforehand, because
 * a failed parse must leave them as they were. ParseLevelFile picks the format from the leading
 * bytes and fills both views of the coordinates, bytes and doubles. The disk tests write with
 * SafeWriteFile into a scratch directory of their own.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/derived_tables.h"
#include "data/level_files.h"
#include "support/rom_fixture.h"
#include "support/scratch_dir.h"

namespace wellory {
namespace {

namespace fs = std::filesystem;
using testing::MakeFixtureImage;
using testing::WithByte;

bool SameImage(const LevelImage& a, const LevelImage& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameDoublesBitForBit(const ShapeCoords& a, const ShapeCoords& b) {
  // Compares bytes because == would call a NaN unequal to itself and would take -0.0 for 0.0.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

LevelImage SentinelImage() {
  LevelImage image{};
  // A nonzero pattern lets a comparison catch even a parser that merely zeroed its output.
  for (std::uint8_t& b : ImageBytes(image)) b = 0x5A;
  image.tables.level_shape[0] = 1;  // keep it a sensible image otherwise
  return image;
}

ShapeCoords FixtureCoords() {
  ShapeCoords c{};
  for (int s = 0; s < 16; ++s)
    for (int p = 0; p < 16; ++p) {
      // Tenths and 1e-7 have no exact binary form, so a value that went through a byte, a float or
      // short decimal text would come back changed.
      c.shape_x[s][p] = 100.25 + s * 3.125 - p * 0.1;
      c.shape_y[s][p] = 90.75 - s + p * 1.0e-7;
    }
  // Values that a conversion could easily lose: NaN, infinities, numbers far beyond a byte,
  // negative zero and the smallest subnormal.
  c.shape_x[1][0] = std::numeric_limits<double>::quiet_NaN();
  c.shape_x[1][1] = std::numeric_limits<double>::infinity();
  c.shape_y[1][2] = -std::numeric_limits<double>::infinity();
  c.shape_x[2][0] = -1.0e300;
  c.shape_y[2][1] = 1234.5;
  c.shape_x[2][2] = -0.0;
  c.shape_y[2][3] = std::numeric_limits<double>::denorm_min();
  return c;
}

// --- ROM images -------------------------------------------------------------

TEST(RomImage, AcceptsAValidImageAndIgnoresExtraBytes) {
  const LevelImage fixture = MakeFixtureImage();
  std::vector<std::uint8_t> bytes = SerializeRomImage(fixture);
  ASSERT_EQ(bytes.size(), 2048u);
  bytes.resize(5000, 0xEE);
  LevelImage image = SentinelImage();
  const ReadResult r = ParseRomImage(bytes, image);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_TRUE(SameImage(image, fixture));
}

// A refused file: the error and a piece of the detail that says why.
struct Refusal {
  const char* name;
  std::vector<std::uint8_t> bytes;
  ReadError error;
  const char* says;
};

void ExpectRefused(const ReadResult& r, const Refusal& c) {
  EXPECT_EQ(r.error, c.error) << c.name;
  EXPECT_NE(r.detail.find(c.says), std::string::npos) << c.name << ": " << r.detail;
}

TEST(RomImage, RefusalsChangeNothingAndSayWhy) {
  const std::vector<std::uint8_t> good = SerializeRomImage(MakeFixtureImage());
  // The leading bytes are judged before the length: the two bytes 3B 02 are a bad signature, while
  // the four right bytes alone are too short. Level numbers in messages count from 1, so table
  // index 2 is level 3. A shape number must be 0 to 15.
  const Refusal cases[] = {
      {"empty", {}, ReadError::TooShort, "too short"},
      {"signature only", {0x3B, 0x01, 0xCE, 0x3C}, ReadError::TooShort, "4 bytes"},
      {"one byte short", {good.begin(), good.end() - 1}, ReadError::TooShort, "2047"},
      {"wrong signature", WithByte(good, 3, 0x3D), ReadError::BadSignature, "3B 01 CE 3D"},
      {"short wrong signature", {0x3B, 0x02}, ReadError::BadSignature, "3B 02"},
      {"level names shape 16", WithByte(good, 0x47C + 2, 16), ReadError::LevelShapeRange,
       "level 3 names shape 16"},
      {"level names shape 255", WithByte(good, 0x47C + 15, 0xFF), ReadError::LevelShapeRange,
       "level 16"},
  };
  for (const Refusal& c : cases) {
    // A fresh image per case, so one that was wrongly altered cannot affect the next.
    LevelImage image = SentinelImage();
    const LevelImage before = image;
    ExpectRefused(ParseRomImage(c.bytes, image), c);
    EXPECT_TRUE(SameImage(image, before)) << c.name;
  }
}

// --- TLD files ---------------------------------------------------------------

TEST(TldFile, LayoutOfTheSerializedFile) {
  // The file is 3 header bytes, 256 x doubles, 256 y doubles and the tables. So y starts at 3 +
  // 256 * 8 = 2051 and the tables at 4099; level_shape lies 0x300 into them, at 4867, and
  // open_flag 0x50 later, at 4947. shape_y[15][15] is element 15 * 16 + 15 = 255.
  ShapeCoords coords{};
  coords.shape_x[0][0] = 1.0;     // 3F F0 00 .. little-endian at 3
  coords.shape_y[15][15] = -2.5;  // at 2051 + 8 * 255
  ShapeTables tables{};
  tables.level_shape[0] = 7;   // at 4867
  tables.open_flag[0] = 0xFF;  // at 4947
  const std::vector<std::uint8_t> b = SerializeTldFile(coords, tables);
  ASSERT_EQ(b.size(), 4995u);
  EXPECT_EQ(b[0], 'T');
  EXPECT_EQ(b[1], 'L');
  EXPECT_EQ(b[2], 'D');
  const std::uint8_t one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_EQ(0, std::memcmp(&b[3], one, 8));
  // -2.5 is C004000000000000 in hexadecimal, stored low byte first.
  const std::uint8_t minus_2_5[8] = {0, 0, 0, 0, 0, 0, 0x04, 0xC0};
  EXPECT_EQ(0, std::memcmp(&b[2051 + 8 * 255], minus_2_5, 8));
  EXPECT_EQ(b[4867], 7);
  EXPECT_EQ(b[4947], 0xFF);
}

TEST(TldFile, RoundTripKeepsDoublesBitForBitAndTables) {
  const ShapeCoords coords = FixtureCoords();
  const LevelImage fixture = MakeFixtureImage();
  std::vector<std::uint8_t> bytes = SerializeTldFile(coords, fixture.tables);
  bytes.push_back(0x99);  // extra bytes are ignored
  ShapeCoords read{};
  ShapeTables tables{};
  const ReadResult r = ParseTldFile(bytes, read, tables);
  ASSERT_TRUE(r.ok()) << r.detail;
  EXPECT_TRUE(SameDoublesBitForBit(read, coords));
  EXPECT_EQ(0, std::memcmp(&tables, &fixture.tables, sizeof tables));
  EXPECT_TRUE(std::isnan(read.shape_x[1][0]));
  EXPECT_TRUE(std::signbit(read.shape_x[2][2]));
}

TEST(TldFile, RefusalsChangeNothingAndSayWhy) {
  const LevelImage fixture = MakeFixtureImage();
  const std::vector<std::uint8_t> good = SerializeTldFile(FixtureCoords(), fixture.tables);
  // Three right header bytes pass the signature check and fail on length; the lower-case header
  // fails on signature although the length is right. 4994 is one less than the full 4995.
  const Refusal cases[] = {
      {"empty", {}, ReadError::TooShort, "too short"},
      {"header only", {'T', 'L', 'D'}, ReadError::TooShort, "3 bytes"},
      {"one byte short", {good.begin(), good.end() - 1}, ReadError::TooShort, "4994"},
      {"lower case", WithByte(WithByte(WithByte(good, 0, 't'), 1, 'l'), 2, 'd'),
       ReadError::BadSignature, "74 6C 64"},
      {"level names shape 16", WithByte(good, 4867 + 4, 16), ReadError::LevelShapeRange,
       "level 5 names shape 16"},
  };
  for (const Refusal& c : cases) {
    ShapeCoords coords{};
    coords.shape_x[0][0] = 42.0;
    ShapeTables tables{};
    tables.level_scale[0] = 42;
    const ShapeCoords coords_before = coords;
    const ShapeTables tables_before = tables;
    ExpectRefused(ParseTldFile(c.bytes, coords, tables), c);
    EXPECT_TRUE(SameDoublesBitForBit(coords, coords_before)) << c.name;
    EXPECT_EQ(0, std::memcmp(&tables, &tables_before, sizeof tables)) << c.name;
  }
}

// --- Either kind, as the editor holds it ----------------------------------

TEST(LevelFile, TldIsHeldWithBytesRoundedFromItsDoubles) {
  LevelImage fixture = MakeFixtureImage();
  ShapeCoords coords = FixtureCoords();
  const std::vector<std::uint8_t> bytes = SerializeTldFile(coords, fixture.tables);
  LevelData data;
  // Starts as the other kind, so the check below proves that the parser set it.
  FileKind kind = FileKind::Rom;
  ASSERT_TRUE(ParseLevelFile(bytes, data, kind).ok());
  EXPECT_EQ(kind, FileKind::Tld);
  EXPECT_TRUE(SameDoublesBitForBit(data.coords, coords));
  // Rounding clamps to 0..255 and sends NaN to 0, while the doubles themselves stay unrounded in
  // data.coords.
  EXPECT_EQ(data.image.tables.x_bytes[1][0], 0);    // NaN
  EXPECT_EQ(data.image.tables.x_bytes[1][1], 255);  // +inf
  EXPECT_EQ(data.image.tables.y_bytes[2][1], 255);  // 1234.5
  EXPECT_EQ(data.image.tables.x_bytes[0][0], 100);  // 100.25
  EXPECT_EQ(data.image.tables.level_shape[3], fixture.tables.level_shape[3]);
  // Nothing outside the tables comes from a TLD file.
  EXPECT_EQ(ImageBytes(data.image)[0], 0);
}

TEST(LevelFile, RomIsHeldWithDoublesFromItsBytes) {
  const LevelImage fixture = MakeFixtureImage();
  LevelData data;
  // A fraction that no byte can give, so a leftover double would be seen.
  data.coords.shape_x[0][0] = 3.7;
  FileKind kind = FileKind::Tld;
  ASSERT_TRUE(ParseLevelFile(SerializeRomImage(fixture), data, kind).ok());
  EXPECT_EQ(kind, FileKind::Rom);
  EXPECT_EQ(data.coords.shape_x[0][0], fixture.tables.x_bytes[0][0]);
  EXPECT_EQ(data.coords.shape_y[9][3], fixture.tables.y_bytes[9][3]);
}

TEST(LevelFile, NeitherKindIsRefused) {
  LevelData data;
  FileKind kind = FileKind::Rom;
  // Five bytes are short of either format, yet the unknown start decides the error rather than the
  // length.
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  const ReadResult r = ParseLevelFile(text, data, kind);
  EXPECT_EQ(r.error, ReadError::BadSignature);
  EXPECT_NE(r.detail.find("neither"), std::string::npos);
}

TEST(LevelFile, EmptyAndArbitraryBytesAreRefusedOrTakenWholly) {
  LevelData data;
  FileKind kind = FileKind::Rom;
  const ReadResult empty = ParseLevelFile({}, data, kind);
  EXPECT_EQ(empty.error, ReadError::TooShort);
  EXPECT_EQ(empty.detail, "the file is empty");

  // Random buffers, many of them with a valid header, of sizes around the two
  // formats' lengths: each is either refused with data untouched or taken.
  std::uint32_t seed = 12345;
  // A linear congruential generator modulo 2^32 with a fixed seed, so each run makes the same
  // buffers. The low 8 bits are shifted out because they repeat with short periods.
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  const std::size_t sizes[] = {0, 1, 3, 4, 100, 2047, 2048, 2049, 4994, 4995, 6000};
  int accepted = 0, refused = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bytes(sizes[next() % std::size(sizes)]);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(next());
    // 0 leaves the start random, 1 writes the ROM signature, 2 the TLD header.
    const int header = static_cast<int>(next() % 3);
    for (std::size_t i = 0; i < bytes.size() && i < 4; ++i) {
      if (header == 1) bytes[i] = kRomSignature[i];
      if (header == 2 && i < 3) bytes[i] = kTldHeader[i];
    }
    if (next() % 2) {
      // Random level_shape bytes are nearly always above 15 somewhere and would get the file
      // refused. In about half the rounds they are masked to 0..15: at 0x47C in a ROM image, or
      // 0x300 into the TLD tables, the same distance as from x_bytes at 0x17C.
      const std::size_t at = header == 1 ? 0x47C : kTldTablesOffset + 0x300;
      for (std::size_t i = at; i < bytes.size() && i < at + 16; ++i) bytes[i] &= 0x0F;
    }
    LevelData d;
    d.coords.shape_x[0][0] = 1.5;
    const LevelData before = d;
    const ReadResult r = ParseLevelFile(bytes, d, kind);
    if (!r.ok()) {
      ++refused;
      EXPECT_FALSE(r.detail.empty());
      EXPECT_EQ(0, std::memcmp(&d, &before, sizeof d)) << r.detail;
    } else {
      ++accepted;
      EXPECT_TRUE((header == 1 && bytes.size() >= 2048) || (header == 2 && bytes.size() >= 4995));
    }
  }
  // Guards against a change that makes the loop prove nothing. Roughly 400 / 3 * 7 / 11 / 2 = 42
  // acceptances are to be expected: five of the eleven sizes are long enough for a ROM image, two
  // for a TLD file, and half the rounds have masked levels.
  EXPECT_GT(accepted, 20);
  EXPECT_GT(refused, 200);
}

// --- Paths and the safe write -------------------------------------------

class FileTest : public ::testing::Test {
 protected:
  static std::vector<std::uint8_t> Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::size_t EntriesInDir() const {
    // Counts direct entries, not those of subdirectories; a default-constructed iterator is the
    // end.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
  }

  testing::ScratchDir scratch_;
  // Refers to the path held by scratch_, so scratch_ must stay declared above it: members are
  // initialized in declaration order.
  const fs::path& dir_ = scratch_.path();
};

TEST_F(FileTest, SaveThenLoadGivesTheSameImage) {
  LevelImage image = MakeFixtureImage();
  UpdateDerivedTables(image.tables);
  std::string error;
  const fs::path path = dir_ / "out.118";
  ASSERT_TRUE(SafeWriteFile(path, SerializeRomImage(image), error)) << error;
  LevelImage read{};
  ASSERT_TRUE(ReadRomFile(path, read).ok());
  EXPECT_TRUE(SameImage(read, image));
  EXPECT_EQ(EntriesInDir(), 1u);  // no temporary file left behind
}

TEST_F(FileTest, TldSaveThenLoadIsBitForBit) {
  const ShapeCoords coords = FixtureCoords();
  const LevelImage fixture = MakeFixtureImage();
  std::string error;
  const fs::path path = dir_ / "work.TLD";
  ASSERT_TRUE(SafeWriteFile(path, SerializeTldFile(coords, fixture.tables), error)) << error;
  ShapeCoords read{};
  ShapeTables tables{};
  ASSERT_TRUE(ReadTldFile(path, read, tables).ok());
  EXPECT_TRUE(SameDoublesBitForBit(read, coords));
  EXPECT_EQ(0, std::memcmp(&tables, &fixture.tables, sizeof tables));
}

TEST_F(FileTest, WriteIntoAMissingDirectoryReportsAndCreatesNothing) {
  std::string error;
  EXPECT_FALSE(SafeWriteFile(dir_ / "no-such-dir" / "x.118", std::vector<std::uint8_t>(4), error));
  EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
  EXPECT_EQ(EntriesInDir(), 0u);
}

TEST_F(FileTest, WriteOverADirectoryIsRefused) {
  fs::create_directory(dir_ / "sub");
  std::string error;
  EXPECT_FALSE(SafeWriteFile(dir_ / "sub", std::vector<std::uint8_t>(4), error));
  EXPECT_TRUE(fs::is_directory(dir_ / "sub"));
}

TEST_F(FileTest, ReadingRefusesDirectoriesAndMissingFiles) {
  std::vector<std::uint8_t> bytes = {1, 2, 3};
  std::string error;
  EXPECT_FALSE(ReadFileBytes(dir_, bytes, error));
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  EXPECT_FALSE(ReadFileBytes(dir_ / "missing.118", bytes, error));
  EXPECT_NE(error.find("missing.118"), std::string::npos) << error;
  // Neither failed read touched the vector, so a caller keeps its earlier content.
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));

  LevelImage image = SentinelImage();
  const LevelImage before = image;
  const ReadResult r = ReadRomFile(dir_, image);
  EXPECT_EQ(r.error, ReadError::CannotOpen);
  EXPECT_TRUE(SameImage(image, before));
}

TEST_F(FileTest, ReadingStopsAtTheLimit) {
  const fs::path path = dir_ / "big.bin";
  std::string error;
  ASSERT_TRUE(SafeWriteFile(path, std::vector<std::uint8_t>(10000, 7), error));
  std::vector<std::uint8_t> bytes;
  // Hitting the limit is a success with the first part of the file, not an error. The second read,
  // with the default limit, replaces the vector's content: 10000 bytes, not 4096 + 10000.
  ASSERT_TRUE(ReadFileBytes(path, bytes, error, 4096));
  EXPECT_EQ(bytes.size(), 4096u);
  ASSERT_TRUE(ReadFileBytes(path, bytes, error));
  EXPECT_EQ(bytes.size(), 10000u);
}

TEST_F(FileTest, ReplacingKeepsTheFilesPermissions) {
  const fs::path path = dir_ / "mode.118";
  std::string error;
  ASSERT_TRUE(SafeWriteFile(path, std::vector<std::uint8_t>(4, 1), error));
  // Mode 0640, set between the two writes, must survive the second one.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(SafeWriteFile(path, std::vector<std::uint8_t>(4, 2), error));
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace wellory
