// Copies every contact of a data file to the clipboard, then keeps the text
// on offer (an X11 clipboard is served by the program that set it) until its
// standard input closes:
//   output_clipboard_driver FOLDER
// Prints "copied" once the text is on the clipboard.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "output/ClipboardText.h"
#include "platform/Clipboard.h"
#include "platform/core/AppError.h"
#include "store/TContactFile.h"

// Qt's X11 connection, its session bus and the font libraries keep caches for
// the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libQt6XcbQpa\nleak:libxcb\nleak:libglib\n"
         "leak:libdbus\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 2) return 2;
  TContactFile file(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/'));
  TContactRecord current;
  QtClipboard clipboard;
  try {
    CopyAllToClipboard(file, current, clipboard);
  } catch (const AppError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  std::printf("copied\n");
  std::fflush(stdout);
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char byte;
    if (std::fread(&byte, 1, 1, stdin) != 1) app.quit();
  });
  // Never outlive a test that has gone away.
  QTimer::singleShot(120000, &app, &QApplication::quit);
  return app.exec();
}
