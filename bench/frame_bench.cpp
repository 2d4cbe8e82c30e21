// Whole frames of each mode (present, clear, draw) against the floor of any
// frame: clearing the buffer and one copy of its 338000 bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/frame_loop.h"
#include "bench_scenes.h"
#include "display/attract.h"
#include "display/line_raster.h"
#include "display/shape_view.h"
#include "edit/modes.h"

namespace wellory::bench {
namespace {

void BM_FrameFloor(benchmark::State& state) {
  auto frame = std::make_unique<FrameBuffer>();
  std::vector<std::uint8_t> shown(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(shown.data(), frame->pixels.data(), kFrameBytes);
    ClearFrame(*frame);
    benchmark::DoNotOptimize(shown.data());
    benchmark::DoNotOptimize(frame->pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameFloor)->Name("FrameFloor");

void BM_ShapeViewFrame(benchmark::State& state) {
  auto scene = MakeShapeViewScene();
  for (auto _ : state) {
    RunFrame(*scene->editor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShapeViewFrame)->Name("ShapeViewFrame");

// What bounds the frame above: present, clear, then only the stores of the
// pixels the shape view sets (their frame indices found beforehand, in the
// order drawn), with no line arithmetic at all.
void BM_ShapeViewStoresOnly(benchmark::State& state) {
  auto scene = MakeShapeViewScene();
  Editor& editor = *scene->editor;
  // The index of every pixel each line sets, recorded line by line.
  std::vector<std::uint32_t> stores;
  {
    auto probe = std::make_unique<FrameBuffer>();
    std::vector<DrawnLine> lines;
    probe->line_log = &lines;
    Canvas canvas{*probe, 1.0};
    auto view = MakeShapeViewScene();
    view->editor->frame.line_log = &lines;
    DrawShapeView(*view->editor, 0);
    for (const DrawnLine& l : lines) {
      probe->pixels.fill(0);
      probe->line_log = nullptr;
      DrawLine(canvas, l.x1, l.y1, l.x2, l.y2, 1);
      for (std::uint32_t i = 0; i < kFrameBytes; ++i) {
        if (probe->pixels[i] != 0) stores.push_back(i);
      }
    }
  }
  for (auto _ : state) {
    scene->platform->PresentFrame(editor.frame);
    ClearFrame(editor.frame);
    for (std::uint32_t i : stores) editor.frame.pixels[i] = 63;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ShapeViewStoresOnly)->Name("ShapeViewStoresOnly");

void BM_LevelSelectFrame(benchmark::State& state) {
  auto scene = MakeScene();
  EnterLevelSelect(*scene->editor);
  scene->editor->mouse_x = 200;
  scene->editor->mouse_y = 250;
  std::uint32_t clock = 0;
  for (auto _ : state) {
    scene->platform->SetClock(clock += 16);
    RunFrame(*scene->editor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LevelSelectFrame)->Name("LevelSelectFrame");

// The start-up animation over its whole cycle; the headless wait returns at
// once, so this is the drawing alone.
void BM_AttractFrame(benchmark::State& state) {
  auto scene = MakeScene();
  for (auto _ : state) {
    RunFrame(*scene->editor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AttractFrame)->Name("AttractFrame");

// The first box frame, sixteen boxes all larger than the frame.
void BM_AttractFirstBoxFrame(benchmark::State& state) {
  auto scene = MakeScene();
  Editor& editor = *scene->editor;
  for (auto _ : state) {
    editor.attract_phase = AttractPhase::BoxPhase;
    editor.attract_scale = 1.0;
    editor.attract_copies = 16;
    editor.attract_frame_count = 0;
    RunFrame(editor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AttractFirstBoxFrame)->Name("AttractFirstBoxFrame");

}  // namespace
}  // namespace wellory::bench

BENCHMARK_MAIN();
