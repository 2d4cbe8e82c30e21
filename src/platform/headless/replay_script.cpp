/*
 * Turns replay script text into ReplayLine records. ForEachReplayLine cuts the text at newlines,
 * has each line split into words, and passes them to ReadLine, which picks a reader by the first
 * word. The readers check and convert the words through LineWords, which also builds the error
 * text. The line number is put in front of that text in ForEachReplayLine, where the rules
 * spanning several lines are kept too: screen comes first, and the frame total is limited. A
 * record reaches the caller's callback only after it has passed all these checks.
 */
#include "platform/headless/replay_script.h"

#include <utility>

#include "app/commands.h"
#include "data/display_text.h"
#include "platform/headless/replay_words.h"

namespace wellory {

namespace {

struct KeyName {
  const char* name;
  int code;
};
// Names are compared exactly, so "left" is not LEFT. Letters are missing here because
// VirtualKeyByName handles A to Z before it searches this table.
constexpr KeyName kKeyNames[] = {
    {"BACK", 0x08},    {"TAB", 0x09},      {"RETURN", 0x0D},  {"SHIFT", 0x10},   {"CONTROL", 0x11},
    {"MENU", 0x12},    {"ESCAPE", 0x1B},   {"SPACE", 0x20},   {"PRIOR", 0x21},   {"NEXT", 0x22},
    {"END", 0x23},     {"HOME", 0x24},     {"LEFT", 0x25},    {"UP", 0x26},      {"RIGHT", 0x27},
    {"DOWN", 0x28},    {"INSERT", 0x2D},   {"DELETE", 0x2E},  {"APPS", 0x5D},    {"NUMPAD0", 0x60},
    {"NUMPAD1", 0x61}, {"NUMPAD2", 0x62},  {"NUMPAD3", 0x63}, {"NUMPAD4", 0x64}, {"NUMPAD5", 0x65},
    {"NUMPAD6", 0x66}, {"NUMPAD7", 0x67},  {"NUMPAD8", 0x68}, {"NUMPAD9", 0x69}, {"MULTIPLY", 0x6A},
    {"ADD", 0x6B},     {"SUBTRACT", 0x6D}, {"DECIMAL", 0x6E}, {"DIVIDE", 0x6F},  {"F1", 0x70},
    {"F2", 0x71},      {"F3", 0x72},       {"F4", 0x73},      {"F5", 0x74},      {"F6", 0x75},
    {"F7", 0x76},      {"F8", 0x77},       {"F9", 0x78},      {"F10", 0x79},     {"F11", 0x7A},
    {"F12", 0x7B},
};

// One line's words as its reader sees them, and the error it reports.
class LineWords {
 public:
  // Only references are kept, so the words and the error string must outlive this object.
  LineWords(const std::vector<ReplayWord>& words, std::string& error) : w_(words), error_(error) {}

  std::size_t size() const { return w_.size(); }
  const ReplayWord& operator[](std::size_t at) const { return w_[at]; }
  // The index is not checked here. A reader has to establish the word count first, by Want or by
  // its own test.
  bool Is(std::size_t at, std::string_view keyword) const { return IsKeyword(w_[at], keyword); }

  // Fails the line with this text.
  bool Fail(std::string text) {
    // The result is false in every case, so a reader can report and leave in one step with "return
    // w.Fail(...)".
    error_ = std::move(text);
    return false;
  }
  // Between min and max words, or the line's usage.
  bool Want(std::size_t min, std::size_t max, const char* usage) {
    // The counts include the line's first word: "frame 5" has two words, which is why ReadFrame
    // asks for 1 to 2.
    if (w_.size() >= min && w_.size() <= max) return true;
    return Fail(std::string("expected: ") + usage);
  }
  // Word at as a whole number within lo..hi, stored in out only when it is one.
  template <typename T>
  bool Number(std::size_t at, std::int64_t lo, std::int64_t hi, const char* what, T& out) {
    // Parsed into a local first, so a refused word leaves the default in the record's field
    // untouched.
    std::int64_t v = 0;
    if (!ParseReplayInt(w_[at], lo, hi, v)) {
      return Fail(std::string("bad ") + what + " '" + DisplayText(w_[at].text) + "' (" +
                  std::to_string(lo) + ".." + std::to_string(hi) + ")");
    }
    out = static_cast<T>(v);  // lo..hi lies within T for every caller
    return true;
  }
  // Word at as one of the names, stored in out; otherwise the line fails with
  // "expected A, B or C, not 'X'".
  template <typename T, std::size_t N>
  bool OneOf(std::size_t at, const std::pair<const char*, T> (&names)[N], T& out) {
    for (const auto& [name, value] : names) {
      if (Is(at, name)) {
        out = value;
        return true;
      }
    }
    // Builds the list for the error: three names give "down, up or tap", two give "on or off".
    std::string list;
    for (std::size_t i = 0; i < N; ++i)
      list += std::string(i == 0 ? "" : (i + 1 == N ? " or " : ", ")) + names[i].first;
    return Fail("expected " + list + ", not '" + DisplayText(w_[at].text) + "'");
  }
  // Word at as a command: its name in the command table ("LoadRom") or its
  // number within 0..hi.
  template <typename T>
  bool Command(std::size_t at, std::int64_t hi, T& out) {
    // A quoted word is not looked up as a command name. The limit hi applies to the number form
    // alone; an id found in the table is taken as it is.
    if (!w_[at].quoted) {
      if (const std::optional<int> id = CommandByName(w_[at].text)) {
        out = static_cast<T>(*id);
        return true;
      }
    }
    std::int64_t v = 0;
    if (!ParseReplayInt(w_[at], 0, hi, v)) {
      return Fail("bad command '" + DisplayText(w_[at].text) + "' (a name such as LoadRom, or 0.." +
                  std::to_string(hi) + ")");
    }
    out = static_cast<T>(v);  // 0..hi lies within T for every caller
    return true;
  }
  // A path word: anything but empty.
  bool Path(std::size_t at, std::optional<std::string>& out) {
    if (w_[at].text.empty()) return Fail("empty path");
    out = w_[at].text;
    return true;
  }

 private:
  const std::vector<ReplayWord>& w_;
  std::string& error_;
};

using Kind = ReplayLine::Kind;

bool ReadFrame(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Frame;
  if (!w.Want(1, 2, "frame [N]")) return false;
  // Without N the record keeps its default of one frame. N may be 0. The bound on a single line
  // lies above kReplayMaxFrames, so "frame 20000000" passes here and is refused by the running
  // total in ForEachReplayLine.
  return w.size() == 1 || w.Number(1, 0, 100000000, "frame count", out.frames);
}

bool ReadKey(LineWords& w, ReplayLine& out) {
  if (!w.Want(3, 3, "key down|up|tap K")) return false;
  const std::pair<const char*, Kind> kinds[] = {
      {"down", Kind::KeyDown}, {"up", Kind::KeyUp}, {"tap", Kind::KeyTap}};
  // The second word decides the record's kind directly, so there is one kind each for down, up and
  // tap.
  if (!w.OneOf(1, kinds, out.kind)) return false;
  const auto code = w[2].quoted ? std::nullopt : VirtualKeyByName(w[2].text);
  if (!code) return w.Fail("unknown key '" + DisplayText(w[2].text) + "'");
  out.key = *code;
  return true;
}

bool ReadMouse(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Mouse;
  if (!w.Want(4, 5, "mouse move|ldown|rdown|mdown|lup|rup|mup X Y [WPARAM]")) return false;
  using M = ReplayLine::MouseKind;
  const std::pair<const char*, M> kinds[] = {
      {"move", M::Move}, {"ldown", M::LDown}, {"rdown", M::RDown}, {"mdown", M::MDown},
      {"lup", M::LUp},   {"rup", M::RUp},     {"mup", M::MUp}};
  bool found = false;
  // The names differ from one another, so at most one matches although the loop runs on to the
  // end.
  for (const auto& [name, kind] : kinds) {
    if (w.Is(1, name)) {
      out.mouse = kind;
      found = true;
    }
  }
  if (!found) return w.Fail("unknown mouse message '" + DisplayText(w[1].text) + "'");
  if (!w.Number(2, 0, 0xFFFF, "X", out.x) || !w.Number(3, 0, 0xFFFF, "Y", out.y)) return false;
  // wparam stays empty here, which keeps a line without flags distinct from one that gives 0
  // explicitly.
  if (w.size() == 4) return true;
  std::uint32_t wparam = 0;
  if (!w.Number(4, 0, 0xFFFFFFFF, "WPARAM", wparam)) return false;
  out.wparam = wparam;
  return true;
}

bool ReadCommand(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Command;
  // Want has to come first: && stops there on a wrong count, before word 1 is accessed.
  return w.Want(2, 2, "command NAME|N") && w.Command(1, 0xFFFFFFFF, out.command);
}

bool ReadSize(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Size;
  return w.Want(2, 2, "size W") && w.Number(1, 0, 0xFFFF, "width", out.width);
}

bool ReadClose(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Close;
  return w.Want(1, 1, "close");
}

bool ReadScreen(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Screen;
  return w.Want(3, 3, "screen W H") && w.Number(1, 0, 100000, "width", out.width) &&
         w.Number(2, 0, 100000, "height", out.height);
}

bool ReadForeground(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Foreground;
  if (!w.Want(2, 2, "foreground on|off")) return false;
  const std::pair<const char*, bool> states[] = {{"on", true}, {"off", false}};
  return w.OneOf(1, states, out.foreground);
}

bool ReadClock(LineWords& w, ReplayLine& out) {
  out.kind = Kind::Clock;
  return w.Want(2, 2, "clock MS") && w.Number(1, 0, 0xFFFFFFFF, "clock", out.clock_ms);
}

bool ReadDump(LineWords& w, ReplayLine& out) {
  if (!w.Want(3, 3, "dump frame|state PATH")) return false;
  const std::pair<const char*, Kind> kinds[] = {{"frame", Kind::DumpFrame},
                                                {"state", Kind::DumpState}};
  return w.OneOf(1, kinds, out.kind) && w.Path(2, out.path);
}

// answer dialog: set ID "TEXT" | click ID | enter | escape, any number of them.
bool ReadDialogActions(LineWords& w, ReplayLine& out) {
  // Starts at word 2, after "answer dialog", and each action moves i past its own words. For
  // answer dialog set 5 "a" enter, set takes words 2 to 4, enter takes word 5, and i ends at 6,
  // the word count. With no actions the line is valid and the list stays empty.
  out.kind = Kind::AnswerDialog;
  std::size_t i = 2;
  while (i < w.size()) {
    DialogAction action;
    if (w.Is(i, "enter")) {
      action.kind = DialogAction::Kind::Enter;
      i += 1;
    } else if (w.Is(i, "escape")) {
      action.kind = DialogAction::Kind::Escape;
      i += 1;
    } else if (w.Is(i, "click")) {
      // Checked before the id is read, as the line may end right after "click".
      if (i + 1 >= w.size()) return w.Fail("click needs a control id");
      if (!w.Number(i + 1, 0, 0xFFFF, "control id", action.id)) return false;
      action.kind = DialogAction::Kind::Click;
      i += 2;
    } else if (w.Is(i, "set")) {
      if (i + 2 >= w.size()) return w.Fail("set needs a control id and a text");
      if (!w.Number(i + 1, 0, 0xFFFF, "control id", action.id)) return false;
      action.kind = DialogAction::Kind::Set;
      action.text = w[i + 2].text;
      i += 3;
    } else {
      return w.Fail("unknown dialog action '" + DisplayText(w[i].text) + "'");
    }
    out.actions.push_back(std::move(action));
  }
  return true;
}

bool ReadAnswer(LineWords& w, ReplayLine& out) {
  // Checked by hand because the word count depends on the kind of answer, and word 1 must exist
  // before it can be compared.
  if (w.size() < 2) return w.Fail("expected: answer open|save|box|dialog|menu|choose ...");
  if (w.Is(1, "open") || w.Is(1, "save")) {
    out.kind = w.Is(1, "open") ? Kind::AnswerOpen : Kind::AnswerSave;
    if (!w.Want(3, 3, "answer open|save PATH|cancel")) return false;
    // Unquoted cancel leaves path empty, which means cancelled. A file of that name can still be
    // given as "cancel" in quotes.
    return w.Is(2, "cancel") || w.Path(2, out.path);
  }
  if (w.Is(1, "box")) {
    out.kind = Kind::AnswerBox;
    if (!w.Want(3, 3, "answer box yes|no|ok|cancel")) return false;
    const std::pair<const char*, BoxAnswer> answers[] = {{"yes", BoxAnswer::Yes},
                                                         {"no", BoxAnswer::No},
                                                         {"ok", BoxAnswer::Ok},
                                                         {"cancel", BoxAnswer::Cancel}};
    return w.OneOf(2, answers, out.box);
  }
  if (w.Is(1, "menu")) {
    out.kind = Kind::AnswerMenu;
    if (!w.Want(3, 3, "answer menu NAME|N|none")) return false;
    if (w.Is(2, "none")) return true;
    int command = 0;
    if (!w.Command(2, 0xFFFF, command)) return false;
    out.menu_command = command;
    return true;
  }
  if (w.Is(1, "dialog")) return ReadDialogActions(w, out);
  if (w.Is(1, "choose")) {
    out.kind = Kind::AnswerChoice;
    if (!w.Want(3, 3, "answer choose ITEM|cancel")) return false;
    // As with paths, quoting "cancel" selects an item with that text instead of cancelling.
    if (!w.Is(2, "cancel")) out.choice = w[2].text;
    return true;
  }
  return w.Fail("unknown answer '" + DisplayText(w[1].text) + "'");
}

using LineReader = bool (*)(LineWords&, ReplayLine&);

// Each kind of line by its first word.
constexpr std::pair<std::string_view, LineReader> kLineReaders[] = {
    {"frame", ReadFrame},   {"key", ReadKey},
    {"mouse", ReadMouse},   {"command", ReadCommand},
    {"size", ReadSize},     {"close", ReadClose},
    {"screen", ReadScreen}, {"foreground", ReadForeground},
    {"clock", ReadClock},   {"dump", ReadDump},
    {"answer", ReadAnswer},
};

// Reads one line's words into a record; false with error on a bad line.
bool ReadLine(const std::vector<ReplayWord>& words, ReplayLine& out, std::string& error) {
  LineWords w(words, error);
  // Needs at least one word; ForEachReplayLine skips blank lines before calling.
  if (words[0].quoted) return w.Fail("a line must start with a word, not quoted text");
  for (const auto& [word, read] : kLineReaders)
    if (words[0].text == word) return read(w, out);
  return w.Fail("unknown line '" + DisplayText(words[0].text) + "'");
}

}  // namespace

std::optional<int> VirtualKeyByName(std::string_view name) {
  // The virtual-key codes of letters equal their capital ASCII codes: "A" gives 65.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
  for (const KeyName& k : kKeyNames)
    if (name == k.name) return k.code;
  std::int64_t v = 0;
  // A digit is read as a code, not as the key bearing it: "5" gives code 5, while the 5 key is
  // 0x35.
  if (ParseReplayInt(ReplayWord{std::string(name), false}, 0, 255, v)) return static_cast<int>(v);
  return std::nullopt;
}

bool ForEachReplayLine(std::string_view text, const std::function<bool(ReplayLine&)>& take,
                       std::string& error) {
  int line_number = 0;
  bool other_seen = false;
  std::int64_t frames = 0;
  std::size_t pos = 0;
  // With <= a text ending in a newline gets one last pass over an empty line, which is skipped as
  // blank.
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Blank and comment lines count too, so errors give the line's position in the text.
    ++line_number;
    std::vector<ReplayWord> words;
    std::string what;
    if (!SplitReplayLine(line, words, what)) {
      error = "line " + std::to_string(line_number) + ": " + what;
      return false;
    }
    if (words.empty()) {
      if (end == text.size()) break;
      continue;
    }
    ReplayLine record;
    record.line_number = line_number;
    if (!ReadLine(words, record, what)) {
      error = "line " + std::to_string(line_number) + ": " + what;
      return false;
    }
    // Several screen lines in a row are accepted, since only other kinds set other_seen.
    if (record.kind == ReplayLine::Kind::Screen && other_seen) {
      error = "line " + std::to_string(line_number) + ": screen must come before every other line";
      return false;
    }
    if (record.kind != ReplayLine::Kind::Screen) other_seen = true;
    if (record.kind == ReplayLine::Kind::Frame) {
      // Added up before the record is handed on, so the line that crosses the limit is not taken.
      // The bound in ReadFrame keeps the sum far from overflowing: it is at most 110,000,000 when
      // refused.
      frames += record.frames;
      if (frames > kReplayMaxFrames) {
        error = "line " + std::to_string(line_number) +
                ": the frames of the script add up to more than " +
                std::to_string(kReplayMaxFrames);
        return false;
      }
    }
    // A stop asked for by take counts as success and leaves error untouched, so a caller that
    // stops because of a failure must note it itself. take may also move from the record, so
    // nothing may read it after this call.
    if (!take(record)) return true;
    if (end == text.size()) break;
  }
  return true;
}

bool ReadReplayScript(std::string_view text, ReplayScript& script, std::string& error) {
  return ForEachReplayLine(
      text,
      [&script](ReplayLine& line) {
        // Appends to whatever script already holds; the list is not cleared first.
        script.lines.push_back(std::move(line));
        return true;
      },
      error);
}

}  // namespace wellory
