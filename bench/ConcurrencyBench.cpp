// Whether running a step across threads pays for the user's whole command:
// the list's sort in the start-up, and the import's read of its file and its
// encoding of the new records. Each step is timed as the program runs it and
// as a plain loop on one thread, on the same realistic book, and the whole
// command is timed as the program runs it; the command with the other form
// of the step takes what the whole did, less the step as shipped, plus the
// other form.
//
// Lines: STEP n=N ours=SHIPPED baseline=OTHER, and for each command COMMAND
// n=N ours=AS_SHIPPED baseline=WITH_THE_OTHER_FORM.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bench.h"
#include "RealisticBook.h"
#include "exchange/Exchange.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/Parallel.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"
#include "support/TestPlatform.h"
#include "widgets/LineOrder.h"

namespace {

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

void WriteFile(const QString& path, const char* data, std::size_t size) {
  QFile file(path);
  Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "open " + path.toStdString());
  Check(file.write(data, static_cast<qint64>(size)) == static_cast<qint64>(size),
        "write " + path.toStdString());
}

// How the step runs in the program, and the other way it could.
struct StepTimes {
  Timing shipped;
  Timing other;
};

void PrintCommand(const char* command, int n, const Timing& whole, const StepTimes& step) {
  PrintLine(command, n, whole, whole - step.shipped + step.other);
}

// The start-up sorts the list's lines: split across threads (as the list
// does), or on one.
StepTimes ListSort(const BenchContext& context, const std::vector<TContactRecord>& records,
                   const QCollator& collator) {
  std::vector<ListLine> lines;
  lines.reserve(records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    lines.push_back({ContactLineText(records[i]), static_cast<int>(i), {}});
  }
  const int workers = SortWorkersFor(lines.size());
  const auto sortOn = [&](int threads) {
    return Measure(
        context.repeats, [] {},
        [&] { Check(SortedOrder(lines, collator, threads).size() == lines.size(), "sort"); });
  };
  return {sortOn(workers), sortOn(1)};
}

void RunStartup(const BenchContext& context, const std::vector<TContactRecord>& records) {
  const QString& dir = context.workDir;
  const QByteArray book = [&] {
    QByteArray bytes(static_cast<qsizetype>(records.size() * kRecordSize), Qt::Uninitialized);
    for (std::size_t i = 0; i < records.size(); ++i)
      EncodeRecord(records[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + i * kRecordSize);
    return bytes;
  }();
  WriteFile(dir + QLatin1String(kDataFileName), book.constData(),
            static_cast<std::size_t>(book.size()));
  // Sorted as in Portugal, where these names are at home.
  const LocaleInfo locale = LocaleInfo::FromLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
  TestPlatform doubles(dir);
  doubles.locale = locale;
  Platform platform = doubles.MakePlatform();
  std::optional<KadrelWindows> windows;
  const Timing startup = Measure(
      context.repeats, [&] { windows.reset(); },
      [&] {
        windows.emplace(platform);
        windows->form1->show();
        QApplication::processEvents();
      });
  windows.reset();
  const int n = static_cast<int>(records.size());
  const StepTimes sort = ListSort(context, records, locale.MakeCollator());
  PrintLine("startup_list_sort", n, sort.shipped, sort.other);
  PrintCommand("startup", n, startup, sort);
}

// The import reads its whole file into a new buffer in one loop; in parts
// split across threads each part would fault in its own pages.
QByteArray ReadWhole(const QString& path, bool split) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0, "open " + path.toStdString());
  struct stat status {};
  Check(::fstat(fd, &status) == 0, "fstat");
  const auto total = static_cast<std::size_t>(status.st_size);
  QByteArray bytes(static_cast<qsizetype>(total), Qt::Uninitialized);
  char* const out = bytes.data();
  const std::size_t parts = split ? PiecesFor(total, std::size_t{1} << 20) : 1;
  SplitAcrossThreads(parts, [&](std::size_t k) {
    const std::size_t last = total * (k + 1) / parts;
    for (std::size_t at = total * k / parts; at < last;) {
      const ssize_t got = ::pread(fd, out + at, last - at, static_cast<off_t>(at));
      Check(got > 0, "pread");
      at += static_cast<std::size_t>(got);
    }
  });
  ::close(fd);
  return bytes;
}

StepTimes FileRead(const BenchContext& context, const QString& file) {
  const auto readWhole = [&](bool split) {
    return Measure(
        context.repeats, [] {}, [&] { Check(!ReadWhole(file, split).isEmpty(), "read"); });
  };
  return {readWhole(false), readWhole(true)};
}

// The import's append encodes the new records in pieces and writes each, one
// after the other on one thread; ahead, each piece would be split across
// threads and the next one encoded while this one is written.
void EncodeAndWrite(const AppendedRecords& records, int fd, bool ahead) {
  constexpr std::size_t kPartRecords = 2048;
  constexpr std::size_t kPiece = 8 * kPartRecords;
  const std::size_t pieceRecords = std::min(kPiece, records.size());
  const auto encode = [&](std::size_t first, std::uint8_t* out) {
    const std::size_t count = std::min(pieceRecords, records.size() - first);
    const std::size_t parts =
        ahead ? PiecesFor(count, kPartRecords, std::min<std::size_t>(AvailableThreads(), 8)) : 1;
    SplitAcrossThreads(parts, [&](std::size_t k) {
      for (std::size_t i = count * k / parts; i < count * (k + 1) / parts; ++i)
        EncodeRecord(records[first + i], out + i * kRecordSize);
    });
  };
  std::unique_ptr<std::uint8_t[]> pieces[2];
  for (auto& piece : pieces)
    piece = std::make_unique_for_overwrite<std::uint8_t[]>(pieceRecords * kRecordSize);
  encode(0, pieces[0].get());
  for (std::size_t first = 0; first < records.size(); first += pieceRecords) {
    const std::size_t next = first + pieceRecords;
    std::future<void> encoding;
    if (next < records.size())
      encoding = std::async(ahead ? std::launch::async : std::launch::deferred, encode, next,
                            pieces[1].get());
    const std::size_t size = std::min(pieceRecords, records.size() - first) * kRecordSize;
    Check(::write(fd, pieces[0].get(), size) == static_cast<ssize_t>(size), "write");
    if (encoding.valid()) encoding.get();
    std::swap(pieces[0], pieces[1]);
  }
}

StepTimes Encoding(const BenchContext& context, const std::string& text,
                   const ExchangeSettings& settings) {
  const ImportedContacts imported = ReadImport(text, settings);
  const AppendedRecords records(imported.records);
  const QByteArray out = QFile::encodeName(context.workDir + QStringLiteral("encoded.out"));
  const auto encodeAndWrite = [&](bool ahead) {
    return Measure(
        context.repeats, [&] { ::unlink(out.constData()); },
        [&] {
          const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
          Check(fd >= 0, "open");
          EncodeAndWrite(records, fd, ahead);
          ::close(fd);
        });
  };
  const StepTimes times{encodeAndWrite(false), encodeAndWrite(true)};
  ::unlink(out.constData());
  return times;
}

void RunImport(const BenchContext& context, const char* format, const std::string& text) {
  const QString& dir = context.workDir;
  const QString file = dir + QStringLiteral("import.") + QLatin1String(format);
  WriteFile(file, text.data(), text.size());
  const ExchangeSettings settings{{QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')},
                                  QDate(2024, 6, 1),
                                  QDateTime::currentDateTimeUtc()};
  const QString data = dir + QLatin1String(kDataFileName);
  const int n = context.n;
  // A file the import refuses (a CSV of a million contacts holds more lines
  // than it takes) has no steps to weigh.
  WriteFile(data, nullptr, 0);
  if (const ExchangeResult tried = ImportBook(file, dir, settings); tried.written != n) {
    std::printf("import_%s n=%d refused: %s\n", format, n, qPrintable(tried.error));
    std::fflush(stdout);
    return;
  }
  const Timing whole = Measure(
      context.repeats, [&] { WriteFile(data, nullptr, 0); },
      [&] { Check(ImportBook(file, dir, settings).written == n, "import"); });
  const StepTimes read = FileRead(context, file);
  const StepTimes encoding = Encoding(context, text, settings);
  const std::string name = std::string("import_") + format;
  PrintLine((name + "_file_read").c_str(), n, read.shipped, read.other);
  PrintLine((name + "_encoding").c_str(), n, encoding.shipped, encoding.other);
  PrintCommand((name + "_with_the_other_file_read").c_str(), n, whole, read);
  PrintCommand((name + "_with_the_other_encoding").c_str(), n, whole, encoding);
}

}  // namespace

void RunConcurrencyBenchmarks(const BenchContext& context) {
  const std::vector<RealisticContact> contacts = RealisticContacts(context.n);
  RunStartup(context, AsRecords(contacts));
  RunImport(context, "vcf", AsVCards(contacts));
  RunImport(context, "csv", AsCsv(contacts));
}
