// One presentation of a frame in the editor's window (the frame's colour
// indices through its palette into the window, painted and flushed) on Qt's
// offscreen platform, against the way the window first did it (an indexed
// image converted by Qt at every paint of the whole client area) and against
// the floor of any presentation, one copy of the picture as shown.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "app/frame_loop.h"
#include "bench_scenes.h"
#include "edit/transforms.h"
#include "editor_window.h"
#include "qt_platform.h"

namespace wellory::bench {
namespace {

// The earlier presentation: the indices and the palette copied into an
// Indexed8 image, and the whole client area repainted from it.
class Indexed8View : public QWidget {
 public:
  Indexed8View() : image_(kFrameWidth, kFrameHeight, QImage::Format_Indexed8) {
    image_.setColorCount(256);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Present(const FrameBuffer& frame) {
    std::memcpy(image_.bits(), frame.pixels.data(), frame.pixels.size());
    for (int i = 0; i < 256; ++i) {
      const PaletteEntry& e = frame.palette[static_cast<std::size_t>(i)];
      image_.setColor(i, qRgb(e.red, e.green, e.blue));
    }
    update();
  }
  long paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QImage shown = image_;
    shown.setDevicePixelRatio(devicePixelRatioF());
    painter.drawImage(QPointF(0, 0), shown);
    ++paints;
  }

 private:
  QImage image_;
};

struct Windows {
  qt::QtPlatform platform;
  qt::FrameView view{platform, nullptr};
  Indexed8View old_view;
  long view_paints = 0;
  // Two shape view frames with the shape a step apart, and two frames that
  // differ in every pixel.
  std::unique_ptr<FrameBuffer> a = std::make_unique<FrameBuffer>();
  std::unique_ptr<FrameBuffer> b = std::make_unique<FrameBuffer>();
  std::unique_ptr<FrameBuffer> all1 = std::make_unique<FrameBuffer>();
  std::unique_ptr<FrameBuffer> all2 = std::make_unique<FrameBuffer>();

  Windows() {
    auto scene = MakeShapeViewScene();
    Editor& editor = *scene->editor;
    RunFrame(editor);
    *a = editor.frame;
    TranslateShape(editor, 1, 0);
    RunFrame(editor);
    *b = editor.frame;
    *all1 = editor.frame;
    all1->pixels.fill(113);
    *all2 = editor.frame;
    all2->pixels.fill(114);
    for (QWidget* w : {static_cast<QWidget*>(&view), static_cast<QWidget*>(&old_view)}) {
      w->resize(kFrameWidth, kFrameHeight);
      w->show();
    }
    view.SetPaintedHook([this](long) { ++view_paints; });
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  }
};

// Runs the paints that the presentation asked for.
void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Presents first and second by turns; fails unless each presentation paints
// as expected.
template <typename View>
void PresentInTurn(benchmark::State& state, View& view, long& paints, const FrameBuffer& first,
                   const FrameBuffer& second, bool paints_expected) {
  view.Present(second);
  Settle();
  long expected = paints;
  bool odd = false;
  for (auto _ : state) {
    view.Present(odd ? second : first);
    Settle();
    odd = !odd;
    if (paints_expected) ++expected;
  }
  if (paints != expected) state.SkipWithError("the presentations did not paint as expected");
}

void CopyFloor(benchmark::State& state) {
  std::vector<QRgb> from(kFrameBytes, qRgb(1, 2, 3));
  std::vector<QRgb> to(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(QRgb));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace
}  // namespace wellory::bench

int main(int argc, char** argv) {
  using namespace wellory::bench;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  QApplication app(argc, argv);
  Windows w;
  benchmark::RegisterBenchmark("PresentShapeView", [&w](benchmark::State& s) {
    PresentInTurn(s, w.view, w.view_paints, *w.a, *w.b, true);
  })->UseRealTime();
  benchmark::RegisterBenchmark("PresentWholeFrame", [&w](benchmark::State& s) {
    PresentInTurn(s, w.view, w.view_paints, *w.all1, *w.all2, true);
  })->UseRealTime();
  benchmark::RegisterBenchmark("PresentUnchanged", [&w](benchmark::State& s) {
    PresentInTurn(s, w.view, w.view_paints, *w.a, *w.a, false);
  })->UseRealTime();
  benchmark::RegisterBenchmark("Indexed8Present", [&w](benchmark::State& s) {
    PresentInTurn(s, w.old_view, w.old_view.paints, *w.a, *w.b, true);
  })->UseRealTime();
  benchmark::RegisterBenchmark("PresentFloor", CopyFloor)->UseRealTime();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
