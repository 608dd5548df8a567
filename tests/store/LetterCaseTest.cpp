#include <gtest/gtest.h>

#include <string>

#include "store/LetterCase.h"

namespace {

// Windows-1252 bytes: \xE9 is é, \xC9 is É.
struct OrderCase {
  const char* a;
  const char* b;
  int order;  // the sign of CompareNames(a, b)
};

TEST(LetterCase, NamesCompareWithOnlyTheAsciiLettersFolded) {
  const OrderCase cases[] = {
      {"alice", "Alice", 0},
      {"ALICE", "bob", -1},
      {"bob", "Alice", 1},
      {"Zed", "\xE9mile", -1},
      {"\xC9mile", "\xE9mile", -1},  // accents keep their case
      {"Ann", "Anne", -1},
      {"", "a", -1},
      {"", "", 0},
      {"a_b", "aZ", 1},
      {"[x", "zz", 1},   // folded to capitals, '[' follows 'Z'
      {"\xFF", "z", 1},  // bytes compare unsigned
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    const int got = CompareNames(c.a, c.b);
    EXPECT_EQ((got > 0) - (got < 0), c.order);
    const int back = CompareNames(c.b, c.a);
    EXPECT_EQ((back > 0) - (back < 0), -c.order);
  }
}

}  // namespace
