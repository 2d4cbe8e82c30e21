/*
 * Turns the core's requests for message boxes and dialogs into modal Qt widgets and hands the
 * user's answers back. A message box is a blocking call that maps the pressed button to a
 * BoxAnswer. A template dialog is built once: the font gives the base units, the units give pixel
 * rectangles, and each control becomes a child widget that can be found by id. From then on the
 * handler is in charge: it gets an Init event before the dialog is shown, then Command events for
 * clicks, Esc and window closing, and works on the controls through DialogView. The dialog stays
 * open until the handler calls EndDialog, after which it gets no more commands.
 */
#include "modal.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStyle>

#include "dialog_resources.h"

namespace wellory::qt {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A box raised by a dialog goes below it (above when the screen has no room
// there), so that the field it is about stays in sight.
void PlaceBesideDialog(QMessageBox& box, QWidget* owner) {
  auto* dialog = qobject_cast<QDialog*>(owner);
  // With an owner that is no dialog, or a dialog not yet shown (a box raised during Init), the box
  // is left where Qt puts it.
  if (!dialog || !dialog->isVisible() || !dialog->screen()) return;
  box.adjustSize();
  const QRect around = dialog->frameGeometry();
  const QRect screen = dialog->screen()->availableGeometry();
  const QSize size = box.sizeHint();
  constexpr int kGap = 8;
  // move() places the frame, which is not known before the box is shown:
  // allow for a title bar.
  const int title = box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
  int y = around.bottom() + kGap;
  // Example: dialog from 500 to 900, title 30, box 150 high, screen bottom 1079. Below would need
  // 908 + 30 + 150 = 1088, so the box goes above, at 500 - 8 - 30 - 150 = 312.
  if (y + title + size.height() > screen.bottom()) y = around.top() - kGap - title - size.height();
  // Centred on the dialog, then kept on the screen. The inner max matters for a box wider than the
  // screen: std::clamp needs its upper bound not to be below the lower one.
  const int x = std::clamp(around.center().x() - size.width() / 2, screen.left(),
                           std::max(screen.left(), screen.right() - size.width()));
  // With no room above either, the box starts at the top of the screen and may cover the dialog.
  box.move(x, std::max(screen.top(), y));
}

}  // namespace

BoxAnswer ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) {
  const QMessageBox::Icon icon =
      request.icon == BoxIcon::Question ? QMessageBox::Question : QMessageBox::Warning;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton first = QMessageBox::Ok;
  switch (request.buttons) {
    case BoxButtons::Ok:
      buttons = QMessageBox::Ok;
      first = QMessageBox::Ok;
      break;
    case BoxButtons::OkCancel:
      buttons = QMessageBox::Ok | QMessageBox::Cancel;
      first = QMessageBox::Ok;
      break;
    case BoxButtons::YesNo:
      buttons = QMessageBox::Yes | QMessageBox::No;
      first = QMessageBox::Yes;
      break;
  }
  QMessageBox box(icon, FromUtf8(request.caption), FromUtf8(request.text), buttons, owner);
  box.setObjectName("wellory_message_box");
  box.setDefaultButton(first);  // the first button is the default, as on Windows
  box.setWindowModality(Qt::ApplicationModal);
  // Needs the text and buttons in place, since the position is worked out from the box's size
  // hint.
  PlaceBesideDialog(box, owner);
  const int result = box.exec();
  switch (result) {
    case QMessageBox::Ok:
      return BoxAnswer::Ok;
    case QMessageBox::Cancel:
      return BoxAnswer::Cancel;
    case QMessageBox::Yes:
      return BoxAnswer::Yes;
    case QMessageBox::No:
      return BoxAnswer::No;
    default:
      // The result was none of the four buttons, so the answer depends on which set was offered.
      return DismissedAnswer(request.buttons);
  }
}

DialogBaseUnits BaseUnitsFor(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  DialogBaseUnits units;
  // The string has 52 letters, so width / 26 is twice their average width, and (n + 1) / 2 halves
  // it with rounding. Example: width 350 gives 13, then 7 (350 / 52 is 6.7). The lower bound of 1
  // keeps controls from collapsing to nothing.
  units.x = std::max(1, (width / 26 + 1) / 2);
  units.y = std::max(1, metrics.height());
  return units;
}

namespace {

// MulDiv: a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c) {
  // The product is formed in 64 bits so it can't overflow. Negative products are rounded as
  // positive ones and negated, because integer division truncates towards zero: -5 * 6 / 4 gives
  // -((30 + 2) / 4) = -8. c must be positive.
  const long long p = static_cast<long long>(a) * b;
  const long long q = p >= 0 ? (p + c / 2) / c : -((-p + c / 2) / c);
  return static_cast<int>(q);
}

}  // namespace

QRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height) {
  // With units 6 x 13, a 50 x 14 control becomes 75 x 23 pixels. Position and size are rounded
  // separately, so a right edge may be a pixel off the rounded sum: x 1 and width 1 give 2 + 2 =
  // 4, while 2 units alone give 3.
  return QRect(MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(width, units.x, 4),
               MulDiv(height, units.y, 8));
}

// Starts from the application font, so a template without a font name or with a size of 0 keeps
// the application's own. The same font must be used for the base units and for the widgets, or
// texts won't fit their controls.
QFont DialogFont(const DialogTemplate& dialog) {
  QFont font = QApplication::font();
  if (!dialog.font_name.empty()) font.setFamily(FromUtf8(dialog.font_name));
  if (dialog.font_points > 0) font.setPointSize(dialog.font_points);
  // A font the system does not have falls back to its ordinary sans face.
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/wellory/wellory-%1.png").arg(size), QSize(size, size));
  return icon;
}

// Unknown resource numbers give a null pixmap, which leaves a label blank.
QPixmap ResourcePixmap(int resource, const QSize& size) {
  if (resource == kIconResource) return ApplicationIcon().pixmap(size);
  if (resource == kAboutBitmapResource) {
    QPixmap picture(QStringLiteral(":/wellory/wellory-about.png"));
    // An invalid size asks for the bitmap at its natural size. Otherwise it is fitted inside the
    // size with its proportions kept, so it may be smaller in one direction.
    if (size.isValid() && !picture.isNull())
      return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
  }
  return {};
}

namespace {

// A dialog built from a template; its procedure sees it through DialogView.
class TemplateDialog : public QDialog, public DialogView {
 public:
  // The handler is kept by reference and must outlive the dialog.
  TemplateDialog(QWidget* owner, const DialogTemplate& dialog, const DialogHandler& handler)
      : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
        handler_(handler) {
    setObjectName(QStringLiteral("wellory_dialog_%1").arg(dialog.id));
    setWindowTitle(FromUtf8(dialog.caption));
    setWindowModality(Qt::ApplicationModal);
    setSizeGripEnabled(false);
    const QFont font = DialogFont(dialog);
    setFont(font);
    // Must be set before the loop below, because MakeControl converts each rectangle with these
    // units.
    units_ = BaseUnitsFor(font);
    const QRect client =
        DialogRectToPixels(units_, dialog.x, dialog.y, dialog.width, dialog.height);
    setFixedSize(client.size());
    offset_ = client.topLeft();

    QWidget* previous_tab = nullptr;
    std::vector<QWidget*> group_boxes;
    for (const DialogControl& c : dialog.controls) {
      QWidget* w = MakeControl(c);
      if (!w) continue;
      if (c.kind == ControlKind::GroupBox) group_boxes.push_back(w);
      if ((c.style & style::kDisabled) != 0) w->setEnabled(false);
      if (w->focusPolicy() != Qt::NoFocus) {
        // Tab order follows the template's order: each tab stop is linked to the one before it,
        // and the first is remembered for the initial focus. Focusable controls without the style
        // can be reached by mouse but not by Tab.
        if ((c.style & style::kTabStop) != 0) {
          w->setFocusPolicy(Qt::StrongFocus);
          if (!first_tab_stop_) first_tab_stop_ = w;
          if (previous_tab) QWidget::setTabOrder(previous_tab, w);
          previous_tab = w;
        } else {
          w->setFocusPolicy(Qt::ClickFocus);
        }
      }
      // Controls with a negative id can't be reached through DialogView. If an id occurs twice,
      // emplace keeps the first widget.
      if (c.id >= 0) controls_.emplace(c.id, w);
    }
    // Siblings stack in order of creation, so a group box made after its contents would otherwise
    // lie over them and take their clicks.
    for (QWidget* g : group_boxes) g->lower();  // a frame behind what it groups
  }

  // Position of the dialog's client area relative to the owner's client area.
  QPoint offset() const { return offset_; }
  bool ended() const { return ended_; }

  void Start() {
    // Set before Init so that an EndDialog from within the handler already goes through done().
    running_ = true;
    const bool default_focus = handler_(*this, DialogEvent::Init, 0, 0);
    // The handler may end the dialog during Init. exec() would then show it again and wait for an
    // end that has already happened.
    if (ended_) return;
    if (default_focus && first_tab_stop_) {
      // Tab focus, so an edit field's text comes up selected.
      first_tab_stop_->setFocus(Qt::TabFocusReason);
    }
    exec();
  }

  // --- DialogView ---
  std::string GetItemText(int id, int max_chars) override {
    // Keeps max_chars - 1 below from going negative. An unknown id gives an empty text, since
    // qobject_cast passes a null pointer through.
    if (max_chars <= 0) return {};
    QWidget* w = Find(id);
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      text = e->text();
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      text = l->text();
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      text = b->text();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      text = g->title();
    }
    // A buffer of max_chars holds max_chars - 1 characters and the end mark.
    const auto limit = static_cast<std::size_t>(max_chars - 1);
    QByteArray bytes = text.left(static_cast<qsizetype>(limit)).toUtf8();
    std::string out(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // The first cut counted UTF-16 units, this one counts bytes. Example: max_chars 5 gives a
    // limit of 4; "naïve" is cut to "naïv", which is 5 bytes in UTF-8, and then to "naï".
    if (out.size() > limit) out.resize(limit);
    return out;
  }
  // Unknown ids are ignored. Icons and pictures are labels too, so setting a text on one replaces
  // its pixmap.
  void SetItemText(int id, const std::string& text) override {
    QWidget* w = Find(id);
    const QString t = FromUtf8(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setText(t);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      l->setText(t);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      b->setText(t);
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      g->setTitle(t);
    }
  }
  void SetCheck(int id, bool checked) override {
    // Setting the mark sends no click to the procedure.
    if (auto* c = qobject_cast<QCheckBox*>(Find(id))) c->setChecked(checked);
  }
  void EnableItem(int id, bool enabled) override {
    if (QWidget* w = Find(id)) w->setEnabled(enabled);
  }
  BoxAnswer ShowMessageBox(const MessageBoxRequest& request) override {
    // Passing this dialog as the owner is what makes PlaceBesideDialog put the box beside it.
    return qt::ShowMessageBox(this, request);
  }
  void EndDialog(int result) override {
    // Set before done(), so that whatever done() sets off in this class already finds the dialog
    // ended.
    ended_ = true;
    if (running_) done(result);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      // Esc sends IDCANCEL to the procedure, which decides; nothing closes here.
      Send(kIdCancelCommand, kBnClicked);
      event->accept();
      return;
    }
    // The other keys keep QDialog's handling, such as Enter pressing the default button.
    QDialog::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (ended_) {
      event->accept();
      return;
    }
    // Closing from the window system is IDCANCEL too.
    event->ignore();
    Send(kIdCancelCommand, kBnClicked);
  }
  void reject() override {
    // Only the procedure closes the dialog.
    if (ended_) QDialog::reject();
  }

 private:
  QWidget* Find(int id) {
    auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
  }

  void Send(int id, int code) {
    // Every command passes here, so nothing reaches the handler once it has ended the dialog.
    if (ended_) return;
    handler_(*this, DialogEvent::Command, id, code);
  }

  // Makes the widget for one template entry as a child of the dialog, which owns it. A null
  // return, for a kind the switch doesn't know, makes the constructor skip the entry.
  QWidget* MakeControl(const DialogControl& c) {
    const QRect r = DialogRectToPixels(units_, c.x, c.y, c.width, c.height);
    const QString text = FromUtf8(c.text);
    QWidget* w = nullptr;
    switch (c.kind) {
      case ControlKind::Edit: {
        auto* e = new QLineEdit(this);
        e->setText(text);
        e->setFrame((c.style & style::kBorder) != 0);
        if ((c.style & style::kEsNumber) != 0) {
          // Only digits can be typed.
          e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        }
        e->setMaxLength(30000);
        w = e;
        break;
      }
      case ControlKind::Label: {
        auto* l = new QLabel(text, this);
        const Qt::Alignment h =
            (c.ex_style & style::kExRight) != 0 ? Qt::AlignRight : Qt::AlignLeft;
        l->setAlignment(h | Qt::AlignTop);
        // QLabel would otherwise guess the format and render text that looks like markup.
        l->setTextFormat(Qt::PlainText);
        l->setFocusPolicy(Qt::NoFocus);
        w = l;
        break;
      }
      case ControlKind::PushButton:
      case ControlKind::DefaultPushButton: {
        auto* b = new QPushButton(text, this);
        // A focused push button takes over as the default for Enter; the one marked below has that
        // role when no other push button is focused.
        b->setAutoDefault(true);
        if (c.kind == ControlKind::DefaultPushButton) b->setDefault(true);
        // Copied because the lambda runs long after the reference c has gone.
        const int id = c.id;
        QObject::connect(b, &QPushButton::clicked, this, [this, id] { Send(id, kBnClicked); });
        w = b;
        break;
      }
      case ControlKind::CheckBox: {
        auto* b = new QCheckBox(text, this);  // toggles its own mark
        const int id = c.id;
        // clicked comes after the mark has changed. It is not emitted by setChecked, so SetCheck
        // can be called from the handler without calling it again.
        QObject::connect(b, &QCheckBox::clicked, this, [this, id] { Send(id, kBnClicked); });
        w = b;
        break;
      }
      case ControlKind::Icon: {
        // An icon control takes the icon's own size, whatever the template says.
        auto* l = new QLabel(this);
        l->setPixmap(ResourcePixmap(c.resource, QSize(32, 32)));
        l->setGeometry(QRect(r.topLeft(), QSize(32, 32)));
        l->setFocusPolicy(Qt::NoFocus);
        // Returns early to skip the geometry step at the end, which would put back the template's
        // size.
        return l;
      }
      case ControlKind::GroupBox: {
        auto* g = new QGroupBox(text, this);
        g->setFocusPolicy(Qt::NoFocus);
        w = g;
        break;
      }
      case ControlKind::Picture: {
        auto* l = new QLabel(this);
        if ((c.ex_style & style::kExClientEdge) != 0 || (c.style & style::kSsSunken) != 0) {
          l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
          l->setLineWidth(2);
        }
        l->setAlignment(Qt::AlignCenter);
        // Read after the frame is set up: a line width of 2 makes the inset 4, so a 100 x 60
        // control gets a picture of at most 96 x 56. Without a frame the inset is 0.
        const int inset = 2 * l->frameWidth();
        l->setPixmap(ResourcePixmap(
            c.resource, QSize(std::max(1, r.width() - inset), std::max(1, r.height() - inset))));
        l->setFocusPolicy(Qt::NoFocus);
        w = l;
        break;
      }
    }
    if (!w) return nullptr;
    w->setObjectName(c.id >= 0 ? QStringLiteral("control_%1").arg(c.id)
                               : QStringLiteral("control_static"));
    w->setGeometry(r);
    return w;
  }

  const DialogHandler& handler_;
  DialogBaseUnits units_;
  QPoint offset_;
  // Lookup only; the widgets belong to the dialog as their parent.
  std::map<int, QWidget*> controls_;
  QWidget* first_tab_stop_ = nullptr;
  bool running_ = false;
  // Never reset, so a TemplateDialog object serves for one run.
  bool ended_ = false;
};

}  // namespace

void RunTemplateDialog(QWidget* owner, QPoint origin_client, const DialogTemplate& dialog,
                       const DialogHandler& handler) {
  // The dialog lives just for this call, and the value given to EndDialog is not passed on: a
  // handler must store any outcome its caller needs.
  TemplateDialog d(owner, dialog, handler);
  // Example: origin (200, 150) and a template position of (20, 16) with units 6 x 13 give an
  // offset of (30, 26), so the dialog goes to (230, 176).
  d.move(origin_client + d.offset());
  d.Start();
}

}  // namespace wellory::qt
