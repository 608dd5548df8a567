#include "platform/TextLines.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

QString TextLines::operator[](qsizetype line) const {
  const auto at = static_cast<std::size_t>(line);
  const std::size_t from = at == 0 ? 0 : Ends()[at - 1];
  const std::string_view bytes = Bytes().substr(from, Ends()[at] - from);
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (const char byte : bytes) *out++ = (*characters_)[static_cast<unsigned char>(byte)];
  return text;
}

TextLines::operator QStringList() const {
  QStringList lines;
  lines.reserve(size());
  for (qsizetype line = 0; line < size(); ++line) lines.push_back((*this)[line]);
  return lines;
}

bool TextLines::operator==(const TextLines& other) const {
  if (!std::equal(Ends().begin(), Ends().end(), other.Ends().begin(), other.Ends().end()))
    return false;
  if (characters_ == other.characters_) return Bytes() == other.Bytes();
  return static_cast<QStringList>(*this) == static_cast<QStringList>(other);
}

namespace {

// From this size a buffer is mapped.
constexpr std::size_t kMapped = std::size_t{1} << 20;

}  // namespace

void* TextLines::Resize(void* block, std::size_t& mapped, std::size_t size) {
  if (mapped == 0 && size < kMapped) {
    void* grown = std::realloc(block, size);
    if (!grown) throw std::bad_alloc();
    return grown;
  }
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t length = (size + page - 1) / page * page;
  if (mapped != 0) {
    void* moved = ::mremap(block, mapped, length, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    mapped = length;
    return moved;
  }
  // A heap block outgrown: into a mapping of its own, copied once.
  void* fresh = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (fresh == MAP_FAILED) throw std::bad_alloc();
  if (block) {
    std::memcpy(fresh, block, std::min(size, ::malloc_usable_size(block)));
    std::free(block);
  }
  mapped = length;
  return fresh;
}

void TextLines::Release(void* block, std::size_t mapped) {
  if (mapped != 0)
    ::munmap(block, mapped);
  else
    std::free(block);
}
