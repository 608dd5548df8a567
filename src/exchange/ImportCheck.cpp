#include "exchange/ImportCheck.h"

#include <QString>
#include <optional>

#include "exchange/Utf8Text.h"
#include "platform/core/TextCodec.h"

namespace {

constexpr std::string_view kNoBirthday = "          ";  // ten blanks, as the editor stores

QString Shown(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads `count` digits at `at`, moving past them.
std::optional<int> Digits(std::string_view text, std::size_t& at, std::size_t count) {
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigit(text[at + i])) return std::nullopt;
    value = value * 10 + (text[at + i] - '0');
  }
  at += count;
  return value;
}

void SkipDash(std::string_view text, std::size_t& at) {
  if (at < text.size() && text[at] == '-') ++at;
}

// The ISO 8601 forms vCard and the export write; nothing when it is not one.
std::optional<ForeignBirthday> ReadIsoDate(std::string_view text) {
  std::size_t at = 0;
  if (text.substr(0, 2) == "--") {
    at = 2;
    const std::optional<int> month = Digits(text, at, 2);
    SkipDash(text, at);
    const std::optional<int> day = Digits(text, at, 2);
    if (!month || !day || at != text.size()) return std::nullopt;
    // A leap year, so that 29 February is a day of its own.
    const QDate date(2000, *month, *day);
    if (!date.isValid()) return ForeignBirthday{ForeignBirthday::NotADate, {}};
    return ForeignBirthday{ForeignBirthday::WithoutYear, date};
  }
  const std::optional<int> year = Digits(text, at, 4);
  if (!year) return std::nullopt;
  const bool dashed = at < text.size() && text[at] == '-';
  if (dashed) ++at;
  const std::optional<int> month = Digits(text, at, 2);
  if (dashed) {
    if (at >= text.size() || text[at] != '-') return std::nullopt;
    ++at;
  }
  const std::optional<int> day = Digits(text, at, 2);
  if (!month || !day || (at != text.size() && text[at] != 'T')) return std::nullopt;
  const QDate date(*year, *month, *day);
  if (*year < 1 || !date.isValid()) return ForeignBirthday{ForeignBirthday::NotADate, {}};
  return ForeignBirthday{ForeignBirthday::Date, date};
}

int NumberCount(std::string_view text) {
  int numbers = 0;
  bool inNumber = false;
  for (const char c : text) {
    if (IsDigit(c) && !inNumber) ++numbers;
    inNumber = IsDigit(c);
  }
  return numbers;
}

bool OnlyZeros(std::string_view text) {
  bool digit = false;
  for (const char c : text) {
    if (IsDigit(c) && c != '0') return false;
    if (IsDigit(c)) digit = true;
  }
  return digit;
}

// One-line fields take no line breaks or tabs: each becomes one blank.
bool FlattenLines(std::string& text) {
  bool changed = false;
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= ' ') {
      out.push_back(text[i]);
      continue;
    }
    changed = true;
    out.push_back(' ');
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  if (changed) text = std::move(out);
  return changed;
}

// The notes keep their line breaks in the editor's form, CR LF.
void LineBreaksAsCrLf(std::string& text) {
  if (text.find_first_of("\r\n") == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    out += "\r\n";
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  text = std::move(out);
}

class Checker {
 public:
  explicit Checker(ContactNotes& notes) : notes_(notes) {}

  template <std::size_t N>
  void Store(ShortString<N>& field, std::string value, ContactField which, bool oneLine) {
    if (oneLine) {
      if (FlattenLines(value)) Note({ExchangeNote::LineBreaks, which});
    } else {
      LineBreaksAsCrLf(value);
    }
    StoredText stored = Utf8ToStored(value);
    if (stored.unstorable > 0) Note({ExchangeNote::Unstorable, which, {}, stored.unstorable});
    if (stored.bytes.size() > N) {
      Note({ExchangeNote::Cut, which, {}, static_cast<int>(N)});
      stored.bytes.resize(N);
      // A line break is two characters: half of one is none.
      if (stored.bytes.back() == '\r') stored.bytes.pop_back();
    }
    field.assign(stored.bytes);
  }

  void Note(ExchangeNote note) { notes_.notes.push_back(std::move(note)); }

 private:
  ContactNotes& notes_;
};

}  // namespace

ForeignBirthday ReadForeignBirthday(std::string_view utf8, const ExchangeSettings& settings) {
  const std::string_view text = Trimmed(utf8);
  if (text.empty() || OnlyZeros(text)) return {};
  if (const std::optional<ForeignBirthday> iso = ReadIsoDate(text)) return *iso;
  const std::optional<QDate> date =
      ParseBirthday(Shown(text), settings.pattern, settings.today.year());
  if (!date) return {ForeignBirthday::NotADate, {}};
  // The editor takes two numbers for this year's day and month; a file that
  // gives no year does not mean this one.
  if (NumberCount(text) < 3) return {ForeignBirthday::WithoutYear, *date};
  return {ForeignBirthday::Date, *date};
}

std::vector<TContactRecord> CheckContacts(const std::vector<ForeignContact>& contacts,
                                          const ExchangeSettings& settings,
                                          std::vector<ContactNotes>& notes) {
  std::vector<TContactRecord> records;
  records.reserve(contacts.size());
  for (const ForeignContact& c : contacts) {
    ContactNotes noted{c.position, c.line, Shown(c.name), false, c.notes_};
    if (c.incomplete || c.name.empty()) {
      noted.rejected = true;
      noted.notes.assign(
          1, {c.incomplete ? ExchangeNote::Incomplete : ExchangeNote::NoName, ContactField::Name});
      notes.push_back(std::move(noted));
      continue;
    }
    TContactRecord r;
    Checker check(noted);
    check.Store(r.Name, c.name, ContactField::Name, true);
    check.Store(r.Address, c.address, ContactField::Address, true);
    check.Store(r.City, c.city, ContactField::City, true);
    check.Store(r.Phone, c.phone, ContactField::Phone, true);
    check.Store(r.Fax, c.fax, ContactField::Fax, true);
    check.Store(r.Mobile, c.mobile, ContactField::Mobile, true);
    check.Store(r.Email, c.email, ContactField::Email, true);
    check.Store(r.Notes, c.notes, ContactField::Notes, false);

    const ForeignBirthday birthday = ReadForeignBirthday(c.birthday, settings);
    if (birthday.form == ForeignBirthday::Date) {
      r.Birthday.assign(ToStored(FormatBirthday(birthday.date, settings.pattern)));
    } else {
      r.Birthday.assign(kNoBirthday);
      if (birthday.form != ForeignBirthday::None) {
        check.Note({birthday.form == ForeignBirthday::WithoutYear
                        ? ExchangeNote::BirthdayWithoutYear
                        : ExchangeNote::BirthdayNotADate,
                    ContactField::Birthday, Shown(Trimmed(c.birthday))});
      }
    }
    records.push_back(r);
    if (!noted.notes.empty()) notes.push_back(std::move(noted));
  }
  return records;
}
