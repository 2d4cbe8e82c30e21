// wellory-tool on the ROM files players have: 4 KB chips and zipped ROM sets,
// a member chosen with --member, and the archive written back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "data/level_files.h"
#include "data/rom_container.h"
#include "data/zip_archive.h"
#include "support/rom_set_fixtures.h"
#include "support/scratch_dir.h"
#include "support/test_editor.h"
#include "support/tool_runner.h"

namespace wellory::testing {
namespace {

// Three members of this set hold ROM 118: the 4 KB chip handed to SetAround, a bare image put in
// front of everything and another at the end. The order matters, because the refusal message lists
// the candidates as they stand in the archive.
std::vector<ZipEntry> Merged() {
  auto entries = SetAround(ZipEntry("136002-235.j1", ChipAround(DemoRom())));
  entries.insert(entries.begin(), ZipEntry("136002-118.k1", DemoRom(), false));
  entries.emplace_back("tube-118.k1", DemoRom());
  return entries;
}

// The lookup goes through the library and not the tool, as a second opinion on what the tool
// wrote. An empty member name leaves the choice open, which suits a loose chip or a set with a
// single candidate. A failed lookup is recorded but does not end the test, so the caller still
// compares whatever found holds.
std::vector<std::uint8_t> RomIn(const std::vector<std::uint8_t>& file, const std::string& member) {
  RomLookup lookup;
  lookup.member = member;
  FoundRom found;
  EXPECT_TRUE(FindRom118(file, lookup, found).ok());
  return found.rom;
}

TEST(RomSetsTool, SeveralCandidatesNeedMember) {
  ScratchDir dir;
  dir.Write("tempest.zip", BuildZip(Merged()));
  const auto refused = RunTool(dir.path(), {"info", "tempest.zip"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_EQ(refused.err,
            "wellory-tool: tempest.zip: the archive holds ROM 118 in several members: "
            "136002-118.k1, 136002-235.j1, tube-118.k1; choose one with --member NAME\n");
  const auto info = RunTool(dir.path(), {"info", "tempest.zip", "--member", "136002-235.j1"});
  EXPECT_EQ(info.exit_code, 0) << info.err;
  // With position 0, rfind can match only at the very start, so this is a prefix test: these two
  // lines must open the output, and what follows them is left free.
  EXPECT_EQ(info.out.rfind("tempest.zip: zip archive, member 136002-235.j1 (4 KB chip (ROM 118 in "
                           "its second half))\nidentified as: edited ROM 118\n",
                           0),
            0u)
      << info.out;
  const auto json =
      RunTool(dir.path(), {"info", "tempest.zip", "--member", "136002-118.k1", "--json"});
  EXPECT_NE(json.out.find("\"container\": \"zip\""), std::string::npos);
  EXPECT_NE(json.out.find("\"member\": \"136002-118.k1\""), std::string::npos);
  const auto plain = dir.Write("plain.118", DemoRom());
  // A plain image has no members, so --member is refused here rather than ignored.
  const auto not_zip = RunTool(dir.path(), {"info", "plain.118", "--member", "x"});
  EXPECT_EQ(not_zip.exit_code, 2);
  EXPECT_NE(not_zip.err.find("not a zip archive"), std::string::npos);
}

TEST(RomSetsTool, ConvertTakesRom118OutAndFixWritesTheArchiveBack) {
  ScratchDir dir;
  const auto zip = BuildZip(Merged(), "set");
  const auto set = dir.Write("tempest.zip", zip);
  // The member is a whole chip, yet the output is just the 2048 bytes of ROM 118 from its second
  // half.
  EXPECT_EQ(RunTool(dir.path(), {"convert", "tempest.zip", "out.118", "--member", "136002-235.j1"})
                .exit_code,
            0);
  EXPECT_EQ(ReadAll(dir.path() / "out.118"), DemoRom());

  // An edit through a TLD file and back into the archive: the member's ROM
  // 118 changes, nothing else in the set.
  LevelData data = MakeDemoLevels();
  // Only the double changes; the coordinate bytes in data.image.tables keep their old value. The
  // edit still counts, because loading a TLD file derives those bytes from the doubles.
  data.coords.shape_x[2][3] += 5;
  dir.Write("edit.TLD", SerializeTldFile(data.coords, data.image.tables));
  const auto to_zip =
      RunTool(dir.path(), {"convert", "edit.TLD", "new.zip", "--base", "tempest.zip"});
  EXPECT_EQ(to_zip.exit_code, 2);  // which member? the base is a merged set
  EXPECT_NE(to_zip.err.find("--member NAME"), std::string::npos) << to_zip.err;
  dir.Write("136002-235.j1", ChipAround(DemoRom()));
  // A chip as the base makes the result a chip too: the new ROM goes into its second half and the
  // first half is carried over. --to states the output format outright.
  const auto run = RunTool(
      dir.path(), {"convert", "edit.TLD", "new.j1", "--to", "rom", "--base", "136002-235.j1"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto written = ReadAll(dir.path() / "new.j1");
  // Fatal on a wrong size, since the comparison below reads kChipRomOffset bytes from written.
  ASSERT_EQ(written.size(), kChipSize);
  EXPECT_TRUE(
      std::equal(written.begin(), written.begin() + kChipRomOffset, ChipAround(DemoRom()).begin()));
  EXPECT_NE(RomIn(written, ""), DemoRom());

  // The demo ROM's derived tables are already up to date, so fix has nothing to change and the
  // member must come back equal to DemoRom.
  const auto fix = RunTool(
      dir.path(), {"fix", "tempest.zip", "--member", "136002-235.j1", "--out", "fixed.zip"});
  EXPECT_EQ(fix.exit_code, 0) << fix.err;
  // unzip -t checks the members against their stored CRCs, so a wrong checksum or offset fails
  // here even if our own reader would take the file. The test needs unzip on the PATH.
  EXPECT_EQ(
      std::system(
          ("unzip -tq " + ShellQuote((dir.path() / "fixed.zip").string()) + " >/dev/null").c_str()),
      0);
  EXPECT_EQ(RomIn(ReadAll(dir.path() / "fixed.zip"), "136002-235.j1"), DemoRom());
}

TEST(RomSetsTool, PatchesStayRelativeToTheBareImage) {
  ScratchDir dir;
  // The set has one candidate, so the calls below can leave out --member.
  dir.Write("tempest.zip", BuildZip(SetAround(ZipEntry("136002-235.j1", ChipAround(DemoRom())))));
  LevelImage edited = MakeDemoLevels().image;
  // level_shape counts from 0, so this gives shape 1 to level 5.
  edited.tables.level_shape[4] = 1;
  dir.Write("plain.118", DemoRom());
  dir.Write("edited.118", SerializeRomImage(edited));
  ASSERT_EQ(RunTool(dir.path(), {"patch", "plain.118", "edited.118", "--out", "p.ips"}).exit_code,
            0);
  // The same patch from the set: identical, as the ROMs are.
  ASSERT_EQ(RunTool(dir.path(), {"patch", "tempest.zip", "edited.118", "--out", "q.ips"}).exit_code,
            0);
  // Offsets in a patch count from the start of the 2048-byte ROM, not from the start of the zip or
  // the chip. That is why one patch serves both forms.
  EXPECT_EQ(ReadAll(dir.path() / "p.ips"), ReadAll(dir.path() / "q.ips"));
  const auto apply = RunTool(dir.path(), {"apply", "tempest.zip", "p.ips", "--out", "patched.zip"});
  EXPECT_EQ(apply.exit_code, 0) << apply.err;
  const auto patched = ReadAll(dir.path() / "patched.zip");
  EXPECT_EQ(RomIn(patched, ""), SerializeRomImage(edited));
  // The same input and patch as above, but the .118 name asks for the bare image instead of the
  // archive.
  ASSERT_EQ(
      RunTool(dir.path(), {"apply", "tempest.zip", "p.ips", "--out", "patched.118"}).exit_code, 0);
  EXPECT_EQ(ReadAll(dir.path() / "patched.118"), SerializeRomImage(edited));
}

TEST(RomSetsTool, CheckWarnsOfAMemberNamedAsRom118ThatIsNot) {
  ScratchDir dir;
  // The misnamed member has the right size, so only its contents can give it away. rom.bin holds
  // the real ROM, which keeps the archive usable and makes this a finding (exit code 1) and not a
  // refusal (2).
  dir.Write("odd.zip", BuildZip({ZipEntry("136002-118.k1", RandomBytes(2048, 8)),
                                 ZipEntry("rom.bin", DemoRom())}));
  const auto check = RunTool(dir.path(), {"check", "odd.zip"});
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_NE(
      check.out.find("odd.zip: member 136002-118.k1 is named as ROM 118 but does not hold it"),
      std::string::npos)
      << check.out;
  dir.Write("good.zip", BuildZip(SetAround(ZipEntry("136002-118.k1", DemoRom()))));
  const auto clean = RunTool(dir.path(), {"check", "good.zip"});
  EXPECT_EQ(clean.out, "good.zip: clean (zip archive, member 136002-118.k1 (ROM 118 image))\n")
      << clean.err;
}

// An archive made by Info-ZIP's own zip, with its extra fields, read and
// written back: the other members' raw bytes stay, unzip -t accepts it.
TEST(RomSetsTool, AnArchiveMadeByZipItselfRoundTrips) {
  ScratchDir dir;
  dir.Write("136002-235.j1", ChipAround(DemoRom()));
  dir.Write("136002-133.d1", RandomBytes(4096, 5));
  dir.Write("readme.txt", std::vector<std::uint8_t>(300, 'x'));
  const std::string cd = "cd " + ShellQuote(dir.path().string()) + " && ";
  // Members get the order of the arguments: the chip is member 1 and its neighbours are 0 and 2,
  // which the loop below relies on.
  ASSERT_EQ(std::system((cd + "zip -q tempest.zip 136002-133.d1 136002-235.j1 readme.txt").c_str()),
            0);
  const auto before = ReadAll(dir.path() / "tempest.zip");
  LevelData data = MakeDemoLevels();
  data.coords.shape_y[7][1] -= 3;
  dir.Write("edit.TLD", SerializeTldFile(data.coords, data.image.tables));
  const auto run =
      RunTool(dir.path(), {"convert", "edit.TLD", "edited.zip", "--base", "tempest.zip"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(std::system((cd + "unzip -tq edited.zip >/dev/null").c_str()), 0);
  const auto after = ReadAll(dir.path() / "edited.zip");
  ZipArchive a, b;
  std::string error;
  ASSERT_TRUE(ReadZipArchive(before, a, error));
  ASSERT_TRUE(ReadZipArchive(after, b, error));
  // Each archive's own offsets are used, because the rewritten chip may pack to another size and
  // shift what comes after it. The span starts at the local header, so names, extra fields and
  // packed data are compared, not just the unpacked contents.
  for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
    EXPECT_EQ(std::vector<std::uint8_t>(before.begin() + a.members[i].local_header,
                                        before.begin() + a.members[i].record_end),
              std::vector<std::uint8_t>(after.begin() + b.members[i].local_header,
                                        after.begin() + b.members[i].record_end));
  }
  ASSERT_EQ(std::system((cd + "unzip -p edited.zip 136002-235.j1 > out.j1").c_str()), 0);
  const auto chip = ReadAll(dir.path() / "out.j1");
  EXPECT_TRUE(
      std::equal(chip.begin(), chip.begin() + kChipRomOffset, ChipAround(DemoRom()).begin()));
}

}  // namespace
}  // namespace wellory::testing
