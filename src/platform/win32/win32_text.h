// Text at the edge of the Windows front end: the core holds UTF-8, the
// wide-character calls take and give UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wellory {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The name a file dialog left in its buffer (up to the first NUL), as the
// core takes it; none when the buffer holds no name.
std::optional<std::string> FileDialogName(const wchar_t* buffer, std::size_t capacity);

}  // namespace wellory
