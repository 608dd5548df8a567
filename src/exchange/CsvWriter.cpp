#include "exchange/CsvWriter.h"

#include "exchange/Utf8Text.h"
#include "platform/core/ByteScan.h"
#include "platform/core/TextCodec.h"

namespace {

// A field is quoted when it holds a comma, a quote or a line break.
constexpr ByteSet kQuoted(",\"\r\n");

bool NeedsQuotes(std::string_view stored) { return kQuoted.AnyIn(stored); }

void AppendField(std::string& out, std::string_view stored) {
  if (!NeedsQuotes(stored)) {
    AppendStoredAsUtf8(out, stored);
    return;
  }
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t quote; (quote = stored.find('"', start)) != std::string_view::npos;
       start = quote + 1) {
    AppendStoredAsUtf8(out, stored.substr(start, quote + 1 - start));
    out.push_back('"');
  }
  AppendStoredAsUtf8(out, stored.substr(start));
  out.push_back('"');
}

void AppendNumber(std::string& out, int value, int digits) {
  char text[4];
  for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  out.append(text, static_cast<std::size_t>(digits));
}

}  // namespace

void CsvWriter::Begin(std::string& out) {
  out += kCsvHeader;
  out += "\r\n";
}

void CsvWriter::Add(const TContactRecord& r, std::string& out) {
  ++position_;
  CountWritten();
  for (const std::string_view value : {r.Name.value(), r.Address.value(), r.City.value(),
                                       r.Phone.value(), r.Fax.value(), r.Mobile.value()}) {
    AppendField(out, value);
    out.push_back(',');
  }
  const StoredBirthday birthday = birthdays_.Read(r.Birthday.value());
  switch (birthday.form) {
    case StoredBirthday::None:
      break;
    case StoredBirthday::NotADate:
      Note({position_,
            0,
            FromStored(r.Name.value()),
            false,
            {{ExchangeNote::BirthdayNotADate, ContactField::Birthday,
              FromStored(r.Birthday.value())}}});
      AppendField(out, r.Birthday.value());
      break;
    case StoredBirthday::Date:
      AppendNumber(out, birthday.year, 4);
      [[fallthrough]];
    case StoredBirthday::DayAndMonth:
      out += birthday.form == StoredBirthday::Date ? "-" : "--";
      AppendNumber(out, birthday.month, 2);
      out.push_back('-');
      AppendNumber(out, birthday.day, 2);
      break;
  }
  out.push_back(',');
  AppendField(out, r.Email.value());
  out.push_back(',');
  AppendField(out, r.Notes.value());
  out += "\r\n";
}
