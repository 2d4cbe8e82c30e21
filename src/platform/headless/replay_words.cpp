/*
 * Splits a script line into words and reads whole numbers and keywords from them. The splitter
 * records whether a word was quoted, and the number and keyword checks refuse quoted words, so
 * quoted text is never mistaken for syntax.
 */
#include "platform/headless/replay_words.h"

#include <charconv>
#include <limits>

namespace wellory {

bool SplitReplayLine(std::string_view line, std::vector<ReplayWord>& words, std::string& error) {
  std::size_t i = 0;
  const auto blank = [](char c) {
    // The caller cuts lines at \n only, so counting \r as blank lets scripts with CRLF line ends
    // read the same.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
  };
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    ReplayWord w;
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
          // A quoted Windows path therefore needs doubled backslashes. Outside quotes a backslash
          // is an ordinary character.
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
      // A # ends the word even with no blank before it: ab#c gives ab.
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

bool ParseReplayInt(const ReplayWord& w, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (w.quoted || w.text.empty()) return false;
  std::string_view s = w.text;
  int base = 10;
  bool negative = false;
  if (s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // A bare "0x" stays decimal and fails below, because the x is left over.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  if (s.empty()) return false;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  // Checked before the cast, so negating can't overflow. The lowest 64-bit value is refused as a
  // result.
  if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  if (value < lo || value > hi) return false;
  out = value;
  return true;
}

bool IsKeyword(const ReplayWord& w, std::string_view keyword) {
  return !w.quoted && w.text == keyword;
}

}  // namespace wellory
