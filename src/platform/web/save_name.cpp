#include "save_name.h"

namespace wellory::web {

namespace {

// Characters no file name may hold on one of the systems a browser runs on;
// browsers put '_' in their place in the name of a download.
bool Forbidden(unsigned char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
    case 0x7F:
      return true;
    default:
      return c < 0x20;
  }
}

}  // namespace

std::string SaveFileName(const std::string& typed, const std::string& default_extension) {
  std::string name = typed;
  const std::size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  for (char& c : name)
    if (Forbidden(static_cast<unsigned char>(c))) c = '_';
  // Blanks around a name, dots before it (a hidden file) and after it are
  // dropped by browsers and file systems alike.
  const std::size_t first = name.find_first_not_of(" .");
  if (first == std::string::npos) return "";
  const std::size_t last = name.find_last_not_of(" .");
  name = name.substr(first, last - first + 1);
  const bool has_extension = name.find('.') != std::string::npos;
  if (!has_extension && !default_extension.empty()) name += "." + default_extension;
  return name;
}

}  // namespace wellory::web
