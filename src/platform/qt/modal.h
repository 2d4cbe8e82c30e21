// The modal interactions the core asks for, realised with Qt widgets:
// message boxes and dialogs built from the core's templates (the file
// dialogs are in file_dialog.h).
#pragma once

#include <optional>
#include <string>

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QString>

#include "core/dialog_template.h"
#include "core/platform.h"

class QWidget;
class QPixmap;
class QIcon;

namespace wellory::qt {

BoxAnswer ShowMessageBox(QWidget* owner, const MessageBoxRequest& request);

// Dialog units to pixels as the platform converts them: the average width of
// the dialog font's letters and its height are the base units, x pixels =
// x units * base_x / 4 and y pixels = y units * base_y / 8, rounded.
struct DialogBaseUnits {
  int x = 6;
  int y = 13;
};
DialogBaseUnits BaseUnitsFor(const QFont& font);
QRect DialogRectToPixels(const DialogBaseUnits& units, int x, int y, int width, int height);
QFont DialogFont(const DialogTemplate& dialog);

// The pictures of the resources (icon 102, About bitmap 104).
QIcon ApplicationIcon();
QPixmap ResourcePixmap(int resource, const QSize& size);

// Runs the dialog modally; returns when the procedure ended it. origin_client
// is the owner's client-area origin in global coordinates: the template's
// position is taken from there.
void RunTemplateDialog(QWidget* owner, QPoint origin_client, const DialogTemplate& dialog,
                       const DialogHandler& handler);

}  // namespace wellory::qt
