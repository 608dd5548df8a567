#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
  void Append(std::string_view bytes) { Own().bytes.append(bytes); }
  // Closes the line being built, empty when nothing was added to it.
  void EndLine() {
    Data& data = Own();
    data.ends.push_back(data.bytes.size());
  }
  void AppendLine(std::string_view bytes) {
    Append(bytes);
    EndLine();
  }
  // Room for `bytes` bytes in `lines` lines, so that a long text grows
  // without being copied along the way.
  void Reserve(std::size_t bytes, std::size_t lines) {
    Data& data = Own();
    data.bytes.reserve(bytes);
    data.ends.reserve(lines);
  }

  qsizetype size() const { return static_cast<qsizetype>(data_->ends.size()); }
  bool isEmpty() const { return data_->ends.empty(); }
  QString operator[](qsizetype line) const;
  QString back() const { return (*this)[size() - 1]; }
  operator QStringList() const;

  bool operator==(const TextLines& other) const;

 private:
  struct Data {
    std::string bytes;
    std::vector<std::size_t> ends;
  };

  // The buffer for a change, no longer shared with a copy.
  Data& Own() {
    if (data_.use_count() > 1) data_ = std::make_shared<Data>(*data_);
    return *data_;
  }

  const Characters* characters_;
  std::shared_ptr<Data> data_;
};
