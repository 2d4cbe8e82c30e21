// The status line below the picture: the core's text, fitted to the line's
// width when it is too narrow for all of it, and whole in its tool tip.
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
  // The text as drawn at the line's width now.
  QString shown() const;

  // As tall as one line of text; no width of its own, so the window can be
  // made as narrow as its picture allows.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  StatusSections sections_;
  QString text_;
};

}  // namespace wellory::qt
