// Thousands of random saves, changes, deletes, sorts, erases and reopens
// through the store's real calls on a real file, each followed by a
// comparison of the file with a plain model of the book; then the same run in
// a driver program killed at a random call of a random operation, again and
// again, each restart checked against the book before and after the
// operation it stopped in.
//
// KADREL_LONG_RUN=1 runs far longer; KADREL_MODEL_SEED=N starts from another
// seed. Every failure names the seed and the operation that reproduce it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <iostream>
#include <map>
#include <set>

#include "RandomBook.h"
#include "platform/core/AppError.h"
#include "support/RandomRuns.h"

namespace {

using namespace modelrun;

class Folder {
 public:
  Folder() : dir_(QDir(temp_.path()).canonicalPath() + QLatin1Char('/')) {}
  QString Dir() const { return dir_; }
  QString Data() const { return dir_ + QLatin1String(kDataFileName); }
  QString Backup() const { return dir_ + QLatin1String(kBackupFileName); }

 private:
  QTemporaryDir temp_;
  QString dir_;
};

// The data file holds the model's records, whole, and nothing else, and the
// store reads them back in a pass, as the program's list does after every
// command.
testing::AssertionResult FileMatches(const Folder& folder, LiveBook& live, const Book& model) {
  QFile data(folder.Data());
  if (!data.open(QIODevice::ReadOnly)) return testing::AssertionFailure() << "no data file";
  const QByteArray bytes = data.readAll();
  if (bytes.size() != static_cast<qsizetype>(model.size() * kRecordSize))
    return testing::AssertionFailure()
           << "the file holds " << bytes.size() << " bytes for " << model.size() << " contacts";
  const auto* in = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  for (std::size_t i = 0; i < model.size(); ++i)
    if (!(DecodeRecord(in + i * kRecordSize) == model[i]))
      return testing::AssertionFailure() << "record " << i << " is not the model's";
  if (live.File().RecordCount() != static_cast<int>(model.size()))
    return testing::AssertionFailure() << "the store counts " << live.File().RecordCount();
  if (Pass(live.File()) != model) return testing::AssertionFailure() << "a pass reads another book";
  return testing::AssertionSuccess();
}

std::string Where(std::uint64_t seed, int step, const Operation& op) {
  return "seed " + std::to_string(seed) + ", operation " + std::to_string(step) + " (" +
         KindName(op.kind) + " " + std::to_string(op.n) + ")";
}

TEST(ModelRun, RandomOperationsKeepTheFileEqualToTheModel) {
  const int seeds = LongRun() ? 20 : 3;
  const int steps = LongRun() ? 5000 : 1000;
  std::map<std::string, int> done;
  std::size_t largest = 0;
  for (int s = 0; s < seeds; ++s) {
    const std::uint64_t seed = BaseSeed() + static_cast<std::uint64_t>(s);
    Folder folder;
    LiveBook live(folder.Dir(), SystemFileOps());
    Book model;
    RandomBook source(seed);
    for (int step = 0; step < steps; ++step) {
      const Operation op = source.Next(model);
      ASSERT_TRUE(live.Run(op)) << Where(seed, step, op);
      const std::optional<TContactRecord> current = Apply(model, op);
      if (current) {
        ASSERT_TRUE(live.current == *current) << "current record, " << Where(seed, step, op);
      }
      ASSERT_FALSE(QFile::exists(folder.Backup())) << "a backup is left, " << Where(seed, step, op);
      ASSERT_TRUE(FileMatches(folder, live, model)) << Where(seed, step, op);
      ++done[KindName(op.kind)];
      largest = std::max(largest, model.size());
    }
    ASSERT_EQ(BookAtNextStart(folder.Dir()), model) << "at the next start, seed " << seed;
  }
  std::cout << "[ figures ] " << seeds * steps << " random operations:";
  for (const auto& [kind, count] : done) std::cout << " " << kind << " " << count << ";";
  std::cout << " at most " << largest << " contacts\n";
}

// The calls the store makes on its files, under the names the C library
// gives them here.
const char* const kKillAt[] = {"openat", "pread64", "pwrite64",   "fsync", "close",
                               "rename", "unlink",  "newfstatat", "fstat", "fchmod"};

QString TraceSet() {
  QStringList names;
  for (const char* name : kKillAt) names << QString::fromLatin1(name);
  return names.join(QLatin1Char(','));
}

struct DriverRun {
  bool completed = false;  // ran to its end and succeeded
  bool killed = false;
  int done = 0;  // operations that returned
  QString errors;
};

DriverRun RunDriver(const Folder& folder, std::uint64_t seed, int operations,
                    const QString& inject) {
  const QString dir = folder.Dir().chopped(1);
  QStringList args{"-f", "-o", "/dev/null", "-e", "trace=" + TraceSet()};
  // Only calls on our files count, so the loader's and the sanitizer's own
  // calls neither take the kill nor use up the count.
  for (const QString& path : {dir, folder.Data(), folder.Backup()}) args << "-P" << path;
  if (!inject.isEmpty()) args << "-e" << inject;
  args << KADREL_MODELRUN_DRIVER << dir << QString::number(seed) << QString::number(operations);

  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The leak checker cannot run under a tracer.
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  process.setProcessEnvironment(env);
  process.start("strace", args);
  DriverRun run;
  if (!process.waitForStarted(10000)) return run;
  process.waitForFinished(60000);
  run.done = static_cast<int>(process.readAllStandardOutput().count("done\n"));
  run.errors = QString::fromLocal8Bit(process.readAllStandardError());
  run.completed = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  run.killed = process.exitStatus() == QProcess::CrashExit ||
               (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 128 + 9);
  return run;
}

// How many contacts of `before` and `after` alike (by id) the book found
// lacks, and how many it holds more than once.
struct Count {
  int lost = 0;
  int doubled = 0;
};

Count Losses(const Book& found, const Book& before, const Book& after) {
  std::map<std::string, int> seen;
  for (const TContactRecord& r : found) ++seen[IdOf(r)];
  std::set<std::string> inAfter;
  for (const TContactRecord& r : after) inAfter.insert(IdOf(r));
  Count count;
  for (const TContactRecord& r : before)
    if (inAfter.count(IdOf(r)) && seen[IdOf(r)] == 0) ++count.lost;
  for (const auto& [id, times] : seen)
    if (times > 1) count.doubled += times - 1;
  return count;
}

TEST(ModelRun, AKillAtARandomCallOfARandomOperationLosesNoContact) {
  if (QStandardPaths::findExecutable("strace").isEmpty())
    GTEST_SKIP() << "strace is not installed (scripts/install-deps.sh installs it)";
  const int rounds = LongRun() ? 3000 : 150;
  const std::uint64_t base = BaseSeed();
  std::mt19937_64 plan(base);
  Folder folder;
  Book found;  // the book as the last restart found it
  int kills = 0;
  int operations = 0;
  Count total;
  for (int round = 0; round < rounds; ++round) {
    const std::uint64_t seed = base * 100000 + static_cast<std::uint64_t>(round);
    const int steps = 1 + static_cast<int>(plan() % 12);
    const char* syscall = kKillAt[plan() % std::size(kKillAt)];
    const int when = 1 + static_cast<int>(plan() % static_cast<std::uint64_t>(steps + 1));
    const std::string where = "round " + std::to_string(round) + ", seed " + std::to_string(seed) +
                              ", killed at " + syscall + " #" + std::to_string(when);

    // The books the driver goes through: the one it starts from, then one
    // after each operation.
    std::vector<Book> states{found};
    RandomBook source(seed);
    for (int i = 0; i < steps; ++i) {
      Book next = states.back();
      Apply(next, source.Next(next));
      states.push_back(std::move(next));
    }

    const DriverRun run =
        RunDriver(folder, seed, steps,
                  QStringLiteral("inject=%1:signal=SIGKILL:when=%2").arg(syscall).arg(when));
    if (round == 0 && !run.completed && run.errors.contains("ptrace", Qt::CaseInsensitive))
      GTEST_SKIP() << "strace cannot trace here: " << run.errors.toStdString();
    ASSERT_TRUE(run.completed || run.killed) << where << ": " << run.errors.toStdString();
    ASSERT_LE(run.done, steps) << where;

    const Book after = BookAtNextStart(folder.Dir());
    const Book& before = states[static_cast<std::size_t>(run.done)];
    const Book& intended = states[static_cast<std::size_t>(std::min(run.done + 1, steps))];
    if (run.completed) {
      ASSERT_EQ(run.done, steps) << where;
      ASSERT_TRUE(after == states.back())
          << where << ": the finished run's book is not the model's";
    } else {
      ++kills;
      const Count count = Losses(after, before, intended);
      total.lost += count.lost;
      total.doubled += count.doubled;
      EXPECT_EQ(count.lost, 0) << where << ": contacts lost";
      EXPECT_EQ(count.doubled, 0) << where << ": contacts doubled";
      ASSERT_TRUE(after == before || after == intended)
          << where << ", in operation " << run.done + 1
          << ": the restart finds neither the book before it nor the book after it";
    }
    operations += run.completed ? steps : std::min(run.done + 1, steps);
    found = after;
  }
  std::cout << "[ figures ] " << rounds << " runs, " << kills << " killed, " << operations
            << " operations started; contacts lost " << total.lost << ", doubled " << total.doubled
            << "\n";
}

}  // namespace
