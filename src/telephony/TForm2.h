#pragma once

#include <QDialog>

// The number chooser: which of a contact's numbers to dial.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm2(QWidget* parent = nullptr);
};
