#include "mainwindow/RecordEditor.h"

#include <QStringList>
#include <algorithm>

#include "platform/core/TextCodec.h"

namespace {

constexpr std::string_view kNoBirthday = "          ";  // ten blanks

template <std::size_t N>
void Store(ShortString<N>& field, const QString& text) {
  field.assign(ToStored(text));
}

// Not QString::fromUcs4, which takes a leading U+FEFF for a byte order mark
// and drops it.
QString OneCharacter(char32_t code) { return QStringView(QChar::fromUcs4(code)).toString(); }

// A field keeps its first N characters, one byte each.
template <typename Field>
void AddUnstorable(const Field&, const QString& text, std::vector<char32_t>& found) {
  const QList<uint> codes = text.toUcs4();
  const auto kept = std::min<qsizetype>(codes.size(), Field::kCapacity);
  for (qsizetype i = 0; i < kept; ++i) {
    const char32_t code = codes[i];
    if (CanStore(OneCharacter(code))) continue;
    if (std::find(found.begin(), found.end(), code) == found.end()) found.push_back(code);
  }
}

}  // namespace

BirthdayFields SplitBirthday(std::string_view stored) {
  if (IsBlankBirthday(stored)) return {};
  const QString text = FromStored(stored);
  return {text.mid(0, 2), text.mid(3, 2), text.mid(6, 4)};
}

SaveResult BuildRecord(const EditorFields& fields, const DatePattern& pattern, int currentYear) {
  SaveResult result;
  result.yearField = fields.birthdayYear;
  if (fields.name.isEmpty()) {
    result.outcome = SaveResult::NoName;
    return result;
  }
  TContactRecord& record = result.record;
  if (!fields.birthday1.isEmpty() && !fields.birthday2.isEmpty()) {
    if (result.yearField.size() < 4) result.yearField = QStringLiteral("0000");
    result.birthdayText = (fields.birthday1 + pattern.separator + fields.birthday2 +
                           pattern.separator + result.yearField)
                              .left(10);
    const std::optional<QDate> date = ParseBirthday(result.birthdayText, pattern, currentYear);
    if (!date) {
      result.outcome = SaveResult::BadDate;
      return result;
    }
    Store(record.Birthday, FormatBirthday(*date, pattern).left(10));
  } else {
    record.Birthday.assign(kNoBirthday);
  }
  Store(record.Name, fields.name);
  Store(record.Address, fields.address);
  Store(record.City, fields.city);
  Store(record.Phone, fields.phone);
  Store(record.Fax, fields.fax);
  Store(record.Mobile, fields.mobile);
  Store(record.Email, fields.email);
  Store(record.Notes, fields.notes);
  return result;
}

bool IsNumberFieldCharacter(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(' ') ||
         c == QLatin1Char('.') || c == QLatin1Char('\b');
}

std::vector<char32_t> UnstorableCharacters(const EditorFields& fields) {
  const TContactRecord r;
  std::vector<char32_t> found;
  AddUnstorable(r.Name, fields.name, found);
  AddUnstorable(r.Address, fields.address, found);
  AddUnstorable(r.City, fields.city, found);
  AddUnstorable(r.Phone, fields.phone, found);
  AddUnstorable(r.Fax, fields.fax, found);
  AddUnstorable(r.Mobile, fields.mobile, found);
  AddUnstorable(r.Email, fields.email, found);
  AddUnstorable(r.Notes, fields.notes, found);
  return found;
}

QString NameCharacters(std::span<const char32_t> characters) {
  QStringList named;
  for (const char32_t code : characters)
    named << QStringLiteral("%1 (U+%2)")
                 .arg(OneCharacter(code), QString::number(static_cast<uint>(code), 16)
                                              .toUpper()
                                              .rightJustified(4, QLatin1Char('0')));
  return named.join(QStringLiteral(", "));
}
