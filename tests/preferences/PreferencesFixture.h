#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>

#include "platform/core/FileOps.h"
#include "settings/dialog/TForm4.h"
#include "support/ContactFiles.h"
#include "support/ScriptedMessageBoxes.h"
#include "widgets/TComboBox97.h"

// A program folder of its own and the dialog built in it, on its own, as the
// main window builds it.
class PreferencesTest : public ::testing::Test {
 protected:
  QString Dir() const { return QDir(folder.path()).absolutePath() + QLatin1Char('/'); }
  QString SettingsFile() const { return Dir() + QStringLiteral("Kadrel.INI"); }
  void WriteSettings(const QByteArray& text) { WriteWholeFile(SettingsFile(), text); }
  QByteArray Settings() const {
    return QFileInfo::exists(SettingsFile()) ? ReadWholeFile(SettingsFile()) : QByteArray();
  }

  TForm4& Build() {
    dialog = std::make_unique<TForm4>(Dir(), nullptr, boxes, QStringLiteral("Kadrel"), *files);
    return *dialog;
  }

  QTemporaryDir folder;
  ScriptedMessageBoxes boxes;
  FileOps* files = &SystemFileOps();
  std::unique_ptr<TForm4> dialog;
};

// What the controls that stand for settings show.
struct Shown {
  QString port;
  QString language;
  bool pulse = false;
  bool stayOnTop = false;
  bool savePosition = false;
  bool alert = false;
  friend bool operator==(const Shown&, const Shown&) = default;
  friend void PrintTo(const Shown& s, std::ostream* os) {
    *os << "{port '" << s.port.toStdString() << "', language '" << s.language.toStdString() << "', "
        << (s.pulse ? "pulse" : "tone") << (s.stayOnTop ? ", on top" : "")
        << (s.savePosition ? ", save position" : "") << (s.alert ? ", alert" : "") << "}";
  }
};

inline Shown ShownBy(const TForm4& dialog) {
  EXPECT_NE(dialog.RadioButton1->isChecked(), dialog.RadioButton2->isChecked())
      << "exactly one dial method";
  return {dialog.ComboBox_Com->Text(),      dialog.ComboBox_Lang->Text(),
          dialog.RadioButton1->isChecked(), dialog.CheckBox2->isChecked(),
          dialog.CheckBox1->isChecked(),    dialog.CheckBox4->isChecked()};
}
