#include "platform/core/TextCodec.h"

#include <QList>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the C1
// control of the same value, as Windows itself converts them, so that every
// stored byte survives a trip to the screen and back.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ToUnicode(std::uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

// The byte of a character, or nothing when the code page cannot hold it.
std::optional<char> ByteOf(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<char>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == code) return static_cast<char>(0x80 + i);
  }
  return std::nullopt;
}

char ToByte(char32_t code) { return ByteOf(code).value_or('?'); }

}  // namespace

QString FromStored(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (char byte : bytes) *out++ = QChar(ToUnicode(static_cast<std::uint8_t>(byte)));
  return text;
}

std::string ToStored(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  // Code points rather than UTF-16 units: a character outside the basic plane
  // is one character, so it becomes one '?', not two.
  for (char32_t code : text.toUcs4()) bytes.push_back(ToByte(code));
  return bytes;
}

bool CanStore(const QString& text) {
  for (char32_t code : text.toUcs4())
    if (!ByteOf(code)) return false;
  return true;
}
