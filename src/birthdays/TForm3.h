#pragma once

#include <QDialog>

class QKeyEvent;

// The month dialog: a small modeless window with the birthdays of one month,
// opened just below the main window.
class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);

  // Every key release of this window, before its controls see it.
  void FormKeyUp(QKeyEvent& event);
};
