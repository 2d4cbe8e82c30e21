// The file name the page's own save dialog produces from what was typed.
#pragma once

#include <string>

namespace wellory::web {

// The typed name without any folder part, with "." and the default
// extension added when the name has none (as the platform's save dialog
// adds it). Empty when nothing usable was typed.
std::string SaveFileName(const std::string& typed, const std::string& default_extension);

}  // namespace wellory::web
