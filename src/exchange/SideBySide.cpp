#include "exchange/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The threads that take part, this one among them: one for each core.
std::size_t Workers() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

void SideBySide(std::size_t count, const std::function<void(std::size_t)>& task) {
  // Each thread takes the next task when it is done with one, so that a
  // thread the system holds back holds back only the task at hand.
  std::atomic<std::size_t> next = 0;
  // The first task to fail (running out of memory, say) stops the others
  // taking more, and its exception reaches the caller here: one that left a
  // thread would end the program.
  std::mutex failing;
  std::exception_ptr failure;
  const auto work = [&] {
    try {
      for (std::size_t k = next++; k < count; k = next++) task(k);
    } catch (...) {
      next = count;
      const std::lock_guard lock(failing);
      if (!failure) failure = std::current_exception();
    }
  };
  const std::size_t workers = std::min(count, Workers());
  std::vector<std::thread> threads;
  threads.reserve(workers);
  try {
    for (std::size_t i = 1; i < workers; ++i) threads.emplace_back(work);
  } catch (const std::system_error&) {
    // No thread to spare: the ones there are, this one among them, do it all.
  }
  work();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

std::size_t PartsFor(std::size_t size, std::size_t perPart) {
  return std::clamp<std::size_t>(size / perPart, 1, 4 * Workers());
}

std::vector<ForeignPart> ReadInParts(const std::vector<std::size_t>& starts, std::size_t end,
                                     int firstLine, const PartReader& read,
                                     const PartFinisher& finish) {
  const std::size_t count = starts.size();
  const auto readPart = [&](std::size_t k, std::size_t from) {
    ForeignPart part = read(from, k + 1 < count ? starts[k + 1] : end);
    part.count = part.contacts.size();
    if (finish) finish(part);
    return part;
  };
  std::vector<ForeignPart> parts(count);
  SideBySide(count, [&](std::size_t k) { parts[k] = readPart(k, starts[k]); });

  std::size_t at = starts.empty() ? end : starts[0];
  int line = firstLine;
  int position = 0;
  for (std::size_t k = 0; k < count; ++k) {
    if (at != starts[k]) parts[k] = readPart(k, at);
    for (ForeignContact& contact : parts[k].contacts) {
      contact.position += position;
      contact.line += line - 1;
    }
    for (ContactNotes& notes : parts[k].notes) {
      notes.position += position;
      notes.line += line - 1;
    }
    parts[k].errorLine += line - 1;
    position += static_cast<int>(parts[k].count);
    line += parts[k].stopLine - 1;
    at = parts[k].stop;
  }
  return parts;
}
