// The status line that front ends show below the picture: the same words in
// every front end, made from the editor's state alone, and the rules that fit
// it into a line too narrow for all of it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/editor.h"

namespace wellory {

// How long a file notice ("saved NAME", or why a file was refused) stays on
// the status line.
inline constexpr std::uint32_t kNoticeMs = 5000;

// The width the status line is made for: the window at its largest, in
// characters of the default font (about 6.5 pixels each at 520 pixels). Front
// ends that can measure their text fit it to their own pixels instead.
inline constexpr int kStatusLineChars = 80;

// The status line's sections, in the order shown; notice is empty when there
// is none.
struct StatusSections {
  std::string values;     // what is being edited now: the mode and its values
  std::string file_name;  // base name, or "no file"
  std::string file_mark;  // " *" while the work differs from the file
  std::string notice;     // "saved NAME", "NAME: REASON" or what a ROM loaded is, for kNoticeMs
  std::string keys;       // the mode's keys, items separated by "; "
};

// What a notice says: "saved NAME", "NAME: REASON" for a file that was
// refused or could not be read or written (the second line of its warning
// box and the line on standard error too), or what a ROM just loaded is
// ("edited ROM 118"). Empty for none.
std::string NoticeText(const FileNotice& notice);

StatusSections StatusSectionsOf(const Editor& editor, std::uint32_t now_ms);

// The whole status line at the editor's clock now_ms: its sections joined by
// " | " (the text a tool tip shows).
std::string StatusText(const Editor& editor, std::uint32_t now_ms);
std::string JoinStatus(const StatusSections& sections);

// The width of a UTF-8 text as a front end draws it, in its own units.
using TextWidth = std::function<double(const std::string& utf8)>;

// Every UTF-8 sequence counts one: a width in characters.
double CharacterCount(const std::string& utf8);

// The status line as shown: two lines, each fitted to the same width.
struct StatusLines {
  std::string values;  // the values, whole unless even they do not fit
  std::string file;    // the file, the notice and the keys
};

// The two lines for a width. The values are cut at their end only when they
// alone are too wide. On the second line what goes first is the keys, their
// last items first; then the file name, elided in the middle (its mark
// stays) down to a few characters at each end; then the notice, cut at its
// end; then the rest of the name, down to an ellipsis. Each line is
// unchanged when it fits.
StatusLines FitStatusLines(const StatusSections& sections, double width, const TextWidth& measure);

// The two lines as fitted to kStatusLineChars characters.
StatusLines FittedStatusLines(const Editor& editor, std::uint32_t now_ms);

// Whether the image bytes or the working doubles differ from what was last
// loaded or saved (doubles compared bit for bit, so a NaN equals itself).
bool WorkDiffersFromFile(const Editor& editor);

}  // namespace wellory
