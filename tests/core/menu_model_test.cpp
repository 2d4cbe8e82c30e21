/*
 * Tests the menu trees that MakeMainMenu and MakePopupMenu build, and the functions that find and
 * change their items. The resource tests flatten a tree into a list of command numbers with
 * Collect and compare it with lists strung together by Joined. The model tests change a menu of
 * their own, so no state passes from one to another. A lookup by command searches nested submenus,
 * while a position counts the direct entries of one menu. A command can be reached only if neither
 * its item nor an entry above it is grayed.
 */
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/command_list.h"
#include "core/menu_model.h"
#include "menu_resources.h"

namespace wellory {
namespace {

// Commands of every item, depth first, as the resources list them.
void Collect(const Menu& menu, std::vector<int>& out) {
  for (const MenuItem& item : menu.items) {
    // Separators are tested first because they have no command either, and would otherwise be
    // taken for submenu entries.
    if (item.separator) {
      out.push_back(-1);
    } else if (item.command == 0) {
      // A submenu entry adds nothing of its own to the list, just the items inside it, so the list
      // doesn't show how deep an item lies.
      Collect(item.submenu, out);
    } else {
      out.push_back(item.command);
    }
  }
}

// The shape commands both menus list in the same order: the Tools menu
// after Open and Closed, and the context menu's end. -1: a separator.
const std::vector<int> kShapeCommands = {cmd::kFlipVertically,
                                         cmd::kFlipHorizontally,
                                         cmd::kCentre,
                                         cmd::kRotate22,
                                         cmd::kRotate45,
                                         cmd::kRotate90,
                                         cmd::kRotate180,
                                         cmd::kRotate270,
                                         cmd::kScalePoints,
                                         cmd::kScaleLevel,
                                         cmd::kReverse,
                                         cmd::kOneAxisRotate,
                                         cmd::kTwoAxisRotate,
                                         -1,
                                         cmd::kOneAxisMirror,
                                         cmd::kTwoAxisMirror,
                                         -1,
                                         cmd::kAngleStep,
                                         cmd::kBend};

// Appends the parts in the order given, which lets a test write the expected list menu by menu and
// share kShapeCommands between the two menus.
std::vector<int> Joined(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const std::vector<int>& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

TEST(MenuResources, MainMenuHasItsItemsInOrder) {
  const Menu menu = MakeMainMenu();
  // This has to stop the test on a wrong count, because the loop below indexes five entries.
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  // The ampersand is part of the stored text and marks the letter that follows as the access key.
  const char* const tops[] = {"&File", "&Edit", "&Tools", "&Display", "&Help"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu.items[static_cast<std::size_t>(i)].text, tops[i]);
  std::vector<int> order;
  Collect(menu, order);
  const std::vector<int> file = {cmd::kLoadRom, cmd::kLoadTld, -1, cmd::kSaveRom, cmd::kSaveTld, -1,
                                 cmd::kExit};
  const std::vector<int> edit = {cmd::kSelectLevel, -1,          cmd::kUndo, -1,
                                 cmd::kCopy,        cmd::kPaste, -1,         cmd::kEditLevel,
                                 cmd::kNewLevel,    -1};
  const std::vector<int> display = {cmd::kView3d,    cmd::kView2d,         -1,
                                    cmd::kRomValues, cmd::kAccurateValues, -1,
                                    cmd::kSafeFrame, cmd::kBoundingBox,    cmd::kClaw};
  const std::vector<int> help = {cmd::kTbd, -1, cmd::kAbout};
  // The flat list has no mark where one menu ends and the next begins, so it proves the order of
  // the commands and separators but not which menu holds them.
  EXPECT_EQ(order, Joined({file, edit, {cmd::kOpen, cmd::kClosed}, kShapeCommands, display, help}));
}

TEST(MenuResources, PopupMenuIsOneSubmenuWithItsItems) {
  const Menu menu = MakePopupMenu();
  // The commands hang under a single top entry, which is read by index next, so a wrong count must
  // end the test here.
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(menu.items[0].text, "PopUp!");
  std::vector<int> order;
  Collect(menu, order);
  EXPECT_EQ(order, Joined({{cmd::kUndo, -1, cmd::kCopy, cmd::kPaste, -1, cmd::kEditLevel, -1},
                           kShapeCommands}));
  // The same command has a different access key in each menu, so the text belongs to the item and
  // can't be looked up by command alone.
  EXPECT_EQ(FindMenuItem(menu, cmd::kCentre)->text, "Ce&ntre");
  EXPECT_EQ(FindMenuItem(MakeMainMenu(), cmd::kCentre)->text, "&Centre");
}

TEST(MenuResources, InitialStatesAreTheResources) {
  const Menu bar = MakeMainMenu();
  const Menu popup = MakePopupMenu();
  // These four are the full set of grayed commands in the main menu; the count further down relies
  // on that.
  const int grayed_bar[] = {cmd::kSaveRom, cmd::kSaveTld, cmd::kPaste, cmd::kTbd};
  const int checked_bar[] = {cmd::kBend,      cmd::kView3d,      cmd::kRomValues,
                             cmd::kSafeFrame, cmd::kBoundingBox, cmd::kClaw};
  for (int c : grayed_bar) EXPECT_TRUE(FindMenuItem(bar, c)->grayed) << c;
  for (int c : checked_bar) {
    EXPECT_TRUE(FindMenuItem(bar, c)->checked) << c;
    // The marks start as plain check marks, even for 3D View, which belongs to a radio group later
    // on.
    EXPECT_FALSE(FindMenuItem(bar, c)->radio) << c;
  }
  EXPECT_TRUE(FindMenuItem(popup, cmd::kPaste)->grayed);
  EXPECT_TRUE(FindMenuItem(popup, cmd::kBend)->checked);
  // The other choices must start unmarked, for instance 2D View beside the checked 3D View.
  for (int c : {cmd::kOpen, cmd::kClosed, cmd::kView2d, cmd::kAccurateValues})
    EXPECT_FALSE(FindMenuItem(bar, c)->checked) << c;
  int grayed = 0;
  std::vector<int> all;
  Collect(bar, all);
  for (int c : all)
    if (c > 0 && FindMenuItem(bar, c)->grayed) ++grayed;
  // With the four named above found grayed, a total of four means that no other command is.
  EXPECT_EQ(grayed, 4);
  EXPECT_EQ(FindMenuItem(bar, cmd::kEditLevel)->text, "&Edit Level");
  EXPECT_EQ(FindMenuItem(bar, cmd::kRotate270)->text, "2&70");
  EXPECT_EQ(FindMenuItem(bar, cmd::kTwoAxisMirror)->text, "2-A&xis Mirror");
}

TEST(MenuModel, FindsItemsInsideNestedSubmenus) {
  Menu bar = MakeMainMenu();
  MenuItem* item = FindMenuItem(bar, cmd::kRotate22);
  // The pointer is used on the next line, so a failed lookup must end the test here.
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, "&22.5");
  EXPECT_EQ(FindMenuItem(bar, 12345), nullptr);
  EXPECT_EQ(FindMenuItem(bar, 0), nullptr);  // separators and submenu entries have no command
}

TEST(MenuModel, EnableByPositionActsOnTheEntryNotTheNestedItems) {
  Menu bar = MakeMainMenu();
  // Positions count from 0, so 2 is the "&Tools" entry of the bar, and the result is the menu that
  // it opens.
  Menu* tools = GetSubMenu(bar, 2);
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(EnableMenuItem(*tools, 0, kMfByPosition | kMfGrayed));  // the "&Flip" entry
  EXPECT_TRUE(tools->items[0].grayed);
  // Graying the entry leaves the flags of the items below untouched. That is why reachability has
  // to look at the entries on the way down as well as at the item.
  EXPECT_FALSE(FindMenuItem(bar, cmd::kFlipVertically)->grayed);
  EXPECT_FALSE(IsCommandReachable(bar, cmd::kFlipVertically));  // the submenu cannot be opened
  EXPECT_TRUE(IsCommandReachable(bar, cmd::kCentre));
  // A position past the end or below zero changes nothing that could be reported, so the call
  // returns false.
  EXPECT_FALSE(EnableMenuItem(*tools, 9, kMfByPosition | kMfGrayed));
  EXPECT_FALSE(EnableMenuItem(*tools, -1, kMfByPosition | kMfGrayed));
  // The bar has positions 0 to 4, so 5 is one past the last.
  EXPECT_EQ(GetSubMenu(bar, 5), nullptr);
  EXPECT_EQ(GetSubMenu(*tools, 1), nullptr);  // "&Centre" opens nothing
}

TEST(MenuModel, EnableByCommandReachesNestedItems) {
  Menu bar = MakeMainMenu();
  // The call is made on the bar, though the item lies in a submenu: by command the search goes
  // down the tree, unlike by position.
  EXPECT_TRUE(EnableMenuItem(bar, cmd::kRotate270, kMfByCommand | kMfGrayed));
  EXPECT_TRUE(FindMenuItem(bar, cmd::kRotate270)->grayed);
  EXPECT_FALSE(IsCommandReachable(bar, cmd::kRotate270));
  // The enabled flag undoes the graying, and the command can be reached again because the entries
  // above it were never grayed.
  EXPECT_TRUE(EnableMenuItem(bar, cmd::kRotate270, kMfByCommand | kMfEnabled));
  EXPECT_TRUE(IsCommandReachable(bar, cmd::kRotate270));
  EXPECT_FALSE(EnableMenuItem(bar, 99999, kMfByCommand | kMfGrayed));
}

TEST(MenuModel, RadioItemMarksOneAndClearsTheRestOfTheGroup) {
  Menu bar = MakeMainMenu();
  // 3D View starts with a check mark; the radio call turns it into a radio mark.
  EXPECT_TRUE(CheckMenuRadioItem(bar, cmd::kView3d, cmd::kView2d, cmd::kView3d));
  EXPECT_TRUE(FindMenuItem(bar, cmd::kView3d)->checked);
  EXPECT_TRUE(FindMenuItem(bar, cmd::kView3d)->radio);
  // The first and last commands bound the group and the third is the one to mark. Moving the mark
  // to 2D View must clear the one on 3D View.
  EXPECT_TRUE(CheckMenuRadioItem(bar, cmd::kView3d, cmd::kView2d, cmd::kView2d));
  EXPECT_FALSE(FindMenuItem(bar, cmd::kView3d)->checked);
  EXPECT_TRUE(FindMenuItem(bar, cmd::kView2d)->checked);
  EXPECT_TRUE(FindMenuItem(bar, cmd::kView2d)->radio);
  // Marking the marked item again keeps it.
  EXPECT_TRUE(CheckMenuRadioItem(bar, cmd::kView3d, cmd::kView2d, cmd::kView2d));
  EXPECT_TRUE(FindMenuItem(bar, cmd::kView2d)->checked);
  // Items outside the group keep their marks.
  EXPECT_TRUE(FindMenuItem(bar, cmd::kRomValues)->checked);
  // A group that spans two menus is refused.
  EXPECT_FALSE(CheckMenuRadioItem(bar, cmd::kView3d, cmd::kOpen, cmd::kView3d));
  EXPECT_FALSE(CheckMenuRadioItem(bar, 1, 2, 1));
}

TEST(MenuModel, StateIsReplacedWhole) {
  Menu bar = MakeMainMenu();
  MenuItem* claw = FindMenuItem(bar, cmd::kClaw);
  // The item is already checked by the resource and is now grayed too, so a state of 0 has two
  // flags to clear.
  claw->grayed = true;
  EXPECT_TRUE(SetMenuItemState(bar, cmd::kClaw, 0));
  EXPECT_FALSE(claw->checked);
  EXPECT_FALSE(claw->grayed);
  // The new state replaces the old one instead of adding to it: checked alone sets the mark and
  // leaves the item enabled.
  EXPECT_TRUE(SetMenuItemState(bar, cmd::kClaw, kMfsChecked));
  EXPECT_TRUE(claw->checked);
  EXPECT_FALSE(claw->grayed);
  EXPECT_TRUE(SetMenuItemState(bar, cmd::kSaveRom, 0));  // how Save ROM is enabled
  EXPECT_FALSE(FindMenuItem(bar, cmd::kSaveRom)->grayed);
  EXPECT_FALSE(SetMenuItemState(bar, 99999, 0));
}

TEST(MenuModel, TextChangesOnlyTheNamedItem) {
  Menu popup = MakePopupMenu();
  EXPECT_TRUE(SetMenuItemText(popup, cmd::kEditLevel, "&End Edit"));
  EXPECT_EQ(FindMenuItem(popup, cmd::kEditLevel)->text, "&End Edit");
  // Undo stands in the same submenu and must keep its text.
  EXPECT_EQ(FindMenuItem(popup, cmd::kUndo)->text, "&Undo");
  // An unknown command is reported by false, so a caller can tell that no text was changed.
  EXPECT_FALSE(SetMenuItemText(popup, 99999, "x"));
}

TEST(MenuModel, ReachabilityFollowsTheItemAndItsEntries) {
  Menu bar = MakeMainMenu();
  EXPECT_TRUE(IsCommandReachable(bar, cmd::kLoadRom));
  EXPECT_FALSE(IsCommandReachable(bar, cmd::kSaveRom));  // grayed in the resource
  EXPECT_FALSE(IsCommandReachable(bar, cmd::kTbd));
  EXPECT_FALSE(IsCommandReachable(bar, 99999));
  // Zero is what separators and submenu entries carry, so it must not match one of them and count
  // as a command.
  EXPECT_FALSE(IsCommandReachable(bar, 0));
  bar.items[1].grayed = true;  // the "&Edit" entry itself
  // Select Level itself isn't grayed; the grayed entry above it is enough to put it out of reach.
  EXPECT_FALSE(IsCommandReachable(bar, cmd::kSelectLevel));
}

}  // namespace
}  // namespace wellory
