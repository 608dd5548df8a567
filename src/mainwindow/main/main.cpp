#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "mainwindow/ContactListLoader.h"
#include "mainwindow/DesktopRequest.h"
#include "mainwindow/KadrelWindows.h"
#include "mainwindow/main/CommandLine.h"
#include "platform/Clipboard.h"
#include "platform/FileDialogs.h"
#include "platform/HandOver.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/Printer.h"
#include "platform/SecretStore.h"
#include "platform/ShellOpen.h"
#include "platform/core/FileOps.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/ProgramPaths.h"
#include "platform/core/SerialPort.h"
#include "platform/core/SingleInstance.h"
#include "store/TContactFile.h"
#include "syncwindow/SyncPassword.h"
#include "widgets/Accessibility.h"
#include "widgets/Layout.h"
#include "widgets/ProgramIcon.h"

namespace {

// How long a later start waits for the window to take what it hands over:
// the window may be starting too.
constexpr int kHandOverMilliseconds = 10000;

// The files and links the desktop opened Kadrel with: what is left of the
// command line once Qt has taken its own options.
HandedOver OpenedFromDesktop(int argc, char** argv) {
  HandedOver opened{QFile::encodeName(QDir::currentPath()), {}};
  for (int i = 1; i < argc; ++i) opened.arguments << QByteArray(argv[i]);
  return opened;
}

// Another copy runs: it takes what this one was opened with and comes to
// the front, never a second window.
int HandToRunningCopy(const SingleInstance& lock, const HandedOver& opened) {
  if (opened.arguments.isEmpty()) return 0;
  if (HandOver(HandOverPath(lock.LockPath()), opened, kHandOverMilliseconds)) return 0;
  std::fprintf(stderr, "Kadrel is running but did not answer at %s: nothing was opened.\n",
               qPrintable(HandOverPath(lock.LockPath())));
  return 2;
}

void OpenEach(TForm1& form, const HandedOver& opened) {
  for (const QByteArray& argument : opened.arguments)
    form.OpenFromDesktop(ReadDesktopRequest(argument, opened.folder));
}

// What the desktop asks of the window: the start's own files and links, then
// those that later starts hand over; what arrives before the main window is
// there waits for it.
class DesktopInbox {
 public:
  explicit DesktopInbox(const HandedOver& opened) : pending_{opened} {}

  void Take(const HandedOver& request) {
    if (form_) {
      OpenEach(*form_, request);
      return;
    }
    pending_.push_back(request);
  }

  void Deliver(TForm1& form) {
    form_ = &form;
    for (const HandedOver& request : std::exchange(pending_, {})) OpenEach(form, request);
  }

 private:
  std::vector<HandedOver> pending_;
  TForm1* form_ = nullptr;
};

// A copy that cannot take requests still shows its window: a later start
// then says that it did not answer.
void Listen(HandOverServer& server, const SingleInstance& lock) {
  if (server.Listen(HandOverPath(lock.LockPath()))) return;
  std::fprintf(stderr, "Kadrel cannot take files and links from the desktop: %s\n",
               qPrintable(server.Error()));
}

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

// The packaged program's folder is the user's data folder, which a first
// start makes.
std::optional<int> EndUnlessProgramDirectory(const QString& directory) {
  const int error = MakeProgramDirectory(directory);
  if (error == 0) return std::nullopt;
  std::fprintf(stderr, "Kadrel cannot start: its folder %s cannot be made: %s\n",
               qPrintable(directory), std::strerror(error));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // Import and export need no display.
  if (IsCommandLine(argc, argv)) return RunCommandLine(argc, argv);
  QApplication app(argc, argv);
  const HandedOver opened = OpenedFromDesktop(argc, argv);
  SingleInstance instance(QStringLiteral("MyKadrel"));
  if (!instance.Acquire() && instance.Error() == 0) return HandToRunningCopy(instance, opened);
  if (const std::optional<int> end = EndUnlessLocked(instance)) return *end;
  // A copy started with another runtime folder (ssh, su, cron) finds the
  // book's own lock taken: one book has one writer, held for the whole run.
  const QString programDir = ProgramDirectory(QCoreApplication::applicationFilePath());
  if (const std::optional<int> end = EndUnlessProgramDirectory(programDir)) return *end;
  SingleInstance book(QLatin1String(kBookLockName), programDir);
  if (const std::optional<int> end = EndUnlessLocked(book)) return *end;
  const LocaleInfo locale = LocaleInfo::FromSystem();
  PrepareContactList(locale.MakeCollator(), programDir);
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
  KeychainStore secrets{QLatin1String(kSyncSecretService)};
  Platform platform{.messages = messages,
                    .modal = modal,
                    .shell = shell,
                    .serial = serial,
                    .printer = printer,
                    .clipboard = clipboard,
                    .fileDialogs = fileDialogs,
                    .files = SystemFileOps(),
                    .secrets = secrets,
                    .clock = clock,
                    .locale = locale,
                    .executablePath = QCoreApplication::applicationFilePath()};
  // Listening before the windows are built, since their start may wait on a
  // message box.
  HandOverServer handOver;
  Listen(handOver, instance);
  DesktopInbox inbox(opened);
  QObject::connect(&handOver, &HandOverServer::Received,
                   [&inbox](const HandedOver& request) { inbox.Take(request); });
  KadrelWindows windows(platform);
  QObject::connect(windows.form1.get(), &TForm1::Closed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  windows.form1->show();
  QTimer::singleShot(0, windows.form1.get(), [&inbox, &windows] { inbox.Deliver(*windows.form1); });
  return app.exec();
}
