/*
 * Looks up and changes items in a tree of menus. The functions that take a command go through one
 * depth-first search, while position lookups stay within the menu they are given. Lookups return
 * pointers into the item vectors, so adding or removing items can leave them dangling.
 */
#include "core/menu_model.h"

#include <cstddef>

namespace wellory {

namespace {

// Where an item lives: the menu holding it and its position there.
struct ItemPlace {
  Menu* menu = nullptr;
  int position = -1;
};

// Searches in item order and enters a submenu before moving to the next item, so the first match
// wins when a command occurs twice.
ItemPlace FindPlace(Menu& menu, int command) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    MenuItem& item = menu.items[i];
    // Separators and submenu entries carry command 0, so 0 must never match.
    if (!item.separator && item.command == command && command != 0)
      return {&menu, static_cast<int>(i)};
    if (!item.submenu.items.empty()) {
      ItemPlace inner = FindPlace(item.submenu, command);
      if (inner.menu) return inner;
    }
  }
  return {};
}

// Whether the item and every entry that leads to it are enabled.
bool ReachableIn(const Menu& menu, int command, bool& found) {
  for (const MenuItem& item : menu.items) {
    if (!item.separator && item.command == command) {
      found = true;
      // found is set even for a grayed item, which ends the search instead of letting a later
      // duplicate answer.
      return !item.grayed;
    }
    if (!item.submenu.items.empty()) {
      const bool inner = ReachableIn(item.submenu, command, found);
      // Each level adds its own entry's state on the way out: an enabled item under a grayed entry
      // gives true && false, so it is unreachable.
      if (found) return inner && !item.grayed;
    }
  }
  return false;
}

MenuItem* ItemAt(Menu& menu, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= menu.items.size()) return nullptr;
  return &menu.items[static_cast<std::size_t>(position)];
}

}  // namespace

MenuItem* FindMenuItem(Menu& menu, int command) {
  ItemPlace place = FindPlace(menu, command);
  return place.menu ? ItemAt(*place.menu, place.position) : nullptr;
}

const MenuItem* FindMenuItem(const Menu& menu, int command) {
  // The cast selects the other overload so both share one search; nothing is modified, and the
  // result becomes const again.
  return FindMenuItem(const_cast<Menu&>(menu), command);
}

int GetMenuItemCount(const Menu& menu) {
  return static_cast<int>(menu.items.size());
}

Menu* GetSubMenu(Menu& menu, int position) {
  MenuItem* item = ItemAt(menu, position);
  if (!item || item->submenu.items.empty()) return nullptr;
  return &item->submenu;
}

bool EnableMenuItem(Menu& menu, int item, unsigned flags) {
  // By command is flag value 0, so only the position bit can be tested.
  MenuItem* target = (flags & kMfByPosition) != 0 ? ItemAt(menu, item) : FindMenuItem(menu, item);
  if (!target) return false;
  target->grayed = (flags & kMfGrayed) != 0;
  return true;
}

bool CheckMenuRadioItem(Menu& menu, int first, int last, int check) {
  const ItemPlace a = FindPlace(menu, first);
  const ItemPlace b = FindPlace(menu, last);
  const ItemPlace c = FindPlace(menu, check);
  // Nothing has changed yet at this return. A missing last item is caught too, because its null
  // menu differs from the first one's.
  if (!a.menu || a.menu != b.menu || a.position > b.position) return false;
  for (int p = a.position; p <= b.position; ++p) {
    MenuItem& item = a.menu->items[static_cast<std::size_t>(p)];
    item.checked = false;
    item.radio = false;
  }
  // The marks are already cleared here: with a group at positions 2 to 5 and check at 7, the call
  // returns false and leaves the group unmarked.
  if (c.menu != a.menu || c.position < a.position || c.position > b.position) return false;
  MenuItem& chosen = a.menu->items[static_cast<std::size_t>(c.position)];
  chosen.checked = true;
  chosen.radio = true;
  return true;
}

bool SetMenuItemState(Menu& menu, int command, unsigned state) {
  MenuItem* item = FindMenuItem(menu, command);
  if (!item) return false;
  // MFS_GRAYED and MFS_DISABLED share the low two bits.
  item->grayed = (state & 0x0003u) != 0;
  // The radio flag is kept, so an item last marked as a radio choice shows that mark again when
  // checked.
  item->checked = (state & kMfsChecked) != 0;
  return true;
}

bool SetMenuItemText(Menu& menu, int command, const std::string& text) {
  MenuItem* item = FindMenuItem(menu, command);
  if (!item) return false;
  item->text = text;
  return true;
}

bool IsCommandReachable(const Menu& menu, int command) {
  // Zero is refused first because ReachableIn, unlike FindPlace, would match a submenu entry's
  // command 0.
  if (command == 0) return false;
  bool found = false;
  return ReachableIn(menu, command, found);
}

}  // namespace wellory
