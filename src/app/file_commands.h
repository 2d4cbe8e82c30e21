// The four file commands of the File menu, and opening a file given by path.
#pragma once

#include <string>

#include "core/editor.h"

namespace wellory {

void LoadRomFile(Editor& editor);
void LoadTldFile(Editor& editor);
void SaveRomFile(Editor& editor);
void SaveTldFile(Editor& editor);

// Opens a file named on the command line or dropped on the window: loaded as
// a ROM image or a TLD file by its content, with the same checks and
// messages, but without setting mouse_latch. Names, here as from the file
// dialogs, are UTF-8.
void OpenFileByPath(Editor& editor, const std::string& path);

}  // namespace wellory
