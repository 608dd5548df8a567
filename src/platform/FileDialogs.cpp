#include "platform/FileDialogs.h"

#include <QApplication>
#include <QFileDialog>

std::optional<FileAnswer> QtFileDialogs::Ask(const FileRequest& request) {
  const QString filters = request.filters.join(QStringLiteral(";;"));
  QString chosen = request.filters.value(0);
  QWidget* owner = QApplication::activeWindow();
  const QString path = request.kind == FileRequest::Save
                           ? QFileDialog::getSaveFileName(owner, request.caption,
                                                          request.suggestedName, filters, &chosen)
                           : QFileDialog::getOpenFileName(owner, request.caption,
                                                          request.suggestedName, filters, &chosen);
  if (path.isEmpty()) return std::nullopt;
  return FileAnswer{path, std::max(0, static_cast<int>(request.filters.indexOf(chosen)))};
}
