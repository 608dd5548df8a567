#include "output/Listing.h"

#include <string_view>

#include "platform/Printer.h"
#include "platform/core/AppError.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

const QString kRule(65, QLatin1Char('-'));

void AppendField(QStringList& lines, QLatin1String label, std::string_view stored) {
  // A line break in a field starts a line of the listing; "\r\n" is one.
  QString line = label;
  for (std::size_t from = 0;;) {
    const std::size_t end = stored.find_first_of("\r\n", from);
    line += ListText(stored.substr(from, end == std::string_view::npos ? end : end - from));
    if (end == std::string_view::npos) break;
    lines.push_back(line);
    line.clear();
    from = end + 1;
    if (stored[end] == '\r' && from < stored.size() && stored[from] == '\n') ++from;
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
