#include "PlainBook.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "output/ClipboardText.h"
#include "platform/core/TextCodec.h"
#include "store/TContactRecord.h"

namespace {

unsigned char Up(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

std::string_view StoredField(const std::uint8_t* record, std::size_t offset, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(record[offset], capacity);
  return {reinterpret_cast<const char*>(record + offset + 1), length};
}

void AppendQuoted(std::string& out, std::string_view field) {
  if (field.find_first_of("\t\r\n\"") == std::string_view::npos) {
    out.append(field);
    return;
  }
  out.push_back('"');
  for (const char c : field) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

}  // namespace

QString PlainClipboardText(const std::vector<std::uint8_t>& records, std::string& text) {
  // Name, address, city, phone, mobile, e-mail, birth date, notes: offset
  // and capacity of each in the record.
  static constexpr std::size_t kFields[8][2] = {{0, 50},   {51, 50},  {102, 25}, {128, 15},
                                                {160, 15}, {187, 35}, {176, 10}, {223, 60}};
  text = kClipboardHeader;
  for (std::size_t at = 0; at + kRecordSize <= records.size(); at += kRecordSize) {
    for (int f = 0; f < 8; ++f) {
      if (f > 0) text.push_back('\t');
      AppendQuoted(text, StoredField(records.data() + at, kFields[f][0], kFields[f][1]));
    }
    text.append("\r\n");
  }
  return FromStored(text);
}

void PlainBook::Read(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  struct stat status {};
  if (fd < 0 || ::fstat(fd, &status) != 0) std::abort();
  bytes_.resize(static_cast<std::size_t>(status.st_size));
  for (std::size_t done = 0; done < bytes_.size();) {
    const ssize_t got = ::read(fd, bytes_.data() + done, bytes_.size() - done);
    if (got <= 0) std::abort();
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
}

std::size_t PlainBook::Count() const { return bytes_.size() / kRecordSize; }

void PlainBook::Sort() {
  const std::size_t count = Count();
  keys_.resize(count);
  arena_.resize(count * 50);
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = bytes_.data() + i * kRecordSize;
    const std::size_t length = std::min<std::size_t>(record[0], 50);
    std::uint64_t prefix = 0;
    for (std::size_t k = 0; k < 8; ++k) prefix = prefix << 8 | (k < length ? Up(record[1 + k]) : 0);
    const std::size_t tail = length > 8 ? length - 8 : 0;
    for (std::size_t k = 0; k < tail; ++k) arena_[used + k] = static_cast<char>(Up(record[9 + k]));
    keys_[i] = {prefix, static_cast<std::uint32_t>(used), static_cast<std::uint16_t>(length),
                static_cast<std::uint32_t>(i)};
    used += tail;
  }
  const char* arena = arena_.data();
  std::sort(keys_.begin(), keys_.end(), [arena](const Key& a, const Key& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int la = a.length > 8 ? a.length - 8 : 0;
    const int lb = b.length > 8 ? b.length - 8 : 0;
    const int c =
        std::memcmp(arena + a.rest, arena + b.rest, static_cast<std::size_t>(std::min(la, lb)));
    if (c != 0) return c < 0;
    if (a.length != b.length) return a.length < b.length;
    return a.index < b.index;
  });
  sorted_.resize(bytes_.size());
  for (std::size_t i = 0; i < count; ++i)
    std::memcpy(sorted_.data() + i * kRecordSize, bytes_.data() + keys_[i].index * kRecordSize,
                kRecordSize);
}

void WriteAndSync(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) std::abort();
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put <= 0) std::abort();
    done += static_cast<std::size_t>(put);
  }
  if (::fsync(fd) != 0) std::abort();
  ::close(fd);
}
