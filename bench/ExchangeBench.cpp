// Export and import of a large book. An export is held against the plainest
// way to move the same bytes: read the input file whole, write the output
// bytes whole and put them on disk; an import against the plainest program
// that parses the same file, streaming, on the same threads, and writes the
// records it finds.
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <QFile>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "Bench.h"
#include "PlainImport.h"
#include "exchange/Exchange.h"
#include "store/TContactFile.h"
#include "store/TContactRecord.h"

namespace {

std::vector<std::uint8_t> MakeBook(int n) {
  std::mt19937 random(1970);
  static const char* const given[] = {"Ana", "Rui",  "Eva",      "Jos\xE9", "Maria", "Zo\xEB",
                                      "Bia", "Luis", "\xC9mile", "In\xEAs", "Tiago", "Rita"};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * kRecordSize);
  for (int i = 0; i < n; ++i) {
    TContactRecord r;
    std::string name = given[random() % std::size(given)];
    name += " Silva " + std::to_string(random() % 100000);
    r.Name.assign(name);
    r.Address.assign("Rua " + std::to_string(random() % 1000) + ", 2\xBA esq.");
    r.City.assign(random() % 2 ? "Lisboa" : "\xC9vora");
    r.Phone.assign("21 " + std::to_string(1000000 + random() % 8999999));
    if (random() % 4 == 0) r.Fax.assign("21 " + std::to_string(1000000 + random() % 8999999));
    r.Mobile.assign("91 " + std::to_string(1000000 + random() % 8999999));
    const int day = 1 + static_cast<int>(random() % 28);
    const int month = 1 + static_cast<int>(random() % 12);
    char birthday[11];
    std::snprintf(birthday, sizeof birthday, "%02d/%02d/%04d", day, month,
                  1940 + static_cast<int>(random() % 70));
    r.Birthday.assign(random() % 3 ? birthday : "          ");
    r.Email.assign("someone" + std::to_string(i) + "@example.org");
    r.Notes.assign("met at the conference;\r\nlikes coffee, not tea");
    EncodeRecord(r, bytes.data() + static_cast<std::size_t>(i) * kRecordSize);
  }
  return bytes;
}

void Check(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

QByteArray ReadWhole(const QString& path) {
  QFile file(path);
  Check(file.open(QIODevice::ReadOnly), "open " + path.toStdString());
  return file.readAll();
}

void WriteWhole(const QString& path, const QByteArray& bytes, bool sync) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Check(fd >= 0, "open " + path.toStdString());
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t put =
        ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
    Check(put > 0, "write " + path.toStdString());
    done += put;
  }
  if (sync) Check(::fdatasync(fd) == 0, "fdatasync " + path.toStdString());
  ::close(fd);
}

}  // namespace

void RunExchangeBenchmarks(const BenchContext& context) {
  const int n = context.n;
  const QString dir = context.workDir;
  const QString data = dir + QLatin1String(kDataFileName);
  const QString copy = dir + QStringLiteral("copy.out");
  const std::vector<std::uint8_t> generated = MakeBook(n);
  const QByteArray book(reinterpret_cast<const char*>(generated.data()),
                        static_cast<qsizetype>(generated.size()));
  const ExchangeSettings settings{{QStringLiteral("dd/MM/yyyy"), QLatin1Char('/')},
                                  QDate(2024, 6, 1),
                                  QDateTime::currentDateTimeUtc()};
  WriteWhole(data, book, true);

  struct Format {
    const char* exportName;
    const char* importName;  // nothing: the format is not read back
    ExportFormat format;
    const char* file;
  } const formats[] = {
      {"export_vcard", "import_vcard", ExportFormat::VCard, "book.vcf"},
      {"export_csv", "import_csv", ExportFormat::Csv, "book.csv"},
      {"export_birthdays", nullptr, ExportFormat::Birthdays, "birthdays.ics"},
  };
  for (const Format& f : formats) {
    const QString file = dir + QLatin1String(f.file);
    const Timing ours = Measure(
        context.repeats, [] {},
        [&] {
          Check(ExportBook(f.format, file, dir, settings).status == ExchangeStatus::Done,
                f.exportName);
        });
    // The same bytes, read from the book and written out.
    const QByteArray exported = ReadWhole(file);
    const Timing baseline = Measure(
        context.repeats, [] {},
        [&] {
          const QByteArray input = ReadWhole(data);
          Check(input.size() == book.size(), "read");
          WriteWhole(copy, exported, true);
        });
    PrintLine(f.exportName, n, ours, baseline);
    if (!f.importName) continue;

    // Into an empty book: the data file written is the book exported. What
    // the runs before freed goes back to the system first, so that the peak
    // is what the import itself holds.
    const auto emptyBook = [&] {
      WriteWhole(data, QByteArray(), true);
      malloc_trim(0);
    };
    // A CSV file of a million contacts whose notes hold line breaks has more
    // lines than an import takes: that is said, and not held against anything.
    QString refused;
    const Timing importOurs = Measure(context.repeats, emptyBook, [&] {
      const ExchangeResult result = ImportBook(file, dir, settings);
      if (result.written != n) refused = result.error;
    });
    if (!refused.isEmpty()) {
      std::printf("%s n=%d refused: %s\n", f.importName, n, qPrintable(refused));
      std::fflush(stdout);
      WriteWhole(data, book, true);
      continue;
    }
    // Into a new file, as the import writes a new data file. Writing over the
    // copy of the run before would time the freeing of that copy's blocks too,
    // which the import never pays: its setup empties the book untimed.
    const bool vCard = f.format == ExportFormat::VCard;
    const Timing importBaseline = Measure(
        context.repeats,
        [&] {
          QFile::remove(copy);
          malloc_trim(0);
        },
        [&] {
          const std::size_t read =
              vCard ? PlainImportVCards(file, copy) : PlainImportCsv(file, copy);
          Check(read == static_cast<std::size_t>(n), "plain import");
        });
    PrintLine(f.importName, n, importOurs, importBaseline);
    // The import holds the records it adds, which is the book's size, and a
    // few windows of the file beside them, whatever the file's size.
    const double bookMiB = static_cast<double>(book.size()) / (1 << 20);
    std::printf("%s_memory n=%d ours_peak_mib=%.1f book_mib=%.1f above_book_mib=%.1f\n",
                f.importName, n, importOurs.peakMiB, bookMiB, importOurs.peakMiB - bookMiB);
    std::fflush(stdout);
    WriteWhole(data, book, true);
  }
  QFile::remove(copy);
}
