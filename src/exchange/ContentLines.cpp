#include "exchange/ContentLines.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "exchange/Utf8Text.h"
#include "platform/core/ByteScan.h"

namespace {

constexpr std::size_t kMaxOctets = 75;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsLower(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

// A component's name: BEGIN:VCARD, END:VEVENT.
bool IsNameChar(char c) {
  c = Lower(c);
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Where the next byte that is not copied as it is stands: one above ASCII or
// one of the text escapes' characters.
std::size_t PlainRun(std::string_view text, std::size_t from) {
  constexpr ByteSet kEscaped(",;\\\r\n", {.high = true});
  return kEscaped.FindIn(text, from);
}

ContentLine::Property PropertyOf(std::string_view name) {
  using P = ContentLine::Property;
  switch (name.size()) {
    case 1:
      return EqualsLower(name, "n") ? P::N : P::Other;
    case 2:
      return EqualsLower(name, "fn") ? P::Fn : P::Other;
    case 3:
      if (EqualsLower(name, "tel")) return P::Tel;
      if (EqualsLower(name, "adr")) return P::Adr;
      return EqualsLower(name, "end") ? P::End : P::Other;
    case 4:
      if (EqualsLower(name, "bday")) return P::Bday;
      return EqualsLower(name, "note") ? P::Note : P::Other;
    case 5:
      if (EqualsLower(name, "email")) return P::Email;
      if (EqualsLower(name, "agent")) return P::Agent;
      return EqualsLower(name, "begin") ? P::Begin : P::Other;
    case 7:
      return EqualsLower(name, "version") ? P::Version : P::Other;
    default:
      return P::Other;
  }
}

void AddType(std::uint8_t& types, std::string_view type) {
  while (!type.empty() && type.front() == ' ') type.remove_prefix(1);
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  if (EqualsLower(type, "fax")) {
    types |= ContentLine::Fax;
  } else if (EqualsLower(type, "cell") || EqualsLower(type, "mobile")) {
    types |= ContentLine::Cell;
  } else if (EqualsLower(type, "pref")) {
    types |= ContentLine::Preferred;
  }
}

// "a,b": each value of a list.
void AddTypes(std::uint8_t& types, std::string_view list) {
  for (std::size_t start = 0; start <= list.size();) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    AddType(types, list.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

// Reads the parameters and the value from `text`, which starts at the first
// ';' or ':' after the name. A quoted parameter value may hold ':' and ';'.
void ParseRest(std::string_view text, ContentLine& out) {
  std::size_t i = 0;
  std::string value;
  while (i < text.size() && text[i] == ';') {
    ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && text[i] != '=' && text[i] != ';' && text[i] != ':') ++i;
    const std::string_view name = text.substr(nameStart, i - nameStart);
    if (i >= text.size() || text[i] != '=') {
      // vCard 2.1 writes types and the encoding bare: TEL;CELL;VOICE:
      if (EqualsLower(name, "quoted-printable") || EqualsLower(name, "base64")) {
        out.encoding = Lowered(name);
      } else {
        AddType(out.types, name);
      }
      continue;
    }
    ++i;
    value.clear();
    while (i < text.size() && text[i] != ';' && text[i] != ':') {
      if (text[i] != '"') {
        value.push_back(text[i++]);
        continue;
      }
      const std::size_t close = text.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      value.append(text.substr(i + 1, end - i - 1));
      i = end == text.size() ? end : end + 1;
    }
    if (EqualsLower(name, "type")) {
      AddTypes(out.types, value);
    } else if (EqualsLower(name, "encoding")) {
      out.encoding = Lowered(value);
    } else if (EqualsLower(name, "charset")) {
      out.charset = value;
    } else if (EqualsLower(name, "pref") && value == "1") {
      out.types |= ContentLine::Preferred;
    } else if (EqualsLower(name, "x-apple-omit-year")) {
      out.omitYear = value;
    }
  }
  if (i < text.size() && text[i] == ':') ++i;
  out.value = text.substr(std::min(i, text.size()));
}

}  // namespace

void EndLine(std::string& out, std::size_t start) {
  if (out.size() - start > kMaxOctets) {
    const std::string whole = out.substr(start);
    out.resize(start);
    std::string_view line = whole;
    std::size_t limit = kMaxOctets;
    while (line.size() > limit) {
      std::size_t cut = limit;
      while (cut > 0 && IsContinuationByte(line[cut])) --cut;
      out.append(line.substr(0, cut));
      out += "\r\n ";
      line.remove_prefix(cut);
      // The blank that starts a continuation counts towards its 75.
      limit = kMaxOctets - 1;
    }
    out.append(line);
  }
  out += "\r\n";
}

void AppendEscapedStored(std::string& out, std::string_view stored) {
  for (std::size_t at = 0; at < stored.size();) {
    const std::size_t run = PlainRun(stored, at);
    out.append(stored.data() + at, run - at);
    if (run == stored.size()) break;
    const char c = stored[run];
    at = run + 1;
    if (c == '\r' || c == '\n') {
      out += "\\n";
      if (c == '\r' && at < stored.size() && stored[at] == '\n') ++at;
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      AppendStoredAsUtf8(out, std::string_view(&c, 1));
    } else {
      out.push_back('\\');
      out.push_back(c);
    }
  }
}

std::size_t ContentLineReader::Find(char c, std::size_t& seen, std::size_t limit) {
  if (seen < pos_) seen = pos_;
  if (seen < text_.size() && text_[seen] == c) return std::min(seen, limit);
  if (seen >= limit) return limit;
  const void* found = std::memchr(text_.data() + seen, c, limit - seen);
  seen = found ? static_cast<std::size_t>(static_cast<const char*>(found) - text_.data()) : limit;
  return seen;
}

bool ContentLineReader::Fail(Failure failure, int line) {
  failure_ = failure;
  failedLine_ = line;
  return false;
}

bool ContentLineReader::NextPhysical(std::string_view& line) {
  if (pos_ >= text_.size() || failure_ != Failure::None) return false;
  // No line is looked for past what one may hold, so that a text without
  // line ends costs no more than its first megabyte.
  const std::size_t limit = std::min(text_.size(), pos_ + kMaxLineBytes + 1);
  const std::size_t lf = Find('\n', nextLf_, limit);
  const std::size_t end = Find('\r', nextCr_, lf);
  if (end - pos_ > kMaxLineBytes) return Fail(Failure::LongLine, lineNumber_ + 1);
  line = text_.substr(pos_, end - pos_);
  pos_ = end;
  const auto at = [this](std::size_t i, char c) {
    return pos_ + i < text_.size() && text_[pos_ + i] == c;
  };
  if (at(0, '\n')) {
    pos_ += 1;
  } else if (at(1, '\n')) {
    pos_ += 2;
  } else if (at(1, '\r') && at(2, '\n')) {
    pos_ += 3;
  } else if (at(0, '\r')) {
    pos_ += 1;
  }
  ++lineNumber_;
  return true;
}

bool ContentLineReader::PeekContinuation() const {
  return pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t');
}

bool ContentLineReader::PeekBoundary() const {
  const std::string_view rest = text_.substr(pos_, 64);
  const std::size_t colon = rest.find(':');
  const std::string_view name = rest.substr(0, colon);
  if (colon == std::string_view::npos || !(EqualsLower(name, "begin") || EqualsLower(name, "end")))
    return false;
  std::size_t i = colon + 1;
  for (; i < rest.size() && rest[i] != '\r' && rest[i] != '\n'; ++i)
    if (!IsNameChar(rest[i])) return false;
  return i > colon + 1 && (i < rest.size() || pos_ + i == text_.size());
}

bool ContentLineReader::Next(ContentLine& out) {
  std::string_view physical;
  std::size_t offset = 0;
  do {
    offset = pos_;
    if (!NextPhysical(physical)) return false;
  } while (physical.empty());
  const int start = lineNumber_;
  std::string_view whole = physical;
  if (PeekContinuation()) {
    logical_.assign(physical);
    while (PeekContinuation()) {
      if (!NextPhysical(physical)) return false;
      if (logical_.size() + physical.size() > kMaxPropertyBytes)
        return Fail(Failure::LongProperty, start);
      logical_.append(physical.substr(1));
    }
    whole = logical_;
  }

  out.types = 0;
  out.encoding.clear();
  out.charset.clear();
  out.omitYear.clear();
  out.line = start;
  out.offset = offset;
  // The name ends at the first ';' or ':'; a group before it ends with '.'.
  std::size_t nameStart = 0;
  std::size_t nameEnd = 0;
  for (; nameEnd < whole.size() && whole[nameEnd] != ';' && whole[nameEnd] != ':'; ++nameEnd)
    if (whole[nameEnd] == '.') nameStart = nameEnd + 1;
  out.property = PropertyOf(whole.substr(nameStart, nameEnd - nameStart));
  if (nameEnd < whole.size() && whole[nameEnd] == ':') {
    out.value = whole.substr(nameEnd + 1);
  } else {
    ParseRest(whole.substr(nameEnd), out);
  }

  if (out.encoding == "quoted-printable" && !out.value.empty() && out.value.back() == '=') {
    joined_.assign(out.value);
    // A soft line break with nothing after it joins nothing.
    while (!joined_.empty() && joined_.back() == '=') {
      joined_.pop_back();
      if (PeekBoundary() || !NextPhysical(physical)) break;
      if (joined_.size() + physical.size() > kMaxPropertyBytes)
        return Fail(Failure::LongProperty, start);
      joined_.append(physical);
    }
    if (failure_ != Failure::None) return false;
    out.value = joined_;
  }
  return true;
}

std::string UnescapeText(std::string_view value, bool onlySemicolons) {
  std::string out;
  UnescapeText(value, onlySemicolons, out);
  return out;
}

void UnescapeText(std::string_view value, bool onlySemicolons, std::string& out) {
  out.clear();
  for (std::size_t at = 0;;) {
    const std::size_t slash = value.find('\\', at);
    if (slash == std::string_view::npos || slash + 1 == value.size()) {
      out.append(value.substr(at));
      return;
    }
    out.append(value.substr(at, slash - at));
    const char next = value[slash + 1];
    if (onlySemicolons && next != ';') {
      // vCard 2.1 escapes nothing else: the backslash is a character.
      out.push_back('\\');
      at = slash + 1;
      continue;
    }
    at = slash + 2;
    if (!onlySemicolons && (next == 'n' || next == 'N')) {
      out += "\r\n";
    } else {
      // \\ \, \; and whatever else a writer escaped without need.
      out.push_back(next);
    }
  }
}

std::array<std::string_view, 7> Components(std::string_view value) {
  std::array<std::string_view, 7> parts{};
  std::size_t start = 0;
  std::size_t found = 0;
  for (std::size_t i = 0; i <= value.size() && found < parts.size(); ++i) {
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    if (i < value.size() && value[i] != ';') continue;
    parts[found++] = value.substr(start, i - start);
    start = i + 1;
  }
  return parts;
}

std::string DecodeQuotedPrintable(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size() && HexDigit(value[i + 1]) >= 0 &&
        HexDigit(value[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(value[i + 1]) * 16 + HexDigit(value[i + 2])));
      i += 2;
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}
