// The run-time state of the two menus (bar 101 and context menu 103) with the
// semantics of a platform menu: items found by command (through nested
// submenus) or by position, radio groups, whole-state replacement, texts.
// Front ends render it; the core changes it and then tells the platform.
#pragma once

#include <string>
#include <vector>

namespace wellory {

struct MenuItem;

struct Menu {
  std::vector<MenuItem> items;  // std::vector allows the incomplete type here
};

struct MenuItem {
  int command = 0;   // 0 for separators and submenu entries
  std::string text;  // with its "&" mnemonic
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  bool radio = false;  // a checked item shows a radio mark instead of a tick
  Menu submenu;        // items for an entry that opens a submenu
  bool is_submenu() const { return !separator && command == 0 && !submenu.items.empty(); }
};

// Flags with the platform's values, so the calls read as the platform's.
inline constexpr unsigned kMfByCommand = 0x0000;
inline constexpr unsigned kMfByPosition = 0x0400;
inline constexpr unsigned kMfEnabled = 0x0000;
inline constexpr unsigned kMfGrayed = 0x0001;
inline constexpr unsigned kMfsChecked = 0x0008;

// nullptr when no item has that command (nested submenus are searched).
MenuItem* FindMenuItem(Menu& menu, int command);
const MenuItem* FindMenuItem(const Menu& menu, int command);

int GetMenuItemCount(const Menu& menu);
// The submenu at a top-level position, or nullptr.
Menu* GetSubMenu(Menu& menu, int position);

// EnableMenuItem: by command (kMfByCommand) or position (kMfByPosition), with
// kMfEnabled or kMfGrayed. Returns false when no such item exists.
bool EnableMenuItem(Menu& menu, int item, unsigned flags);
// CheckMenuRadioItem by command: every item from first to last loses its mark,
// check gets a radio mark. The items must lie in one menu.
bool CheckMenuRadioItem(Menu& menu, int first, int last, int check);
// SetMenuItemInfo with MIIM_STATE: the state is replaced whole (enabled, and
// checked when state has kMfsChecked).
bool SetMenuItemState(Menu& menu, int command, unsigned state);
// SetMenuItemInfo with MIIM_TYPE / MFT_STRING.
bool SetMenuItemText(Menu& menu, int command, const std::string& text);

// An item can be chosen: it and every entry above it are enabled.
bool IsCommandReachable(const Menu& menu, int command);

}  // namespace wellory
