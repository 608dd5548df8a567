#include "exchange/VCard.h"

#include <QStringDecoder>

#include "exchange/ContentLines.h"
#include "exchange/Utf8Text.h"
#include "platform/core/TextCodec.h"

namespace {

QString Shown(std::string_view stored) { return FromStored(stored); }

void AppendTwoDigits(std::string& out, int value) {
  out.push_back(static_cast<char>('0' + value / 10));
  out.push_back(static_cast<char>('0' + value % 10));
}

// A property whose value is one stored text.
void AppendText(std::string& out, std::string& line, std::string_view property,
                std::string_view stored) {
  if (stored.empty()) return;
  line.assign(property);
  AppendEscapedStored(line, stored);
  AppendFolded(out, line);
}

void AppendBirthday(std::string& out, std::string& line, const TContactRecord& record,
                    const ExchangeSettings& settings, ContactNotes& notes) {
  const StoredBirthday birthday = ReadStoredBirthday(record.Birthday.value(), settings);
  switch (birthday.form) {
    case StoredBirthday::None:
      return;
    case StoredBirthday::NotADate:
      notes.notes.push_back(
          {ExchangeNote::BirthdayNotADate, ContactField::Birthday, Shown(record.Birthday.value())});
      AppendText(out, line, "BDAY;VALUE=text:", record.Birthday.value());
      return;
    case StoredBirthday::DayAndMonth:
      line.assign("BDAY:--");
      break;
    case StoredBirthday::Date: {
      line.assign("BDAY:");
      const int year = birthday.date.year();
      AppendTwoDigits(line, year / 100);
      AppendTwoDigits(line, year % 100);
      break;
    }
  }
  AppendTwoDigits(line, birthday.date.month());
  AppendTwoDigits(line, birthday.date.day());
  AppendFolded(out, line);
}

// --- reading ---

// One value of a kind the book keeps once. An address is a street and a
// city, chosen together.
struct Candidate {
  std::string value;
  std::string city;
  bool preferred = false;
};

struct CardBuilder {
  int position = 0;
  int line = 0;
  bool version21 = false;
  std::string fn;
  std::vector<std::string> n;
  bool hasN = false;
  std::vector<Candidate> addresses, phones, faxes, mobiles, emails;
  std::string birthday;
  bool hasBirthday = false;
  std::string notes;
  bool hasNotes = false;
};

// The bytes of a value in UTF-8, whatever encoding and charset it came in.
std::string DecodedValue(const ContentLine& line) {
  std::string bytes;
  if (line.encoding == "quoted-printable") {
    bytes = DecodeQuotedPrintable(line.value);
  } else if (line.encoding == "b" || line.encoding == "base64") {
    const QByteArray decoded = QByteArray::fromBase64(
        QByteArray::fromRawData(line.value.data(), static_cast<qsizetype>(line.value.size())));
    bytes.assign(decoded.constData(), static_cast<std::size_t>(decoded.size()));
  } else if (line.charset.empty()) {
    return line.value;
  } else {
    bytes = line.value;
  }
  if (!line.charset.empty()) {
    QStringDecoder decoder(line.charset.c_str());
    if (decoder.isValid()) {
      const QString text =
          decoder(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
      if (!decoder.hasError()) return text.toStdString();
    }
  }
  return IsValidUtf8(bytes) ? bytes : Windows1252ToUtf8(bytes);
}

bool HasType(const ContentLine& line, std::string_view type) {
  for (const std::string& t : line.types)
    if (t == type) return true;
  return false;
}

// The first preferred candidate, else the first; the others are noted as left
// out.
Candidate Choose(std::vector<Candidate>& candidates, ContactField field,
                 std::vector<ExchangeNote>& notes) {
  if (candidates.empty()) return {};
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].preferred) {
      chosen = i;
      break;
    }
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (i == chosen) continue;
    std::string shown = candidates[i].value;
    if (!candidates[i].city.empty()) shown += (shown.empty() ? "" : ", ") + candidates[i].city;
    notes.push_back({ExchangeNote::LeftOut, field, QString::fromStdString(shown)});
  }
  return std::move(candidates[chosen]);
}

std::string JoinedName(const std::vector<std::string>& n) {
  // Family; given; additional; prefixes; suffixes, read as the name is said.
  std::string name;
  for (const std::size_t i : {3, 1, 2, 0, 4}) {
    if (i >= n.size() || n[i].empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += n[i];
  }
  return name;
}

std::string Component(const std::vector<std::string>& parts, std::size_t i) {
  return i < parts.size() ? parts[i] : std::string();
}

ForeignContact Finish(CardBuilder& card) {
  ForeignContact contact;
  contact.position = card.position;
  contact.line = card.line;
  contact.name = !card.fn.empty() ? std::move(card.fn) : JoinedName(card.n);
  Candidate address = Choose(card.addresses, ContactField::Address, contact.notes_);
  contact.address = std::move(address.value);
  contact.city = std::move(address.city);
  contact.phone = Choose(card.phones, ContactField::Phone, contact.notes_).value;
  contact.fax = Choose(card.faxes, ContactField::Fax, contact.notes_).value;
  contact.mobile = Choose(card.mobiles, ContactField::Mobile, contact.notes_).value;
  contact.email = Choose(card.emails, ContactField::Email, contact.notes_).value;
  contact.birthday = std::move(card.birthday);
  contact.notes = std::move(card.notes);
  return contact;
}

std::string StripTelScheme(std::string value) {
  if (value.size() >= 4 && (value.compare(0, 4, "tel:") == 0 || value.compare(0, 4, "TEL:") == 0))
    value.erase(0, 4);
  return value;
}

void TakeProperty(CardBuilder& card, const ContentLine& line) {
  const std::string& name = line.name;
  const bool v21 = card.version21;
  if (name == "VERSION") {
    card.version21 = line.value.rfind("2.1", 0) == 0;
  } else if (name == "FN") {
    if (card.fn.empty()) card.fn = UnescapeText(DecodedValue(line), v21);
  } else if (name == "N") {
    if (!card.hasN) card.n = SplitComponents(DecodedValue(line), v21);
    card.hasN = true;
  } else if (name == "ADR") {
    const std::vector<std::string> parts = SplitComponents(DecodedValue(line), v21);
    // Post office box, extended address and street make the book's address.
    std::string street;
    for (const std::size_t i : {0, 1, 2}) {
      const std::string part = Component(parts, i);
      if (part.empty()) continue;
      if (!street.empty()) street += ", ";
      street += part;
    }
    std::string city = Component(parts, 3);
    if (street.empty() && city.empty()) return;
    card.addresses.push_back({std::move(street), std::move(city), line.preferred});
  } else if (name == "TEL") {
    std::string value = StripTelScheme(UnescapeText(DecodedValue(line), v21));
    if (value.empty()) return;
    Candidate candidate{std::move(value), {}, line.preferred};
    if (HasType(line, "fax")) {
      card.faxes.push_back(std::move(candidate));
    } else if (HasType(line, "cell") || HasType(line, "mobile")) {
      card.mobiles.push_back(std::move(candidate));
    } else {
      card.phones.push_back(std::move(candidate));
    }
  } else if (name == "EMAIL") {
    std::string value = UnescapeText(DecodedValue(line), v21);
    if (!value.empty()) card.emails.push_back({std::move(value), {}, line.preferred});
  } else if (name == "BDAY") {
    if (!card.hasBirthday) card.birthday = UnescapeText(DecodedValue(line), v21);
    card.hasBirthday = true;
  } else if (name == "NOTE") {
    std::string value = UnescapeText(DecodedValue(line), v21);
    if (card.hasNotes) card.notes += "\r\n";
    card.notes += value;
    card.hasNotes = true;
  }
}

bool IsCardBoundary(const ContentLine& line, const char* which) {
  if (line.name != which || line.value.size() != 5) return false;
  std::string value = line.value;
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return value == "VCARD";
}

}  // namespace

std::string WriteVCards(const std::vector<TContactRecord>& records,
                        const ExchangeSettings& settings, std::vector<ContactNotes>& notes) {
  std::string out;
  out.reserve(records.size() * 200);
  std::string line;
  int position = 0;
  for (const TContactRecord& r : records) {
    ++position;
    ContactNotes noted{position, 0, Shown(r.Name.value()), false, {}};
    out += "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    line.assign("FN:");
    AppendEscapedStored(line, r.Name.value());
    AppendFolded(out, line);
    line.assign("N:");
    AppendEscapedStored(line, r.Name.value());
    line += ";;;;";
    AppendFolded(out, line);
    if (!r.Address.empty() || !r.City.empty()) {
      line.assign("ADR:;;");
      AppendEscapedStored(line, r.Address.value());
      line.push_back(';');
      AppendEscapedStored(line, r.City.value());
      line += ";;;";
      AppendFolded(out, line);
    }
    AppendText(out, line, "TEL;TYPE=voice:", r.Phone.value());
    AppendText(out, line, "TEL;TYPE=fax:", r.Fax.value());
    AppendText(out, line, "TEL;TYPE=cell:", r.Mobile.value());
    AppendText(out, line, "EMAIL:", r.Email.value());
    AppendBirthday(out, line, r, settings, noted);
    AppendText(out, line, "NOTE:", r.Notes.value());
    out += "END:VCARD\r\n";
    if (!noted.notes.empty()) notes.push_back(std::move(noted));
  }
  return out;
}

ForeignBook ReadVCards(std::string_view utf8) {
  ForeignBook book;
  ContentLineReader reader(utf8);
  ContentLine line;
  CardBuilder card;
  bool inCard = false;
  int nested = 0;  // a 2.1 AGENT may hold a whole vCard of its own
  int position = 0;
  while (reader.Next(line)) {
    if (IsCardBoundary(line, "BEGIN")) {
      if (inCard) {
        ++nested;
        continue;
      }
      inCard = true;
      card = CardBuilder();
      card.position = ++position;
      card.line = line.line;
    } else if (IsCardBoundary(line, "END")) {
      if (nested > 0) {
        --nested;
      } else if (inCard) {
        book.contacts.push_back(Finish(card));
        inCard = false;
      }
    } else if (inCard && nested == 0) {
      TakeProperty(card, line);
    }
  }
  if (inCard) {
    ForeignContact contact = Finish(card);
    contact.incomplete = true;
    book.contacts.push_back(std::move(contact));
  }
  return book;
}

bool LooksLikeVCard(std::string_view text) {
  ContentLineReader reader(text);
  ContentLine line;
  return reader.Next(line) && IsCardBoundary(line, "BEGIN");
}
