#include <QProcess>

#include "sync/CardText.h"
#include "sync/SyncFixture.h"

namespace {

const QByteArray kRichCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "UID:rich-1\r\n"
    "FN:Rita Moreno\r\n"
    "N:Moreno;Rita;;;\r\n"
    "ORG:Acme Studios;Casting\r\n"
    "CATEGORIES:friends,work\r\n"
    "TEL;TYPE=HOME,VOICE:+1 555 0100\r\n"
    "TEL;TYPE=WORK,VOICE:+1 555 0200\r\n"
    "TEL;TYPE=CELL:+1 555 0300\r\n"
    "item1.X-ABLABEL:favourite\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgF\r\n"
    " BQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQERMUFRUVDA8XGBYUGBIUFRT/wAALCAABAAEBAR\r\n"
    " EA/8QAFAABAAAAAAAAAAAAAAAAAAAACf/EABQQAQAAAAAAAAAAAAAAAAAAAAD/2gAIAQEAAD8AVN//2Q==\r\n"
    "NOTE:" +
    QByteArray(200, 'n') +
    "\r\n"
    "END:VCARD\r\n";

// Every property of each card in the folder, as vobject reads it: name,
// parameters and value, one line each.
QStringList Properties(const QString& file) {
  static const char kScript[] = R"(
import base64, sys, vobject
card = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())
for line in card.getChildren():
    value = line.value
    if isinstance(value, bytes):
        value = base64.b64encode(value).decode()
    print(line.group, line.name, sorted((k, sorted(v)) for k, v in line.params.items()), repr(value))
)";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QString::fromLatin1(kScript), file});
  python.waitForFinished(30000);
  return QString::fromUtf8(python.readAllStandardOutput())
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST(CardText, AnEditReplacesOnlyTheBooksPropertyAndKeepsEveryOtherByte) {
  const ExchangeSettings settings = SystemExchangeSettings();
  std::optional<CardRecord> read = RecordOfCard(kRichCard, settings);
  ASSERT_TRUE(read);
  TContactRecord edited = read->record;
  edited.Phone.assign("+1 555 0199");
  FieldSet phone;
  phone[static_cast<std::size_t>(ContactField::Phone)] = true;
  QByteArray expected = kRichCard;
  expected.replace("TEL;TYPE=HOME,VOICE:+1 555 0100", "TEL;TYPE=HOME,VOICE:+1 555 0199");
  EXPECT_EQ(UpdateCard(kRichCard, edited, phone, settings).toStdString(), expected.toStdString());
  // Nothing edited: the card as it was, the cut note included.
  EXPECT_EQ(UpdateCard(kRichCard, edited, FieldSet{}, settings), kRichCard);
}

TEST_F(SyncTest, APhoneEditedInTheBookLeavesEveryOtherPropertyOfARichCardOnTheServer) {
  PutCard(QStringLiteral("rich.vcf"), kRichCard);
  const QStringList before = Properties(ServerFolder() + QStringLiteral("/rich.vcf"));
  ASSERT_FALSE(before.isEmpty());
  const SyncResult first = Sync();
  // The note is longer than the book's field: reported, and kept whole there.
  EXPECT_EQ(first.status, ExchangeStatus::DoneWithNotes) << first.report.toStdString();
  EXPECT_TRUE(first.report.contains(QStringLiteral("notes cut to"))) << first.report.toStdString();
  std::vector<TContactRecord> book = Book();
  ASSERT_EQ(book.size(), 1u);
  EXPECT_EQ(book[0].Phone.value(), "+1 555 0100");
  EXPECT_EQ(book[0].Mobile.value(), "+1 555 0300");
  book[0].Phone.assign("+1 555 0199");
  TContactFile(folder.Dir()).ReplaceAll(book);
  for (int run = 0; run < 2; ++run) {
    const SyncResult result = Sync();
    EXPECT_NE(result.status, ExchangeStatus::Failed) << result.report.toStdString();
  }
  QStringList after = Properties(ServerFolder() + QStringLiteral("/rich.vcf"));
  QStringList expected = before;
  for (QString& line : expected)
    line.replace(QStringLiteral("+1 555 0100"), QStringLiteral("+1 555 0199"));
  // Radicale may add a PRODID or REV of its own; everything we had is there, as it was.
  for (const QString& line : expected) EXPECT_TRUE(after.contains(line)) << line.toStdString();
  EXPECT_FALSE(after.join(QLatin1Char('\n')).contains(QStringLiteral("+1 555 0100")));
}

TEST_F(SyncTest, ANameTheBookCannotHoldStaysWholeOnTheServerWhateverTheBookEdits) {
  const QString name = QStringLiteral("Zoë Łukasz 李");
  PutCard(QStringLiteral("zoe.vcf"), Card(QStringLiteral("zoe-1"), name));
  ASSERT_NE(Sync().status, ExchangeStatus::Failed);
  std::vector<TContactRecord> book = Book();
  ASSERT_EQ(book.size(), 1u);
  book[0].Email.assign("zoe@example.org");
  TContactFile(folder.Dir()).ReplaceAll(book);
  for (int run = 0; run < 3; ++run) ASSERT_NE(Sync().status, ExchangeStatus::Failed);
  const std::vector<StoredCard> cards = ServerCards();
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].fn, name);
  EXPECT_EQ(cards[0].emails, QStringList{QStringLiteral("zoe@example.org")});
}
