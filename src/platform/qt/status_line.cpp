/*
 * Paints two lines of status text and redraws only when the sections handed to it differ. Show
 * keeps the sections and the joined text, but the fitted lines are not stored: Fitted derives them
 * afresh from the sections, the current width and the font. Painting and shown() both go through
 * it, so a resize needs no new Show.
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
  return a.values == b.values && a.file_name == b.file_name && a.file_mark == b.file_mark &&
         a.notice == b.notice && a.keys == b.keys;
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("wellory_status"));
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void StatusLine::Show(const StatusSections& sections) {
  // The empty text lets a first call through even when its sections equal the default ones, so the
  // text and tool tip still get set.
  if (SameSections(sections, sections_) && !text_.isEmpty()) return;
  sections_ = sections;
  text_ = FromUtf8(JoinStatus(sections));
  setToolTip(text_);
  update();
}

StatusLines StatusLine::Fitted() const {
  const QFontMetricsF metrics(font());
  const auto measure = [&metrics](const std::string& utf8) {
    return metrics.horizontalAdvance(FromUtf8(utf8));
  };
  return FitStatusLines(sections_, width() - 2 * kMargin, measure);
}

QString StatusLine::shown() const {
  const StatusLines lines = Fitted();
  return FromUtf8(lines.values) + '\n' + FromUtf8(lines.file);
}

QSize StatusLine::sizeHint() const {
  return {0, 2 * fontMetrics().lineSpacing() + 2 * kMargin};
}

QSize StatusLine::minimumSizeHint() const {
  return sizeHint();
}

void StatusLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const StatusLines lines = Fitted();
  const int line_height = fontMetrics().lineSpacing();
  const QRect first(kMargin, kMargin, width() - 2 * kMargin, line_height);
  painter.drawText(first, Qt::AlignLeft | Qt::AlignVCenter, FromUtf8(lines.values));
  // With a line spacing of 15 this line spans y 18 to 33, which leaves the bottom margin of
  // sizeHint's 36 pixels.
  painter.drawText(first.translated(0, line_height), Qt::AlignLeft | Qt::AlignVCenter,
                   FromUtf8(lines.file));
}

}  // namespace wellory::qt
