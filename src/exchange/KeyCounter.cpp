#include "exchange/KeyCounter.h"

#include <algorithm>

int KeyCounter::Count(std::uint64_t key) {
  if (2 * (used_ + 1) > slots_.size()) Grow();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = key & mask;; i = (i + 1) & mask) {
    auto& [slotKey, count] = slots_[i];
    if (count == 0) {
      slotKey = key;
      ++used_;
      return count = 1;
    }
    if (slotKey == key) return ++count;
  }
}

void KeyCounter::Grow() {
  std::vector<std::pair<std::uint64_t, int>> old(std::max<std::size_t>(64, 2 * slots_.size()));
  old.swap(slots_);
  const std::size_t mask = slots_.size() - 1;
  for (const auto& [key, count] : old) {
    if (count == 0) continue;
    std::size_t i = key & mask;
    while (slots_[i].second != 0) i = (i + 1) & mask;
    slots_[i] = {key, count};
  }
}
