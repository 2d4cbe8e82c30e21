// `wellory`: the editor's window on Linux and macOS.
#include <memory>

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "app/editor.h"
#include "app/frame_loop.h"
#include "modal.h"
#include "qt_platform.h"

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
  wellory::StartEditor(*editor);
  platform.Start();

  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    const QString file = files.front();
    QTimer::singleShot(0, &platform, [&platform, file] { platform.OpenFile(file); });
  }
  return app.exec();
}
