// The Qt file dialogs as a user meets them: names typed as they are, the
// Open button for any file selected, the filters, the question before a file
// is replaced, and the folder they open in.
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "core/command_list.h"
#include "qt_test_support.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

namespace {

// The dialog's own Open or Save button.
QPushButton* AcceptButton(QFileDialog* d) {
  auto* box = d->findChild<QDialogButtonBox*>("buttonBox");
  if (!box) return nullptr;
  QPushButton* open = box->button(QDialogButtonBox::Open);
  return open ? open : box->button(QDialogButtonBox::Save);
}

}  // namespace

class FileDialogTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  void Trigger(Session& s, int command) {
    s.platform.menu_bar_binding().ActionFor(command)->trigger();
  }

 private slots:
  // A name without an extension, typed or picked from "All files", is the
  // file loaded: no ".118" is added, and Open takes the selected file.
  void aFileWithoutAnExtensionLoadsTypedOrSelected() {
    {
      Session s;
      const QString rom = WriteFixtureRom(dir_, "rom118");
      QVERIFY(PickThroughTheMenu(s, cmd::kLoadRom, rom));
      QCOMPARE(s.editor->mode, EditorMode::LevelSelect);
      QCOMPARE(s.editor->file_name, std::string("rom118"));
    }
    Session s;
    const QString rom = WriteFixtureRom(dir_, "picked");
    ModalDriver driver;
    QString& problems = driver.problems;
    driver.Next([&](QWidget* w) {
      auto* d = driver.Expect<QFileDialog>(w);
      if (!d) return;
      d->selectNameFilter(QString::fromUtf8(kAllFilesFilterText));
      d->selectFile(rom);
      QPushButton* open = AcceptButton(d);
      if (!open) {
        problems += "no Open button; ";
        d->reject();
        return;
      }
      // The selection reaches the button through the dialog's own events.
      // A wait, not a check: a check failing here would return with the
      // dialog still open; the one below rejects it.
      (void)QTest::qWaitFor([open] { return open->isEnabled(); }, 2000);
      if (!open->isEnabled()) {
        problems += "Open grayed with the file selected; ";
        d->reject();
        return;
      }
      open->click();
    });
    Trigger(s, cmd::kLoadRom);
    QCOMPARE(driver.Unmet(1), QString());
    QCOMPARE(s.editor->mode, EditorMode::LevelSelect);
    QCOMPARE(s.editor->file_name, std::string("picked"));
  }

  // Each dialog: its filter first, "All files" second; a save asks before it
  // replaces a file, for both kinds.
  void eachDialogHasItsFiltersAndEachSaveAsksBeforeReplacing() {
    Session s;
    s.platform.OpenFile(WriteFixtureRom(dir_, "start.118"));
    const QString rom = WriteFixtureRom(dir_, "existing.118");
    const QString tld = dir_.filePath("existing.TLD");
    QVERIFY(QFile::copy(rom, tld));
    const struct {
      int command;
      QString filter;
      QString existing;
    } cases[] = {
        {cmd::kLoadRom, "ROM 118 Files (*.118)", {}},
        {cmd::kLoadTld, "TLD Files (*.TLD *.tld)", {}},
        {cmd::kSaveRom, "ROM 118 Files (*.118)", rom},
        {cmd::kSaveTld, "TLD Files (*.TLD *.tld)", tld},
    };
    for (const auto& c : cases) {
      ModalDriver driver;
      QStringList filters;
      QString question;
      driver.Next([&](QWidget* w) {
        auto* d = qobject_cast<QFileDialog*>(w);
        if (!d) return;
        filters = d->nameFilters();
        if (c.existing.isEmpty()) {
          d->reject();
          return;
        }
        // The question runs inside the key press; No leaves the dialog open.
        TypeIntoFileDialog(d, c.existing);
        if (d->isVisible()) d->reject();
      });
      if (!c.existing.isEmpty()) {
        AnswerBox(driver, QMessageBox::No, &question);  // the question: No keeps the file
      }
      Trigger(s, c.command);
      QCOMPARE(driver.ran(), c.existing.isEmpty() ? 1 : 2);
      // ROM 118 also comes in zipped ROM sets and 4 KB chips.
      QStringList expected{c.filter};
      if (c.filter.startsWith("ROM 118"))
        expected << "ROM sets (*.zip *.ZIP)"
                 << "4 KB chips (*.j1 *.J1)";
      expected << QString::fromUtf8(kAllFilesFilterText);
      QCOMPARE(filters, expected);
      if (!c.existing.isEmpty()) {
        QVERIFY2(question.contains(QFileInfo(c.existing).fileName()), qPrintable(question));
        QVERIFY2(question.contains("replace"), qPrintable(question));
      }
    }
    QCOMPARE(s.editor->file_name, std::string("start.118"));
  }

  // A refused load or a failed save leaves the dialogs where the last file
  // taken is, not where the refused one was.
  void aRefusedLoadOrFailedSaveLeavesTheFolder() {
    Session s;
    QVERIFY(QDir(dir_.path()).mkpath("good"));
    QVERIFY(QDir(dir_.path()).mkpath("bad"));
    s.platform.OpenFile(WriteFixtureRom(dir_, "good/level.118"));
    const QString short_file = dir_.filePath("bad/short.118");
    {
      QFile f(short_file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The signature, then half an image.
      QByteArray half(1024, '\0');
      half.replace(0, 4, QByteArray("\x3B\x01\xCE\x3C", 4));
      f.write(half);
    }
    ModalDriver driver;
    QString warning;
    driver.Next([&](QWidget* w) { TypeIntoFileDialog(w, short_file); });
    NoteBoxText(driver, warning);
    Trigger(s, cmd::kLoadRom);
    QCOMPARE(driver.ran(), 2);
    QCOMPARE(warning,
             QString("Not a valid Tempest ROM 118 file\nshort.118: ROM 118 image too short: "
                     "1024 bytes, needs 2048"));
    // A save over a file that nobody may write.
    const QString locked = WriteFixtureRom(dir_, "bad/locked.118");
    QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    ModalDriver save;
    save.Next([&](QWidget* w) { TypeIntoFileDialog(w, locked); });
    AnswerBox(save, QMessageBox::Yes);  // replace it? yes
    NoteBoxText(save, warning);
    Trigger(s, cmd::kSaveRom);
    QCOMPARE(save.ran(), 3);
    QVERIFY2(warning.startsWith("Could not save \"" + locked + "\"\nlocked.118: "),
             qPrintable(warning));
    QString opened_in;
    ModalDriver next;
    next.Next([&](QWidget* w) {
      if (auto* d = qobject_cast<QFileDialog*>(w)) {
        opened_in = QDir(d->directory()).absolutePath();
        d->reject();
      }
    });
    Trigger(s, cmd::kLoadRom);
    QCOMPARE(opened_in, dir_.filePath("good"));
  }
};

QTEST_MAIN(FileDialogTest)
#include "file_dialog_test.moc"
