#pragma once

#include <QDate>
#include <QString>

#include "platform/Platform.h"
#include "platform/core/FileOps.h"
#include "platform/core/LocaleInfo.h"
#include "support/FailingFileOps.h"
#include "support/FixedClock.h"
#include "support/MemorySecrets.h"
#include "support/RecordingClipboard.h"
#include "support/RecordingPrinter.h"
#include "support/RecordingSerialPort.h"
#include "support/RecordingShellOpen.h"
#include "support/ScriptedFileDialogs.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScriptedModalRunner.h"

// English (United States) month names and collation, with a dd/MM/yyyy short
// date.
LocaleInfo EnglishLocale();

// Every seam of the windows as a double: boxes answered from a script,
// dialogs worked by a callback, links recorded instead of opened, a modem that records what it is
// sent, the system's own file calls (or, when a test asks, calls that fail on cue), a keyring in
// memory, a fixed day, a locale given as data, and an executable named Kadrel in a program folder.
// Set them, then take the Platform: it refers to these doubles, which must outlive the windows
// built on it.
class TestPlatform {
 public:
  // programDir with a trailing separator.
  explicit TestPlatform(const QString& programDir);
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  // The seams as they are set now; a later change reaches only the windows
  // built after it.
  Platform MakePlatform();

  // The file calls go through the returned double from now on; arm it with
  // the fault the test needs.
  FailingFileOps& UseFailingFiles();

  ScriptedMessageBoxes boxes;
  ScriptedModalRunner modal;
  RecordingShellOpen shell;
  RecordingSerialPort serial;
  RecordingPrinter printer;
  // When set, the windows print through this one instead of the recorder.
  Printer* realPrinter = nullptr;
  RecordingClipboard clipboard;
  ScriptedFileDialogs fileDialogs;
  FileOps* files = &SystemFileOps();
  MemorySecrets secrets;
  // When set, the windows keep the password there instead of in memory.
  SecretStore* realSecrets = nullptr;
  FixedClock clock{QDate(2026, 12, 24)};
  LocaleInfo locale = EnglishLocale();
  QString executablePath;

 private:
  FailingFileOps failing_;
};
