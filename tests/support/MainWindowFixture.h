#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <utility>
#include <vector>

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

  // The windows started on the folder as the test left it and the main
  // window shown and active; the boxes of the start moved to startBoxes, so
  // that boxes.shown holds what the test's own steps bring up.
  TForm1& StartShown() {
    TForm1& form = Start();
    form.show();
    QApplication::setActiveWindow(&form);
    startBoxes = std::exchange(boxes.shown, {});
    return form;
  }
  // The same on the book written byte by byte first.
  TForm1& StartShown(const std::vector<RawContact>& book) {
    WriteRawFile(DataFile(), book);
    return StartShown();
  }

  // The names of the data file's records, in file order.
  QStringList NamesOnDisk() const {
    const QByteArray bytes = ReadWholeFile(DataFile());
    QStringList names;
    for (qsizetype at = 0; at + 284 <= bytes.size(); at += 284)
      names << QString::fromLatin1(bytes.mid(at + 1, static_cast<uchar>(bytes[at])));
    return names;
  }

  // Each line of the contact list against the record its number points at.
  void ExpectLinesMatchTheFile() {
    const QStringList onDisk = NamesOnDisk();
    ASSERT_EQ(Form().ListBox1->Count(), onDisk.size());
    for (int row = 0; row < Form().ListBox1->Count(); ++row) {
      const ListLine& line = Form().ListBox1->Lines()->Line(row);
      ASSERT_LT(line.record, onDisk.size());
      EXPECT_EQ(line.text.section(QLatin1Char('\t'), 0, 0), onDisk[line.record]) << "row " << row;
    }
  }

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
  std::vector<MessageRequest> startBoxes;
  // Declared after the doubles, so that the windows go first.
  std::unique_ptr<Platform> platform;
  std::unique_ptr<KadrelWindows> windows;
};
