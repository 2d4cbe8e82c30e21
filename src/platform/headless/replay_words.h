// The words of one replay script line: blank-separated, "#" outside quotes
// starts a comment, text in double quotes is one word with \" and \\ standing
// for " and \; and the whole numbers the lines hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wellory {

struct ReplayWord {
  std::string text;
  bool quoted = false;
};

// Splits one line into words; false with error on an unterminated quote or a
// bad escape.
bool SplitReplayLine(std::string_view line, std::vector<ReplayWord>& words, std::string& error);

// A decimal or 0x-hexadecimal whole number, optionally negative, within
// lo..hi; out is written only when the word is one.
bool ParseReplayInt(const ReplayWord& word, std::int64_t lo, std::int64_t hi, std::int64_t& out);

// The unquoted word keyword.
bool IsKeyword(const ReplayWord& word, std::string_view keyword);

}  // namespace wellory
