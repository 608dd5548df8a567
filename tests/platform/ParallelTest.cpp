// Work split across threads: every piece done once, a failure on any thread
// handed back to the caller, and a machine that will start no thread still
// doing all the work.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Parallel.h"
#include "support/Unprivileged.h"

namespace {

TEST(SplitAcrossThreads, EveryPieceIsDoneExactlyOnceWhateverTheirNumber) {
  const std::size_t threads = AvailableThreads();
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, threads - 1,
                                  threads, threads + 1, std::size_t{1000}}) {
    SCOPED_TRACE(std::to_string(count) + " pieces");
    std::vector<std::atomic<int>> done(count);
    SplitAcrossThreads(count, [&](std::size_t k) { ++done[k]; });
    for (std::size_t k = 0; k < count; ++k) EXPECT_EQ(done[k], 1) << "piece " << k;
  }
}

TEST(SplitAcrossThreads, APieceThatFailsOnAnotherThreadFailsTheCallerInsteadOfEndingTheProgram) {
  if (AvailableThreads() < 2) GTEST_SKIP() << "one core: no other thread";
  const std::thread::id caller = std::this_thread::get_id();
  std::atomic<bool> failed = false;
  const auto work = [&](std::size_t) {
    if (std::this_thread::get_id() != caller) {
      failed = true;
      throw std::bad_alloc();
    }
    // The caller's own pieces wait, so that another thread gets one.
    for (int i = 0; i < 1000 && !failed; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  };
  EXPECT_THROW(SplitAcrossThreads(64, work), std::bad_alloc);
  EXPECT_TRUE(failed);
}

TEST(SplitAcrossThreads, APieceThatFailsLeavesThePiecesNotYetBegunUndone) {
  constexpr std::size_t kPieces = 10000;
  std::atomic<std::size_t> begun = 0;
  const auto work = [&](std::size_t k) {
    ++begun;
    if (k == 0) throw std::runtime_error("the first piece fails");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  EXPECT_THROW(SplitAcrossThreads(kPieces, work), std::runtime_error);
  // Each thread finishes the piece at hand and takes no other.
  EXPECT_LT(begun, kPieces / 10);
}

// Root may start threads past any limit: the test runs as nobody.
TEST(SplitAcrossThreads, WhenTheSystemStartsNoThreadTheCallerDoesAllThePieces) {
  if (RunUnprivilegedIfRoot()) return;
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_NPROC, &before), 0);
  rlimit none = before;
  none.rlim_cur = 0;
  ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &none), 0);
  bool startsThreads = true;
  try {
    std::thread([] {}).join();
  } catch (const std::system_error&) {
    startsThreads = false;
  }
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> doneOn(64);
  EXPECT_NO_THROW(SplitAcrossThreads(
      doneOn.size(), [&](std::size_t k) { doneOn[k] = std::this_thread::get_id(); }));
  ASSERT_EQ(::setrlimit(RLIMIT_NPROC, &before), 0);
  ASSERT_FALSE(startsThreads) << "the limit let a thread start: the test proves nothing";
  for (const std::thread::id id : doneOn) EXPECT_EQ(id, caller);
}

TEST(PiecesFor, OnePiecePerShareOfTheWorkAtLeastOneAndNoMoreThanTheMost) {
  const struct {
    std::size_t size, perPiece, most, pieces;
  } cases[] = {
      {0, 10, 4, 1},  {9, 10, 4, 1},    {10, 10, 4, 1},   {39, 10, 4, 3},
      {40, 10, 4, 4}, {1000, 10, 4, 4}, {1000, 10, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " by " + std::to_string(c.perPiece) + ", at most " +
                 std::to_string(c.most));
    EXPECT_EQ(PiecesFor(c.size, c.perPiece, c.most), c.pieces);
  }
}

TEST(ThreadTeam, EachRoundDoesEveryPieceOnceOnTheSameThreads) {
  for (const std::size_t threads : {std::size_t{1}, std::size_t{2}, AvailableThreads() + 3}) {
    SCOPED_TRACE(std::to_string(threads) + " threads asked for");
    ThreadTeam team(threads);
    std::mutex guard;
    std::set<std::thread::id> seen;
    for (std::size_t round = 0; round < 200; ++round) {
      const std::size_t count = round % 7 == 0 ? 0 : 1 + round % 40;
      std::vector<std::atomic<int>> done(count);
      team.Split(count, [&](std::size_t k) {
        ++done[k];
        const std::lock_guard lock(guard);
        seen.insert(std::this_thread::get_id());
      });
      for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(done[k], 1) << "round " << round;
    }
    // Never more threads than asked for, the caller's among them.
    EXPECT_LE(seen.size(), std::min(threads, AvailableThreads()));
  }
}

TEST(ThreadTeam, ARoundThatFailsFailsTheCallerAndTheTeamWorksOn) {
  ThreadTeam team(4);
  for (int attempt = 0; attempt < 20; ++attempt) {
    std::atomic<int> begun = 0;
    EXPECT_THROW(team.Split(100,
                            [&](std::size_t k) {
                              ++begun;
                              if (k == 3) throw std::runtime_error("piece 3 fails");
                            }),
                 std::runtime_error);
    std::atomic<int> done = 0;
    EXPECT_NO_THROW(team.Split(50, [&](std::size_t) { ++done; }));
    EXPECT_EQ(done, 50);
  }
}

}  // namespace
