// Pieces of replay scripts that tests write.
#pragma once

#include <filesystem>
#include <string>

namespace wellory::testing {

// A path as a quoted replay-script word.
inline std::string Q(const std::filesystem::path& path) {
  std::string out = "\"";
  for (char c : path.string()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Client point "X Y" at the centre of level i's cell, at scale 1.
inline std::string Cell(int level) {
  return std::to_string(128 * (level % 4) + 68) + " " + std::to_string(128 * (level / 4) + 128);
}

}  // namespace wellory::testing
