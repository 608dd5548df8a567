#pragma once

#include <string>
#include <vector>

#include "widgets/NoCancelDialog.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class TComboBox97;

// The number chooser: which of a contact's numbers to dial. Built once and
// reused; every dial fills it anew.
class TForm2 : public NoCancelDialog {
  Q_OBJECT
 public:
  static constexpr QPoint kPlace{417, 294};

  explicit TForm2(QWidget* parent = nullptr);

  // Every key release of this window, before its controls see it.
  void FormKeyUp(QKeyEvent& event);
  void Button1Click();
  void Button2Click();

  // The numbers as stored, one item each; the first selected. The stored
  // bytes travel beside the items and are what the chosen one gives back.
  void SetNumbers(const std::vector<std::string>& numbers);
  // The stored bytes of the selected item; empty when none is selected.
  std::string ChosenNumber() const;

  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  TComboBox97* ComboBox_dial = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  std::vector<std::string> numbers_;
};
