#include <functional>

#include "sync/SyncFixture.h"
#include "sync/SyncState.h"

using Strings = std::vector<std::string>;

namespace {

// "name|phone|e-mail" of every contact, sorted.
Strings Rows(const std::vector<TContactRecord>& records) {
  Strings rows;
  for (const TContactRecord& r : records)
    rows.push_back(std::string(r.Name.value()) + '|' + std::string(r.Phone.value()) + '|' +
                   std::string(r.Email.value()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

Strings Rows(const std::vector<StoredCard>& cards) {
  Strings rows;
  for (const StoredCard& c : cards)
    rows.push_back(c.fn.toStdString() + '|' + (c.tels.isEmpty() ? "" : c.tels[0].toStdString()) +
                   '|' + (c.emails.isEmpty() ? "" : c.emails[0].toStdString()));
  std::sort(rows.begin(), rows.end());
  return rows;
}

struct EditCase {
  const char* name;
  // The book's change to Ann (nothing: left alone; false: deleted).
  std::function<bool(TContactRecord&)> book;
  // The server's change to her card (empty: deleted).
  std::function<QByteArray(QByteArray)> server;
  Strings bookAfter;
  Strings serverAfter;
  ExchangeStatus status;
};

bool SetPhone(TContactRecord& r) {
  r.Phone.assign("555 2");
  return true;
}
bool Delete(TContactRecord&) { return false; }
QByteArray NewEmail(QByteArray card) { return card.replace("EMAIL:ann@x.org", "EMAIL:ann@y.org"); }
QByteArray OtherPhone(QByteArray card) { return card.replace("555 1", "555 3"); }
QByteArray Gone(QByteArray) { return {}; }

const EditCase kEdits[] = {
    {"DifferentFieldsOnEachSideAreBothKept",
     SetPhone,
     NewEmail,
     {"Ann Smith|555 2|ann@y.org"},
     {"Ann Smith|555 2|ann@y.org"},
     ExchangeStatus::Done},
    {"TheSameFieldOnBothSidesKeepsBothVersionsAsTwoContacts",
     SetPhone,
     OtherPhone,
     {"Ann Smith|555 2|ann@x.org", "Ann Smith|555 3|ann@x.org"},
     {"Ann Smith|555 2|ann@x.org", "Ann Smith|555 3|ann@x.org"},
     ExchangeStatus::DoneWithNotes},
    {"ADeleteInTheBookDeletesTheCard", Delete, nullptr, {}, {}, ExchangeStatus::Done},
    {"ADeleteOnTheServerDeletesTheContact", nullptr, Gone, {}, {}, ExchangeStatus::Done},
    {"AnEditOnTheServerWinsOverADeleteInTheBook",
     Delete,
     NewEmail,
     {"Ann Smith|555 1|ann@y.org"},
     {"Ann Smith|555 1|ann@y.org"},
     ExchangeStatus::DoneWithNotes},
    {"AnEditInTheBookWinsOverADeleteOnTheServer",
     SetPhone,
     Gone,
     {"Ann Smith|555 2|ann@x.org"},
     {"Ann Smith|555 2|ann@x.org"},
     ExchangeStatus::DoneWithNotes},
};

class EditsOnBothSides : public SyncTest, public ::testing::WithParamInterface<EditCase> {};

}  // namespace

TEST_P(EditsOnBothSides, MeetAsAUserExpects) {
  const EditCase& c = GetParam();
  WriteBook({{"Ann Smith", "555 1", {}, {}, {}, {}, {}, "ann@x.org"}, {"Zoe Hart"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  QString annFile;
  for (const StoredCard& card : ServerCards())
    if (card.fn == QLatin1String("Ann Smith")) annFile = card.file;
  ASSERT_FALSE(annFile.isEmpty());
  if (c.book) {
    std::vector<TContactRecord> records;
    for (TContactRecord r : Book())
      if (r.Name.value() != "Ann Smith" || c.book(r)) records.push_back(r);
    TContactFile file(folder.Dir());
    file.ReplaceAll(records);
  }
  if (c.server) {
    const QByteArray changed = c.server(CardBytes(annFile));
    if (changed.isEmpty())
      RemoveCard(annFile);
    else
      PutCard(annFile, changed);
  }
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, c.status) << result.report.toStdString();
  Strings bookAfter = c.bookAfter, serverAfter = c.serverAfter;
  bookAfter.push_back("Zoe Hart||");
  serverAfter.push_back("Zoe Hart||");
  std::sort(bookAfter.begin(), bookAfter.end());
  std::sort(serverAfter.begin(), serverAfter.end());
  EXPECT_EQ(Rows(Book()), bookAfter) << result.report.toStdString();
  EXPECT_EQ(Rows(ServerCards()), serverAfter);
  // In step: another sync finds nothing to do.
  const SyncResult again = Sync();
  EXPECT_EQ(again.status, ExchangeStatus::Done) << again.report.toStdString();
  EXPECT_EQ(Rows(Book()), bookAfter);
  EXPECT_EQ(Rows(ServerCards()), serverAfter);
}

INSTANTIATE_TEST_SUITE_P(Sync, EditsOnBothSides, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The book changes Ann; between the sync's read of her card and its write,
// another client changes the card on the server (or deletes it: empty).
struct RaceCase {
  const char* name;
  std::function<bool(TContactRecord&)> book;
  std::function<QByteArray(QByteArray)> meanwhile;
  Strings after;  // on both sides, besides Zoe
  ExchangeStatus status;
};

const RaceCase kRaces[] = {
    {"ADifferentFieldIsMergedIn",
     SetPhone,
     NewEmail,
     {"Ann Smith|555 2|ann@y.org"},
     ExchangeStatus::Done},
    {"TheSameFieldKeepsBothVersions",
     SetPhone,
     OtherPhone,
     {"Ann Smith|555 2|ann@x.org", "Ann Smith|555 3|ann@x.org"},
     ExchangeStatus::DoneWithNotes},
    {"AnEditWinsOverTheBooksDelete",
     Delete,
     NewEmail,
     {"Ann Smith|555 1|ann@y.org"},
     ExchangeStatus::DoneWithNotes},
    {"TheBooksEditIsSentBackToACardDeleted",
     SetPhone,
     Gone,
     {"Ann Smith|555 2|ann@x.org"},
     ExchangeStatus::DoneWithNotes},
};

class ACardChangedWhileTheSyncWrites : public SyncTest,
                                       public ::testing::WithParamInterface<RaceCase> {};

}  // namespace

TEST_P(ACardChangedWhileTheSyncWrites, IsFetchedAndMergedAgainLosingNothing) {
  const RaceCase& c = GetParam();
  WriteBook({{"Ann Smith", "555 1", {}, {}, {}, {}, {}, "ann@x.org"}, {"Zoe Hart"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  QString annFile;
  for (const StoredCard& card : ServerCards())
    if (card.fn == QLatin1String("Ann Smith")) annFile = card.file;
  ASSERT_FALSE(annFile.isEmpty());
  std::vector<TContactRecord> records;
  for (TContactRecord r : Book())
    if (r.Name.value() != "Ann Smith" || c.book(r)) records.push_back(r);
  TContactFile(folder.Dir()).ReplaceAll(records);
  int writes = 0;
  SyncOptions options;
  options.beforeServerWrite = [&] {
    if (writes++ == 0) WriteOverHttp(annFile, c.meanwhile(CardBytes(annFile)));
  };
  const SyncResult result = Sync(options);
  EXPECT_EQ(result.status, c.status) << result.report.toStdString();
  EXPECT_FALSE(result.report.contains(QStringLiteral("refused"))) << result.report.toStdString();
  ASSERT_GE(writes, 1);
  Strings after = c.after;
  after.push_back("Zoe Hart||");
  std::sort(after.begin(), after.end());
  EXPECT_EQ(Rows(Book()), after) << result.report.toStdString();
  EXPECT_EQ(Rows(ServerCards()), after);
  const SyncResult again = Sync();
  EXPECT_EQ(again.status, ExchangeStatus::Done) << again.report.toStdString();
  EXPECT_EQ(Rows(Book()), after);
  EXPECT_EQ(Rows(ServerCards()), after);
}

INSTANTIATE_TEST_SUITE_P(Sync, ACardChangedWhileTheSyncWrites, ::testing::ValuesIn(kRaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncTest, AConflictIsNamedInTheReport) {
  WriteBook({{"Ann Smith", "555 1"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  const QString file = CardFiles().front();
  PutCard(file, CardBytes(file).replace("555 1", "555 3"));
  WriteBook({{"Ann Smith", "555 2"}});
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::DoneWithNotes);
  EXPECT_TRUE(result.report.contains(QStringLiteral("Conflict: \"Ann Smith\"")))
      << result.report.toStdString();
}

TEST_F(SyncTest, AServerEmptiedSinceTheLastSyncStopsTheSyncUntilAllowed) {
  WriteBook({{"Ann"}, {"Bob"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  for (const QString& file : CardFiles()) RemoveCard(file);
  const QByteArray state = StateBytes();
  const SyncResult stopped = Sync();
  EXPECT_EQ(stopped.status, ExchangeStatus::Failed);
  EXPECT_TRUE(stopped.report.contains(QStringLiteral("--allow-mass-delete")));
  EXPECT_EQ(BookNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(StateBytes(), state);
  EXPECT_EQ(Sync({.allowMassDelete = true}).status, ExchangeStatus::Done);
  EXPECT_TRUE(BookNames().empty());
}

TEST_F(SyncTest, DeletingMoreThanHalfOfTheBookStopsTheSyncAndSaysHowMany) {
  std::vector<RawContact> many;
  for (int i = 0; i < 10; ++i) many.push_back({"Person " + std::to_string(i)});
  WriteBook(many);
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  WriteBook({many[0], many[1], many[2]});
  const SyncResult stopped = Sync();
  EXPECT_EQ(stopped.status, ExchangeStatus::Failed);
  EXPECT_TRUE(
      stopped.report.contains(QStringLiteral("delete 0 of 3 contacts in the book and 7 of "
                                             "10 on the server")))
      << stopped.report.toStdString();
  EXPECT_EQ(CardFiles().size(), 10);
  EXPECT_EQ(Sync({.allowMassDelete = true}).status, ExchangeStatus::Done);
  EXPECT_EQ(CardFiles().size(), 3);
}

TEST_F(SyncTest, AWrongPasswordOrAServerDownWritesNothing) {
  WriteBook({{"Ann"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  WriteBook({{"Ann"}, {"Bob"}});
  const QByteArray state = StateBytes();
  password = QStringLiteral("wrong");
  SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_TRUE(result.report.contains(QStringLiteral("refused the login of alice")))
      << result.report.toStdString();
  password = RadicaleServer::Password();
  server.Stop();
  result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_TRUE(result.report.contains(QStringLiteral("No answer from 127.0.0.1")))
      << result.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(StateBytes(), state);
}

TEST_F(SyncTest, FromTheServersBaseAddressTheBookIsFoundOrSeveralAreListed) {
  WriteBook({{"Ann"}});
  WriteSyncSettings(server.BaseUrl());
  EXPECT_EQ(Sync().status, ExchangeStatus::Done);
  EXPECT_EQ(CardFiles().size(), 1);
  server.AddBook(QStringLiteral("work"), QStringLiteral("Work"));
  const SyncResult refused = Sync();
  EXPECT_EQ(refused.status, ExchangeStatus::Failed);
  EXPECT_TRUE(refused.report.contains(QStringLiteral("2 address books found")));
  EXPECT_TRUE(refused.report.contains(QStringLiteral("Work (")));
  WriteSyncSettings(server.BaseUrl(), QStringLiteral("Book=Contacts\r\n"));
  EXPECT_EQ(Sync().status, ExchangeStatus::Done);
}

TEST_F(SyncTest, PlainHttpGoesOnlyToThisMachine) {
  WriteSyncSettings(QStringLiteral("http://example.org/dav/"));
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_TRUE(result.report.contains(QStringLiteral("use https")));
}

namespace {

// What the next sync starts from: the token the server gave, one it no
// longer takes (a server that forgot its history: listed anew by PROPFIND
// and fetched by multiget), or none (a server that gives none).
struct TokenCase {
  const char* name;
  std::function<QString(const QString& given)> token;
};

const TokenCase kTokens[] = {
    {"TheServersOwn", [](const QString& given) { return given; }},
    {"OneTheServerNoLongerTakes",
     [](const QString& given) { return given + QStringLiteral("-forgotten"); }},
    {"None", [](const QString&) { return QString(); }},
};

class TheNextSyncFrom : public SyncTest, public ::testing::WithParamInterface<TokenCase> {};

}  // namespace

TEST_P(TheNextSyncFrom, TakesWhatChangedOnTheServerAndNothingElse) {
  PutCard(QStringLiteral("ann.vcf"), Card(QStringLiteral("ann-1"), QStringLiteral("Ann Smith")));
  PutCard(QStringLiteral("bob.vcf"), Card(QStringLiteral("bob-1"), QStringLiteral("Bob Jones"),
                                          QStringLiteral("TEL:555 2\r\n")));
  PutCard(QStringLiteral("carl.vcf"), Card(QStringLiteral("carl-1"), QStringLiteral("Carl Berg")));
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  const QString statePath = folder.Dir() + QStringLiteral("Kadrel.sync");
  SyncState state = ReadSyncState(statePath);
  ASSERT_FALSE(state.token.isEmpty()) << "Radicale gives a sync token";
  state.token = GetParam().token(state.token);
  WriteSyncState(statePath, state, SystemFileOps());

  PutCard(QStringLiteral("bob.vcf"),
          CardBytes(QStringLiteral("bob.vcf")).replace("555 2", "555 22"));
  RemoveCard(QStringLiteral("carl.vcf"));
  PutCard(QStringLiteral("finn.vcf"), Card(QStringLiteral("finn-1"), QStringLiteral("Finn Lund")));
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann Smith", "Bob Jones", "Finn Lund"}));
  for (const TContactRecord& record : Book())
    if (record.Name.value() == "Bob Jones") EXPECT_EQ(record.Phone.value(), "555 22");
  EXPECT_TRUE(result.report.contains(
      QStringLiteral("in the book 1 added, 1 changed, 1 deleted; on the server 0 added, 0 "
                     "changed, 0 deleted")))
      << result.report.toStdString();
  EXPECT_EQ(CardFiles(), (QStringList{QStringLiteral("ann.vcf"), QStringLiteral("bob.vcf"),
                                      QStringLiteral("finn.vcf")}));
  // The state now holds a token the server takes: nothing left to do.
  EXPECT_FALSE(ReadSyncState(statePath).token.isEmpty());
  const SyncResult again = Sync();
  EXPECT_TRUE(again.report.contains(
      QStringLiteral("in the book 0 added, 0 changed, 0 deleted; on the server 0 added, 0 "
                     "changed, 0 deleted")))
      << again.report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sync, TheNextSyncFrom, ::testing::ValuesIn(kTokens),
                         [](const auto& info) { return std::string(info.param.name); });
