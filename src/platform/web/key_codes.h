// The browser's physical key names (KeyboardEvent.code) as the virtual-key
// codes the core polls. Keys are named by position, so the keypad keys keep
// their keypad codes whatever NumLock says, and letters their letters on
// every layout's physical key.
#pragma once

#include <string>
#include <string_view>

namespace wellory::web {

// The virtual-key code of a KeyboardEvent.code, or 0 for keys the editor
// leaves to the browser (F3..F12, Tab, Ctrl, the OS keys...).
int VirtualKeyOfCode(std::string_view code);

// Every mapped code as one JSON object {"KeyA":65,...}, for the page.
std::string KeyMapJson();

}  // namespace wellory::web
