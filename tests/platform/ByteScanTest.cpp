// The eight-bytes-at-a-time scan: a byte looked for is found wherever it
// stands, in a whole word or in the bytes after the last one, and no other
// byte is ever taken for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ByteScan.h"

namespace {

struct SetCase {
  const char* name;
  ByteSet set;
  std::vector<unsigned char> in;   // bytes the set holds
  std::vector<unsigned char> out;  // neighbours that it must not take
};

const std::vector<SetCase>& SetCases() {
  static const std::vector<SetCase> cases = {
      {"the CSV export's quoted bytes",
       ByteSet(",\"\r\n"),
       {',', '"', '\r', '\n'},
       {'+', '-', '!', '#', '\f', '\v', 0x0E, 0x00, 0xAC}},
      {"the vCard escapes and what is past ASCII",
       ByteSet(",;\\\r\n", {.high = true}),
       {',', ';', '\\', '\r', '\n', 0x80, 0xE9, 0xFF},
       {'+', ':', '[', ']', 0x7F, 0x00}},
      {"past ASCII", ByteSet("", {.high = true}), {0x80, 0xA0, 0xC3, 0xFF}, {0x7F, 0x00, 'a'}},
      {"control bytes",
       ByteSet("", {.control = true}),
       {0x00, 0x01, '\t', '\n', '\r', 0x1F},
       {0x20, 0x7F, 0x80, 0x9F, 0xE0}},
  };
  return cases;
}

// Lengths and places around every word boundary of a field's size.
constexpr std::size_t kLengths[] = {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 50, 60};

TEST(ByteScan, AByteOfTheSetIsFoundAtEveryPlaceAroundTheWordBoundaries) {
  for (const SetCase& c : SetCases()) {
    for (const std::size_t length : kLengths) {
      for (std::size_t at = 0; at < length; ++at) {
        for (const unsigned char byte : c.in) {
          SCOPED_TRACE(std::string(c.name) + ": byte " + std::to_string(byte) + " at " +
                       std::to_string(at) + " of " + std::to_string(length));
          std::string text(length, 'a');
          text[at] = static_cast<char>(byte);
          EXPECT_EQ(c.set.FindIn(text), at);
          EXPECT_TRUE(c.set.AnyIn(text));
          EXPECT_EQ(c.set.CountIn(text), 1u);
          // Looking from past it finds nothing; from it, finds it.
          EXPECT_EQ(c.set.FindIn(text, at + 1), length);
          EXPECT_EQ(c.set.FindIn(text, at), at);
        }
      }
    }
  }
}

TEST(ByteScan, TheBytesBesideTheSetAreNeverTakenForIt) {
  for (const SetCase& c : SetCases()) {
    for (const std::size_t length : kLengths) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(length) + " bytes");
      // Every neighbour at every place, then one byte of the set last: a
      // borrow from one byte into the next would be found first.
      for (const unsigned char other : c.out) {
        std::string text(length, static_cast<char>(other));
        EXPECT_FALSE(c.set.AnyIn(text)) << "byte " << int{other};
        EXPECT_EQ(c.set.CountIn(text), 0u) << "byte " << int{other};
        text.back() = static_cast<char>(c.in.front());
        EXPECT_EQ(c.set.FindIn(text), length - 1) << "byte " << int{other};
      }
    }
  }
}

TEST(ByteScan, EveryByteOfTheSetIsCountedWhereverItStands) {
  // Bytes of the set side by side, and each beside the byte one below it,
  // which an inexact test of a word would count as well.
  const ByteSet quote("\"");
  const struct {
    const char* what;
    std::string text;
    std::size_t count;
  } cases[] = {
      {"none", "abcdefghijklmnop", 0},
      {"seventeen in a row", std::string(17, '"'), 17},
      {"each after a byte one above", std::string(8, '#') + "\"#\"#\"#\"#\"", 5},
      {"each before a byte one below", "\"!\"!\"!\"!\"!\"!\"!\"!\"", 9},
      {"the last byte of each word", "abcdefg\"abcdefg\"abcdefg\"", 3},
      {"the first byte after the last word", "abcdefgh\"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(quote.CountIn(c.text), c.count);
  }
}

TEST(ByteScan, AnEmptyTextOrOneWithoutTheSetIsScannedToItsEnd) {
  const ByteSet set(",", {.high = true, .control = true});
  EXPECT_EQ(set.FindIn(""), 0u);
  EXPECT_FALSE(set.AnyIn(""));
  EXPECT_EQ(set.CountIn(""), 0u);
  const std::string plain = "Rua do Sol 12 - 3 Esq. (Lisboa)";
  EXPECT_EQ(set.FindIn(plain), plain.size());
  EXPECT_EQ(set.FindIn(plain, plain.size()), plain.size());
}

}  // namespace
