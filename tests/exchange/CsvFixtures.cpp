#include "CsvFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace exchangetest {

const char kOutlookHeader[] =
    "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business Street,"
    "Business Street 2,Business Street 3,Business City,Business State,Business Postal Code,"
    "Business Country/Region,Home Street,Home Street 2,Home Street 3,Home City,Home State,"
    "Home Postal Code,Home Country/Region,Other Street,Other Street 2,Other Street 3,Other City,"
    "Other State,Other Postal Code,Other Country/Region,Assistant's Phone,Business Fax,"
    "Business Phone,Business Phone 2,Callback,Car Phone,Company Main Phone,Home Fax,Home Phone,"
    "Home Phone 2,ISDN,Mobile Phone,Other Fax,Other Phone,Pager,Primary Phone,Radio Phone,"
    "TTY/TDD Phone,Telex,Account,Anniversary,Assistant's Name,Billing Information,Birthday,"
    "Business Address PO Box,Categories,Children,Directory Server,E-mail Address,E-mail Type,"
    "E-mail Display Name,E-mail 2 Address,E-mail 2 Type,E-mail 2 Display Name,E-mail 3 Address,"
    "E-mail 3 Type,E-mail 3 Display Name,Gender,Government ID Number,Hobby,Home Address PO Box,"
    "Initials,Internet Free Busy,Keywords,Language,Location,Manager's Name,Mileage,Notes,"
    "Office Location,Organizational ID Number,Other Address PO Box,Priority,Private,Profession,"
    "Referred By,Sensitivity,Spouse,User 1,User 2,User 3,User 4,Web Page";

const char kOutlookFrenchHeader[] =
    "Titre,Pr\303\251nom,Deuxi\303\250me pr\303\251nom,Nom,Suffixe,Soci\303\251t\303\251,Service,"
    "Titre,Rue (bureau),Rue (bureau) 2,Rue (bureau) 3,Ville (bureau),D\303\251p/R\303\251gion "
    "(bureau),Code postal (bureau),Pays/R\303\251gion (bureau),Rue (domicile),Rue (domicile) 2,"
    "Rue (domicile) 3,Ville (domicile),D\303\251p/R\303\251gion (domicile),Code postal "
    "(domicile),Pays/R\303\251gion (domicile),Rue (autre),Rue (autre) 2,Rue (autre) 3,Ville "
    "(autre),D\303\251p/R\303\251gion (autre),Code postal (autre),Pays/R\303\251gion (autre),"
    "T\303\251l\303\251phone de l'assistant(e),T\303\251l\303\251copie (bureau),"
    "T\303\251l\303\251phone (bureau),T\303\251l\303\251phone 2 (bureau),Rappel,"
    "T\303\251l\303\251phone (voiture),T\303\251l\303\251phone soci\303\251t\303\251,"
    "T\303\251l\303\251copie (domicile),T\303\251l\303\251phone (domicile),"
    "T\303\251l\303\251phone 2 (domicile),RNIS,T\303\251l. mobile,T\303\251l\303\251copie "
    "(autre),T\303\251l\303\251phone (autre),R\303\251cepteur de radiomessagerie,"
    "T\303\251l\303\251phone principal,Radio t\303\251l\303\251phone,T\303\251l\303\251phone "
    "TDD/TTY,T\303\251lex,Adresse de messagerie,Type de messagerie,Nom complet de l'adresse de "
    "messagerie,Adresse de messagerie 2,Type de messagerie 2,Nom complet de l'adresse de "
    "messagerie 2,Adresse de messagerie 3,Type de messagerie 3,Nom complet de l'adresse de "
    "messagerie 3,Anniversaire,Anniversaire de mariage ou f\303\252te,Autre bo\303\256te "
    "postale,B.P. professionnelle,Bo\303\256te postale du domicile,Bureau,Cat\303\251gories,"
    "Code gouvernement,Compte,Conjoint(e),Crit\303\250re de diffusion,Disponibilit\303\251 "
    "Internet,Emplacement,Enfants,Informations facturation,Initiales,Kilom\303\251trage,Langue,"
    "Mots cl\303\251s,Nom de l'assistant(e),Notes,Num\303\251ro d'identification de "
    "l'organisation,Page Web,Passe-temps,Priorit\303\251,Priv\303\251,Profession,"
    "Recommand\303\251 par,Responsable,Serveur d'annuaire,Sexe,Utilisateur 1,Utilisateur 2,"
    "Utilisateur 3,Utilisateur 4";

const char kGoogleHeader[] =
    "Name,Given Name,Additional Name,Family Name,Yomi Name,Given Name Yomi,Additional Name Yomi,"
    "Family Name Yomi,Name Prefix,Name Suffix,Initials,Nickname,Short Name,Maiden Name,Birthday,"
    "Gender,Location,Billing Information,Directory Server,Mileage,Occupation,Hobby,Sensitivity,"
    "Priority,Subject,Notes,Language,Photo,Group Membership,E-mail 1 - Type,E-mail 1 - Value,"
    "E-mail 2 - Type,E-mail 2 - Value,Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,"
    "Phone 2 - Value,Phone 3 - Type,Phone 3 - Value,Address 1 - Type,Address 1 - Formatted,"
    "Address 1 - Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,"
    "Address 1 - Postal Code,Address 1 - Country,Address 1 - Extended Address,"
    "Organization 1 - Type,Organization 1 - Name,Organization 1 - Yomi Name,"
    "Organization 1 - Title,Organization 1 - Department,Organization 1 - Symbol,"
    "Organization 1 - Location,Organization 1 - Job Description,Website 1 - Type,"
    "Website 1 - Value";

const char kGoogleNewHeader[] =
    "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,"
    "Phonetic Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,"
    "Organization Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,"
    "E-mail 1 - Value,E-mail 2 - Label,E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,"
    "Phone 2 - Label,Phone 2 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - Street,"
    "Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal Code,"
    "Address 1 - Country,Address 1 - Extended Address,Website 1 - Label,Website 1 - Value";

const char kThunderbirdHeader[] =
    "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Screen Name,"
    "Work Phone,Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,"
    "Home City,Home State,Home ZipCode,Home Country,Work Address,Work Address 2,Work City,"
    "Work State,Work ZipCode,Work Country,Job Title,Department,Organization,Web Page 1,"
    "Web Page 2,Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,";

namespace {

std::vector<std::string> Names(const char* header) {
  std::vector<std::string> names;
  std::stringstream in(header);
  for (std::string name; std::getline(in, name, ',');) names.push_back(name);
  // getline drops the empty name after a last comma.
  if (std::string_view(header).ends_with(',')) names.emplace_back();
  return names;
}

std::string Quoted(const std::string& value) {
  std::string quoted = "\"";
  for (const char c : value) {
    quoted.push_back(c);
    if (c == '"') quoted.push_back('"');
  }
  return quoted + "\"";
}

}  // namespace

std::string CsvRow(const char* header, const ColumnValues& values) {
  const std::vector<std::string> names = Names(header);
  std::vector<std::string> fields(names.size());
  for (const auto& [name, value] : values) {
    const auto at = std::find(names.begin(), names.end(), name);
    if (at == names.end()) {
      ADD_FAILURE() << "no column " << name;
      continue;
    }
    fields[static_cast<std::size_t>(at - names.begin())] = value;
  }
  std::string row;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) row.push_back(',');
    // Thunderbird leaves the field under its nameless last column empty.
    if (!names[i].empty()) row += Quoted(fields[i]);
  }
  return row + "\r\n";
}

std::string CsvHeaderRow(const char* header) { return std::string(header) + "\r\n"; }

ColumnValues OutlookNothings(const std::string& email) {
  return {{"Anniversary", "0/0/00"},
          {"Birthday", "0/0/00"},
          {"Gender", "Unspecified"},
          {"Priority", "Normal"},
          {"Private", "False"},
          {"Sensitivity", "Normal"},
          {"E-mail Type", email.empty() ? "" : "SMTP"},
          {"E-mail Display Name", email.empty() ? "" : "Someone (" + email + ")"}};
}

}  // namespace exchangetest
