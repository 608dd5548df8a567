#include "exchange/CsvHeaderAliases.h"

const std::vector<NameColumns>& NameColumnTables() {
  static const std::vector<NameColumns> tables = {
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

const HeaderKeys& NameColumns::KeysOf(CsvField part) const {
  switch (part) {
    case kCsvGivenName:
      return given;
    case kCsvMiddleName:
      return middle;
    case kCsvFamilyName:
      return family;
    case kCsvSecondFamilyName:
      return secondFamily;
    default:
      break;
  }
  return full;
}

const std::vector<FieldColumns>& FieldColumnTable() {
  static const std::vector<FieldColumns> aliases = {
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

const std::vector<AddressColumns>& AddressColumnTables() {
  static const std::vector<AddressColumns> tables = {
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

const HeaderKeys& DescriptionKeys() {
  static const HeaderKeys names = {"initials",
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

std::span<const NoValue> NoValues() {
  static constexpr NoValue kNoValues[] = {
      {"priority", "normal"},    {"sensitivity", "normal"},         {"private", "false"},
      {"gender", "unspecified"}, {"groupmembership", "myContacts"}, {"labels", "myContacts"},
  };
  return kNoValues;
}
