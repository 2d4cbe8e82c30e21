// The status line that front ends show below the picture: the same words in
// every front end, made from the editor's state alone.
#pragma once

#include <cstdint>
#include <string>

#include "core/editor.h"

namespace wellory {

// How long "saved NAME" stays on the status line.
inline constexpr std::uint32_t kSavedNoticeMs = 3000;

// The status line at the editor's clock now_ms: the file (with " *" while the
// work differs from it), the mode and its values, the mode's keys, and the
// latest file notice, joined by " | ".
std::string StatusText(const Editor& editor, std::uint32_t now_ms);

// Whether the image bytes or the working doubles differ from what was last
// loaded or saved (doubles compared bit for bit, so a NaN equals itself).
bool WorkDiffersFromFile(const Editor& editor);

}  // namespace wellory
