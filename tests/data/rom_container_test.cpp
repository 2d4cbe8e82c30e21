/*
 * Tests finding the 2048-byte ROM 118 image in a bare file, a 4 KB chip or a zip archive, and
 * saving an edit back into the same kind of container. ParseRomContainer gives the image plus a
 * RomSource that remembers where it came from; SerializeRomContainer takes that source and a new
 * image and builds the output file. EditAndSave runs this round trip, and its callers check the
 * bytes around the ROM. Other tests cover the refusal of damaged archives, the identification of
 * ROMs by SHA-1, and the choice of container from the output name.
 */
#include "data/rom_container.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/sha1.h"
#include "data/zip_archive.h"
#include "support/rom_set_fixtures.h"
#include "support/scratch_dir.h"

namespace wellory::testing {
namespace {

// The edit every container test makes: one coordinate byte of shape 3.
LevelImage EditedDemo() {
  LevelImage image = MakeDemoLevels().image;
  // The sum is an int and the cast wraps it modulo 256, so the byte differs from the demo's
  // whatever its value was.
  image.tables.x_bytes[3][5] = static_cast<std::uint8_t>(image.tables.x_bytes[3][5] + 9);
  return image;
}

std::vector<std::uint8_t> Bytes(const LevelImage& image) {
  return SerializeRomImage(image);
}

ReadResult Find(const std::vector<std::uint8_t>& file, FoundRom& found, std::string member = "") {
  RomLookup lookup;
  lookup.member = std::move(member);
  return FindRom118(file, lookup, found);
}

// Opens file, makes the edit, saves into the same container and opens the
// result: ROM 118 is the edited image, and the saved file is what the
// original was with only ROM 118 changed (checked by the caller per kind).
std::vector<std::uint8_t> EditAndSave(const std::vector<std::uint8_t>& file,
                                      const std::string& member = "") {
  RomLookup lookup;
  lookup.member = member;
  LevelImage image{};
  RomSource source;
  const ReadResult r = ParseRomContainer(file, lookup, image, source);
  EXPECT_TRUE(r.ok()) << r.detail;
  // The ROM read must be the demo, so callers have to pass a container, or name a member, that
  // holds DemoRom().
  EXPECT_EQ(Bytes(image), DemoRom());
  std::vector<std::uint8_t> saved;
  std::string error;
  EXPECT_TRUE(SerializeRomContainer(source, EditedDemo(), BuiltInZipCodec(), saved, error))
      << error;
  FoundRom again;
  // The member name is passed again, since a merged set is as ambiguous after the save as before
  // it.
  const ReadResult reopened = Find(saved, again, member);
  EXPECT_TRUE(reopened.ok()) << reopened.detail;
  EXPECT_EQ(again.rom, Bytes(EditedDemo()));
  return saved;
}

TEST(RomContainer, BareImageIsWrittenAsTheImage) {
  const auto saved = EditAndSave(DemoRom());
  EXPECT_EQ(saved, Bytes(EditedDemo()));
}

TEST(RomContainer, ChipKeepsItsFirstHalfByteForByte) {
  const auto chip = ChipAround(DemoRom());
  FoundRom found;
  ASSERT_TRUE(Find(chip, found).ok());
  EXPECT_EQ(found.source.container, RomContainer::Chip);
  const auto saved = EditAndSave(chip);
  ASSERT_EQ(saved.size(), kChipSize);
  EXPECT_TRUE(std::equal(chip.begin(), chip.begin() + kChipRomOffset, saved.begin()));
  EXPECT_EQ(std::vector<std::uint8_t>(saved.begin() + kChipRomOffset, saved.end()),
            Bytes(EditedDemo()));
}

// The raw record (local header, data, descriptor) of every member but one is
// copied, and the structure is in the same order with the same names.
void ExpectOnlyMemberChanged(const std::vector<std::uint8_t>& before,
                             const std::vector<std::uint8_t>& after, const std::string& changed) {
  // The zip format fixes the offsets used here: a directory entry has 46 fixed bytes with the
  // local header's offset in the last four, and the end record has its comment length at 20,
  // followed by the comment.
  ZipArchive a, b;
  std::string error;
  ASSERT_TRUE(ReadZipArchive(before, a, error)) << error;
  ASSERT_TRUE(ReadZipArchive(after, b, error)) << error;
  ASSERT_EQ(a.members.size(), b.members.size());
  for (std::size_t i = 0; i < a.members.size(); ++i) {
    const ZipMember& x = a.members[i];
    const ZipMember& y = b.members[i];
    EXPECT_EQ(x.name, y.name);
    const auto dir_x =
        std::vector<std::uint8_t>(before.begin() + x.directory_entry + 46,
                                  before.begin() + x.directory_entry + 46 + x.name.size());
    // The changed member has just its name checked here; its content is compared by the callers'
    // other checks.
    if (x.name == changed) continue;
    EXPECT_EQ(
        std::vector<std::uint8_t>(before.begin() + x.local_header, before.begin() + x.record_end),
        std::vector<std::uint8_t>(after.begin() + y.local_header, after.begin() + y.record_end))
        << x.name;
    // The directory entry differs at most in the local header's offset.
    std::vector<std::uint8_t> ex(before.begin() + x.directory_entry,
                                 before.begin() + x.directory_entry + 42);
    // Stops at 42, just short of the local header's offset, which moves for members behind the
    // edited one when its compressed size changes.
    std::vector<std::uint8_t> ey(after.begin() + y.directory_entry,
                                 after.begin() + y.directory_entry + 42);
    EXPECT_EQ(ex, ey) << x.name;
  }
  // The archive comment stays.
  EXPECT_TRUE(std::equal(before.begin() + a.end_record + 20, before.end(),
                         after.begin() + b.end_record + 20, after.end()));
}

struct ZipCase {
  const char* what;
  // True for a 4 KB chip with the image in its second half, false for the bare image.
  bool chip;
  bool deflate;
  bool descriptor;
  std::string comment;
};

void CheckZipCase(const ZipCase& c) {
  ZipEntry rom{c.chip ? "136002-235.j1" : "136002-118.k1",
               c.chip ? ChipAround(DemoRom()) : DemoRom(), c.deflate, c.descriptor};
  const auto zip = BuildZip(SetAround(rom), c.comment);
  FoundRom found;
  ASSERT_TRUE(Find(zip, found).ok());
  EXPECT_EQ(found.source.member, rom.name);
  EXPECT_EQ(found.candidates, std::vector<std::string>{rom.name});
  const auto saved = EditAndSave(zip);
  ExpectOnlyMemberChanged(zip, saved, rom.name);
  // The member itself: the chip's other half as it was, and real tools agree.
  ZipArchive archive;
  std::string error;
  ASSERT_TRUE(ReadZipArchive(saved, archive, error));
  std::vector<std::uint8_t> content;
  // SetAround puts the ROM entry third, hence index 2.
  ASSERT_TRUE(ReadZipMember(saved, archive.members[2], *BuiltInZipCodec(), content, error))
      << error;
  std::vector<std::uint8_t> expected = rom.content;
  const auto edited = Bytes(EditedDemo());
  // Overwriting the last kImageSize bytes fits both shapes: for a chip that is the second half,
  // for a bare image the whole content.
  std::copy(edited.begin(), edited.end(), expected.end() - kImageSize);
  EXPECT_EQ(content, expected);
  // In the zip format 8 is deflate and 0 is stored; a save keeps the member's method.
  EXPECT_EQ(archive.members[2].method, c.deflate ? 8 : 0);

  ScratchDir dir;
  const auto before = dir.Write("before.zip", zip);
  const auto after = dir.Write("after.zip", saved);
  // Runs a shell command and gives its exit status and output; if it cannot be started, the status
  // is -1 and the output empty.
  const auto run = [](const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    std::size_t n = 0;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int rc = p ? pclose(p) : -1;
    return std::make_pair(rc, out);
  };
  // With -t unzip decompresses the members and checks their CRCs, an opinion independent of the
  // archive code under test; 2>&1 brings its complaints into the failure text.
  const auto test = run("unzip -tq '" + after.string() + "' 2>&1");
  EXPECT_EQ(test.first, 0) << test.second;
  // unzip -lv lists the same CRCs, sizes, methods, dates and names for the
  // other members.
  auto lines = [&](const std::filesystem::path& p) {
    // Drops what may rightly differ: the ROM's own row, the totals line, whose compressed size
    // follows the edit, and the Archive line, which holds the path. The dashed rulers carry no
    // data.
    const std::string text = run("unzip -lv '" + p.string() + "' | grep -v -e '" + rom.name +
                                 "' -e '^-' -e 'files$' -e '^Archive:'")
                                 .second;
    return text;
  };
  EXPECT_EQ(lines(before), lines(after));
}

TEST(RomContainer, ZipSavingChangesOnlyRom118) {
  // Combines the bare image and the chip with both methods, then adds descriptors and an archive
  // comment, since these add bytes that a save has to carry over.
  const ZipCase cases[] = {{"image stored", false, false, false, ""},
                           {"image deflated", false, true, false, "set comment"},
                           {"chip stored", true, false, false, ""},
                           {"chip deflated", true, true, false, ""},
                           {"chip with a data descriptor", true, true, true, "made by a test"},
                           {"image stored with a data descriptor", false, false, true, ""}};
  for (const ZipCase& c : cases) {
    SCOPED_TRACE(c.what);
    CheckZipCase(c);
  }
}

TEST(RomContainer, MergedSetNeedsAChoiceAndTakesTheOneNamed) {
  // The merged archive holds three possible ROMs: the bare image, a chip with the same image, and
  // a further level set.
  auto entries = SetAround({"136002-235.j1", ChipAround(DemoRom())});
  entries.insert(entries.begin() + 1, ZipEntry{"136002-118.k1", DemoRom(), false});
  LevelImage tube = MakeDemoLevels().image;
  tube.tables.level_shape[0] = 7;
  entries.push_back({"tube-118.k1", Bytes(tube)});
  const auto zip = BuildZip(entries);

  FoundRom found;
  const ReadResult r = Find(zip, found);
  // The lookup does not pick one by itself; it lists the candidates in archive order so that the
  // caller can name one.
  EXPECT_EQ(r.error, ReadError::NeedMember);
  EXPECT_EQ(found.candidates,
            (std::vector<std::string>{"136002-118.k1", "136002-235.j1", "tube-118.k1"}));
  EXPECT_NE(r.detail.find("136002-118.k1, 136002-235.j1, tube-118.k1"), std::string::npos)
      << r.detail;

  ASSERT_TRUE(Find(zip, found, "tube-118.k1").ok());
  EXPECT_EQ(found.rom, Bytes(tube));
  const auto saved = EditAndSave(zip, "136002-235.j1");
  ExpectOnlyMemberChanged(zip, saved, "136002-235.j1");

  // A name that is absent and one that is present but is not ROM 118 share an error code; the
  // detail tells them apart. Naming a member of a file that is no archive fails with that code
  // too.
  EXPECT_EQ(Find(zip, found, "136002-999.x1").error, ReadError::NoSuchMember);
  const ReadResult other = Find(zip, found, "136002-133.d1");
  EXPECT_EQ(other.error, ReadError::NoSuchMember);
  EXPECT_NE(other.detail.find("not ROM 118"), std::string::npos);
  EXPECT_EQ(Find(DemoRom(), found, "136002-118.k1").error, ReadError::NoSuchMember);
}

// A stream that states a small size but inflates to far more is stopped at
// once; a member that states more than 1 MiB is refused unread.
struct CountingCodec {
  // Static because Inflate has no object to reach it through. It keeps its value between lookups,
  // so the test sets it to 0 before each one.
  static inline std::size_t largest_limit = 0;
  // Notes the largest output limit asked for, then passes the work to the built-in codec, so the
  // results stay real.
  static InflateStatus Inflate(std::span<const std::uint8_t> in, std::size_t limit,
                               std::vector<std::uint8_t>& out) {
    largest_limit = std::max(largest_limit, limit);
    return BuiltInZipCodec()->inflate_raw(in, limit, out);
  }
};

TEST(RomContainer, ZipBombsAreRefusedWithoutInflatingThem) {
  const std::vector<std::uint8_t> zeros(8 << 20, 0);
  ZipCodec counting = *BuiltInZipCodec();
  counting.inflate_raw = CountingCodec::Inflate;
  RomLookup lookup;
  lookup.codec = &counting;
  FoundRom found;

  auto lying = BuildZip({{"136002-118.k1", zeros}});
  // The directory and the local header state 2048 bytes.
  const std::size_t end_record = lying.size() - 22;
  const std::size_t directory =
      lying[end_record + 16] | (lying[end_record + 17] << 8) | (lying[end_record + 18] << 16);
  // These are the uncompressed sizes: at 24 in the directory's first entry and at 22 in the local
  // header, which starts the file. Bytes 00 08 00 00 read as 0x0800 = 2048. Both are changed so
  // that they agree with each other.
  for (std::size_t at : {directory + 24, std::size_t{22}}) {
    lying[at] = 0x00;
    lying[at + 1] = 0x08;
    lying[at + 2] = lying[at + 3] = 0;
  }
  CountingCodec::largest_limit = 0;
  const ReadResult r = FindRom118(lying, lookup, found);
  EXPECT_EQ(r.error, ReadError::BadArchive);
  EXPECT_NE(r.detail.find("inflates to more bytes than its stated 2048"), std::string::npos)
      << r.detail;
  // No call was given room for more than 2048 bytes of output, so the 8 MiB were not produced.
  EXPECT_LE(CountingCodec::largest_limit, kImageSize);

  CountingCodec::largest_limit = 0;
  // Here the size is stated truthfully, and the archive is refused although it also holds a proper
  // ROM 118. The limit is still 0 afterwards, so the refusal came before any inflation.
  const ReadResult honest =
      FindRom118(BuildZip({{"big.bin", zeros}, {"136002-118.k1", DemoRom()}}), lookup, found);
  EXPECT_EQ(honest.error, ReadError::BadArchive);
  EXPECT_NE(honest.detail.find("past the 1 MiB"), std::string::npos) << honest.detail;
  EXPECT_EQ(CountingCodec::largest_limit, 0u);
}

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> b, std::size_t at,
                                  std::vector<std::uint8_t> with) {
  // The patch must fit inside b, because the copy overwrites and does not grow it.
  std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
  return b;
}

TEST(RomContainer, BadInputIsRefusedWithOneReason) {
  const auto good = BuildZip(SetAround({"136002-118.k1", DemoRom(), false}));
  ZipArchive a;
  std::string error;
  ASSERT_TRUE(ReadZipArchive(good, a, error));
  const ZipMember& rom = a.members[2];
  // Two different names are built, and the last character, at index 12, is then turned from 2 into
  // 1. Names follow the 30 fixed bytes of a local header and the 46 of a directory entry.
  auto duplicate = BuildZip({{"136002-118.k1", DemoRom()}, {"136002-118.k2", RandomBytes(100, 9)}});
  {
    ZipArchive d;
    ASSERT_TRUE(ReadZipArchive(duplicate, d, error));
    duplicate[d.members[1].local_header + 30 + 12] = '1';
    duplicate[d.members[1].directory_entry + 46 + 12] = '1';
  }
  auto encrypted = good;
  // Bit 0 of the flags marks encryption; the flags sit at 8 in a directory entry and at 6 in a
  // local header.
  encrypted[rom.directory_entry + 8] |= 1;
  encrypted[rom.local_header + 6] |= 1;
  auto zip64 = good;
  // A directory offset of FFFFFFFF is the zip64 marker for a value held elsewhere.
  zip64[a.end_record + 16] = zip64[a.end_record + 17] = zip64[a.end_record + 18] =
      zip64[a.end_record + 19] = 0xFF;
  auto bad_crc = good;
  // The member is stored rather than deflated, so byte 0x300 is a y coordinate of the image and
  // the flip leaves a plausible ROM; the CRC exposes it.
  bad_crc[rom.data + 0x300] ^= 0x40;
  auto chip_without = RandomBytes(kChipSize, 77);

  // Cutting 30 bytes removes the whole 22-byte end record. Disk number 1 at offset 4 of the end
  // record means a split archive. The overlap case points the second directory entry, through its
  // offset field at 42, at the first member's record.
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ReadError error;
    const char* says;
  } cases[] = {
      {"no ROM 118",
       BuildZip({{"136002-133.d1", RandomBytes(4096, 1)}, {"readme.txt", RandomBytes(300, 2)}}),
       ReadError::NoRomInArchive, "no ROM 118 in this zip archive"},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.end() - 30), ReadError::BadArchive,
       "truncated or corrupt zip archive"},
      {"cut in the data",
       std::vector<std::uint8_t>(good.begin(),
                                 good.begin() + static_cast<std::ptrdiff_t>(rom.data + 10)),
       ReadError::BadArchive, "zip archive"},
      {"corrupt directory", Patched(good, a.directory, {0, 0, 0, 0}), ReadError::BadArchive,
       "corrupt zip archive"},
      {"bad CRC", bad_crc, ReadError::BadArchive, "CRC does not match"},
      {"encrypted", encrypted, ReadError::BadArchive, "is encrypted"},
      {"zip64", zip64, ReadError::BadArchive, "zip64"},
      {"multi-disk", Patched(good, a.end_record + 4, {1, 0}), ReadError::BadArchive,
       "several disks"},
      {"duplicate names", duplicate, ReadError::BadArchive, "two members named 136002-118.k1"},
      {"4 KB without ROM 118", chip_without, ReadError::BadSignature, "neither half"},
      {"zip inside a zip", BuildZip({{"tempest.zip", good, false}}), ReadError::NoRomInArchive,
       "another zip archive (tempest.zip)"},
      {"overlapping records",
       Patched(good, a.members[1].directory_entry + 42,
               {static_cast<std::uint8_t>(a.members[0].local_header), 0, 0, 0}),
       ReadError::BadArchive, "zip archive"},
  };
  for (const auto& c : cases) {
    FoundRom found;
    LevelImage image = MakeDemoLevels().image;
    image.tables.level_shape[2] = 9;
    const LevelImage before = image;
    RomSource source;
    // Marks the source, as level_shape does the image, to show that a refusal leaves both outputs
    // alone.
    source.member = "kept";
    const ReadResult r = ParseRomContainer(c.bytes, RomLookup{}, image, source);
    EXPECT_EQ(r.error, c.error) << c.what << ": " << r.detail;
    EXPECT_NE(r.detail.find(c.says), std::string::npos) << c.what << ": " << r.detail;
    EXPECT_EQ(r.detail.find('\n'), std::string::npos) << c.what;
    EXPECT_EQ(Bytes(image), Bytes(before)) << c.what;
    EXPECT_EQ(source.member, "kept") << c.what;
  }
}

// A table of the test's own stands in for the game's ROMs.
TEST(RomIdentity, NamesWhatATableKnows) {
  const auto demo = DemoRom();
  const auto other = RandomBytes(2048, 3);
  const auto big = RandomBytes(4096, 4);
  LevelImage hacked = MakeDemoLevels().image;
  hacked.tables.y_origin[0] = 1;
  const auto hack = Bytes(hacked);
  const std::string s_demo = Sha1Hex(demo), s_other = Sha1Hex(other), s_big = Sha1Hex(big),
                    s_hack = Sha1Hex(hack);
  const KnownRom table[] = {
      {s_demo, "136002-118.k1", 2048, RomRole::Rom118, "ROM 118"},
      {s_hack, "tube-118.k1", 2048, RomRole::Rom118Hack, "the Tempest Tubes hack"},
      {s_other, "136002-119.lm1", 2048, RomRole::Other, "program ROM"},
      {s_big, "136002-133.d1", 4096, RomRole::Other, "136002-113 + 136002-114"},
  };
  // The content's hash decides: a listed ROM is described through its entry, and a level image
  // found in no entry counts as edited. The file name plays no part, as the last check shows:
  // program ROM bytes under the name 136002-118.k1 are not accepted.
  EXPECT_EQ(DescribeRom118(demo, table), "the game's own ROM 118, unchanged");
  EXPECT_EQ(DescribeRom118(hack, table), "the Tempest Tubes hack");
  EXPECT_EQ(DescribeRom118(Bytes(EditedDemo()), table), "edited ROM 118");

  RomLookup lookup;
  lookup.known = table;
  FoundRom found;
  ReadResult r = FindRom118(other, lookup, found);
  EXPECT_EQ(r.detail, "this is 136002-119.lm1 (program ROM), not ROM 118");
  r = FindRom118(big, lookup, found);
  EXPECT_EQ(r.detail, "this is 136002-133.d1 (136002-113 + 136002-114), not ROM 118");
  r = FindRom118(BuildZip({{"136002-118.k1", other}}), lookup, found);
  EXPECT_EQ(r.error, ReadError::NoRomInArchive);
}

// The shipped table holds exactly the emulators' list: name, size, SHA-1.
TEST(RomIdentity, ShippedTableIsTheEmulatorsList) {
  const struct {
    const char* name;
    std::size_t size;
    const char* sha1;
  } expected[] = {
      {"136002-118.k1", 2048, "f213166d3970e0bd0f29d8dea8d6afa6990cce38"},
      {"tube-118.k1", 2048, "41ddfa4991fa49a31d4740a04551556acca66196"},
      {"136002-235.j1", 4096, "a5f5fb630a48c5d25346f90d4c13aaa98f60b228"},
      {"136002-135.j1", 4096, "cafbec28d682e98a74fdd5b8dfcfa33c64ff6a93"},
      {"136002-113.d1", 2048, "38a1e8a8f65b7887cf3e190269fe4ce2c6f818aa"},
      {"136002-114.e1", 2048, "ed8ff0ca969da6672a7683b93d4fcf2935a0d903"},
      {"136002-115.f1", 2048, "bd04fcfbbba995e08c3144c1474fcddaaeb1c700"},
      {"136002-116.h1", 2048, "a013ede292189a8f5a907de882ee1a573d784b3c"},
      {"136002-316.h1", 2048, "a5cc25015b98692673cfc1c7c2e9634efd750870"},
      {"136002-117.j1", 2048, "470d914fa52fce3786cb6330889876d3547dca65"},
      {"136002-217.j1", 2048, "b1a2c969e8897e335d5354de6ae04a65d4b2a1e4"},
      {"136002-119.lm1", 2048, "ea302e43a313a5a18115e74ddbaaedde0fbecda7"},
      {"136002-120.mn1", 2048, "48f1e8bed7ec6afa0b4c549a30e5ec331c071e40"},
      {"136002-121.p1", 2048, "9980606376a79ba94f8e2a325871a6c8d10d83fc"},
      {"136002-122.r1", 2048, "c862a0d4ea330161e4c3cc8e5e9ad38893fffbd4"},
      {"136002-222.r1", 2048, "2f0af6fb7154c244c794f7247e5c16a1e06ddf7d"},
      {"136002-123.np3", 2048, "686c8b9b8901262e743497cee7f2f7dd5cb3af7e"},
      {"136002-124.r3", 2048, "a30a3662c740810c0f20e3712679606921b8ca06"},
      {"136002-133.d1", 4096, "7bef95db9b1102d6b1166bda0ccb276ef4cc3764"},
      {"136002-134.f1", 4096, "89144baf1efc703b2336774793ce345b37829ee7"},
      {"136002-136.lm1", 4096, "73aa7d6f4e7093ccb2d97f6344f354872bcfd72a"},
      {"136002-137.p1", 4096, "19f611a77989d201d346b3e89fac5789663a01ce"},
      {"136002-237.p1", 4096, "04be074e45bf5cd95a852af97cd04e35b7f27fc4"},
      {"136002-138.np3", 4096, "2b725ee1a57d423c7d7377a1744f48412e0f2f69"},
  };
  const auto table = ShippedRomTable();
  ASSERT_EQ(table.size(), std::size(expected));
  // Compared position by position, so the order of the table counts too; the role checks after the
  // loop rely on it.
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].name, expected[i].name);
    EXPECT_EQ(table[i].size, expected[i].size) << expected[i].name;
    EXPECT_EQ(table[i].sha1, expected[i].sha1) << expected[i].name;
  }
  EXPECT_EQ(table[0].role, RomRole::Rom118);
  EXPECT_EQ(table[1].role, RomRole::Rom118Hack);
  EXPECT_EQ(table[2].role, RomRole::Chip118);
  EXPECT_EQ(table[3].role, RomRole::Chip118);
}

TEST(RomContainer, OutputFollowsTheName) {
  RomSource zip;
  zip.container = RomContainer::Zip;
  zip.member = "136002-235.j1";
  zip.member_content = ChipAround(DemoRom());
  RomSource chip;
  chip.container = RomContainer::Chip;
  chip.file = ChipAround(DemoRom());
  const RomSource image;
  // A chip can be written from this zip because the member's content is the whole chip. Writing a
  // zip needs a loaded archive to supply the other members, so it is refused for a chip or a bare
  // image.
  const struct {
    const RomSource* loaded;
    const char* ext;
    bool ok;
    RomContainer gives;
  } cases[] = {
      {&zip, ".zip", true, RomContainer::Zip},      {&zip, ".118", true, RomContainer::Image},
      {&zip, ".j1", true, RomContainer::Chip},      {&chip, ".j1", true, RomContainer::Chip},
      {&chip, ".118", true, RomContainer::Image},   {&image, ".bin", true, RomContainer::Image},
      {&image, ".zip", false, RomContainer::Image}, {&chip, ".zip", false, RomContainer::Image},
  };
  for (const auto& c : cases) {
    RomSource out;
    std::string error;
    EXPECT_EQ(RomSourceForOutput(*c.loaded, c.ext, out, error), c.ok) << c.ext;
    if (c.ok) {
      EXPECT_EQ(out.container, c.gives) << c.ext;
    }
  }
  RomSource out;
  std::string error;
  ASSERT_TRUE(RomSourceForOutput(zip, ".j1", out, error));
  // The new source must carry the chip's bytes, since a chip save keeps the first half from them.
  EXPECT_EQ(out.file, zip.member_content);
}

// A save of either kind from a ROM that came from a chip: the name (in any
// case) chooses the container, a TLD file leaves the source as it was.
TEST(RomContainer, SaveOfEitherKindFollowsTheName) {
  RomSource chip;
  chip.container = RomContainer::Chip;
  chip.file = ChipAround(DemoRom());
  LevelData data = MakeDemoLevels();
  data.image = EditedDemo();
  LoadShapeCoords(data);
  // Put together by hand, first half plus edited ROM, so the expectation does not come from the
  // serializer being tested.
  const auto chip_saved = [&] {
    std::vector<std::uint8_t> bytes(chip.file.begin(), chip.file.begin() + kChipRomOffset);
    const auto rom = Bytes(EditedDemo());
    bytes.insert(bytes.end(), rom.begin(), rom.end());
    return bytes;
  }();
  // The variable written starts with the default container, Image. A TLD save hands back the chip
  // source, levels.118 turns it into a bare image, and the refused .ZIP leaves the output bytes
  // empty.
  const struct {
    const char* name;
    FileKind kind;
    bool ok;
    std::vector<std::uint8_t> bytes;
    RomContainer written;
  } cases[] = {
      {"a/levels.TLD", FileKind::Tld, true, SerializeLevelFile(data, FileKind::Tld),
       RomContainer::Chip},
      {"levels.J1", FileKind::Rom, true, chip_saved, RomContainer::Chip},
      {"levels.118", FileKind::Rom, true, Bytes(EditedDemo()), RomContainer::Image},
      {"levels.ZIP", FileKind::Rom, false, {}, RomContainer::Image},  // untouched
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> out;
    std::string error;
    RomSource written;
    EXPECT_EQ(
        SerializeLevelFileTo(c.name, data, c.kind, chip, BuiltInZipCodec(), out, error, &written),
        c.ok)
        << c.name;
    EXPECT_EQ(out, c.bytes) << c.name;
    EXPECT_EQ(written.container, c.written) << c.name;
    EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace wellory::testing
