#include <QRegularExpression>

#include "sync/SyncFixture.h"

using Strings = std::vector<std::string>;

TEST_F(SyncTest, AFirstSyncCarriesEachSidesContactsToTheOther) {
  WriteBook({{"Ann Smith", "555 1234"}});
  PutCard(QStringLiteral("bob.vcf"), Card(QStringLiteral("bob-1"), QStringLiteral("Bob Jones"),
                                          QStringLiteral("TEL;TYPE=CELL:0170 99\r\n")));
  const SyncResult first = Sync();
  EXPECT_EQ(first.status, ExchangeStatus::Done) << first.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann Smith", "Bob Jones"}));
  EXPECT_EQ(ServerNames(), (Strings{"Ann Smith", "Bob Jones"}));
  for (const TContactRecord& record : Book()) {
    if (record.Name.value() == "Bob Jones") {
      EXPECT_EQ(record.Mobile.value(), "0170 99");
    }
  }
  for (const StoredCard& card : ServerCards()) {
    if (card.fn != QLatin1String("Ann Smith")) continue;
    EXPECT_EQ(card.tels, QStringList{QStringLiteral("555 1234")});
    // A fresh random UUID, its resource name too.
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
            .match(card.uid)
            .hasMatch())
        << card.uid.toStdString();
    EXPECT_EQ(card.file, card.uid + QStringLiteral(".vcf"));
    EXPECT_TRUE(CardBytes(card.file).contains("VERSION:3.0"));
  }
  const SyncResult second = Sync();
  EXPECT_EQ(second.status, ExchangeStatus::Done) << second.report.toStdString();
  EXPECT_TRUE(second.report.contains(
      QStringLiteral("in the book 0 added, 0 changed, 0 deleted; on the server 0 added, 0 "
                     "changed, 0 deleted")))
      << second.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann Smith", "Bob Jones"}));
  EXPECT_EQ(CardFiles().size(), 2);
}

TEST_F(SyncTest, AFirstSyncOfTheSamePeopleOnBothSidesJoinsThemEvenTwiceInARow) {
  WriteBook({{"Ann Smith", "555 1234"}, {"Carl Berg"}});
  PutCard(QStringLiteral("ann.vcf"), Card(QStringLiteral("ann-1"), QStringLiteral("ann smith"),
                                          QStringLiteral("TEL:555-1234\r\n")));
  PutCard(QStringLiteral("carl.vcf"), Card(QStringLiteral("carl-1"), QStringLiteral("Carl Berg")));
  for (int run = 0; run < 2; ++run) {
    const SyncResult result = Sync();
    EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
    EXPECT_EQ(BookNames(), (Strings{"Ann Smith", "Carl Berg"}));
    EXPECT_EQ(CardFiles(), (QStringList{QStringLiteral("ann.vcf"), QStringLiteral("carl.vcf")}));
    // A state lost is a first sync again: it joins the same way.
    QFile::remove(folder.Dir() + QStringLiteral("Kadrel.sync"));
  }
}
