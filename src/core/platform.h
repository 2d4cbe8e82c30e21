// What the core asks of a front end. One small interface, implemented by the
// headless (scripted), Qt, Win32 and web front ends. The core calls it; it
// never calls back into the core except through the dialog handler it is
// given. Keys are not asked for: the front end feeds its key events into the
// editor's key table (Editor::keys).
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dialog_template.h"

namespace wellory {

struct Editor;
struct FrameBuffer;

enum class BoxIcon { Warning, Question };
enum class BoxButtons { Ok, OkCancel, YesNo };
enum class BoxAnswer { Ok, Cancel, Yes, No };

// The answer a box gives when it is closed without a button (Esc).
inline BoxAnswer DismissedAnswer(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok:
      return BoxAnswer::Ok;
    case BoxButtons::OkCancel:
      return BoxAnswer::Cancel;
    case BoxButtons::YesNo:
      return BoxAnswer::No;
  }
  return BoxAnswer::Cancel;
}

struct MessageBoxRequest {
  std::string text;
  std::string caption;  // "Wellory"
  BoxIcon icon = BoxIcon::Warning;
  BoxButtons buttons = BoxButtons::Ok;
};

// The editor's two kinds of box, captioned "Wellory": a warning with OK, and
// a question with the buttons it offers. Warn and Ask (below) show them.
inline MessageBoxRequest WarningBox(std::string text) {
  return {std::move(text), "Wellory", BoxIcon::Warning, BoxButtons::Ok};
}
inline MessageBoxRequest QuestionBox(std::string text, BoxButtons buttons) {
  return {std::move(text), "Wellory", BoxIcon::Question, buttons};
}

// One choice of a file dialog's type list beside the request's first one.
struct FileFilter {
  std::string text;     // "ROM sets (*.zip)"
  std::string pattern;  // "*.zip"
};

// Open/save file dialog settings, as the file commands give them.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string filter_text;        // "ROM 118 Files (*.118)"
  std::string filter_pattern;     // "*.118"
  std::string default_extension;  // "118", "TLD" or empty
  // Further choices after the first, which stays the default.
  std::vector<FileFilter> more_filters;
  // What the dialog asks of the chosen name; each front end gives these as
  // its own dialog's flags.
  bool file_must_exist = false;
  bool path_must_exist = false;
  bool confirm_overwrite = false;
  bool hide_read_only = false;  // no "open as read-only" choice
  // Where the dialog opens: the folder of the file last loaded or saved in
  // this run; empty before any, when the front end chooses (the working
  // directory).
  std::string folder;
};

// The second filter choice that the Qt and web editors offer after the
// request's own one, which stays the default; the Windows editor offers its
// platform's own form of it, "All files (*.*)".
inline constexpr const char* kAllFilesFilterText = "All files (*)";
inline constexpr const char* kAllFilesFilterPattern = "*";

// A choice of one item from a list, in a modal dialog with OK and Cancel
// (which member of a ROM set to edit).
struct ListChoiceRequest {
  std::string title;  // the dialog's caption
  std::string text;   // the question above the list
  std::vector<std::string> items;
};

// Events a dialog procedure receives.
enum class DialogEvent { Init, Command };

// What the dialog manager itself sends a procedure beside its controls' ids:
// the Esc key and closing the window send IDCANCEL, and every click comes
// with the notification code BN_CLICKED.
inline constexpr int kIdCancelCommand = 2;  // IDCANCEL
inline constexpr int kBnClicked = 0;        // BN_CLICKED

// The dialog as its procedure sees it.
class DialogView {
 public:
  virtual ~DialogView() = default;
  // At most max_chars - 1 characters, as a fixed buffer of max_chars reads.
  virtual std::string GetItemText(int id, int max_chars) = 0;
  virtual void SetItemText(int id, const std::string& text) = 0;
  virtual void SetCheck(int id, bool checked) = 0;
  virtual void EnableItem(int id, bool enabled) = 0;
  // A message box owned by the dialog.
  virtual BoxAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
  virtual void EndDialog(int result) = 0;
};

// A warning, or a question and its answer, over the dialog; the ones over
// the main window take the editor (core/modal_calls.h).
inline void Warn(DialogView& view, std::string text) {
  view.ShowMessageBox(WarningBox(std::move(text)));
}
inline BoxAnswer Ask(DialogView& view, std::string text, BoxButtons buttons) {
  return view.ShowMessageBox(QuestionBox(std::move(text), buttons));
}

// The core's procedure for one dialog: (view, event, control id, notification
// code) -> the procedure's TRUE/FALSE.
using DialogHandler = std::function<bool(DialogView&, DialogEvent, int, int)>;

struct ScreenSize {
  int width = 0;
  int height = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // The screen the main window opens on (GetSystemMetrics SM_CXSCREEN/CYSCREEN).
  virtual ScreenSize Screen() = 0;

  // Whether the main window is the foreground window.
  virtual bool IsForeground() = 0;

  // The millisecond clock (wraps at 2^32) and a wait until it reaches a time.
  virtual std::uint32_t TimeMs() = 0;
  virtual void WaitUntil(std::uint32_t deadline_ms) = 0;

  // Show the frame at 1:1 through its palette.
  virtual void PresentFrame(const FrameBuffer& frame) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // Resize the window so that its client area is width x height.
  virtual void SetClientSize(int width, int height) = 0;

  // The menu model changed; re-render what is shown.
  virtual void MenusChanged() = 0;

  // Destroy the main window; the front end then ends its loop.
  virtual void DestroyMainWindow() = 0;

  // The reason behind a warning the user was shown (why a save failed), for
  // standard error. Front ends with a better place may show it there too.
  virtual void ReportProblem(const std::string& text) {
    std::fprintf(stderr, "wellory: %s\n", text.c_str());
  }

 protected:
  // Modal interaction. The core reaches these only through its modal calls
  // (core/modal_calls.h), which mask the keys held through them.

  // Track the context menu at a point in client coordinates; returns the
  // chosen command, if any.
  virtual std::optional<int> TrackContextMenu(int client_x, int client_y) = 0;
  virtual BoxAnswer ShowMessageBox(const MessageBoxRequest& request) = 0;
  virtual std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) = 0;
  virtual void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) = 0;
  // The index of the item chosen, or nothing when the dialog was cancelled.
  virtual std::optional<std::size_t> ChooseFromList(const ListChoiceRequest& request) = 0;

  // A save has written the file at path. A front end that writes saves to a
  // staging place hands the file on to its real place here (the web page:
  // the browser's save dialog or a download). False, with the reason, when
  // that failed: the save then counts as failed.
  virtual bool DeliverSavedFile(const std::string& /*path*/, std::string& /*error_text*/) {
    return true;
  }

 private:
  friend std::optional<int> TrackContextMenu(Editor& editor, int client_x, int client_y);
  friend BoxAnswer ShowMessageBox(Editor& editor, const MessageBoxRequest& request);
  friend std::optional<std::string> ShowFileDialog(Editor& editor,
                                                   const FileDialogRequest& request);
  friend void RunDialog(Editor& editor, const DialogTemplate& dialog, const DialogHandler& handler);
  friend std::optional<std::size_t> ChooseFromList(Editor& editor,
                                                   const ListChoiceRequest& request);
  friend bool DeliverSavedFile(Editor& editor, const std::string& path, std::string& error_text);
};

}  // namespace wellory
