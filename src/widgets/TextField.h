#pragma once

#include <QLineEdit>

// A single-line text field that selects its whole text when the focus comes
// from the keyboard or from the program, so that typing replaces it; a mouse
// click places the cursor as usual.
class TextField : public QLineEdit {
  Q_OBJECT
 public:
  explicit TextField(QWidget* parent = nullptr) : QLineEdit(parent) {}

 protected:
  void focusInEvent(QFocusEvent* event) override;
};
