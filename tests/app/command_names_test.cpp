/*
 * Pins the command table to fixed numbers, to its names and to the menus. The tests walk
 * Commands() in order, look names up in both directions, and compare the table with the ids
 * gathered from the menu trees. No editor is built: commands are looked up here, not run.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "app/commands.h"
#include "core/command_list.h"
#include "core/menu_model.h"
#include "menu_resources.h"

namespace wellory {
namespace {

// Walks depth first through the submenus. An item with command 0 is left out, though its submenu
// is still searched; the multiset keeps repeats, so a command offered twice counts as 2.
void CollectCommands(const Menu& menu, std::multiset<int>& out) {
  for (const MenuItem& item : menu.items) {
    if (item.command != 0) out.insert(item.command);
    CollectCommands(item.submenu, out);
  }
}

// The numbers are the resources' own: replay scripts and the Windows menus
// send them as they are.
TEST(CommandList, NumbersAreTheResourceNumbers) {
  const struct {
    int id;
    int number;
  } pinned[] = {
      {cmd::kLoadRom, 40001},
      {cmd::kExit, 40002},
      {cmd::kSaveRom, 40003},
      {cmd::kEditLevel, 40020},
      {cmd::kSelectLevel, 40021},
      {cmd::kView3d, 40022},
      {cmd::kView2d, 40023},
      {cmd::kSafeFrame, 40024},
      {cmd::kBoundingBox, 40025},
      {cmd::kFlipVertically, 40026},
      {cmd::kFlipHorizontally, 40027},
      {cmd::kCentre, 40028},
      {cmd::kRomValues, 40029},
      {cmd::kAccurateValues, 40030},
      {cmd::kLoadTld, 40031},
      {cmd::kSaveTld, 40032},
      {cmd::kRotate90, 40034},
      {cmd::kRotate180, 40035},
      {cmd::kRotate270, 40036},
      {cmd::kRotate45, 40037},
      {cmd::kNewLevel, 40038},
      {cmd::kOpen, 40039},
      {cmd::kClosed, 40040},
      {cmd::kClaw, 40041},
      {cmd::kReverse, 40042},
      {cmd::kRotate22, 40043},
      {cmd::kTwoAxisMirror, 40045},
      {cmd::kTwoAxisRotate, 40046},
      {cmd::kOneAxisMirror, 40047},
      {cmd::kOneAxisRotate, 40048},
      {cmd::kCopy, 40049},
      {cmd::kPaste, 40050},
      {cmd::kAngleStep, 40051},
      {cmd::kUndo, 40052},
      {cmd::kBend, 40054},
      {cmd::kScalePoints, 40055},
      {cmd::kScaleLevel, 40056},
      {cmd::kTbd, 40058},
      {cmd::kAbout, 40059},
  };
  // Must hold before the loop, which indexes both lists with the same i; ASSERT ends the test here
  // instead of reading past the shorter one.
  ASSERT_EQ(std::size(pinned), Commands().size());
  for (std::size_t i = 0; i < std::size(pinned); ++i) {
    // This check catches a changed constant, the next one a table entry out of its place, so the
    // order of the table is pinned too.
    EXPECT_EQ(pinned[i].id, pinned[i].number);
    EXPECT_EQ(Commands()[i].id, pinned[i].number) << Commands()[i].name;
  }
}

TEST(CommandList, NamesAreDistinctAndFindTheirCommand) {
  std::set<std::string> names;
  for (const Command& c : Commands()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_STREQ(CommandName(c.id), c.name);
    EXPECT_EQ(CommandByName(c.name), c.id) << c.name;
    EXPECT_NE(c.run, nullptr) << c.name;
  }
  // kAbout is 40059, the highest number pinned above, so 40060 belongs to no command.
  EXPECT_EQ(CommandName(cmd::kAbout + 1), nullptr);
  EXPECT_EQ(CommandName(0), nullptr);
}

// Names are matched exactly, as scripts spell them.
TEST(CommandList, OnlyExactNamesFindACommand) {
  EXPECT_EQ(CommandByName("LoadRom"), cmd::kLoadRom);
  EXPECT_EQ(CommandByName("Rotate22"), cmd::kRotate22);
  for (const char* wrong : {"loadrom", "LOADROM", "LoadRom ", "Load", "", "40001"})
    EXPECT_EQ(CommandByName(wrong), std::nullopt) << wrong;
}

// The menu bar offers every listed command once and nothing else; the
// context menu offers a part of them.
TEST(CommandList, TheMenusOfferTheListedCommands) {
  std::multiset<int> bar;
  CollectCommands(MakeMainMenu(), bar);
  std::multiset<int> listed;
  for (const Command& c : Commands()) listed.insert(c.id);
  // Equal multisets mean equal counts: a command missing from the bar, offered twice or unknown to
  // the table fails here.
  EXPECT_EQ(bar, listed);
  std::multiset<int> popup;
  CollectCommands(MakePopupMenu(), popup);
  for (int id : popup) EXPECT_NE(CommandName(id), nullptr) << id;
}

}  // namespace
}  // namespace wellory
