// File names as the editor holds them: UTF-8 text, whatever the file
// system's own form (UTF-16 on Windows). A name becomes a path only where a
// file is opened, and a path becomes text only to be shown or composed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace wellory {

std::filesystem::path PathFromUtf8(std::string_view name);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace wellory
