// The editor in its Qt window on the offscreen platform: menus, keys, mouse,
// dialogs, message boxes, file dialogs and the picture, each checked against
// the core's state.
#include <cstring>
#include <string>

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "app/commands.h"
#include "core/command_list.h"
#include "core/frame_buffer.h"
#include "core/keys.h"
#include "core/menu_model.h"
#include "edit/modes.h"
#include "platform/headless/replay.h"
#include "platform/headless/replay_script.h"
#include "qt_test_support.h"

using namespace wellory;
using namespace wellory::qt;
using namespace wellory::qt::testing;

namespace {

// Every item of a Qt menu agrees with its model item: text, enabled state,
// mark and mark kind, and the same structure below it.
QString MenuMismatch(const Menu& model, const QList<QAction*>& actions, const QString& where) {
  if (static_cast<qsizetype>(model.items.size()) != actions.size())
    return where + ": " + QString::number(actions.size()) + " actions for " +
           QString::number(model.items.size()) + " items";
  for (std::size_t i = 0; i < model.items.size(); ++i) {
    const MenuItem& item = model.items[i];
    const QAction* a = actions[static_cast<qsizetype>(i)];
    const QString at = where + "/" + QString::fromStdString(item.text);
    if (item.separator) {
      if (!a->isSeparator()) return at + ": not a separator";
      continue;
    }
    if (a->text() != QString::fromStdString(item.text)) return at + ": text " + a->text();
    if (a->isEnabled() == item.grayed) return at + ": enabled state";
    if (item.is_submenu()) {
      if (!a->menu()) return at + ": no submenu";
      const QString sub = MenuMismatch(item.submenu, a->menu()->actions(), at);
      if (!sub.isEmpty()) return sub;
      continue;
    }
    if (CommandOf(a) != item.command) return at + ": command";
    if (a->isChecked() != item.checked) return at + ": check mark";
    const bool radio_shown =
        a->isCheckable() && a->actionGroup() &&
        a->actionGroup()->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
    if (item.checked && radio_shown != item.radio) return at + ": mark kind";
  }
  return {};
}

QString MenusMismatch(Session& s) {
  QString m = MenuMismatch(s.editor->main_menu, s.window()->menuBar()->actions(), "bar");
  if (!m.isEmpty()) return m;
  return MenuMismatch(s.editor->popup_menu.items.front().submenu,
                      s.window()->context_menu()->actions(), "popup");
}

// Two models with the same texts, states and marks.
bool SameMenus(const Menu& a, const Menu& b) {
  if (a.items.size() != b.items.size()) return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const MenuItem& x = a.items[i];
    const MenuItem& y = b.items[i];
    if (x.command != y.command || x.text != y.text || x.separator != y.separator ||
        x.grayed != y.grayed || x.checked != y.checked || x.radio != y.radio ||
        !SameMenus(x.submenu, y.submenu))
      return false;
  }
  return true;
}

QAction* BarAction(Session& s, int command) {
  return s.platform.menu_bar_binding().ActionFor(command);
}

// The client area as shown, one colour per pixel.
QImage ClientPicture(Session& s) {
  return s.view()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb PaletteColour(const FrameBuffer& frame, int index) {
  const PaletteEntry& e = frame.palette[static_cast<std::size_t>(index)];
  return qRgb(e.red, e.green, e.blue);
}

// The number of client pixels that differ from the frame seen through its
// palette, over the client area.
int PictureDifferences(const QImage& shown, const FrameBuffer& frame) {
  int bad = 0;
  for (int y = 0; y < shown.height() && y < kFrameHeight; ++y)
    for (int x = 0; x < shown.width() && x < kFrameWidth; ++x) {
      const int index = frame.pixels[static_cast<std::size_t>(y * kFrameWidth + x)];
      if ((shown.pixel(x, y) & 0xFFFFFF) != (PaletteColour(frame, index) & 0xFFFFFF)) ++bad;
    }
  return bad;
}

#ifdef WELLORY_TOOL_PATH
// `wellory-tool render` of the same file, as colour indices.
QImage RenderWithTool(const QString& rom, const QStringList& args, const QString& out) {
  QProcess p;
  p.start(WELLORY_TOOL_PATH, QStringList{"render", rom, "--out", out} + args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QImage(out);
}
#endif

bool IsPulse(int index) {
  return index >= 64 && index < 80;
}

}  // namespace

class EditorWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;

  // A session with the fixture loaded from the command line path, the window
  // at full size and the level select screen drawn; level (1..16) opened
  // when given.
  std::unique_ptr<Session> LoadedSession(int level = 0) {
    auto s = qt::testing::LoadedSession(WriteFixtureRom(dir_));
    if (level > 0) s->OpenLevel(level);
    return s;
  }

  // Opens level n with a click on the level select screen.
 private slots:
  void startsAtTheScreensScaleAndCentred() {
    Session s;
    const ScreenSize screen = s.platform.Screen();
    double scale = (screen.height - 80) / 650.0;
    if (scale > 1.0) scale = 1.0;
    QCOMPARE(s.editor->window_scale, scale);
    const QSize client(static_cast<int>(scale * 520.0), static_cast<int>(scale * 650.0));
    QCOMPARE(s.view()->size(), client);
    QCOMPARE(s.window()->windowTitle(), QString("Wellory"));
    const QRect g = s.window()->screen()->geometry();
    QVERIFY(std::abs(s.window()->geometry().center().x() - g.center().x()) <= 2);
    QVERIFY(!s.window()->windowIcon().isNull());
  }

  void resizingKeepsTheProportion() {
    Session s;
    // Width-driven, capped at the full frame.
    s.Resize(900, 300);
    QCOMPARE(s.editor->window_scale, 1.0);
    QCOMPARE(s.view()->size(), QSize(520, 650));
    // Narrower: the scale follows the client width.
    s.Resize(416, s.window()->height());
    QCOMPARE(s.editor->window_scale, 0.8);
    QCOMPARE(s.view()->size(), QSize(416, 520));
    // Only the height changed: the height drives.
    s.Resize(416, s.window()->height() - 130);
    QCOMPARE(s.view()->size(), QSize(312, 390));
    QCOMPARE(s.editor->window_scale, 0.6);
  }

  // A resize the window system makes (the user dragging an edge through the
  // window manager) is followed as it comes; the picture fits inside with
  // colour 0 around it, and the size is set once the drag has gone quiet.
  void dragFollowsTheWindowSystemUntilItSettles() {
    Session s;
    s.FullSize();
    s.platform.OpenFile(WriteFixtureRom(dir_));
    const int bar = s.window()->height() - s.view()->height();
    s.window()->resize(520, 450 + bar);  // the bottom edge up by 200
    QCoreApplication::processEvents();
    QVERIFY(s.platform.resizing());
    QCOMPARE(s.window()->size(), QSize(520, 450 + bar));
    QCOMPARE(s.editor->client_width, 360);  // fitted, the window left alone
    QCOMPARE(s.editor->client_height, 450);
    s.Frames(2);
    QCoreApplication::processEvents();
    const QImage during = ClientPicture(s);
    QCOMPARE(during.size(), QSize(520, 450));
    const QRgb colour0 = PaletteColour(s.editor->frame, 0);
    for (const QPoint p : {QPoint(519, 0), QPoint(400, 449), QPoint(361, 200)})
      QCOMPARE(during.pixel(p), colour0);
    // Quiet for the settling time: only the height changed, so it drives.
    QTRY_VERIFY_WITH_TIMEOUT(!s.platform.resizing(), 2000);
    QCoreApplication::processEvents();
    QCOMPARE(s.view()->size(), QSize(360, 450));
    QCOMPARE(s.editor->window_scale, 360 / 520.0);
    // Mouse messages come only from over the picture.
    s.Resize(520, 650 + bar);
    s.window()->resize(700, 650 + bar);
    QCoreApplication::processEvents();
    s.MoveTo(600, 100);
    QVERIFY(s.editor->mouse_x != 600);
    QTRY_VERIFY_WITH_TIMEOUT(!s.platform.resizing(), 2000);
    QCOMPARE(s.view()->size(), QSize(520, 650));
  }

  // Each file dialog opens where the last file loaded or saved in this run
  // is (the working directory at first), and the toolkit keeps no history
  // of its own in the user's settings.
  void fileDialogsOpenWhereTheLastFileWasAndKeepNothing() {
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + "/.config");
    QFile::remove(config + "/QtProject.conf");
    Session s;
    QVERIFY(QDir(dir_.path()).mkpath("from command line"));
    QVERIFY(QDir(dir_.path()).mkpath("saved"));
    QStringList opened_in;
    auto cancel_noting_the_folder = [&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      if (!d) return;
      opened_in << QDir(d->directory()).absolutePath();
      d->reject();
    };
    ModalDriver driver;
    driver.Next(cancel_noting_the_folder);
    BarAction(s, cmd::kLoadRom)->trigger();
    s.platform.OpenFile(WriteFixtureRom(dir_, "from command line/given.118"));
    driver.Next(cancel_noting_the_folder);
    BarAction(s, cmd::kLoadTld)->trigger();
    // Saved by a full name typed in: the next dialog opens there.
    const QString saved = dir_.filePath("saved/copy.118");
    driver.Next([&](QWidget* w) {
      auto* d = qobject_cast<QFileDialog*>(w);
      auto* name = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
      if (!name) return;
      opened_in << QDir(d->directory()).absolutePath();
      name->setText(saved);
      QTest::keyClick(name, Qt::Key_Return);
    });
    BarAction(s, cmd::kSaveRom)->trigger();
    driver.Next(cancel_noting_the_folder);
    BarAction(s, cmd::kSaveTld)->trigger();
    QCOMPARE(driver.ran(), 4);
    QVERIFY(QFile::exists(saved));
    const QStringList expected = {QDir::currentPath(), dir_.filePath("from command line"),
                                  dir_.filePath("from command line"), dir_.filePath("saved")};
    QCOMPARE(opened_in, expected);
    QVERIFY2(!QFile::exists(config + "/QtProject.conf"), qPrintable(config));
  }

  void menusFollowTheModel() {
    Session s;
    QCOMPARE(MenusMismatch(s), QString());
    // Before a load only File and Help act.
    QVERIFY(!BarAction(s, cmd::kSaveRom)->isEnabled());
    QVERIFY(!BarAction(s, cmd::kCopy)->isEnabled());
    QVERIFY(BarAction(s, cmd::kLoadRom)->isEnabled());
    QVERIFY(BarAction(s, cmd::kView3d)->isChecked());

    s.FullSize();
    s.platform.OpenFile(WriteFixtureRom(dir_));
    s.Frames(1);
    QCOMPARE(s.editor->mode, EditorMode::LevelSelect);
    QCOMPARE(MenusMismatch(s), QString());
    QVERIFY(BarAction(s, cmd::kSaveRom)->isEnabled());
    QVERIFY(!BarAction(s, cmd::kCopy)->isEnabled());

    s.OpenLevel(6);
    QCOMPARE(s.editor->mode, EditorMode::ShapeView);
    QCOMPARE(MenusMismatch(s), QString());
    QVERIFY(BarAction(s, cmd::kCopy)->isEnabled());
    QVERIFY(!BarAction(s, cmd::kPaste)->isEnabled());

    // Chosen from the menu bar: the command reaches the core's table.
    BarAction(s, cmd::kEditLevel)->trigger();
    QCOMPARE(s.editor->mode, EditorMode::SegmentEdit);
    QCOMPARE(BarAction(s, cmd::kEditLevel)->text(), QString("&End Edit"));
    QCOMPARE(s.platform.context_menu_binding().ActionFor(cmd::kEditLevel)->text(),
             QString("&End Edit"));
    QCOMPARE(MenusMismatch(s), QString());

    BarAction(s, cmd::kCopy)->trigger();
    QVERIFY(BarAction(s, cmd::kPaste)->isEnabled());
    QVERIFY(s.platform.context_menu_binding().ActionFor(cmd::kPaste)->isEnabled());
    BarAction(s, cmd::kClaw)->trigger();
    QVERIFY(!s.editor->show_claw);
    QVERIFY(!BarAction(s, cmd::kClaw)->isChecked());
    BarAction(s, cmd::kView2d)->trigger();
    QVERIFY(s.editor->flat_view);
    QVERIFY(!BarAction(s, cmd::kView3d)->isChecked());
    QCOMPARE(MenusMismatch(s), QString());

    // A new load goes to the level select screen with the text kept.
    s.platform.OpenFile(WriteFixtureRom(dir_));
    QCOMPARE(s.editor->mode, EditorMode::LevelSelect);
    QCOMPARE(BarAction(s, cmd::kEditLevel)->text(), QString("&End Edit"));
    QCOMPARE(MenusMismatch(s), QString());

    // The same steps on the scripted platform end with the same menus.
    HeadlessPlatform headless;
    Editor reference(headless);
    const QString rom = WriteFixtureRom(dir_);
    const QPoint c = Session::LevelCentre(6);
    const std::string script = "screen 1920 1080\nanswer open " + rom.toStdString() +
                               "\ncommand LoadRom\nframe\nmouse move " + std::to_string(c.x()) +
                               " " + std::to_string(c.y()) + "\nmouse lup " +
                               std::to_string(c.x()) + " " + std::to_string(c.y()) +
                               "\nframe\nmouse ldown " + std::to_string(c.x()) + " " +
                               std::to_string(c.y()) +
                               "\nframe\ncommand EditLevel\ncommand Copy\ncommand Claw\n"
                               "command View2d\nanswer open " +
                               rom.toStdString() + "\ncommand LoadRom\nframe\n";
    ReplayScript parsed;
    std::string error;
    QVERIFY2(ReadReplayScript(script, parsed, error), error.c_str());
    const ReplayOutcome outcome = RunReplay(parsed, headless, reference, {});
    QVERIFY2(outcome.exit_code == kReplayOk, outcome.error.c_str());
    QVERIFY(SameMenus(reference.main_menu, s.editor->main_menu));
    QVERIFY(SameMenus(reference.popup_menu, s.editor->popup_menu));
  }

  void keysReachTheCoreAsPressedOrHeld() {
    auto s = LoadedSession(1);
    QCOMPARE(s->editor->mode, EditorMode::ShapeView);
    const int shape = CurrentShape(*s->editor);
    auto x0 = [&] { return s->editor->data.coords.shape_x[shape][0]; };

    // Held: the arrow moves the shape once per frame while it is down.
    const double start = x0();
    QTest::keyPress(s->view(), Qt::Key_Right);
    s->Frames(3);
    QCOMPARE(x0(), start + 3.0);
    QTest::keyRelease(s->view(), Qt::Key_Right);
    s->Frames(2);
    QCOMPARE(x0(), start + 3.0);

    // Pressed: Z turns the shape once per press, however long it is held,
    // and auto-repeat is no new press.
    const double before = x0();
    QTest::keyPress(s->view(), Qt::Key_Z);
    s->Frames(1);
    const double turned = x0();
    QVERIFY(turned != before);
    // A window system repeats a held key as releases and presses marked as
    // repeats.
    for (int i = 0; i < 3; ++i) {
      QKeyEvent up(QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), true);
      QApplication::sendEvent(s->view(), &up);
      QKeyEvent down(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, QStringLiteral("z"), true);
      QApplication::sendEvent(s->view(), &down);
      s->Frames(1);
    }
    QCOMPARE(x0(), turned);
    QTest::keyRelease(s->view(), Qt::Key_Z);
    // Pressed and released between two frames is not a press.
    QTest::keyClick(s->view(), Qt::Key_Z);
    s->Frames(1);
    QCOMPARE(x0(), turned);

    // Two keys going down one after the other both count.
    QTest::keyPress(s->view(), Qt::Key_W);
    QTest::keyPress(s->view(), Qt::Key_Q);
    QCOMPARE(QueryKey(s->editor->keys, 'W'), std::uint16_t{0x8001});
    QCOMPARE(QueryKey(s->editor->keys, 'Q'), std::uint16_t{0x8001});
    QTest::keyRelease(s->view(), Qt::Key_Q);
    QTest::keyRelease(s->view(), Qt::Key_W);

    // Keypad keys reach the core as keypad keys.
    QTest::keyPress(s->view(), Qt::Key_4, Qt::KeypadModifier);
    QCOMPARE(QueryKey(s->editor->keys, vk::kNumpad4), std::uint16_t{0x8001});
    QTest::keyRelease(s->view(), Qt::Key_4, Qt::KeypadModifier);
    QCOMPARE(QueryKey(s->editor->keys, vk::kNumpad4), std::uint16_t{0});

    // Losing the keyboard releases every key.
    QTest::keyPress(s->view(), Qt::Key_Right);
    QWidget other;
    QVERIFY(ActivateOther(other));
    QVERIFY(!s->platform.IsForeground());
    QVERIFY(s->Activate());
    const double still = x0();
    s->Frames(2);
    QCOMPARE(x0(), still);
  }

  void keysHeldThroughAModalCountOnlyAfterRelease() {
    auto s = LoadedSession(1);
    const int shape = CurrentShape(*s->editor);
    auto x0 = [&] { return s->editor->data.coords.shape_x[shape][0]; };
    // The arrow is down while the context menu opens and is closed with Esc:
    // afterwards it is neither held nor pressed.
    QTest::keyPress(s->view(), Qt::Key_Right);
    ModalDriver driver;
    driver.Next([&](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }, true);
    s->Click(200, 300, Qt::RightButton);
    s->Frames(1);
    QCOMPARE(driver.ran(), 1);
    QCOMPARE(QueryKey(s->editor->keys, vk::kRight), std::uint16_t{0});
    QTest::keyRelease(s->view(), Qt::Key_Right);
    // The offscreen platform may leave the closed menu as the active window
    // in a slow run; another window in between gives the keyboard back.
    QWidget other;
    QVERIFY(ActivateOther(other));
    QVERIFY(s->Activate());
    QTRY_VERIFY(s->platform.IsForeground());
    // Released and pressed again, it moves the shape on every frame.
    const double before = x0();
    QTest::keyPress(s->view(), Qt::Key_Right);
    s->Frames(2);
    QCOMPARE(x0(), before + 2.0);
    QTest::keyRelease(s->view(), Qt::Key_Right);
  }

  void backgroundWindowIgnoresTheKeyboard() {
    auto s = LoadedSession(2);
    const int shape = CurrentShape(*s->editor);
    QWidget other;
    QVERIFY(ActivateOther(other));
    // Keys typed elsewhere are not the editor's.
    const double before = s->editor->data.coords.shape_x[shape][0];
    QTest::keyPress(&other, Qt::Key_Right);
    s->Frames(2);
    QTest::keyRelease(&other, Qt::Key_Right);
    QCOMPARE(s->editor->data.coords.shape_x[shape][0], before);
  }

  void angleStepDialogIsFilledAndConfirmed() {
    auto s = LoadedSession(3);
    ModalDriver driver;
    QString& problems = driver.problems;
    driver.Next([&](QWidget* w) {
      auto* d = driver.Expect<QDialog>(w, "Angle Step");
      if (!d) return;
      auto* edit = d->findChild<QLineEdit*>("control_1000");
      auto* label = d->findChild<QLabel*>("control_1002");
      auto* ok = d->findChild<QPushButton*>("control_1001");
      auto* cancel = d->findChild<QPushButton*>("control_1003");
      if (!edit || !label || !ok || !cancel) {
        problems += "controls missing; ";
        d->done(0);
        return;
      }
      if (edit->text() != "15") problems += "start text " + edit->text() + "; ";
      if (!(label->alignment() & Qt::AlignRight)) problems += "label not right-aligned; ";
      if (label->geometry().right() >= edit->geometry().left())
        problems += "label overlaps the field; ";
      if (!ok->isDefault()) problems += "OK not default; ";
      if (d->focusWidget() != edit) problems += "focus not in the field; ";
      // Esc leaves the dialog open.
      QTest::keyClick(d, Qt::Key_Escape);
      if (!d->isVisible()) problems += "Esc closed the dialog; ";
      edit->setText("7.5");
      // Enter presses the default button.
      QTest::keyClick(edit, Qt::Key_Return);
    });
    BarAction(*s, cmd::kAngleStep)->trigger();
    QCOMPARE(driver.Unmet(1), QString());
    QCOMPARE(s->editor->angle_step, 7.5);
  }

  void refusedNumberWarnsAndKeepsTheDialog() {
    auto s = LoadedSession(3);
    ModalDriver driver;
    QString& problems = driver.problems;
    driver.Next([&](QWidget* w) {
      auto* d = driver.Expect<QDialog>(w, "Angle Step");
      auto* edit = d ? d->findChild<QLineEdit*>("control_1000") : nullptr;
      auto* ok = d ? d->findChild<QPushButton*>("control_1001") : nullptr;
      if (!edit || !ok) {
        problems += "controls missing; ";
        if (d) d->done(0);
        return;
      }
      edit->setText("abc");
      ok->click();  // the warning runs inside this click; the driver answers it
      if (!d->isVisible()) problems += "dialog closed after the warning; ";
      d->findChild<QPushButton*>("control_1003")->click();
    });
    driver.Next([&](QWidget* w) {
      auto* box = driver.Expect<QMessageBox>(w, "Wellory");
      if (!box) return;
      if (box->text() != "Please enter a number") problems += "text " + box->text() + "; ";
      if (box->icon() != QMessageBox::Warning) problems += "icon; ";
      box->button(QMessageBox::Ok)->click();
    });
    BarAction(*s, cmd::kAngleStep)->trigger();
    QCOMPARE(driver.Unmet(2), QString());
    QCOMPARE(s->editor->angle_step, 15.0);
  }

  void scalePointsCheckBoxEnablesTheSecondField() {
    auto s = LoadedSession(1);
    const int shape = CurrentShape(*s->editor);
    const double x = s->editor->data.coords.shape_x[shape][0];
    const double y = s->editor->data.coords.shape_y[shape][0];
    ModalDriver driver;
    QString& problems = driver.problems;
    driver.Next([&](QWidget* w) {
      auto* d = driver.Expect<QDialog>(w, "Scale Points");
      auto* ex = d ? d->findChild<QLineEdit*>("control_1000") : nullptr;
      auto* ey = d ? d->findChild<QLineEdit*>("control_1004") : nullptr;
      auto* box = d ? d->findChild<QCheckBox*>("control_1007") : nullptr;
      auto* ylabel = d ? d->findChild<QLabel*>("control_1008") : nullptr;
      if (!ex || !ey || !box || !ylabel) {
        problems += "controls missing; ";
        if (d) d->done(0);
        return;
      }
      if (!box->isChecked() || ey->isEnabled() || ylabel->isEnabled()) problems += "start state; ";
      QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
      if (box->isChecked() || !ey->isEnabled() || !ylabel->isEnabled())
        problems += "after the click; ";
      ex->setText("200");
      ey->setText("50");
      d->findChild<QPushButton*>("control_1001")->click();
    });
    BarAction(*s, cmd::kScalePoints)->trigger();
    QCOMPARE(driver.Unmet(1), QString());
    QCOMPARE(s->editor->data.coords.shape_x[shape][0], (x - 128) * 2.0 + 128);
    QCOMPARE(s->editor->data.coords.shape_y[shape][0], (y - 128) * 0.5 + 128);
  }

  void aboutBoxShowsTheIconAndPicture() {
    Session s;
    ModalDriver driver;
    QString& problems = driver.problems;
    driver.Next([&](QWidget* w) {
      auto* d = driver.Expect<QDialog>(w, "About Wellory");
      if (!d) return;
      int pictures = 0;
      for (QLabel* l : d->findChildren<QLabel*>())
        if (!l->pixmap().isNull()) ++pictures;
      if (pictures != 2) problems += QString("%1 pictures; ").arg(pictures);
      QTest::keyClick(d, Qt::Key_Escape);
      if (!d->isVisible()) problems += "Esc closed it; ";
      d->findChild<QPushButton*>("control_1001")->click();
    });
    BarAction(s, cmd::kAbout)->trigger();
    QCOMPARE(driver.Unmet(1), QString());
  }

  void refusedFileShowsTheWarning() {
    Session s;
    const QString path = dir_.filePath("not-a-rom.118");
    {
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray(2048, '\x11'));
    }
    ModalDriver driver;
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    driver.Next([&](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
      }
    });
    s.platform.OpenFile(path);
    QCOMPARE(driver.ran(), 1);
    // The warning, then why.
    QCOMPARE(text, QString("Not a valid Tempest ROM 118 file\nnot-a-rom.118: not a ROM 118 image: "
                           "starts with 11 11 11 11, not 3B 01 CE 3C"));
    QCOMPARE(caption, QString("Wellory"));
    QCOMPARE(icon, QMessageBox::Warning);
    QCOMPARE(s.editor->mode, EditorMode::Attract);
  }

  void loadRomThroughTheFileDialog() {
    Session s;
    const QString rom = WriteFixtureRom(dir_, "picked.118");
    ModalDriver driver;
    QString& problems = driver.problems;
    driver.Next([&](QWidget* w) {
      auto* d = driver.Expect<QFileDialog>(w, "Load ROM 118 File");
      if (!d) return;
      if (!d->nameFilters().join(";").contains("*.118")) problems += "filter; ";
      if (d->acceptMode() != QFileDialog::AcceptOpen) problems += "mode; ";
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      if (!name) {
        problems += "no name field; ";
        d->reject();
        return;
      }
      name->setText(rom);
      QTest::keyClick(name, Qt::Key_Return);
    });
    BarAction(s, cmd::kLoadRom)->trigger();
    QCOMPARE(driver.Unmet(1), QString());
    QCOMPARE(s.editor->mode, EditorMode::LevelSelect);
    QVERIFY(BarAction(s, cmd::kSaveRom)->isEnabled());
  }

  void closingAsksAndCancelKeepsTheWindow() {
    Session s;
    s.platform.SetAutomaticFrames(true);
    ModalDriver driver;
    long frames_during_box = -1;
    long frames_at_open = 0;
    driver.Next([&](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      if (!box) return;
      frames_at_open = s.platform.frames_run();
      QTest::qWait(120);  // the frame timer keeps firing inside the box
      frames_during_box = s.platform.frames_run() - frames_at_open;
      if (box->text() == "Exit Wellory?" && box->icon() == QMessageBox::Question)
        box->button(QMessageBox::Cancel)->click();
    });
    s.window()->close();
    QCOMPARE(driver.ran(), 1);
    QCOMPARE(frames_during_box, 0L);
    QVERIFY(s.window()->isVisible());
    QVERIFY(!s.platform.destroyed());
    // Frames run again once the box is gone.
    const long after = s.platform.frames_run();
    QTRY_VERIFY_WITH_TIMEOUT(s.platform.frames_run() > after + 2, 2000);

    driver.Next([&](QWidget* w) {
      if (auto* box = qobject_cast<QMessageBox*>(w)) box->button(QMessageBox::Ok)->click();
    });
    s.window()->close();
    QCOMPARE(driver.ran(), 2);
    QVERIFY(s.platform.destroyed());
    QVERIFY(!s.window()->isVisible());
  }

  void noFrameWhileAMenuIsOpen() {
    Session s;
    s.platform.SetAutomaticFrames(true);
    QTRY_VERIFY_WITH_TIMEOUT(s.platform.frames_run() > 2, 2000);
    QMenu* file = s.platform.menu_bar_binding().TopLevelMenu(0);
    QVERIFY(file);
    file->popup(s.window()->mapToGlobal(QPoint(0, 20)));
    QTRY_VERIFY(QApplication::activePopupWidget() == file);
    const long at_open = s.platform.frames_run();
    QTest::qWait(120);
    QCOMPARE(s.platform.frames_run(), at_open);
    file->close();
    QTRY_VERIFY_WITH_TIMEOUT(s.platform.frames_run() > at_open + 2, 2000);
  }

  void droppedFileIsLoaded() {
    Session s;
    const QString rom = WriteFixtureRom(dir_, "dropped.118");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(rom)});
    const QPointF at(100, 100);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.window(), &drop);
    // Loaded once the drop is over, without the click latch of a file dialog.
    QTRY_COMPARE(s.editor->mode, EditorMode::LevelSelect);
    QVERIFY(!s.editor->mouse_latch);
    QVERIFY(BarAction(s, cmd::kSaveRom)->isEnabled());
  }

  void framesFollowTheRefreshRate() {
    Session s;
    s.platform.SetAutomaticFrames(true);
    const long start = s.platform.frames_run();
    QElapsedTimer t;
    t.start();
    QTest::qWait(500);
    const double seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
    const double rate = static_cast<double>(s.platform.frames_run() - start) / seconds;
    // Not thousands a second as an unpaced loop would turn; the start-up
    // animation's own frame times keep it at or below the refresh rate.
    const double refresh = 1e9 / static_cast<double>(s.platform.pacer().period_ns);
    QVERIFY2(rate < refresh * 1.2, qPrintable(QString::number(rate)));
    QVERIFY2(rate > 5, qPrintable(QString::number(rate)));
  }

  void contextMenuOpensAtTheMouseAndRunsTheChoice() {
    auto s = LoadedSession(1);
    ModalDriver driver;
    QPoint shown_at;
    driver.Next(
        [&](QWidget* w) {
          auto* menu = qobject_cast<QMenu*>(w);
          if (!menu) return;
          shown_at = menu->pos();
          QAction* copy = s->platform.context_menu_binding().ActionFor(cmd::kCopy);
          menu->setActiveAction(copy);
          QTest::keyClick(menu, Qt::Key_Return);
        },
        true);
    s->Click(200, 300, Qt::RightButton);
    s->Frames(1);
    QCOMPARE(driver.ran(), 1);
    QCOMPARE(shown_at, s->view()->mapToGlobal(QPoint(200, 300)));
    QVERIFY(s->editor->clipboard_full);
    QVERIFY(BarAction(*s, cmd::kPaste)->isEnabled());
  }

  void pictureIsTheCoresFrame() {
    auto s = LoadedSession();
    const int n = 7;
    const QPoint c = Session::LevelCentre(n);
    s->MoveTo(c.x(), c.y());
    s->Frames(3);
    QCOMPARE(s->window()->windowTitle(), QString("Wellory : Level 7"));
    // The window shows the last presented frame; one more frame presents
    // the one just drawn, and the next one draws the same again.
    FrameBuffer drawn = s->editor->frame;
    s->Frames(1);
    QCoreApplication::processEvents();
    QImage shown = ClientPicture(*s);
    QCOMPARE(shown.size(), QSize(520, 650));
    QCOMPARE(PictureDifferences(shown, drawn), 0);

#ifdef WELLORY_TOOL_PATH
    const QString rom = WriteFixtureRom(dir_, "render.118");
    QImage grid =
        RenderWithTool(rom, {"--grid", "--hover", QString::number(n)}, dir_.filePath("grid.pgm"));
    QVERIFY(!grid.isNull());
    QCOMPARE(grid.size(), QSize(520, 650));
    int bad = 0;
    for (int y = 0; y < 650; ++y)
      for (int x = 0; x < 520; ++x) {
        const int want = qGray(grid.pixel(x, y));
        const int got = drawn.pixels[static_cast<std::size_t>(y * 520 + x)];
        if (IsPulse(want) ? !IsPulse(got) : want != got) ++bad;
      }
    QCOMPARE(bad, 0);
#endif

    s->Click(c.x(), c.y());
    s->Frames(3);
    QCOMPARE(s->editor->mode, EditorMode::ShapeView);
    drawn = s->editor->frame;
    s->Frames(1);
    QCoreApplication::processEvents();
    QCOMPARE(PictureDifferences(ClientPicture(*s), drawn), 0);
#ifdef WELLORY_TOOL_PATH
    QImage level = RenderWithTool(rom, {"--level", QString::number(n)}, dir_.filePath("level.pgm"));
    QVERIFY(!level.isNull());
    bad = 0;
    for (int y = 0; y < 650; ++y)
      for (int x = 0; x < 520; ++x)
        if (qGray(level.pixel(x, y)) != drawn.pixels[static_cast<std::size_t>(y * 520 + x)]) ++bad;
    QCOMPARE(bad, 0);
#endif
  }

  // Each presentation reaches the window itself (not only the widget's own
  // picture): a change of one pixel anywhere, of a line, of everything back
  // to black, and of the palette alone.
  void everyChangeReachesTheWindow() {
    Session s;
    s.FullSize();
    QCOMPARE(s.view()->size(), QSize(520, 650));
    const QPoint client = s.view()->mapTo(s.window(), QPoint(0, 0));
    auto on_screen = [&] {
      QCoreApplication::processEvents();
      const QImage window = s.window()->screen()->grabWindow(s.window()->winId()).toImage();
      return window.copy(QRect(client, QSize(520, 650))).convertToFormat(QImage::Format_RGB32);
    };
    auto frame = std::make_unique<FrameBuffer>();
    SetDefaultPalette(*frame);
    auto set = [&](int x, int y, int colour) {
      frame->pixels[static_cast<std::size_t>(y * kFrameWidth + x)] =
          static_cast<std::uint8_t>(colour);
    };
    struct Step {
      const char* what;
      std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"first frame", [&] { set(100, 100, 127); }},
        {"top-left pixel", [&] { set(0, 0, 95); }},
        {"bottom-right pixel", [&] { set(519, 649, 47); }},
        {"pixels either side of a word edge", [&] { set(7, 300, 31), set(8, 301, 31); }},
        {"a pixel changed back", [&] { set(0, 0, 0); }},
        {"a long line",
         [&] {
           for (int x = 3; x < 517; ++x) set(x, 400 + x / 10, 111);
         }},
        {"a new palette",
         [&] {
           for (int i = 0; i < 128; ++i)
             SetPaletteEntry(*frame, i, static_cast<std::uint8_t>(255 - i), 10, 20);
         }},
        {"all black", [&] { ClearFrame(*frame); }},
    };
    for (const Step& step : steps) {
      step.change();
      s.view()->Present(*frame);
      QVERIFY2(PictureDifferences(on_screen(), *frame) == 0, step.what);
    }
    // A window uncovered again is painted from the picture as shown.
    set(260, 325, 127);
    s.view()->Present(*frame);
    s.view()->repaint();
    QCOMPARE(PictureDifferences(on_screen(), *frame), 0);
  }

  void smallerWindowDrawsSmallerTopLeft() {
    Session s;
    s.platform.OpenFile(WriteFixtureRom(dir_));
    s.Resize(260, s.window()->height());
    QCOMPARE(s.view()->size(), QSize(260, 325));
    s.Frames(2);
    FrameBuffer drawn = s.editor->frame;
    s.Frames(1);
    QCoreApplication::processEvents();
    const QImage shown = ClientPicture(s);
    QCOMPARE(shown.size(), QSize(260, 325));
    QCOMPARE(PictureDifferences(shown, drawn), 0);
    // Nothing is drawn beyond the scaled part of the frame.
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = (y < 330 ? 265 : 0); x < kFrameWidth; ++x)
        QCOMPARE(int(drawn.pixels[static_cast<std::size_t>(y * kFrameWidth + x)]), 0);
  }
};

QTEST_MAIN(EditorWindowTest)
#include "editor_window_test.moc"
