#include <QProcess>
#include <QTemporaryDir>

#include "sync/SyncFixture.h"

namespace {

// Runs openssl in `dir`; true when it succeeded.
bool OpenSsl(const QString& dir, const QStringList& arguments) {
  QProcess openssl;
  openssl.setWorkingDirectory(dir);
  openssl.start(QStringLiteral("openssl"), arguments);
  return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
}

}  // namespace

// The same server over HTTPS, with a certificate from a test authority of
// the test's own.
class HttpsSync : public SyncTest {
 protected:
  std::optional<QString> StartServer() override {
    const QString dir = keys.path();
    const QString ext = dir + QStringLiteral("/ext");
    QFile extFile(ext);
    if (!extFile.open(QIODevice::WriteOnly) || extFile.write("subjectAltName=IP:127.0.0.1\n") < 0)
      return QStringLiteral("cannot write the extension file");
    extFile.close();
    const bool made =
        OpenSsl(dir, {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                      "/CN=Kadrel Test CA", "-keyout", "ca.key", "-out", "ca.pem"}) &&
        OpenSsl(dir, {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout",
                      "server.key", "-out", "server.csr"}) &&
        OpenSsl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                      "-CAcreateserial", "-days", "2", "-extfile", ext, "-out", "server.pem"});
    if (!made) return QStringLiteral("openssl could not make the test certificates");
    if (auto problem =
            server.Start(dir + QStringLiteral("/server.pem"), dir + QStringLiteral("/server.key")))
      return problem;
    bookUrl = server.AddBook(QStringLiteral("contacts"), QStringLiteral("Contacts"));
    return std::nullopt;
  }

  QTemporaryDir keys;
};

TEST_F(HttpsSync, ACertificateFromTheAuthorityInCaFileIsTrusted) {
  WriteSyncSettings(bookUrl, QStringLiteral("CaFile=%1\r\n").arg(keys.filePath("ca.pem")));
  WriteBook({{"Ann"}});
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  EXPECT_EQ(CardFiles().size(), 1);
}

TEST_F(HttpsSync, ACertificateTheSystemDoesNotTrustStopsTheSyncWithTheServerAndTheReason) {
  WriteSyncSettings(bookUrl);
  WriteBook({{"Ann"}});
  const SyncResult result = Sync();
  EXPECT_EQ(result.status, ExchangeStatus::Failed);
  EXPECT_TRUE(result.report.contains(QStringLiteral("The certificate of 127.0.0.1 is not trusted")))
      << result.report.toStdString();
  // Which certificate it was, as the server showed it.
  EXPECT_TRUE(result.report.contains(QStringLiteral("(subject: 127.0.0.1)")))
      << result.report.toStdString();
  EXPECT_TRUE(CardFiles().isEmpty());
  EXPECT_TRUE(StateBytes().isEmpty());
  EXPECT_EQ(BookNames(), std::vector<std::string>{"Ann"});
}
