#include "data/file_names.h"

namespace wellory {

// The char8_t forms are the ones the standard defines as UTF-8 on every
// system; plain char strings would be read in Windows' ANSI code page.
std::filesystem::path PathFromUtf8(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace wellory
