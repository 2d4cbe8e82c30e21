// DrawLine against a plain integer Bresenham over classes of lines. The
// baseline scales its ends the same way and tests every pixel against the
// frame; it lives here, in the benchmark's own file, and is kept out of line
// like DrawLine, so that neither is inlined into the timing loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench_scenes.h"
#include "display/line_raster.h"
#include "display/shape_view.h"

namespace wellory::bench {
namespace {

struct Line {
  int x1, y1, x2, y2;
};

// The product is cut toward zero, so -1.5 becomes -1. NaN is tested first because fmin returns its
// other operand when one is NaN, which would hide it.
int ScaleForBaseline(int v, double scale) {
  const double p = static_cast<double>(v) * scale;
  if (std::isnan(p)) return 0;
  return static_cast<int>(std::trunc(std::fmax(-4.0e9, std::fmin(4.0e9, p))));
}

// Bresenham with one error term for all directions: dy is kept negative, and err starts at dx +
// dy. From (0, 0) to (4, 2) err starts at 2 and the walk sets (0, 0), (1, 1), (2, 1), (3, 2) and
// (4, 2). Pixels outside the frame are skipped but still walked, so the cost follows the line's
// full length.
[[gnu::noinline]] void BaselineLine(FrameBuffer& frame, double scale, int x1, int y1, int x2,
                                    int y2, int colour) {
  const auto c = static_cast<std::uint8_t>(colour & 0xFF);
  int x = ScaleForBaseline(x1, scale);
  int y = ScaleForBaseline(y1, scale);
  const int xe = ScaleForBaseline(x2, scale);
  const int ye = ScaleForBaseline(y2, scale);
  const int dx = std::abs(xe - x);
  const int dy = -std::abs(ye - y);
  const int sx = x < xe ? 1 : -1;
  const int sy = y < ye ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    if (x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight) {
      frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)] = c;
    }
    // Tested after the store, so the far end is drawn too and a line of no length sets one pixel.
    if (x == xe && y == ye) break;
    // Taken before either step, so both tests see the same error and one pass can move in x and y
    // together.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

enum class LineClass {
  Horizontal,
  Vertical,
  Diagonal,
  Gentle,
  Steep,
  Short,
  Long,
  PartlyOutside,
  WhollyOutside,
  Tube,
};

// The lines one ShapeView frame draws (safe frame, box, claw, tube).
std::vector<Line> TubeLines() {
  auto scene = MakeShapeViewScene();
  std::vector<DrawnLine> log;
  scene->editor->frame.line_log = &log;
  Canvas canvas{scene->editor->frame, 1.0};
  DrawShapeView(canvas, scene->editor->data, 0, ShapeViewOptionsOf(*scene->editor));
  std::vector<Line> lines;
  for (const DrawnLine& l : log) lines.push_back({l.x1, l.y1, l.x2, l.y2});
  return lines;
}

// Fills a list of 256 lines; Tube instead returns however many the ShapeView frame logs. The seed
// comes from the class, so repeated calls give the same lines. A continue drops the draw and
// returns to the while loop, so rejected lines do not count toward the 256.
std::vector<Line> MakeLines(LineClass kind) {
  if (kind == LineClass::Tube) return TubeLines();
  std::mt19937 rng(static_cast<unsigned>(kind) * 7919u + 1u);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Line> lines;
  while (lines.size() < 256) {
    Line l{uniform(0, 519), uniform(0, 649), uniform(0, 519), uniform(0, 649)};
    const int adx = std::abs(l.x2 - l.x1);
    const int ady = std::abs(l.y2 - l.y1);
    const int major = std::max(adx, ady);
    const int minor = std::min(adx, ady);
    switch (kind) {
      case LineClass::Horizontal:
        l.y2 = l.y1;
        break;
      case LineClass::Vertical:
        l.x2 = l.x1;
        break;
      case LineClass::Diagonal: {
        const int d = uniform(-250, 250);
        l = {uniform(130, 389), uniform(130, 519), 0, 0};
        l.x2 = l.x1 + d;
        l.y2 = l.y1 + (uniform(0, 1) ? d : -d);
        break;
      }
      case LineClass::Gentle:
        // The split is at half the longer side: 100 by 49 is gentle, 100 by 50 goes to Steep.
        // Either axis may be the longer one.
        if (major < 40 || 2 * minor >= major) continue;
        break;
      case LineClass::Steep:
        if (major < 40 || 2 * minor < major || minor == major) continue;
        break;
      case LineClass::Short:
        l.x2 = l.x1 + uniform(-6, 6);
        l.y2 = l.y1 + uniform(-6, 6);
        if (l.x2 < 0 || l.x2 > 519 || l.y2 < 0 || l.y2 > 649) continue;
        break;
      case LineClass::Long:
        if (major < 400) continue;
        break;
      case LineClass::PartlyOutside:
        l.x2 = uniform(-1000, 1520);
        l.y2 = uniform(-1000, 1650);
        if (l.x2 >= 0 && l.x2 < 520 && l.y2 >= 0 && l.y2 < 650) continue;
        break;
      case LineClass::WhollyOutside: {
        // Beside the frame on one side, as boxes larger than the frame are.
        const int side = uniform(0, 3);
        // Both ends are drawn from the same range beyond one edge, so the segment cannot cross the
        // frame whatever its other coordinate is.
        if (side == 0) l = {uniform(-900, -1), uniform(-900, 1550), uniform(-900, -1), l.y2};
        if (side == 1) l = {uniform(520, 1400), uniform(-900, 1550), uniform(520, 1400), l.y2};
        if (side == 2) l = {uniform(-900, 1400), uniform(-900, -1), l.x2, uniform(-900, -1)};
        if (side == 3) l = {uniform(-900, 1400), uniform(650, 1550), l.x2, uniform(650, 1550)};
        break;
      }
      case LineClass::Tube:
        break;
    }
    lines.push_back(l);
  }
  return lines;
}

template <bool kBaseline>
void BM_Lines(benchmark::State& state) {
  const auto kind = static_cast<LineClass>(state.range(0));
  const std::vector<Line> lines = MakeLines(kind);
  auto frame = std::make_unique<FrameBuffer>();
  Canvas canvas{*frame, 1.0};
  // Steps of one pass over the list, counted as the longer side plus one; pixels outside the frame
  // count too.
  std::int64_t pixels = 0;
  for (const Line& l : lines) {
    pixels += std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1)) + 1;
  }
  int colour = 1;
  for (auto _ : state) {
    for (const Line& l : lines) {
      if (kBaseline) {
        BaselineLine(*frame, 1.0, l.x1, l.y1, l.x2, l.y2, colour);
      } else {
        DrawLine(canvas, l.x1, l.y1, l.x2, l.y2, colour);
      }
    }
    // Runs through 1 to 127 and back to 1, so no pass draws with 0.
    colour = colour % 127 + 1;
    benchmark::DoNotOptimize(frame->pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["walked_px"] = static_cast<double>(pixels);
}

// Tube has to stay the last class, since the loop stops there.
void LineClasses(benchmark::internal::Benchmark* b) {
  for (int k = 0; k <= static_cast<int>(LineClass::Tube); ++k) b->Arg(k);
}

BENCHMARK(BM_Lines<false>)->Name("DrawLine")->Apply(LineClasses);
BENCHMARK(BM_Lines<true>)->Name("Baseline")->Apply(LineClasses);

}  // namespace
}  // namespace wellory::bench

BENCHMARK_MAIN();
