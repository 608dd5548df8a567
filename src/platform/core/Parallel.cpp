#include "platform/core/Parallel.h"

#include <algorithm>
#include <atomic>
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

void SplitAcrossThreads(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next = 0;
  std::mutex failing;
  std::exception_ptr failure;
  const auto takePieces = [&] {
    try {
      for (std::size_t k = next++; k < count; k = next++) work(k);
    } catch (...) {
      next = count;
      const std::lock_guard lock(failing);
      if (!failure) failure = std::current_exception();
    }
  };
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
