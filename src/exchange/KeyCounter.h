#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// How many times each key has come so far, for keys that are hashes already
// (their low bits spread well). One flat table: a node for each of a hundred
// thousand contacts would cost more than all the rest of an export.
class KeyCounter {
 public:
  // Counts `key` once more and gives how many times it has come, this one
  // among them.
  int Count(std::uint64_t key);

 private:
  void Grow();

  std::vector<std::pair<std::uint64_t, int>> slots_;  // a count of 0 is an empty slot
  std::size_t used_ = 0;
};
