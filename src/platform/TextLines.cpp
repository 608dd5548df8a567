#include "platform/TextLines.h"

#include <algorithm>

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
