// The main window's own work on a large address book: the start-up until
// the window is shown and idle, in a process of its own, a save of a new
// contact, a delete with the reload that follows it, and "print all" then
// "to printer" or "to memory" as the user runs them (the sort, the reload and
// the listing or the clipboard text).

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <chrono>
#include <optional>

#include "Bench.h"
#include "PlainBook.h"
#include "RealisticBook.h"
#include "mainwindow/ContactListLoader.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"
#include "support/TestPlatform.h"
#include "widgets/TTabListBox.h"

extern char** environ;

namespace {

void Pass(const QString& dir) {
  TContactFile file(dir);
  TContactRecord record;
  file.Rewind();
  while (!file.AtEnd()) file.ReadNext(record);
  file.CloseFile();
}

// What the child reports once its window is up: its own CPU time and the
// most memory it held.
struct ChildReport {
  double cpu = 0;
  long peakKiB = 0;
};

// Starts this program as a child showing the windows over the book in
// `dir`, and times it from the exec until it reports its window exposed and
// its event loop idle. Throws nothing: a child that fails ends the bench.
Timing StartUpOnce(const QString& dir) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) std::exit(1);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  const QByteArray folder = QFile::encodeName(dir);
  char self[] = "/proc/self/exe";
  char flag[] = "--startup-child";
  char* argv[] = {self, flag, const_cast<char*>(folder.constData()), nullptr};
  pid_t child = 0;
  const auto start = std::chrono::steady_clock::now();
  if (posix_spawn(&child, self, &actions, nullptr, argv, environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  std::string line;
  char c = 0;
  while (read(pipeEnds[0], &c, 1) == 1 && c != '\n') line.push_back(c);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ChildReport report;
  if (std::sscanf(line.c_str(), "ready cpu=%lf peak_kib=%ld", &report.cpu, &report.peakKiB) != 2) {
    std::fprintf(stderr, "startup: the child did not report (%s)\n", line.c_str());
    std::exit(1);
  }
  return {took.count(), report.cpu, report.peakKiB / 1024.0};
}

// The best start-up of several; the memory is the child's whole peak.
Timing StartUpInChild(const QString& dir, int repeats) {
  Timing best{1e30, 0, 0};
  for (int i = 0; i < repeats; ++i) {
    const Timing one = StartUpOnce(dir);
    best.peakMiB = std::max(best.peakMiB, one.peakMiB);
    if (one.wall < best.wall) {
      best.wall = one.wall;
      best.cpu = one.cpu;
    }
  }
  return best;
}

// The start-up against the same program over an empty book plus one read of
// the file: what a start-up costs when the list adds nothing to the read.
void MeasureStartUp(const BenchContext& context, const QString& data) {
  const QString emptyDir = context.workDir + QStringLiteral("empty/");
  QDir().mkpath(emptyDir);
  QFile(emptyDir + QLatin1String(kDataFileName)).open(QIODevice::WriteOnly);
  // A start is short and the machine's other work shows in it: more runs
  // than the other lines take, the empty and the full book in turn.
  const int repeats = 3 * context.repeats;
  Timing empty{1e30, 0, 0};
  Timing full{1e30, 0, 0};
  for (int i = 0; i < repeats; ++i) {
    const Timing emptyOnce = StartUpInChild(emptyDir, 1);
    const Timing fullOnce = StartUpInChild(context.workDir, 1);
    if (emptyOnce.wall < empty.wall) empty = emptyOnce;
    if (fullOnce.wall < full.wall) full = fullOnce;
    empty.peakMiB = std::max(empty.peakMiB, emptyOnce.peakMiB);
    full.peakMiB = std::max(full.peakMiB, fullOnce.peakMiB);
  }
  PlainBook plain;
  const std::string path = QFile::encodeName(data).toStdString();
  const Timing read = Measure(
      context.repeats, [] {}, [&] { plain.Read(path); });
  PrintLine("startup_window", 0, empty, empty);
  PrintLine("startup_window", context.n, full, empty + read);
  const double fileMiB = static_cast<double>(QFile(data).size()) / (1024.0 * 1024.0);
  const double aboveEmpty = full.peakMiB - empty.peakMiB;
  std::printf(
      "startup_window_targets n=%d to_empty=%.3f seconds_above_empty=%.6f "
      "peak_above_empty_mib=%.1f peak_above_empty_per_file=%.3f\n",
      context.n, empty.wall > 0 ? full.wall / empty.wall : 0.0, full.wall - empty.wall, aboveEmpty,
      fileMiB > 0 ? aboveEmpty / fileMiB : 0.0);
  std::fflush(stdout);
}

// This process's own peak, from the kernel's count for its memory since the
// exec. Not getrusage's ru_maxrss: across an exec the kernel keeps the
// largest of the memories the process had, and a child spawned from the
// bench starts with the bench's.
long OwnPeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  return 0;
}

}  // namespace

int RunStartupChild(const QString& dir) {
  // As the program starts: its book's list order begun once the book's
  // folder is known.
  const LocaleInfo locale = LocaleInfo::FromSystem();
  PrepareContactList(locale.MakeCollator(), dir);
  TestPlatform doubles(dir);
  doubles.locale = locale;
  Platform platform = doubles.MakePlatform();
  KadrelWindows windows(platform);
  windows.form1->show();
  // The loop is about to wait for events only once it has handled them all.
  QObject::connect(
      QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, [&windows] {
        const QWindow* window = windows.form1->windowHandle();
        if (!window || !window->isExposed()) return;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        std::printf("ready cpu=%.6f peak_kib=%ld\n",
                    seconds(usage.ru_utime) + seconds(usage.ru_stime), OwnPeakKiB());
        std::fflush(stdout);
        // What the program does after that is no part of its start.
        std::_Exit(0);
      });
  return QApplication::exec();
}

void RunMainWindowBenchmarks(const BenchContext& context) {
  const QString& dir = context.workDir;
  const QString data = dir + QLatin1String(kDataFileName);
  QFile::remove(dir + QLatin1String(kBackupFileName));
  WriteRealisticBook(data, context.n);

  MeasureStartUp(context, data);

  TestPlatform doubles(dir);
  // Sorted and compared as on the machine it runs on.
  doubles.locale = LocaleInfo::FromSystem();
  Platform platform = doubles.MakePlatform();
  KadrelWindows windows(platform);
  windows.form1->show();
  QApplication::processEvents();
  TForm1& form = *windows.form1;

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

  // The listing goes to the recording printer: the command's own work is
  // the sort, the reload and the listing's lines, against read, compact-key
  // sort and write.
  QAction* toPrinter = form.findChild<QAction*>(QStringLiteral("PopPrinter2"));
  const Timing printAll = Measure(
      context.repeats,
      [&] {
        doubles.printer.jobs.clear();
        doubles.boxes.answers.push_back(MsgResult::Ok);
      },
      [&] {
        toPrinter->trigger();
        QApplication::processEvents();
      });
  const Timing plainSortAndWrite = Measure(
      context.repeats, [] {},
      [&] {
        plain.Read(path);
        plain.Sort();
        WriteAndSync(sortedCopy, plain.Sorted().data(), plain.Sorted().size());
      });
  if (doubles.printer.jobs.empty()) {
    std::fprintf(stderr, "print_all_command: nothing was printed\n");
    std::exit(1);
  }
  PrintLine("print_all_command", context.n, printAll, plainSortAndWrite);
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
