// Text from outside (file names, script lines, answers) made safe to show in
// a message: a terminal, message box or status line must never receive its
// control characters, and a message must stay one readable line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wellory {

// The length messages cut names and script text to, in characters.
inline constexpr std::size_t kDisplayTextMaxChars = 200;

// text with control characters escaped: "\n", "\r", "\t", "\e" for ESC and
// "\xNN" for the other C0 controls, DEL, the C1 controls (each of their
// UTF-8 bytes) and bytes that are not valid UTF-8. Valid UTF-8 otherwise
// stays as it is, a backslash included (Windows paths stay readable).
// When the result would be longer than max_chars characters it is cut,
// never inside an escape or a character, and ends in "…", so it holds at
// most max_chars characters (max_chars of 0 gives "").
std::string DisplayText(std::string_view text, std::size_t max_chars = kDisplayTextMaxChars);

}  // namespace wellory
