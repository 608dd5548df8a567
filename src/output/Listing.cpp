#include "output/Listing.h"

#include <string_view>

#include "platform/Printer.h"
#include "platform/core/AppError.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"

namespace {

const QString kRule(65, QLatin1Char('-'));

void AppendField(QStringList& lines, QLatin1String label, std::string_view stored) {
  const QString text = FromStored(stored);
  QString line = label;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      lines.push_back(line);
      line.clear();
      if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
    } else {
      line += c.category() == QChar::Other_Control ? QLatin1Char(' ') : c;
    }
  }
  lines.push_back(line);
}

}  // namespace

void AppendListingBlock(QStringList& lines, const TContactRecord& record) {
  lines.push_back(kRule);
  lines.push_back(QString());
  AppendField(lines, QLatin1String("Name:     "), record.Name.value());
  AppendField(lines, QLatin1String("Address:  "), record.Address.value());
  AppendField(lines, QLatin1String("City:     "), record.City.value());
  AppendField(lines, QLatin1String("Phone:    "), record.Phone.value());
  AppendField(lines, QLatin1String("Mobil:    "), record.Mobile.value());
  AppendField(lines, QLatin1String("Email:    "), record.Email.value());
  AppendField(lines, QLatin1String("Birth date: "), record.Birthday.value());
  AppendField(lines, QLatin1String("Observ.:  "), record.Notes.value());
  lines.push_back(QString());
}

QStringList ReadListingLines(TContactFile& file, TContactRecord& current) {
  QStringList lines;
  file.Rewind();
  while (!file.AtEnd()) {
    file.ReadNext(current);
    AppendListingBlock(lines, current);
  }
  lines.push_back(kRule);
  return lines;
}

void PrintListing(TContactFile& file, TContactRecord& current, Printer& printer,
                  const QString& jobName) {
  PrintRequest request{ReadListingLines(file, current), QString::fromLatin1(kListingFontFace),
                       jobName};
  const PrintResult result = printer.Print(request);
  if (!result.printed) throw AppError(result.failure);
}
