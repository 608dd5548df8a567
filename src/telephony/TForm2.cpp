#include "telephony/TForm2.h"

#include <QKeyEvent>

#include "widgets/KeyPreview.h"

TForm2::TForm2(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  new KeyPreview(*this, nullptr, [this](QKeyEvent& event) { FormKeyUp(event); });
}

void TForm2::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }
