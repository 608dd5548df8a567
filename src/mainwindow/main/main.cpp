#include <QApplication>
#include <cstdio>
#include <cstring>
#include <optional>

#include "mainwindow/KadrelWindows.h"
#include "mainwindow/main/CommandLine.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/Printer.h"
#include "platform/ShellOpen.h"
#include "platform/core/FileOps.h"
#include "platform/core/ProgramPaths.h"
#include "platform/core/SerialPort.h"
#include "platform/core/SingleInstance.h"
#include "widgets/Accessibility.h"
#include "widgets/Layout.h"
#include "widgets/ProgramIcon.h"

namespace {

// Another copy holding the lock: end at once, silently. A lock that cannot be
// taken at all would end the program just as silently, and the user would
// never learn why it does not start: say so.
std::optional<int> EndUnlessLocked(SingleInstance& lock) {
  if (lock.Acquire()) return std::nullopt;
  if (lock.Error() == 0) return 0;
  std::fprintf(stderr, "Kadrel cannot start: its lock file %s cannot be used: %s\n",
               qPrintable(lock.LockPath()), std::strerror(lock.Error()));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Import and export need no display.
  if (IsCommandLine(argc, argv)) return RunCommandLine(argc, argv);
  QApplication app(argc, argv);
  SingleInstance instance(QStringLiteral("MyKadrel"));
  if (const std::optional<int> end = EndUnlessLocked(instance)) return *end;
  // A copy started with another runtime folder (ssh, su, cron) finds the
  // book's own lock taken: one book has one writer, held for the whole run.
  SingleInstance book(QLatin1String(kBookLockName),
                      ProgramDirectory(QCoreApplication::applicationFilePath()));
  if (const std::optional<int> end = EndUnlessLocked(book)) return *end;
  // Set for the whole application, so that message boxes carry it too.
  QApplication::setWindowIcon(ProgramIcon());
  InstallAccessibility();

  Layout::InstallFontSubstitutes();

  QtMessageBoxes messages;
  QtModalRunner modal;
  DesktopShellOpen shell;
  PosixSerialPort serial;
  QtPrinter printer;
  QtClipboard clipboard;
  QtFileDialogs fileDialogs;
  SystemClock clock;
  Platform platform{.messages = messages,
                    .modal = modal,
                    .shell = shell,
                    .serial = serial,
                    .printer = printer,
                    .clipboard = clipboard,
                    .fileDialogs = fileDialogs,
                    .files = SystemFileOps(),
                    .clock = clock,
                    .locale = LocaleInfo::FromSystem(),
                    .executablePath = QCoreApplication::applicationFilePath()};
  KadrelWindows windows(platform);
  QObject::connect(windows.form1.get(), &TForm1::Closed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  windows.form1->show();
  return app.exec();
}
