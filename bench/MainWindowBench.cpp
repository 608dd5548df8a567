// The main window's own work on a large address book: the start-up until
// the window is shown and idle, a save of a new contact, a delete with the
// reload that follows it, and "print all" then "to memory" as the user runs
// it (the sort, the reload and the clipboard text).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "Bench.h"
#include "PlainBook.h"
#include "RealisticBook.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"
#include "support/TestPlatform.h"
#include "widgets/TTabListBox.h"

namespace {

void Pass(const QString& dir) {
  TContactFile file(dir);
  TContactRecord record;
  file.Rewind();
  while (!file.AtEnd()) file.ReadNext(record);
  file.CloseFile();
}

// The windows built over the book in `dir`, shown, and every event they
// caused handled.
void StartUp(std::optional<KadrelWindows>& windows, Platform& platform) {
  windows.emplace(platform);
  windows->form1->show();
  QApplication::processEvents();
}

// The program started over an empty book, then one read of the file: what
// a start-up costs when the list adds nothing to the read.
Timing PlainStartup(const BenchContext& context, const QString& data) {
  const QString emptyDir = context.workDir + QStringLiteral("empty/");
  QDir().mkpath(emptyDir);
  TestPlatform doubles(emptyDir);
  doubles.locale = LocaleInfo::FromSystem();
  Platform platform = doubles.MakePlatform();
  std::optional<KadrelWindows> windows;
  PlainBook plain;
  const std::string path = QFile::encodeName(data).toStdString();
  return Measure(
      context.repeats, [&] { windows.reset(); },
      [&] {
        StartUp(windows, platform);
        plain.Read(path);
      });
}

}  // namespace

void RunMainWindowBenchmarks(const BenchContext& context) {
  const QString& dir = context.workDir;
  const QString data = dir + QLatin1String(kDataFileName);
  QFile::remove(dir + QLatin1String(kBackupFileName));
  WriteRealisticBook(data, context.n);

  TestPlatform doubles(dir);
  // Sorted and compared as on the machine it runs on.
  doubles.locale = LocaleInfo::FromSystem();
  Platform platform = doubles.MakePlatform();
  std::optional<KadrelWindows> windows;
  const Timing startup = Measure(
      context.repeats, [&] { windows.reset(); }, [&] { StartUp(windows, platform); });
  PrintLine("startup_load", context.n, startup, PlainStartup(context, data));
  TForm1& form = *windows->form1;

  const Timing save = Measure(
      context.repeats,
      [&] {
        form.Button_addrec->click();
        form.Edit3->setText(QStringLiteral("Mid Contact"));
        form.Edit6->setText(QStringLiteral("555 0000"));
      },
      [&] {
        form.Button_inputok->click();
        QApplication::processEvents();
      });
  // The baseline appends as a save of a new contact does; the list then
  // lags behind the file until the reload.
  TContactRecord record;
  record.Name.assign("Mid Contact");
  const Timing oneWrite = Measure(
      context.repeats, [] {},
      [&] { form.ContactFile().WriteAt(form.ContactFile().RecordCount(), record); });
  PrintLine("save_new", context.n, save, oneWrite);
  form.ReloadList();

  // The command as the user gives it: the warning answered, the book sorted
  // and reloaded, the text put on the clipboard.
  QAction* toMemory = form.findChild<QAction*>(QStringLiteral("PopMemory2"));
  const Timing copyAll = Measure(
      context.repeats,
      [&] {
        doubles.clipboard.texts.clear();
        doubles.boxes.answers.push_back(MsgResult::Ok);
      },
      [&] {
        toMemory->trigger();
        QApplication::processEvents();
      });
  const std::string path = QFile::encodeName(data).toStdString();
  const std::string sortedCopy =
      QFile::encodeName(dir + QStringLiteral("sorted.dat")).toStdString();
  PlainBook plain;
  std::string text;
  QString copied;
  const Timing plainCopyAll = Measure(
      context.repeats, [&] { copied.clear(); },
      [&] {
        plain.Read(path);
        plain.Sort();
        WriteAndSync(sortedCopy, plain.Sorted().data(), plain.Sorted().size());
        copied = PlainClipboardText(plain.Sorted(), text);
      });
  if (doubles.clipboard.texts.empty() || doubles.clipboard.texts.back() != copied) {
    std::fprintf(stderr, "copy_all: the baseline builds another text\n");
    std::exit(1);
  }
  PrintLine("copy_all", context.n, copyAll, plainCopyAll);
  QFile::remove(dir + QStringLiteral("sorted.dat"));

  const Timing remove = Measure(
      context.repeats,
      [&] {
        form.ListBox1->SetItemIndex(form.ListBox1->Count() / 2);
        doubles.boxes.answers.push_back(MsgResult::Ok);  // yes, delete it
      },
      [&] {
        form.Button_delete->click();
        QApplication::processEvents();
      });
  // The window's open descriptor would keep the old file alive past the
  // rename and spare the baseline the cost of freeing it.
  form.ContactFile().CloseFile();
  const Timing plainRemove = Measure(
      context.repeats, [] {},
      [&] {
        TContactFile file(dir);
        TContactRecord current;
        file.DeleteAt(file.RecordCount() / 2, current);
        Pass(dir);
      });
  PrintLine("delete_middle_reload", context.n, remove, plainRemove);
}
