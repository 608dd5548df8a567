// The birthday panel's two commands on a large book: the search and the
// birthday list with its month dialog.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Bench.h"
#include "PlainBook.h"
#include "RealisticBook.h"
#include "birthdays/BirthdayLines.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextCodec.h"
#include "store/LetterCase.h"
#include "store/TContactFile.h"
#include "support/TestPlatform.h"
#include "widgets/TIeButtn.h"

namespace {

// The text the search looks for: in the address of one contact in a
// thousand, and nowhere else.
constexpr char kNeedle[] = "quinta";

// Every contact whose nine fields, joined and folded to small letters, hold
// the text: the file in one read, each piece of it folded through a table
// into a buffer of its own, and the text found with memmem, the pieces split
// across the same threads the program has.
class PlainSearch {
 public:
  explicit PlainSearch(const QString& dir)
      : path_(QFile::encodeName(dir + QLatin1String(kDataFileName)).toStdString()) {
    for (int c = 0; c < 256; ++c) fold_[c] = FoldDown(static_cast<unsigned char>(c));
  }

  std::size_t Find(std::string_view needle) {
    book_.Read(path_);
    const std::size_t count = book_.Count();
    const std::size_t parts = PiecesFor(count, 4096);
    pieces_.resize(parts);
    SplitAcrossThreads(parts, [&](std::size_t k) {
      FindIn(pieces_[k], count * k / parts, count * (k + 1) / parts, needle);
    });
    std::size_t found = 0;
    for (const Piece& piece : pieces_) found += piece.found.size();
    return found;
  }

 private:
  struct Piece {
    std::string text;
    std::vector<std::size_t> ends;  // where each record's text ends
    std::vector<std::size_t> found;
  };

  void FindIn(Piece& piece, std::size_t first, std::size_t last, std::string_view needle) {
    // Name, address, city, phone, fax, mobile, birthday, e-mail, notes.
    static constexpr std::size_t kFields[9][2] = {{0, 50},   {51, 50},  {102, 25},
                                                  {128, 15}, {144, 15}, {160, 15},
                                                  {176, 10}, {187, 35}, {223, 60}};
    piece.text.resize((last - first) * kRecordSize);
    piece.ends.clear();
    piece.found.clear();
    char* out = piece.text.data();
    std::size_t used = 0;
    for (std::size_t r = first; r < last; ++r) {
      const std::uint8_t* record = book_.Bytes().data() + r * kRecordSize;
      for (const auto& field : kFields) {
        const std::size_t length = std::min<std::size_t>(record[field[0]], field[1]);
        for (std::size_t i = 0; i < length; ++i)
          out[used++] = static_cast<char>(fold_[record[field[0] + 1 + i]]);
      }
      piece.ends.push_back(used);
    }
    std::size_t record = 0;
    for (std::size_t at = 0; record < piece.ends.size();) {
      const void* hit = ::memmem(out + at, used - at, needle.data(), needle.size());
      if (!hit) break;
      const auto where = static_cast<std::size_t>(static_cast<const char*>(hit) - out);
      while (piece.ends[record] <= where) ++record;
      if (where + needle.size() > piece.ends[record]) {
        at = where + 1;  // across two records: no match
        continue;
      }
      piece.found.push_back(first + record);
      at = piece.ends[record++];
    }
  }

  std::string path_;
  PlainBook book_;
  unsigned char fold_[256];
  std::vector<Piece> pieces_;
};

QByteArray WholeFile(const QString& dir) {
  QFile file(dir + QLatin1String(kDataFileName));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// One read of the file, then each birthday parsed and its line built.
int PlainBirthdays(const QString& dir, const DatePattern& pattern) {
  const QByteArray bytes = WholeFile(dir);
  int lines = 0;
  for (qsizetype at = 0; at + kRecordSize <= static_cast<std::size_t>(bytes.size());
       at += kRecordSize) {
    const TContactRecord r = DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
    if (IsBlankBirthday(r.Birthday.value())) continue;
    const std::optional<QDate> date = ParseBirthday(FromStored(r.Birthday.value()), pattern, 2026);
    if (!date) continue;
    lines += !BirthdayLineText(date->month(), r.Birthday.value(), r.Name.value()).isEmpty();
  }
  return lines;
}

}  // namespace

void RunPanelBenchmarks(const BenchContext& context) {
  const QString& dir = context.workDir;
  QFile::remove(dir + QLatin1String(kBackupFileName));
  WriteRealisticBook(dir + QLatin1String(kDataFileName), context.n);

  TestPlatform doubles(dir);
  Platform platform = doubles.MakePlatform();
  KadrelWindows windows(platform);
  TForm1& form = *windows.form1;
  form.show();
  QApplication::processEvents();

  const Timing search = Measure(
      context.repeats,
      [&] {
        form.Button_listok->click();
        form.Edit1->setText(QString::fromLatin1(kNeedle));
      },
      [&] {
        form.Button_search->click();
        QApplication::processEvents();
      });
  PlainSearch plain(dir);
  const Timing plainSearch = Measure(
      context.repeats, [] {}, [&] { plain.Find(kNeedle); });
  PrintLine("search", context.n, search, plainSearch);
  if (form.ListBox2->Count() != static_cast<int>(plain.Find(kNeedle))) {
    std::fprintf(stderr, "search: the baseline finds other contacts\n");
    std::exit(1);
  }
  PlainBook read;
  const std::string path = QFile::encodeName(dir + QLatin1String(kDataFileName)).toStdString();
  const Timing oneRead = Measure(
      context.repeats, [] {}, [&] { read.Read(path); });
  PrintLine("search_against_one_read", context.n, search, oneRead);

  const Timing birthdays = Measure(
      context.repeats, [&] { form.Button_listok->click(); },
      [&] {
        form.Button_anivers->click();
        QApplication::processEvents();
      });
  const Timing plainBirthdays = Measure(
      context.repeats, [] {}, [&] { PlainBirthdays(dir, form.BirthdayPattern()); });
  PrintLine("birthday_list", context.n, birthdays, plainBirthdays);
}
