#include "exchange/ForeignContact.h"

#include <algorithm>
#include <cstring>
#include <iterator>

std::string_view KeptValues::Keep(std::string_view value) {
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

void ForeignBook::AppendParts(std::vector<ForeignPart> parts) {
  for (ForeignPart& part : parts) {
    if (contacts.empty()) {
      contacts = std::move(part.contacts);
    } else {
      contacts.insert(contacts.end(), std::make_move_iterator(part.contacts.begin()),
                      std::make_move_iterator(part.contacts.end()));
    }
    fileNotes.insert(fileNotes.end(), part.fileNotes.begin(), part.fileNotes.end());
    partsKept_.push_back(std::move(part.kept));
  }
}
