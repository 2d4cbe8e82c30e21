#include "core/modal_calls.h"

#include <utility>

#include "core/keys.h"

namespace wellory {

BoxAnswer ShowMessageBox(Editor& editor, const MessageBoxRequest& request) {
  const BoxAnswer answer = editor.platform.ShowMessageBox(request);
  KeysAfterModal(editor);
  return answer;
}

std::optional<std::string> ShowFileDialog(Editor& editor, const FileDialogRequest& request) {
  std::optional<std::string> path = editor.platform.ShowFileDialog(request);
  KeysAfterModal(editor);
  return path;
}

void RunDialog(Editor& editor, const DialogTemplate& dialog, const DialogHandler& handler) {
  // A box the dialog shows ends inside the dialog's own loop; the mask at the
  // dialog's end covers it.
  editor.platform.RunDialog(dialog, handler);
  KeysAfterModal(editor);
}

std::optional<std::size_t> ChooseFromList(Editor& editor, const ListChoiceRequest& request) {
  const std::optional<std::size_t> chosen = editor.platform.ChooseFromList(request);
  KeysAfterModal(editor);
  return chosen;
}

std::optional<int> TrackContextMenu(Editor& editor, int client_x, int client_y) {
  const std::optional<int> command = editor.platform.TrackContextMenu(client_x, client_y);
  KeysAfterModal(editor);
  return command;
}

bool DeliverSavedFile(Editor& editor, const std::string& path, std::string& error_text) {
  // Modal only where the save goes through the browser; elsewhere no key
  // event comes between the save's file dialog and this, and the mask
  // changes nothing.
  const bool delivered = editor.platform.DeliverSavedFile(path, error_text);
  KeysAfterModal(editor);
  return delivered;
}

void Warn(Editor& editor, std::string text) {
  ShowMessageBox(editor, WarningBox(std::move(text)));
}

BoxAnswer Ask(Editor& editor, std::string text, BoxButtons buttons) {
  return ShowMessageBox(editor, QuestionBox(std::move(text), buttons));
}

}  // namespace wellory
