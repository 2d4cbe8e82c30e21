// A scripted platform: foreground, clock, file-dialog, message-box, dialog
// and context-menu answers come from the caller (its keys go straight into
// the editor's key table, kept exact); every thing a user would see appear
// is logged as one line.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/platform.h"

namespace wellory {

// One action a script takes inside a modal dialog.
struct DialogAction {
  enum class Kind { Set, Click, Enter, Escape } kind = Kind::Enter;
  int id = 0;
  std::string text;  // for Set
};

class HeadlessPlatform : public Platform {
 public:
  // --- driven by the caller ---
  void SetForeground(bool foreground) { foreground_ = foreground; }
  void SetClock(std::uint32_t ms) { clock_ms_ = ms; }
  void SetScreen(int width, int height) { screen_ = {width, height}; }

  // Answers for the next modal interactions, taken in order.
  void QueueFileAnswer(bool save, std::optional<std::string> path);
  void QueueBoxAnswer(BoxAnswer answer);
  void QueueDialogActions(std::vector<DialogAction> actions, std::string origin = {});
  void QueueMenuAnswer(std::optional<int> command);
  // The item (by its text) a list choice takes; nullopt cancels it.
  void QueueChoiceAnswer(std::optional<std::string> item);
  // The kind of the first answer nothing has asked for yet ("answer save",
  // ...), or empty when every answer was taken.
  std::string UnusedAnswer() const;

  // What was shown, one line per event, in the replay log's forms.
  const std::vector<std::string>& log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Set when the core asked for something the script did not answer (a
  // question box, a file dialog or a dialog that ran out of actions); the
  // text says what and, for dialogs, which script line opened it.
  const std::string& error() const { return error_; }
  void ClearError() { error_.clear(); }

  // Every file dialog the core asked for, with its settings, in order.
  const std::vector<FileDialogRequest>& file_requests() const { return file_requests_; }
  int presented_frames() const { return presented_frames_; }
  const std::string& title() const { return title_; }
  int client_width() const { return client_width_; }
  int client_height() const { return client_height_; }
  bool destroyed() const { return destroyed_; }

  // --- Platform ---
  ScreenSize Screen() override { return screen_; }
  bool IsForeground() override { return foreground_; }
  std::uint32_t TimeMs() override { return clock_ms_; }
  void WaitUntil(std::uint32_t deadline_ms) override;
  void PresentFrame(const FrameBuffer& frame) override;
  void SetTitle(const std::string& title) override;
  void SetClientSize(int width, int height) override;
  void MenusChanged() override {}
  std::optional<int> TrackContextMenu(int client_x, int client_y) override;
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override;
  std::optional<std::string> ShowFileDialog(const FileDialogRequest& request) override;
  void RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) override;
  std::optional<std::size_t> ChooseFromList(const ListChoiceRequest& request) override;
  void DestroyMainWindow() override;

  // Used by the in-memory dialog for boxes it owns.
  BoxAnswer AnswerBox(const MessageBoxRequest& request);

 private:
  struct FileAnswer {
    bool save = false;
    std::optional<std::string> path;
  };
  struct DialogScript {
    std::vector<DialogAction> actions;
    std::string origin;
  };

  void Fail(const std::string& what);

  bool foreground_ = true;
  std::uint32_t clock_ms_ = 0;
  ScreenSize screen_{1920, 1080};
  std::deque<FileAnswer> file_answers_;
  std::deque<BoxAnswer> box_answers_;
  std::deque<DialogScript> dialog_scripts_;
  std::deque<std::optional<int>> menu_answers_;
  std::deque<std::optional<std::string>> choice_answers_;
  std::vector<std::string> log_;
  std::vector<FileDialogRequest> file_requests_;
  std::string error_;
  std::string title_ = "Wellory";
  int client_width_ = 0;
  int client_height_ = 0;
  int presented_frames_ = 0;
  bool destroyed_ = false;
};

// Text in double quotes with " and \ escaped, as the log writes it.
std::string QuoteForLog(const std::string& text);

}  // namespace wellory
