#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "mainwindow/KadrelWindows.h"
#include "platform/core/FileOps.h"
#include "support/ContactFiles.h"
#include "support/FixedClock.h"
#include "support/RecordingShellOpen.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedModalRunner.h"
#include "widgets/Captions.h"
#include "widgets/TTabListBox.h"

// A program folder of its own, the platform doubles, and the five windows
// started on demand, as the program starts them.
class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : clock(QDate(2026, 12, 24)) {
    locale.shortDateFormat = QStringLiteral("dd/MM/yyyy");
    locale.dateSeparator = QLatin1Char('/');
    locale.collationLocale = QLocale(QLocale::English, QLocale::UnitedStates);
    for (int m = 1; m <= 12; ++m)
      locale.shortMonthNames << locale.collationLocale.monthName(m, QLocale::ShortFormat);
  }

  QString Dir() const { return QDir(folder.path()).absolutePath() + QLatin1Char('/'); }
  QString DataFile() const { return Dir() + QStringLiteral("Kadrel.dat"); }
  QString SettingsFile() const { return Dir() + QStringLiteral("Kadrel.INI"); }

  void WriteSettings(const QByteArray& text) { WriteWholeFile(SettingsFile(), text); }

  TForm1& Start() {
    platform = std::make_unique<Platform>(
        Platform{boxes, modal, shell, *files, clock, locale, Dir() + QStringLiteral("Kadrel")});
    windows = std::make_unique<KadrelWindows>(*platform);
    return *windows->form1;
  }
  TForm1& Form() { return *windows->form1; }

  template <typename T>
  T* Find(const char* name) {
    return FindOwn<T>(Form(), name);
  }

  QStringList ListTexts(const TTabListBox& list) const {
    QStringList out;
    for (int i = 0; i < list.Count(); ++i) out << list.Lines()->Line(i).text;
    return out;
  }

  QTemporaryDir folder;
  ScriptedMessageBoxes boxes;
  ScriptedModalRunner modal;
  RecordingShellOpen shell;
  FileOps* files = &SystemFileOps();
  FixedClock clock;
  LocaleInfo locale;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<KadrelWindows> windows;
};
