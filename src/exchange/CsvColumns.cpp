#include "exchange/CsvColumns.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

#include "exchange/CsvHeaderAliases.h"

namespace {

// A column's name as it is compared: lower case letters and digits, accents
// taken off. Thunderbird's "Birth Day" and "Birthday" differ only in their
// words; every other name is known by its key alone.
struct FoldedName {
  explicit FoldedName(std::string_view name) {
    const QString decomposed = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))
                                   .normalized(QString::NormalizationForm_D)
                                   .toLower();
    bool gap = false;
    for (const QChar c : decomposed) {
      if (c.category() == QChar::Mark_NonSpacing) continue;
      if (!c.isLetterOrNumber()) {
        gap = true;
        continue;
      }
      if (gap && !words.isEmpty()) words += QLatin1Char(' ');
      words += c;
      key += c;
      gap = false;
    }
  }

  QString words;  // one blank between words: "birth day"
  QString key;    // the words run together, as the tables hold them: "birthday"
};

// Google numbers the values of a kind: "Phone 2 - Value", "Address 1 - City".
struct Numbered {
  QString kind;
  int number = 0;
  QString part;
};

std::optional<Numbered> NumberedOf(std::string_view header) {
  if (header.find(" - ") == std::string_view::npos) return std::nullopt;
  static const QRegularExpression pattern(
      QStringLiteral("^\\s*(.*\\S)\\s+(\\d{1,4})\\s+-\\s+(.*\\S)\\s*$"));
  const QRegularExpressionMatch match =
      pattern.match(QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size())));
  if (!match.hasMatch()) return std::nullopt;
  return Numbered{FoldedName(match.captured(1).toStdString()).key, match.captured(2).toInt(),
                  FoldedName(match.captured(3).toStdString()).key};
}

class HeaderReader {
 public:
  explicit HeaderReader(const std::vector<std::string_view>& header)
      : header_(header), assigned_(header.size(), false) {
    columns_.width = header.size();
    for (const std::string_view name : header) {
      names_.emplace_back(name);
      columnsOf_[names_.back().key].push_back(names_.size() - 1);
    }
  }

  CsvColumns Read() {
    ReadNumbered();
    ReadNames();
    // Thunderbird gives the day of the month as "Birth Day", which is
    // "birthday" once the blank is gone: it is told apart before that.
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i].words == QLatin1String("birth day")) AssignColumn(i, kCsvBirthDay);
    for (const FieldColumns& columns : FieldColumnTable())
      for (const char* key : columns.keys) AssignFreeColumns(key, columns.field);
    ReadAddresses();
    for (const char* name : DescriptionKeys())
      for (const std::size_t i : Columns(name)) assigned_[i] = true;
    ReadUnplaced();
    return std::move(columns_);
  }

 private:
  void AssignColumn(std::size_t i, CsvField field, bool several = false) {
    columns_.sources[field].push_back({i, several});
    assigned_[i] = true;
  }

  void AssignFreeColumns(const char* name, CsvField field) {
    for (const std::size_t i : Columns(name))
      if (!assigned_[i]) AssignColumn(i, field);
  }

  // The columns of a name, in the header's order.
  const std::vector<std::size_t>& Columns(const char* name) const {
    static const std::vector<std::size_t> none;
    const auto at = columnsOf_.constFind(QLatin1String(name));
    return at == columnsOf_.cend() ? none : *at;
  }

  bool Has(const char* name) const { return !Columns(name).empty(); }

  bool HasAny(const HeaderKeys& names) const {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return Has(name); });
  }

  // Google's columns come in numbered groups; their order is Google's.
  void ReadNumbered() {
    std::map<int, CsvTypedPhone> phones;
    std::map<int, CsvAddress> addresses;
    std::map<int, std::size_t> emails;
    for (std::size_t i = 0; i < header_.size(); ++i) {
      const std::optional<Numbered> numbered = NumberedOf(header_[i]);
      if (!numbered) continue;
      const QString& kind = numbered->kind;
      const QString& part = numbered->part;
      const bool describes = part == QLatin1String("type") || part == QLatin1String("label");
      const bool value = part == QLatin1String("value");
      assigned_[i] = true;
      if (kind == QLatin1String("phone") && describes) {
        phones[numbered->number].type = i;
      } else if (kind == QLatin1String("phone") && value) {
        phones[numbered->number].value = {i, true};
      } else if (kind == QLatin1String("email") && value) {
        emails[numbered->number] = i;
      } else if (kind == QLatin1String("address") && part == QLatin1String("street")) {
        addresses[numbered->number].street = {i, true};
      } else if (kind == QLatin1String("address") && part == QLatin1String("city")) {
        addresses[numbered->number].city = {i, true};
      } else if (kind == QLatin1String("address") && part == QLatin1String("formatted")) {
        addresses[numbered->number].formatted = {i, true};
      } else {
        assigned_[i] = describes;
      }
    }
    for (const auto& [number, phone] : phones)
      if (phone.value.column != kNoColumn) columns_.phones.push_back(phone);
    for (const auto& [number, address] : addresses) numbered_.push_back(address);
    for (const auto& [number, column] : emails) emailValues_.push_back({column, true});
  }

  void ReadNames() {
    for (const NameColumns& table : NameColumnTables()) {
      if (table.nickname && Has(table.nicknameBeside)) {
        for (const std::size_t i : Columns(table.nickname)) nickname_.push_back(i);
      }
    }
    for (const NameColumns& table : NameColumnTables()) {
      for (const CsvField part :
           {kCsvFullName, kCsvGivenName, kCsvMiddleName, kCsvFamilyName, kCsvSecondFamilyName}) {
        for (const char* name : table.KeysOf(part)) {
          for (const std::size_t i : Columns(name)) {
            const bool nickname =
                std::find(nickname_.begin(), nickname_.end(), i) != nickname_.end();
            if (!assigned_[i] && !nickname) AssignColumn(i, part);
          }
        }
      }
      if (!table.bare) continue;
      const bool part = HasAny(table.KeysOf(table.beside)) && !HasAny(table.KeysOf(table.as));
      AssignFreeColumns(table.bare, part ? table.as : kCsvFullName);
    }
  }

  void ReadAddresses() {
    const auto group = [&](const AddressColumns& headers) {
      CsvAddress address;
      for (const char* name : headers.streets)
        for (const std::size_t i : Columns(name))
          if (!assigned_[i] && address.street.column == kNoColumn) address.street.column = i;
      for (const char* name : headers.cities)
        for (const std::size_t i : Columns(name))
          if (!assigned_[i] && address.city.column == kNoColumn) address.city.column = i;
      for (const std::size_t i : {address.street.column, address.city.column})
        if (i != kNoColumn) assigned_[i] = true;
      return address;
    };
    const std::vector<AddressColumns>& tables = AddressColumnTables();
    // The plain or home address comes first; one program writes the same
    // kind of address under more than one name only by mistake, and the
    // second such street or city stays unread and is reported.
    columns_.addresses.push_back(group(tables.front()));
    columns_.addresses.insert(columns_.addresses.end(), numbered_.begin(), numbered_.end());
    for (std::size_t k = 1; k < tables.size(); ++k) columns_.addresses.push_back(group(tables[k]));
    std::erase_if(columns_.addresses, [](const CsvAddress& a) {
      return a.street.column == kNoColumn && a.city.column == kNoColumn &&
             a.formatted.column == kNoColumn;
    });
    std::vector<CsvSource>& emails = columns_.sources[kCsvEmail];
    emails.insert(emails.end(), emailValues_.begin(), emailValues_.end());
  }

  void ReadUnplaced() {
    for (std::size_t i = 0; i < header_.size(); ++i) {
      if (assigned_[i]) continue;
      if (names_[i].key.isEmpty()) {
        columns_.unnamed.push_back(i);
        continue;
      }
      CsvUnplaced unplaced{
          i, QString::fromUtf8(header_[i].data(), static_cast<qsizetype>(header_[i].size()))
                 .trimmed()};
      for (const NoValue& nothing : NoValues())
        if (names_[i].key == QLatin1String(nothing.key)) unplaced.nothing = nothing.value;
      columns_.unplaced.push_back(std::move(unplaced));
    }
  }

  const std::vector<std::string_view>& header_;
  std::vector<FoldedName> names_;                       // the header's, in its order
  QHash<QString, std::vector<std::size_t>> columnsOf_;  // by key, in the header's order
  std::vector<bool> assigned_;
  std::vector<std::size_t> nickname_;
  std::vector<CsvAddress> numbered_;
  std::vector<CsvSource> emailValues_;
  CsvColumns columns_;
};

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameLetters(std::string_view text, std::string_view other) {
  return std::equal(text.begin(), text.end(), other.begin(), other.end(), [](char a, char b) {
    return QChar::toLower(static_cast<uchar>(a)) == QChar::toLower(static_cast<uchar>(b));
  });
}

// Only zeros between separators: "0/0/00", "00.00.0000".
bool IsZeroDate(std::string_view text) {
  bool zero = false, separator = false;
  for (const char c : text) {
    if (c == '0') {
      zero = true;
    } else if (c == '/' || c == '-' || c == '.') {
      separator = true;
    } else if (static_cast<unsigned char>(c) > ' ') {
      return false;
    }
  }
  return zero && separator;
}

}  // namespace

bool CsvColumns::HasName() const {
  return !sources[kCsvFullName].empty() || !sources[kCsvGivenName].empty() ||
         !sources[kCsvFamilyName].empty() || !sources[kCsvSecondFamilyName].empty();
}

bool CsvColumns::HasBirthdayParts() const {
  return !sources[kCsvBirthYear].empty() || !sources[kCsvBirthMonth].empty() ||
         !sources[kCsvBirthDay].empty();
}

CsvColumns ReadCsvHeader(const std::vector<std::string_view>& header) {
  return HeaderReader(header).Read();
}

bool HoldsValue(std::string_view value, const CsvUnplaced& column) {
  std::string_view text = Trimmed(value);
  if (text.empty() || IsZeroDate(text)) return false;
  if (!column.nothing) return true;
  // Google marks its own groups with "* ".
  if (text.front() == '*') text = Trimmed(text.substr(1));
  return !SameLetters(text, column.nothing);
}
