#pragma once

#include <span>
#include <vector>

#include "exchange/CsvColumns.h"

// The names other programs give their CSV columns, as data: this program's
// own, those of Outlook, Thunderbird and Google Contacts, and the plain ones in
// the program's four languages. Each name is a header key: the column's name
// in lower case letters and digits, without accents, blanks or punctuation
// ("Tél. mobile" is "telmobile").
using HeaderKeys = std::vector<const char*>;

// The name columns of one language. `bare` is the language's plain word for
// a name: alone it is the whole name, but beside a column of the part
// `beside` (and none of the part `as`) it is that other part: Nome + Apelido
// and Nombre + Apellidos are given and family name, Prénom + Nom too.
struct NameColumns {
  HeaderKeys full = {}, given = {}, middle = {}, family = {}, secondFamily = {};
  const char* bare = nullptr;
  CsvField beside = kCsvFullName;
  CsvField as = kCsvFullName;
  // Brazilian programs call the family name "sobrenome" and the nickname
  // "apelido", which in Portugal is the family name: beside the first, the
  // second is no name.
  const char* nickname = nullptr;
  const char* nicknameBeside = nullptr;

  // The keys of one part of the name (kCsvFullName for the whole name).
  const HeaderKeys& KeysOf(CsvField part) const;
};

const std::vector<NameColumns>& NameColumnTables();

// The other columns. Within a field the earlier names are read first: a
// row's value comes from the first of them that holds one, and the others'
// values are left out. The second phone, e-mail address or fax of a program
// comes after its first, so it is taken when the first is empty.
struct FieldColumns {
  CsvField field;
  HeaderKeys keys;
};

const std::vector<FieldColumns>& FieldColumnTable();

// The streets and cities of the addresses a program keeps, home (or the only
// one) first, then work, then any other.
struct AddressColumns {
  HeaderKeys streets, cities;
};

const std::vector<AddressColumns>& AddressColumnTables();

// Columns that only describe others, read with them and never worth a word
// of their own: the kind and the shown form of an e-mail address, and the
// initials Outlook makes of the name.
const HeaderKeys& DescriptionKeys();

// What Outlook and Google write in a column that holds nothing for the
// contact.
struct NoValue {
  const char* key;
  const char* value;
};

std::span<const NoValue> NoValues();
