#include "exchange/BirthdayCalendar.h"

#include <QCryptographicHash>
#include <cstdio>
#include <unordered_map>

#include "exchange/ContentLines.h"
#include "platform/core/TextCodec.h"

namespace {

std::string Uid(const TContactRecord& record, std::unordered_map<std::string, int>& seen) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  const std::string_view name = record.Name.value();
  const std::string_view birthday = record.Birthday.value();
  hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
  // Kept apart, so that moving a byte from one to the other changes the UID.
  hash.addData(QByteArrayView("\0", 1));
  hash.addData(QByteArrayView(birthday.data(), static_cast<qsizetype>(birthday.size())));
  std::string uid = hash.result().toHex().toStdString();
  const int n = ++seen[uid];
  if (n > 1) uid += "-" + std::to_string(n);
  return uid + "@kadrel";
}

std::string Day(const QDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year(), date.month(), date.day());
  return text;
}

std::string Stamp(const QDateTime& when) {
  const QDateTime utc = when.toUTC();
  return utc.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString();
}

}  // namespace

std::string WriteBirthdayCalendar(const std::vector<TContactRecord>& records,
                                  const ExchangeSettings& settings,
                                  std::vector<ContactNotes>& notes, int& events) {
  std::string out =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kadrel//Kadrel birthdays//EN\r\n"
      "CALSCALE:GREGORIAN\r\n";
  const std::string stamp = "DTSTAMP:" + Stamp(settings.stamp);
  std::unordered_map<std::string, int> seen;
  std::string line;
  events = 0;
  int position = 0;
  for (const TContactRecord& r : records) {
    ++position;
    const StoredBirthday birthday = ReadStoredBirthday(r.Birthday.value(), settings);
    if (birthday.form == StoredBirthday::None) continue;
    if (birthday.form == StoredBirthday::NotADate) {
      notes.push_back({position,
                       0,
                       FromStored(r.Name.value()),
                       false,
                       {{ExchangeNote::BirthdayNotADate, ContactField::Birthday,
                         FromStored(r.Birthday.value())}}});
      continue;
    }
    ++events;
    const QDate date = birthday.date;
    out += "BEGIN:VEVENT\r\n";
    AppendFolded(out, "UID:" + Uid(r, seen));
    out += stamp + "\r\n";
    out += "DTSTART;VALUE=DATE:" + Day(date) + "\r\n";
    out += "DTEND;VALUE=DATE:" + Day(date.addDays(1)) + "\r\n";
    if (date.month() == 2 && date.day() == 29) {
      out += "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n";
    } else {
      out += "RRULE:FREQ=YEARLY\r\n";
    }
    line.assign("SUMMARY:");
    AppendEscapedStored(line, r.Name.value());
    AppendFolded(out, line);
    out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
  }
  out += "END:VCALENDAR\r\n";
  return out;
}
