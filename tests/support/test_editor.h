// A fresh editor on the headless platform, and synthetic level files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/editor.h"
#include "platform/headless/headless_platform.h"
#include "support/scratch_dir.h"

namespace wellory::testing {

// An editor with its menus built as the resources define them, nothing else
// started.
struct TestEditor {
  HeadlessPlatform platform;
  Editor editor{platform};
  TestEditor();
};

// A TLD file of the given coordinates and tables.
std::vector<std::uint8_t> MakeTldBytes(const ShapeCoords& coords, const ShapeTables& tables);

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path);

}  // namespace wellory::testing
