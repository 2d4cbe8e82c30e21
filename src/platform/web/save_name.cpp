/*
 * Reduces what was typed to a bare file name: folders go first, then surrounding blanks, and only
 * then is the extension judged.
 */
#include "save_name.h"

namespace wellory::web {

std::string SaveFileName(const std::string& typed, const std::string& default_extension) {
  std::string name = typed;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // Blanks around a typed name are no part of it.
  const std::size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const std::size_t last = name.find_last_not_of(" \t");
  name = name.substr(first, last - first + 1);
  if (name == "." || name == "..") return "";
  // The search skips the first character, so ".one" still gets the extension, while "one." counts
  // as having one.
  const bool has_extension = name.find('.', 1) != std::string::npos;
  if (!has_extension && !default_extension.empty()) name += "." + default_extension;
  return name;
}

}  // namespace wellory::web
