#include "settings/dialog/TForm4.h"

#include "widgets/KeyPreview.h"

#include <QCheckBox>
#include <QKeyEvent>

#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"

TForm4::TForm4(const QString& programDir, QWidget* parent)
    : QDialog(parent), programDir_(programDir) {
  setObjectName(QStringLiteral("Form4"));
  new KeyPreview(*this, nullptr, [this](QKeyEvent& event) { FormKeyUp(event); });
  CheckBox1 = new QCheckBox(QStringLiteral("Save  Position"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  LoadSettings();
}

void TForm4::LoadSettings() {
  const TIniFile ini(Settings::FileName(programDir_));
  CheckBox1->setChecked(Settings::ReadText(ini, Settings::FormPosition) == QStringLiteral("Save"));
}

void TForm4::FormKeyUp(QKeyEvent& event) { RepaintButtons(this, event.key()); }

bool TForm4::SavesPosition() const { return CheckBox1->isChecked(); }
