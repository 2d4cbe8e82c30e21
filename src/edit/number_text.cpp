#include "edit/number_text.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

// libc++ (emscripten's, for one) lacks the floating-point forms of to_chars
// and from_chars that take a format. The C library under it (musl) writes and
// reads numbers with "." under every locale, so its printf and strtod stand
// in there.
#if defined(_LIBCPP_VERSION) || defined(WELLORY_NUMBER_TEXT_FROM_C)
#define WELLORY_NUMBER_TEXT_FROM_C 1
#endif

namespace wellory {

namespace {

constexpr std::size_t kMaxChars = 31;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A result too large or too small for a double: an overflow reads as an
// infinity, an underflow as zero, as strtod gives them.
double OutOfRange(const char* first, const char* last, char exponent_mark) {
  for (const char* p = first; p != last; ++p) {
    if (*p == exponent_mark || *p == exponent_mark - ('a' - 'A')) {
      if (p + 1 != last && p[1] == '-') return 0.0;
      break;
    }
  }
  return HUGE_VAL;
}

// from_chars of a double, in the general form or in the hexadecimal form
// (the digits after "0x").
std::from_chars_result ReadDouble(const char* first, const char* last, double& value, bool hex) {
#if defined(WELLORY_NUMBER_TEXT_FROM_C)
  // strtod skips blanks that from_chars refuses, and wants the "0x" that
  // from_chars' hexadecimal form leaves out, and a terminator.
  if (first == last || IsBlank(*first)) return {first, std::errc::invalid_argument};
  const std::string prefix = hex ? "0x" : "";
  const std::string text = prefix + std::string(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(text.c_str(), &end);
  const auto used = static_cast<std::size_t>(end - text.c_str());
  if (used <= prefix.size()) return {first, std::errc::invalid_argument};
  const char* ptr = first + (used - prefix.size());
  if (errno == ERANGE) return {ptr, std::errc::result_out_of_range};
  value = read;
  return {ptr, std::errc()};
#else
  return std::from_chars(first, last, value,
                         hex ? std::chars_format::hex : std::chars_format::general);
#endif
}

}  // namespace

std::string FormatNumber(double value) {
  char buffer[64];
#if defined(WELLORY_NUMBER_TEXT_FROM_C)
  const int length = std::snprintf(buffer, sizeof buffer, "%.6g", value);
  if (length <= 0 || length >= static_cast<int>(sizeof buffer)) return "0";
  return std::string(buffer, static_cast<std::size_t>(length));
#else
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
#endif
}

ParsedNumber ParseNumber(std::string_view text) {
  if (text.size() > kMaxChars) text = text.substr(0, kMaxChars);
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i == text.size()) return {ParseStatus::Blank, 0.0};

  bool negative = false;
  if (text[i] == '+' || text[i] == '-') {
    negative = text[i] == '-';
    ++i;
  }
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  // from_chars takes its own minus sign; one sign is all a number may have.
  if (first == last || *first == '+' || *first == '-') return {ParseStatus::NotANumber, 0.0};

  double value = 0.0;
  const bool hex = last - first >= 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
  if (hex) {
    const char* digits = first + 2;
    const bool has_digits =
        digits != last &&
        (IsHexDigit(*digits) || (*digits == '.' && digits + 1 != last && IsHexDigit(digits[1])));
    if (!has_digits) {
      value = 0.0;  // "0x" with no hex digit after it is the number 0
    } else {
      const auto result = ReadDouble(digits, last, value, true);
      if (result.ec == std::errc::result_out_of_range)
        value = OutOfRange(digits, result.ptr, 'p');
      else if (result.ec != std::errc())
        value = 0.0;
    }
  } else {
    const auto result = ReadDouble(first, last, value, false);
    if (result.ec == std::errc::result_out_of_range)
      value = OutOfRange(first, result.ptr, 'e');
    else if (result.ec != std::errc())
      return {ParseStatus::NotANumber, 0.0};
  }
  if (!std::isfinite(value)) return {ParseStatus::NotANumber, 0.0};
  return {ParseStatus::Number, negative ? -value : value};
}

}  // namespace wellory
