// Level files the fuzz targets and their seed generator share: the demo
// image and a TLD work file with fractional doubles, made by code.
#pragma once

#include <cstdint>
#include <vector>

#include "data/level_image.h"

namespace wellory::fuzz {

// The demo levels as the editor holds them after loading the demo ROM.
LevelData DemoData();
std::vector<std::uint8_t> DemoRomBytes();
// The demo shapes with fractional and out-of-range doubles, as a TLD file.
std::vector<std::uint8_t> FractionalTldBytes();

}  // namespace wellory::fuzz
