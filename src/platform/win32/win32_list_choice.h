// The list a user chooses one item from (which member of a ROM set to edit):
// a modal dialog with the question, a list box and OK and Cancel.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>

#include "core/platform.h"

namespace wellory {

// The index chosen (OK, Enter or a double click), or nothing when cancelled.
std::optional<std::size_t> ChooseFromWin32List(HINSTANCE instance, HWND owner,
                                               const ListChoiceRequest& request);

}  // namespace wellory
