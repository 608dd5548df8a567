#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include "sync/SyncFixture.h"

// The real program, killed at random points of its sync while both sides
// change: the next syncs neither duplicate nor lose a contact.
class KilledSync : public SyncTest {
 protected:
  QString Program() const { return folder.Dir() + QStringLiteral("Kadrel"); }

  void StartProgram(QProcess& process) {
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("KADREL_SYNC_PASSWORD"), RadicaleServer::Password());
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(Program(), {QStringLiteral("--sync")});
  }

  QTemporaryDir runtime;
};

TEST_F(KilledSync, AKillAnywhereIsFinishedByTheNextSyncWithoutDuplicatesOrLosses) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(KADREL_EXE), Program()));
  QFile::setPermissions(Program(), QFile::permissions(QStringLiteral(KADREL_EXE)));
  std::vector<RawContact> book;
  std::vector<std::string> everyone;
  for (int i = 0; i < 20; ++i) {
    book.push_back({"Book " + std::to_string(i)});
    everyone.push_back(book.back().name);
    const QString name = QStringLiteral("Server %1").arg(i);
    PutCard(name + QStringLiteral(".vcf"), Card(name, name));
    everyone.push_back(name.toStdString());
  }
  WriteBook(book);
  QRandomGenerator random(20240521);
  for (int round = 0; round < 8; ++round) {
    // A change on each side, then a sync killed midway.
    std::vector<TContactRecord> records = Book();
    const std::string added = "Later " + std::to_string(round);
    records.push_back(RecordNamed(added));
    everyone.push_back(added);
    TContactFile(folder.Dir()).ReplaceAll(records);
    const QString card = QStringLiteral("Phone %1").arg(round);
    PutCard(card + QStringLiteral(".vcf"), Card(card, card));
    everyone.push_back(card.toStdString());
    QProcess process;
    StartProgram(process);
    ASSERT_TRUE(process.waitForStarted());
    QThread::msleep(random.bounded(50, 1500));
    process.kill();
    process.waitForFinished();
  }
  for (int run = 0; run < 2; ++run) {
    const SyncResult result = Sync();
    ASSERT_NE(result.status, ExchangeStatus::Failed) << result.report.toStdString();
  }
  std::sort(everyone.begin(), everyone.end());
  EXPECT_EQ(BookNames(), everyone);
  EXPECT_EQ(ServerNames(), everyone);
}
