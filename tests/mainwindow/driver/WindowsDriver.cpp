// Shows every window of the program at once, as a window manager sees them,
// until its standard input closes:
//   mainwindow_windows_driver FOLDER [apart [add|anivers]]
// FOLDER is the program folder, its settings file naming the language. For
// each window shown, prints its object name and its X window number. With
// "apart" the windows stand side by side rather than where they open, so
// that a picture of the screen shows each whole; the main window then shows
// the panel named after it, the contact list without one.
#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "dialogs/ReportWindow.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/MessageBoxes.h"
#include "support/TestPlatform.h"
#include "syncwindow/SyncProgressDialog.h"
#include "syncwindow/SyncSettingsDialog.h"
#include "syncwindow/SyncTexts.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6XcbQpa\nleak:libxcb\nleak:libglib\n"
         "leak:libdbus\n";
}

namespace {

bool apart = false;
QPoint next(10, 10);

void Announce(QWidget& window) {
  if (apart) {
    if (next.x() + window.width() > 1900) next = {10, next.y() + 320};
    window.move(next);
    next.rx() += window.width() + 30;
  }
  window.show();
  QTest::qWaitForWindowExposed(&window);
  std::printf("%s %llu\n", window.objectName().toUtf8().constData(),
              static_cast<unsigned long long>(window.winId()));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2 || argc > 4) return 2;
  apart = argc >= 3 && QByteArray(argv[2]) == "apart";
  const QString programDir = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
  TestPlatform doubles(programDir);
  Platform platform = doubles.MakePlatform();
  KadrelWindows windows(platform);

  Announce(*windows.form1);
  const QByteArray panel = argc == 4 ? QByteArray(argv[3]) : QByteArray();
  if (panel == "add") windows.form1->Button_lookClick();
  if (panel == "anivers") windows.form1->Button_aniversClick();
  windows.form3->ShowMonth(QStringLiteral("December"), {QStringLiteral("24/12  Ann Lee")});
  Announce(*windows.form3);
  Announce(*windows.form4);
  Announce(*windows.about);
  windows.form2->SetNumbers({"351 912 345 678", "22 555"});
  Announce(*windows.form2);
  ReportWindow report(QStringLiteral("Import"), QStringLiteral("Contacts imported: 2 of 3."),
                      QStringLiteral("Contact 3 (line 4): rejected: it has no name."),
                      QStringLiteral("OK"), windows.form1.get());
  Announce(report);
  const std::unique_ptr<QMessageBox> alert =
      MakeMessageBox({QStringLiteral("Bob"), QStringLiteral("Today's birthdays"),
                      MsgIcon::Information, MsgButtons::Ok});
  alert->setObjectName(QStringLiteral("Alert"));
  Announce(*alert);
  SyncSettingsDialog syncSettings(programDir, platform.files, platform.secrets, platform.messages,
                                  QStringLiteral("Kadrel"), windows.form1.get());
  Announce(syncSettings);
  const SyncTexts syncTexts(programDir, platform.files);
  SyncProgressDialog progress(syncTexts, windows.form1.get());
  progress.Show({SyncProgress::Step::Sending, 11, 40});
  Announce(progress);
  std::fflush(stdout);

  // Ended without closing the windows: the progress dialog answers a close
  // as a Cancel and stays, which would stop a quit.
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte;
    if (std::fread(&byte, 1, 1, stdin) != 1) QCoreApplication::exit(0);
  });
  // Never outlive a test that has gone away.
  QTimer::singleShot(120000, &app, [] { QCoreApplication::exit(0); });
  return app.exec();
}
