// Editors set up the way the benchmarks draw them.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "core/editor.h"
#include "platform/headless/headless_platform.h"

namespace wellory::bench {

// The headless platform, but presenting copies the whole frame, as a real
// front end does once per frame.
class CopyingPlatform : public HeadlessPlatform {
 public:
  void PresentFrame(const FrameBuffer& frame) override {
    std::memcpy(shown_.data(), frame.pixels.data(), frame.pixels.size());
  }

 private:
  std::vector<std::uint8_t> shown_ = std::vector<std::uint8_t>(kFrameBytes);
};

struct Scene {
  std::unique_ptr<CopyingPlatform> platform = std::make_unique<CopyingPlatform>();
  std::unique_ptr<Editor> editor = std::make_unique<Editor>(*platform);
};

// Sixteen shapes of different kinds (circles, stars, squares, open waves),
// level i showing shape i, at window scale 1, started as the editor starts.
std::unique_ptr<Scene> MakeScene();
// The same, opened on level 0 (a closed sixteen-point star) in ShapeView with
// every overlay on.
std::unique_ptr<Scene> MakeShapeViewScene();
// The same in LevelSelect with the pointer over level 6.
std::unique_ptr<Scene> MakeLevelSelectScene();

}  // namespace wellory::bench
