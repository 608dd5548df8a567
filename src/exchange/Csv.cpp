#include "exchange/Csv.h"

#include <QString>
#include <array>
#include <cstdio>

#include "exchange/Utf8Text.h"
#include "platform/core/TextCodec.h"

namespace {

enum Column {
  kName,
  kFirst,
  kMiddle,
  kLast,
  kAddress,
  kCity,
  kPhone,
  kFax,
  kMobile,
  kEmail,
  kBirthday,
  kBirthYear,
  kBirthMonth,
  kBirthDay,
  kNotes,
  kColumns
};

// Header names as they are compared: lower case, without accents, blanks or
// punctuation. Within a column the earlier names are read first: a row's
// value comes from the first of them that holds one. Our own export's names
// come first; then those of Outlook, Thunderbird and Google Contacts, and
// plain ones in the program's four languages.
struct Alias {
  Column column;
  std::vector<const char*> names;
};

const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> aliases = {
      {kName,
       {"name", "fullname", "displayname", "formattedname", "contactname", "nome", "nomecompleto",
        "nombre", "nombrecompleto", "nom", "nomcomplet"}},
      {kFirst, {"firstname", "givenname", "first", "primeironome", "nomeproprio", "prenom"}},
      {kMiddle, {"middlename", "additionalname", "secondname", "nomedomeio", "segundonombre"}},
      {kLast,
       {"lastname", "familyname", "surname", "last", "apelido", "sobrenome", "apellido",
        "apellidos", "nomdefamille"}},
      {kAddress,
       {"address", "street", "streetaddress", "homestreet", "homeaddress", "address1street",
        "morada", "endereco", "direccion", "adresse", "rue"}},
      {kCity,
       {"city", "homecity", "address1city", "town", "locality", "cidade", "localidade", "ciudad",
        "localidad", "ville"}},
      {kPhone,
       {"phone", "telephone", "phonenumber", "homephone", "primaryphone", "tel", "businessphone",
        "workphone", "phone1value", "telefone", "telefono"}},
      {kFax, {"fax", "faxnumber", "homefax", "businessfax", "otherfax", "telecopie"}},
      {kMobile,
       {"mobile", "mobilephone", "mobilenumber", "cell", "cellphone", "cellular", "telemovel",
        "celular", "movil", "telefonomovil", "portable", "telephoneportable"}},
      {kEmail,
       {"email", "emailaddress", "primaryemail", "mail", "email1value", "correio",
        "correioeletronico", "correoelectronico", "courriel", "adressecourriel"}},
      {kBirthday,
       {"birthday", "birthdate", "dateofbirth", "dob", "aniversario", "datadenascimento",
        "cumpleanos", "fechadenacimiento", "anniversaire", "datedenaissance"}},
      {kBirthYear, {"birthyear"}},
      {kBirthMonth, {"birthmonth"}},
      {kNotes,
       {"notes", "note", "comments", "comment", "notas", "nota", "observacoes", "remarques"}},
  };
  return aliases;
}

// Lower case letters and digits, accents taken off, one blank between words.
QString Words(std::string_view header) {
  const QString decomposed = QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()))
                                 .normalized(QString::NormalizationForm_D)
                                 .toLower();
  QString words;
  bool gap = false;
  for (const QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (c.isLetterOrNumber()) {
      if (gap && !words.isEmpty()) words += QLatin1Char(' ');
      words += c;
      gap = false;
    } else {
      gap = true;
    }
  }
  return words;
}

// For each column, the header positions that feed it, first choice first.
using ColumnMap = std::array<std::vector<std::size_t>, kColumns>;

ColumnMap MapHeader(const std::vector<std::string>& header) {
  ColumnMap map;
  std::vector<QString> keys;
  std::vector<bool> taken(header.size(), false);
  for (const std::string& name : header) keys.push_back(Words(name));
  // Thunderbird gives the day of the month as "Birth Day", which is
  // "birthday" once the blank is gone: it is told apart before that.
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == QLatin1String("birth day")) {
      map[kBirthDay].push_back(i);
      taken[i] = true;
    }
  }
  for (const Alias& alias : Aliases()) {
    for (const char* name : alias.names) {
      for (std::size_t i = 0; i < keys.size(); ++i) {
        if (taken[i] || QString(keys[i]).remove(QLatin1Char(' ')) != QLatin1String(name)) continue;
        map[alias.column].push_back(i);
        taken[i] = true;
      }
    }
  }
  return map;
}

// Reads records of RFC 4180 text, leniently: LF or CR alone also end a
// record, a quote inside an unquoted field is taken as it is.
class CsvReader {
 public:
  CsvReader(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

  // False at the end of the text. `line` is where the record starts.
  bool Next(std::vector<std::string>& fields, int& line, bool& unterminated) {
    if (pos_ >= text_.size()) return false;
    fields.clear();
    fields.emplace_back();
    line = line_;
    unterminated = false;
    bool quoted = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (quoted) {
        if (c == '"') {
          if (pos_ < text_.size() && text_[pos_] == '"') {
            fields.back().push_back('"');
            ++pos_;
          } else {
            quoted = false;
          }
        } else {
          if (c == '\n') ++line_;
          fields.back().push_back(c);
        }
      } else if (c == '"' && fields.back().empty()) {
        quoted = true;
      } else if (c == delimiter_) {
        fields.emplace_back();
      } else if (c == '\r' || c == '\n') {
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
        ++line_;
        return true;
      } else {
        fields.back().push_back(c);
      }
    }
    unterminated = quoted;
    return true;
  }

 private:
  std::string_view text_;
  char delimiter_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// The delimiter of the header line: a comma, else a semicolon (Outlook in
// some languages), else a tab.
char Delimiter(std::string_view text) {
  bool quoted = false;
  bool semicolon = false, tab = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') return ',';
    semicolon = semicolon || c == ';';
    tab = tab || c == '\t';
  }
  return semicolon ? ';' : tab ? '\t' : ',';
}

bool NeedsQuotes(std::string_view stored) {
  return stored.find_first_of(",\"\r\n") != std::string_view::npos;
}

void AppendField(std::string& out, std::string_view stored) {
  if (!NeedsQuotes(stored)) {
    AppendStoredAsUtf8(out, stored);
    return;
  }
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t quote; (quote = stored.find('"', start)) != std::string_view::npos;
       start = quote + 1) {
    AppendStoredAsUtf8(out, stored.substr(start, quote + 1 - start));
    out.push_back('"');
  }
  AppendStoredAsUtf8(out, stored.substr(start));
  out.push_back('"');
}

void AppendBirthday(std::string& out, const TContactRecord& record,
                    const ExchangeSettings& settings, std::vector<ContactNotes>& notes,
                    int position) {
  const StoredBirthday birthday = ReadStoredBirthday(record.Birthday.value(), settings);
  char text[16];
  switch (birthday.form) {
    case StoredBirthday::None:
      return;
    case StoredBirthday::NotADate:
      notes.push_back({position,
                       0,
                       FromStored(record.Name.value()),
                       false,
                       {{ExchangeNote::BirthdayNotADate, ContactField::Birthday,
                         FromStored(record.Birthday.value())}}});
      AppendField(out, record.Birthday.value());
      return;
    case StoredBirthday::DayAndMonth:
      std::snprintf(text, sizeof text, "--%02d-%02d", birthday.date.month(), birthday.date.day());
      break;
    case StoredBirthday::Date:
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", birthday.date.year(),
                    birthday.date.month(), birthday.date.day());
      break;
  }
  out += text;
}

// The first value of a column that holds one; the others are left out.
std::string Take(const std::vector<std::string>& fields, const std::vector<std::size_t>& columns,
                 ContactField field, std::vector<ExchangeNote>* leftOut) {
  std::string value;
  for (const std::size_t i : columns) {
    if (i >= fields.size() || fields[i].empty()) continue;
    if (value.empty()) {
      value = fields[i];
    } else if (leftOut && fields[i] != value) {
      leftOut->push_back({ExchangeNote::LeftOut, field, QString::fromStdString(fields[i])});
    }
  }
  return value;
}

std::string JoinedName(const std::vector<std::string>& fields, const ColumnMap& map) {
  std::string name;
  for (const Column part : {kFirst, kMiddle, kLast}) {
    const std::string value = Take(fields, map[part], ContactField::Name, nullptr);
    if (value.empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += value;
  }
  return name;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && text.size() <= 4 &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

// Thunderbird keeps the birthday in three columns of numbers.
std::string BirthdayFromParts(const std::vector<std::string>& fields, const ColumnMap& map) {
  const std::string year = Take(fields, map[kBirthYear], ContactField::Birthday, nullptr);
  const std::string month = Take(fields, map[kBirthMonth], ContactField::Birthday, nullptr);
  const std::string day = Take(fields, map[kBirthDay], ContactField::Birthday, nullptr);
  if (month.empty() && day.empty()) return year;
  if (!IsNumber(month) || !IsNumber(day) || !(year.empty() || IsNumber(year))) {
    return year + "-" + month + "-" + day;
  }
  char text[24];
  if (year.empty()) {
    std::snprintf(text, sizeof text, "--%02d-%02d", std::stoi(month), std::stoi(day));
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", std::stoi(year), std::stoi(month),
                  std::stoi(day));
  }
  return text;
}

bool IsBlankRow(const std::vector<std::string>& fields) {
  return fields.size() == 1 && fields[0].empty();
}

}  // namespace

std::string WriteCsv(const std::vector<TContactRecord>& records, const ExchangeSettings& settings,
                     std::vector<ContactNotes>& notes) {
  std::string out;
  out.reserve(records.size() * 150);
  out += kCsvHeader;
  out += "\r\n";
  int position = 0;
  for (const TContactRecord& r : records) {
    ++position;
    for (const std::string_view value : {r.Name.value(), r.Address.value(), r.City.value(),
                                         r.Phone.value(), r.Fax.value(), r.Mobile.value()}) {
      AppendField(out, value);
      out.push_back(',');
    }
    AppendBirthday(out, r, settings, notes, position);
    out.push_back(',');
    AppendField(out, r.Email.value());
    out.push_back(',');
    AppendField(out, r.Notes.value());
    out += "\r\n";
  }
  return out;
}

ForeignBook ReadCsv(std::string_view utf8) {
  ForeignBook book;
  CsvReader reader(utf8, Delimiter(utf8));
  std::vector<std::string> fields;
  int line = 0;
  bool unterminated = false;
  if (!reader.Next(fields, line, unterminated)) return book;
  const ColumnMap map = MapHeader(fields);
  if (map[kName].empty() && map[kFirst].empty() && map[kLast].empty()) {
    book.error = "its first line is no header row with a column for the name";
    return book;
  }
  int position = 0;
  while (reader.Next(fields, line, unterminated)) {
    if (IsBlankRow(fields) && !unterminated) continue;
    ForeignContact c;
    c.position = ++position;
    c.line = line;
    c.incomplete = unterminated;
    c.name = Take(fields, map[kName], ContactField::Name, nullptr);
    if (c.name.empty()) c.name = JoinedName(fields, map);
    c.address = Take(fields, map[kAddress], ContactField::Address, &c.notes_);
    c.city = Take(fields, map[kCity], ContactField::City, &c.notes_);
    c.phone = Take(fields, map[kPhone], ContactField::Phone, &c.notes_);
    c.fax = Take(fields, map[kFax], ContactField::Fax, &c.notes_);
    c.mobile = Take(fields, map[kMobile], ContactField::Mobile, &c.notes_);
    c.email = Take(fields, map[kEmail], ContactField::Email, &c.notes_);
    c.birthday = Take(fields, map[kBirthday], ContactField::Birthday, nullptr);
    if (c.birthday.empty()) c.birthday = BirthdayFromParts(fields, map);
    c.notes = Take(fields, map[kNotes], ContactField::Notes, &c.notes_);
    book.contacts.push_back(std::move(c));
  }
  return book;
}
