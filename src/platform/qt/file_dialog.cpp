#include "file_dialog.h"

#include <cstdint>

#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QSettings>

namespace wellory::qt {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Icons and type names from what a folder listing tells (the kind of entry
// and its name), never from a file's contents: the toolkit's own provider
// sniffs contents to find a type, which blocks for good on a FIFO or on
// /proc/kmsg.
class ListingIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override {
    if (info.isRoot()) return icon(Drive);
    return icon(info.isDir() ? Folder : File);
  }
  QString type(const QFileInfo& info) const override {
    if (info.isDir()) return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
  }
};

}  // namespace

QString FileDialogFilter(const FileDialogRequest& request) {
  return FileDialogFilter(request.filter_text, request.filter_pattern);
}

QString FileDialogFilter(const std::string& filter_text, const std::string& filter_pattern) {
  QString text = FromUtf8(filter_text);
  const QString pattern = FromUtf8(filter_pattern);
  if (pattern.isEmpty()) return text;
  // The visible text without its own "(pattern)", then every pattern in
  // both cases.
  QString label = text;
  const qsizetype paren = label.lastIndexOf('(');
  if (paren > 0) label = label.left(paren).trimmed();
  if (label.isEmpty()) label = pattern;
  QStringList patterns;
  for (const QString& p : pattern.split(';', Qt::SkipEmptyParts)) {
    const QString t = p.trimmed();
    for (const QString& form : {t, t.toLower(), t.toUpper()})
      if (!patterns.contains(form)) patterns << form;
  }
  return label + " (" + patterns.join(' ') + ")";
}

std::optional<std::string> ShowFileDialog(QWidget* owner, const FileDialogRequest& request,
                                          const QString& start_directory) {
  ListingIconProvider icons;
  QFileDialog dialog(owner, FromUtf8(request.title), start_directory);
  dialog.setObjectName("wellory_file_dialog");
  // Our own widgets, so that the provider above is the one used.
  QFileDialog::Options options = QFileDialog::DontUseNativeDialog;
  if (request.save && !request.confirm_overwrite) options |= QFileDialog::DontConfirmOverwrite;
  dialog.setOptions(options);
  dialog.setIconProvider(&icons);
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (request.save) {
    dialog.setFileMode(QFileDialog::AnyFile);
  } else {
    dialog.setFileMode(request.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  }
  // The specified filter first, so that it is the one chosen at the start.
  QStringList filters{FileDialogFilter(request)};
  for (const FileFilter& more : request.more_filters)
    filters << FileDialogFilter(more.text, more.pattern);
  filters << QString::fromUtf8(kAllFilesFilterText);
  dialog.setNameFilters(filters);
  if (!request.default_extension.empty())
    dialog.setDefaultSuffix(FromUtf8(request.default_extension));
  dialog.setWindowModality(Qt::ApplicationModal);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  const QByteArray native = QFile::encodeName(files.front());
  return std::string(native.constData(), static_cast<std::size_t>(native.size()));
}

void KeepNoToolkitSettings() {
  // The settings files then lie under a folder that cannot exist (a device
  // file stands in its place): nothing is found there and nothing can be
  // written, not even the folder.
  const QString nowhere = QStringLiteral("/dev/null");
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
      QSettings::setPath(format, scope, nowhere);
}

}  // namespace wellory::qt
