#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Looking for a few kinds of byte in text, eight bytes at a time: nearly every
// value a book holds has none of the bytes looked for, and a word of eight is
// tested at the cost of one byte.

// The bytes a scan stops at: a few named ones, and whole ranges besides.
class ByteSet {
 public:
  static constexpr std::size_t kMostNamed = 6;

  struct Ranges {
    bool high = false;     // 0x80 and up: UTF-8 sequences, the code page's letters past ASCII
    bool control = false;  // below 0x20: line breaks, tabs and the other control bytes
  };

  template <std::size_t N>
  constexpr explicit ByteSet(const char (&named)[N], Ranges ranges = {})
      : count_(N - 1), high_(ranges.high), control_(ranges.control) {
    static_assert(N - 1 <= kMostNamed, "each named byte costs the scan a step: name a few");
    for (std::size_t i = 0; i < count_; ++i) named_[i] = static_cast<unsigned char>(named[i]);
  }

  constexpr bool Holds(unsigned char byte) const {
    if ((high_ && byte >= 0x80) || (control_ && byte < 0x20)) return true;
    for (std::size_t i = 0; i < count_; ++i)
      if (named_[i] == byte) return true;
    return false;
  }

  // Where the first byte of the set at or after `from` stands, or
  // text.size() when there is none.
  std::size_t FindIn(std::string_view text, std::size_t from = 0) const {
    std::size_t at = from;
    for (; at + 8 <= text.size(); at += 8) {
      const std::uint64_t found = In(WordAt(text.data() + at));
      if (found != 0) return at + FirstFound(found);
    }
    while (at < text.size() && !Holds(static_cast<unsigned char>(text[at]))) ++at;
    return at;
  }

  bool AnyIn(std::string_view text) const { return FindIn(text) < text.size(); }

  // How many of the bytes of `text` the set holds.
  std::size_t CountIn(std::string_view text) const {
    std::size_t count = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8)
      count += static_cast<std::size_t>(std::popcount(In(WordAt(text.data() + at))));
    for (; at < text.size(); ++at) count += Holds(static_cast<unsigned char>(text[at]));
    return count;
  }

 private:
  static constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  static constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  static constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Full;

  // For each of the eight bytes of `word` that the set holds, its top bit;
  // every other bit clear. Exact byte by byte: no byte's value spills into the
  // next one's.
  constexpr std::uint64_t In(std::uint64_t word) const {
    std::uint64_t found = high_ ? word & kHighs : 0;
    // A control byte is one whose top three bits are clear.
    if (control_) found |= ZeroBytes(word & (kOnes * 0xE0));
    for (std::size_t i = 0; i < count_; ++i) found |= ZeroBytes(word ^ (kOnes * named_[i]));
    return found;
  }

  // The top bit of each byte of `word` that is zero.
  static constexpr std::uint64_t ZeroBytes(std::uint64_t word) {
    return ~(((word & kLows) + kLows) | word | kLows);
  }

  static std::uint64_t WordAt(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
  }

  // Which of a word's bytes, in the text's order, the first one found is.
  static std::size_t FirstFound(std::uint64_t found) {
    if constexpr (std::endian::native == std::endian::little) return std::countr_zero(found) / 8;
    return std::countl_zero(found) / 8;
  }

  std::array<unsigned char, kMostNamed> named_{};
  std::size_t count_;
  bool high_;
  bool control_;
};
