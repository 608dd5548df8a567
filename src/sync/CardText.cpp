#include "sync/CardText.h"

#include <QUuid>
#include <string>

#include "exchange/ImportCheck.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

namespace {

// One content line as the card has it: its bytes, folding and line end
// included, and the parts the replacement looks at.
struct Line {
  std::string raw;
  std::string name;    // upper case, without its group
  std::string params;  // lower case, from the first ';' to the ':'
  std::string head;    // group, name and parameters as written
  std::string value;   // unfolded, still escaped
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    // A line goes on while the next starts with a blank (folding).
    std::size_t end = at;
    for (;;) {
      end = text.find('\n', end);
      if (end == std::string_view::npos) {
        end = text.size();
        break;
      }
      ++end;
      if (end >= text.size() || (text[end] != ' ' && text[end] != '\t')) break;
    }
    Line line;
    line.raw = std::string(text.substr(at, end - at));
    std::string unfolded;
    for (std::size_t i = 0; i < line.raw.size(); ++i) {
      const char c = line.raw[i];
      if (c == '\r') continue;
      if (c == '\n') {
        if (i + 1 < line.raw.size()) ++i;  // the blank that folds
        continue;
      }
      unfolded.push_back(c);
    }
    const std::size_t colon = unfolded.find(':');
    line.head = unfolded.substr(0, colon);
    line.value = colon == std::string::npos ? std::string() : unfolded.substr(colon + 1);
    std::string head = line.head;
    const std::size_t semicolon = head.find(';');
    std::string name = head.substr(0, semicolon);
    if (const std::size_t dot = name.find('.'); dot != std::string::npos) name.erase(0, dot + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    line.name = name;
    if (semicolon != std::string::npos) {
      line.params = head.substr(semicolon);
      for (char& c : line.params)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    lines.push_back(std::move(line));
    at = end;
  }
  return lines;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& line : lines) {
    out += line.raw;
    if (!line.raw.empty() && line.raw.back() != '\n') out += "\r\n";
  }
  return out;
}

// The value's components, split at ';' not escaped.
std::vector<std::string> Components(const std::string& value) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

enum class TelKind { Phone, Fax, Mobile };

TelKind KindOf(const Line& tel) {
  if (tel.params.find("fax") != std::string::npos) return TelKind::Fax;
  if (tel.params.find("cell") != std::string::npos ||
      tel.params.find("mobile") != std::string::npos)
    return TelKind::Mobile;
  return TelKind::Phone;
}

bool Preferred(const Line& line) { return line.params.find("pref") != std::string::npos; }

// The line the book reads a kept-once value from: a preferred one of the
// kind, else the first.
int FirstOf(const std::vector<Line>& lines, const std::string& name,
            const std::optional<TelKind>& kind = std::nullopt) {
  int first = -1;
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const Line& line = lines[i];
    if (line.name != name || (kind && KindOf(line) != *kind)) continue;
    if (Preferred(line)) return i;
    if (first < 0) first = i;
  }
  return first;
}

std::string Folded(const std::string& unfolded) {
  std::string out;
  std::size_t width = 0;
  for (std::size_t i = 0; i < unfolded.size(); ++i) {
    const auto c = static_cast<unsigned char>(unfolded[i]);
    // Never inside a UTF-8 sequence.
    if (width >= 74 && (c & 0xC0) != 0x80) {
      out += "\r\n ";
      width = 1;
    }
    out.push_back(static_cast<char>(c));
    ++width;
  }
  return out + "\r\n";
}

Line Made(const std::string& head, const std::string& value) {
  Line line;
  line.head = head;
  line.value = value;
  line.raw = Folded(head + ':' + value);
  return line;
}

// The writer's lines for the record: the book's values as a card says them.
std::vector<Line> WrittenLines(const TContactRecord& record, const ExchangeSettings& settings) {
  VCardWriter writer(settings);
  std::string out;
  writer.Add(record, out);
  return SplitLines(out);
}

const Line* Written(const std::vector<Line>& written, const std::string& name,
                    const std::optional<TelKind>& kind = std::nullopt) {
  const int at = FirstOf(written, name, kind);
  return at < 0 ? nullptr : &written[at];
}

std::size_t EndOfCard(const std::vector<Line>& lines) {
  for (std::size_t i = lines.size(); i-- > 0;)
    if (lines[i].name == "END") return i;
  return lines.size();
}

// Puts the writer's line in place of the card's (keeping the card's group
// and parameters), adds it before the end when the card has none, and
// removes the card's when the book's value is empty.
void Replace(std::vector<Line>& lines, int at, const Line* written) {
  if (at >= 0 && written == nullptr) {
    lines.erase(lines.begin() + at);
  } else if (at >= 0) {
    lines[at] = Made(lines[at].head, written->value);
    lines[at].name = written->name;
  } else if (written != nullptr) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(EndOfCard(lines)), *written);
  }
}

void ReplaceAddress(std::vector<Line>& lines, const std::vector<Line>& written) {
  const int at = FirstOf(lines, "ADR");
  const Line* ours = Written(written, "ADR");
  if (at < 0 || ours == nullptr) return Replace(lines, at, ours);
  std::vector<std::string> parts = Components(lines[at].value);
  const std::vector<std::string> new_parts = Components(ours->value);
  parts.resize(std::max<std::size_t>(parts.size(), 7));
  parts[2] = new_parts[2];
  parts[3] = new_parts[3];
  std::string value;
  for (std::size_t i = 0; i < parts.size(); ++i) value += (i ? ";" : "") + parts[i];
  lines[at] = Made(lines[at].head, value);
  lines[at].name = "ADR";
}

void RemoveAllBut(std::vector<Line>& lines, const std::string& name, int keep) {
  for (int i = static_cast<int>(lines.size()); i-- > 0;)
    if (i != keep && lines[i].name == name) lines.erase(lines.begin() + i);
}

}  // namespace

std::optional<CardRecord> RecordOfCard(const QByteArray& card, const ExchangeSettings& settings) {
  const ForeignBook book = ReadVCards(card.toStdString());
  if (!book.error.empty() || book.contacts.size() != 1) return std::nullopt;
  std::vector<ContactNotes> notes;
  std::vector<TContactRecord> records = CheckContacts(book.contacts, settings, notes);
  if (records.size() != 1) return std::nullopt;
  CardRecord result{records.front(), {}};
  if (!notes.empty()) result.notes = notes.front().notes;
  return result;
}

FieldSet ChangedFields(const TContactRecord& from, const TContactRecord& to) {
  FieldSet changed;
  for (std::size_t f = 0; f < kFieldCount; ++f) changed[f] = FieldOf(from, f) != FieldOf(to, f);
  return changed;
}

QByteArray UpdateCard(const QByteArray& card, const TContactRecord& record, FieldSet changed,
                      const ExchangeSettings& settings) {
  std::vector<Line> lines = SplitLines(card.toStdString());
  const std::vector<Line> written = WrittenLines(record, settings);
  using F = ContactField;
  const auto is = [&](F field) { return changed[static_cast<std::size_t>(field)]; };
  if (is(F::Name)) {
    Replace(lines, FirstOf(lines, "FN"), Written(written, "FN"));
    Replace(lines, FirstOf(lines, "N"), Written(written, "N"));
  }
  if (is(F::Address) || is(F::City)) ReplaceAddress(lines, written);
  const std::pair<F, TelKind> tels[] = {
      {F::Phone, TelKind::Phone}, {F::Fax, TelKind::Fax}, {F::Mobile, TelKind::Mobile}};
  for (const auto& [field, kind] : tels)
    if (is(field)) Replace(lines, FirstOf(lines, "TEL", kind), Written(written, "TEL", kind));
  if (is(F::Email)) Replace(lines, FirstOf(lines, "EMAIL"), Written(written, "EMAIL"));
  if (is(F::Birthday)) Replace(lines, FirstOf(lines, "BDAY"), Written(written, "BDAY"));
  if (is(F::Notes)) {
    // The book reads every NOTE joined: its one value takes the place of all.
    const int first = FirstOf(lines, "NOTE");
    RemoveAllBut(lines, "NOTE", first);
    Replace(lines, FirstOf(lines, "NOTE"), Written(written, "NOTE"));
  }
  return QByteArray::fromStdString(Join(lines));
}

QByteArray NewCard(const TContactRecord& record, const QString& uid,
                   const ExchangeSettings& settings) {
  std::vector<Line> lines = WrittenLines(record, settings);
  for (Line& line : lines) {
    if (line.name == "VERSION") line = Made("VERSION", "3.0");
    if (line.name == "UID") line = Made("UID", uid.toStdString());
  }
  return QByteArray::fromStdString(Join(lines));
}

QByteArray WithUid(const QByteArray& card, const QString& uid) {
  std::vector<Line> lines = SplitLines(card.toStdString());
  const int at = FirstOf(lines, "UID");
  Line ours = Made("UID", uid.toStdString());
  ours.name = "UID";
  Replace(lines, at, &ours);
  return QByteArray::fromStdString(Join(lines));
}

QString NewUid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }
