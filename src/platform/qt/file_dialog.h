// The open and save file dialogs the file commands ask for.
#pragma once

#include <optional>
#include <string>

#include <QString>

#include "core/platform.h"

class QWidget;

namespace wellory::qt {

// Opens in start_directory; returns the name chosen, in the file system's
// encoding, or nothing when cancelled. The dialog reads nothing but the
// folders' listings (no file's contents, so special files such as those in
// /proc or a FIFO cannot hold it up) and keeps no history.
std::optional<std::string> ShowFileDialog(QWidget* owner, const FileDialogRequest& request,
                                          const QString& start_directory);

// The name filter for the file dialog: the text as given, with the pattern
// matched in both letter cases (file names on Linux are case-sensitive).
QString FileDialogFilter(const FileDialogRequest& request);
QString FileDialogFilter(const std::string& filter_text, const std::string& filter_pattern);

// Qt's widgets keep their own settings (the file dialog's folder history, in
// the user's QtProject.conf); the editor keeps nothing between runs, so these
// are neither read nor written. Call once before any dialog is shown.
void KeepNoToolkitSettings();

}  // namespace wellory::qt
