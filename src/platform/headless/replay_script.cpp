#include "platform/headless/replay_script.h"

#include <charconv>
#include <limits>

namespace wellory {

namespace {

struct Word {
  std::string text;
  bool quoted = false;
};

// Splits one line into words; false on an unterminated quote or a bad escape.
bool SplitLine(std::string_view line, std::vector<Word>& words, std::string& error) {
  std::size_t i = 0;
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Word w;
    if (line[i] == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            error = "a backslash inside quotes must come before \" or \\";
            return false;
          }
          w.text += line[i++];
          continue;
        }
        w.text += c;
      }
      if (!closed) {
        error = "the quoted text is not closed";
        return false;
      }
      if (i < line.size() && !blank(line[i]) && line[i] != '#') {
        error = "a quoted text must be followed by a blank";
        return false;
      }
    } else {
      while (i < line.size() && !blank(line[i]) && line[i] != '#') {
        if (line[i] == '"') {
          error = "a quote inside a word";
          return false;
        }
        w.text += line[i++];
      }
    }
    words.push_back(std::move(w));
  }
  return true;
}

bool ParseInt(const Word& w, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (w.quoted || w.text.empty()) return false;
  std::string_view s = w.text;
  int base = 10;
  bool negative = false;
  if (s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

bool Is(const Word& w, std::string_view keyword) {
  return !w.quoted && w.text == keyword;
}

struct KeyName {
  const char* name;
  int code;
};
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

// Reads one line's words into a record; false with error on a bad line.
bool ReadLine(const std::vector<Word>& w, ReplayLine& out, std::string& error) {
  using Kind = ReplayLine::Kind;
  const std::size_t n = w.size();
  const auto want = [&](std::size_t min, std::size_t max, const char* usage) {
    if (n < min || n > max) {
      error = std::string("expected: ") + usage;
      return false;
    }
    return true;
  };
  const auto number = [&](std::size_t at, std::int64_t lo, std::int64_t hi, const char* what,
                          std::int64_t& v) {
    if (!ParseInt(w[at], lo, hi, v)) {
      error = std::string("bad ") + what + " '" + w[at].text + "' (" + std::to_string(lo) + ".." +
              std::to_string(hi) + ")";
      return false;
    }
    return true;
  };
  const Word& verb = w[0];
  if (verb.quoted) {
    error = "a line must start with a word, not quoted text";
    return false;
  }
  const std::string& v = verb.text;

  if (v == "frame") {
    out.kind = Kind::Frame;
    if (!want(1, 2, "frame [N]")) return false;
    out.a = 1;
    return n == 1 || number(1, 0, 100000000, "frame count", out.a);
  }
  if (v == "key") {
    if (!want(3, 3, "key down|up|tap K")) return false;
    if (Is(w[1], "down"))
      out.kind = Kind::KeyDown;
    else if (Is(w[1], "up"))
      out.kind = Kind::KeyUp;
    else if (Is(w[1], "tap"))
      out.kind = Kind::KeyTap;
    else {
      error = "expected down, up or tap, not '" + w[1].text + "'";
      return false;
    }
    const auto code = w[2].quoted ? std::nullopt : VirtualKeyByName(w[2].text);
    if (!code) {
      error = "unknown key '" + w[2].text + "'";
      return false;
    }
    out.a = *code;
    return true;
  }
  if (v == "mouse") {
    out.kind = Kind::Mouse;
    if (!want(4, 5, "mouse move|ldown|rdown|mdown|lup|rup|mup X Y [WPARAM]")) return false;
    using M = ReplayLine::MouseKind;
    const std::pair<const char*, M> kinds[] = {
        {"move", M::Move}, {"ldown", M::LDown}, {"rdown", M::RDown}, {"mdown", M::MDown},
        {"lup", M::LUp},   {"rup", M::RUp},     {"mup", M::MUp}};
    bool found = false;
    for (const auto& [name, kind] : kinds)
      if (Is(w[1], name)) {
        out.mouse = kind;
        found = true;
      }
    if (!found) {
      error = "unknown mouse message '" + w[1].text + "'";
      return false;
    }
    if (!number(2, 0, 0xFFFF, "X", out.a) || !number(3, 0, 0xFFFF, "Y", out.b)) return false;
    if (n == 5) {
      std::int64_t wp = 0;
      if (!number(4, 0, 0xFFFFFFFF, "WPARAM", wp)) return false;
      out.wparam = static_cast<std::uint32_t>(wp);
    }
    return true;
  }
  if (v == "command") {
    out.kind = Kind::Command;
    return want(2, 2, "command N") && number(1, 0, 0xFFFFFFFF, "command", out.a);
  }
  if (v == "size") {
    out.kind = Kind::Size;
    return want(2, 2, "size W") && number(1, 0, 0xFFFF, "width", out.a);
  }
  if (v == "close") {
    out.kind = Kind::Close;
    return want(1, 1, "close");
  }
  if (v == "screen") {
    out.kind = Kind::Screen;
    return want(3, 3, "screen W H") && number(1, 0, 100000, "width", out.a) &&
           number(2, 0, 100000, "height", out.b);
  }
  if (v == "foreground") {
    out.kind = Kind::Foreground;
    if (!want(2, 2, "foreground on|off")) return false;
    if (Is(w[1], "on") || Is(w[1], "off")) {
      out.flag = Is(w[1], "on");
      return true;
    }
    error = "expected on or off, not '" + w[1].text + "'";
    return false;
  }
  if (v == "clock") {
    out.kind = Kind::Clock;
    return want(2, 2, "clock MS") && number(1, 0, 0xFFFFFFFF, "clock", out.a);
  }
  if (v == "dump") {
    if (!want(3, 3, "dump frame|state PATH")) return false;
    if (Is(w[1], "frame"))
      out.kind = Kind::DumpFrame;
    else if (Is(w[1], "state"))
      out.kind = Kind::DumpState;
    else {
      error = "expected frame or state, not '" + w[1].text + "'";
      return false;
    }
    if (w[2].text.empty()) {
      error = "empty path";
      return false;
    }
    out.path = w[2].text;
    return true;
  }
  if (v == "answer") {
    if (n < 2) {
      error = "expected: answer open|save|box|dialog|menu ...";
      return false;
    }
    const Word& what = w[1];
    if (Is(what, "open") || Is(what, "save")) {
      out.kind = Is(what, "open") ? Kind::AnswerOpen : Kind::AnswerSave;
      if (!want(3, 3, "answer open|save PATH|cancel")) return false;
      if (Is(w[2], "cancel")) return true;
      if (w[2].text.empty()) {
        error = "empty path";
        return false;
      }
      out.path = w[2].text;
      return true;
    }
    if (Is(what, "box")) {
      out.kind = Kind::AnswerBox;
      if (!want(3, 3, "answer box yes|no|ok|cancel")) return false;
      const std::pair<const char*, BoxAnswer> answers[] = {{"yes", BoxAnswer::Yes},
                                                           {"no", BoxAnswer::No},
                                                           {"ok", BoxAnswer::Ok},
                                                           {"cancel", BoxAnswer::Cancel}};
      for (const auto& [name, answer] : answers)
        if (Is(w[2], name)) {
          out.box = answer;
          return true;
        }
      error = "expected yes, no, ok or cancel, not '" + w[2].text + "'";
      return false;
    }
    if (Is(what, "menu")) {
      out.kind = Kind::AnswerMenu;
      if (!want(3, 3, "answer menu N|none")) return false;
      if (Is(w[2], "none")) return true;
      std::int64_t c = 0;
      if (!number(2, 0, 0xFFFF, "command", c)) return false;
      out.menu_command = static_cast<int>(c);
      return true;
    }
    if (Is(what, "dialog")) {
      out.kind = Kind::AnswerDialog;
      std::size_t i = 2;
      while (i < n) {
        DialogAction action;
        std::int64_t id = 0;
        if (Is(w[i], "enter")) {
          action.kind = DialogAction::Kind::Enter;
          i += 1;
        } else if (Is(w[i], "escape")) {
          action.kind = DialogAction::Kind::Escape;
          i += 1;
        } else if (Is(w[i], "click")) {
          if (i + 1 >= n) {
            error = "click needs a control id";
            return false;
          }
          if (!number(i + 1, 0, 0xFFFF, "control id", id)) return false;
          action.kind = DialogAction::Kind::Click;
          action.id = static_cast<int>(id);
          i += 2;
        } else if (Is(w[i], "set")) {
          if (i + 2 >= n) {
            error = "set needs a control id and a text";
            return false;
          }
          if (!number(i + 1, 0, 0xFFFF, "control id", id)) return false;
          action.kind = DialogAction::Kind::Set;
          action.id = static_cast<int>(id);
          action.text = w[i + 2].text;
          i += 3;
        } else {
          error = "unknown dialog action '" + w[i].text + "'";
          return false;
        }
        out.actions.push_back(std::move(action));
      }
      return true;
    }
    error = "unknown answer '" + what.text + "'";
    return false;
  }
  error = "unknown line '" + v + "'";
  return false;
}

}  // namespace

std::optional<int> VirtualKeyByName(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];
  for (const KeyName& k : kKeyNames)
    if (name == k.name) return k.code;
  std::int64_t v = 0;
  if (ParseInt(Word{std::string(name), false}, 0, 255, v)) return static_cast<int>(v);
  return std::nullopt;
}

bool ReadReplayScript(std::string_view text, ReplayScript& script, std::string& error) {
  int line_number = 0;
  bool other_seen = false;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_number;
    std::vector<Word> words;
    std::string what;
    if (!SplitLine(line, words, what)) {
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
    if (record.kind == ReplayLine::Kind::Screen && other_seen) {
      error = "line " + std::to_string(line_number) + ": screen must come before every other line";
      return false;
    }
    if (record.kind != ReplayLine::Kind::Screen) other_seen = true;
    script.lines.push_back(std::move(record));
    if (end == text.size()) break;
  }
  return true;
}

}  // namespace wellory
