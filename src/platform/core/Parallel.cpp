#include "platform/core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Asked once: the C library reads the count of processors from /sys on every
// call, which costs more than the work of a small piece.
std::size_t AvailableThreads() {
  static const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  return threads;
}

namespace {

// Takes the next piece until none is left. A piece that fails leaves the
// pieces not yet begun undone, and the first failure is kept for the caller.
void TakePieces(std::atomic<std::size_t>& next, std::size_t count,
                const std::function<void(std::size_t)>& work, std::mutex& failing,
                std::exception_ptr& failure) {
  try {
    for (std::size_t k = next++; k < count; k = next++) work(k);
  } catch (...) {
    next = count;
    const std::lock_guard lock(failing);
    if (!failure) failure = std::current_exception();
  }
}

}  // namespace

void SplitAcrossThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  std::mutex failing;
  std::exception_ptr failure;
  const auto takePieces = [&] { TakePieces(next, count, work, failing, failure); };
  const std::size_t threads = std::min(count, AvailableThreads());
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  try {
    for (std::size_t i = 1; i < threads; ++i) helpers.emplace_back(takePieces);
  } catch (const std::system_error&) {
    // No thread to spare: the ones started, and this one, share the pieces.
  }
  takePieces();
  for (std::thread& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

std::size_t PiecesFor(std::size_t size, std::size_t perPiece, std::size_t most) {
  return std::clamp<std::size_t>(size / perPiece, 1, std::max<std::size_t>(most, 1));
}

// The team's helpers wait for the next round spinning a little while before
// they sleep, and the caller for the helpers: rounds of a long run follow one
// another within less time than a sleeping thread takes to be woken.
namespace {

constexpr int kSpins = 4000;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

struct ThreadTeam::Impl {
  std::mutex guard;
  std::condition_variable wake;
  std::condition_variable done;
  std::atomic<std::uint64_t> round = 0;
  std::atomic<bool> stopping = false;
  // Set before the round is counted up, read once it is seen counted up.
  std::atomic<const std::function<void(std::size_t)>*> work = nullptr;
  std::atomic<std::size_t> count = 0;
  std::atomic<std::size_t> next = 0;
  std::atomic<std::size_t> running = 0;  // helpers not yet through this round
  std::exception_ptr failure;
  std::vector<std::thread> helpers;

  void TakePieces(const std::function<void(std::size_t)>& work, std::size_t count) {
    ::TakePieces(next, count, work, guard, failure);
  }

  void Help() {
    std::uint64_t seen = 0;
    for (;;) {
      std::uint64_t now = round.load();
      for (int i = 0; i < kSpins && now == seen && !stopping; ++i) {
        Pause();
        now = round.load();
      }
      if (now == seen) {
        std::unique_lock lock(guard);
        wake.wait(lock, [&] { return stopping || round.load() != seen; });
        now = round.load();
      }
      if (stopping) return;
      seen = now;
      TakePieces(*work.load(), count.load());
      if (running.fetch_sub(1) == 1) {
        const std::lock_guard lock(guard);
        done.notify_one();
      }
    }
  }
};

ThreadTeam::ThreadTeam(std::size_t threads) : impl_(std::make_unique<Impl>()) {
  const std::size_t wanted = std::min(std::max<std::size_t>(threads, 1), AvailableThreads());
  impl_->helpers.reserve(wanted - 1);
  try {
    for (std::size_t i = 1; i < wanted; ++i) impl_->helpers.emplace_back([this] { impl_->Help(); });
  } catch (const std::system_error&) {
    // No thread to spare: the ones started, and the caller's, do the work.
  }
}

ThreadTeam::~ThreadTeam() {
  {
    const std::lock_guard lock(impl_->guard);
    impl_->stopping = true;
  }
  impl_->wake.notify_all();
  for (std::thread& helper : impl_->helpers) helper.join();
}

void ThreadTeam::Split(std::size_t count, const std::function<void(std::size_t)>& work) {
  Impl& team = *impl_;
  {
    const std::lock_guard lock(team.guard);
    team.work = &work;
    team.count = count;
    team.next = 0;
    team.failure = nullptr;
    team.running = team.helpers.size();
    ++team.round;
  }
  team.wake.notify_all();
  team.TakePieces(work, count);
  for (int i = 0; i < kSpins && team.running.load() != 0; ++i) Pause();
  std::unique_lock lock(team.guard);
  team.done.wait(lock, [&] { return team.running.load() == 0; });
  if (team.failure) std::rethrow_exception(team.failure);
}
