/*
 * Builds HMENUs from the core's Menu model, compares them with it and updates them in place.
 * BuildMenu and InsertItem call each other to nest submenus, and the other walks recurse the same
 * way, pairing model item i with menu position i. SyncMenu ties them together: it updates a menu
 * whose structure still fits and otherwise builds a new one. UpdateMenuItems relies on that
 * structure check having been made first.
 */
#include "platform/win32/win32_menus.h"

#include <string>
#include <vector>

namespace wellory {

namespace {

// A separator ignores the other marks. The radio type only changes the look of the check mark to a
// bullet; whether it shows is up to StateFor.
UINT TypeFor(const MenuItem& item) {
  if (item.separator) return MFT_SEPARATOR;
  return MFT_STRING | (item.radio ? MFT_RADIOCHECK : 0u);
}

// Enabled and unchecked are both 0 in the Windows flags, so writing this state also clears an old
// gray or check mark.
UINT StateFor(const MenuItem& item) {
  return (item.grayed ? MFS_GRAYED : 0u) | (item.checked ? MFS_CHECKED : 0u);
}

void InsertItem(HMENU handle, UINT position, const MenuItem& item) {
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID;
  info.fType = TypeFor(item);
  info.fState = StateFor(item);
  info.wID = static_cast<UINT>(item.command);
  // A copy, because dwTypeData takes a non-const pointer; it must stay alive until the insert call
  // below.
  std::string text = item.text;
  if (!item.separator) {
    info.fMask |= MIIM_STRING;
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size());
  }
  if (item.is_submenu()) {
    info.fMask |= MIIM_SUBMENU;
    // A submenu is always a popup, even below a menu bar. Once inserted it belongs to its parent,
    // and DestroyMenu on the parent destroys it too.
    info.hSubMenu = BuildMenu(item.submenu, true);
  }
  InsertMenuItemA(handle, position, TRUE, &info);
}

}  // namespace

HMENU BuildMenu(const Menu& menu, bool popup) {
  HMENU handle = popup ? CreatePopupMenu() : CreateMenu();
  UINT position = 0;
  for (const MenuItem& item : menu.items) InsertItem(handle, position++, item);
  return handle;
}

bool MenuMatchesStructure(HMENU handle, const Menu& menu) {
  // A null handle never matches, which is how SyncMenu comes to build a menu the first time.
  if (!handle) return false;
  if (GetMenuItemCount(handle) != static_cast<int>(menu.items.size())) return false;
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const UINT position = static_cast<UINT>(i);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU;
    if (!GetMenuItemInfoA(handle, position, TRUE, &info)) return false;
    if (((info.fType & MFT_SEPARATOR) != 0) != item.separator) return false;
    if (item.is_submenu()) {
      if (!info.hSubMenu || !MenuMatchesStructure(info.hSubMenu, item.submenu)) return false;
    } else {
      if (info.hSubMenu) return false;
      // Separators are not compared by id, and neither are items that open a submenu, since they
      // issue no command.
      if (!item.separator && info.wID != static_cast<UINT>(item.command)) return false;
    }
  }
  return true;
}

void UpdateMenuItems(HMENU handle, const Menu& menu) {
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    const MenuItem& item = menu.items[i];
    const UINT position = static_cast<UINT>(i);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    // The id and the submenu are left out of the mask, so both keep what BuildMenu gave them.
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    info.fType = TypeFor(item);
    info.fState = StateFor(item);
    std::string text = item.text;
    if (!item.separator) {
      info.fMask |= MIIM_STRING;
      info.dwTypeData = text.data();
      info.cch = static_cast<UINT>(text.size());
    }
    SetMenuItemInfoA(handle, position, TRUE, &info);
    if (item.is_submenu()) {
      if (HMENU sub = GetSubMenu(handle, static_cast<int>(i))) UpdateMenuItems(sub, item.submenu);
    }
  }
}

bool SyncMenu(HMENU& handle, const Menu& menu, bool popup) {
  if (MenuMatchesStructure(handle, menu)) {
    UpdateMenuItems(handle, menu);
    return false;
  }
  // True tells the caller that its handle is a new one, also on the first build from null. The old
  // menu is destroyed with its submenus, so no handle taken from it may be used afterwards.
  HMENU old = handle;
  handle = BuildMenu(menu, popup);
  if (old) DestroyMenu(old);
  return true;
}

Menu ReadMenu(HMENU handle) {
  Menu menu;
  const int count = GetMenuItemCount(handle);
  for (int i = 0; i < count; ++i) {
    const UINT position = static_cast<UINT>(i);
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    // Text that does not fit the buffer is cut; the last byte is held back from the call and stays
    // zero, so the string always ends.
    std::vector<char> text(256, '\0');
    info.dwTypeData = text.data();
    info.cch = static_cast<UINT>(text.size() - 1);
    MenuItem item;
    if (GetMenuItemInfoA(handle, position, TRUE, &info)) {
      item.separator = (info.fType & MFT_SEPARATOR) != 0;
      item.radio = (info.fType & MFT_RADIOCHECK) != 0;
      item.grayed = (info.fState & MFS_GRAYED) != 0;
      item.checked = (info.fState & MFS_CHECKED) != 0;
      if (!item.separator) item.text = text.data();
      if (info.hSubMenu) {
        item.submenu = ReadMenu(info.hSubMenu);
      } else if (!item.separator) {
        item.command = static_cast<int>(info.wID);
      }
    }
    // Added even if the query failed, as a default item, so that later items keep their positions.
    menu.items.push_back(std::move(item));
  }
  return menu;
}

}  // namespace wellory
