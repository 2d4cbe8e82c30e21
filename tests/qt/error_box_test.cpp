// Every warning box about a file says why, on its second line: a refused
// load, a save on a read-only file system (new file and existing file) and a
// save over an immutable file. What this machine cannot set up (mounting
// needs root, chattr a file system that keeps the flag) is skipped with the
// reason printed.
#include <unistd.h>

#include <QDir>
#include <QProcess>

#include "core/command_list.h"
#include "qt_test_support.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

namespace {

// Runs a system command; its error output when it fails, empty when it ran.
QString Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(10000)) return program + " did not finish";
  if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
  const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
  return program + ": " + (err.isEmpty() ? QString("exit %1").arg(p.exitCode()) : err);
}

// Save ROM through the menu to path, answering "replace?" with Yes; the
// warning's text.
QString SaveWarning(Session& s, const QString& path) {
  ModalDriver driver;
  driver.Next([&](QWidget* w) { TypeIntoFileDialog(w, path); });
  QString text;
  driver.Next([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
      yes->click();  // the question before replacing; the warning comes next
      return;
    }
    text = box->text();
    box->button(QMessageBox::Ok)->click();
  });
  if (QFileInfo::exists(path)) NoteBoxText(driver, text);
  s.platform.menu_bar_binding().ActionFor(cmd::kSaveRom)->trigger();
  return text;
}

}  // namespace

class ErrorBoxTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  std::unique_ptr<Session> Loaded() { return LoadedSession(WriteFixtureRom(dir_, "work.118")); }

 private slots:
  void aRefusedLoadSaysWhy() {
    Session s;
    const QString path = dir_.filePath("half.118");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray("\x3B\x01\xCE\x3C", 4) + QByteArray(1020, '\0'));
    }
    ModalDriver driver;
    QString text;
    driver.Next([&](QWidget* w) { TypeIntoFileDialog(w, path); });
    NoteBoxText(driver, text);
    s.platform.menu_bar_binding().ActionFor(cmd::kLoadRom)->trigger();
    QCOMPARE(driver.ran(), 2);
    QCOMPARE(text, QString("Not a valid Tempest ROM 118 file\n"
                           "half.118: ROM 118 image too short: 1024 bytes, needs 2048"));
  }

  void aSaveOnAReadOnlyFileSystemSaysSo() {
    if (geteuid() != 0) QSKIP("mounting a read-only tmpfs needs root");
    const QString mount = dir_.filePath("read-only");
    QVERIFY(QDir().mkpath(mount));
    const QString mounted = Run("mount", {"-t", "tmpfs", "-o", "size=1m", "tmpfs", mount});
    if (!mounted.isEmpty()) QSKIP(qPrintable("cannot mount a tmpfs here: " + mounted));
    const QString existing = WriteFixtureRom(dir_, "read-only/existing.118");
    const QString remounted = Run("mount", {"-o", "remount,ro", mount});
    if (!remounted.isEmpty()) {
      Run("umount", {mount});
      QSKIP(qPrintable("cannot make the tmpfs read-only: " + remounted));
    }
    auto s = Loaded();
    const QString fresh = mount + "/new.118";
    const QString new_text = SaveWarning(*s, fresh);
    const QString existing_text = SaveWarning(*s, existing);
    Run("umount", {mount});
    QCOMPARE(new_text, "Could not save \"" + fresh + "\"\nnew.118: the file system is read-only");
    // Its permissions allow writing: the file system is what refuses.
    QCOMPARE(existing_text,
             "Could not save \"" + existing + "\"\nexisting.118: the file system is read-only");
  }

  void aSaveOverAnImmutableFileSaysSo() {
    const QString path = WriteFixtureRom(dir_, "immutable.118");
    const QString set = Run("chattr", {"+i", path});
    if (!set.isEmpty()) QSKIP(qPrintable("cannot mark a file immutable here: " + set));
    auto s = Loaded();
    const QString text = SaveWarning(*s, path);
    Run("chattr", {"-i", path});
    QCOMPARE(text, "Could not save \"" + path +
                       "\"\nimmutable.118: the file is marked immutable or append-only");
  }
};

QTEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
