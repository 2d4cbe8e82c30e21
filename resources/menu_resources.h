// Menus 101 and 103 as the resources define them.
#pragma once

#include "core/menu_model.h"

namespace wellory {

// The menus with their initial states.
Menu MakeMainMenu();   // resource 101
Menu MakePopupMenu();  // resource 103: one submenu "PopUp!"

}  // namespace wellory
