// Start-up and the frame: what the main loop runs when no message waits.
#pragma once

#include "core/editor.h"

namespace wellory {

// The window-creation logic that is not the platform's: window_scale from the
// screen, the client size, the frame buffer's palette, the menus and their
// start marks.
void CreateMainWindow(Editor& editor);
void InitEditorState(Editor& editor);
// CreateMainWindow then InitEditorState, as a front end starts the editor.
void StartEditor(Editor& editor);
// One frame: present, clear, then by mode; then a command chosen from the
// context menu during the frame.
void RunFrame(Editor& editor);

}  // namespace wellory
