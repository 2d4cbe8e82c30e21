/*
 * Plays the user for the editor: each modal request takes the next prepared answer from the queue
 * of its kind, and what happened is appended to the log. A request that finds no answer, or one
 * that does not fit, records an error through Fail and still returns a harmless result such as a
 * cancel, so the caller has to check error() to notice. Dialogs run against an in-memory set of
 * controls, with scripted actions turned into the commands their handler receives. Time moves only
 * when it is set or waited for, so a run does not depend on real time.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <utility>

namespace wellory {

// Keeps one event on one log line. The text a"b becomes "a\"b", and a backslash is doubled so that
// a literal \n in the text stays distinct from an escaped line break.
std::string QuoteForLog(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A line break (between a warning and its reason) stays inside the line.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

namespace {

const char* AnswerName(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::Ok:
      return "ok";
    case BoxAnswer::Cancel:
      return "cancel";
    case BoxAnswer::Yes:
      return "yes";
    case BoxAnswer::No:
      return "no";
  }
  return "?";
}

// Guards AnswerBox against handing the editor a reply that the box has no button for, such as Yes
// for an OkCancel box.
bool AnswerFits(BoxButtons buttons, BoxAnswer answer) {
  switch (buttons) {
    case BoxButtons::Ok:
      return answer == BoxAnswer::Ok;
    case BoxButtons::OkCancel:
      return answer == BoxAnswer::Ok || answer == BoxAnswer::Cancel;
    case BoxButtons::YesNo:
      return answer == BoxAnswer::Yes || answer == BoxAnswer::No;
  }
  return false;
}

// In-memory controls of one running dialog.
class ScriptedDialog : public DialogView {
 public:
  // Copies text and enabled state out of the template, so changes made while the dialog runs leave
  // the template as it was.
  ScriptedDialog(HeadlessPlatform& platform, const DialogTemplate& dialog) : platform_(platform) {
    for (const DialogControl& c : dialog.controls) {
      Control control;
      control.kind = c.kind;
      control.text = c.text;
      control.enabled = (c.style & style::kDisabled) == 0;
      controls_.emplace_back(c.id, control);
    }
  }

  bool ended() const { return ended_; }

  std::string GetItemText(int id, int max_chars) override {
    Control* c = Find(id);
    if (!c || max_chars <= 0) return {};
    // max_chars counts a terminator, as in a C buffer: 10 returns at most 9 bytes, and 1 returns
    // an empty text.
    const std::size_t limit = static_cast<std::size_t>(max_chars - 1);
    return c->text.size() > limit ? c->text.substr(0, limit) : c->text;
  }
  void SetItemText(int id, const std::string& text) override {
    if (Control* c = Find(id)) c->text = text;
  }
  void SetCheck(int id, bool checked) override {
    if (Control* c = Find(id)) c->checked = checked;
  }
  void EnableItem(int id, bool enabled) override {
    if (Control* c = Find(id)) c->enabled = enabled;
  }
  // A box opened from inside the dialog draws on the same answer queue and log as any other.
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    return platform_.AnswerBox(request);
  }
  // Only marks the end; RunDialog sees it once the handler has returned. The result code is not
  // kept.
  void EndDialog(int) override { ended_ = true; }

  // Carries out one scripted action; returns the command to send, if any.
  std::optional<std::pair<int, int>> Act(const DialogAction& action) {
    switch (action.kind) {
      case DialogAction::Kind::Set:
        // Writes the text even into a disabled control and sends the handler no command.
        SetItemText(action.id, action.text);
        return std::nullopt;
      case DialogAction::Kind::Click: {
        Control* c = Find(action.id);
        // Clicking a missing or disabled control does nothing, yet the action is still used up.
        if (!c || !c->enabled) return std::nullopt;
        if (c->kind == ControlKind::CheckBox) {
          c->checked = !c->checked;  // an automatic check box toggles itself
          return std::make_pair(action.id, kBnClicked);
        }
        if (c->kind == ControlKind::PushButton || c->kind == ControlKind::DefaultPushButton)
          return std::make_pair(action.id, kBnClicked);
        return std::nullopt;
      }
      case DialogAction::Kind::Enter:
        // Takes the first enabled default button in template order; with none, Enter has no
        // effect.
        for (auto& [id, c] : controls_)
          if (c.kind == ControlKind::DefaultPushButton && c.enabled)
            return std::make_pair(id, kBnClicked);
        return std::nullopt;
      case DialogAction::Kind::Escape:
        // Sent without looking for a control, so Escape works in a dialog that has no cancel
        // button or a disabled one.
        return std::make_pair(kIdCancelCommand, kBnClicked);
    }
    return std::nullopt;
  }

 private:
  struct Control {
    ControlKind kind = ControlKind::Label;
    std::string text;
    bool enabled = true;
    bool checked = false;
  };
  Control* Find(int id) {
    // A control with a negative id cannot be addressed, even if the template holds one. Among
    // equal ids the first wins.
    if (id < 0) return nullptr;
    for (auto& [cid, c] : controls_)
      if (cid == id) return &c;
    return nullptr;
  }

  HeadlessPlatform& platform_;
  // Filled only by the constructor, so the pointers Find returns stay valid while the dialog
  // lives.
  std::vector<std::pair<int, Control>> controls_;
  bool ended_ = false;
};

}  // namespace

// The signed difference carries the clock across the wrap: from 4294967290 to a deadline of 10 the
// difference is 16, so the clock becomes 10. From 100 to 90 it is -10 and the clock stays.
void HeadlessPlatform::WaitUntil(std::uint32_t deadline_ms) {
  // The clock jumps to the deadline; a deadline behind the clock (including
  // one that wrapped past 2^32) ends the wait at once.
  if (static_cast<std::int32_t>(deadline_ms - clock_ms_) > 0) clock_ms_ = deadline_ms;
}

void HeadlessPlatform::PresentFrame(const FrameBuffer&) {
  ++presented_frames_;
}

void HeadlessPlatform::SetTitle(const std::string& title) {
  title_ = title;
  log_.push_back("title " + QuoteForLog(title));
}

// Unlike a title change, a new size is stored without a log line.
void HeadlessPlatform::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
}

void HeadlessPlatform::QueueFileAnswer(bool save, std::optional<std::string> path) {
  file_answers_.push_back({save, std::move(path)});
}

void HeadlessPlatform::QueueBoxAnswer(BoxAnswer answer) {
  box_answers_.push_back(answer);
}

void HeadlessPlatform::QueueDialogActions(std::vector<DialogAction> actions, std::string origin) {
  dialog_scripts_.push_back({std::move(actions), std::move(origin)});
}

void HeadlessPlatform::QueueMenuAnswer(std::optional<int> command) {
  menu_answers_.push_back(command);
}

void HeadlessPlatform::Fail(const std::string& what) {
  // The first failure is kept, since later ones are often only its consequences. It stays until
  // ClearError.
  if (error_.empty()) error_ = what;
}

std::optional<int> HeadlessPlatform::TrackContextMenu(int client_x, int client_y) {
  std::optional<int> chosen;
  // An empty queue means the menu was dismissed. Unlike the other requests this is no failure, and
  // the log shows "none" in both cases.
  if (!menu_answers_.empty()) {
    chosen = menu_answers_.front();
    menu_answers_.pop_front();
  }
  log_.push_back("menu popup " + std::to_string(client_x) + " " + std::to_string(client_y) +
                 " -> " + (chosen ? std::to_string(*chosen) : std::string("none")));
  return chosen;
}

BoxAnswer HeadlessPlatform::AnswerBox(const MessageBoxRequest& request) {
  // A plain warning has one possible reply, so it is answered at once and takes nothing from the
  // queue. Scripts must not queue an answer for it: that answer would go to the next box or be
  // left over.
  if (request.buttons == BoxButtons::Ok && request.icon == BoxIcon::Warning) {
    log_.push_back("box warning " + QuoteForLog(request.text));
    return BoxAnswer::Ok;
  }
  // The result when no fitting answer is found, so the editor can carry on until the error is
  // noticed.
  BoxAnswer answer = DismissedAnswer(request.buttons);
  if (box_answers_.empty()) {
    Fail("no answer for the message box " + QuoteForLog(request.text));
  } else if (!AnswerFits(request.buttons, box_answers_.front())) {
    Fail(std::string("the answer '") + AnswerName(box_answers_.front()) +
         "' does not fit the message box " + QuoteForLog(request.text));
    // The misfit is dropped, so the next box gets the answer after it and not the same one again.
    box_answers_.pop_front();
  } else {
    answer = box_answers_.front();
    box_answers_.pop_front();
  }
  const char* kind = request.icon == BoxIcon::Question ? "question" : "warning";
  log_.push_back(std::string("box ") + kind + " " + QuoteForLog(request.text) + " -> " +
                 AnswerName(answer));
  return answer;
}

BoxAnswer HeadlessPlatform::ShowMessageBox(const MessageBoxRequest& request) {
  return AnswerBox(request);
}

std::string HeadlessPlatform::UnusedAnswer() const {
  // Checks the queues by kind, not by the order in which the answers were queued.
  if (!file_answers_.empty()) return file_answers_.front().save ? "answer save" : "answer open";
  if (!box_answers_.empty()) return "answer box";
  if (!dialog_scripts_.empty()) return "answer dialog";
  if (!menu_answers_.empty()) return "answer menu";
  if (!choice_answers_.empty()) return "answer choose";
  return {};
}

std::optional<std::string> HeadlessPlatform::ShowFileDialog(const FileDialogRequest& request) {
  // Recorded before any answer is looked for, so failed requests are listed too.
  file_requests_.push_back(request);
  const char* kind = request.save ? "save" : "open";
  std::optional<std::string> path;
  if (file_answers_.empty()) {
    Fail(std::string("no answer for the ") + kind + " dialog " + QuoteForLog(request.title));
  } else if (file_answers_.front().save != request.save) {
    Fail(std::string("the next file answer is not for the ") + kind + " dialog " +
         QuoteForLog(request.title));
    file_answers_.pop_front();
  } else {
    // An empty path here is a scripted cancel. The caller gets the same nullopt after a failure;
    // only error() tells the two apart.
    path = file_answers_.front().path;
    file_answers_.pop_front();
  }
  log_.push_back(std::string(kind) + " " + QuoteForLog(request.title) + " -> " +
                 (path ? *path : std::string("cancel")));
  return path;
}

void HeadlessPlatform::QueueChoiceAnswer(std::optional<std::string> item) {
  choice_answers_.push_back(std::move(item));
}

std::optional<std::size_t> HeadlessPlatform::ChooseFromList(const ListChoiceRequest& request) {
  std::string items;
  for (const std::string& item : request.items) items += " " + QuoteForLog(item);
  std::optional<std::size_t> chosen;
  if (choice_answers_.empty()) {
    Fail("no answer for the list " + QuoteForLog(request.title));
  } else {
    const std::optional<std::string> answer = choice_answers_.front();
    choice_answers_.pop_front();
    if (answer) {
      // The text must match exactly, and the first of several equal items is chosen.
      const auto it = std::find(request.items.begin(), request.items.end(), *answer);
      if (it == request.items.end()) {
        Fail("the answer " + QuoteForLog(*answer) + " is not in the list " +
             QuoteForLog(request.title));
      } else {
        chosen = static_cast<std::size_t>(it - request.items.begin());
      }
    }
  }
  log_.push_back("choose " + QuoteForLog(request.title) + items + " -> " +
                 (chosen ? request.items[*chosen] : std::string("cancel")));
  return chosen;
}

void HeadlessPlatform::RunDialog(const DialogTemplate& dialog, const DialogHandler& handler) {
  log_.push_back("dialog open " + QuoteForLog(dialog.caption));
  ScriptedDialog view(*this, dialog);
  // Init runs before the script is taken from the queue, so a dialog opened during Init would take
  // the front script itself.
  handler(view, DialogEvent::Init, 0, 0);
  DialogScript script;
  if (!dialog_scripts_.empty()) {
    script = std::move(dialog_scripts_.front());
    dialog_scripts_.pop_front();
  }
  std::size_t next = 0;
  while (!view.ended()) {
    // Tested only while the dialog is open: a script whose last action ends the dialog is
    // complete. Actions left over after the end are dropped.
    if (next >= script.actions.size()) {
      Fail("the dialog " + QuoteForLog(dialog.caption) + " ran out of actions" +
           (script.origin.empty() ? std::string() : " (opened at " + script.origin + ")"));
      break;  // closed as a user closing the program would leave it
    }
    if (auto command = view.Act(script.actions[next++]))
      handler(view, DialogEvent::Command, command->first, command->second);
  }
  log_.push_back("dialog close " + QuoteForLog(dialog.caption));
}

void HeadlessPlatform::DestroyMainWindow() {
  // Repeated calls log the event once.
  if (!destroyed_) log_.push_back("main window destroyed");
  destroyed_ = true;
}

}  // namespace wellory
