#pragma once

#include <QString>

#include "platform/core/Clock.h"
#include "platform/core/LocaleInfo.h"

class Clipboard;
class FileDialogs;
class FileOps;
class MessageBoxes;
class ModalRunner;
class Printer;
class SecretStore;
class SerialPort;
class ShellOpen;

// The operating-system services the windows use, handed to the main window at
// construction. Tests build one from doubles. Built with designated
// initialisers, `Platform{.messages = ..., .modal = ...}`: each seam is named
// where it is given, and one added or moved here stops the build instead of
// taking another's place.
struct Platform {
  MessageBoxes& messages;
  ModalRunner& modal;
  ShellOpen& shell;
  SerialPort& serial;
  Printer& printer;
  Clipboard& clipboard;
  FileDialogs& fileDialogs;
  FileOps& files;
  SecretStore& secrets;
  const Clock& clock;
  LocaleInfo locale;
  QString executablePath;
};
