// The core's modal calls: each asks the platform and then masks the keys held
// through it (KeysAfterModal), so that a key down when a box, a dialog, a
// file dialog or the context menu opened does not count as held after it
// closed. The platform's modal functions are reachable only through these.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/dialog_template.h"
#include "core/editor.h"
#include "core/platform.h"

namespace wellory {

BoxAnswer ShowMessageBox(Editor& editor, const MessageBoxRequest& request);
std::optional<std::string> ShowFileDialog(Editor& editor, const FileDialogRequest& request);
void RunDialog(Editor& editor, const DialogTemplate& dialog, const DialogHandler& handler);
std::optional<std::size_t> ChooseFromList(Editor& editor, const ListChoiceRequest& request);
// The chosen command, if any; the core runs it after the frame's controls.
std::optional<int> TrackContextMenu(Editor& editor, int client_x, int client_y);
// Hands a written save on to its real place (Platform::DeliverSavedFile).
bool DeliverSavedFile(Editor& editor, const std::string& path, std::string& error_text);

// The editor's warning, and its question with the answer, over the main window.
void Warn(Editor& editor, std::string text);
BoxAnswer Ask(Editor& editor, std::string text, BoxButtons buttons);

}  // namespace wellory
