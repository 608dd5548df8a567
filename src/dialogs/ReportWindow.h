#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// A report to read, and OK: what an import or an export did, contact by
// contact.
class ReportWindow : public QDialog {
  Q_OBJECT
 public:
  ReportWindow(const QString& caption, const QString& report, QWidget* parent = nullptr);

  QString Text() const;

  QPlainTextEdit* Report = nullptr;
  QPushButton* ButtonOk = nullptr;
};
