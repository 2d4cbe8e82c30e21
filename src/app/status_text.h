// The status line that front ends show below the picture: the same words in
// every front end, made from the editor's state alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/editor.h"

namespace wellory {

// How long "saved NAME" stays on the status line.
inline constexpr std::uint32_t kSavedNoticeMs = 3000;

// The status line's sections; notice is empty when there is none.
struct StatusSections {
  std::string file;    // base name (or "no file"), " *" while the work differs
  std::string mode;    // the mode and its values
  std::string keys;    // the mode's keys, items separated by "; "
  std::string notice;  // "saved NAME", "NAME: REASON" or what the ROM loaded is
};

StatusSections StatusSectionsOf(const Editor& editor, std::uint32_t now_ms);

// The status line at the editor's clock now_ms: its sections joined by " | ".
std::string StatusText(const Editor& editor, std::uint32_t now_ms);
std::string JoinStatus(const StatusSections& sections);

// The width of a UTF-8 text as a front end draws it, in its own units.
using TextWidth = std::function<double(const std::string& utf8)>;

// The status line shortened to fit width, for a line too narrow for all of
// it: the keys lose their last items first (down to "..." as an ellipsis
// character), so that the file, the values and the notice stay in sight; if
// that is still too wide, the end is cut at a whole character and an ellipsis
// put there. Unchanged when it fits.
std::string FitStatusText(const StatusSections& sections, double width, const TextWidth& measure);

// Whether the image bytes or the working doubles differ from what was last
// loaded or saved (doubles compared bit for bit, so a NaN equals itself).
bool WorkDiffersFromFile(const Editor& editor);

}  // namespace wellory
