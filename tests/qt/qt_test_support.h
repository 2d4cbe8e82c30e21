// A fresh editor in a Qt window for each test, and helpers that act inside
// the modal loops the editor opens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "app/frame_loop.h"
#include "core/editor.h"
#include "editor_window.h"
#include "qt_platform.h"
#include "support/rom_fixture.h"

namespace wellory::qt::testing {

// The editor with its window, shown and active, frames run by the test.
struct Session {
  QtPlatform platform;
  std::unique_ptr<Editor> editor;

  Session() {
    platform.SetQuitOnDestroy(false);
    platform.SetAutomaticFrames(false);
    editor = std::make_unique<Editor>(platform);
    platform.Attach(*editor);
    StartEditor(*editor);
    platform.Start();
    (void)Activate();
  }
  ~Session() { editor.reset(); }

  MainWindow* window() const { return platform.window(); }
  FrameView* view() const { return platform.window()->view(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) platform.RunFrameNow();
  }

  // Resizes the window as the window system would for a user, and waits
  // until the editor has settled the size.
  void Resize(int width, int height) {
    window()->resize(width, height);
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(!platform.resizing(), 3000);
    QCoreApplication::processEvents();
  }
  // The client area at 520 x 650, as a user would drag it out.
  void FullSize() { Resize(520, window()->height() + 200); }

  // Pointer in client pixels of the full-size frame. The move reaches the
  // window as the window system hands one over, before this returns. A
  // move of the widget with no button held would warp the real pointer
  // instead: its motion comes when the X server sends it, perhaps after
  // the frame meant to see it, and the real pointer left over the window
  // (the next test's window opens under it) sends motion and enter events
  // of its own that change the hovered level behind the test's back. So
  // the real pointer stays where the desktop parked it, off the window.
  void MoveTo(int x, int y) {
    QWindow* w = window()->windowHandle();
    QTest::mouseMove(w, w->mapFromGlobal(view()->mapToGlobal(QPoint(x, y))));
  }
  void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
    MoveTo(x, y);
    QTest::mousePress(view(), button, Qt::NoModifier, QPoint(x, y));
    QTest::mouseRelease(view(), button, Qt::NoModifier, QPoint(x, y));
  }
  // The centre of level n (1..16) on the level select screen at scale 1.
  static QPoint LevelCentre(int n) { return {128 * ((n - 1) % 4) + 68, 128 * ((n - 1) / 4) + 128}; }
  // The window takes the keyboard, as after a click on it; false when it
  // did not get it in time.
  bool Activate() {
    window()->activateWindow();
    return QTest::qWaitForWindowActive(window());
  }
  // Opens level n of the level select screen as a user does: the pointer
  // over it for a frame, a click, two frames.
  void OpenLevel(int n) {
    const QPoint p = LevelCentre(n);
    MoveTo(p.x(), p.y());
    Frames(1);
    Click(p.x(), p.y());
    Frames(2);
  }
};

// Shows other and gives it the keyboard, as a user switching to another
// window; false when it did not get it in time.
inline bool ActivateOther(QWidget& other) {
  other.show();
  other.activateWindow();
  return QTest::qWaitForWindowActive(&other);
}

// "x,y widthxheight", for messages.
inline QString RectText(const QRect& r) {
  return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A ROM 118 image written by code into a scratch directory.
inline QString WriteFixtureRom(const QTemporaryDir& dir, const QString& name = "fixture.118") {
  const std::vector<std::uint8_t> bytes = wellory::testing::MakeRomBytes();
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

// A session at full size with the ROM at path loaded as from the command
// line, the level select screen drawn.
inline std::unique_ptr<Session> LoadedSession(const QString& rom) {
  auto s = std::make_unique<Session>();
  s->FullSize();
  s->platform.OpenFile(rom);
  s->Frames(2);
  return s;
}

// Runs act on the next modal widget (or popup menu) that opens, from a timer,
// while the code under test sits in its modal loop. Each handler runs once;
// ran() tells whether it did.
class ModalDriver {
 public:
  using Act = std::function<void(QWidget*)>;

  // act for the next modal widget; for popups, the next popup widget.
  void Next(Act act, bool popup = false) {
    auto step = std::make_unique<Step>();
    step->act = std::move(act);
    step->popup = popup;
    // A timer per step: a timer does not fire again while its own slot runs,
    // and a step's action may open the widget of the next step.
    step->timer.setInterval(5);
    const std::size_t index = steps_.size();
    QObject::connect(&step->timer, &QTimer::timeout, [this, index] { Poll(index); });
    step->timer.start();
    steps_.push_back(std::move(step));
  }
  int ran() const { return ran_; }

  // What the steps found wrong, each item ending in "; ": empty when all
  // was as the test expects.
  QString problems;
  // Empty when the first `steps` steps ran and found nothing wrong; else
  // what did not happen and the problems.
  QString Unmet(int steps) const {
    const QString ran = ran_ == steps ? "" : QString("%1 of %2 steps ran; ").arg(ran_).arg(steps);
    return ran + problems;
  }
  // w as a T with the caption given (any caption when empty). When w is no
  // T the problem is noted, a dialog of another kind closed, and the answer
  // null; a T with another caption is noted and still given.
  template <typename T>
  T* Expect(QWidget* w, const QString& caption = {}) {
    T* t = qobject_cast<T*>(w);
    if (!t) {
      problems += "no " + (caption.isEmpty() ? T::staticMetaObject.className() : caption) + "; ";
      if (auto* d = qobject_cast<QDialog*>(w)) d->done(0);
      return nullptr;
    }
    if (!caption.isEmpty() && t->windowTitle() != caption)
      problems += "caption " + t->windowTitle() + "; ";
    return t;
  }

 private:
  struct Step {
    Act act;
    bool popup = false;
    QTimer timer;
  };
  void Poll(std::size_t index) {
    if (index != next_) return;  // steps take their widgets in order
    Step& step = *steps_[index];
    QWidget* w = step.popup ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (!w || !w->isVisible() || Seen(w)) return;
    seen_.emplace_back(w);
    ++next_;
    step.timer.stop();
    step.act(w);
    ++ran_;
  }
  std::vector<std::unique_ptr<Step>> steps_;
  std::size_t next_ = 0;
  int ran_ = 0;
  // A widget an earlier step took (it may still be open while the one it
  // opened closes) is not the next one.
  bool Seen(QWidget* w) const {
    for (const QPointer<QWidget>& p : seen_)
      if (p.data() == w) return true;
    return false;
  }
  std::vector<QPointer<QWidget>> seen_;  // each null once its widget is gone
};

// Types a name into a file dialog and presses Enter; rejects anything else.
inline void TypeIntoFileDialog(QWidget* w, const QString& path) {
  auto* d = qobject_cast<QFileDialog*>(w);
  auto* name = d ? d->findChild<QLineEdit*>("fileNameEdit") : nullptr;
  if (!name) {
    if (d) d->reject();
    return;
  }
  name->setText(path);
  QTest::keyClick(name, Qt::Key_Return);
}

// A file command of the menu bar, typing path into its dialog.
inline bool PickThroughTheMenu(Session& s, int command, const QString& path) {
  ModalDriver driver;
  driver.Next([&](QWidget* w) { TypeIntoFileDialog(w, path); });
  s.platform.menu_bar_binding().ActionFor(command)->trigger();
  return driver.ran() == 1;
}

// The next message box, answered with its button answer; its text to text.
// A box without that button (another box than the question awaited, as
// when a question is no longer asked) ends with its default button, and
// a dialog that is no box is rejected: a check that fails then finds no
// modal loop left open and no button pressed that is not there.
inline void AnswerBox(ModalDriver& driver, QMessageBox::StandardButton answer,
                      QString* text = nullptr) {
  driver.Next([answer, text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) {
      if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
      return;
    }
    if (text) *text = box->text();
    QAbstractButton* button = box->button(answer);
    if (!button) button = box->defaultButton();
    button ? button->click() : box->accept();
  });
}

// The text of the next message box, answered with its default button.
inline void NoteBoxText(ModalDriver& driver, QString& text) {
  driver.Next([&text](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    if (!box) return;
    text = box->text();
    box->defaultButton() ? box->defaultButton()->click() : box->accept();
  });
}

}  // namespace wellory::qt::testing
