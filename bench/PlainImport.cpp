#include "PlainImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Parallel.h"
#include "store/TContactRecord.h"

namespace {

constexpr std::size_t kBlock = std::size_t{8} << 20;

// UTF-8 to one byte a character: Latin-1 as it is, anything else '?'.
std::string& Narrow(std::string_view utf8, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
      out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
    } else if (c >= 0xC0) {
      out.push_back('?');
    }
  }
  return out;
}

std::string Unescaped(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out.push_back(value[i]);
    } else if (value[++i] == 'n' || value[i] == 'N') {
      out += "\r\n";
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}

// The n-th ';'-separated component.
std::string_view Component(std::string_view value, int n) {
  for (; n > 0; --n) {
    const std::size_t semicolon = value.find(';');
    if (semicolon == std::string_view::npos) return {};
    value.remove_prefix(semicolon + 1);
  }
  return value.substr(0, value.find(';'));
}

void ParseCards(std::string_view text, std::vector<TContactRecord>& records) {
  TContactRecord r;
  std::string line;
  std::string narrow;
  const auto put = [&](auto& field, std::string_view utf8) { field.assign(Narrow(utf8, narrow)); };
  std::size_t at = 0;
  while (at < text.size()) {
    // One unfolded line.
    line.clear();
    for (;;) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string_view::npos) end = text.size();
      line.append(text.substr(at, end - at));
      at = end + 2;
      if (at >= text.size() || text[at] != ' ') break;
      ++at;
    }
    const std::string_view l = line;
    const std::size_t colon = l.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = l.substr(0, colon);
    const std::string_view value = l.substr(colon + 1);
    if (name == "BEGIN") {
      r = TContactRecord();
      r.Birthday.assign("          ");
    } else if (name == "END") {
      records.push_back(r);
    } else if (name == "FN") {
      put(r.Name, Unescaped(value));
    } else if (name.starts_with("TEL")) {
      auto& field = name.find("FAX") != std::string_view::npos    ? r.Fax
                    : name.find("CELL") != std::string_view::npos ? r.Mobile
                                                                  : r.Phone;
      put(field, value);
    } else if (name.starts_with("ADR")) {
      put(r.Address, Unescaped(Component(value, 2)));
      put(r.City, Unescaped(Component(value, 3)));
    } else if (name.starts_with("EMAIL")) {
      put(r.Email, value);
    } else if (name.starts_with("BDAY") && value.size() == 10 && value[4] == '-') {
      const std::string date = std::string(value.substr(8, 2)) + "/" +
                               std::string(value.substr(5, 2)) + "/" +
                               std::string(value.substr(0, 4));
      r.Birthday.assign(date);
    } else if (name == "NOTE") {
      put(r.Notes, Unescaped(value));
    }
  }
}

void ParseRows(std::string_view text, std::vector<TContactRecord>& records) {
  std::string field;
  std::string narrow;
  TContactRecord r;
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size();) {
    field.clear();
    if (text[at] == '"') {
      for (++at; at < text.size(); ++at) {
        if (text[at] != '"') {
          field.push_back(text[at]);
        } else if (at + 1 < text.size() && text[at + 1] == '"') {
          field.push_back(text[++at]);
        } else {
          ++at;
          break;
        }
      }
    } else {
      const std::size_t end = text.find_first_of(",\r\n", at);
      field.assign(text.substr(at, end - at));
      at = end == std::string_view::npos ? text.size() : end;
    }
    SetField(r, column++, Narrow(field, narrow));
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    at = text.find_first_not_of("\r\n", at);
    if (at == std::string_view::npos) at = text.size();
    records.push_back(r);
    r = TContactRecord();
    column = 0;
  }
}

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// Reads `from` a block at a time; `starts` gives where the block's records
// start, and `parse` reads the records of a piece.
template <class Starts, class Parse>
std::vector<std::vector<TContactRecord>> ReadInBlocks(const QString& from, std::size_t skip,
                                                      const Starts& starts, const Parse& parse) {
  const int fd = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
  Check(fd >= 0, "open");
  std::string block(kBlock, '\0');
  std::size_t held = 0;
  std::vector<std::vector<TContactRecord>> parts;
  std::vector<std::size_t> found;
  for (bool end = false; !end;) {
    const ssize_t got = ::read(fd, block.data() + held, block.size() - held);
    Check(got >= 0, "read");
    end = got == 0;
    held += static_cast<std::size_t>(got);
    const std::string_view text(block.data(), held);
    found.clear();
    starts(text.substr(0, held), skip, found);
    const std::size_t whole = end ? held : found.empty() ? 0 : found.back();
    if (whole <= skip && !end) {
      block.resize(block.size() * 2);
      continue;
    }
    const std::size_t pieces = PiecesFor(whole - skip, 1 << 18);
    std::vector<std::size_t> bounds{skip};
    for (std::size_t k = 1; k < pieces; ++k) {
      const auto next = std::lower_bound(found.begin(), found.end(), whole * k / pieces);
      bounds.push_back(next == found.end() ? whole
                                           : std::max(bounds.back(), std::min(*next, whole)));
    }
    bounds.push_back(whole);
    std::vector<std::vector<TContactRecord>> read(pieces);
    SplitAcrossThreads(pieces, [&](std::size_t k) {
      parse(text.substr(bounds[k], bounds[k + 1] - bounds[k]), read[k]);
    });
    for (auto& part : read) parts.push_back(std::move(part));
    block.erase(0, whole);
    block.resize(std::max(block.size(), kBlock));
    held -= whole;
    skip = 0;
  }
  ::close(fd);
  return parts;
}

std::size_t WriteRecords(const std::vector<std::vector<TContactRecord>>& parts, const QString& to) {
  const int fd =
      ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  Check(fd >= 0, "open");
  std::vector<std::uint8_t> chunk;
  std::size_t count = 0;
  for (const auto& part : parts) {
    for (const TContactRecord& r : part) {
      chunk.resize(chunk.size() + kRecordSize);
      EncodeRecord(r, chunk.data() + chunk.size() - kRecordSize);
      if (chunk.size() >= (1u << 20)) {
        Check(::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size()),
              "write");
        chunk.clear();
      }
    }
    count += part.size();
  }
  Check(::write(fd, chunk.data(), chunk.size()) == static_cast<ssize_t>(chunk.size()), "write");
  Check(::fdatasync(fd) == 0, "fdatasync");
  ::close(fd);
  return count;
}

}  // namespace

std::size_t PlainImportVCards(const QString& from, const QString& to) {
  const auto starts = [](std::string_view text, std::size_t from, std::vector<std::size_t>& out) {
    for (std::size_t at = text.find("BEGIN:VCARD", from); at != std::string_view::npos;
         at = text.find("BEGIN:VCARD", at + 1))
      out.push_back(at);
  };
  return WriteRecords(ReadInBlocks(from, 0, starts, ParseCards), to);
}

std::size_t PlainImportCsv(const QString& from, const QString& to) {
  // A row ends at a line end outside quotes.
  const auto starts = [](std::string_view text, std::size_t from, std::vector<std::size_t>& out) {
    bool quoted = false;
    for (std::size_t at = from; at < text.size(); ++at) {
      if (text[at] == '"') quoted = !quoted;
      if (text[at] == '\n' && !quoted) out.push_back(at + 1);
    }
  };
  const std::string header = [&] {
    QFile file(from);
    Check(file.open(QIODevice::ReadOnly), "open");
    return file.readLine().toStdString();
  }();
  return WriteRecords(ReadInBlocks(from, header.size(), starts, ParseRows), to);
}
