#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "sync/SyncFixture.h"
#include "sync/SyncState.h"

using Strings = std::vector<std::string>;

namespace {

// A loopback HTTP server of the test's that answers every request, once it
// has read it whole, with a permanent redirect to `location`.
class Redirector {
 public:
  explicit Redirector(QByteArray location) : location_(std::move(location)) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) Serve(socket);
    });
  }

  QString Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }
  int Requests() const { return requests_; }

 private:
  void Serve(QTcpSocket* socket) {
    auto request = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
      *request += socket->readAll();
      if (!Whole(*request)) return;
      ++requests_;
      socket->write("HTTP/1.1 301 Moved Permanently\r\nLocation: " + location_ +
                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
    });
  }

  static bool Whole(const QByteArray& request) {
    const qsizetype end = request.indexOf("\r\n\r\n");
    if (end < 0) return false;
    qsizetype length = 0;
    for (const QByteArray& line : request.left(end).split('\n'))
      if (line.toLower().startsWith("content-length:"))
        length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return request.size() >= end + 4 + length;
  }

  QTcpServer server_;
  QByteArray location_;
  int requests_ = 0;
};

struct RedirectCase {
  const char* name;
  // Where the redirect points, from the real server's port and the path.
  std::function<QString(int port, const QString& path)> location;
};

const RedirectCase kRedirects[] = {
    // The real server itself: following would sync, but the port differs.
    {"ToAnotherPort",
     [](int port, const QString& path) {
       return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
     }},
    {"ToAnotherHost",
     [](int port, const QString& path) {
       return QStringLiteral("http://127.0.0.2:%1%2").arg(port).arg(path);
     }},
    {"ToAnotherScheme",
     [](int port, const QString& path) {
       return QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path);
     }},
};

class ARedirectElsewhere : public SyncTest, public ::testing::WithParamInterface<RedirectCase> {};

}  // namespace

TEST_P(ARedirectElsewhere, EndsTheSyncWithNothingWritten) {
  WriteBook({{"Ann"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  WriteBook({{"Ann"}, {"Bob"}});
  const QByteArray state = StateBytes();
  const QString path = QUrl(bookUrl).path();
  Redirector redirector(GetParam().location(server.Port(), path).toUtf8());
  WriteSyncSettings(redirector.Url(path));
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_TRUE(result.report.contains(QStringLiteral("another server: refused")))
      << result.report.toStdString();
  EXPECT_GE(redirector.Requests(), 1);
  EXPECT_EQ(BookNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(StateBytes(), state);
  EXPECT_EQ(ServerNames(), Strings{"Ann"});
}

INSTANTIATE_TEST_SUITE_P(Sync, ARedirectElsewhere, ::testing::ValuesIn(kRedirects),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// After a sync of Ann and Bob, the state stops being this book's: used, it
// would take a card missing from the server for one deleted there.
class AStateOfAnotherBook;

struct ForeignStateCase {
  const char* name;
  void (AStateOfAnotherBook::*change)();
};

class AStateOfAnotherBook : public SyncTest,
                            public ::testing::WithParamInterface<ForeignStateCase> {
 public:
  // Another address book on the same server, where the phone already put Ann.
  void MoveToAnotherBook() {
    bookUrl = server.AddBook(QStringLiteral("work"), QStringLiteral("Work"));
    bookName = QStringLiteral("work");
    WriteSyncSettings(bookUrl);
    PutCard(QStringLiteral("ann.vcf"), Card(QStringLiteral("ann-1"), QStringLiteral("Ann")));
  }
  // The same book, but the state says another user wrote it; Bob's card is
  // gone meanwhile.
  void GiveTheStateToAnotherUser() {
    const QString path = folder.Dir() + QStringLiteral("Kadrel.sync");
    SyncState state = ReadSyncState(path);
    ASSERT_EQ(state.cards.size(), 2u);
    state.user = QStringLiteral("carol");
    WriteSyncState(path, state, SystemFileOps());
    for (const StoredCard& card : ServerCards())
      if (card.fn == QLatin1String("Bob")) RemoveCard(card.file);
  }
};

const ForeignStateCase kForeignStates[] = {
    {"ForAnotherUrl", &AStateOfAnotherBook::MoveToAnotherBook},
    {"ForAnotherUser", &AStateOfAnotherBook::GiveTheStateToAnotherUser},
};

}  // namespace

TEST_P(AStateOfAnotherBook, IsNotUsedTheSyncIsAFirstOne) {
  WriteBook({{"Ann"}, {"Bob"}});
  ASSERT_EQ(Sync().status, ExchangeStatus::Done);
  (this->*GetParam().change)();
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(ServerNames(), (Strings{"Ann", "Bob"}));
  const SyncResult again = Sync();
  EXPECT_EQ(again.status, ExchangeStatus::Done) << again.report.toStdString();
  EXPECT_EQ(BookNames(), (Strings{"Ann", "Bob"}));
  EXPECT_EQ(ServerNames(), (Strings{"Ann", "Bob"}));
}

INSTANTIATE_TEST_SUITE_P(Sync, AStateOfAnotherBook, ::testing::ValuesIn(kForeignStates),
                         [](const auto& info) { return std::string(info.param.name); });
