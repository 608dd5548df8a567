#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include "platform/SecretStore.h"
#include "syncwindow/SyncWindowFixture.h"

namespace {

using namespace Qt::StringLiterals;

// The window with the desktop's real keyring, in the private session that
// PrivateKeyring.sh set up (see CMakeLists.txt); skipped anywhere else, so
// that no test reaches a user's own keyring.
class RealKeyring : public SyncWindowTest {
 protected:
  void SetUp() override {
    const QByteArray mode = qgetenv("KADREL_PRIVATE_KEYRING");
    if (mode.isEmpty()) GTEST_SKIP() << "runs only in a D-Bus session of its own";
    unlocked = mode == "unlocked";
    SyncWindowTest::SetUp();
    doubles.realSecrets = &keyring;
  }

  void SetUpThroughTheDialog(const QString& password) {
    onSettings = [this, password](SyncSettingsDialog& dialog) {
      dialog.EditUrl->setText(bookUrl);
      dialog.EditUser->setText(RadicaleServer::User());
      dialog.EditPassword->setText(password);
      dialog.ButtonTest->click();
      tested << dialog.LabelResult->text();
      dialog.ButtonOk->click();
    };
    Find<QAction>("PopSyncSettings1")->trigger();
  }

  // What `secret-tool` finds under the key, as any other program of the
  // desktop would.
  QString Lookup() const {
    QProcess tool;
    tool.start(u"secret-tool"_s, {u"lookup"_s, u"server"_s, QLatin1String(kSyncSecretService),
                                  u"user"_s, SecretKey()});
    EXPECT_TRUE(tool.waitForFinished(30000));
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  KeychainStore keyring{QLatin1String(kSyncSecretService)};
  bool unlocked = false;
  QStringList tested;
};

TEST_F(RealKeyring, InAnUnlockedKeyringThePasswordLandsInTheSecretServiceAndInNoFile) {
  if (!unlocked) GTEST_SKIP() << "needs the unlocked keyring";
  PutCard(u"a.vcf"_s, Card(u"a"_s, u"Ann Lee"_s));
  StartShown();
  SetUpThroughTheDialog(u"not it"_s);
  ASSERT_EQ(tested.size(), 1);
  EXPECT_TRUE(tested[0].contains(u"refused the login of alice: 401"_s)) << tested[0].toStdString();
  SetUpThroughTheDialog(RadicaleServer::Password());
  EXPECT_EQ(tested.back(), u"Address book found: "_s + bookUrl);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();

  EXPECT_EQ(Lookup(), RadicaleServer::Password());
  // The sync finds it there, and asks nothing.
  Synchronise();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(ListNames(), QStringList{u"Ann Lee"_s});
  EXPECT_TRUE(FilesHolding(RadicaleServer::Password().toUtf8()).isEmpty())
      << FilesHolding(RadicaleServer::Password().toUtf8()).join(u", "_s).toStdString();

  // A sync from a timer, with no password in its environment, finds it too.
  PutCard(u"b.vcf"_s, Card(u"b"_s, u"Bob Ray"_s));
  windows.reset();
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QLatin1String(kSyncPasswordVariable));
  program.setProcessEnvironment(environment);
  // The program beside its book, as it runs.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Dir() + u"Kadrel"_s));
  QFile::setPermissions(Dir() + u"Kadrel"_s, QFile::permissions(QStringLiteral(KADREL_EXE)));
  program.start(Dir() + u"Kadrel"_s, {u"--sync"_s});
  ASSERT_TRUE(program.waitForFinished(120000));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_EQ(folder.Records().size(), 2u);
}

TEST_F(RealKeyring, WithNoSecretServiceNothingIsStoredAndEachSyncAsks) {
  if (unlocked) GTEST_SKIP() << "needs a session without a Secret Service";
  PutCard(u"a.vcf"_s, Card(u"a"_s, u"Ann Lee"_s));
  StartShown();
  SetUpThroughTheDialog(RadicaleServer::Password());
  EXPECT_EQ(tested.back(), u"Address book found: "_s + bookUrl);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.startsWith(u"No keyring answers ("_s))
      << boxes.shown[0].text.toStdString();
  EXPECT_TRUE(FilesHolding(RadicaleServer::Password().toUtf8()).isEmpty());

  typedPassword = RadicaleServer::Password();
  Synchronise();
  Synchronise();
  EXPECT_EQ(asked.size(), 2);
  EXPECT_EQ(ListNames(), QStringList{u"Ann Lee"_s});
}

}  // namespace
