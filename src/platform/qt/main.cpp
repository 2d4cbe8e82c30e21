// `wellory`: the editor's window on Linux and macOS.
#include <chrono>
#include <cstdio>
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "app/frame_loop.h"
#include "core/editor.h"
#include "editor_window.h"
#include "modal.h"
#include "qt_platform.h"

namespace {

// With WELLORY_MEASURE_START=N in the environment the program prints the
// wall clock time (microseconds since the epoch) once a paint of the window
// has shown the Nth presented frame, and ends. Start-up is measured from
// outside against the time the program was launched.
void MeasureStartIfAsked(wellory::qt::QtPlatform& platform) {
  bool ok = false;
  const int wanted = qEnvironmentVariableIntValue("WELLORY_MEASURE_START", &ok);
  if (!ok || wanted < 1) return;
  platform.window()->view()->SetPaintedHook([wanted, done = false](long presented) mutable {
    if (done || presented < wanted) return;
    done = true;
    // The paint has just reached the window; the program ends once the
    // frame under way is over.
    const auto shown = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("presented %ld shown_at_us %lld\n", presented,
                static_cast<long long>(shown.count()));
    std::fflush(stdout);
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
  });
}

// With WELLORY_MEASURE_FRAMES set the program prints, once a second, the
// number of frames run so far and the wall clock time (microseconds since the
// epoch), for measuring the frame rate from outside.
void ReportFramesIfAsked(wellory::qt::QtPlatform& platform) {
  if (qEnvironmentVariableIsEmpty("WELLORY_MEASURE_FRAMES")) return;
  auto* timer = new QTimer(&platform);
  QObject::connect(timer, &QTimer::timeout, &platform, [&platform] {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("frames %ld at_us %lld\n", platform.frames_run(),
                static_cast<long long>(now.count()));
    std::fflush(stdout);
  });
  timer->start(1000);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Wellory"));
  QApplication::setApplicationVersion(QStringLiteral("0.5"));
  QApplication::setDesktopFileName(QStringLiteral("wellory"));
  QApplication::setWindowIcon(wellory::qt::ApplicationIcon());

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Level editor for the tube shapes of the arcade game Tempest."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"),
                               QStringLiteral("A ROM 118 image or a TLD file to open."),
                               QStringLiteral("[file]"));
  parser.process(app);

  wellory::qt::QtPlatform platform;
  auto editor = std::make_unique<wellory::Editor>(platform);
  platform.Attach(*editor);
  MeasureStartIfAsked(platform);
  ReportFramesIfAsked(platform);
  wellory::StartEditor(*editor);
  platform.Start();

  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    const QString file = files.front();
    QTimer::singleShot(0, &platform, [&platform, file] { platform.OpenFile(file); });
  }
  return app.exec();
}
