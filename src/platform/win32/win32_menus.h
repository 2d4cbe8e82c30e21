// Real menus from the core's menu model: the menu bar and the context menu
// are built as HMENUs once and then kept in step with the model.
#pragma once

#include <windows.h>

#include "core/menu_model.h"

namespace wellory {

// A menu bar (CreateMenu) or a popup (CreatePopupMenu) holding the model's
// items, nested submenus included.
HMENU BuildMenu(const Menu& menu, bool popup);

// Whether an HMENU has the model's structure: the same items in the same
// places (separators, commands, submenus), whatever their states and texts.
bool MenuMatchesStructure(HMENU handle, const Menu& menu);

// Copies every item's text, check or radio mark and grayed state from the
// model into an HMENU of the same structure.
void UpdateMenuItems(HMENU handle, const Menu& menu);

// Brings an HMENU in step with the model. When the structure differs, the
// HMENU is replaced by a new one (the old one destroyed) and true returned.
bool SyncMenu(HMENU& handle, const Menu& menu, bool popup);

// Reads an HMENU back into a model, for comparing what is shown.
Menu ReadMenu(HMENU handle);

}  // namespace wellory
