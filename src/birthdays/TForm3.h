#pragma once

#include <QDialog>

// The month dialog: a small modeless window with the birthdays of one month,
// opened just below the main window.
class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* parent = nullptr);
};
