#pragma once

#include <QDialog>

// A dialog with no cancel button: Escape leaves it open, as it would any
// window without one, and only its own buttons or its close box end it.
class NoCancelDialog : public QDialog {
  Q_OBJECT
 public:
  using QDialog::QDialog;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};
