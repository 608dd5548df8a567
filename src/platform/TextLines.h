#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <string_view>

// Lines of text kept as one byte a character, end to end in one buffer, each
// byte standing for the character a table of 256 gives it: a long listing of
// single-byte text is a few allocations and a byte a character, instead of
// a string a line, and a copy shares the buffer. A line becomes a QString
// only when asked for.
class TextLines {
 public:
  using Characters = std::array<char16_t, 256>;
  // `characters` outlives the lines and their copies.
  explicit TextLines(const Characters& characters) : characters_(&characters) {}

  // Adds to the line being built.
  void Append(std::string_view bytes) {
    const qsizetype at = bytes_.size();
    bytes_.resize(at + static_cast<qsizetype>(bytes.size()));
    std::memcpy(bytes_.data() + at, bytes.data(), bytes.size());
  }
  // Closes the line being built, empty when nothing was added to it.
  void EndLine() { ends_.push_back(bytes_.size()); }
  void AppendLine(std::string_view bytes) {
    Append(bytes);
    EndLine();
  }
  // Room for `bytes` bytes in `lines` lines, so that a long text grows
  // without being copied along the way.
  void Reserve(qsizetype bytes, qsizetype lines) {
    bytes_.reserve(bytes);
    ends_.reserve(lines);
  }

  qsizetype size() const { return ends_.size(); }
  bool isEmpty() const { return ends_.isEmpty(); }
  QString operator[](qsizetype line) const;
  QString back() const { return (*this)[size() - 1]; }
  operator QStringList() const;

  bool operator==(const TextLines& other) const;

 private:
  const Characters* characters_;
  QByteArray bytes_;
  QList<qsizetype> ends_;
};
