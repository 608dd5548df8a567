#include <gtest/gtest.h>

#include <QUuid>

#include "ExchangeFixtures.h"
#include "exchange/Exchange.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

namespace {

using namespace exchangetest;

std::string Export(const std::vector<TContactRecord>& records,
                   const ExchangeSettings& settings = DayFirst()) {
  VCardWriter writer(settings);
  return WriteAll(writer, records);
}

// The unfolded line of a property in an export of one record.
std::string LineOf(const std::string& text, const std::string& property) {
  std::string unfolded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    unfolded.push_back(text[i]);
  }
  const std::size_t at = unfolded.find("\r\n" + property);
  if (at == std::string::npos) return {};
  const std::size_t end = unfolded.find("\r\n", at + 2);
  return unfolded.substr(at + 2, end - at - 2);
}

// The export without its UID lines, which tests of their own look at.
std::string WithoutUids(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at) + 2;
    if (text.compare(at, 4, "UID:") != 0) out.append(text, at, end - at);
    at = end;
  }
  return out;
}

std::vector<std::string> UidsOf(const std::string& text) {
  std::vector<std::string> uids;
  for (std::size_t at = text.find("\r\nUID:"); at != std::string::npos;
       at = text.find("\r\nUID:", at + 2))
    uids.push_back(text.substr(at + 6, text.find("\r\n", at + 2) - at - 6));
  return uids;
}

TEST(VCardExport, AContactBecomesOneVersion4CardWithEveryFieldInItsProperty) {
  const std::string text = Export({Record({.name = "Ana Silva",
                                           .phone = "21 123 4567",
                                           .birthday = "15/03/1970",
                                           .address = "Rua do Ouro 12",
                                           .city = "Lisboa",
                                           .fax = "21 123 4568",
                                           .mobile = "912 345 678",
                                           .email = "ana@example.org",
                                           .notes = "met at work"}),
                                   Record({.name = "Rui"})});
  EXPECT_EQ(WithoutUids(text),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ana Silva\r\nN:Silva;Ana;;;\r\n"
            "ADR:;;Rua do Ouro 12;Lisboa;;;\r\nTEL;TYPE=voice:21 123 4567\r\n"
            "TEL;TYPE=fax:21 123 4568\r\nTEL;TYPE=cell:912 345 678\r\n"
            "EMAIL:ana@example.org\r\nBDAY:19700315\r\nNOTE:met at work\r\nEND:VCARD\r\n"
            // Empty fields write no property at all.
            "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Rui\r\nN:Rui;;;;\r\nEND:VCARD\r\n");
  EXPECT_EQ(UidsOf(text).size(), 2u);
}

TEST(VCardExport, NIsTheNameSplitAtItsLastBlankAndFnTheWholeName) {
  struct Case {
    std::string stored;
    std::string n;
    std::string fn;
  } const cases[] = {
      {"Ana Maria Silva", "N:Silva;Ana Maria;;;", "FN:Ana Maria Silva"},
      {"Silva", "N:Silva;;;;", "FN:Silva"},
      {"  Ana   Silva  ", "N:Silva;Ana;;;", "FN:  Ana   Silva  "},
      {"   ", "N:;;;;", "FN:   "},
      {"Silva, Ana; Dr.", "N:Dr.;Silva\\, Ana\\;;;;", "FN:Silva\\, Ana\\; Dr."},
      {"Jo\xE3o Gon\xE7"
       "alves",
       "N:Gon\u00E7alves;Jo\u00E3o;;;", "FN:Jo\u00E3o Gon\u00E7alves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string text = Export({Record({.name = c.stored})});
    EXPECT_EQ(LineOf(text, "N:"), c.n);
    EXPECT_EQ(LineOf(text, "FN:"), c.fn);
  }
}

TEST(VCardExport, EachCardHasAUidOfItsOwnThatTheNextExportGivesItAgain) {
  const std::vector<TContactRecord> book = {
      Record({.name = "Ana Silva", .phone = "21 1"}), Record({.name = "Rui"}),
      Record({.name = "Ana Silva", .phone = "21 2"}), Record({.name = "Ana  Silva"}),
      Record({.name = "Ana Silva", .phone = "21 3"})};
  const std::vector<std::string> uids = UidsOf(Export(book));
  ASSERT_EQ(uids.size(), book.size());
  for (std::size_t i = 0; i < uids.size(); ++i) {
    SCOPED_TRACE(uids[i]);
    ASSERT_TRUE(uids[i].starts_with("urn:uuid:"));
    const QUuid uuid = QUuid::fromString(QString::fromStdString(uids[i].substr(9)));
    EXPECT_EQ(uuid.version(), QUuid::Sha1);
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(uids[i], uids[j]);
  }
  EXPECT_EQ(UidsOf(Export(book)), uids);
  // The UID goes with the name: other fields may change, and a contact
  // before it of another name may go.
  std::vector<TContactRecord> changed = book;
  changed[0] = Record({.name = "Ana Silva", .birthday = "15/03/1970", .city = "Porto"});
  changed.erase(changed.begin() + 1);
  const std::vector<std::string> again = UidsOf(Export(changed));
  EXPECT_EQ(again, (std::vector<std::string>{uids[0], uids[2], uids[3], uids[4]}));
}

TEST(VCardExport, TextIsUtf8WithCommasSemicolonsBackslashesAndLineBreaksEscaped) {
  struct Case {
    std::string stored;
    std::string written;
  } const cases[] = {
      {"a,b;c\\d", "a\\,b\\;c\\\\d"},
      {"one\r\ntwo", "one\\ntwo"},
      {"lone\nfeed\rreturn", "lone\\nfeed\\nreturn"},
      {"\r\n\r\n", "\\n\\n"},
      {"\x80 \xE9t\xE9 \x9C", "\u20AC \u00E9t\u00E9 \u0153"},
      // Bytes the code page leaves undefined pass as the C1 control.
      {"\x81\x8D", "\u0081\u008D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    const std::string text = Export({Record({.name = "A", .notes = c.stored})});
    EXPECT_EQ(LineOf(text, "NOTE:"), "NOTE:" + c.written);
  }
  EXPECT_EQ(LineOf(Export({Record({.name = "Silva, Ana; Dr.", .city = "a;b"})}), "ADR:"),
            "ADR:;;;a\\;b;;;");
}

// The notes are looked at eight bytes at a time: a byte to escape is found in
// a whole word and in the bytes after the last one alike.
TEST(VCardExport, AByteToEscapeIsEscapedWhereverItStands) {
  const struct {
    char stored;
    const char* written;
  } escapes[] = {{',', "\\,"},  {';', "\\;"},  {'\\', "\\\\"},
                 {'\n', "\\n"}, {'\r', "\\n"}, {'\xE9', "\u00E9"}};
  for (const std::size_t length : {1, 7, 8, 9, 15, 16, 17, 23, 24, 25, 59, 60}) {
    for (const auto& escape : escapes) {
      for (const std::size_t at : {std::size_t{0}, std::size_t{7}, std::size_t{8}, length - 1}) {
        if (at >= length) continue;
        std::string stored(length, 'x');
        stored[at] = escape.stored;
        SCOPED_TRACE(std::string(escape.written) + " at " + std::to_string(at) + " of " +
                     std::to_string(length));
        const std::string written =
            std::string(at, 'x') + escape.written + std::string(length - at - 1, 'x');
        const std::string text = Export({Record({.name = "A", .notes = stored})});
        EXPECT_EQ(LineOf(text, "NOTE:"), "NOTE:" + written);
      }
    }
  }
}

TEST(VCardExport, LongLinesAreFoldedAt75OctetsNeverInsideACharacter) {
  // The notes hold at most 60 bytes; escaped commas take two octets, the
  // euro three and the e acute two.
  const std::string euro = "\x80";
  const std::string cases[] = {
      std::string(35, ','),               // NOTE: and 70 octets: exactly 75, not folded
      std::string(35, ',') + "a",         // 76: folded
      std::string(34, ',') + euro + "a",  // the euro's octets straddle octet 75
      std::string(60, '\xE9'),            // 125 octets
      std::string(60, euro[0]),           // 185 octets, three folds
      std::string(20, ',') + std::string(40, '\x80'),
  };
  for (const std::string& notes : cases) {
    SCOPED_TRACE(notes.size());
    const std::string text = Export({Record({.name = "A", .notes = notes})});
    const QList<QByteArray> lines = CrLfLines(QByteArray::fromStdString(text));
    std::string unfolded;
    for (const QByteArray& line : lines) {
      EXPECT_LE(line.size(), 75) << line.toStdString();
      EXPECT_TRUE(IsValidUtf8(line.toStdString()))
          << "a character was split: " << line.toStdString();
      if (line.startsWith(' ')) {
        unfolded += line.mid(1).toStdString();
      } else {
        unfolded += "\r\n" + line.toStdString();
      }
    }
    std::string expected = "NOTE:";
    for (const char c : notes) {
      if (c == ',') expected += "\\";
      AppendStoredAsUtf8(expected, std::string_view(&c, 1));
    }
    EXPECT_NE(unfolded.find("\r\n" + expected + "\r\n"), std::string::npos) << unfolded;
    const bool folded = text.find("\r\n ") != std::string::npos;
    EXPECT_EQ(folded, expected.size() > 75);
  }
}

TEST(VCardExport, BirthdaysAreDatesAndTextThatIsNoDateIsKeptAsTextAndNoted) {
  struct Case {
    std::string stored;
    ExchangeSettings settings;
    std::string line;  // the BDAY line, or nothing
    bool noted;
  } const cases[] = {
      {"15/03/1970", DayFirst(), "BDAY:19700315", false},
      {"29/02/2000", DayFirst(), "BDAY:20000229", false},
      {"03-15-1970", MonthFirst(), "BDAY:19700315", false},
      {"01/01/0999", DayFirst(), "BDAY:09990101", false},
      {"          ", DayFirst(), "", false},
      {"", DayFirst(), "", false},
      // Two numbers are a day and a month: vCard has a form for that.
      {"15/03", DayFirst(), "BDAY:--0315", false},
      {"31/02/1970", DayFirst(), "BDAY;VALUE=text:31/02/1970", true},
      {"15/03/1970", MonthFirst(), "BDAY;VALUE=text:15/03/1970", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    VCardWriter writer(c.settings);
    const std::string text =
        WriteAll(writer, {Record({.name = "A"}), Record({.name = "B", .birthday = c.stored})});
    const std::vector<ContactNotes>& notes = writer.Notes();
    EXPECT_EQ(LineOf(text, "BDAY"), c.line);
    ASSERT_EQ(notes.size(), c.noted ? 1u : 0u);
    if (c.noted) {
      EXPECT_EQ(notes[0].position, 2);
      EXPECT_EQ(notes[0].name, QStringLiteral("B"));
      ASSERT_EQ(notes[0].notes.size(), 1u);
      EXPECT_EQ(notes[0].notes[0].kind, ExchangeNote::BirthdayNotADate);
      EXPECT_EQ(notes[0].notes[0].value, QString::fromStdString(c.stored));
    }
  }
}

// What the reader took from one card.
struct Read {
  std::string name, address, city, phone, fax, mobile, birthday, email, notes;
};

Read Fields(const ForeignContact& c) {
  return {std::string(c.name),     std::string(c.address), std::string(c.city),
          std::string(c.phone),    std::string(c.fax),     std::string(c.mobile),
          std::string(c.birthday), std::string(c.email),   std::string(c.notes)};
}

void ExpectRead(const Read& got, const Read& want) {
  EXPECT_EQ(got.name, want.name);
  EXPECT_EQ(got.address, want.address);
  EXPECT_EQ(got.city, want.city);
  EXPECT_EQ(got.phone, want.phone);
  EXPECT_EQ(got.fax, want.fax);
  EXPECT_EQ(got.mobile, want.mobile);
  EXPECT_EQ(got.birthday, want.birthday);
  EXPECT_EQ(got.email, want.email);
  EXPECT_EQ(got.notes, want.notes);
}

TEST(VCardImport, CardsOfEachVersionAreReadWithTheirTypesEncodingsAndFolds) {
  struct Case {
    const char* what;
    std::string text;
    Read want;
  } const cases[] = {
      {"version 3.0 as phones and mail programs write it",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Apple Inc.//iPhone OS 17//EN\r\n"
       "N:Silva;Ana;Maria;Dr.;\r\nFN:Ana Maria Silva\r\nORG:Acme;\r\n"
       "item1.EMAIL;type=INTERNET;type=pref:ana@example.org\r\n"
       "TEL;type=CELL;type=VOICE;type=pref:912 345 678\r\n"
       "TEL;TYPE=HOME,VOICE:21 123 4567\r\nTEL;TYPE=WORK,FAX:21 123 4568\r\n"
       "item2.ADR;type=HOME;type=pref:;;Rua do Ouro 12\\, 2\302\272;Lisboa;;1100-060;Portugal\r\n"
       "BDAY:1970-03-15\r\nNOTE:first line\\nsecond\\, with a comma\\; and \\\\\r\n"
       "END:VCARD\r\n",
       {"Ana Maria Silva", "Rua do Ouro 12, 2\302\272", "1100-060 Lisboa", "21 123 4567",
        "21 123 4568", "912 345 678", "1970-03-15", "ana@example.org",
        "first line\r\nsecond, with a comma; and \\"}},
      {"version 2.1 with quoted-printable in another charset and bare types",
       "BEGIN:VCARD\r\nVERSION:2.1\r\n"
       "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
       "TEL;CELL;VOICE:+49 170 1\r\nTEL;HOME;FAX:+49 30 2\r\n"
       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe=0D=0Aaus =\r\n"
       "Berlin\r\n"
       "ADR;HOME:;;C:\\Stra=DFe 1;Berlin\r\n"
       "END:VCARD\r\n",
       {"J\303\274rgen M\303\274ller", "C:\\Stra=DFe 1", "Berlin", "", "+49 30 2", "+49 170 1", "",
        "", "Gr\303\274\303\237e\r\naus Berlin"}},
      {"version 4.0 with URIs, quoted parameters, preference and folds",
       "BEGIN:VCARD\nVERSION:4.0\nFN:Zo\303\253 \n\tBernard\n"
       "TEL;VALUE=uri;TYPE=\"work,voice\":tel:+33-1-23\n"
       "TEL;VALUE=uri;TYPE=\"home,voice\";PREF=1:tel:+33-1-45\n"
       "EMAIL;TYPE=work:zoe@example.fr\nBDAY:19800229\nEND:VCARD\n",
       {"Zo\303\253 Bernard", "", "", "+33-1-45", "", "", "19800229", "zoe@example.fr", ""}},
      {"lower case and a nested card",
       "begin:vcard\r\nversion:2.1\r\nfn:Kim\r\n"
       "AGENT:\r\nBEGIN:VCARD\r\nFN:Not Kim\r\nTEL:000\r\nEND:VCARD\r\n"
       "tel:111\r\nnote:one\r\nnote:two\r\nend:vcard\r\n",
       {"Kim", "", "", "111", "", "", "", "", "one\r\ntwo"}},
      {"only N",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;John;;Mr.;Jr.\r\nEND:VCARD\r\n",
       {"Mr. John Doe Jr.", "", "", "", "", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadVCards(c.text);
    EXPECT_TRUE(book.error.empty());
    ASSERT_EQ(book.contacts.size(), 1u);
    EXPECT_FALSE(book.contacts[0].incomplete);
    ExpectRead(Fields(book.contacts[0]), c.want);
  }
}

TEST(VCardImport, SecondValuesOfAKindAreLeftOutAndNotedThePreferredOneIsKept) {
  const ForeignBook book = ReadVCards(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nEMAIL:first@example.org\r\n"
      "EMAIL;TYPE=pref:chosen@example.org\r\nTEL:21 1\r\nTEL;TYPE=work:21 2\r\n"
      "ADR:;;Rua A;Lisboa;;;\r\nADR;TYPE=work:;;Rua B;Porto;;;\r\nEND:VCARD\r\n");
  ASSERT_EQ(book.contacts.size(), 1u);
  const ForeignContact& c = book.contacts[0];
  EXPECT_EQ(c.email, "chosen@example.org");
  EXPECT_EQ(c.phone, "21 1");
  EXPECT_EQ(c.address, "Rua A");
  EXPECT_EQ(c.city, "Lisboa");
  std::vector<std::pair<ContactField, QString>> leftOut;
  for (const ExchangeNote& note : c.readingNotes) {
    EXPECT_EQ(note.kind, ExchangeNote::LeftOut);
    leftOut.emplace_back(note.field, note.value);
  }
  const std::vector<std::pair<ContactField, QString>> expected = {
      {ContactField::Address, QStringLiteral("Rua B, Porto")},
      {ContactField::Phone, QStringLiteral("21 2")},
      {ContactField::Email, QStringLiteral("first@example.org")},
  };
  EXPECT_EQ(leftOut, expected);
}

TEST(VCardImport, EachCardHasItsPositionAndLineAndOneCutOffByTheEndIsIncomplete) {
  const ForeignBook book = ReadVCards(
      "some text before\r\n"
      "BEGIN:VCARD\r\nFN:One\r\nEND:VCARD\r\n\r\n"
      "BEGIN:VCARD\r\nFN:Two\r\nNOTE:folded\r\n  over two lines\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Three\r\n");
  ASSERT_EQ(book.contacts.size(), 3u);
  const int lines[] = {2, 6, 11};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(book.contacts[i].position, i + 1);
    EXPECT_EQ(book.contacts[i].line, lines[i]);
  }
  EXPECT_EQ(book.contacts[1].notes, "folded over two lines");
  EXPECT_FALSE(book.contacts[1].incomplete);
  EXPECT_TRUE(book.contacts[2].incomplete);
  EXPECT_EQ(book.contacts[2].name, "Three");
}

// The text with each CR LF replaced by another line end.
std::string WithLineEnds(const std::string& text, const std::string& eol) {
  std::string out;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "\r\n") == 0) {
      out += eol;
      ++at;
    } else {
      out.push_back(text[at]);
    }
  }
  return out;
}

TEST(VCardImport, EveryKindOfLineEndIsOneLineEnd) {
  const std::string crLf =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ana\r\n Silva\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:one=0D=0Atwo=\r\nthree\r\n"
      "TEL;CELL:91 1\r\nEND:VCARD\r\n\r\n"
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Rui\r\nEND:VCARD\r\n";
  for (const std::string eol : {"\r\n", "\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(testing::PrintToString(eol));
    const std::string text = WithLineEnds(crLf, eol);
    ASSERT_TRUE(LooksLikeVCard(text));
    const ForeignBook book = ReadVCards(text);
    ASSERT_EQ(book.contacts.size(), 2u);
    ExpectRead(Fields(book.contacts[0]),
               {"AnaSilva", "", "", "", "", "91 1", "", "", "one\r\ntwothree"});
    EXPECT_EQ(book.contacts[1].name, "Rui");
    EXPECT_EQ(book.contacts[1].line, 10);
    const ImportedContacts imported = ReadImport(text, DayFirst());
    EXPECT_EQ(imported.error, "");
    EXPECT_EQ(imported.total, 2);
  }
}

TEST(VCardImport, ACardWithoutItsEndIsCutShortByTheNextAndTheCardsAfterItAreRead) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;  // of the cards read, the cut-short one first
  } const cases[] = {
      {"no END:VCARD",
       "BEGIN:VCARD\r\nFN:Ana\r\nTEL:21 1\r\n"
       "BEGIN:VCARD\r\nFN:Rui\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Eva\r\nEND:VCARD\r\n",
       {"Ana", "Rui", "Eva"}},
      {"a quoted-printable soft line break before the next card",
       "BEGIN:VCARD\nVERSION:2.1\nFN:Ana\nNOTE;ENCODING=QUOTED-PRINTABLE:cut =\n"
       "begin:vcard\nFN:Rui\nEND:VCARD\n",
       {"Ana", "Rui"}},
      {"inside a card an AGENT holds",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ana\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:Agent\r\n"
       "BEGIN:VCARD\r\nFN:Rui\r\nEND:VCARD\r\n",
       {"Ana", "Rui"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ForeignBook book = ReadVCards(c.text);
    ASSERT_EQ(book.contacts.size(), c.names.size());
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      EXPECT_EQ(book.contacts[i].name, c.names[i]);
      EXPECT_EQ(book.contacts[i].position, static_cast<int>(i) + 1);
      EXPECT_EQ(book.contacts[i].incomplete, i == 0);
      EXPECT_EQ(book.contacts[i].cutShort, i == 0);
    }
  }
  // The report names it with its line; the ones after it go in.
  ExchangeResult result;
  const ImportedContacts imported = ReadImport(
      "BEGIN:VCARD\r\nFN:One\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Two\r\n"
      "BEGIN:VCARD\r\nFN:Three\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Four\r\n",
      DayFirst());
  result.total = imported.total;
  result.written = 2;
  result.contacts = imported.notes;
  EXPECT_EQ(ReportText(result).toStdString(),
            "Imported 2 of 4 contacts from  into .\n"
            "Contact 2 (line 4) \"Two\": rejected: cut short, the next card begins before its "
            "end.\n"
            "Contact 4 (line 9) \"Four\": rejected: the file ends inside it.\n");
}

TEST(VCardImport, ASoftLineBreakBeforeTheEndOfACardJoinsNothing) {
  const ForeignBook book = ReadVCards(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ana\r\nNOTE;ENCODING=QUOTED-PRINTABLE:caf=C3=A9=\r\n"
      "END:VCARD\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nFN:Rui\r\nEND:VCARD\r\n");
  ASSERT_EQ(book.contacts.size(), 2u);
  EXPECT_EQ(book.contacts[0].notes, "caf\u00E9");
  EXPECT_FALSE(book.contacts[0].incomplete);
  EXPECT_EQ(book.contacts[1].name, "Rui");
}

TEST(VCardImport, ABirthdayInTheYearAppleNamesAsNoneHasNoYear) {
  struct Case {
    std::string line;
    std::string read;
  } const cases[] = {
      {"BDAY;X-APPLE-OMIT-YEAR=1604:1604-04-12", "--04-12"},
      {"BDAY;VALUE=date;x-apple-omit-year=1604:16040412", "--0412"},
      // A year of its own is a year.
      {"BDAY;X-APPLE-OMIT-YEAR=1604:1990-04-12", "1990-04-12"},
      {"BDAY:1604-04-12", "1604-04-12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string text =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\n" + c.line + "\r\nEND:VCARD\r\n";
    const ForeignBook book = ReadVCards(text);
    ASSERT_EQ(book.contacts.size(), 1u);
    EXPECT_EQ(book.contacts[0].birthday, c.read);
  }
  const ImportedContacts imported = ReadImport(
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nBDAY;X-APPLE-OMIT-YEAR=1604:1604-04-12\r\n"
      "END:VCARD\r\n",
      DayFirst());
  ASSERT_EQ(imported.notes.size(), 1u);
  ASSERT_EQ(imported.notes[0].notes.size(), 1u);
  EXPECT_EQ(imported.notes[0].notes[0].kind, ExchangeNote::BirthdayWithoutYear);
  EXPECT_EQ(imported.records[0][0].Birthday.value(), "          ");
}

TEST(VCardImport, ThePostalCodeJoinsTheCityAsTheCountryWritesItAndWhatIsNotKeptIsNoted) {
  using K = ExchangeNote::Kind;
  struct Case {
    std::string adr;
    std::string address, city;
    std::vector<std::pair<K, QString>> notes;
  } const cases[] = {
      {";;Rua 1;Porto;;4000-123;Portugal",
       "Rua 1",
       "4000-123 Porto",
       {{K::CountryLeftOut, "Portugal"}}},
      {";;Calle 1;Madrid;Madrid;28001;Espa\u00F1a",
       "Calle 1",
       "28001 Madrid",
       {{K::RegionLeftOut, "Madrid"}, {K::CountryLeftOut, QString::fromUtf8("Espa\u00F1a")}}},
      {";;Rue 1;Paris;;75001;", "Rue 1", "75001 Paris", {}},
      {";;10 Downing St;London;;SW1A 2AA;United Kingdom",
       "10 Downing St",
       "London SW1A 2AA",
       {{K::CountryLeftOut, "United Kingdom"}}},
      {";;1 Main St;Springfield;IL;62704;U.S.A.",
       "1 Main St",
       "Springfield, IL 62704",
       {{K::CountryLeftOut, "U.S.A."}}},
      {";;1 Main St;Springfield;IL;62704;\u00C9tats-Unis",
       "1 Main St",
       "Springfield, IL 62704",
       {{K::CountryLeftOut, QString::fromUtf8("\u00C9tats-Unis")}}},
      {";;1 George St;Sydney;NSW;2000;Australia",
       "1 George St",
       "Sydney NSW 2000",
       {{K::CountryLeftOut, "Australia"}}},
      // No room for all: the region alone still fits, then nothing.
      {";;1 Main St;North Salt Lake City;UT;84054;USA",
       "1 Main St",
       "North Salt Lake City, UT",
       {{K::PostalCodeLeftOut, "84054"}, {K::CountryLeftOut, "USA"}}},
      {";;Rua 1;Vila Nova de Famalic\u00E3o;Braga;4760-000;",
       "Rua 1",
       "Vila Nova de Famalic\u00E3o",
       {{K::PostalCodeLeftOut, "4760-000"}, {K::RegionLeftOut, "Braga"}}},
      {";;;;;4000-123;Portugal", "", "4000-123", {{K::CountryLeftOut, "Portugal"}}},
      {";;;;;;Portugal", "", "", {{K::CountryLeftOut, "Portugal"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adr);
    const ForeignBook book =
        ReadVCards("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nADR:" + c.adr + "\r\nEND:VCARD\r\n");
    ASSERT_EQ(book.contacts.size(), 1u);
    EXPECT_EQ(book.contacts[0].address, c.address);
    EXPECT_EQ(book.contacts[0].city, c.city);
    std::vector<std::pair<K, QString>> notes;
    for (const ExchangeNote& note : book.contacts[0].readingNotes) {
      EXPECT_EQ(note.field, ContactField::City);
      notes.emplace_back(note.kind, note.value);
    }
    EXPECT_EQ(notes, c.notes);
  }
  // An address left out names all of itself.
  const ForeignBook two = ReadVCards(
      "BEGIN:VCARD\r\nFN:A\r\nADR:;;Rua A;Lisboa;;;\r\n"
      "ADR:;;Rua B;Porto;Norte;4000-123;Portugal\r\nEND:VCARD\r\n");
  ASSERT_EQ(two.contacts[0].readingNotes.size(), 1u);
  EXPECT_EQ(two.contacts[0].readingNotes[0].value,
            QStringLiteral("Rua B, 4000-123 Porto, Norte, Portugal"));
}

TEST(VCardImport, ALineAPropertyOrACardLargerThanAnyBookHoldsRefusesTheImport) {
  const std::string card = "BEGIN:VCARD\r\nFN:Ana\r\nEND:VCARD\r\n";
  const std::string photoLine = " " + std::string(1000, 'A') + "\r\n";
  std::string photo;  // 4 MiB and a little more, folded
  while (photo.size() < (4u << 20) + 100000) photo += photoLine;
  std::string bulky;  // 8 MiB and more, in properties of 1 MiB
  for (int i = 0; i < 9; ++i) bulky += "X-PAD:" + std::string(1 << 20, 'x').substr(6) + "\r\n";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  } const cases[] = {
      {"a line of 1 MiB", card + "BEGIN:VCARD\r\nNOTE:" + std::string((1 << 20) - 5, 'x') + "\r\n",
       ""},
      {"a longer line", card + "BEGIN:VCARD\r\nNOTE:" + std::string(1 << 20, 'x') + "\r\n" + card,
       "a line is longer than 1 MiB, more than any vCard holds (line 5)"},
      {"a longer line at the end", card + card + card + std::string((1 << 20) + 1, 'x'),
       "a line is longer than 1 MiB, more than any vCard holds (line 10)"},
      {"a folded photo of 4 MiB", card + card + "BEGIN:VCARD\r\nPHOTO:x\r\n" + photo,
       "a property is longer than 4 MiB, more than any vCard holds (line 8)"},
      {"a quoted-printable one",
       card + "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=\r\n" +
           [] {
             std::string lines;
             while (lines.size() < (4u << 20) + 100000) lines += std::string(1000, 'A') + "=\r\n";
             return lines;
           }(),
       "a property is longer than 4 MiB, more than any vCard holds (line 6)"},
      {"a card of 8 MiB", card + "BEGIN:VCARD\r\nFN:Big\r\n" + bulky + "END:VCARD\r\n" + card,
       "a vCard is larger than 8 MiB, more than any contact holds (line 4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::size_t parts : {1u, 3u, 16u}) {
      const ImportedContacts imported = ReadImport(c.text, DayFirst(), parts);
      EXPECT_EQ(imported.error, c.error) << parts << " parts";
      if (!c.error.empty()) {
        EXPECT_TRUE(imported.records.empty());
      }
    }
  }
}

TEST(VCardImport, AVCardRefusedIsToldSoInWordsOfVCards) {
  ProgramFolder book;
  const std::vector<TContactRecord> before = {Record({.name = "Kept"})};
  book.WriteRecords(before);
  const QString file = book.File(QStringLiteral("long.vcf"));
  WriteAll(file, QByteArray::fromStdString("BEGIN:VCARD\rFN:Ana\r" + std::string(2 << 20, 'x')));
  const ExchangeResult result = ImportBook(file, book.Dir(), DayFirst());
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_EQ(result.error,
            QStringLiteral("Cannot import %1: a line is longer than 1 MiB, more than any vCard "
                           "holds (line 3)")
                .arg(file));
  EXPECT_TRUE(book.Records() == before);
}

TEST(VCardImport, OnlyTextThatStartsWithACardIsTakenForVCard) {
  EXPECT_TRUE(LooksLikeVCard("BEGIN:VCARD\r\n"));
  EXPECT_TRUE(LooksLikeVCard("\r\n\r\nbegin:vcard\n"));
  EXPECT_FALSE(LooksLikeVCard("Name,Phone\r\nBEGIN:VCARD\r\n"));
  EXPECT_FALSE(LooksLikeVCard("BEGIN:VCALENDAR\r\n"));
  EXPECT_FALSE(LooksLikeVCard(""));
}

}  // namespace
