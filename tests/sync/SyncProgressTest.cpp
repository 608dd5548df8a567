#include "sync/SyncFailure.h"
#include "sync/SyncFixture.h"

namespace {

using Step = SyncProgress::Step;

struct Seen {
  Step step;
  int done;
  int total;
  bool operator==(const Seen&) const = default;
};

TEST_F(SyncTest, TheProgressNamesEachStepAndCountsTheServersWrites) {
  WriteBook({{"Ann"}, {"Bob"}, {"Cid"}});
  std::vector<Seen> seen;
  SyncOptions options;
  options.progress = [&seen](const SyncProgress& p) { seen.push_back({p.step, p.done, p.total}); };
  const SyncResult result = Sync(options);
  ASSERT_EQ(result.status, ExchangeStatus::Done) << result.report.toStdString();
  EXPECT_FALSE(result.inStep);
  EXPECT_EQ(seen, (std::vector<Seen>{{Step::Reading, 0, 0},
                                     {Step::Sending, 0, 3},
                                     {Step::Sending, 1, 3},
                                     {Step::Sending, 2, 3},
                                     {Step::WritingBook, 3, 3}}));

  seen.clear();
  const SyncResult again = Sync(options);
  EXPECT_TRUE(again.inStep) << again.report.toStdString();
  EXPECT_EQ(seen, (std::vector<Seen>{{Step::Reading, 0, 0}, {Step::WritingBook, 0, 0}}));
}

// Stopped from the progress at each point in turn: nothing is half written,
// the book and the state stay as they were, and the next sync completes the
// work without a duplicate.
TEST_F(SyncTest, AStopFromTheProgressComesBeforeTheNextWriteAndTheNextSyncCompletesIt) {
  struct Case {
    const char* where;
    Step step;
    int done;
    int onServer;  // cards written before the stop
  };
  const Case cases[] = {
      {"while reading", Step::Reading, 0, 0},
      {"before the first write", Step::Sending, 0, 0},
      {"before the third write", Step::Sending, 2, 2},
      {"before the book", Step::WritingBook, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    for (const QString& file : CardFiles()) RemoveCard(file);
    QFile::remove(folder.Dir() + QStringLiteral("Kadrel.sync"));
    WriteBook({{"Ann"}, {"Bob"}, {"Cid"}, {"Dee"}});
    PutCard(QStringLiteral("e.vcf"), Card(QStringLiteral("e"), QStringLiteral("Eve")));
    SyncOptions options;
    options.progress = [&c](const SyncProgress& p) {
      if (p.step == c.step && p.done == c.done) throw SyncFailure{QStringLiteral("Stopped.")};
    };
    const SyncResult stopped = Sync(options);
    EXPECT_EQ(stopped.status, ExchangeStatus::Failed);
    EXPECT_TRUE(stopped.report.startsWith(QStringLiteral("Stopped.")))
        << stopped.report.toStdString();
    EXPECT_EQ(CardFiles().size(), 1 + c.onServer);
    EXPECT_EQ(BookNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee"}));
    EXPECT_TRUE(StateBytes().isEmpty());

    const SyncResult completed = Sync();
    EXPECT_NE(completed.status, ExchangeStatus::Failed) << completed.report.toStdString();
    EXPECT_EQ(BookNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee", "Eve"}));
    EXPECT_EQ(ServerNames(), (std::vector<std::string>{"Ann", "Bob", "Cid", "Dee", "Eve"}));
    EXPECT_TRUE(Sync().inStep);
  }
}

}  // namespace
