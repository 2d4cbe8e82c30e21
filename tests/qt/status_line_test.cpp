// The status line of the Qt window: the core's text for the same steps as a
// replay takes, below the picture and outside its size, fitted when narrow.
// Run on the offscreen platform and, under a window manager, on a virtual X
// server.
#include <string>

#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <nlohmann/json.hpp>

#include "core/command_list.h"
#include "platform/headless/replay.h"
#include "qt_test_support.h"
#include "status_line.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

namespace {

std::string ScriptWord(const QString& text) {
  std::string out = "\"";
  for (char c : text.toStdString()) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Point(QPoint p) {
  return std::to_string(p.x()) + " " + std::to_string(p.y());
}

// The status that a replay writes after the same steps.
QString ReplayStatus(const std::string& steps, const QString& dump) {
  const ReplayOutcome out = RunReplayText(steps + "dump state " + ScriptWord(dump) + "\n", nullptr);
  if (out.exit_code != kReplayOk) return QString::fromStdString("replay failed: " + out.error);
  QFile f(dump);
  if (!f.open(QIODevice::ReadOnly)) return "no state dump";
  const QByteArray bytes = f.readAll();
  const std::string status =
      nlohmann::json::parse(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())))
          .at("status");
  return QString::fromStdString(status);
}

// Both lines as drawn fit the line, which fits the widest window.
QString FitProblems(StatusLine* line) {
  QString problems;
  const QFontMetricsF metrics(line->font());
  if (line->width() > 520) problems += "line wider than the window; ";
  for (const QString& l : line->shown().split('\n'))
    if (metrics.horizontalAdvance(l) > line->width())
      problems += QString("too wide (%1 px): %2; ").arg(metrics.horizontalAdvance(l)).arg(l);
  return problems;
}

}  // namespace

class StatusLineTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void showsWhatAReplayOfTheSameStepsShows() {
    Session s;
    s.FullSize();
    // A name in two more scripts than the menus use.
    const QString rom = WriteFixtureRom(dir_, QString::fromUtf8("уровни 关卡.118"));
    StatusLine* line = s.window()->findChild<StatusLine*>("wellory_status");
    QVERIFY(line);
    QCOMPARE(line->text(), ReplayStatus("", dir_.filePath("start.json")));
    QVERIFY(line->text().startsWith("start-up | no file | "));

    // Load, let go of the button, hover level 6 and click it.
    QVERIFY(PickThroughTheMenu(s, cmd::kLoadRom, rom));
    // The window has the keyboard back once the dialog is gone.
    QVERIFY(s.Activate());
    const QPoint c = Session::LevelCentre(6);
    QTest::mouseRelease(s.view(), Qt::LeftButton, Qt::NoModifier, c);
    s.MoveTo(c.x(), c.y());
    s.Frames(1);
    s.Click(c.x(), c.y());
    s.Frames(2);
    QCOMPARE(s.editor->mode, EditorMode::ShapeView);
    const std::string steps = "answer open " + ScriptWord(rom) + "\ncommand LoadRom\nmouse lup " +
                              Point(c) + "\nmouse move " + Point(c) + "\nframe\nmouse move " +
                              Point(c) + "\nmouse ldown " + Point(c) + "\nmouse lup " + Point(c) +
                              "\nframe 2\n";
    const QString expected = ReplayStatus(steps, dir_.filePath("level6.json"));
    QCOMPARE(line->text(), expected);
    QVERIFY(line->text().startsWith(QString::fromUtf8("level 6 shape 10 closed, ")));
    QVERIFY(line->text().contains(QString::fromUtf8(" | уровни 关卡.118 | ")));
    QCOMPARE(line->toolTip(), expected);
  }

  // In each mode at the widest window, with a long name: the text is the
  // replay's, both lines fit, the values are whole on the first and the
  // name keeps its end and its mark on the second.
  void eachModeFitsTheWidestWindowWithItsValuesInSight() {
    Session s;
    s.FullSize();
    StatusLine* line = s.window()->status_line();
    const QString name = "a-level-file-with-a-name-that-goes-on-and-on-xx.118";
    QCOMPARE(name.size(), 51);
    const QString rom = WriteFixtureRom(dir_, name);
    QVERIFY(PickThroughTheMenu(s, cmd::kLoadRom, rom));
    QVERIFY(s.Activate());
    const QPoint six = Session::LevelCentre(6), two = Session::LevelCentre(2);
    QTest::mouseRelease(s.view(), Qt::LeftButton, Qt::NoModifier, six);
    std::string steps =
        "answer open " + ScriptWord(rom) + "\ncommand LoadRom\nmouse lup " + Point(six) + "\n";
    const auto check = [&](const char* mode, const QString& values_start) {
      const QString expected = ReplayStatus(steps, dir_.filePath(QString(mode) + ".json"));
      QCOMPARE(line->text(), expected);
      QCOMPARE(FitProblems(line), QString());
      const QStringList shown = line->shown().split('\n');
      QCOMPARE(shown.size(), 2);
      QVERIFY2(shown[0].startsWith(values_start), qPrintable(shown[0]));
      QVERIFY2(!shown[0].endsWith(QString::fromUtf8("\u2026")), qPrintable(shown[0]));
      QVERIFY2(expected.startsWith(shown[0] + " | "), qPrintable(shown[0]));
      QVERIFY2(shown[1].contains("xx.118"), qPrintable(shown[1]));
    };
    // Level select: the hovered level and the marked one. Under a window
    // system the pointer arrives when it does: frames run until it has.
    const auto hover = [&](QPoint at, int level) {
      s.MoveTo(at.x(), at.y());
      QTRY_VERIFY((s.Frames(1), s.editor->current_level == level - 1));
    };
    hover(two, 2);
    QTest::mousePress(s.view(), Qt::RightButton, Qt::NoModifier, two);
    s.Frames(1);
    QTest::mouseRelease(s.view(), Qt::RightButton, Qt::NoModifier, two);
    hover(six, 6);
    steps += "mouse move " + Point(two) + "\nframe\nmouse rdown " + Point(two) +
             "\nframe\nmouse rup " + Point(two) + "\nmouse move " + Point(six) + "\nframe\n";
    check("select", "level select, level 6 shape 10, marked level 2");
    // The shape view: the values that held keys change.
    s.Click(six.x(), six.y());
    s.Frames(2);
    steps += "mouse ldown " + Point(six) + "\nmouse lup " + Point(six) + "\nframe 2\n";
    QCOMPARE(s.editor->mode, EditorMode::ShapeView);
    check("view", "level 6 shape 10 closed, scale ");
    // Segment editing: the segment, its length and angle first.
    s.platform.menu_bar_binding().ActionFor(cmd::kEditLevel)->trigger();
    s.Frames(1);
    steps += "command EditLevel\nframe\n";
    QCOMPARE(s.editor->mode, EditorMode::SegmentEdit);
    check("segment", QString::fromUtf8("seg 1/15 len "));
    QVERIFY(line->shown().contains(QString::fromUtf8("\u00B0, scale ")));
  }

  // Each part of the line shows its change at once, also when the rest
  // stays as it was: a save under a new name changes the name and the
  // notice only, a refused save the notice only, a held key one value.
  void refreshesWhenOnlyTheFileOrTheNoticeOrAValueChanges() {
    Session s;
    s.FullSize();
    StatusLine* line = s.window()->status_line();
    s.platform.OpenFile(WriteFixtureRom(dir_, "first.118"));
    s.OpenLevel(6);
    const QString values = line->shown().section('\n', 0, 0);
    QVERIFY(line->shown().contains("\nfirst.118 | "));

    QVERIFY(PickThroughTheMenu(s, cmd::kSaveRom, dir_.filePath("second.118")));
    QVERIFY2(line->shown().contains("\nsecond.118 | saved second.118"), qPrintable(line->shown()));
    QCOMPARE(line->shown().section('\n', 0, 0), values);

    const QString locked = WriteFixtureRom(dir_, "locked.118");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    ModalDriver driver;
    driver.Next([&](QWidget* w) { TypeIntoFileDialog(w, locked); });
    AnswerBox(driver, QMessageBox::Yes);  // replace it? yes
    QString warning;
    NoteBoxText(driver, warning);
    s.platform.menu_bar_binding().ActionFor(cmd::kSaveRom)->trigger();
    QCOMPARE(driver.ran(), 3);
    QVERIFY2(warning.startsWith("Could not save \"" + locked + "\"\nlocked.118: "),
             qPrintable(warning));
    QVERIFY2(line->shown().contains("\nsecond.118 | locked.118: "), qPrintable(line->shown()));
    QVERIFY(line->toolTip().contains(warning.section('\n', 1)));
    QCOMPARE(line->shown().section('\n', 0, 0), values);

    // W held for a frame lowers the shape: y_origin one up.
    const int y = s.editor->tables().y_origin[s.editor->tables().level_shape[5]];
    QVERIFY(s.Activate());
    QTest::keyPress(s.view(), Qt::Key_W);
    s.Frames(1);
    QTest::keyRelease(s.view(), Qt::Key_W);
    QVERIFY2(line->shown().contains(QString("y_origin %1,").arg(y + 1)), qPrintable(line->shown()));
  }

  void liesBelowThePictureAndAddsItsHeight() {
    Session s;
    s.FullSize();
    QCOMPARE(s.view()->size(), QSize(520, 650));
    QStatusBar* bar = s.window()->statusBar();
    QVERIFY(bar->height() > 0);
    QCOMPARE(bar->geometry().top(), s.view()->geometry().bottom() + 1);
    const int menu = s.window()->menuBar()->height();
    QCOMPARE(s.window()->height(), menu + 650 + bar->height());
  }

  void aNarrowWindowKeepsTheValuesAndSetsNoMinimumWidth() {
    Session s;
    s.FullSize();
    s.platform.OpenFile(WriteFixtureRom(dir_, "narrow.118"));
    s.OpenLevel(6);
    StatusLine* line = s.window()->status_line();
    // The whole text is wider than the frame: the keys give way first.
    QVERIFY(line->shown() != line->text());
    QVERIFY(line->shown().startsWith("level 6 shape 10 closed, scale "));
    QVERIFY(line->shown().endsWith(QString::fromUtf8("\u2026")));
    QCOMPARE(line->minimumSizeHint().width(), 0);
    QVERIFY(s.window()->statusBar()->minimumSizeHint().width() <= 20);
    // Narrower than its text: the window follows, the picture keeps its
    // proportion and the line its height.
    const int height = s.window()->statusBar()->height();
    s.window()->resize(260, s.window()->height());
    QTRY_COMPARE(s.view()->width(), 260);
    QTRY_COMPARE(s.view()->height(), 325);
    QCOMPARE(s.window()->statusBar()->height(), height);
    QVERIFY(line->shown().startsWith("level 6 shape 10"));
    QVERIFY(line->shown().contains("\nnarrow.118"));
  }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
