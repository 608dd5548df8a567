#include <gtest/gtest.h>

#include <map>
#include <random>

#include "exchange/KeyCounter.h"

namespace {

TEST(KeyCounter, EachKeyIsCountedOnItsOwnAsTheTableGrows) {
  std::mt19937_64 random(5);
  std::vector<std::uint64_t> keys;
  // Keys that share their low bits land on one slot and must still be told
  // apart, and zero is a key like any other.
  for (std::uint64_t i = 0; i < 40; ++i) keys.push_back(i << 40);
  for (int i = 0; i < 5000; ++i) keys.push_back(random());
  KeyCounter counter;
  std::map<std::uint64_t, int> expected;
  for (int round = 0; round < 20000; ++round) {
    const std::uint64_t key = keys[random() % keys.size()];
    ASSERT_EQ(counter.Count(key), ++expected[key]) << "round " << round;
  }
}

}  // namespace
