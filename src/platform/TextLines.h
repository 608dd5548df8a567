#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <string_view>

// Lines of text kept as one byte a character, end to end in one buffer, each
// byte standing for the character a table of 256 gives it: a long listing of
// single-byte text is a few allocations and a byte a character, instead of
// a string a line, and a copy shares the buffer until either changes. A
// line becomes a QString only when asked for.
class TextLines {
 public:
  using Characters = std::array<char16_t, 256>;
  // `characters` outlives the lines and their copies.
  explicit TextLines(const Characters& characters)
      : characters_(&characters), data_(std::make_shared<Data>()) {}

  // Adds to the line being built.
  void Append(std::string_view bytes) { Own().bytes.Append(bytes.data(), bytes.size()); }
  // Closes the line being built, empty when nothing was added to it.
  void EndLine() {
    Data& data = Own();
    const std::size_t end = data.bytes.Size();
    data.ends.Append(&end, 1);
  }
  void AppendLine(std::string_view bytes) {
    Append(bytes);
    EndLine();
  }
  // Room for `bytes` bytes in `lines` lines, so that a long text grows
  // without being moved along the way.
  void Reserve(std::size_t bytes, std::size_t lines) {
    Data& data = Own();
    data.bytes.Reserve(bytes);
    data.ends.Reserve(lines);
  }

  // Drops every line, keeping the room they took.
  void Clear() {
    Data& data = Own();
    data.bytes.Clear();
    data.ends.Clear();
  }

  // Room at the end for `bytes` more bytes in `lines` more lines, which
  // CopyLines fills (on any thread) before anything else changes the lines.
  // The lines may move: a room taken before is no longer theirs.
  struct Room {
    char* bytes;
    std::size_t* ends;
    std::size_t start;
  };
  Room Extend(std::size_t bytes, std::size_t lines) {
    Data& data = Own();
    const std::size_t start = data.bytes.Size();
    char* room = data.bytes.Grow(bytes);
    return {room, data.ends.Grow(lines), start};
  }
  // The room the lines of `part` take, every one of them closed.
  static std::size_t BytesOf(const TextLines& part) { return part.Bytes().size(); }
  static std::size_t LinesOf(const TextLines& part) { return part.Ends().size(); }
  static void CopyLines(const TextLines& part, const Room& into) {
    const std::string_view bytes = part.Bytes();
    if (!bytes.empty()) std::memcpy(into.bytes, bytes.data(), bytes.size());
    const std::span<const std::size_t> ends = part.Ends();
    for (std::size_t i = 0; i < ends.size(); ++i) into.ends[i] = into.start + ends[i];
  }

  qsizetype size() const { return static_cast<qsizetype>(data_->ends.Size()); }
  bool isEmpty() const { return size() == 0; }
  QString operator[](qsizetype line) const;
  QString back() const { return (*this)[size() - 1]; }
  operator QStringList() const;

  bool operator==(const TextLines& other) const;

 private:
  // Memory of its own for a growing buffer: a small one from the heap, a
  // large one mapped, so that growing it moves its pages, never copies them
  // (the heap serves large blocks too once large ones were freed, and then
  // grows them by a copy).
  static void* Resize(void* block, std::size_t& mapped, std::size_t size);
  static void Release(void* block, std::size_t mapped);

  // A growing array of plain values in memory of its own (Resize).
  template <typename T>
  class Buffer {
   public:
    Buffer() = default;
    Buffer(const Buffer& other) {
      Reserve(other.size_);
      Append(other.items_, other.size_);
    }
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { Release(items_, mapped_); }

    void Append(const T* items, std::size_t count) {
      if (size_ + count > capacity_) Reserve(std::max(size_ + count, 2 * capacity_));
      if (count > 0) std::memcpy(items_ + size_, items, count * sizeof(T));
      size_ += count;
    }
    // `count` more items, left for the caller to write.
    T* Grow(std::size_t count) {
      if (size_ + count > capacity_) Reserve(std::max(size_ + count, 2 * capacity_));
      T* room = items_ + size_;
      size_ += count;
      return room;
    }
    void Clear() { size_ = 0; }
    void Reserve(std::size_t capacity) {
      if (capacity <= capacity_) return;
      items_ = static_cast<T*>(Resize(items_, mapped_, capacity * sizeof(T)));
      capacity_ = capacity;
    }
    std::size_t Size() const { return size_; }
    const T* Items() const { return items_; }

   private:
    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t mapped_ = 0;  // the bytes mapped for items_; 0 for heap memory
  };

  struct Data {
    Buffer<char> bytes;
    Buffer<std::size_t> ends;
  };

  // The buffer for a change, no longer shared with a copy.
  Data& Own() {
    if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
    return *data_;
  }

  std::string_view Bytes() const { return {data_->bytes.Items(), data_->bytes.Size()}; }
  std::span<const std::size_t> Ends() const { return {data_->ends.Items(), data_->ends.Size()}; }

  const Characters* characters_;
  std::shared_ptr<Data> data_;
};
