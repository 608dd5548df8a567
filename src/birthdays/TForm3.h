#pragma once

#include <QDialog>
#include <QStringList>

class QKeyEvent;
class QListWidget;
class QPushButton;

// The month dialog: a small modeless window with the birthdays of one month,
// opened just below the main window.
class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  // Sizes the client area from the button: 344 x 94 with the design layout.
  void FormCreate();
  // "ok".
  void Button1Click();
  // Every key release of this window, before its controls see it.
  void FormKeyUp(QKeyEvent& event);

  // Shows the dialog, modeless, as "  " + the month's caption with these
  // lines, with the keyboard focus in its list.
  void ShowMonth(const QString& caption, const QStringList& lines);

  QListWidget* ListBox1 = nullptr;
  QPushButton* Button1 = nullptr;
};
