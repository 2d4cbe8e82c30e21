/*
 * Runs a script against the editor through the headless platform and reports how it ended. Runner
 * takes the lines one at a time: it starts the editor before the first line that is not a screen
 * line, carries the line out, then passes new log entries to the sink and checks the platform for
 * an error. The first failure fixes the outcome and ends the run, as does closing the main window.
 * Finish then has to be called for the result, since it also starts the editor for a script
 * without such lines and looks for unused answers. EditorStateJson supplies the text of the state
 * dump.
 */
#include "platform/headless/replay.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/frame_loop.h"
#include "app/main_window.h"
#include "app/status_text.h"
#include "core/key_table.h"
#include "core/menu_model.h"
#include "data/display_text.h"
#include "data/file_names.h"
#include "data/level_files.h"
#include "platform/headless/frame_file.h"
#include "platform/headless/json_numbers.h"

namespace wellory {

namespace {

using Json = nlohmann::ordered_json;

// Goes through text because DoubleToJson returns the unordered JSON type. Nothing is lost: numbers
// are printed to read back exactly, and "nan" or "inf" stay strings.
Json DoubleValue(double v) {
  return Json::parse(DoubleToJson(v).dump());
}

// Flattens the menu tree into one object keyed by command number. An entry with command 0 is
// treated as a submenu: its items are added, its own text is not. If a command occurs twice, the
// later item replaces the earlier one.
void AddMenu(Json& out, const Menu& menu) {
  for (const MenuItem& item : menu.items) {
    if (item.separator) continue;
    if (item.command == 0) {
      AddMenu(out, item.submenu);
      continue;
    }
    Json entry;
    // The key is left out for a command without a name.
    if (const char* name = CommandName(item.command)) entry["name"] = name;
    entry["text"] = item.text;
    entry["enabled"] = !item.grayed;
    entry["checked"] = item.checked;
    out[std::to_string(item.command)] = entry;
  }
}

// The buttons a mouse message leaves held, for a message without WPARAM.
unsigned HeldAfter(unsigned held, ReplayLine::MouseKind kind) {
  using M = ReplayLine::MouseKind;
  // Each press or release changes one bit and leaves the others: with left held, a right press
  // gives both, and releasing left then leaves right.
  switch (kind) {
    case M::LDown:
      return held | kMkLButton;
    case M::RDown:
      return held | kMkRButton;
    case M::MDown:
      return held | kMkMButton;
    case M::LUp:
      return held & ~kMkLButton;
    case M::RUp:
      return held & ~kMkRButton;
    case M::MUp:
      return held & ~kMkMButton;
    case M::Move:
      break;
  }
  return held;
}

MouseMessage MessageFor(ReplayLine::MouseKind kind) {
  using M = ReplayLine::MouseKind;
  switch (kind) {
    case M::Move:
      return MouseMessage::Move;
    case M::LDown:
      return MouseMessage::LButtonDown;
    case M::RDown:
      return MouseMessage::RButtonDown;
    case M::MDown:
      return MouseMessage::MButtonDown;
    case M::LUp:
      return MouseMessage::LButtonUp;
    case M::RUp:
      return MouseMessage::RButtonUp;
    case M::MUp:
      return MouseMessage::MButtonUp;
  }
  return MouseMessage::Move;
}

// Holds the progress of one run. Once outcome_ has a failure it never changes again, and Step and
// Finish both test it before going on.
class Runner {
 public:
  Runner(HeadlessPlatform& platform, Editor& editor, const ReplayLogSink& log,
         const std::vector<std::filesystem::path>& own_files)
      : platform_(platform), editor_(editor), log_(log), own_files_(own_files) {
    // The script presses and releases every key itself.
    editor_.exact_keys = true;
  }

  // Carries out one line; false once the run is over (a failure, or the
  // window was closed).
  bool Step(const ReplayLine& line) {
    // Screen lines come before everything else; the editor starts after them.
    if (!started_ && line.kind == ReplayLine::Kind::Screen) {
      platform_.SetScreen(line.width, line.height);
      return true;
    }
    if (!Start()) return false;
    Do(line);
    // Flush comes first, so the log lines of the step that closed the window still reach the sink.
    return Flush(line.line_number) && !platform_.destroyed();
  }

  ReplayOutcome Finish() {
    if (!Start()) return outcome_;
    if (outcome_.exit_code != kReplayOk) return outcome_;
    // An answer left over means the script and the editor went apart (a
    // mistyped command after an answer): not a success.
    const std::string unused = platform_.UnusedAnswer();
    // Checked only after a run without failures, because a run that broke off naturally leaves
    // answers behind. Closing the window early does not excuse them.
    if (!unused.empty()) {
      outcome_.exit_code = kReplayFailed;
      outcome_.error = "at end: an " + unused + " that nothing asked for";
    }
    return outcome_;
  }

 private:
  // Starts the editor once, before the first line that is not a screen.
  bool Start() {
    // Later calls only report whether the run is still good, so a failed start is not tried again.
    if (started_) return outcome_.exit_code == kReplayOk;
    started_ = true;
    StartEditor(editor_);
    // Line number 0 makes Fail write "at start:" instead of a script line.
    return Flush(0);
  }

  // Passes the new log lines on; false once the line has failed.
  bool Flush(int line_number) {
    const auto& log = platform_.log();
    // logged_ counts entries already passed on. The platform's log must not be cleared during a
    // run, or new entries would fall below that count and be skipped. Without a sink the count
    // still advances.
    for (; logged_ < log.size(); ++logged_)
      if (log_) log_(log[logged_]);
    // The error is read after the log, so the sink has the events that led up to it.
    if (outcome_.exit_code == kReplayOk && !platform_.error().empty())
      Fail(line_number, kReplayFailed, platform_.error());
    return outcome_.exit_code == kReplayOk;
  }

  void Fail(int line_number, int code, const std::string& what) {
    // Keeps the first cause: a failed dump is not overwritten by a platform error that Flush finds
    // on the same line.
    if (outcome_.exit_code != kReplayOk) return;
    outcome_.exit_code = code;
    outcome_.error = (line_number > 0 ? "line " + std::to_string(line_number) + ": "
                                      : std::string("at start: ")) +
                     what;
  }

  // Whether path reaches one of the run's own files (the script, the log),
  // failing the line when it does.
  bool IsOwnFile(const ReplayLine& l, const std::string& what) {
    if (!l.path) return false;
    for (const std::filesystem::path& own : own_files_) {
      std::error_code ec;
      // Compares the files on disk, not the spelling, so another route to the same file is caught.
      // An error, such as for files that do not exist, counts as no match.
      if (!std::filesystem::equivalent(PathFromUtf8(*l.path), own, ec) || ec) continue;
      Fail(l.line_number, kReplayFailed,
           what + ": " + DisplayText(*l.path) + " is the script or its log");
      return true;
    }
    return false;
  }

  void Do(const ReplayLine& l) {
    using Kind = ReplayLine::Kind;
    // Tested before anything is queued or written, so neither a dump nor a scripted save can
    // replace the script or log while they are in use. Answers for opening a file are not held
    // back.
    if ((l.kind == Kind::AnswerSave && IsOwnFile(l, "cannot answer the save")) ||
        (l.kind == Kind::DumpFrame && IsOwnFile(l, "cannot dump the frame")) ||
        (l.kind == Kind::DumpState && IsOwnFile(l, "cannot dump the state")))
      return;
    switch (l.kind) {
      case Kind::Frame:
        // Stops early when the window closes or a request goes unanswered; otherwise a large count
        // would keep running frames after the failure.
        for (std::int64_t n = 0; n < l.frames && !platform_.destroyed(); ++n) {
          RunFrame(editor_);
          if (!platform_.error().empty()) break;
        }
        break;
      case Kind::KeyDown:
        PressKey(editor_.keys, l.key);
        break;
      case Kind::KeyUp:
        ReleaseKey(editor_.keys, l.key);
        break;
      case Kind::KeyTap:
        TapKey(editor_.keys, l.key);
        break;
      case Kind::Mouse: {
        // Updated even when the line brings its own wparam, so later lines without one still see
        // the right buttons. A press includes its own button and a release no longer does, as in
        // Windows mouse messages.
        held_ = HeldAfter(held_, l.mouse);
        const unsigned wparam = l.wparam ? *l.wparam : held_;
        HandleMouseMessage(editor_, MessageFor(l.mouse), l.x, l.y, wparam);
        break;
      }
      case Kind::Command:
        // Keeps the low 16 bits, as a Windows command message does: 65541 runs command 5.
        RunCommandIfReachable(editor_, static_cast<int>(l.command & 0xFFFFu));
        break;
      case Kind::Size:
        HandleSize(editor_, l.width);
        break;
      case Kind::Close:
        // Any box this opens takes its answer from the queue, so the answer line has to come
        // before the close line.
        ConfirmExit(editor_);
        break;
      case Kind::Screen:
        break;  // only before the start; the reader refuses it elsewhere
      case Kind::Foreground:
        platform_.SetForeground(l.foreground);
        break;
      case Kind::Clock:
        platform_.SetClock(l.clock_ms);
        break;
      case Kind::AnswerOpen:
      case Kind::AnswerSave:
        platform_.QueueFileAnswer(l.kind == Kind::AnswerSave, l.path);
        break;
      case Kind::AnswerBox:
        platform_.QueueBoxAnswer(l.box);
        break;
      case Kind::AnswerDialog:
        // The origin is quoted if the dialog runs out of actions, which points to the answer line
        // and not to the line that opened the dialog.
        platform_.QueueDialogActions(l.actions, "line " + std::to_string(l.line_number));
        break;
      case Kind::AnswerChoice:
        platform_.QueueChoiceAnswer(l.choice);
        break;
      case Kind::AnswerMenu:
        platform_.QueueMenuAnswer(l.menu_command);
        break;
      case Kind::DumpFrame: {
        std::string error_text;
        // Relies on a dump line having a path; the same holds for the state dump.
        if (!WriteFrameFile(editor_.frame, *l.path, error_text))
          Fail(l.line_number, kReplayFailed, "cannot dump the frame: " + error_text);
        break;
      }
      case Kind::DumpState: {
        const std::string text = EditorStateJson(editor_, platform_.title()) + "\n";
        std::string error_text;
        if (!SafeWriteFile(*l.path,
                           std::span<const std::uint8_t>(
                               reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                           error_text))
          Fail(l.line_number, kReplayFailed, "cannot dump the state: " + error_text);
        break;
      }
    }
  }

  HeadlessPlatform& platform_;
  Editor& editor_;
  // A reference, like own_files_: both must outlive the runner.
  const ReplayLogSink& log_;
  const std::vector<std::filesystem::path>& own_files_;
  ReplayOutcome outcome_;
  // Starts at 0, so entries logged before the run are passed on as well.
  std::size_t logged_ = 0;
  bool started_ = false;
  // Buttons held according to the mouse lines so far.
  unsigned held_ = 0;
};

}  // namespace

// Keys appear in the order they are assigned here, because Json keeps insertion order; moving a
// line changes the dump.
std::string EditorStateJson(const Editor& e, const std::string& title) {
  Json j;
  j["mode"] = ModeName(e.mode);
  j["current_level"] = e.current_level;
  j["current_segment"] = e.current_segment;
  j["visible_segments"] = e.visible_segments;
  j["segment_length"] = DoubleValue(e.segment_length);
  j["segment_angle"] = DoubleValue(e.segment_angle);
  j["angle_step"] = DoubleValue(e.angle_step);
  j["show_safe_frame"] = e.show_safe_frame;
  j["show_bounding_box"] = e.show_bounding_box;
  j["use_rom_values"] = e.use_rom_values;
  j["show_claw"] = e.show_claw;
  j["bend_enabled"] = e.bend_enabled;
  j["flat_view"] = e.flat_view;
  j["swap_mark"] = e.swap_mark;
  j["clipboard_full"] = e.clipboard_full;
  j["mouse_x"] = e.mouse_x;
  j["mouse_y"] = e.mouse_y;
  j["mouse_buttons"] = e.mouse_buttons;
  j["mouse_latch"] = e.mouse_latch;
  j["window_scale"] = DoubleValue(e.window_scale);
  j["attract_phase"] = e.attract_phase == AttractPhase::BoxPhase ? "BoxPhase" : "LogoPhase";
  j["attract_scale"] = DoubleValue(e.attract_scale);
  j["attract_copies"] = e.attract_copies;
  j["attract_frame_count"] = e.attract_frame_count;
  j["title"] = title;
  j["status"] = StatusText(e, e.platform.TimeMs());
  const StatusLines lines = FittedStatusLines(e, e.platform.TimeMs());
  j["status_lines"] = Json::array({lines.values, lines.file});
  j["client_width"] = e.client_width;
  j["client_height"] = e.client_height;
  Json menus;
  // Made an object explicitly, so a menu without items is written as {} and not as null.
  Json main = Json::object();
  Json popup = Json::object();
  AddMenu(main, e.main_menu);
  AddMenu(popup, e.popup_menu);
  menus["main"] = main;
  menus["popup"] = popup;
  j["menus"] = menus;
  // A file name need not be UTF-8: bytes that are not become U+FFFD.
  return j.dump(2, ' ', false, Json::error_handler_t::replace);
}

ReplayOutcome RunReplay(const ReplayScript& script, HeadlessPlatform& platform, Editor& editor,
                        const ReplayLogSink& log,
                        const std::vector<std::filesystem::path>& own_files) {
  Runner runner(platform, editor, log, own_files);
  // The loop ends at the first false, but Finish still runs and supplies the outcome.
  for (const ReplayLine& line : script.lines)
    if (!runner.Step(line)) break;
  return runner.Finish();
}

ReplayOutcome RunReplayText(std::string_view text, HeadlessPlatform& platform, Editor& editor,
                            const ReplayLogSink& log,
                            const std::vector<std::filesystem::path>& own_files) {
  // The whole script is checked before anything runs, then read again line
  // by line as it runs.
  std::string error;
  // This pass accepts each line without acting on it, so a mistake near the end is reported before
  // the editor has started or a file has been written.
  if (!ForEachReplayLine(
          text, [](ReplayLine&) { return true; }, error))
    return {kReplayBadScript, error};
  Runner runner(platform, editor, log, own_files);
  // The return value is not needed: the text has already passed the check, and the runner holds
  // the result.
  ForEachReplayLine(
      text, [&runner](ReplayLine& line) { return runner.Step(line); }, error);
  return runner.Finish();
}

ReplayOutcome RunReplayText(std::string_view text, const ReplayLogSink& log) {
  HeadlessPlatform platform;
  // Declared after the platform it refers to, so it is also destroyed first.
  Editor editor(platform);
  return RunReplayText(text, platform, editor, log);
}

}  // namespace wellory
