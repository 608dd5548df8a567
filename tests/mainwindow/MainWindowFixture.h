#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

#include "mainwindow/KadrelWindows.h"
#include "support/ContactFiles.h"
#include "support/ProgramFolder.h"
#include "support/TestPlatform.h"
#include "widgets/Captions.h"
#include "widgets/TTabListBox.h"

// A program folder of its own, the platform doubles, and the five windows
// started on demand, as the program starts them. The doubles are reachable
// by their own names too (boxes, modal, files, clock, locale); set them
// before Start().
class MainWindowTest : public ::testing::Test {
 protected:
  QString Dir() const { return folder.Dir(); }
  QString DataFile() const { return folder.Data(); }
  QString SettingsFile() const { return folder.Settings(); }

  void WriteSettings(const QByteArray& text) { folder.WriteSettings(text); }

  TForm1& Start() {
    platform = std::make_unique<Platform>(doubles.MakePlatform());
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

  ProgramFolder folder;
  TestPlatform doubles{folder.Dir()};
  ScriptedMessageBoxes& boxes = doubles.boxes;
  ScriptedModalRunner& modal = doubles.modal;
  RecordingShellOpen& shell = doubles.shell;
  RecordingSerialPort& serial = doubles.serial;
  RecordingPrinter& printer = doubles.printer;
  RecordingClipboard& clipboard = doubles.clipboard;
  ScriptedFileDialogs& fileDialogs = doubles.fileDialogs;
  FileOps*& files = doubles.files;
  FixedClock& clock = doubles.clock;
  LocaleInfo& locale = doubles.locale;
  // Declared after the doubles, so that the windows go first.
  std::unique_ptr<Platform> platform;
  std::unique_ptr<KadrelWindows> windows;
};
