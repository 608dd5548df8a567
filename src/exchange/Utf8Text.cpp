#include "exchange/Utf8Text.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/core/TextCodec.h"

namespace {

struct Utf8Table {
  std::array<std::string, 256> bytes;

  Utf8Table() {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      bytes[b] = FromStored(std::string_view(&byte, 1)).toStdString();
    }
  }
};

const Utf8Table& Table() {
  static const Utf8Table table;
  return table;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

void AppendStoredAsUtf8(std::string& out, std::string_view stored) {
  const Utf8Table& table = Table();
  for (const char c : stored) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out += table.bytes[byte];
    }
  }
}

StoredText Utf8ToStored(std::string_view utf8) {
  if (IsAscii(utf8)) return {std::string(utf8), 0};
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                           .normalized(QString::NormalizationForm_C);
  StoredText stored{ToStored(text), 0};
  // The codec puts '?' for what it cannot hold; the question marks that were
  // there already are not counted.
  const auto marks = [](const auto& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '?'));
  };
  stored.unstorable = marks(stored.bytes) - static_cast<int>(text.count(QLatin1Char('?')));
  return stored;
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    int more = 0;
    std::uint32_t code = 0;
    std::uint32_t least = 0;
    if ((*p & 0xE0) == 0xC0) {
      more = 1, code = *p & 0x1F, least = 0x80;
    } else if ((*p & 0xF0) == 0xE0) {
      more = 2, code = *p & 0x0F, least = 0x800;
    } else if ((*p & 0xF8) == 0xF0) {
      more = 3, code = *p & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (end - p <= more) return false;
    for (int i = 1; i <= more; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += more + 1;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  AppendStoredAsUtf8(out, bytes);
  return out;
}

std::size_t Utf8Length(std::string_view utf8) {
  std::size_t length = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++length;
  return length;
}
