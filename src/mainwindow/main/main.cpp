#include <QApplication>

#include "mainwindow/KadrelWindows.h"
#include "mainwindow/main/CommandLine.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/core/FileOps.h"
#include "platform/core/SingleInstance.h"
#include "widgets/Layout.h"
#include "widgets/ProgramIcon.h"

int main(int argc, char** argv) {
  // Import and export need no display.
  if (IsCommandLine(argc, argv)) return RunCommandLine(argc, argv);
  QApplication app(argc, argv);
  // Another copy running: end at once, silently.
  SingleInstance instance(QStringLiteral("MyKadrel"));
  if (!instance.Acquire()) return 0;
  // Set for the whole application, so that message boxes carry it too.
  QApplication::setWindowIcon(ProgramIcon());

  Layout::InstallFontSubstitutes();

  QtMessageBoxes messages;
  QtModalRunner modal;
  SystemClock clock;
  Platform platform{messages,
                    modal,
                    SystemFileOps(),
                    clock,
                    LocaleInfo::FromSystem(),
                    QCoreApplication::applicationFilePath()};
  KadrelWindows windows(platform);
  QObject::connect(windows.form1.get(), &TForm1::Closed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  windows.form1->show();
  return app.exec();
}
