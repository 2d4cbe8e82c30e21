/*
 * Converts text between UTF-8 and UTF-16 by calling each Win32 converter twice, first to measure
 * the result and then to fill a string of exactly that length.
 */
#include "platform/win32/win32_text.h"

#include <windows.h>

#include <limits>

namespace wellory {

std::wstring WideFromUtf8(std::string_view text) {
  // The converters take the length as an int and fail on zero, so both cases are answered here.
  if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    return {};
  const int size = static_cast<int>(text.size());
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string utf8(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

std::optional<std::string> FileDialogName(const wchar_t* buffer, std::size_t capacity) {
  std::size_t length = 0;
  while (length < capacity && buffer[length] != L'\0') ++length;
  // The scan stops at capacity, so a buffer without a NUL is not read past its end.
  if (length == 0) return std::nullopt;
  return Utf8FromWide(std::wstring_view(buffer, length));
}

}  // namespace wellory
