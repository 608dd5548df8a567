#include "exchange/VCardWriter.h"

#include <cstring>

#include "exchange/ContentLines.h"
#include "platform/core/TextCodec.h"

namespace {

void AppendTwoDigits(std::string& out, int value) {
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// A property whose value is one stored text.
void AppendText(std::string& out, std::string_view property, std::string_view stored) {
  if (stored.empty()) return;
  const std::size_t start = out.size();
  out.append(property);
  AppendEscapedStored(out, stored);
  EndLine(out, start);
}

void AppendBirthday(std::string& out, const TContactRecord& record, StoredBirthdays& birthdays,
                    std::vector<ExchangeNote>& notes) {
  const StoredBirthday birthday = birthdays.Read(record.Birthday.value());
  switch (birthday.form) {
    case StoredBirthday::None:
      return;
    case StoredBirthday::NotADate:
      notes.push_back({ExchangeNote::BirthdayNotADate, ContactField::Birthday,
                       FromStored(record.Birthday.value())});
      AppendText(out, "BDAY;VALUE=text:", record.Birthday.value());
      return;
    case StoredBirthday::DayAndMonth:
      out += "BDAY:--";
      break;
    case StoredBirthday::Date:
      out += "BDAY:";
      AppendTwoDigits(out, birthday.year / 100);
      AppendTwoDigits(out, birthday.year % 100);
      break;
  }
  AppendTwoDigits(out, birthday.month);
  AppendTwoDigits(out, birthday.day);
  out += "\r\n";
}

struct NameParts {
  std::string_view family;
  std::string_view given;
};

bool IsBlank(char c) { return c == ' '; }

// The family name is the last word, the given names the words before it.
NameParts SplitName(std::string_view name) {
  while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
  while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
  const std::size_t last = name.rfind(' ');
  if (last == std::string_view::npos) return {name, {}};
  std::string_view given = name.substr(0, last);
  while (!given.empty() && IsBlank(given.back())) given.remove_suffix(1);
  return {name.substr(last + 1), given};
}

// The namespace of our name-based UUIDs, so that no other program's meet
// ours.
constexpr unsigned char kUidNamespace[16] = {0xf7, 0xce, 0x9c, 0x76, 0x10, 0xe1, 0x4c, 0x61,
                                             0x9b, 0x88, 0x77, 0xf1, 0xff, 0xa4, 0x34, 0xad};

// A SHA-1 digest as the name-based UUID of RFC 4122 it makes.
void AppendUuid(std::string& out, QByteArrayView digest) {
  static const char kHex[] = "0123456789abcdef";
  for (qsizetype i = 0; i < 16; ++i) {
    auto byte = static_cast<unsigned char>(digest[i]);
    if (i == 6) byte = (byte & 0x0F) | 0x50;  // version 5: from a name, by SHA-1
    if (i == 8) byte = (byte & 0x3F) | 0x80;  // the variant of RFC 4122
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 15]);
  }
}

}  // namespace

void VCardWriter::AppendUid(std::string& out, std::string_view name) {
  // From the name alone, so that a contact whose number or address changed
  // is the same card to a CardDAV server or khard, not a new one. Contacts
  // of one name are told apart by their order.
  const auto digest = [this, name](std::string_view more) {
    hash_.reset();
    hash_.addData(QByteArrayView(reinterpret_cast<const char*>(kUidNamespace), 16));
    hash_.addData(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    hash_.addData(QByteArrayView(more.data(), static_cast<qsizetype>(more.size())));
    return hash_.resultView();
  };
  QByteArrayView uid = digest({});
  std::uint64_t key;
  std::memcpy(&key, uid.data(), sizeof key);
  std::string again;
  if (const int n = uids_.Count(key); n > 1) {
    // A name holds no zero byte, so this is no other contact's name.
    again = '\0' + std::to_string(n);
    uid = digest(again);
  }
  out += "UID:urn:uuid:";
  AppendUuid(out, uid);
  out += "\r\n";
}

void VCardWriter::Add(const TContactRecord& r, std::string& out) {
  ++position_;
  CountWritten();
  out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
  AppendUid(out, r.Name.value());
  std::size_t start = out.size();
  out += "FN:";
  AppendEscapedStored(out, r.Name.value());
  EndLine(out, start);
  start = out.size();
  out += "N:";
  const NameParts name = SplitName(r.Name.value());
  AppendEscapedStored(out, name.family);
  out.push_back(';');
  AppendEscapedStored(out, name.given);
  out += ";;;";
  EndLine(out, start);
  if (!r.Address.empty() || !r.City.empty()) {
    start = out.size();
    out += "ADR:;;";
    AppendEscapedStored(out, r.Address.value());
    out.push_back(';');
    AppendEscapedStored(out, r.City.value());
    out += ";;;";
    EndLine(out, start);
  }
  AppendText(out, "TEL;TYPE=voice:", r.Phone.value());
  AppendText(out, "TEL;TYPE=fax:", r.Fax.value());
  AppendText(out, "TEL;TYPE=cell:", r.Mobile.value());
  AppendText(out, "EMAIL:", r.Email.value());
  std::vector<ExchangeNote> noted;
  AppendBirthday(out, r, birthdays_, noted);
  AppendText(out, "NOTE:", r.Notes.value());
  out += "END:VCARD\r\n";
  if (!noted.empty()) Note({position_, 0, FromStored(r.Name.value()), false, std::move(noted)});
}
