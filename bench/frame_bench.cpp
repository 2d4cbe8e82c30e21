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

// The frame index of every pixel each line sets, line by line in the order
// drawn.
std::vector<std::uint32_t> StoresOf(const std::vector<DrawnLine>& lines) {
  std::vector<std::uint32_t> stores;
  auto probe = std::make_unique<FrameBuffer>();
  Canvas canvas{*probe, 1.0};
  for (const DrawnLine& l : lines) {
    probe->pixels.fill(0);
    DrawLine(canvas, l.x1, l.y1, l.x2, l.y2, 1);
    for (std::uint32_t i = 0; i < kFrameBytes; ++i) {
      if (probe->pixels[i] != 0) stores.push_back(i);
    }
  }
  return stores;
}

// What bounds a frame: present, clear, then only the stores of the pixels
// the frame sets, with no line arithmetic at all.
void RunStoresOnly(benchmark::State& state, Scene& scene,
                   const std::vector<std::uint32_t>& stores) {
  Editor& editor = *scene.editor;
  for (auto _ : state) {
    scene.platform->PresentFrame(editor.frame);
    ClearFrame(editor.frame);
    for (std::uint32_t i : stores) editor.frame.pixels[i] = 63;
    benchmark::ClobberMemory();
  }
}

void BM_ShapeViewStoresOnly(benchmark::State& state) {
  std::vector<DrawnLine> lines;
  auto probe = MakeShapeViewScene();
  probe->editor->frame.line_log = &lines;
  Canvas probe_canvas{probe->editor->frame, 1.0};
  DrawShapeView(probe_canvas, probe->editor->data, 0, ShapeViewOptionsOf(*probe->editor));
  auto scene = MakeShapeViewScene();
  RunStoresOnly(state, *scene, StoresOf(lines));
}
BENCHMARK(BM_ShapeViewStoresOnly)->Name("ShapeViewStoresOnly");

void BM_LevelSelectFrame(benchmark::State& state) {
  auto scene = MakeLevelSelectScene();
  std::uint32_t clock = 0;
  for (auto _ : state) {
    scene->platform->SetClock(clock += 16);
    RunFrame(*scene->editor);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LevelSelectFrame)->Name("LevelSelectFrame");

// The stores of the level select frame above (hover on level 6, its box).
void BM_LevelSelectStoresOnly(benchmark::State& state) {
  std::vector<DrawnLine> lines;
  auto probe = MakeLevelSelectScene();
  probe->editor->frame.line_log = &lines;
  RunFrame(*probe->editor);
  auto scene = MakeLevelSelectScene();
  RunStoresOnly(state, *scene, StoresOf(lines));
}
BENCHMARK(BM_LevelSelectStoresOnly)->Name("LevelSelectStoresOnly");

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
