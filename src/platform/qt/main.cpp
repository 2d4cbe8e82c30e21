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

// A seam for the start-up benchmark, off unless asked for: with
// WELLORY_MEASURE_START=N in the environment the program prints the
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

// A seam for the benchmarks and the window tests, off unless asked for: with
// WELLORY_MEASURE_FRAMES=MS the program prints, every MS milliseconds (once a
// second when the value is not a number from 1 to 1000), the number of frames
// run so far and the wall clock time (microseconds since the epoch). The
// window tests count the frames run while a key is held from these lines.
void ReportFramesIfAsked(wellory::qt::QtPlatform& platform) {
  if (qEnvironmentVariableIsEmpty("WELLORY_MEASURE_FRAMES")) return;
  bool ok = false;
  int period_ms = qEnvironmentVariableIntValue("WELLORY_MEASURE_FRAMES", &ok);
  if (!ok || period_ms < 1 || period_ms > 1000) period_ms = 1000;
  auto* timer = new QTimer(&platform);
  QObject::connect(timer, &QTimer::timeout, &platform, [&platform] {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    std::printf("frames %ld at_us %lld\n", platform.frames_run(),
                static_cast<long long>(now.count()));
    std::fflush(stdout);
  });
  timer->setTimerType(Qt::PreciseTimer);
  timer->start(period_ms);
}

// The options and the file argument; parsing needs no application object.
struct CommandLine {
  QCommandLineParser parser;
  QCommandLineOption help_option = parser.addHelpOption();
  QCommandLineOption version_option = parser.addVersionOption();

  CommandLine() {
    parser.setApplicationDescription(
        QStringLiteral("Level editor for the tube shapes of the arcade game Tempest."));
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A ROM 118 image or a TLD file to open."),
                                 QStringLiteral("[file]"));
  }
};

// --version and --help are answered before any window system is touched, so
// they work with no display. Returns true when the program should end.
bool AnswerWithoutDisplay(int argc, char** argv, CommandLine& line) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Options of Qt itself (-platform, -style...) are unknown here; the
  // application object removes them, and the full parse then runs there.
  if (!line.parser.parse(arguments)) return false;
  if (line.parser.isSet(line.version_option)) {
    std::printf("wellory %s\n", WELLORY_VERSION);
    return true;
  }
  if (line.parser.isSet(line.help_option) || line.parser.isSet(QStringLiteral("help-all"))) {
    // Prints the help and ends the program.
    const QCoreApplication core(argc, argv);
    line.parser.process(core);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("Wellory"));
  QApplication::setApplicationVersion(QStringLiteral(WELLORY_VERSION));
  CommandLine line;
  if (AnswerWithoutDisplay(argc, argv, line)) return 0;

  QApplication app(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("wellory"));
  QApplication::setWindowIcon(wellory::qt::ApplicationIcon());
  QCommandLineParser& parser = line.parser;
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
