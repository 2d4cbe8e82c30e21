/*
 * Builds a modal list dialog from the request, runs it and turns the selected row into an index.
 */
#include "list_choice.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace wellory::qt {

std::optional<std::size_t> ChooseFromList(QWidget* owner, const ListChoiceRequest& request) {
  // The dialog lives on the stack and owns the widgets made below, so they go with it on return.
  QDialog dialog(owner);
  dialog.setObjectName("wellory_choose");
  dialog.setWindowTitle(QString::fromStdString(request.title));
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(QString::fromStdString(request.text), &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* list = new QListWidget(&dialog);
  list->setObjectName("wellory_choose_list");
  for (const std::string& item : request.items) list->addItem(QString::fromStdString(item));
  // An empty list has no row to select, and its current row stays -1.
  if (list->count() > 0) list->setCurrentRow(0);
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
  dialog.setWindowModality(Qt::ApplicationModal);
  // OK can be pressed with no row selected; without this test -1 would be cast to a huge index.
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0) return std::nullopt;
  // Rows were added in the order of request.items, so the row is the index.
  return static_cast<std::size_t>(list->currentRow());
}

}  // namespace wellory::qt
