#include "exchange/VCardReader.h"

#include <QStringDecoder>
#include <utility>

#include "exchange/ContentLines.h"
#include "exchange/PostalAddress.h"
#include "exchange/Utf8Text.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextCodec.h"

namespace {

// One value of a kind the book keeps once. An address is a street and a
// city, chosen together, with what of it the book has no room for: the
// postal code, the region and the country.
struct Candidate {
  std::string_view value;
  std::string_view city;
  bool preferred = false;
  std::array<std::string_view, 3> rest = {};
};

constexpr std::array<ExchangeNote::Kind, 3> kRestNotes = {
    ExchangeNote::PostalCodeLeftOut, ExchangeNote::RegionLeftOut, ExchangeNote::CountryLeftOut};

struct CardBuilder {
  int position = 0;
  int line = 0;
  bool version21 = false;
  std::string_view fn;
  std::string_view n;  // still escaped: only needed when there is no FN
  std::vector<Candidate> addresses, phones, faxes, mobiles, emails;
  std::string_view birthday;
  bool hasBirthday = false;
  std::string_view notes;
  bool hasNotes = false;

  // Ready for the next card, keeping what it allocated.
  void Clear() {
    version21 = hasBirthday = hasNotes = false;
    fn = {};
    n = {};
    birthday = {};
    notes = {};
    for (auto* list : {&addresses, &phones, &faxes, &mobiles, &emails}) list->clear();
  }
};

// Reads the properties of the cards into views of the text or of what the
// reading keeps.
class CardReader {
 public:
  CardReader(std::string_view text, KeptValues& kept) : text_(text), kept_(kept) {}

  void ReadProperty(CardBuilder& card, const ContentLine& line);
  ForeignContact Finish(CardBuilder& card);

 private:
  void ReadAddress(CardBuilder& card, const ContentLine& line);
  std::string_view Birthday(const ContentLine& line, bool v21);
  // The value in UTF-8, whatever encoding and charset it came in.
  std::string_view Decoded(const ContentLine& line);
  // The value of a text property, unescaped: a view of the file where it
  // needs no change, else kept by the book.
  std::string_view Text(const ContentLine& line, bool v21);
  std::string_view Unescaped(std::string_view value, bool v21);
  // The value, as a view that lasts as long as what the reading keeps.
  std::string_view Lasting(std::string_view value);

  std::string_view text_;
  KeptValues& kept_;
  std::string scratch_;
  std::string unescaped_;
};

std::string_view CardReader::Lasting(std::string_view value) {
  // A value in the file itself lives as long as the text; one in the
  // reader's buffers must be copied.
  if (value.data() >= text_.data() && value.data() + value.size() <= text_.data() + text_.size())
    return value;
  return kept_.Keep(value);
}

std::string_view CardReader::Decoded(const ContentLine& line) {
  if (line.encoding.empty() && line.charset.empty()) return line.value;
  if (line.encoding == "quoted-printable") {
    scratch_ = DecodeQuotedPrintable(line.value);
  } else if (line.encoding == "b" || line.encoding == "base64") {
    const QByteArray decoded = QByteArray::fromBase64(
        QByteArray::fromRawData(line.value.data(), static_cast<qsizetype>(line.value.size())));
    scratch_.assign(decoded.constData(), static_cast<std::size_t>(decoded.size()));
  } else {
    scratch_.assign(line.value);
  }
  if (!line.charset.empty()) {
    QStringDecoder decoder(line.charset.c_str());
    if (decoder.isValid()) {
      const QString text = decoder(
          QByteArray::fromRawData(scratch_.data(), static_cast<qsizetype>(scratch_.size())));
      if (!decoder.hasError()) {
        scratch_ = text.toStdString();
        return scratch_;
      }
    }
  }
  if (!IsValidUtf8(scratch_)) scratch_ = Windows1252ToUtf8(scratch_);
  return scratch_;
}

std::string_view CardReader::Text(const ContentLine& line, bool v21) {
  return Unescaped(Decoded(line), v21);
}

std::string_view CardReader::Unescaped(std::string_view value, bool v21) {
  if (value.find('\\') == std::string_view::npos) return Lasting(value);
  UnescapeText(value, v21, unescaped_);
  return kept_.Keep(unescaped_);
}

// The candidate the book keeps: the first preferred one, else the first; the
// others are noted as left out.
Candidate KeepPreferred(const std::vector<Candidate>& candidates, ContactField field,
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
    std::string shown(candidates[i].value);
    for (const std::string_view part : {candidates[i].city, candidates[i].rest[0],
                                        candidates[i].rest[1], candidates[i].rest[2]}) {
      if (part.empty()) continue;
      if (!shown.empty()) shown += ", ";
      shown += part;
    }
    notes.push_back({ExchangeNote::LeftOut, field, QString::fromStdString(shown)});
  }
  return candidates[chosen];
}

// Family; given; additional; prefixes; suffixes, read as the name is said.
std::string JoinedName(std::string_view n, bool v21) {
  const std::array<std::string_view, 7> parts = Components(n);
  std::string name;
  for (const std::size_t i : {3, 1, 2, 0, 4}) {
    if (parts[i].empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += UnescapeText(parts[i], v21);
  }
  return name;
}

ForeignContact CardReader::Finish(CardBuilder& card) {
  ForeignContact contact;
  contact.position = card.position;
  contact.line = card.line;
  contact.name = !card.fn.empty() ? card.fn : kept_.Keep(JoinedName(card.n, card.version21));
  const Candidate address =
      KeepPreferred(card.addresses, ContactField::Address, contact.readingNotes);
  contact.address = address.value;
  contact.city = address.city;
  for (std::size_t i = 0; i < address.rest.size(); ++i) {
    if (!address.rest[i].empty())
      contact.readingNotes.push_back({kRestNotes[i], ContactField::City,
                                      QString::fromStdString(std::string(address.rest[i]))});
  }
  contact.phone = KeepPreferred(card.phones, ContactField::Phone, contact.readingNotes).value;
  contact.fax = KeepPreferred(card.faxes, ContactField::Fax, contact.readingNotes).value;
  contact.mobile = KeepPreferred(card.mobiles, ContactField::Mobile, contact.readingNotes).value;
  contact.email = KeepPreferred(card.emails, ContactField::Email, contact.readingNotes).value;
  contact.birthday = card.birthday;
  contact.notes = card.notes;
  return contact;
}

void CardReader::ReadAddress(CardBuilder& card, const ContentLine& line) {
  constexpr std::size_t kCityRoom = decltype(TContactRecord::City)::kCapacity;
  const bool v21 = card.version21;
  const std::array<std::string_view, 7> parts = Components(Decoded(line));
  // Post office box, extended address and street make the book's address.
  std::string_view street;
  if (!parts[0].empty() || !parts[1].empty()) {
    std::string joined;
    for (const std::size_t i : {0, 1, 2}) {
      if (parts[i].empty()) continue;
      if (!joined.empty()) joined += ", ";
      joined += UnescapeText(parts[i], v21);
    }
    street = kept_.Keep(joined);
  } else {
    street = Unescaped(parts[2], v21);
  }
  const std::string_view city = Unescaped(parts[3], v21);
  const std::string_view region = Unescaped(parts[4], v21);
  const std::string_view code = Unescaped(parts[5], v21);
  const std::string_view country = Unescaped(parts[6], v21);
  if (street.empty() && city.empty() && region.empty() && code.empty() && country.empty()) return;
  Candidate address{
      street, city, (line.types & ContentLine::Preferred) != 0, {code, region, country}};
  if (!code.empty() || !region.empty()) {
    CityLine fitted = FitCityLine(city, code, region, country, kCityRoom);
    if (fitted.postalCodeKept) address.rest[0] = {};
    if (fitted.regionKept) address.rest[1] = {};
    if (fitted.text != city) address.city = kept_.Keep(fitted.text);
  }
  card.addresses.push_back(address);
}

// Apple writes a birthday without a year in a year it names as none:
// BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-12 is --04-12.
std::string_view CardReader::Birthday(const ContentLine& line, bool v21) {
  const std::string_view value = Text(line, v21);
  if (line.omitYear.size() != 4 || !value.starts_with(line.omitYear)) return value;
  std::string_view monthAndDay = value.substr(4);
  if (monthAndDay.starts_with('-')) monthAndDay.remove_prefix(1);
  return kept_.Keep("--" + std::string(monthAndDay));
}

std::string_view WithoutTelScheme(std::string_view value) {
  if (value.size() >= 4 && (value.substr(0, 4) == "tel:" || value.substr(0, 4) == "TEL:"))
    value.remove_prefix(4);
  return value;
}

void CardReader::ReadProperty(CardBuilder& card, const ContentLine& line) {
  using P = ContentLine::Property;
  const P name = line.property;
  const bool v21 = card.version21;
  const bool preferred = line.types & ContentLine::Preferred;
  if (name == P::Tel) {
    const std::string_view value = WithoutTelScheme(Text(line, v21));
    if (value.empty()) return;
    const Candidate candidate{value, {}, preferred};
    if (line.types & ContentLine::Fax) {
      card.faxes.push_back(candidate);
    } else if (line.types & ContentLine::Cell) {
      card.mobiles.push_back(candidate);
    } else {
      card.phones.push_back(candidate);
    }
  } else if (name == P::Fn) {
    if (card.fn.empty()) card.fn = Text(line, v21);
  } else if (name == P::N) {
    if (card.n.empty()) card.n = Lasting(Decoded(line));
  } else if (name == P::Adr) {
    ReadAddress(card, line);
  } else if (name == P::Email) {
    const std::string_view value = Text(line, v21);
    if (!value.empty()) card.emails.push_back({value, {}, preferred});
  } else if (name == P::Bday) {
    if (!card.hasBirthday) card.birthday = Birthday(line, v21);
    card.hasBirthday = true;
  } else if (name == P::Note) {
    const std::string_view value = Text(line, v21);
    card.notes =
        card.hasNotes ? kept_.Keep(std::string(card.notes) + "\r\n" + std::string(value)) : value;
    card.hasNotes = true;
  } else if (name == P::Version) {
    card.version21 = line.value.substr(0, 3) == "2.1";
  }
}

// The names of the format are ASCII, whatever the user's locale says of case.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view upper) {
  if (text.size() < upper.size()) return false;
  for (std::size_t i = 0; i < upper.size(); ++i)
    if (Upper(text[i]) != upper[i]) return false;
  return true;
}

bool IsCardBoundary(const ContentLine& line, ContentLine::Property which) {
  return line.property == which && line.value.size() == 5 && StartsWithNoCase(line.value, "VCARD");
}

}  // namespace

namespace {

// What one card may cost, its photo and all: far more than any address
// book's card, and little enough that the parts read side by side stay
// small.
constexpr std::size_t kMaxCardBytes = std::size_t{8} << 20;

std::string FailureText(ContentLineReader::Failure failure) {
  if (failure == ContentLineReader::Failure::LongLine)
    return "a line is longer than 1 MiB, more than any vCard holds";
  return "a property is longer than 4 MiB, more than any vCard holds";
}

// The cards of [from, stopAt), as PartReader reads them: a part stops only
// where a card begins or between cards. A BEGIN:VCARD ends a card that has
// not ended, which is then cut short, unless an AGENT before it makes it a
// card within the card.
ForeignPart ReadCards(std::string_view text, std::size_t from, std::size_t stopAt) {
  ForeignPart part(stopAt > from ? stopAt - from : 0);
  ContentLineReader lines(text, from);
  CardReader reader(text, part.kept);
  ContentLine line;
  CardBuilder card;
  bool inCard = false;
  bool agent = false;  // the line before is an AGENT whose card follows
  int nested = 0;      // a 2.1 AGENT may hold a whole vCard of its own
  int position = 0;
  std::size_t cardStart = 0;
  const auto finish = [&](bool cutShort) {
    ForeignContact contact = reader.Finish(card);
    contact.incomplete = contact.cutShort = cutShort;
    part.contacts.push_back(std::move(contact));
    inCard = false;
    nested = 0;
  };
  const auto stop = [&](std::size_t at, int atLine) {
    part.stop = at;
    part.stopLine = atLine;
    return std::move(part);
  };
  while (lines.Next(line)) {
    const bool afterAgent = std::exchange(agent, false);
    const bool begins = IsCardBoundary(line, ContentLine::Property::Begin);
    if (begins && inCard && afterAgent) {
      ++nested;
      continue;
    }
    if (begins && inCard) finish(true);
    if (!inCard && line.offset >= stopAt) return stop(line.offset, line.line);
    if (begins) {
      inCard = true;
      card.Clear();
      card.position = ++position;
      card.line = line.line;
      cardStart = line.offset;
      continue;
    }
    if (!inCard) continue;
    if (lines.Offset() - cardStart > kMaxCardBytes) {
      part.error = "a vCard is larger than 8 MiB, more than any contact holds";
      part.errorLine = card.line;
      return stop(text.size(), lines.LinesRead() + 1);
    }
    agent = line.property == ContentLine::Property::Agent && line.value.empty();
    if (IsCardBoundary(line, ContentLine::Property::End)) {
      if (nested > 0) {
        --nested;
      } else {
        finish(false);
      }
    } else if (nested == 0) {
      reader.ReadProperty(card, line);
    }
  }
  if (lines.Failed() != ContentLineReader::Failure::None) {
    part.error = FailureText(lines.Failed());
    part.errorLine = lines.FailedLine();
    return stop(text.size(), lines.LinesRead() + 1);
  }
  if (inCard) {
    ForeignContact contact = reader.Finish(card);
    contact.incomplete = true;
    part.contacts.push_back(std::move(contact));
  }
  return stop(text.size(), lines.LinesRead() + 1);
}

// The start of the first line after `from` that is BEGIN:VCARD and nothing
// else, or the end of the text: where a part may well start. It looks no
// further than a card may reach: past that, no part starts.
std::size_t NextCardStart(std::string_view text, std::size_t from) {
  constexpr std::string_view kBegin = "BEGIN:VCARD";
  const std::string_view within = text.substr(0, std::min(text.size(), from + kMaxCardBytes));
  for (std::size_t end = within.find_first_of("\r\n", from); end != std::string_view::npos;
       end = within.find_first_of("\r\n", end + 1)) {
    const std::string_view rest = text.substr(end + 1);
    if (!StartsWithNoCase(rest, kBegin)) continue;
    const std::string_view after = rest.substr(kBegin.size());
    if (after.empty() || after[0] == '\n' || after[0] == '\r') return end + 1;
  }
  return text.size();
}

}  // namespace

std::vector<ForeignPart> ReadVCardParts(std::string_view utf8, std::string& error,
                                        std::size_t parts, const PartFinisher& finish) {
  return ReadVCardWindow(utf8, utf8.size(), 1, 0, error, parts, finish);
}

std::vector<ForeignPart> ReadVCardWindow(std::string_view window, std::size_t end, int firstLine,
                                         int before, std::string& error, std::size_t parts,
                                         const PartFinisher& finish) {
  constexpr std::size_t kPartBytes = 1 << 18;
  if (parts == 0) parts = PiecesFor(end, kPartBytes);
  std::vector<std::size_t> starts{0};
  for (std::size_t k = 1; k < parts; ++k) {
    const std::size_t start = NextCardStart(window, end * k / parts);
    if (start < end && start > starts.back()) starts.push_back(start);
  }
  std::vector<ForeignPart> read = ReadInParts(
      starts, end, firstLine,
      [window](std::size_t from, std::size_t stopAt) { return ReadCards(window, from, stopAt); },
      finish, before);
  // A part that failed read on to the end, so the first failure is the
  // only one.
  for (const ForeignPart& part : read) {
    if (part.error.empty()) continue;
    error = part.error + " (line " + std::to_string(part.errorLine) + ")";
    return {};
  }
  return read;
}

bool VCardWindowHolds(std::string_view window, std::size_t stop) {
  // Past a line, the reading looks at its line end and at the start of the
  // next line, whether it goes on or ends a card.
  constexpr std::size_t kLookedPast = 64 + 3;
  ContentLineReader lines(window, stop);
  ContentLine line;
  return lines.Next(line) && lines.Offset() + kLookedPast < window.size();
}

ForeignBook ReadVCards(std::string utf8) {
  ForeignBook book(std::move(utf8));
  book.AppendParts(ReadVCardParts(book.Text(), book.error));
  return book;
}

bool LooksLikeVCard(std::string_view text) { return *LooksLikeVCard(text, true); }

std::optional<bool> LooksLikeVCard(std::string_view start, bool whole) {
  ContentLineReader reader(start);
  ContentLine line;
  const bool read = reader.Next(line);
  if (!whole && reader.Failed() == ContentLineReader::Failure::None &&
      (!read || !VCardWindowHolds(start, line.offset)))
    return std::nullopt;
  return read && IsCardBoundary(line, ContentLine::Property::Begin);
}
