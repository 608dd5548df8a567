// The two output commands on a large book, after the sort that both begin
// with (not timed): the clipboard text built from the file, against reading
// the file in one call and building the same text in one plain loop; and the
// whole listing painted into a PDF through the real printer, in pages per
// second.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "Bench.h"
#include "output/ClipboardText.h"
#include "output/Listing.h"
#include "platform/Clipboard.h"
#include "platform/Printer.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"
#include "store/TContactRecord.h"

namespace {

// Takes the text as the real clipboard would, without keeping it.
class SizeClipboard : public Clipboard {
 public:
  void SetText(const QString& text) override { size = text.size(); }
  qsizetype size = 0;
};

std::string Letters(std::mt19937& random, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('a' + random() % 26);
  return text;
}

// n contacts with every field filled, one in ten with a note on two lines,
// sorted by name.
void Generate(const QString& dir, int n) {
  std::mt19937 random(7);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n) * kRecordSize);
  TContactRecord r;
  for (int i = 0; i < n; ++i) {
    std::string name = Letters(random, 12);
    name[0] = static_cast<char>(name[0] - 32);
    r.Name.assign(name + " " + Letters(random, 8));
    r.Address.assign("Rua " + std::to_string(random() % 1000) + " de Baixo");
    r.City.assign("Lisboa");
    r.Phone.assign("21 " + std::to_string(1000000 + random() % 8999999));
    r.Fax.assign("21 " + std::to_string(1000000 + random() % 8999999));
    r.Mobile.assign("91 " + std::to_string(1000000 + random() % 8999999));
    r.Birthday.assign(i % 3 == 0 ? std::string(10, ' ') : std::string("15/03/1970"));
    r.Email.assign(Letters(random, 8) + "@example.org");
    r.Notes.assign(i % 10 == 0 ? "met at the conference\r\nsecond line" : "met at the conference");
    EncodeRecord(r, bytes.data() + static_cast<std::size_t>(i) * kRecordSize);
  }
  QFile out(dir + QLatin1String(kDataFileName));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()))
    std::abort();
  out.close();
  TContactFile file(dir);
  TContactRecord current;
  file.SortByName(current);
}

// The plainest way to the same text: the file in one read, each record's
// fields taken straight from its bytes.
std::string_view StoredField(const std::uint8_t* record, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(record[offset], capacity);
  return {reinterpret_cast<const char*>(record + offset + 1), length};
}

void AppendPlain(std::string& out, std::string_view field) {
  bool quote = false;
  for (const char c : field) quote |= c == '\t' || c == '\r' || c == '\n' || c == '"';
  if (!quote) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// Its memory is taken once, before the runs, so that the baseline's time is
// the reading and the building alone and not the allocator's handling of
// one block the size of the file.
class PlainClipboard {
 public:
  explicit PlainClipboard(const QString& dir)
      : path_(QFile::encodeName(dir + QLatin1String(kDataFileName))),
        size_(static_cast<std::size_t>(QFileInfo(dir + QLatin1String(kDataFileName)).size())),
        bytes_(new std::uint8_t[size_]) {
    text_.reserve(size_);
  }

  QString Text() {
    const int fd = ::open(path_.constData(), O_RDONLY);
    if (fd < 0 || ::pread(fd, bytes_.get(), size_, 0) != static_cast<ssize_t>(size_)) std::abort();
    ::close(fd);
    // Name, address, city, phone, mobile, e-mail, birth date, notes: offset
    // and capacity of each in the record.
    static constexpr std::size_t kFields[8][2] = {{0, 50},   {51, 50},  {102, 25}, {128, 15},
                                                  {160, 15}, {187, 35}, {176, 10}, {223, 60}};
    text_ = kClipboardHeader;
    for (std::size_t at = 0; at + kRecordSize <= size_; at += kRecordSize) {
      for (int f = 0; f < 8; ++f) {
        if (f > 0) text_.push_back('\t');
        AppendPlain(text_, StoredField(bytes_.get() + at, kFields[f][0], kFields[f][1]));
      }
      text_.append("\r\n");
    }
    return FromStored(text_);
  }

 private:
  QByteArray path_;
  std::size_t size_;
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::string text_;
};

}  // namespace

void RunOutputBenchmarks(const BenchContext& context) {
  const QString dir = context.workDir + QStringLiteral("output/");
  QDir().mkpath(dir);
  Generate(dir, context.n);

  {
    TContactFile file(dir);
    TContactRecord current;
    if (ReadClipboardText(file, current) != PlainClipboard(dir).Text()) {
      std::fprintf(stderr, "copy_all: the baseline builds another text\n");
      std::exit(1);
    }
  }
  SizeClipboard clipboard;
  PlainClipboard plain(dir);
  const double copyOurs = BestOf(
      context.repeats, [] {},
      [&] {
        TContactFile file(dir);
        TContactRecord current;
        CopyAllToClipboard(file, current, clipboard);
      });
  const double copyBase = BestOf(
      context.repeats, [] {}, [&] { clipboard.SetText(plain.Text()); });
  PrintLine("copy_all", context.n, copyOurs, copyBase);

  // A printed book is small: a listing of a large one would be thousands of
  // pages.
  const int printed = std::min(context.n, 2000);
  Generate(dir, printed);
  QtPrinter printer(PdfTarget{dir + QStringLiteral("listing.pdf"), QtPrinter::DefaultPaper()});
  const double print = BestOf(
      std::min(context.repeats, 3), [] {},
      [&] {
        TContactFile file(dir);
        TContactRecord current;
        PrintListing(file, current, printer, QStringLiteral("Kadrel"));
      });
  std::printf("print_all n=%d ours=%.6f pages=%d pages_per_second=%.1f\n", printed, print,
              printer.PagesPainted(), print > 0 ? printer.PagesPainted() / print : 0.0);
  std::fflush(stdout);
}
