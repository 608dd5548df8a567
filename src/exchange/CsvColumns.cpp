#include "exchange/CsvColumns.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <optional>

namespace {

// Header names as they are compared: lower case letters and digits, without
// accents, blanks or punctuation ("Tél. mobile" is "telmobile").
using Names = std::vector<const char*>;

// The name columns of one language. `bare` is the language's plain word for
// a name: alone it is the whole name, but beside a column of the part
// `beside` (and none of the part `as`) it is that other part: Nome + Apelido
// and Nombre + Apellidos are given and family name, Prénom + Nom too.
struct NameHeaders {
  Names full = {}, given = {}, middle = {}, family = {}, secondFamily = {};
  const char* bare = nullptr;
  CsvField beside = kCsvFullName;
  CsvField as = kCsvFullName;
  // Brazilian programs call the family name "sobrenome" and the nickname
  // "apelido", which in Portugal is the family name: beside the first, the
  // second is no name.
  const char* nickname = nullptr;
  const char* nicknameBeside = nullptr;
};

const std::vector<NameHeaders>& NameTables() {
  static const std::vector<NameHeaders> tables = {
      // English; "Name" is the whole name, as in this program's own export.
      {.full = {"name", "fullname", "displayname", "formattedname", "contactname"},
       .given = {"firstname", "givenname", "first", "forename"},
       .middle = {"middlename", "additionalname", "secondname"},
       .family = {"lastname", "familyname", "surname", "last"}},
      // Portuguese
      {.full = {"nomecompleto", "nomeaapresentar", "nomeamostrar", "nomedeexibicao"},
       .given = {"primeironome", "nomeproprio"},
       .middle = {"nomedomeio", "segundonome"},
       .family = {"sobrenome", "apelido", "apelidos", "ultimonome"},
       .bare = "nome",
       .beside = kCsvFamilyName,
       .as = kCsvGivenName,
       .nickname = "apelido",
       .nicknameBeside = "sobrenome"},
      // Spanish
      {.full = {"nombrecompleto", "nombreparamostrar", "nombremostrado"},
       .given = {"primernombre", "nombredepila"},
       .middle = {"segundonombre"},
       .family = {"apellidos", "apellido", "primerapellido"},
       .secondFamily = {"segundoapellido"},
       .bare = "nombre",
       .beside = kCsvFamilyName,
       .as = kCsvGivenName},
      // French
      {.full = {"nomcomplet", "nomaafficher", "nomaffiche"},
       .given = {"prenom"},
       .middle = {"deuxiemeprenom", "secondprenom"},
       .family = {"nomdefamille"},
       .bare = "nom",
       .beside = kCsvGivenName,
       .as = kCsvFamilyName},
  };
  return tables;
}

const Names& NamesOf(const NameHeaders& table, CsvField part) {
  switch (part) {
    case kCsvGivenName:
      return table.given;
    case kCsvMiddleName:
      return table.middle;
    case kCsvFamilyName:
      return table.family;
    case kCsvSecondFamilyName:
      return table.secondFamily;
    default:
      break;
  }
  return table.full;
}

// The other columns. Within a field the earlier names are read first: a
// row's value comes from the first of them that holds one, and the others'
// values are left out. The second phone, e-mail address or fax of a program
// comes after its first, so it is taken when the first is empty.
struct Alias {
  CsvField field;
  Names names;
};

const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> aliases = {
      {kCsvPhone,
       {"phone",
        "telephone",
        "phonenumber",
        "homephone",
        "primaryphone",
        "tel",
        "businessphone",
        "workphone",
        "telefone",
        "telefono",
        "telephonedomicile",
        "telephoneprincipal",
        "telephonebureau",
        "telephonepersonnel",
        "telephoneprofessionnel",
        "telefonoparticular",
        "telefonodeltrabajo",
        "telefoneresidencial",
        "telefonecomercial",
        "homephone2",
        "businessphone2",
        "otherphone",
        "companymainphone",
        "telephone2domicile",
        "telephone2bureau",
        "telephoneautre",
        "telephonesociete"}},
      {kCsvFax,
       {"fax", "faxnumber", "homefax", "businessfax", "otherfax", "telecopie", "telecopiedomicile",
        "telecopiebureau", "telecopieautre", "telecopieprofessionnelle", "faxparticular",
        "faxdeltrabajo", "faxresidencial", "faxcomercial"}},
      {kCsvMobile,
       {"mobile", "mobilephone", "mobilenumber", "cell", "cellphone", "cellular", "telemovel",
        "celular", "movil", "telefonomovil", "portable", "telephoneportable", "telmobile",
        "telephonemobile"}},
      {kCsvEmail,
       {"email",
        "emailaddress",
        "primaryemail",
        "mail",
        "correio",
        "correioeletronico",
        "correioelectronico",
        "correoelectronico",
        "courriel",
        "adressecourriel",
        "adressedemessagerie",
        "adresseemail",
        "adressemail",
        "enderecodeemail",
        "direcciondecorreoelectronico",
        "email2address",
        "email3address",
        "secondaryemail",
        "adressedemessagerie2",
        "adressedemessagerie3"}},
      {kCsvBirthday,
       {"birthday", "birthdate", "dateofbirth", "dob", "aniversario", "datadenascimento",
        "cumpleanos", "fechadenacimiento", "anniversaire", "datedenaissance"}},
      {kCsvBirthYear, {"birthyear"}},
      {kCsvBirthMonth, {"birthmonth"}},
      {kCsvNotes,
       {"notes", "note", "comments", "comment", "notas", "nota", "observacoes", "anotacoes",
        "remarques", "commentaires"}},
  };
  return aliases;
}

// The streets and cities of the addresses a program keeps, home (or the only
// one) first, then work, then any other.
struct AddressHeaders {
  Names streets, cities;
};

const std::vector<AddressHeaders>& AddressTables() {
  static const std::vector<AddressHeaders> tables = {
      {{"address", "street", "streetaddress", "homestreet", "homeaddress", "morada", "endereco",
        "direccion", "adresse", "rue", "ruedomicile", "calledeldomicilio", "ruaresidencial"},
       {"city", "homecity", "town", "locality", "cidade", "localidade", "ciudad", "localidad",
        "ville", "villedomicile", "ciudadderesidencia", "cidaderesidencial"}},
      {{"businessstreet", "businessaddress", "workaddress", "workstreet", "ruebureau",
        "calledeltrabajo", "ruacomercial"},
       {"businesscity", "workcity", "villebureau", "ciudaddetrabajo", "cidadecomercial"}},
      {{"otherstreet", "otheraddress", "rueautre"}, {"othercity", "villeautre"}},
  };
  return tables;
}

// Columns that only describe others, read with them and never worth a word
// of their own: the kind and the shown form of an e-mail address, and the
// initials Outlook makes of the name.
const Names& Descriptions() {
  static const Names names = {"initials",
                              "initiales",
                              "emailtype",
                              "emaildisplayname",
                              "email2type",
                              "email2displayname",
                              "email3type",
                              "email3displayname",
                              "typedemessagerie",
                              "typedemessagerie2",
                              "typedemessagerie3",
                              "nomcompletdeladressedemessagerie",
                              "nomcompletdeladressedemessagerie2",
                              "nomcompletdeladressedemessagerie3"};
  return names;
}

// What Outlook and Google write in a column that holds nothing for the
// contact.
struct Nothing {
  const char* column;
  const char* value;
};

constexpr Nothing kNothings[] = {
    {"priority", "normal"},    {"sensitivity", "normal"},         {"private", "false"},
    {"gender", "unspecified"}, {"groupmembership", "myContacts"}, {"labels", "myContacts"},
};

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

QString Compact(QString words) { return words.remove(QLatin1Char(' ')); }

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
  return Numbered{Compact(Words(match.captured(1).toStdString())), match.captured(2).toInt(),
                  Compact(Words(match.captured(3).toStdString()))};
}

class HeaderReader {
 public:
  explicit HeaderReader(const std::vector<std::string_view>& header)
      : header_(header), taken_(header.size(), false) {
    columns_.width = header.size();
    for (const std::string_view name : header) {
      const QString words = Words(name);
      words_.push_back(words);
      keys_.push_back(Compact(words));
      columnsOf_[keys_.back()].push_back(keys_.size() - 1);
    }
  }

  CsvColumns Read() {
    ReadNumbered();
    ReadNames();
    // Thunderbird gives the day of the month as "Birth Day", which is
    // "birthday" once the blank is gone: it is told apart before that.
    for (std::size_t i = 0; i < words_.size(); ++i)
      if (words_[i] == QLatin1String("birth day")) Take(i, kCsvBirthDay);
    for (const Alias& alias : Aliases())
      for (const char* name : alias.names) TakeEach(name, alias.field);
    ReadAddresses();
    for (const char* name : Descriptions())
      for (const std::size_t i : Columns(name)) taken_[i] = true;
    ReadUnplaced();
    return std::move(columns_);
  }

 private:
  void Take(std::size_t i, CsvField field, bool several = false) {
    columns_.sources[field].push_back({i, several});
    taken_[i] = true;
  }

  void TakeEach(const char* name, CsvField field) {
    for (const std::size_t i : Columns(name))
      if (!taken_[i]) Take(i, field);
  }

  // The columns of a name, in the header's order.
  const std::vector<std::size_t>& Columns(const char* name) const {
    static const std::vector<std::size_t> none;
    const auto at = columnsOf_.constFind(QLatin1String(name));
    return at == columnsOf_.cend() ? none : *at;
  }

  bool Has(const char* name) const { return !Columns(name).empty(); }

  bool HasAny(const Names& names) const {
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
      taken_[i] = true;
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
        taken_[i] = describes;
      }
    }
    for (const auto& [number, phone] : phones)
      if (phone.value.column != kNoColumn) columns_.phones.push_back(phone);
    for (const auto& [number, address] : addresses) numbered_.push_back(address);
    for (const auto& [number, column] : emails) emailValues_.push_back({column, true});
  }

  void ReadNames() {
    for (const NameHeaders& table : NameTables()) {
      if (table.nickname && Has(table.nicknameBeside)) {
        for (const std::size_t i : Columns(table.nickname)) nickname_.push_back(i);
      }
    }
    for (const NameHeaders& table : NameTables()) {
      for (const CsvField part :
           {kCsvFullName, kCsvGivenName, kCsvMiddleName, kCsvFamilyName, kCsvSecondFamilyName}) {
        for (const char* name : NamesOf(table, part)) {
          for (const std::size_t i : Columns(name)) {
            const bool nickname =
                std::find(nickname_.begin(), nickname_.end(), i) != nickname_.end();
            if (!taken_[i] && !nickname) Take(i, part);
          }
        }
      }
      if (!table.bare) continue;
      const bool part = HasAny(NamesOf(table, table.beside)) && !HasAny(NamesOf(table, table.as));
      TakeEach(table.bare, part ? table.as : kCsvFullName);
    }
  }

  void ReadAddresses() {
    const auto group = [&](const AddressHeaders& headers) {
      CsvAddress address;
      for (const char* name : headers.streets)
        for (const std::size_t i : Columns(name))
          if (!taken_[i] && address.street.column == kNoColumn) address.street.column = i;
      for (const char* name : headers.cities)
        for (const std::size_t i : Columns(name))
          if (!taken_[i] && address.city.column == kNoColumn) address.city.column = i;
      for (const std::size_t i : {address.street.column, address.city.column})
        if (i != kNoColumn) taken_[i] = true;
      return address;
    };
    const std::vector<AddressHeaders>& tables = AddressTables();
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
      if (taken_[i]) continue;
      if (keys_[i].isEmpty()) {
        columns_.unnamed.push_back(i);
        continue;
      }
      CsvUnplaced unplaced{
          i, QString::fromUtf8(header_[i].data(), static_cast<qsizetype>(header_[i].size()))
                 .trimmed()};
      for (const Nothing& nothing : kNothings)
        if (keys_[i] == QLatin1String(nothing.column)) unplaced.nothing = nothing.value;
      columns_.unplaced.push_back(std::move(unplaced));
    }
  }

  const std::vector<std::string_view>& header_;
  std::vector<QString> words_;
  std::vector<QString> keys_;
  QHash<QString, std::vector<std::size_t>> columnsOf_;  // by key, in the header's order
  std::vector<bool> taken_;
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
