#pragma once

#include <string_view>

// Letter case as the sort by name and the search see it: only the 26 letters
// a-z and A-Z have a case. Every other byte, accented letters included, is
// only itself, so that the same book sorts and searches alike on every
// machine whatever its locale.
inline unsigned char FoldUp(unsigned char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}
inline unsigned char FoldDown(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// The name order: both folded to capitals and compared as unsigned bytes;
// the first difference decides, and a prefix comes first. <0, 0 or >0.
int CompareNames(std::string_view a, std::string_view b);
