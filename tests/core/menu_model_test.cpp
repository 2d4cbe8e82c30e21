#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/menu_model.h"
#include "menu_resources.h"

namespace wellory {
namespace {

// Commands of every item, depth first, as the resources list them.
void Collect(const Menu& menu, std::vector<int>& out) {
  for (const MenuItem& item : menu.items) {
    if (item.separator) {
      out.push_back(-1);
    } else if (item.command == 0) {
      Collect(item.submenu, out);
    } else {
      out.push_back(item.command);
    }
  }
}

TEST(MenuResources, MainMenuHasItsItemsInOrder) {
  const Menu menu = MakeMainMenu();
  ASSERT_EQ(GetMenuItemCount(menu), 5);
  const char* const tops[] = {"&File", "&Edit", "&Tools", "&Display", "&Help"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu.items[static_cast<std::size_t>(i)].text, tops[i]);
  std::vector<int> order;
  Collect(menu, order);
  const std::vector<int> expected = {
      40001, 40031, -1,    40003, 40032, -1,    40002,                       // File
      40021, -1,    40052, -1,    40049, 40050, -1,    40020, 40038, -1,     // Edit
      40039, 40040,                                                          //
      40026, 40027, 40028, 40043, 40037, 40034, 40035, 40036, 40055, 40056,  // Tools
      40042, 40048, 40046, -1,    40047, 40045, -1,    40051, 40054,         //
      40022, 40023, -1,    40029, 40030, -1,    40024, 40025, 40041,         // Display
      40058, -1,    40059};                                                  // Help
  EXPECT_EQ(order, expected);
}

TEST(MenuResources, PopupMenuIsOneSubmenuWithItsItems) {
  const Menu menu = MakePopupMenu();
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(menu.items[0].text, "PopUp!");
  std::vector<int> order;
  Collect(menu, order);
  const std::vector<int> expected = {40052, -1,    40049, 40050, -1,    40020, -1,    40026, 40027,
                                     40028, 40043, 40037, 40034, 40035, 40036, 40055, 40056, 40042,
                                     40048, 40046, -1,    40047, 40045, -1,    40051, 40054};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(FindMenuItem(menu, 40028)->text, "Ce&ntre");
  EXPECT_EQ(FindMenuItem(MakeMainMenu(), 40028)->text, "&Centre");
}

TEST(MenuResources, InitialStatesAreTheResources) {
  const Menu bar = MakeMainMenu();
  const Menu popup = MakePopupMenu();
  const int grayed_bar[] = {40003, 40032, 40050, 40058};
  const int checked_bar[] = {40054, 40022, 40029, 40024, 40025, 40041};
  for (int c : grayed_bar) EXPECT_TRUE(FindMenuItem(bar, c)->grayed) << c;
  for (int c : checked_bar) {
    EXPECT_TRUE(FindMenuItem(bar, c)->checked) << c;
    EXPECT_FALSE(FindMenuItem(bar, c)->radio) << c;
  }
  EXPECT_TRUE(FindMenuItem(popup, 40050)->grayed);
  EXPECT_TRUE(FindMenuItem(popup, 40054)->checked);
  for (int c : {40039, 40040, 40023, 40030}) EXPECT_FALSE(FindMenuItem(bar, c)->checked) << c;
  int grayed = 0;
  std::vector<int> all;
  Collect(bar, all);
  for (int c : all)
    if (c > 0 && FindMenuItem(bar, c)->grayed) ++grayed;
  EXPECT_EQ(grayed, 4);
  EXPECT_EQ(FindMenuItem(bar, 40020)->text, "&Edit Level");
  EXPECT_EQ(FindMenuItem(bar, 40036)->text, "2&70");
  EXPECT_EQ(FindMenuItem(bar, 40045)->text, "2-A&xis Mirror");
}

TEST(MenuModel, FindsItemsInsideNestedSubmenus) {
  Menu bar = MakeMainMenu();
  MenuItem* item = FindMenuItem(bar, 40043);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, "&22.5");
  EXPECT_EQ(FindMenuItem(bar, 12345), nullptr);
  EXPECT_EQ(FindMenuItem(bar, 0), nullptr);  // separators and submenu entries have no command
}

TEST(MenuModel, EnableByPositionActsOnTheEntryNotTheNestedItems) {
  Menu bar = MakeMainMenu();
  Menu* tools = GetSubMenu(bar, 2);
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(EnableMenuItem(*tools, 0, kMfByPosition | kMfGrayed));  // the "&Flip" entry
  EXPECT_TRUE(tools->items[0].grayed);
  EXPECT_FALSE(FindMenuItem(bar, 40026)->grayed);
  EXPECT_FALSE(IsCommandReachable(bar, 40026));  // the submenu cannot be opened
  EXPECT_TRUE(IsCommandReachable(bar, 40028));
  EXPECT_FALSE(EnableMenuItem(*tools, 9, kMfByPosition | kMfGrayed));
  EXPECT_FALSE(EnableMenuItem(*tools, -1, kMfByPosition | kMfGrayed));
  EXPECT_EQ(GetSubMenu(bar, 5), nullptr);
  EXPECT_EQ(GetSubMenu(*tools, 1), nullptr);  // "&Centre" opens nothing
}

TEST(MenuModel, EnableByCommandReachesNestedItems) {
  Menu bar = MakeMainMenu();
  EXPECT_TRUE(EnableMenuItem(bar, 40036, kMfByCommand | kMfGrayed));
  EXPECT_TRUE(FindMenuItem(bar, 40036)->grayed);
  EXPECT_FALSE(IsCommandReachable(bar, 40036));
  EXPECT_TRUE(EnableMenuItem(bar, 40036, kMfByCommand | kMfEnabled));
  EXPECT_TRUE(IsCommandReachable(bar, 40036));
  EXPECT_FALSE(EnableMenuItem(bar, 99999, kMfByCommand | kMfGrayed));
}

TEST(MenuModel, RadioItemMarksOneAndClearsTheRestOfTheGroup) {
  Menu bar = MakeMainMenu();
  // 3D View starts with a check mark; the radio call turns it into a radio mark.
  EXPECT_TRUE(CheckMenuRadioItem(bar, 40022, 40023, 40022));
  EXPECT_TRUE(FindMenuItem(bar, 40022)->checked);
  EXPECT_TRUE(FindMenuItem(bar, 40022)->radio);
  EXPECT_TRUE(CheckMenuRadioItem(bar, 40022, 40023, 40023));
  EXPECT_FALSE(FindMenuItem(bar, 40022)->checked);
  EXPECT_TRUE(FindMenuItem(bar, 40023)->checked);
  EXPECT_TRUE(FindMenuItem(bar, 40023)->radio);
  // Marking the marked item again keeps it.
  EXPECT_TRUE(CheckMenuRadioItem(bar, 40022, 40023, 40023));
  EXPECT_TRUE(FindMenuItem(bar, 40023)->checked);
  // Items outside the group keep their marks.
  EXPECT_TRUE(FindMenuItem(bar, 40029)->checked);
  // A group that spans two menus is refused.
  EXPECT_FALSE(CheckMenuRadioItem(bar, 40022, 40039, 40022));
  EXPECT_FALSE(CheckMenuRadioItem(bar, 1, 2, 1));
}

TEST(MenuModel, StateIsReplacedWhole) {
  Menu bar = MakeMainMenu();
  MenuItem* claw = FindMenuItem(bar, 40041);
  claw->grayed = true;
  EXPECT_TRUE(SetMenuItemState(bar, 40041, 0));
  EXPECT_FALSE(claw->checked);
  EXPECT_FALSE(claw->grayed);
  EXPECT_TRUE(SetMenuItemState(bar, 40041, kMfsChecked));
  EXPECT_TRUE(claw->checked);
  EXPECT_FALSE(claw->grayed);
  EXPECT_TRUE(SetMenuItemState(bar, 40003, 0));  // how Save ROM is enabled
  EXPECT_FALSE(FindMenuItem(bar, 40003)->grayed);
  EXPECT_FALSE(SetMenuItemState(bar, 99999, 0));
}

TEST(MenuModel, TextChangesOnlyTheNamedItem) {
  Menu popup = MakePopupMenu();
  EXPECT_TRUE(SetMenuItemText(popup, 40020, "&End Edit"));
  EXPECT_EQ(FindMenuItem(popup, 40020)->text, "&End Edit");
  EXPECT_EQ(FindMenuItem(popup, 40052)->text, "&Undo");
  EXPECT_FALSE(SetMenuItemText(popup, 99999, "x"));
}

TEST(MenuModel, ReachabilityFollowsTheItemAndItsEntries) {
  Menu bar = MakeMainMenu();
  EXPECT_TRUE(IsCommandReachable(bar, 40001));
  EXPECT_FALSE(IsCommandReachable(bar, 40003));  // grayed in the resource
  EXPECT_FALSE(IsCommandReachable(bar, 40058));
  EXPECT_FALSE(IsCommandReachable(bar, 99999));
  EXPECT_FALSE(IsCommandReachable(bar, 0));
  bar.items[1].grayed = true;  // the "&Edit" entry itself
  EXPECT_FALSE(IsCommandReachable(bar, 40021));
}

}  // namespace
}  // namespace wellory
