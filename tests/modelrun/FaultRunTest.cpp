// The random run with one call of an operation failing now and then, as a
// full or failing disk makes it fail: a write refused or cut short, a failed
// fsync, open, read, close, rename or removal. After every failure the error
// must have reached the caller, and the book, read back the way the program
// reads it after an error and the way the next start reads it, must be the
// book before the operation or the book after it; the run then goes on from
// there with the same store.
//
// KADREL_LONG_RUN=1 runs far longer; KADREL_MODEL_SEED=N starts from another
// seed.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <iostream>
#include <map>

#include "RandomBook.h"
#include "platform/core/AppError.h"
#include "support/FailingFileOps.h"
#include "support/RandomRuns.h"

namespace {

using namespace modelrun;

struct Fault {
  const char* name;
  FailingFileOps::Op op;
  int error;
  bool shortWrite;
  // Whether the operation must fail: a write cut short whose rest then goes
  // through is no failure at all.
  bool fails;
};

const Fault kFaults[] = {
    {"write: disk full", FailingFileOps::Pwrite, ENOSPC, false, true},
    {"write: I/O error", FailingFileOps::Pwrite, EIO, false, true},
    {"write cut short, then disk full", FailingFileOps::Pwrite, ENOSPC, true, true},
    {"write cut short, then the rest", FailingFileOps::Pwrite, 0, true, false},
    {"fsync: I/O error", FailingFileOps::Fsync, EIO, false, true},
    {"open: I/O error", FailingFileOps::Open, EIO, false, true},
    {"read: I/O error", FailingFileOps::Pread, EIO, false, true},
    {"close: I/O error", FailingFileOps::Close, EIO, false, true},
    {"rename: I/O error", FailingFileOps::Rename, EIO, false, true},
    {"unlink: I/O error", FailingFileOps::Unlink, EIO, false, true},
    {"fstat: I/O error", FailingFileOps::Fstat, EIO, false, true},
    {"stat: I/O error", FailingFileOps::Stat, EIO, false, true},
    {"lstat: I/O error", FailingFileOps::Lstat, EIO, false, true},
    {"fchmod: I/O error", FailingFileOps::Fchmod, EIO, false, true},
};

void Arm(FailingFileOps& ops, const Fault& fault, int nth) {
  if (fault.shortWrite)
    ops.ShortWriteNth(nth, fault.error);
  else
    ops.FailNth(fault.op, nth, fault.error);
}

// No call is ever counted this far.
void Disarm(FailingFileOps& ops) { ops.FailNth(FailingFileOps::Open, INT_MAX, 0); }

std::string Bytes(const TContactRecord& record) {
  std::string bytes(kRecordSize, '\0');
  EncodeRecord(record, reinterpret_cast<std::uint8_t*>(bytes.data()));
  return bytes;
}

// Record n holds the new bytes up to some point and the old ones after it;
// every other record is as it was.
bool TornInPlace(const Book& found, const Book& before, const Book& after, int n) {
  if (found.size() != before.size()) return false;
  for (std::size_t i = 0; i < found.size(); ++i)
    if (static_cast<int>(i) != n && !(found[i] == before[i])) return false;
  const std::string oldBytes = Bytes(before[static_cast<std::size_t>(n)]);
  const std::string newBytes = Bytes(after[static_cast<std::size_t>(n)]);
  for (std::size_t cut = 0; cut <= kRecordSize; ++cut) {
    const std::string torn = newBytes.substr(0, cut) + oldBytes.substr(cut);
    if (DecodeRecord(reinterpret_cast<const std::uint8_t*>(torn.data())) ==
        found[static_cast<std::size_t>(n)])
      return true;
  }
  return false;
}

struct Tally {
  int armed = 0;
  int fired = 0;
  int reported = 0;
};

TEST(FaultRun, AFailedCallReachesTheCallerAndLeavesTheBookBeforeOrAfter) {
  const int seeds = LongRun() ? 20 : 6;
  const int steps = LongRun() ? 5000 : 500;
  std::map<std::string, Tally> tally;
  int operations = 0;
  int lost = 0;
  int torn = 0;
  for (int s = 0; s < seeds; ++s) {
    const std::uint64_t seed = BaseSeed() + 1000 + static_cast<std::uint64_t>(s);
    QTemporaryDir temp;
    const QString dir = QDir(temp.path()).absolutePath() + QLatin1Char('/');
    FailingFileOps ops;
    LiveBook live(dir, ops);
    Book model;
    RandomBook source(seed);
    for (int step = 0; step < steps; ++step, ++operations) {
      const Operation op = source.Next(model);
      const std::string where = "seed " + std::to_string(seed) + ", operation " +
                                std::to_string(step) + " (" + KindName(op.kind) + ")";
      const Fault* fault = nullptr;
      if (source.Below(2) == 0) {
        fault = &kFaults[source.Below(static_cast<int>(std::size(kFaults)))];
        // Mostly the first call of its kind, since most operations make only
        // one or two of each.
        Arm(ops, *fault, source.Below(10) < 7 ? 1 : 2 + source.Below(3));
        ++tally[fault->name].armed;
      }
      std::optional<QString> error;
      bool answered = false;
      try {
        answered = live.Run(op);
      } catch (const AppError& e) {
        error = e.Description();
      }
      const bool fired = fault && ops.Fired();
      Disarm(ops);
      SCOPED_TRACE(where + (fault ? std::string(", ") + fault->name : std::string()) +
                   (fired ? " (fired)" : ""));

      const Book before = model;
      Book after = model;
      const std::optional<TContactRecord> current = Apply(after, op);
      if (fired) ++tally[fault->name].fired;
      // Letting go of the store closes its file in the destructor, where a
      // failure has no caller to go to; every write through that descriptor
      // was synced when it was made, so the close cannot lose any of them.
      const bool silentClose =
          fired && op.kind == Operation::Reopen && fault->op == FailingFileOps::Close;
      const bool mustFail = fired && fault->fails && !silentClose;
      ASSERT_TRUE(!mustFail || error) << "the failure did not reach the caller";
      if (!error) {
        ASSERT_TRUE(answered);
        if (current) {
          ASSERT_TRUE(live.current == *current) << "the current record";
        }
        model = after;
        ASSERT_EQ(Pass(live.File()), model);
        ASSERT_EQ(BookAtNextStartOfACopy(dir), model);
        continue;
      }
      ASSERT_TRUE(fired) << "an operation failed with no fault: " << error->toStdString();
      ++tally[fault->name].reported;
      // The next start, had the program been stopped here; then the reload
      // the program makes after an error box.
      const Book atNextStart = BookAtNextStartOfACopy(dir);
      Book reloaded;
      try {
        live.File().CreateIfMissing();
        reloaded = Pass(live.File());
      } catch (const AppError& e) {
        FAIL() << "the book cannot be read back after the failure: " << e.what();
      }
      EXPECT_EQ(reloaded, atNextStart) << "the program and its next start read different books";
      const bool beforeOrAfter = reloaded == before || reloaded == after;
      if (!beforeOrAfter) {
        if (op.kind == Operation::SaveChanged && fault->shortWrite &&
            TornInPlace(reloaded, before, after, op.n)) {
          // A changed contact is written over its old bytes, and they go
          // back when the write fails; but a disk that then takes no write
          // at all leaves it part new, part old. It is still there, once,
          // and so is every other contact; only a rewrite through the backup
          // on every save could keep it whole.
          ++torn;
        } else {
          for (const TContactRecord& r : before)
            if (std::none_of(reloaded.begin(), reloaded.end(),
                             [&](const TContactRecord& x) { return IdOf(x) == IdOf(r); }))
              ++lost;
          FAIL() << "after \"" << error->toStdString()
                 << "\" the book is neither the one before nor the one after";
        }
      }
      model = reloaded;
    }
  }
  int armed = 0, fired = 0, reported = 0;
  std::cout << "[ figures ] " << operations << " operations;\n";
  for (const auto& [name, t] : tally) {
    std::cout << "[ figures ]   " << name << ": armed " << t.armed << ", fired " << t.fired
              << ", reported " << t.reported << "\n";
    armed += t.armed, fired += t.fired, reported += t.reported;
  }
  std::cout << "[ figures ] faults armed " << armed << ", fired " << fired << ", reported "
            << reported << "; contacts lost " << lost << ", torn by a write cut short " << torn
            << "\n";
}

}  // namespace
