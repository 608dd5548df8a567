#include "birthdays/TForm3.h"

#include <QKeyEvent>

#include "widgets/KeyPreview.h"

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form3"));
  new KeyPreview(*this, nullptr, [this](QKeyEvent& event) { FormKeyUp(event); });
  setModal(false);
}

void TForm3::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }
