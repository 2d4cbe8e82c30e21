// Turns typed as long numbers and the image bytes they give, which are the
// same on every build: the core's tests check them on Linux, the Windows
// front end's tests in both Windows builds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/editor.h"
#include "data/demo_levels.h"
#include "edit/number_text.h"
#include "edit/segment_edit.h"
#include "edit/transforms.h"

namespace wellory {

// The angle step field keeps 31 of the 40 digits typed into it.
inline const std::string kFortyDigits = "1234567890123456789012345678901234567890";
inline double FortyDigitStep() {
  return ParseNumber(kFortyDigits.substr(0, 31)).value;
}
inline constexpr std::uint64_t kFortyDigitStepBits = 0x462f2a353f47450eULL;

// FNV-1a of the demo levels' image after each level's shape is turned by
// every step in turn, and then each of its segments is bent by each step.
inline std::uint64_t HashOfTurnedDemoLevels(Editor& editor, const std::vector<double>& steps,
                                            bool bend) {
  editor.data = MakeDemoLevels();
  editor.mode = EditorMode::ShapeView;
  for (int level = 0; level < kLevelCount; ++level) {
    editor.current_level = level;
    for (double step : steps) RotateShape(editor, step);
    if (!bend) continue;
    for (int segment = 0; segment < kPointCount; ++segment) {
      for (double step : steps) BendAfter(editor, segment, step);
    }
  }
  std::uint64_t hash = 1469598103934665603ULL;
  for (std::uint8_t byte : ImageBytes(editor.data.image)) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  }
  return hash;
}

// Steps typed that long but within a whole turn, and the hash they give.
inline std::vector<double> LongSteps() {
  return {ParseNumber("22.5000000000000000000000000001").value, 15.0, -7.25};
}
inline constexpr std::uint64_t kLongStepsHash = 0xc5b4882303610d53ULL;

// Steps beyond a whole turn: the 40-digit step, turned and bent.
inline std::vector<double> HugeSteps() {
  return {FortyDigitStep(), -FortyDigitStep(), 1e300, 725.125, FortyDigitStep()};
}
inline constexpr std::uint64_t kHugeStepsHash = 0xa5cfcce7928d7d23ULL;

}  // namespace wellory
