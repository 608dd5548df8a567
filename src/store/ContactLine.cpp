#include "store/ContactLine.h"

#include <array>

#include "platform/core/TextCodec.h"

// From the one conversion of stored text, made once.
const std::array<char16_t, 256>& ListChars() {
  static const std::array<char16_t, 256> table = [] {
    std::array<char16_t, 256> chars{};
    for (int byte = 0; byte < 256; ++byte) {
      const QChar c = FromStored(std::string(1, static_cast<char>(byte)))[0];
      chars[static_cast<std::size_t>(byte)] =
          c.category() == QChar::Other_Control ? u' ' : c.unicode();
    }
    return chars;
  }();
  return table;
}

void AppendListText(std::u16string& out, std::string_view stored) {
  const std::array<char16_t, 256>& chars = ListChars();
  const std::size_t at = out.size();
  out.resize(at + stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i)
    out[at + i] = chars[static_cast<unsigned char>(stored[i])];
}

QString ListText(std::string_view stored) {
  const std::array<char16_t, 256>& chars = ListChars();
  QString text(static_cast<qsizetype>(stored.size()), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  for (const char byte : stored) *out++ = chars[static_cast<unsigned char>(byte)];
  return text;
}

QString ContactLineText(const TContactRecord& record) {
  return ListText(record.Name.value()) + QLatin1Char('\t') + ListText(record.Phone.value());
}

void AppendContactLineBytes(std::string& out, const TContactRecord& record) {
  out.push_back(static_cast<char>(record.Name.size()));
  out.append(record.Name.value());
  out.append(record.Phone.value());
}

std::string ContactLineBytes(const TContactRecord& record) {
  std::string bytes;
  AppendContactLineBytes(bytes, record);
  return bytes;
}

namespace {

// FNV-1a, then its bits mixed so that a change anywhere reaches them all.
constexpr std::uint64_t kFingerprintStart = 0xcbf29ce484222325u;

std::uint64_t FingerprintOn(std::uint64_t hash, std::string_view bytes) {
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3u;
  }
  return hash;
}

std::uint64_t FingerprintEnd(std::uint64_t hash) {
  hash ^= hash >> 33;
  hash *= 0xff51afd7ed558ccdu;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace

std::uint64_t LineFingerprint(std::string_view stored) {
  return FingerprintEnd(FingerprintOn(kFingerprintStart, stored));
}

std::uint64_t ContactLineFingerprint(std::string_view name, std::string_view phone) {
  const char length = static_cast<char>(name.size());
  std::uint64_t hash = FingerprintOn(kFingerprintStart, std::string_view(&length, 1));
  return FingerprintEnd(FingerprintOn(FingerprintOn(hash, name), phone));
}
