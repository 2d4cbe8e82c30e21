// Nothing from outside reaches the editor while one of its dialogs runs: a
// file dropped on the window then is refused, and the dialog acts on the
// work it was opened for.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

#include "core/command_list.h"
#include "edit/modes.h"
#include "qt_test_support.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

namespace {

// Drags path onto the main window and drops it; whether either was taken.
bool DropOnTheWindow(Session& s, const QString& path) {
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(path)});
  const QPoint at(100, 100);
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s.window(), &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(s.window(), &drop);
  return enter.isAccepted() || drop.isAccepted();
}

// Lets queued events and timers run for a while.
void Settle(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace

class ModalInputTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  // The editor on level 1 of one ROM, another ROM ready to drop.
  std::unique_ptr<Session> Editing(QString& other) {
    auto s = LoadedSession(WriteFixtureRom(dir_, "work.118"));
    s->OpenLevel(1);
    other = WriteFixtureRom(dir_, "dropped.118");
    return s;
  }

  // Runs the command and drops the file other on the window while its
  // dialog is open; finish then ends the dialog. Empty when the dialog
  // opened and the drop was refused; else what went wrong.
  static QString DropDuring(Session& s, int command, const QString& other,
                            const std::function<void(QWidget*)>& finish) {
    ModalDriver driver;
    bool taken = true;
    driver.Next([&](QWidget* w) {
      taken = DropOnTheWindow(s, other);
      Settle(100);
      finish(w);
    });
    s.platform.menu_bar_binding().ActionFor(command)->trigger();
    Settle(200);
    return driver.Unmet(1) + (taken ? "the drop was taken; " : "");
  }

 private slots:
  // The Save dialog open, a file dropped: the save writes the work, and the
  // dropped file is not loaded, then or later.
  void aDropDuringTheSaveDialogChangesNothing() {
    QString other;
    auto s = Editing(other);
    QCOMPARE(s->editor->mode, EditorMode::ShapeView);
    const int shape = CurrentShape(*s->editor);
    s->editor->data.coords.shape_x[shape][0] += 3.0;  // an edit not in either file
    SyncShapeBytes(s->editor->data);
    const double edited = s->editor->data.coords.shape_x[shape][0];
    const QString target = dir_.filePath("saved.TLD");
    QCOMPARE(
        DropDuring(*s, cmd::kSaveTld, other, [&](QWidget* w) { TypeIntoFileDialog(w, target); }),
        QString());
    QCOMPARE(s->editor->file_name, std::string("saved.TLD"));
    QCOMPARE(s->editor->mode, EditorMode::ShapeView);
    QCOMPARE(s->editor->data.coords.shape_x[shape][0], edited);
    QVERIFY(QFileInfo(target).size() > 0);
  }

  // Scale Points open, a file dropped: OK scales the shape being edited.
  void aDropDuringScalePointsChangesNothing() {
    QString other;
    auto s = Editing(other);
    const int shape = CurrentShape(*s->editor);
    const double x = s->editor->data.coords.shape_x[shape][0];
    const QString unmet = DropDuring(*s, cmd::kScalePoints, other, [](QWidget* w) {
      auto* ex = w->findChild<QLineEdit*>("control_1000");
      auto* ok = w->findChild<QPushButton*>("control_1001");
      if (!ex || !ok) return;
      ex->setText("200");
      ok->click();
    });
    QCOMPARE(unmet, QString());
    QCOMPARE(s->editor->file_name, std::string("work.118"));
    QCOMPARE(s->editor->mode, EditorMode::ShapeView);
    QCOMPARE(s->editor->data.coords.shape_x[shape][0], (x - 128) * 2.0 + 128);
  }

  // With no dialog open the same drop loads the file.
  void aDropWithNoDialogLoads() {
    QString other;
    auto s = Editing(other);
    QVERIFY(DropOnTheWindow(*s, other));
    QTRY_COMPARE(s->editor->file_name, std::string("dropped.118"));
    QCOMPARE(s->editor->mode, EditorMode::LevelSelect);
  }
};

QTEST_MAIN(ModalInputTest)
#include "modal_input_test.moc"
