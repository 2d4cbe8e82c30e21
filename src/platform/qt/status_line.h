// The status line below the picture: the core's two lines, each fitted to
// the line's width, and the whole text in its tool tip.
#pragma once

#include <QString>
#include <QWidget>

#include "app/status_text.h"

namespace wellory::qt {

class StatusLine : public QWidget {
 public:
  explicit StatusLine(QWidget* parent);

  // Shows new sections; repaints only when they changed.
  void Show(const StatusSections& sections);
  // The whole text, as the core made it.
  QString text() const { return text_; }
  // The two lines as drawn at the line's width now, joined by a line break.
  QString shown() const;

  // As tall as two lines of text; no width of its own, so the window can be
  // made as narrow as its picture allows.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatusLines Fitted() const;

  StatusSections sections_;
  QString text_;
};

}  // namespace wellory::qt
