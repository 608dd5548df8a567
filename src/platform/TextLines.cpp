#include "platform/TextLines.h"

QString TextLines::operator[](qsizetype line) const {
  const qsizetype from = line == 0 ? 0 : ends_[line - 1];
  QString text(ends_[line] - from, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (qsizetype at = from; at < ends_[line]; ++at)
    *out++ = (*characters_)[static_cast<unsigned char>(bytes_[at])];
  return text;
}

TextLines::operator QStringList() const {
  QStringList lines;
  lines.reserve(size());
  for (qsizetype line = 0; line < size(); ++line) lines.push_back((*this)[line]);
  return lines;
}

bool TextLines::operator==(const TextLines& other) const {
  if (ends_ != other.ends_) return false;
  if (characters_ == other.characters_) return bytes_ == other.bytes_;
  return static_cast<QStringList>(*this) == static_cast<QStringList>(other);
}
