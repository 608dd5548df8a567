#include "exchange/ForeignContact.h"

#include <algorithm>
#include <cstring>

std::string_view ForeignBook::Keep(std::string_view value) {
  constexpr std::size_t kBlock = 1 << 16;
  if (value.empty()) return {};
  if (blockUsed_ + value.size() > blockSize_) {
    blockSize_ = std::max(kBlock, value.size());
    blocks_.push_back(std::make_unique<char[]>(blockSize_));
    blockUsed_ = 0;
  }
  char* at = blocks_.back().get() + blockUsed_;
  std::memcpy(at, value.data(), value.size());
  blockUsed_ += value.size();
  return {at, value.size()};
}
