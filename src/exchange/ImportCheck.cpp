#include "exchange/ImportCheck.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>

#include "exchange/Utf8Text.h"
#include "platform/core/ByteScan.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextCodec.h"

namespace {

constexpr std::string_view kNoBirthday = "          ";  // ten blanks, as the editor stores

QString FromUtf8(std::string_view utf8) {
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
void FlattenLines(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= ' ') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back(' ');
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
}

// The notes keep their line breaks in the editor's form, CR LF. False, and
// `out` untouched, when they have that form already.
bool LineBreaksAsCrLf(std::string_view text, std::string& out) {
  bool alone = false;
  for (std::size_t i = 0; i < text.size() && !alone; ++i) {
    if (text[i] == '\n') {
      alone = true;
    } else if (text[i] == '\r') {
      alone = i + 1 == text.size() || text[i + 1] != '\n';
      ++i;
    }
  }
  if (!alone) return false;
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    out += "\r\n";
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return true;
}

// What a value holds besides printable ASCII.
struct Shape {
  bool high = false;     // bytes of UTF-8 sequences
  bool control = false;  // line breaks, tabs and other control characters
};

// One look at the whole value, since nearly every value holds nothing else.
Shape ShapeOf(std::string_view text) {
  constexpr ByteSet kHigh("", {.high = true});
  constexpr ByteSet kControl("", {.control = true});
  constexpr ByteSet kEither("", {.high = true, .control = true});
  const std::size_t first = kEither.FindIn(text);
  if (first == text.size()) return {};
  const std::string_view rest = text.substr(first);
  return {kHigh.AnyIn(rest), kControl.AnyIn(rest)};
}

class Checker {
 public:
  template <std::size_t N>
  void Store(ShortString<N>& field, std::string_view value, ContactField which, bool oneLine) {
    const Shape shape = ShapeOf(value);
    if (!shape.high && !shape.control) {
      if (value.size() > N) Note({ExchangeNote::Cut, which, {}, static_cast<int>(N)});
      field.assign(value);
      return;
    }
    std::string_view text = value;
    if (shape.control && oneLine) {
      FlattenLines(value, lines_);
      Note({ExchangeNote::LineBreaks, which});
      text = lines_;
    } else if (shape.control && LineBreaksAsCrLf(value, lines_)) {
      text = lines_;
    }
    const int unstorable = Utf8ToStored(text, stored_);
    if (unstorable > 0) Note({ExchangeNote::Unstorable, which, {}, unstorable});
    if (stored_.size() > N) {
      Note({ExchangeNote::Cut, which, {}, static_cast<int>(N)});
      stored_.resize(N);
      // A line break is two characters: half of one is none.
      if (stored_.back() == '\r') stored_.pop_back();
    }
    field.assign(stored_);
  }

  void Note(ExchangeNote note) { notes.push_back(std::move(note)); }

  // What the contact at hand changed.
  std::vector<ExchangeNote> notes;

 private:
  std::string lines_;
  std::string stored_;
};

// The birthday text of a date, as FormatBirthday writes it, but without a
// QString for each of a hundred thousand contacts: FormatBirthday writes one
// date whose eight digits all differ, which shows where each digit of a date
// goes, and the layout found must then write other dates exactly as
// FormatBirthday does, or it is not used.
class BirthdayTexts {
 public:
  explicit BirthdayTexts(const DatePattern& pattern) : pattern_(pattern) {
    // 25 June 1987: y1 y2 y3 y4 = 1 9 8 7, M1 M2 = 0 6, d1 d2 = 2 5.
    const std::string probe = ToStored(FormatBirthday(QDate(1987, 6, 25), pattern_));
    static constexpr char kDigits[] = "19870625";
    for (const char c : probe) {
      const char* digit = std::strchr(kDigits, c);
      layout_.push_back(c != '\0' && digit ? static_cast<char>(digit - kDigits) : -1);
      literal_.push_back(c);
    }
    for (const QDate& date :
         {QDate(2004, 2, 29), QDate(1, 12, 31), QDate(9999, 1, 1), QDate(1950, 10, 9)}) {
      if (Fast(date) != ToStored(FormatBirthday(date, pattern_))) {
        layout_.clear();
        break;
      }
    }
  }

  std::string_view StoredText(const QDate& date) {
    if (layout_.empty()) {
      text_ = ToStored(FormatBirthday(date, pattern_));
    } else {
      text_ = Fast(date);
    }
    return text_;
  }

 private:
  std::string Fast(const QDate& date) const {
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    const char digits[8] = {
        static_cast<char>('0' + year / 1000),    static_cast<char>('0' + year / 100 % 10),
        static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10),
        static_cast<char>('0' + month / 10),     static_cast<char>('0' + month % 10),
        static_cast<char>('0' + day / 10),       static_cast<char>('0' + day % 10)};
    std::string text = literal_;
    for (std::size_t i = 0; i < layout_.size(); ++i)
      if (layout_[i] >= 0) text[i] = digits[static_cast<int>(layout_[i])];
    return text;
  }

  const DatePattern& pattern_;
  std::string layout_;   // for each character, the digit it shows, or -1
  std::string literal_;  // the probe's text, for the other characters
  std::string text_;
};

}  // namespace

ForeignBirthday ReadForeignBirthday(std::string_view utf8, const ExchangeSettings& settings) {
  const std::string_view text = Trimmed(utf8);
  if (text.empty() || OnlyZeros(text)) return {};
  if (const std::optional<ForeignBirthday> iso = ReadIsoDate(text)) return *iso;
  const std::optional<QDate> date =
      ParseBirthday(FromUtf8(text), settings.pattern, settings.today.year());
  if (!date) return {ForeignBirthday::NotADate, {}};
  // The editor takes two numbers for this year's day and month; a file that
  // gives no year does not mean this one.
  if (NumberCount(text) < 3) return {ForeignBirthday::WithoutYear, *date};
  return {ForeignBirthday::Date, *date};
}

namespace {

bool IsKept(const ForeignContact& c) { return !c.incomplete && !c.name.empty(); }

// Checks contacts into `records`, one for each that is kept. Each part has a
// Checker of its own, so that parts can be checked side by side.
void CheckEach(std::span<const ForeignContact> contacts, const ExchangeSettings& settings,
               std::vector<TContactRecord>& records, std::vector<ContactNotes>& notes) {
  BirthdayTexts birthdays(settings.pattern);
  Checker check;
  records.resize(static_cast<std::size_t>(std::count_if(contacts.begin(), contacts.end(), IsKept)));
  TContactRecord* next = records.data();
  for (const ForeignContact& c : contacts) {
    check.notes = c.readingNotes;
    const auto noteContact = [&](bool rejected) {
      notes.push_back({c.position, c.line, FromUtf8(c.name), rejected, std::move(check.notes)});
    };
    if (!IsKept(c)) {
      const ExchangeNote::Kind why = !c.incomplete ? ExchangeNote::NoName
                                     : c.cutShort  ? ExchangeNote::CutShort
                                                   : ExchangeNote::Incomplete;
      check.notes.assign(1, {why, ContactField::Name});
      noteContact(true);
      continue;
    }
    TContactRecord& r = *next;
    check.Store(r.Name, c.name, ContactField::Name, true);
    // A name can vanish on its way into the code page (a byte order mark
    // does): what counts is the name the book would hold. Its place in
    // `records` goes to the next contact.
    if (r.Name.value().empty()) {
      check.notes.assign(1, {ExchangeNote::NoName, ContactField::Name});
      noteContact(true);
      continue;
    }
    ++next;
    check.Store(r.Address, c.address, ContactField::Address, true);
    check.Store(r.City, c.city, ContactField::City, true);
    check.Store(r.Phone, c.phone, ContactField::Phone, true);
    check.Store(r.Fax, c.fax, ContactField::Fax, true);
    check.Store(r.Mobile, c.mobile, ContactField::Mobile, true);
    check.Store(r.Email, c.email, ContactField::Email, true);
    check.Store(r.Notes, c.notes, ContactField::Notes, false);

    const ForeignBirthday birthday = ReadForeignBirthday(c.birthday, settings);
    if (birthday.form == ForeignBirthday::Date) {
      r.Birthday.assign(birthdays.StoredText(birthday.date));
    } else {
      r.Birthday.assign(kNoBirthday);
      if (birthday.form != ForeignBirthday::None) {
        check.Note({birthday.form == ForeignBirthday::WithoutYear
                        ? ExchangeNote::BirthdayWithoutYear
                        : ExchangeNote::BirthdayNotADate,
                    ContactField::Birthday, FromUtf8(Trimmed(c.birthday))});
      }
    }
    if (!check.notes.empty()) noteContact(false);
  }
  records.resize(static_cast<std::size_t>(next - records.data()));
}

}  // namespace

std::vector<TContactRecord> CheckContacts(const std::vector<ForeignContact>& contacts,
                                          const ExchangeSettings& settings,
                                          std::vector<ContactNotes>& notes) {
  // Each contact on its own, so the parts share nothing but what they read.
  constexpr std::size_t kPartContacts = 16384;
  const std::size_t n = contacts.size();
  const std::size_t parts = PiecesFor(n, kPartContacts);
  std::vector<std::vector<TContactRecord>> records(parts);
  std::vector<std::vector<ContactNotes>> noted(parts);
  SplitAcrossThreads(parts, [&](std::size_t k) {
    const std::size_t first = n * k / parts;
    CheckEach(std::span(contacts.data() + first, n * (k + 1) / parts - first), settings, records[k],
              noted[k]);
  });
  for (std::vector<ContactNotes>& part : noted)
    notes.insert(notes.end(), std::make_move_iterator(part.begin()),
                 std::make_move_iterator(part.end()));
  if (parts == 1) return std::move(records[0]);
  std::vector<TContactRecord> joined;
  joined.reserve(n);
  for (const std::vector<TContactRecord>& part : records)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

void CheckPart(ForeignPart& part, const ExchangeSettings& settings) {
  CheckEach(part.contacts, settings, part.records, part.notes);
  part.contacts = {};
}
