// Checks JSON text before a document is built from it, so that what the
// parse may cost is bounded by the text, not only its depth: the number of
// values, duplicate keys, anything after the top-level value, and where a
// syntax error is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace wellory::tool {

// The most values (numbers, strings, literals, arrays, objects) a JSON
// input may hold: the export of a level file has about 3,000, and a
// document of this many stays within a few tens of MB.
inline constexpr std::size_t kMostJsonValues = 100'000;

// False, with error, when text is not valid JSON ("not valid JSON at line
// L, column C: ..."), holds more than kMostJsonValues values, repeats a key
// in one object, or has more than white space after its value (a NUL byte
// included). Arrays and objects are walked without recursion and nothing is
// kept but the keys of the objects open at the moment.
bool CheckJsonText(std::span<const std::uint8_t> text, std::string& error);

}  // namespace wellory::tool
