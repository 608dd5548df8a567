#include "output/Listing.h"

#include <string_view>

#include "platform/Printer.h"
#include "platform/core/AppError.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

constexpr std::string_view kRule =
    "-----------------------------------------------------------------";

// The line of hyphens, eight labels, and about as much again for the fields.
constexpr std::size_t kBlockBytes = 2 * (kRule.size() + 8 * 10);
constexpr std::size_t kBlockLines = 11;

std::size_t LineBreakAt(std::string_view stored, std::size_t from) {
  while (from < stored.size() && stored[from] != '\r' && stored[from] != '\n') ++from;
  return from;
}

// The listing's lines hold the stored bytes; each shows as the list shows
// it, so a control character other than the line breaks prints as a blank.
void AppendField(TextLines& lines, std::string_view label, std::string_view stored) {
  // A line break in a field starts a line of the listing; "\r\n" is one.
  lines.Append(label);
  for (std::size_t from = 0;;) {
    const std::size_t end = LineBreakAt(stored, from);
    lines.Append(stored.substr(from, end - from));
    if (end == stored.size()) break;
    lines.EndLine();
    from = end + 1;
    if (stored[end] == '\r' && from < stored.size() && stored[from] == '\n') ++from;
  }
  lines.EndLine();
}

}  // namespace

void AppendListingBlock(TextLines& lines, const TContactRecord& record) {
  lines.AppendLine(kRule);
  lines.EndLine();
  AppendField(lines, "Name:     ", record.Name.value());
  AppendField(lines, "Address:  ", record.Address.value());
  AppendField(lines, "City:     ", record.City.value());
  AppendField(lines, "Phone:    ", record.Phone.value());
  AppendField(lines, "Mobil:    ", record.Mobile.value());
  AppendField(lines, "Email:    ", record.Email.value());
  AppendField(lines, "Birth date: ", record.Birthday.value());
  AppendField(lines, "Observ.:  ", record.Notes.value());
  lines.EndLine();
}

TextLines ReadListingLines(TContactFile& file, TContactRecord& current) {
  TextLines lines(ListChars());
  file.Rewind();
  const auto records = static_cast<std::size_t>(file.RecordCount());
  lines.Reserve(records * kBlockBytes + kRule.size(), records * kBlockLines + 1);
  while (!file.AtEnd()) {
    file.ReadNext(current);
    AppendListingBlock(lines, current);
  }
  lines.AppendLine(kRule);
  return lines;
}

void PrintListing(TContactFile& file, TContactRecord& current, Printer& printer,
                  const QString& jobName) {
  PrintRequest request{ReadListingLines(file, current), QString::fromLatin1(kListingFontFace),
                       jobName};
  const PrintResult result = printer.Print(request);
  if (!result.printed) throw AppError(result.failure);
}
