// The file commands on ROM sets through whole-editor replays: a merged
// archive asks which member to edit, the status line names it, and Save ROM
// writes the archive back with only that member's ROM 118 changed.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "data/rom_container.h"
#include "data/zip_archive.h"
#include "platform/headless/replay.h"
#include "support/rom_set_fixtures.h"
#include "support/script_words.h"
#include "support/test_editor.h"

namespace wellory {
namespace {

using testing::BuildZip;
using testing::ChipAround;
using testing::DemoRom;
using testing::Q;
using testing::ReadAll;
using testing::ScratchDir;
using testing::SetAround;
using testing::ZipEntry;

// Open level 6 and turn it, the same edit on every container.
const std::string kEdit =
    "mouse move 300 330\nframe\nmouse ldown 300 330\nframe\nmouse lup 300 330\n"
    "key down Z\nframe\nkey up Z\nframe\n";

// The log gathers lines while the script runs; the state is a single dump taken after its last
// step.
struct ReplayRun {
  std::vector<std::string> log;
  nlohmann::json state;
};

// Runs the script in an editor of its own, so files in dir are what one call passes to the next.
// The dump command is appended directly, so a script has to end with a newline. Each call
// overwrites state.json.
ReplayRun Replay(const ScratchDir& dir, const std::string& script) {
  ReplayRun run;
  const auto dump = dir.path() / "state.json";
  const ReplayOutcome out =
      RunReplayText(script + "dump state " + Q(dump) + "\n",
                    [&](const std::string& line) { run.log.push_back(line); });
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and this
  // function returns one.
  EXPECT_EQ(out.exit_code, kReplayOk) << out.error;
  const auto bytes = ReadAll(dump);
  run.state = nlohmann::json::parse(std::string(bytes.begin(), bytes.end()));
  return run;
}

// choice: the answer to the list of members, when the archive asks.
std::string Load(const std::filesystem::path& p, const std::string& choice = "") {
  // Both answers are queued ahead of the command that asks for them. Passing "cancel" as the
  // choice dismisses the list.
  return "answer open " + Q(p) + "\n" + (choice.empty() ? "" : "answer choose " + choice + "\n") +
         "command LoadRom\nmouse lup 0 0\nframe\n";
}
// The path also decides what is written: the tests below save to an archive, to a chip and to a
// bare .118 image.
std::string Save(const std::filesystem::path& p) {
  return "answer save " + Q(p) + "\ncommand SaveRom\n";
}

std::vector<ZipEntry> MergedSet() {
  // Ends up with three members holding a ROM 118, one inside a larger chip and two as bare images,
  // so the archive alone cannot settle which one to edit.
  auto entries = SetAround(ZipEntry("136002-235.j1", ChipAround(DemoRom())));
  entries.insert(entries.begin() + 1, ZipEntry("136002-118.k1", DemoRom(), false));
  entries.emplace_back("tube-118.k1", DemoRom());
  return entries;
}

bool Contains(const std::vector<std::string>& log, const std::string& text) {
  for (const std::string& line : log)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

TEST(RomSetCommands, AMergedSetAsksForTheMemberAndSavesIntoIt) {
  ScratchDir dir;
  const auto plain = dir.Write("plain.118", DemoRom());
  const auto zip_bytes = BuildZip(MergedSet(), "merged");
  const auto set = dir.Write("tempest.zip", zip_bytes);
  // Makes the reference: the same edit on a bare image gives the bytes that the archive's member
  // must hold later.
  Replay(dir, Load(plain) + kEdit + Save(dir.path() / "plain-out.118"));
  const auto edited = ReadAll(dir.path() / "plain-out.118");

  const ReplayRun run = Replay(dir, Load(set, "136002-235.j1") + kEdit + Save(set));
  EXPECT_TRUE(Contains(run.log,
                       "choose \"Choose ROM 118\" \"136002-118.k1\" \"136002-235.j1\" "
                       "\"tube-118.k1\" -> 136002-235.j1"));
  // The separators on both sides pin the whole section, so a changed mark after the name would
  // fail the check: the save must have cleared it.
  EXPECT_NE(run.state["status"].get<std::string>().find(" | tempest.zip: 136002-235.j1 | "),
            std::string::npos)
      << run.state["status"];
  EXPECT_NE(run.state["status"].get<std::string>().find("saved tempest.zip: 136002-235.j1"),
            std::string::npos);

  const auto saved = ReadAll(set);
  FoundRom found;
  RomLookup lookup;
  lookup.member = "136002-235.j1";
  ASSERT_TRUE(FindRom118(saved, lookup, found).ok());
  EXPECT_EQ(found.rom, edited);
  // The chip's bytes in front of the ROM 118 must be the original ones.
  EXPECT_TRUE(std::equal(found.source.member_content.begin(),
                         found.source.member_content.begin() + kChipRomOffset,
                         ChipAround(DemoRom()).begin()));
  // A neighbour in the same archive must still hold the unedited ROM.
  lookup.member = "136002-118.k1";
  ASSERT_TRUE(FindRom118(saved, lookup, found).ok());
  EXPECT_EQ(found.rom, DemoRom());
  // Lets an independent tool test the archive as well, so a fault shared by this program's zip
  // reader and writer cannot hide. Needs unzip and a POSIX shell on the machine.
  EXPECT_EQ(std::system(("unzip -tq " + Q(set) + " >/dev/null").c_str()), 0);

  // Saved under a .118 name, the same edit is the bare image.
  dir.Write("tempest.zip", zip_bytes);
  // The original archive was put back first; otherwise the edit would be applied on top of the one
  // already saved.
  Replay(dir, Load(set, "136002-235.j1") + kEdit + Save(dir.path() / "out.118"));
  EXPECT_EQ(ReadAll(dir.path() / "out.118"), edited);
}

TEST(RomSetCommands, CancellingTheChoiceChangesNothing) {
  ScratchDir dir;
  const auto set = dir.Write("tempest.zip", BuildZip(MergedSet()));
  const ReplayRun run = Replay(dir, Load(set, "cancel"));
  // A cancel is a choice and not a failure, so no box may appear.
  EXPECT_FALSE(Contains(run.log, "box warning"));
  EXPECT_EQ(run.state["mode"], "Attract");
  EXPECT_NE(run.state["status"].get<std::string>().find(" | no file | "), std::string::npos);
}

TEST(RomSetCommands, AChipAndAnArchiveOpenedByPathToo) {
  ScratchDir dir;
  const auto chip = dir.Write("136002-235.j1", ChipAround(DemoRom()));
  const auto set =
      dir.Write("tempest1.zip", BuildZip(SetAround(ZipEntry("136002-118.k1", DemoRom()))));
  // The chip is saved over itself, with no archive involved.
  Replay(dir, Load(chip) + kEdit + Save(chip));
  const auto saved_chip = ReadAll(chip);
  // The size is asserted first because the next check reads up to kChipRomOffset.
  ASSERT_EQ(saved_chip.size(), kChipSize);
  EXPECT_TRUE(std::equal(saved_chip.begin(), saved_chip.begin() + kChipRomOffset,
                         ChipAround(DemoRom()).begin()));
  const ReplayRun run = Replay(dir, Load(set));
  EXPECT_NE(run.state["status"].get<std::string>().find(
                " | tempest1.zip: 136002-118.k1 | edited ROM 118 | "),
            std::string::npos)
      << run.state["status"];
  // A ROM from no archive cannot become one.
  const ReplayRun refused = Replay(dir, Load(chip) + Save(dir.path() / "new.zip"));
  // The refused save shows up as a box in the log, while the replay itself still ends with
  // kReplayOk.
  EXPECT_TRUE(Contains(refused.log, "box warning \"Could not save"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "new.zip"));
}

}  // namespace
}  // namespace wellory
