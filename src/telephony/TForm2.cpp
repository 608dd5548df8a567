#include "telephony/TForm2.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "platform/WindowFrame.h"
#include "platform/core/TextCodec.h"
#include "widgets/KeyPreview.h"
#include "widgets/Layout.h"
#include "widgets/TComboBox97.h"
#include "widgets/TextFit.h"

TForm2::TForm2(QWidget* parent)
    : NoCancelDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                 Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("  Number to dial ..."));
  setModal(true);
  setFont(Layout::SansSerif(11, false));
  new KeyPreview(*this, nullptr, [this](QKeyEvent& event) { FormKeyUp(event); });

  Image1 = Layout::Place<QLabel>(this, "Image1", 16, 16, 33, 33);
  Label1 = Layout::Label(this, "Label1", 64, 12, 141, 13,
                         "Choose the number to dial to :", Layout::SansSerif(11, false));
  ComboBox_dial = Layout::Place<TComboBox97>(this, "ComboBox_dial", 64, 30, 145, 20);
  ComboBox_dial->SetFlat(true);
  ComboBox_dial->SetItemHeight(14);
  Label1->setBuddy(ComboBox_dial);
  Button1 = Layout::Place<QPushButton>(this, "Button1", 52, 62, 69, 21);
  Button1->setText(QStringLiteral("OK"));
  Button2 = Layout::Place<QPushButton>(this, "Button2", 128, 62, 65, 21);
  Button2->setText(QStringLiteral("Cancel"));
  // Neither button is the default or the cancel button: Enter and Esc have
  // no meaning for the whole dialog.
  for (QPushButton* button : {Button1, Button2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  setTabOrder(Button1, ComboBox_dial);
  setTabOrder(ComboBox_dial, Button2);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  setFixedSize(226, 92);
  FitToTexts(*this);
  move(kPlace);
  KeepOnScreenWhenShown(*this);
}

void TForm2::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }

void TForm2::Button1Click() { done(QDialog::Accepted); }

void TForm2::Button2Click() { done(QDialog::Rejected); }

void TForm2::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TForm2::FormShow() {
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  ComboBox_dial->setFocus(Qt::OtherFocusReason);
}

void TForm2::SetNumbers(const std::vector<std::string>& numbers) {
  numbers_ = numbers;
  ComboBox_dial->clear();
  for (const std::string& number : numbers) ComboBox_dial->addItem(FromStored(number));
  ComboBox_dial->SetItemIndex(numbers.empty() ? -1 : 0);
  FitToTexts(*this);
}

std::string TForm2::ChosenNumber() const {
  const int index = ComboBox_dial->ItemIndex();
  if (index < 0 || index >= static_cast<int>(numbers_.size())) return {};
  return numbers_[static_cast<std::size_t>(index)];
}
