#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

// One question for a file name: which file to read, or where to write.
struct FileRequest {
  enum Kind { Open, Save } kind = Open;
  QString caption;
  // Name filters as the dialog shows them, e.g. "vCard (*.vcf)".
  QStringList filters;
  QString suggestedName;  // for a save: the name offered, in the folder offered
};

struct FileAnswer {
  QString path;
  int filter = 0;  // the index of the filter chosen
};

// Asks the user for a file. Tests answer from a script.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Nothing when the user cancels.
  virtual std::optional<FileAnswer> Ask(const FileRequest& request) = 0;
};

class QtFileDialogs : public FileDialogs {
 public:
  std::optional<FileAnswer> Ask(const FileRequest& request) override;
};
