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

// File > Load ROM ..., typing path into the dialog.
bool LoadThroughTheMenu(Session& s, const QString& path) {
  ModalDriver driver;
  driver.Next([&](QWidget* w) {
    auto* d = qobject_cast<QFileDialog*>(w);
    auto* name = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (!name) {
      if (d) d->reject();
      return;
    }
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
  });
  s.platform.menu_bar_binding().ActionFor(cmd::kLoadRom)->trigger();
  return driver.ran() == 1;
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
    QVERIFY(line->text().startsWith("no file | start-up | "));

    // Load, let go of the button, hover level 6 and click it.
    QVERIFY(LoadThroughTheMenu(s, rom));
    // The window has the keyboard back once the dialog is gone.
    s.window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(s.window()));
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
    QVERIFY(line->text().startsWith(QString::fromUtf8("уровни 关卡.118 | level 6 shape 10, ")));
    QCOMPARE(line->toolTip(), expected);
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
    const QPoint c = Session::LevelCentre(6);
    s.MoveTo(c.x(), c.y());
    s.Frames(1);
    s.Click(c.x(), c.y());
    s.Frames(2);
    StatusLine* line = s.window()->status_line();
    // The whole text is wider than the frame: the keys give way first.
    QVERIFY(line->shown() != line->text());
    QVERIFY(line->shown().contains("level 6 shape 10, closed, level_scale "));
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
    QVERIFY(line->shown().startsWith("narrow.118 | level 6 shape 10"));
  }
};

QTEST_MAIN(StatusLineTest)
#include "status_line_test.moc"
