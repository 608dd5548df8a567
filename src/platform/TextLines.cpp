#include "platform/TextLines.h"

QString TextLines::operator[](qsizetype line) const {
  const std::vector<std::size_t>& ends = data_->ends;
  const auto at = static_cast<std::size_t>(line);
  const std::size_t from = at == 0 ? 0 : ends[at - 1];
  QString text(static_cast<qsizetype>(ends[at] - from), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (std::size_t i = from; i < ends[at]; ++i)
    *out++ = (*characters_)[static_cast<unsigned char>(data_->bytes[i])];
  return text;
}

TextLines::operator QStringList() const {
  QStringList lines;
  lines.reserve(size());
  for (qsizetype line = 0; line < size(); ++line) lines.push_back((*this)[line]);
  return lines;
}

bool TextLines::operator==(const TextLines& other) const {
  if (data_->ends != other.data_->ends) return false;
  if (characters_ == other.characters_) return data_->bytes == other.data_->bytes;
  return static_cast<QStringList>(*this) == static_cast<QStringList>(other);
}
