#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// A report to read, and OK: what an import or an export did, a line that
// sums it up over the contacts it names. The window takes the size its text
// needs, long lines wrapped, up to a part of the screen; a longer report
// scrolls. Its size is fixed once it is built.
class ReportWindow : public QDialog {
  Q_OBJECT
 public:
  // `details` holds one line per contact named, or the reason nothing was
  // done; it may be empty.
  ReportWindow(const QString& caption, const QString& summary, const QString& details,
               const QString& ok, QWidget* parent = nullptr);

  // A Cancel button beside OK, for a report that asks before anything is
  // done: OK accepts, Cancel and the close button reject.
  void OfferCancel(const QString& cancel);

  // Everything the window says, the summary first.
  QString Text() const;

  // The largest the window grows to, in pixels.
  static QSize MaximumSize();

  QLabel* Summary = nullptr;
  QPlainTextEdit* Report = nullptr;
  QPushButton* ButtonOk = nullptr;
  QPushButton* ButtonCancel = nullptr;

 private:
  void SizeToText();

  QHBoxLayout* buttons_ = nullptr;
};
