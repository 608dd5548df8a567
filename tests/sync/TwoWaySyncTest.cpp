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

TEST_F(SyncTest, TheReportNamesWhatWasAddedChangedAndDeletedOnEachSide) {
  WriteBook({{"Ann", "555 1"}, {"Bob", "555 2"}, {"Carl"}, {"Eve"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  std::map<QString, QString> files;
  for (const StoredCard& card : ServerCards()) files[card.fn] = card.file;
  WriteBook({{"Ann", "555 11"}, {"Bob", "555 2"}, {"Dora"}, {"Eve"}});
  const QString bob = files[QStringLiteral("Bob")];
  PutCard(bob, CardBytes(bob).replace("555 2", "555 22"));
  RemoveCard(files[QStringLiteral("Eve")]);
  PutCard(QStringLiteral("finn.vcf"), Card(QStringLiteral("finn-1"), QStringLiteral("Finn")));
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  const QStringList expected{
      QStringLiteral("In the book, added: \"Finn\"."),
      QStringLiteral("In the book, changed: \"Bob\"."),
      QStringLiteral("In the book, deleted: \"Eve\"."),
      QStringLiteral("On the server, added: \"Dora\"."),
      QStringLiteral("On the server, changed: \"Ann\"."),
      QStringLiteral("On the server, deleted: \"Carl\"."),
  };
  for (const QString& line : expected)
    EXPECT_TRUE(result.report.contains(line + QLatin1Char('\n'))) << line.toStdString() << " in\n"
                                                                  << result.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann", "Bob", "Dora", "Finn"}));
  EXPECT_EQ(ServerNames(), (Strings{"Ann", "Bob", "Dora", "Finn"}));
}

TEST_F(SyncTest, ANetworkLostAfterSomeServerWritesSaysSoAndTheNextSyncCompletesThem) {
  std::vector<RawContact> contacts;
  Strings names;
  for (int i = 0; i < 6; ++i) {
    contacts.push_back({"Person " + std::to_string(i)});
    names.push_back(contacts.back().name);
  }
  WriteBook(contacts);
  int writes = 0;
  SyncOptions options;
  options.beforeServerWrite = [&] {
    if (++writes == 3) server.Stop();
  };
  const SyncResult lost = Sync(options);
  EXPECT_EQ(lost.status, ExchangeStatus::Failed);
  EXPECT_TRUE(lost.report.contains(QStringLiteral("No answer from 127.0.0.1")))
      << lost.report.toStdString();
  EXPECT_TRUE(lost.report.contains(QStringLiteral(
      "2 of this sync's changes had reached the server; the book was left as it was, and the "
      "next sync completes them.")))
      << lost.report.toStdString();
  EXPECT_EQ(BookNames(), names);
  EXPECT_TRUE(StateBytes().isEmpty());
  EXPECT_EQ(CardFiles().size(), 2);
  ASSERT_EQ(server.Start(), std::nullopt);
  const SyncResult next = Sync();
  EXPECT_EQ(next.status, ExchangeStatus::Done) << next.report.toStdString();
  EXPECT_EQ(BookNames(), names);
  EXPECT_EQ(ServerNames(), names);
}
