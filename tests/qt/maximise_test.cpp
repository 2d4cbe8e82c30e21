// Maximising at twice the scale, where the largest picture does not fit the
// screen: the window stays maximised inside the screen's available area with
// the picture fitted, and restoring it brings back its size and place
// exactly, however often.
#include <QScreen>
#include <QStatusBar>

#include "qt_test_support.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

namespace {

// Lets the window manager and the settling of a resize have their say.
void Settle(Session& s) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 800) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QTRY_VERIFY_WITH_TIMEOUT(!s.platform.resizing(), 3000);
}

}  // namespace

class MaximiseTest : public QObject {
  Q_OBJECT

 private slots:
  void maximisedStaysInsideTheScreenAndRestoresExactly() {
    Session s;
    s.Resize(260, s.window()->height());
    Settle(s);
    const QRect normal = s.window()->geometry();
    const QRect available = s.window()->screen()->availableGeometry();
    QVERIFY2(available.height() < 650, "the screen must be too small for the largest picture");
    for (int round = 0; round < 3; ++round) {
      s.window()->showMaximized();
      QTRY_VERIFY(s.window()->isMaximized());
      Settle(s);
      QVERIFY2(s.window()->isMaximized(), "the maximised state was dropped");
      const QRect frame = s.window()->geometry();
      // Within one logical pixel: at twice the scale, a window manager's odd
      // physical pixels round either way.
      const QRect inside = available.adjusted(-1, -1, 1, 1);
      QVERIFY2(inside.contains(s.window()->geometry()),
               qPrintable(QString("window %1 outside %2x%3")
                              .arg(RectText(frame))
                              .arg(available.width())
                              .arg(available.height())));
      // The status line and the whole picture are on the screen.
      QStatusBar* bar = s.window()->statusBar();
      QVERIFY(inside.contains(bar->mapToGlobal(QPoint(0, bar->height() - 1))));
      QVERIFY(s.editor->client_height <= s.view()->height());
      QVERIFY(s.editor->client_width <= s.view()->width());
      QVERIFY(s.editor->client_height > 0);

      s.window()->showNormal();
      QTRY_VERIFY(!s.window()->isMaximized());
      Settle(s);
      QCOMPARE(s.window()->geometry(), normal);
      QCOMPARE(s.view()->width(), s.editor->client_width);
    }
  }
};

int main(int argc, char** argv) {
  // Twice the scale of the screen, as on a high-density display.
  if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
  QApplication app(argc, argv);
  MaximiseTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "maximise_test.moc"
