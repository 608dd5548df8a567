#pragma once

#include <QPlainTextEdit>

// A multi-line text field whose limit counts characters as they are stored:
// each line break is a CR LF pair, two characters.
class MemoField : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MemoField(QWidget* parent = nullptr);

  void SetMaxLength(int characters);
  int MaxLength() const { return maxLength_; }

  // The text with CR LF line breaks, as stored.
  QString StoredText() const;
  void SetStoredText(const QString& text);

 private:
  void EnforceLimit();

  int maxLength_ = 0;  // 0: no limit
  bool enforcing_ = false;
};
