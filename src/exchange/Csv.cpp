#include "exchange/Csv.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "exchange/SideBySide.h"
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

ColumnMap MapHeader(const std::vector<std::string_view>& header) {
  ColumnMap map;
  std::vector<QString> keys;
  std::vector<bool> taken(header.size(), false);
  for (const std::string_view name : header) keys.push_back(Words(name));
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

// Reads records of RFC 4180 text, from the one that starts at `from`, which
// is on line 1, leniently: LF or CR alone also end a record, a quote inside
// an unquoted field is taken as it is. The fields are views of the text; only
// one with a doubled quote is made anew, and kept.
class CsvReader {
 public:
  CsvReader(std::string_view text, KeptValues& kept, char delimiter, std::size_t from = 0)
      : kept_(kept), text_(text), delimiter_(delimiter), pos_(from) {
    for (const char c : {delimiter, '\r', '\n'}) ends_[static_cast<unsigned char>(c)] = true;
  }

  // Where the next record starts, and its line.
  std::size_t Position() const { return pos_; }
  int Line() const { return line_; }

  // False at the end of the text. `line` is where the record starts.
  bool Next(std::vector<std::string_view>& fields, int& line, bool& unterminated) {
    if (pos_ >= text_.size()) return false;
    fields.clear();
    line = line_;
    unterminated = false;
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        if (!ReadQuoted(fields)) {
          unterminated = true;
          return true;
        }
      } else {
        const std::size_t end = FieldEnd(pos_);
        fields.push_back(text_.substr(pos_, end - pos_));
        pos_ = end;
      }
      if (pos_ >= text_.size()) return true;
      const char c = text_[pos_++];
      if (c == delimiter_) continue;
      if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
      ++line_;
      return true;
    }
  }

 private:
  // From the opening quote to the closing one; "" is a quote. What follows
  // it up to the delimiter is taken as it is. False when the text ends first.
  bool ReadQuoted(std::vector<std::string_view>& fields) {
    const std::size_t start = ++pos_;
    std::string built;
    bool copied = false;
    for (;;) {
      const std::size_t quote = text_.find('"', pos_);
      const std::size_t end = quote == std::string_view::npos ? text_.size() : quote;
      const std::string_view part = text_.substr(pos_, end - pos_);
      line_ += static_cast<int>(std::count(part.begin(), part.end(), '\n'));
      pos_ = end;
      if (quote != std::string_view::npos && quote + 1 < text_.size() && text_[quote + 1] == '"') {
        built.append(part);
        built.push_back('"');
        copied = true;
        pos_ = quote + 2;
        continue;
      }
      if (copied) built.append(part);
      if (quote == std::string_view::npos) {
        fields.push_back(copied ? kept_.Keep(built) : text_.substr(start));
        return false;
      }
      ++pos_;
      const std::size_t after = FieldEnd(pos_);
      if (after == pos_ && !copied) {
        fields.push_back(text_.substr(start, quote - start));
      } else {
        if (!copied) built.assign(text_.substr(start, quote - start));
        built.append(text_.substr(pos_, after - pos_));
        fields.push_back(kept_.Keep(built));
      }
      pos_ = after;
      return true;
    }
  }

  // Where the unquoted text from `from` ends: at a delimiter, a line break
  // or the end.
  std::size_t FieldEnd(std::size_t from) const {
    while (from < text_.size() && !ends_[static_cast<unsigned char>(text_[from])]) ++from;
    return from;
  }

  KeptValues& kept_;
  std::string_view text_;
  char delimiter_;
  std::array<bool, 256> ends_{};  // the bytes that end an unquoted field
  std::size_t pos_;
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

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

std::uint64_t HasByte(std::uint64_t word, unsigned char c) {
  const std::uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighs;
}

// A field is quoted when it holds a comma, a quote or a line break. Eight
// bytes at a time, since nearly every field holds none.
bool NeedsQuotes(std::string_view stored) {
  std::size_t i = 0;
  for (; i + 8 <= stored.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, stored.data() + i, 8);
    if (HasByte(w, ',') | HasByte(w, '"') | HasByte(w, '\r') | HasByte(w, '\n')) return true;
  }
  return stored.substr(i).find_first_of(",\"\r\n") != std::string_view::npos;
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

void AppendNumber(std::string& out, int value, int digits) {
  char text[4];
  for (int i = digits - 1; i >= 0; --i, value /= 10) text[i] = static_cast<char>('0' + value % 10);
  out.append(text, static_cast<std::size_t>(digits));
}

// The first value of a column that holds one; the others are left out.
std::string_view Take(const std::vector<std::string_view>& fields,
                      const std::vector<std::size_t>& columns, ContactField field,
                      std::vector<ExchangeNote>* leftOut) {
  std::string_view value;
  for (const std::size_t i : columns) {
    if (i >= fields.size() || fields[i].empty()) continue;
    if (value.empty()) {
      value = fields[i];
    } else if (leftOut && fields[i] != value) {
      leftOut->push_back(
          {ExchangeNote::LeftOut, field,
           QString::fromUtf8(fields[i].data(), static_cast<qsizetype>(fields[i].size()))});
    }
  }
  return value;
}

std::string JoinedName(const std::vector<std::string_view>& fields, const ColumnMap& map) {
  std::string name;
  for (const Column part : {kFirst, kMiddle, kLast}) {
    const std::string_view value = Take(fields, map[part], ContactField::Name, nullptr);
    if (value.empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += value;
  }
  return name;
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.size() <= 4 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

int Number(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// Thunderbird keeps the birthday in three columns of numbers.
std::string BirthdayFromParts(const std::vector<std::string_view>& fields, const ColumnMap& map) {
  const std::string_view year = Take(fields, map[kBirthYear], ContactField::Birthday, nullptr);
  const std::string_view month = Take(fields, map[kBirthMonth], ContactField::Birthday, nullptr);
  const std::string_view day = Take(fields, map[kBirthDay], ContactField::Birthday, nullptr);
  if (month.empty() && day.empty()) return std::string(year);
  if (!IsNumber(month) || !IsNumber(day) || !(year.empty() || IsNumber(year))) {
    return std::string(year) + "-" + std::string(month) + "-" + std::string(day);
  }
  char text[24];
  if (year.empty()) {
    std::snprintf(text, sizeof text, "--%02d-%02d", Number(month), Number(day));
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", Number(year), Number(month), Number(day));
  }
  return text;
}

bool IsBlankRow(const std::vector<std::string_view>& fields) {
  return fields.size() == 1 && fields[0].empty();
}

}  // namespace

void CsvWriter::Begin(std::string& out) {
  out += kCsvHeader;
  out += "\r\n";
}

void CsvWriter::Add(const TContactRecord& r, std::string& out) {
  ++position_;
  ++written;
  for (const std::string_view value : {r.Name.value(), r.Address.value(), r.City.value(),
                                       r.Phone.value(), r.Fax.value(), r.Mobile.value()}) {
    AppendField(out, value);
    out.push_back(',');
  }
  const StoredBirthday birthday = birthdays_.Read(r.Birthday.value());
  switch (birthday.form) {
    case StoredBirthday::None:
      break;
    case StoredBirthday::NotADate:
      notes.push_back({position_,
                       0,
                       FromStored(r.Name.value()),
                       false,
                       {{ExchangeNote::BirthdayNotADate, ContactField::Birthday,
                         FromStored(r.Birthday.value())}}});
      AppendField(out, r.Birthday.value());
      break;
    case StoredBirthday::Date:
      AppendNumber(out, birthday.year, 4);
      [[fallthrough]];
    case StoredBirthday::DayAndMonth:
      out += birthday.form == StoredBirthday::Date ? "-" : "--";
      AppendNumber(out, birthday.month, 2);
      out.push_back('-');
      AppendNumber(out, birthday.day, 2);
      break;
  }
  out.push_back(',');
  AppendField(out, r.Email.value());
  out.push_back(',');
  AppendField(out, r.Notes.value());
  out += "\r\n";
}

namespace {

// What the header row says about the rows after it.
struct CsvLayout {
  char delimiter = ',';
  ColumnMap map;
  bool hasBirthdayParts = false;
};

// The rows of [from, stopAt), as PartReader reads them.
ForeignPart ReadRows(std::string_view text, const CsvLayout& layout, std::size_t from,
                     std::size_t stopAt) {
  ForeignPart part(stopAt > from ? stopAt - from : 0);
  const ColumnMap& map = layout.map;
  CsvReader reader(text, part.kept, layout.delimiter, from);
  std::vector<std::string_view> fields;
  int line = 0;
  bool unterminated = false;
  int position = 0;
  while (reader.Position() < stopAt && reader.Next(fields, line, unterminated)) {
    if (IsBlankRow(fields) && !unterminated) continue;
    ForeignContact& c = part.contacts.emplace_back();
    c.position = ++position;
    c.line = line;
    c.incomplete = unterminated;
    c.name = Take(fields, map[kName], ContactField::Name, nullptr);
    if (c.name.empty()) c.name = part.kept.Keep(JoinedName(fields, map));
    c.address = Take(fields, map[kAddress], ContactField::Address, &c.notes_);
    c.city = Take(fields, map[kCity], ContactField::City, &c.notes_);
    c.phone = Take(fields, map[kPhone], ContactField::Phone, &c.notes_);
    c.fax = Take(fields, map[kFax], ContactField::Fax, &c.notes_);
    c.mobile = Take(fields, map[kMobile], ContactField::Mobile, &c.notes_);
    c.email = Take(fields, map[kEmail], ContactField::Email, &c.notes_);
    c.birthday = Take(fields, map[kBirthday], ContactField::Birthday, nullptr);
    if (c.birthday.empty() && layout.hasBirthdayParts)
      c.birthday = part.kept.Keep(BirthdayFromParts(fields, map));
    c.notes = Take(fields, map[kNotes], ContactField::Notes, &c.notes_);
  }
  part.stop = reader.Position();
  part.stopLine = reader.Line();
  return part;
}

// Eight bytes at a time: a byte that is a quote is the one whose bits all
// clear when compared with a quote's; each such byte becomes a 1, and one
// multiplication adds them up.
std::size_t CountQuotes(std::string_view text) {
  constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;
  std::size_t count = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    const std::uint64_t x = w ^ (kOnes * '"');
    const std::uint64_t quotes = ~(((x & kLows) + kLows) | x | kLows) >> 7;
    count += static_cast<std::size_t>((quotes * kOnes) >> 56);
  }
  return count + static_cast<std::size_t>(std::count(text.begin() + i, text.end(), '"'));
}

// Where rows are likely to start, for `parts` parts of [begin, end): after a
// line break that an even number of quotes comes before, as one that ends a
// row does in RFC 4180 text. Counting the quotes is the only pass over the
// whole text, and it too goes side by side.
std::vector<std::size_t> GuessRowStarts(std::string_view text, std::size_t begin,
                                        std::size_t parts) {
  const std::size_t size = text.size() - begin;
  const auto nominal = [&](std::size_t k) { return begin + size * k / parts; };
  std::vector<std::size_t> quotes(parts);
  SideBySide(parts, [&](std::size_t k) {
    quotes[k] = CountQuotes(text.substr(nominal(k), nominal(k + 1) - nominal(k)));
  });
  std::vector<std::size_t> starts{begin};
  bool quoted = false;
  for (std::size_t k = 1; k < parts; ++k) {
    quoted = quoted != (quotes[k - 1] % 2 == 1);
    bool inside = quoted;
    std::size_t at = nominal(k);
    for (; at < text.size() && (inside || text[at] != '\n'); ++at)
      if (text[at] == '"') inside = !inside;
    if (at + 1 < text.size() && at + 1 > starts.back()) starts.push_back(at + 1);
  }
  return starts;
}

}  // namespace

std::vector<ForeignPart> ReadCsvParts(std::string_view utf8, std::string& error, std::size_t parts,
                                      const PartFinisher& finish) {
  constexpr std::size_t kPartBytes = 1 << 18;
  CsvLayout layout;
  layout.delimiter = Delimiter(utf8);
  KeptValues headerKept;
  CsvReader header(utf8, headerKept, layout.delimiter);
  std::vector<std::string_view> fields;
  int line = 0;
  bool unterminated = false;
  if (!header.Next(fields, line, unterminated)) return {};
  layout.map = MapHeader(fields);
  const ColumnMap& map = layout.map;
  if (map[kName].empty() && map[kFirst].empty() && map[kLast].empty()) {
    error = "its first line is no header row with a column for the name";
    return {};
  }
  layout.hasBirthdayParts =
      !map[kBirthYear].empty() || !map[kBirthMonth].empty() || !map[kBirthDay].empty();
  const std::size_t begin = header.Position();
  if (parts == 0) parts = PartsFor(utf8.size() - begin, kPartBytes);
  return ReadInParts(
      GuessRowStarts(utf8, begin, parts), utf8.size(), header.Line(),
      [&](std::size_t from, std::size_t stopAt) { return ReadRows(utf8, layout, from, stopAt); },
      finish);
}

ForeignBook ReadCsv(std::string utf8) {
  ForeignBook book(std::move(utf8));
  book.Take(ReadCsvParts(book.Text(), book.error));
  return book;
}
