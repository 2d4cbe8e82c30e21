// Numbers as the dialogs show and read them, the same under every process
// locale: "%g"-style output and "%lf"-style input of the C locale.
#pragma once

#include <string>
#include <string_view>

namespace wellory {

// Six significant digits, trailing zeros dropped, exponent form for very
// large or small values, as printf's "%g" writes them.
std::string FormatNumber(double value);

enum class ParseStatus {
  Number,     // a finite number was read from the start of the text
  Blank,      // the text is empty or holds only blanks
  NotANumber  // the text starts with something that is no finite number
};

struct ParsedNumber {
  ParseStatus status = ParseStatus::Blank;
  double value = 0.0;  // meaningful only for ParseStatus::Number
};

// Reads a number from the start of at most the first 31 characters of text as
// scanf's "%lf" does: leading blanks skipped, an optional sign, decimal or
// hexadecimal ("0x") forms, and whatever follows the number ignored. NaN and
// infinities count as no number.
ParsedNumber ParseNumber(std::string_view text);

}  // namespace wellory
