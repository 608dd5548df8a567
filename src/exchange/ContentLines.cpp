#include "exchange/ContentLines.h"

#include <cstdint>

#include "exchange/Utf8Text.h"

namespace {

constexpr std::size_t kMaxOctets = 75;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Splits "a,b" into its values, each lower case and without blanks around it.
void AddTypes(std::vector<std::string>& types, std::string_view list) {
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    if (!item.empty()) types.push_back(Lowered(item));
    start = comma + 1;
  }
}

// Reads the parameters and the value from `text`, which starts at the first
// ';' or ':' after the name. A quoted parameter value may hold ':' and ';'.
void ParseRest(std::string_view text, ContentLine& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ';') {
    ++i;
    const std::size_t nameStart = i;
    while (i < text.size() && text[i] != '=' && text[i] != ';' && text[i] != ':') ++i;
    const std::string name = Lowered(text.substr(nameStart, i - nameStart));
    std::string value;
    bool hasValue = false;
    if (i < text.size() && text[i] == '=') {
      hasValue = true;
      ++i;
      while (i < text.size() && text[i] != ';' && text[i] != ':') {
        if (text[i] == '"') {
          const std::size_t close = text.find('"', i + 1);
          const std::size_t end = close == std::string_view::npos ? text.size() : close;
          value.append(text.substr(i + 1, end - i - 1));
          i = end == text.size() ? end : end + 1;
        } else {
          value.push_back(text[i++]);
        }
      }
    }
    if (!hasValue) {
      // vCard 2.1 writes types and the encoding bare: TEL;CELL;VOICE:
      if (name == "quoted-printable" || name == "base64" || name == "b") {
        out.encoding = name;
      } else {
        AddTypes(out.types, name);
      }
    } else if (name == "type") {
      AddTypes(out.types, value);
    } else if (name == "encoding") {
      out.encoding = Lowered(value);
    } else if (name == "charset") {
      out.charset = value;
    } else if (name == "value") {
      out.valueType = Lowered(value);
    } else if (name == "pref") {
      out.preferred = value == "1";
    }
  }
  for (const std::string& type : out.types)
    if (type == "pref") out.preferred = true;
  if (i < text.size() && text[i] == ':') ++i;
  out.value.assign(text.substr(std::min(i, text.size())));
}

}  // namespace

void AppendFolded(std::string& out, std::string_view line) {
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
  out += "\r\n";
}

void AppendEscapedStored(std::string& out, std::string_view stored) {
  std::size_t plain = 0;
  const auto flush = [&](std::size_t upTo) {
    AppendStoredAsUtf8(out, stored.substr(plain, upTo - plain));
  };
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const char c = stored[i];
    if (c != '\\' && c != ',' && c != ';' && c != '\r' && c != '\n') continue;
    flush(i);
    if (c == '\r' || c == '\n') {
      out += "\\n";
      if (c == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
    } else {
      out.push_back('\\');
      out.push_back(c);
    }
    plain = i + 1;
  }
  flush(stored.size());
}

bool ContentLineReader::NextPhysical(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  std::size_t end = text_.find('\n', pos_);
  const std::size_t next = end == std::string_view::npos ? text_.size() : end + 1;
  if (end == std::string_view::npos) end = text_.size();
  line = text_.substr(pos_, end - pos_);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  pos_ = next;
  ++lineNumber_;
  return true;
}

bool ContentLineReader::PeekContinuation() const {
  return pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t');
}

bool ContentLineReader::Next(ContentLine& out) {
  std::string_view physical;
  do {
    if (!NextPhysical(physical)) return false;
  } while (physical.empty());
  const int start = lineNumber_;
  std::string_view whole = physical;
  if (PeekContinuation()) {
    logical_.assign(physical);
    while (PeekContinuation()) {
      NextPhysical(physical);
      logical_.append(physical.substr(1));
    }
    whole = logical_;
  }

  out = ContentLine();
  out.line = start;
  std::size_t nameEnd = 0;
  while (nameEnd < whole.size() && whole[nameEnd] != ';' && whole[nameEnd] != ':') ++nameEnd;
  std::string_view name = whole.substr(0, nameEnd);
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  out.name.resize(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) out.name[i] = Upper(name[i]);
  ParseRest(whole.substr(nameEnd), out);

  if (out.encoding == "quoted-printable") {
    while (!out.value.empty() && out.value.back() == '=' && NextPhysical(physical)) {
      out.value.pop_back();
      out.value.append(physical);
    }
  }
  return true;
}

std::string UnescapeText(std::string_view value, bool onlySemicolons) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c != '\\' || i + 1 == value.size()) {
      out.push_back(c);
      continue;
    }
    const char next = value[i + 1];
    if (onlySemicolons) {
      if (next == ';') {
        out.push_back(';');
        ++i;
      } else {
        out.push_back(c);
      }
      continue;
    }
    ++i;
    if (next == 'n' || next == 'N') {
      out += "\r\n";
    } else {
      // \\ \, \; and whatever else a writer escaped without need.
      out.push_back(next);
    }
  }
  return out;
}

std::vector<std::string> SplitComponents(std::string_view value, bool onlySemicolons) {
  std::vector<std::string> components;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    if (i < value.size() && value[i] == '\\') {
      ++i;
      continue;
    }
    if (i == value.size() || value[i] == ';') {
      components.push_back(UnescapeText(value.substr(start, i - start), onlySemicolons));
      start = i + 1;
    }
  }
  return components;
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
