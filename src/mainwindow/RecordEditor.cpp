#include "mainwindow/RecordEditor.h"

#include "platform/core/TextCodec.h"

namespace {

constexpr std::string_view kNoBirthday = "          ";  // ten blanks

template <std::size_t N>
void Store(ShortString<N>& field, const QString& text) {
  field.assign(ToStored(text));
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
