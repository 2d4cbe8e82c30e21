// The file name the page's own save dialog produces from what was typed.
#pragma once

#include <string>

namespace wellory::web {

// The typed name as the browser will write it: without any folder part,
// with characters that no file name may hold as '_', without blanks around
// it or dots before and after it, and with "." and the default extension
// added when it has none (as the platform's save dialog adds it). Empty when
// nothing usable was typed.
std::string SaveFileName(const std::string& typed, const std::string& default_extension);

}  // namespace wellory::web
