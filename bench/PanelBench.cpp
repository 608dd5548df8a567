// The birthday panel's two commands on a large book: the search and the
// birthday list with its month dialog.

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <random>
#include <string>

#include "Bench.h"
#include "birthdays/BirthdayLines.h"
#include "mainwindow/KadrelWindows.h"
#include "platform/core/TextCodec.h"
#include "store/LetterCase.h"
#include "store/TContactFile.h"
#include "support/TestPlatform.h"
#include "widgets/TIeButtn.h"

namespace {

// The text the search looks for, in the address of one contact in a hundred.
constexpr char kNeedle[] = "Quinta";

// n contacts with random names, phones and birth dates (dd/MM/yyyy), one in
// ten without a birth date.
void Generate(const QString& dir, int n) {
  QFile::remove(dir + QLatin1String(kDataFileName));
  TContactFile file(dir);
  file.CreateIfMissing();
  file.Rewind();
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  TContactRecord record;
  for (int i = 0; i < n; ++i) {
    std::string name(1, static_cast<char>(std::toupper(letter(random))));
    for (int k = 0; k < 12; ++k) name += static_cast<char>(letter(random));
    record.Name.assign(name);
    record.Address.assign(i % 100 == 0 ? "Rua da Quinta 7" : "Rua das Flores 12");
    record.City.assign("Lisboa");
    record.Phone.assign(std::to_string(2000000 + random() % 8000000));
    char birthday[11];
    std::snprintf(birthday, sizeof birthday, "%02d/%02d/%04d", 1 + static_cast<int>(random() % 28),
                  1 + static_cast<int>(random() % 12), 1930 + static_cast<int>(random() % 90));
    record.Birthday.assign(i % 10 == 0 ? "          " : birthday);
    record.Email.assign(name + "@example.org");
    file.WriteAt(i, record);
  }
  file.CloseFile();
}

QByteArray WholeFile(const QString& dir) {
  QFile file(dir + QLatin1String(kDataFileName));
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// One read of the file, then the folded substring test over each record.
int PlainSearch(const QString& dir) {
  const QByteArray bytes = WholeFile(dir);
  std::string needle(kNeedle);
  for (char& c : needle) c = static_cast<char>(FoldDown(static_cast<unsigned char>(c)));
  int found = 0;
  std::string text;
  for (qsizetype at = 0; at + kRecordSize <= static_cast<std::size_t>(bytes.size());
       at += kRecordSize) {
    const TContactRecord r = DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.data() + at));
    text.clear();
    for (std::string_view field :
         {r.Name.value(), r.Address.value(), r.City.value(), r.Phone.value(), r.Fax.value(),
          r.Mobile.value(), r.Birthday.value(), r.Email.value(), r.Notes.value()})
      for (const char c : field)
        text.push_back(static_cast<char>(FoldDown(static_cast<unsigned char>(c))));
    if (text.find(needle) != std::string::npos) ++found;
  }
  return found;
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
  Generate(dir, context.n);

  TestPlatform doubles(dir);
  Platform platform = doubles.MakePlatform();
  KadrelWindows windows(platform);
  TForm1& form = *windows.form1;
  form.show();
  QApplication::processEvents();

  const double search = BestOf(
      context.repeats,
      [&] {
        form.Button_listok->click();
        form.Edit1->setText(QString::fromLatin1(kNeedle));
      },
      [&] {
        form.Button_search->click();
        QApplication::processEvents();
      });
  const double plainSearch = BestOf(
      context.repeats, [] {}, [&] { PlainSearch(dir); });
  PrintLine("search", context.n, search, plainSearch);

  const double birthdays = BestOf(
      context.repeats, [&] { form.Button_listok->click(); },
      [&] {
        form.Button_anivers->click();
        QApplication::processEvents();
      });
  const double plainBirthdays = BestOf(
      context.repeats, [] {}, [&] { PlainBirthdays(dir, form.BirthdayPattern()); });
  PrintLine("birthday_list", context.n, birthdays, plainBirthdays);
}
