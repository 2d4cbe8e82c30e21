// The command table: what a chosen menu item does.
#pragma once

#include "core/editor.h"

namespace wellory {

// WM_COMMAND with this command number (the low word of wParam). A number not
// in the table does nothing.
void RunCommand(Editor& editor, int command);
// A posted command: runs only when an enabled item offers it now.
void RunCommandIfReachable(Editor& editor, int command);
bool IsCommandAvailable(const Editor& editor, int command);

void EnableSaveRom(Editor& editor);
void EnableSaveTld(Editor& editor);

}  // namespace wellory
