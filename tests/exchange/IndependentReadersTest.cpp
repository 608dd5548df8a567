// Our exports as other programs read them: Python's csv module, vobject for
// vCard and iCalendar, and icalendar, all from Debian.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ExchangeFixtures.h"
#include "exchange/Exchange.h"

namespace {

using namespace exchangetest;

const std::vector<TContactRecord>& Book() {
  static const std::vector<TContactRecord> book{
      Record({.name = "Silva, Ana; \"Dr.\"",
              .phone = "21 123 4567",
              .birthday = "15/03/1970",
              .address = "Rua do Ouro 12, 2\xBA",
              .city = "Lisboa",
              .fax = "21 123 4568",
              .mobile = "912 345 678",
              .email = "ana@example.org",
              .notes = "line one\r\nback\\slash, \x80 and " + std::string(20, '\xE9')}),
      Record({.name = "Leap Day", .birthday = "29/02/1972"}),
      Record({.name = std::string(50, '\xE9'), .notes = std::string(60, '\x80')}),
  };
  return book;
}

QString Exported(ExportFormat format, const ProgramFolder& folder, const QString& name) {
  folder.WriteRecords(Book());
  const QString file = folder.File(name);
  const ExchangeResult result = ExportBook(format, file, folder.Dir(), DayFirst());
  if (result.status != ExchangeStatus::Done) ADD_FAILURE() << result.report.toStdString();
  return file;
}

QJsonArray JsonOf(const QString& output) {
  return QJsonDocument::fromJson(output.toUtf8()).array();
}

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(IndependentReaders, PythonsCsvModuleReadsTheExportRowForRow) {
  const QString python = Python();
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed (scripts/install-deps.sh)";
  ProgramFolder folder;
  const QString file = Exported(ExportFormat::Csv, folder, QStringLiteral("book.csv"));
  const QString script = QStringLiteral(
      "import csv, json, sys\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    print(json.dumps(list(csv.reader(f, strict=True))))\n");
  const QJsonArray rows = JsonOf(RunPython(python, script, {file}));
  ASSERT_EQ(rows.size(), 4);
  const QStringList header =
      QString::fromLatin1("Name,Address,City,Phone,Fax,Mobile,Birthday,E-mail,Notes").split(',');
  EXPECT_EQ(rows[0].toVariant().toStringList(), header);
  EXPECT_EQ(
      rows[1].toVariant().toStringList(),
      (QStringList{U("Silva, Ana; \"Dr.\""), U("Rua do Ouro 12, 2\302\272"), U("Lisboa"),
                   U("21 123 4567"), U("21 123 4568"), U("912 345 678"), U("1970-03-15"),
                   U("ana@example.org"),
                   U("line one\r\nback\\slash, \342\202\254 and ") + QString(20, QChar(0xE9))}));
  EXPECT_EQ(rows[2].toVariant().toStringList(),
            (QStringList{U("Leap Day"), {}, {}, {}, {}, {}, U("1972-02-29"), {}, {}}));
  EXPECT_EQ(rows[3].toVariant().toStringList().value(0), QString(50, QChar(0xE9)));
  EXPECT_EQ(rows[3].toVariant().toStringList().value(8), QString(60, QChar(0x20AC)));
  // Records end with CR LF, as RFC 4180 has them.
  const QByteArray bytes = ReadAll(file);
  EXPECT_EQ(bytes.count("\r\n"), 5);  // four records and the line break inside the notes
  EXPECT_EQ(bytes.count('\n'), 5);
}

TEST(IndependentReaders, VobjectReadsEveryCardWithItsTypedNumbers) {
  const QString python = PythonWithVobject();
  if (python.isEmpty())
    GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps.sh installs it)";
  ProgramFolder folder;
  const QString file = Exported(ExportFormat::VCard, folder, QStringLiteral("book.vcf"));
  const QString script = QStringLiteral(
      "import json, sys, vobject\n"
      "cards = []\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    for card in vobject.readComponents(f.read(), validate=True):\n"
      "        c = card.contents\n"
      "        adr = c['adr'][0].value if 'adr' in c else None\n"
      "        cards.append({\n"
      "            'version': card.version.value,\n"
      "            'fn': card.fn.value,\n"
      "            'uid': card.uid.value,\n"
      "            'family': card.n.value.family,\n"
      "            'given': card.n.value.given,\n"
      "            'street': adr.street if adr else '',\n"
      "            'city': adr.city if adr else '',\n"
      "            'tel': sorted(t.params['TYPE'][0] + '=' + t.value for t in c.get('tel', [])),\n"
      "            'email': c['email'][0].value if 'email' in c else '',\n"
      "            'bday': c['bday'][0].value if 'bday' in c else '',\n"
      "            'note': c['note'][0].value if 'note' in c else ''})\n"
      "print(json.dumps(cards))\n");
  const QJsonArray cards = JsonOf(RunPython(python, script, {file}));
  ASSERT_EQ(cards.size(), 3);
  const QJsonObject ana = cards[0].toObject();
  EXPECT_EQ(ana["version"].toString(), QStringLiteral("4.0"));
  EXPECT_EQ(ana["fn"].toString(), U("Silva, Ana; \"Dr.\""));
  EXPECT_EQ(ana["family"].toString(), U("\"Dr.\""));
  EXPECT_EQ(ana["given"].toString(), U("Silva, Ana;"));
  EXPECT_EQ(cards[1].toObject()["family"].toString(), U("Day"));
  EXPECT_EQ(cards[1].toObject()["given"].toString(), U("Leap"));
  // Every card has a UID of its own, and the next export gives it again.
  const QJsonArray again = JsonOf(RunPython(
      python, script, {Exported(ExportFormat::VCard, folder, QStringLiteral("again.vcf"))}));
  ASSERT_EQ(again.size(), 3);
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const QString uid = cards[i].toObject()["uid"].toString();
    EXPECT_TRUE(uid.startsWith(QStringLiteral("urn:uuid:"))) << uid.toStdString();
    EXPECT_EQ(again[i].toObject()["uid"].toString(), uid);
    for (qsizetype j = 0; j < i; ++j) EXPECT_NE(cards[j].toObject()["uid"].toString(), uid);
  }
  EXPECT_EQ(ana["street"].toString(), U("Rua do Ouro 12, 2\302\272"));
  EXPECT_EQ(ana["city"].toString(), U("Lisboa"));
  EXPECT_EQ(ana["tel"].toVariant().toStringList(),
            (QStringList{U("cell=912 345 678"), U("fax=21 123 4568"), U("voice=21 123 4567")}));
  EXPECT_EQ(ana["email"].toString(), U("ana@example.org"));
  EXPECT_EQ(ana["bday"].toString(), U("19700315"));
  EXPECT_EQ(ana["note"].toString(),
            U("line one\nback\\slash, \342\202\254 and ") + QString(20, QChar(0xE9)));
  EXPECT_EQ(cards[1].toObject()["bday"].toString(), U("19720229"));
  // The folded lines come back whole.
  EXPECT_EQ(cards[2].toObject()["fn"].toString(), QString(50, QChar(0xE9)));
  EXPECT_EQ(cards[2].toObject()["note"].toString(), QString(60, QChar(0x20AC)));
}

TEST(IndependentReaders, VobjectSeesEachBirthdayEveryYearAndTheLeapDayAtFebruarysEnd) {
  const QString python = PythonWithVobject();
  if (python.isEmpty())
    GTEST_SKIP() << "python3-vobject is not installed (scripts/install-deps.sh installs it)";
  ProgramFolder folder;
  const QString file = Exported(ExportFormat::Birthdays, folder, QStringLiteral("birthdays.ics"));
  const QString script = QStringLiteral(
      "import datetime, json, sys, vobject\n"
      "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
      "    calendar = vobject.readOne(f.read(), validate=True)\n"
      "events = []\n"
      "for event in calendar.vevent_list:\n"
      "    days = event.getrruleset().between(datetime.datetime(2023, 1, 1),\n"
      "                                       datetime.datetime(2028, 12, 31), inc=True)\n"
      "    events.append({'uid': event.uid.value, 'summary': event.summary.value,\n"
      "                   'stamp': event.dtstamp.value.isoformat(),\n"
      "                   'days': [d.date().isoformat() for d in days]})\n"
      "print(json.dumps(events))\n");
  const QJsonArray events = JsonOf(RunPython(python, script, {file}));
  ASSERT_EQ(events.size(), 2);
  const QJsonObject ana = events[0].toObject();
  EXPECT_EQ(ana["summary"].toString(), U("Silva, Ana; \"Dr.\""));
  EXPECT_EQ(ana["stamp"].toString(), U("2024-06-01T12:00:00+00:00"));
  EXPECT_EQ(ana["days"].toVariant().toStringList(),
            (QStringList{"2023-03-15", "2024-03-15", "2025-03-15", "2026-03-15", "2027-03-15",
                         "2028-03-15"}));
  EXPECT_EQ(events[1].toObject()["days"].toVariant().toStringList(),
            (QStringList{"2023-02-28", "2024-02-29", "2025-02-28", "2026-02-28", "2027-02-28",
                         "2028-02-29"}));
  EXPECT_NE(ana["uid"].toString(), events[1].toObject()["uid"].toString());
}

// Each reader's view of every event: its first day and how many days it lasts.
const char* const kEventDays[][2] = {
    {"vobject",
     "import json, sys, vobject\n"
     "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
     "    calendar = vobject.readOne(f.read(), validate=True)\n"
     "def days(e):\n"
     "    if 'duration' in e.contents: return e.duration.value.days\n"
     "    return (e.dtend.value - e.dtstart.value).days\n"
     "print(json.dumps([[e.dtstart.value.isoformat(), days(e)] for e in calendar.vevent_list]))\n"},
    {"icalendar",
     "import json, sys, icalendar\n"
     "with open(sys.argv[1], 'rb') as f:\n"
     "    calendar = icalendar.Calendar.from_ical(f.read())\n"
     "def days(e):\n"
     "    if 'DURATION' in e: return e.decoded('DURATION').days\n"
     "    return (e.decoded('DTEND') - e.decoded('DTSTART')).days\n"
     "print(json.dumps([[e.decoded('DTSTART').isoformat(), days(e)]\n"
     "                  for e in calendar.walk('VEVENT')]))\n"},
};

TEST(IndependentReaders, BothCalendarReadersTakeTheFirstAndTheLastDayAsOneDayEach) {
  ProgramFolder folder;
  folder.WriteRecords({Record({.name = "First", .birthday = "01/01/0001"}),
                       Record({.name = "Last", .birthday = "31/12/9999"})});
  const QString file = folder.File(QStringLiteral("birthdays.ics"));
  ASSERT_EQ(ExportBook(ExportFormat::Birthdays, file, folder.Dir(), DayFirst()).status,
            ExchangeStatus::Done);
  int readers = 0;
  for (const auto& [module, script] : kEventDays) {
    SCOPED_TRACE(module);
    const QString python = QString::fromLatin1(module) == QLatin1String("vobject")
                               ? PythonWithVobject()
                               : PythonWithIcalendar();
    if (python.isEmpty()) continue;
    ++readers;
    const QJsonArray events = JsonOf(RunPython(python, QString::fromLatin1(script), {file}));
    EXPECT_EQ(QJsonDocument(events).toJson(QJsonDocument::Compact),
              QByteArray(R"([["0001-01-01",1],["9999-12-31",1]])"));
  }
  if (readers == 0)
    GTEST_SKIP() << "neither python3-vobject nor python3-icalendar is installed "
                    "(scripts/install-deps.sh installs them)";
}

}  // namespace
