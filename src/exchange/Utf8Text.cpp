#include "exchange/Utf8Text.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/ByteScan.h"
#include "platform/core/Parallel.h"
#include "platform/core/TextCodec.h"

namespace {

// Both directions of the code page, taken once from the program's codec so
// that there is still only one definition of it.
struct CodePage {
  std::array<std::string, 256> utf8;  // each byte's UTF-8
  std::array<std::uint32_t, 256> code{};

  CodePage() {
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      const QString text = FromStored(std::string_view(&byte, 1));
      utf8[b] = text.toStdString();
      code[b] = text.at(0).unicode();
    }
  }

  // The byte of a character, or nothing when the code page has none.
  std::optional<char> ByteOf(std::uint32_t c) const {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int b = 0x80; b < 0xA0; ++b)
      if (code[b] == c) return static_cast<char>(b);
    return std::nullopt;
  }
};

const CodePage& Page() {
  static const CodePage page;
  return page;
}

constexpr std::uint32_t kBroken = 0xFFFFFFFF;

// The next code point of UTF-8 at `p`, moving past it; kBroken for a
// sequence the text ends inside.
std::uint32_t NextCode(const unsigned char*& p, const unsigned char* end) {
  const unsigned char first = *p++;
  if (first < 0x80) return first;
  int more = (first & 0xE0) == 0xC0 ? 1 : (first & 0xF0) == 0xE0 ? 2 : 3;
  if (end - p < more) return kBroken;
  std::uint32_t code = first & (0x3F >> more);
  while (more-- > 0) code = (code << 6) | (*p++ & 0x3F);
  return code;
}

// Where the next non-ASCII byte is.
std::size_t AsciiRun(std::string_view text, std::size_t from) {
  constexpr ByteSet kHigh("", {.high = true});
  return kHigh.FindIn(text, from);
}

}  // namespace

void AppendStoredAsUtf8(std::string& out, std::string_view stored) {
  const CodePage& page = Page();
  std::size_t at = 0;
  while (at < stored.size()) {
    const std::size_t run = AsciiRun(stored, at);
    out.append(stored.data() + at, run - at);
    if (run == stored.size()) break;
    out += page.utf8[static_cast<unsigned char>(stored[run])];
    at = run + 1;
  }
}

int Utf8ToStored(std::string_view utf8, std::string& out) {
  if (AsciiRun(utf8, 0) == utf8.size()) {
    out.assign(utf8);
    return 0;
  }
  // Every character one the code page has: byte for byte, nothing to compose.
  // No character takes fewer bytes in the code page than in UTF-8.
  const CodePage& page = Page();
  out.resize(utf8.size());
  char* to = out.data();
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  bool direct = true;
  while (p < end && direct) {
    if (*p < 0x80) {
      *to++ = static_cast<char>(*p++);
      continue;
    }
    // The letters of Latin-1, most of what is not ASCII, take two bytes and
    // keep their value as the byte.
    if (end - p >= 2 && (p[1] & 0xC0) == 0x80 && (*p == 0xC3 || (*p == 0xC2 && p[1] >= 0xA0))) {
      *to++ = static_cast<char>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
      p += 2;
      continue;
    }
    const std::uint32_t code = NextCode(p, end);
    const std::optional<char> byte = code == kBroken ? std::nullopt : page.ByteOf(code);
    if (byte) {
      *to++ = *byte;
    } else {
      direct = false;
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
  if (direct) return 0;

  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))
                           .normalized(QString::NormalizationForm_C);
  out = ToStored(text);
  // The codec puts '?' for what it cannot hold; the question marks that were
  // there already are not counted.
  return static_cast<int>(std::count(out.begin(), out.end(), '?')) -
         static_cast<int>(text.count(QLatin1Char('?')));
}

bool IsValidUtf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const std::size_t ascii = AsciiRun(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)), 0);
    p += ascii;
    if (p == end) break;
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

bool IsValidUtf8(std::string_view bytes, std::size_t parts) {
  // Each part but the first starts at a byte that starts a character, so the
  // parts are UTF-8 exactly when the whole is: no sequence reaches over such
  // a byte, and a text with no such byte within a sequence's reach of a
  // part's start is not UTF-8 anyway.
  constexpr std::size_t kPartBytes = 1 << 20;
  const auto continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
  if (parts == 0) parts = PiecesFor(bytes.size(), kPartBytes);
  std::vector<std::size_t> starts{0};
  for (std::size_t k = 1; k < parts; ++k) {
    std::size_t at = bytes.size() * k / parts;
    for (int back = 0; back < 3 && at > starts.back() && continues(bytes[at]); ++back) --at;
    starts.push_back(at);
  }
  starts.push_back(bytes.size());
  std::vector<char> valid(parts);
  SplitAcrossThreads(parts, [&](std::size_t k) {
    valid[k] = IsValidUtf8(bytes.substr(starts[k], starts[k + 1] - starts[k]));
  });
  return std::find(valid.begin(), valid.end(), 0) == valid.end();
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  AppendStoredAsUtf8(out, bytes);
  return out;
}
