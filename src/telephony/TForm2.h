#pragma once

#include <QDialog>

class QKeyEvent;

// The number chooser: which of a contact's numbers to dial.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);

  // Every key release of this window, before its controls see it.
  void FormKeyUp(QKeyEvent& event);
};
