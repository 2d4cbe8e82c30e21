/*
 * Shows the core's status sections as one line of text. Show keeps the sections and their joined
 * text, while each paint fits the kept sections anew to the current width, so a resize needs no
 * further call to Show.
 */
#include "status_line.h"

#include <QFontMetricsF>
#include <QPainter>

namespace wellory::qt {

namespace {

constexpr int kMargin = 3;  // pixels around the text

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool SameSections(const StatusSections& a, const StatusSections& b) {
  return a.file == b.file && a.mode == b.mode && a.keys == b.keys && a.notice == b.notice;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("wellory_status"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusLine::Show(const StatusSections& sections) {
  // An empty text_ never counts as up to date, so the first call goes through even when its
  // sections equal the default ones.
  if (SameSections(sections, sections_) && !text_.isEmpty()) return;
  sections_ = sections;
  text_ = FromUtf8(JoinStatus(sections));
  setToolTip(text_);
  update();
}

QString StatusLine::shown() const {
  const QFontMetricsF metrics(font());
  const auto measure = [&metrics](const std::string& utf8) {
    return metrics.horizontalAdvance(FromUtf8(utf8));
  };
  return FromUtf8(FitStatusText(sections_, width() - 2 * kMargin, measure));
}

QSize StatusLine::sizeHint() const {
  return {0, fontMetrics().height() + 2 * kMargin};
}

QSize StatusLine::minimumSizeHint() const {
  return sizeHint();
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   shown());
}

}  // namespace wellory::qt
