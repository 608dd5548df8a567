#include "exchange/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// The threads that take part, this one among them: one for each core.
std::size_t Workers() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

void SideBySide(std::size_t count, const std::function<void(std::size_t)>& task) {
  // Each thread takes the next task when it is done with one, so that a
  // thread the system holds back holds back only the task at hand.
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t k = next++; k < count; k = next++) task(k);
  };
  std::vector<std::thread> threads;
  for (std::size_t i = 1; i < std::min(count, Workers()); ++i) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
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
