// The list a user chooses one item from (which member of a ROM set to edit).
#pragma once

#include <cstddef>
#include <optional>

#include "core/platform.h"

class QWidget;

namespace wellory::qt {

// A modal dialog (object name "wellory_choose") with the question, the list
// (the first item selected; a double click or Enter takes one) and OK and
// Cancel. Returns the index chosen, or nothing when cancelled.
std::optional<std::size_t> ChooseFromList(QWidget* owner, const ListChoiceRequest& request);

}  // namespace wellory::qt
