#include "exchange/BirthdayCalendar.h"

#include <QCryptographicHash>
#include <cstring>

#include "exchange/ContentLines.h"
#include "platform/core/TextCodec.h"

namespace {

void AppendDigits(std::string& out, int value, int digits) {
  char text[4];
  for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  out.append(text, static_cast<std::size_t>(digits));
}

void AppendDay(std::string& out, int year, int month, int day) {
  AppendDigits(out, year, 4);
  AppendDigits(out, month, 2);
  AppendDigits(out, day, 2);
  out += "\r\n";
}

}  // namespace

BirthdayCalendarWriter::BirthdayCalendarWriter(const ExchangeSettings& settings)
    : birthdays_(settings),
      stamp_("DTSTAMP:" +
             settings.stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toStdString() +
             "\r\n") {}

void BirthdayCalendarWriter::Begin(std::string& out) {
  out +=
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kadrel//Kadrel birthdays//EN\r\n"
      "CALSCALE:GREGORIAN\r\n";
}

void BirthdayCalendarWriter::Add(const TContactRecord& r, std::string& out) {
  ++position_;
  const StoredBirthday birthday = birthdays_.Read(r.Birthday.value());
  if (birthday.form == StoredBirthday::None) return;
  if (birthday.form == StoredBirthday::NotADate) {
    Note({position_,
          0,
          FromStored(r.Name.value()),
          false,
          {{ExchangeNote::BirthdayNotADate, ContactField::Birthday,
            FromStored(r.Birthday.value())}}});
    return;
  }
  CountWritten();

  // The name and the birthday as stored, kept apart by a zero byte so that
  // moving a byte from one to the other changes the UID.
  QCryptographicHash hash(QCryptographicHash::Sha1);
  const std::string_view name = r.Name.value();
  const std::string_view stored = r.Birthday.value();
  hash.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
  hash.addData(QByteArrayView("\0", 1));
  hash.addData(QByteArrayView(stored.data(), static_cast<qsizetype>(stored.size())));
  const QByteArrayView digest = hash.resultView();
  out += "BEGIN:VEVENT\r\nUID:";
  static const char kHex[] = "0123456789abcdef";
  for (const char byte : digest) {
    out.push_back(kHex[static_cast<unsigned char>(byte) >> 4]);
    out.push_back(kHex[static_cast<unsigned char>(byte) & 15]);
  }
  // Contacts alike in both are told apart by their order. A clash of the
  // first eight bytes alone only adds a suffix to a UID already its own.
  std::uint64_t key;
  std::memcpy(&key, digest.data(), sizeof key);
  if (const int n = uids_.Count(key); n > 1) out += "-" + std::to_string(n);
  out += "@kadrel\r\n";
  out += stamp_;

  out += "DTSTART;VALUE=DATE:";
  AppendDay(out, birthday.year, birthday.month, birthday.day);
  // The day after 31/12/9999 has no four-digit year: that one event says how
  // long it lasts instead, which readers take as well as an end.
  const QDate next = birthday.date.addDays(1);
  if (next.year() > 9999) {
    out += "DURATION:P1D\r\n";
  } else {
    out += "DTEND;VALUE=DATE:";
    AppendDay(out, next.year(), next.month(), next.day());
  }
  if (birthday.month == 2 && birthday.day == 29) {
    out += "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n";
  } else {
    out += "RRULE:FREQ=YEARLY\r\n";
  }
  const std::size_t start = out.size();
  out += "SUMMARY:";
  AppendEscapedStored(out, name);
  EndLine(out, start);
  out += "TRANSP:TRANSPARENT\r\nEND:VEVENT\r\n";
}

void BirthdayCalendarWriter::End(std::string& out) { out += "END:VCALENDAR\r\n"; }
