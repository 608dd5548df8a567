// The columns of a CSV file as the programs that write them mean them: the
// name in each language, the second phone or address of a program, Google's
// typed and joined values, and every column that goes nowhere said once.
#include <gtest/gtest.h>

#include "CsvFixtures.h"
#include "ExchangeFixtures.h"
#include "exchange/CsvReader.h"
#include "exchange/Exchange.h"

namespace {

using namespace exchangetest;

std::string S(std::string_view view) { return std::string(view); }

std::vector<std::string> LeftOut(const ForeignContact& c) {
  std::vector<std::string> values;
  for (const ExchangeNote& note : c.readingNotes) {
    EXPECT_EQ(note.kind, ExchangeNote::LeftOut);
    values.push_back(note.value.toStdString());
  }
  return values;
}

struct Unplaced {
  std::string name;
  int count;
  bool operator==(const Unplaced&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Unplaced& u) {
  return out << "'" << u.name << "' x" << u.count;
}

std::vector<Unplaced> UnplacedOf(const ForeignBook& book) {
  std::vector<Unplaced> found;
  for (const FileNote& note : book.fileNotes) {
    EXPECT_EQ(note.kind, FileNote::ColumnNotImported);
    found.push_back({note.name.toStdString(), note.count});
  }
  return found;
}

TEST(CsvColumns, TheNameIsReadAsEachLanguageSplitsIt) {
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    std::vector<Unplaced> unplaced = {};
  } const cases[] = {
      {"Portuguese given and family name", "Nome;Apelido\r\nJo\303\243o;Silva\r\n",
       "Jo\303\243o Silva"},
      {"Portuguese alone: the whole name", "Nome;Telefone\r\nJo\303\243o Silva;21 1\r\n",
       "Jo\303\243o Silva"},
      {"Brazilian: beside Sobrenome, Apelido is the nickname",
       "Nome,Sobrenome,Apelido\r\nJo\303\243o,Souza,Jo\303\243ozinho\r\n",
       "Jo\303\243o Souza",
       {{"Apelido", 1}}},
      {"Spanish given name and family names",
       "Nombre,Apellidos\r\nAna,Garc\303\255a L\303\263pez\r\n", "Ana Garc\303\255a L\303\263pez"},
      {"Spanish two family names",
       "Nombre,Segundo nombre,Primer apellido,Segundo apellido\r\nAna,Mar\303\255a,Garc\303\255a,"
       "L\303\263pez\r\n",
       "Ana Mar\303\255a Garc\303\255a L\303\263pez"},
      {"Spanish alone: the whole name", "Nombre\r\nAna Garc\303\255a\r\n", "Ana Garc\303\255a"},
      {"French: beside Pr\303\251nom, Nom is the family name",
       "Pr\303\251nom;Nom\r\nMarie;Curie\r\n", "Marie Curie"},
      {"French alone: the whole name", "Nom;Ville\r\nMarie Curie;Paris\r\n", "Marie Curie"},
      {"a full-name column wins over the parts",
       "Nombre completo,Nombre,Apellidos\r\nAna Garc\303\255a,Ana,Garc\303\255a\r\n",
       "Ana Garc\303\255a"},
      {"the parts stand in for an empty full name",
       "Nom complet,Pr\303\251nom,Nom\r\n,Marie,Curie\r\n", "Marie Curie"},
      {"English", "First Name,Middle Name,Last Name\r\nJohn,Q,Public\r\n", "John Q Public"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadCsv(c.text);
    EXPECT_EQ(book.error, "");
    ASSERT_EQ(book.contacts.size(), 1u);
    EXPECT_EQ(S(book.contacts[0].name), c.name);
    EXPECT_EQ(UnplacedOf(book), c.unplaced);
  }
}

TEST(CsvColumns, EachExportersHeaderRowGivesTheWholeContact) {
  struct Case {
    const char* what;
    std::string text;
    const char* name;
    const char* address;
    const char* city;
    const char* phone;
    const char* mobile;
    const char* email;
  } const cases[] = {
      {"Outlook",
       CsvHeaderRow(kOutlookHeader) +
           CsvRow(kOutlookHeader, {{"First Name", "John"},
                                   {"Middle Name", "Q"},
                                   {"Last Name", "Public"},
                                   {"Home Street", "1 Main St"},
                                   {"Home City", "Springfield"},
                                   {"Home Phone", "555-1"},
                                   {"Mobile Phone", "555-3"},
                                   {"E-mail Address", "john@example.com"},
                                   {"Initials", "J.Q.P."},
                                   {"Anniversary", "0/0/00"},
                                   {"Gender", "Unspecified"},
                                   {"Priority", "Normal"},
                                   {"Private", "False"},
                                   {"Sensitivity", "Normal"},
                                   {"E-mail Type", "SMTP"},
                                   {"E-mail Display Name", "John Public (john@example.com)"}}),
       "John Q Public", "1 Main St", "Springfield", "555-1", "555-3", "john@example.com"},
      {"Outlook in French",
       CsvHeaderRow(kOutlookFrenchHeader) +
           CsvRow(kOutlookFrenchHeader,
                  {{"Pr\303\251nom", "Marie"},
                   {"Nom", "Curie"},
                   {"Rue (domicile)", "1 rue Cuvier"},
                   {"Ville (domicile)", "Paris"},
                   {"T\303\251l\303\251phone (domicile)", "01 2"},
                   {"T\303\251l. mobile", "06 4"},
                   {"Adresse de messagerie", "marie@example.fr"},
                   {"Type de messagerie", "SMTP"},
                   {"Nom complet de l'adresse de messagerie", "Marie Curie (marie@example.fr)"},
                   {"Anniversaire de mariage ou f\303\252te", "0/0/00"}}),
       "Marie Curie", "1 rue Cuvier", "Paris", "01 2", "06 4", "marie@example.fr"},
      {"Google Contacts",
       CsvHeaderRow(kGoogleHeader) +
           CsvRow(kGoogleHeader, {{"Name", "Kim Lee"},
                                  {"Given Name", "Kim"},
                                  {"Family Name", "Lee"},
                                  {"Group Membership", "* myContacts"},
                                  {"E-mail 1 - Type", "* Home"},
                                  {"E-mail 1 - Value", "kim@example.com"},
                                  {"Phone 1 - Type", "Mobile"},
                                  {"Phone 1 - Value", "010 1"},
                                  {"Phone 2 - Type", "Home"},
                                  {"Phone 2 - Value", "02 2"},
                                  {"Address 1 - Type", "Home"},
                                  {"Address 1 - Formatted", "5 Road\nSeoul"},
                                  {"Address 1 - Street", "5 Road"},
                                  {"Address 1 - City", "Seoul"}}),
       "Kim Lee", "5 Road", "Seoul", "02 2", "010 1", "kim@example.com"},
      {"Google Contacts since 2023",
       CsvHeaderRow(kGoogleNewHeader) +
           CsvRow(kGoogleNewHeader, {{"First Name", "Kim"},
                                     {"Last Name", "Lee"},
                                     {"Labels", "* myContacts"},
                                     {"E-mail 1 - Label", "* Home"},
                                     {"E-mail 1 - Value", "kim@example.com"},
                                     {"Phone 1 - Label", "Mobile"},
                                     {"Phone 1 - Value", "010 1"},
                                     {"Address 1 - Label", "Home"},
                                     {"Address 1 - Formatted", "5 Road\nSeoul"}}),
       "Kim Lee", "5 Road\nSeoul", "", "", "010 1", "kim@example.com"},
      {"Thunderbird",
       CsvHeaderRow(kThunderbirdHeader) +
           CsvRow(kThunderbirdHeader, {{"First Name", "Marie"},
                                       {"Last Name", "Curie"},
                                       {"Display Name", "Marie Curie"},
                                       {"Primary Email", "marie@example.fr"},
                                       {"Home Phone", "01 2"},
                                       {"Mobile Number", "06 4"},
                                       {"Home Address", "1 rue Cuvier"},
                                       {"Home City", "Paris"}}),
       "Marie Curie", "1 rue Cuvier", "Paris", "01 2", "06 4", "marie@example.fr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadCsv(c.text);
    EXPECT_EQ(book.error, "");
    ASSERT_EQ(book.contacts.size(), 1u);
    const ForeignContact& contact = book.contacts[0];
    EXPECT_EQ(S(contact.name), c.name);
    EXPECT_EQ(S(contact.address), c.address);
    EXPECT_EQ(S(contact.city), c.city);
    EXPECT_EQ(S(contact.phone), c.phone);
    EXPECT_EQ(S(contact.mobile), c.mobile);
    EXPECT_EQ(S(contact.email), c.email);
    // Nothing lost: what these rows hold beside the contact is what the
    // exporter writes for nothing, or says again what another column says.
    EXPECT_TRUE(contact.readingNotes.empty());
    EXPECT_EQ(UnplacedOf(book), std::vector<Unplaced>{});
  }
}

TEST(CsvColumns, ASecondColumnOfAKindFillsAnEmptyFieldAndIsLeftOutBesideAFullOne) {
  struct Case {
    const char* what;
    std::string text;
    const char* address;
    const char* city;
    const char* phone;
    const char* email;
    std::vector<std::string> leftOut;
  } const cases[] = {
      {"Outlook's business address when there is no home address",
       "First Name,Business Street,Business City,Home Street,Home City\r\n"
       "Ana,Rua 2,Porto,,\r\n",
       "Rua 2",
       "Porto",
       "",
       "",
       {}},
      {"beside a home address, the business address is left out",
       "First Name,Business Street,Business City,Home Street,Home City\r\n"
       "Ana,Rua 2,Porto,Rua 1,Lisboa\r\n",
       "Rua 1",
       "Lisboa",
       "",
       "",
       {"Rua 2", "Porto"}},
      {"a street never goes with another address's city",
       "First Name,Business Street,Business City,Home City\r\nAna,Rua 2,Porto,Lisboa\r\n",
       "",
       "Lisboa",
       "",
       "",
       {"Rua 2", "Porto"}},
      {"a second phone when the phone is empty",
       "First Name,Home Phone,Home Phone 2,Business Phone 2\r\nAna,,21 2,21 3\r\n",
       "",
       "",
       "21 2",
       "",
       {"21 3"}},
      {"Outlook's second e-mail address",
       "First Name,E-mail Address,E-mail 2 Address,E-mail 3 Address\r\nAna,,b@x,c@x\r\n",
       "",
       "",
       "",
       "b@x",
       {"c@x"}},
      {"Thunderbird's secondary e-mail",
       "Display Name,Primary Email,Secondary Email\r\nAna,a@x,b@x\r\n",
       "",
       "",
       "",
       "a@x",
       {"b@x"}},
      {"Google's second e-mail",
       "Name,E-mail 1 - Value,E-mail 2 - Value\r\nAna,,b@x\r\n",
       "",
       "",
       "",
       "b@x",
       {}},
      {"the Portuguese spelling of e-mail",
       "Nome;Correio electr\303\263nico\r\nAna;ana@example.pt\r\n",
       "",
       "",
       "",
       "ana@example.pt",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadCsv(c.text);
    EXPECT_EQ(book.error, "");
    ASSERT_EQ(book.contacts.size(), 1u);
    const ForeignContact& contact = book.contacts[0];
    EXPECT_EQ(S(contact.address), c.address);
    EXPECT_EQ(S(contact.city), c.city);
    EXPECT_EQ(S(contact.phone), c.phone);
    EXPECT_EQ(S(contact.email), c.email);
    EXPECT_EQ(LeftOut(contact), c.leftOut);
    EXPECT_EQ(UnplacedOf(book), std::vector<Unplaced>{});
  }
}

TEST(CsvColumns, GooglesPhoneTypeChoosesTheFieldAndJoinedValuesGiveTheFirst) {
  const std::string text = CsvHeaderRow(kGoogleHeader) +
                           CsvRow(kGoogleHeader, {{"Name", "Ana"},
                                                  {"Phone 1 - Type", "* Mobile"},
                                                  {"Phone 1 - Value", "91 1 ::: 91 2"},
                                                  {"Phone 2 - Type", "Work Fax"},
                                                  {"Phone 2 - Value", "21 9"},
                                                  {"Phone 3 - Type", "Work"},
                                                  {"Phone 3 - Value", "21 1"},
                                                  {"E-mail 1 - Value", "a@x ::: b@x"},
                                                  {"Address 1 - Street", "Rua 1 ::: Rua 2"}}) +
                           CsvRow(kGoogleHeader, {{"Name", "Rui"},
                                                  {"Phone 1 - Type", "Home Fax"},
                                                  {"Phone 1 - Value", "22 9"},
                                                  {"Phone 2 - Type", "Pager"},
                                                  {"Phone 2 - Value", "22 1"},
                                                  {"Phone 3 - Type", "Other"},
                                                  {"Phone 3 - Value", "22 2"}});
  const ForeignBook book = ReadCsv(text);
  ASSERT_EQ(book.contacts.size(), 2u);
  const ForeignContact& ana = book.contacts[0];
  EXPECT_EQ(S(ana.mobile), "91 1");
  EXPECT_EQ(S(ana.fax), "21 9");
  EXPECT_EQ(S(ana.phone), "21 1");
  EXPECT_EQ(S(ana.email), "a@x");
  EXPECT_EQ(S(ana.address), "Rua 1");
  EXPECT_EQ(LeftOut(ana), (std::vector<std::string>{"Rua 2", "91 2", "b@x"}));
  const ForeignContact& rui = book.contacts[1];
  EXPECT_EQ(S(rui.fax), "22 9");
  EXPECT_EQ(S(rui.phone), "22 1");
  EXPECT_EQ(S(rui.mobile), "");
  EXPECT_EQ(LeftOut(rui), std::vector<std::string>{"22 2"});
}

TEST(CsvColumns, AColumnNoFieldTakesIsNamedOnceWithTheContactsThatHoldAValue) {
  std::string text = CsvHeaderRow(kOutlookHeader);
  for (int i = 0; i < 14; ++i) {
    ColumnValues values = OutlookNothings("a@x");
    values.insert(values.end(), {{"First Name", "Ana " + std::to_string(i)},
                                 {"Home Street", "Rua 1"},
                                 {"Business Street", "Rua 2"},
                                 {"E-mail Address", "a@x"},
                                 {"Company", i % 2 ? "Acme" : ""},
                                 {"Web Page", i == 3 ? "https://example.org" : ""}});
    text += CsvRow(kOutlookHeader, values);
  }
  // A value past the header row's last column.
  text.insert(text.size() - 2, ",stray");
  const ForeignBook book = ReadCsv(text);
  ASSERT_EQ(book.contacts.size(), 14u);
  EXPECT_EQ(UnplacedOf(book), (std::vector<Unplaced>{{"Company", 7}, {"Web Page", 1}, {"", 1}}));

  // Through the import, the report says it once for the file and the exit
  // status says it too.
  ProgramFolder folder;
  folder.WriteRecords({});
  const QString file = folder.File(QStringLiteral("outlook.csv"));
  WriteAll(file, QByteArray::fromStdString(text));
  const ExchangeResult result = ImportBook(file, folder.Dir(), DayFirst());
  EXPECT_EQ(result.written, 14);
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes);
  const std::string report = result.report.toStdString();
  EXPECT_NE(report.find("\nColumn 'Company' was not imported: 7 contacts hold a value there.\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nColumn 'Web Page' was not imported: 1 contact holds a value there.\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\nColumns the header row gives no name were not imported: 1 contact "
                        "holds a value there.\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("Contact 1 (line 2) \"Ana 0\": address \"Rua 2\" left out"),
            std::string::npos)
      << report;
}

TEST(CsvColumns, AFileWhoseColumnsAllGoSomewhereIsImportedWithoutANote) {
  ProgramFolder folder;
  folder.WriteRecords({});
  const QString file = folder.File(QStringLiteral("thunderbird.csv"));
  WriteAll(file, QByteArray::fromStdString(
                     CsvHeaderRow(kThunderbirdHeader) +
                     CsvRow(kThunderbirdHeader, {{"Display Name", "Marie Curie"},
                                                 {"Primary Email", "marie@example.fr"},
                                                 {"Birth Year", "1867"},
                                                 {"Birth Month", "11"},
                                                 {"Birth Day", "7"}})));
  const ExchangeResult result = ImportBook(file, folder.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  ASSERT_EQ(folder.Records().size(), 1u);
  EXPECT_EQ(folder.Records()[0].Birthday.value(), "07/11/1867");
}

}  // namespace

TEST(CsvColumns, ARowWithManyValuesForOneFieldNamesAFewAndCountsTheRest) {
  std::string header = "Name", row = "Ana";
  for (int i = 0; i < 30; ++i) {
    header += ",Phone";
    row += ",21 " + std::to_string(i);
  }
  // Google's joined values count the same.
  const ForeignBook book =
      ReadCsv(header + ",E-mail 1 - Value\r\n" + row + "," + "a@x ::: b@x ::: a@x ::: c@x\r\n");
  ASSERT_EQ(book.contacts.size(), 1u);
  const std::vector<ExchangeNote>& notes = book.contacts[0].readingNotes;
  EXPECT_EQ(book.contacts[0].phone, "21 0");
  ASSERT_EQ(notes.size(), 13u);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(notes[static_cast<std::size_t>(i)].value.toStdString(),
              "21 " + std::to_string(i + 1));
  EXPECT_EQ(notes[10].field, ContactField::Phone);
  EXPECT_EQ(notes[10].count, 19);
  EXPECT_EQ(notes[11].value, QStringLiteral("b@x"));
  EXPECT_EQ(notes[12].value, QStringLiteral("c@x"));
  ExchangeResult result;
  result.contacts = {{1, 2, QStringLiteral("Ana"), false, {notes[9], notes[10]}}};
  EXPECT_NE(ReportText(result).toStdString().find(
                "phone number \"21 10\" left out: the book keeps one; phone number: 19 more left "
                "out: the book keeps one."),
            std::string::npos)
      << ReportText(result).toStdString();
}

TEST(CsvColumns, TwoColumnsOfOneNameThatGoNowhereAreToldApartByTheirPlace) {
  // Outlook in French has "Titre" for the title and again for the job title.
  const std::string text =
      CsvHeaderRow(kOutlookFrenchHeader) +
      CsvRow(kOutlookFrenchHeader, {{"Pr\303\251nom", "Marie"}, {"Titre", "Mme"}}) +
      "\"\",\"Pierre\",\"\",\"Curie\",\"\",\"\",\"\",\"Professeur\"" + std::string(84, ',') +
      "\r\n";
  const ForeignBook book = ReadCsv(text);
  ASSERT_EQ(book.contacts.size(), 2u);
  ExchangeResult result;
  result.total = result.written = 2;
  result.fileNotes = book.fileNotes;
  const std::string report = ReportText(result).toStdString();
  EXPECT_NE(
      report.find("Column 'Titre' (column 1) was not imported: 1 contact holds a value there."),
      std::string::npos)
      << report;
  EXPECT_NE(
      report.find("Column 'Titre' (column 8) was not imported: 1 contact holds a value there."),
      std::string::npos)
      << report;
}
