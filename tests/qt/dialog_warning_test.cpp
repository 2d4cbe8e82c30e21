// A warning raised by a dialog leaves the dialog's field in sight: the box
// opens below the dialog, or above it where the screen has no room below.
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "core/command_list.h"
#include "qt_test_support.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

class DialogWarningTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

 private slots:
  void pleaseEnterANumberLeavesTheFieldInSight() {
    Session s;
    s.FullSize();
    s.platform.OpenFile(WriteFixtureRom(dir_));
    s.OpenLevel(1);
    ModalDriver driver;
    QRect field, box_frame;
    QString text;
    driver.Next([&](QWidget* w) {
      auto* edit = w->findChild<QLineEdit*>("control_1000");
      auto* ok = w->findChild<QPushButton*>("control_1001");
      if (!edit || !ok) return;
      field = QRect(edit->mapToGlobal(QPoint(0, 0)), edit->size());
      edit->setText("abc");
      ok->click();  // the warning runs inside this click
      w->findChild<QPushButton*>("control_1003")->click();
    });
    driver.Next([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return;
      text = box->text();
      // Where the window manager put it, once it is up.
      QTest::qWait(200);
      box_frame = box->frameGeometry();
      box->button(QMessageBox::Ok)->click();
    });
    s.platform.menu_bar_binding().ActionFor(cmd::kAngleStep)->trigger();
    QCOMPARE(driver.ran(), 2);
    QCOMPARE(text, QString("Please enter a number"));
    QVERIFY(field.isValid());
    QVERIFY2(!box_frame.intersects(field),
             qPrintable("box " + RectText(box_frame) + " over the field at " + RectText(field)));
  }
};

QTEST_MAIN(DialogWarningTest)
#include "dialog_warning_test.moc"
