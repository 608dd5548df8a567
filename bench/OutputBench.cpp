// The two output commands' own work on a large book, after the sort that both
// begin with (not timed; the whole command is in the main window's group):
// the clipboard text built from the file, against reading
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
#include "PlainBook.h"
#include "RealisticBook.h"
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

// The realistic book, sorted by name as both commands leave it.
void Generate(const QString& dir, int n) {
  WriteRealisticBook(dir + QLatin1String(kDataFileName), n);
  TContactFile file(dir);
  TContactRecord current;
  file.SortByName(current);
}

// The plainest way to the same text: the file in one read into a buffer kept
// from run to run, each record's fields taken straight from its bytes.
class PlainClipboard {
 public:
  explicit PlainClipboard(const QString& dir)
      : path_(QFile::encodeName(dir + QLatin1String(kDataFileName)).toStdString()) {}

  QString Text() {
    book_.Read(path_);
    return PlainClipboardText(book_.Bytes(), text_);
  }

 private:
  std::string path_;
  PlainBook book_;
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
      std::fprintf(stderr, "copy_all_text: the baseline builds another text\n");
      std::exit(1);
    }
  }
  SizeClipboard clipboard;
  PlainClipboard plain(dir);
  const Timing copyOurs = Measure(
      context.repeats, [] {},
      [&] {
        TContactFile file(dir);
        TContactRecord current;
        CopyAllToClipboard(file, current, clipboard);
      });
  const Timing copyBase = Measure(
      context.repeats, [] {}, [&] { clipboard.SetText(plain.Text()); });
  PrintLine("copy_all_text", context.n, copyOurs, copyBase);

  // A printed book is small: a listing of a large one would be thousands of
  // pages.
  const int printed = std::min(context.n, 2000);
  Generate(dir, printed);
  QtPrinter printer(PdfTarget{dir + QStringLiteral("listing.pdf"), QtPrinter::DefaultPaper()});
  const Timing print = Measure(
      std::min(context.repeats, 3), [] {},
      [&] {
        TContactFile file(dir);
        TContactRecord current;
        PrintListing(file, current, printer, QStringLiteral("Kadrel"));
      });
  std::printf(
      "print_all n=%d ours=%.6f pages=%d pages_per_second=%.1f ours_cpu=%.6f "
      "ours_peak_mib=%.1f\n",
      printed, print.wall, printer.PagesPainted(),
      print.wall > 0 ? printer.PagesPainted() / print.wall : 0.0, print.cpu, print.peakMiB);
  std::fflush(stdout);
}
