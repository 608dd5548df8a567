#include "settings/TIniFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/AppError.h"
#include "platform/core/FileOps.h"
#include "platform/core/TextCodec.h"

// How the file is read and written:
//
// - A line ends at LF; a CR just before it belongs to the line break. Lines
//   this class does not write keep their bytes and their own line ends (LF or
//   CR LF); every line it writes ends with CR LF.
// - Names and values are trimmed of blanks and tabs. A header is a line whose
//   first character is "[" and that holds a "]"; the name runs to the last "]"
//   and anything after it is ignored. A "[" line without "]" is read like any
//   other line. A ";" line is a comment. A line with no "=", or with nothing
//   before it, is no key. A key line before the first header belongs to no
//   section.
// - Only the first header of a name is searched, and in it the first key of a
//   name, when reading and when writing.
// - A replaced key keeps its place and its name as spelled in the file; its
//   line is written anew as name, "=", value, like any line we write. A new
//   key goes right after the section's last line that is neither blank nor a
//   comment, so the blank lines and comments that lead into the next section
//   stay ahead of it. A new section goes at the end of the file, after a line
//   break when the last line has none.
namespace {

// GetPrivateProfileString fills a buffer of 2048 characters, one of them the
// terminator.
constexpr std::size_t kMaxValueLength = 2047;
constexpr std::string_view kLineBreak = "\r\n";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'')) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

struct Line {
  std::size_t start = 0;
  std::string_view text;  // without the line break
  std::size_t end = 0;    // just past the line break
  bool hasBreak = false;
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t lf = bytes.find('\n', start);
    Line line;
    line.start = start;
    if (lf == std::string_view::npos) {
      line.text = bytes.substr(start);
      line.end = bytes.size();
    } else {
      std::size_t textEnd = lf;
      if (textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
      line.text = bytes.substr(start, textEnd - start);
      line.end = lf + 1;
      line.hasBreak = true;
    }
    lines.push_back(line);
    start = line.end;
  }
  return lines;
}

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;   // section or key name
  std::string_view value;  // still quoted
};

ParsedLine Parse(std::string_view text) {
  const std::string_view t = Trim(text);
  if (t.empty()) return {LineKind::Blank, {}, {}};
  if (t.front() == ';') return {LineKind::Comment, {}, {}};
  if (t.front() == '[') {
    const std::size_t close = t.rfind(']');
    if (close != std::string_view::npos) {
      return {LineKind::Section, Trim(t.substr(1, close - 1)), {}};
    }
  }
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view name = Trim(t.substr(0, eq));
  if (name.empty()) return {};
  return {LineKind::Key, name, Trim(t.substr(eq + 1))};
}

bool SameName(std::string_view stored, const QString& wanted) {
  return FromStored(stored).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Where a key stands in the file, or where it would go.
struct Place {
  std::optional<std::size_t> section;
  std::optional<std::size_t> key;
  std::size_t lastContent = 0;  // the section's last line that is neither blank nor a comment
  ParsedLine keyLine;
};

Place Locate(const std::vector<Line>& lines, const QString& section, const QString& key) {
  Place place;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ParsedLine parsed = Parse(lines[i].text);
    if (parsed.kind == LineKind::Section) {
      if (place.section) break;
      if (SameName(parsed.name, section)) {
        place.section = i;
        place.lastContent = i;
      }
      continue;
    }
    if (!place.section || parsed.kind == LineKind::Blank || parsed.kind == LineKind::Comment) {
      continue;
    }
    place.lastContent = i;
    if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
      place.key = i;
      place.keyLine = parsed;
      break;
    }
  }
  return place;
}

struct FileContent {
  std::string bytes;
  std::optional<struct stat> status;  // none when the file is missing
};

// Appends the whole of an open regular file to `content`; returns 0 or the
// errno of the failure.
int ReadRegular(FileOps& ops, int fd, FileContent& content) {
  struct stat st {};
  if (ops.fstat(fd, &st) < 0) return errno;
  if (!S_ISREG(st.st_mode)) return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  char buffer[8192];
  for (;;) {
    const auto offset = static_cast<off_t>(content.bytes.size());
    const ssize_t n = ops.pread(fd, buffer, sizeof buffer, offset);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    content.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  content.status = st;
  return 0;
}

// The whole file, opened with `access`; returns 0 or the errno of the
// failure. Only regular files count: the non-blocking open keeps a FIFO in the
// file's place from hanging the program.
int Slurp(FileOps& ops, const QByteArray& path, int access, FileContent& content) {
  const int fd = ops.open(path.constData(), access | O_CLOEXEC | O_NONBLOCK, 0);
  if (fd < 0) return errno;
  const int error = ReadRegular(ops, fd, content);
  // Nothing was written through the descriptor, so its close cannot lose
  // anything.
  ops.close(fd);
  return error;
}

std::optional<std::string> StoredValue(FileOps& ops, const QString& path, const QString& section,
                                       const QString& key) {
  FileContent content;
  if (Slurp(ops, QFile::encodeName(path), O_RDONLY, content) != 0) return std::nullopt;
  const Place place = Locate(SplitLines(content.bytes), section, key);
  if (!place.key) return std::nullopt;
  return std::string(Unquote(place.keyLine.value).substr(0, kMaxValueLength));
}

std::optional<std::uint32_t> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

std::optional<int> Digits(std::string_view s, std::uint32_t base, bool negative) {
  if (s.empty()) return std::nullopt;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 1;
  std::int64_t magnitude = 0;
  for (const char c : s) {
    const std::optional<std::uint32_t> digit = HexDigit(c);
    if (!digit || *digit >= base) return std::nullopt;
    magnitude = magnitude * base + *digit;
    if (magnitude > kLimit) return std::nullopt;
  }
  if (magnitude == kLimit && !negative) return std::nullopt;
  return static_cast<int>(negative ? -magnitude : magnitude);
}

// Hexadecimal after a leading "$" or "0x", else decimal with an optional sign.
// Hexadecimal is a number like any other: "$FFFFFFFF" lies outside the signed
// 32-bit range and is no number, not -1.
std::optional<int> ParseInteger(std::string_view s) {
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    return Digits(s.substr(2), 16, false);
  }
  if (!s.empty() && s[0] == '$') return Digits(s.substr(1), 16, false);
  const bool negative = !s.empty() && s[0] == '-';
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  return Digits(s, 10, negative);
}

std::string WithValue(std::string_view bytes, const QString& section, const QString& key,
                      const QString& value) {
  const std::vector<Line> lines = SplitLines(bytes);
  const Place place = Locate(lines, section, key);
  const std::string stored = ToStored(value);

  std::size_t from = bytes.size();
  std::size_t to = bytes.size();
  std::string insert;
  if (place.key) {
    const Line& line = lines[*place.key];
    from = line.start;
    to = line.end;
    insert.append(place.keyLine.name).append("=").append(stored).append(kLineBreak);
  } else {
    if (place.section) from = to = lines[place.lastContent].end;
    const bool afterUnbrokenLine = from > 0 && bytes[from - 1] != '\n';
    if (afterUnbrokenLine) insert.append(kLineBreak);
    if (!place.section) insert.append("[").append(ToStored(section)).append("]").append(kLineBreak);
    insert.append(ToStored(key)).append("=").append(stored).append(kLineBreak);
  }
  std::string out;
  out.reserve(bytes.size() + insert.size());
  out.append(bytes.substr(0, from)).append(insert).append(bytes.substr(to));
  return out;
}

// Every name TemporaryName gives beside the file called `name`, whatever the
// process and the number, and nothing else.
QRegularExpression TemporaryNames(const QString& name) {
  return QRegularExpression(QRegularExpression::anchoredPattern(
      QRegularExpression::escape(name) + QStringLiteral("\\.[1-9][0-9]*-[1-9][0-9]*\\.tmp")));
}

// Until the rename, the old file is whole on disk; after it, the new one is.
// False when the old file stays; no temporary file is left then, unless even
// its removal fails (a later start clears it).
bool ReplaceFile(FileOps& ops, const QByteArray& target, std::string_view bytes,
                 const std::optional<struct stat>& replaced) {
  QByteArray tempPath;
  // Like the book beside it, a new settings file is its user's alone.
  const int fd =
      CreateTemporary(ops, target, replaced ? replaced->st_mode & 07777 : 0600, tempPath);
  if (fd < 0) return false;
  bool written = (!replaced || TakeOver(ops, fd, *replaced) == 0) &&
                 WriteFully(ops, fd, bytes.data(), bytes.size(), 0) == 0 && ops.fsync(fd) == 0;
  written = ops.close(fd) == 0 && written;
  if (written && ops.rename(tempPath.constData(), target.constData()) == 0) return true;
  ops.unlink(tempPath.constData());
  return false;
}

AppError WriteRefused(const QString& path) {
  return AppError(QStringLiteral("Unable to write to %1").arg(path));
}

// The new file is in place; only its way onto the disk is in doubt, so this
// must not read like the refusal above.
AppError WriteUnconfirmed(const QString& path, int error) {
  return AppError(
      QStringLiteral("The settings were written to %1, but the system could not confirm they "
                     "are on disk: %2")
          .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

bool IsRegularFile(FileOps& ops, const QByteArray& path) {
  struct stat st {};
  return ops.lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

TIniFile::TIniFile(QString path) : TIniFile(std::move(path), SystemFileOps()) {}

TIniFile::TIniFile(QString path, FileOps& ops) : path_(std::move(path)), ops_(&ops) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const std::optional<std::string> value = StoredValue(*ops_, path_, section, key);
  return value ? FromStored(*value) : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const std::optional<std::string> value = StoredValue(*ops_, path_, section, key);
  if (!value) return def;
  return ParseInteger(*value).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  QByteArray target = QFile::encodeName(path_);
  if (FollowLinks(*ops_, target) != 0) throw WriteRefused(path_);
  // Only a missing file may be started afresh; one we cannot read must not be
  // overwritten with a file that lacks its other lines. Opening it for writing
  // also stops at a read-only file, which the rename would replace all the
  // same: the user who made it read-only meant it to stay as it is.
  FileContent content;
  const int readError = Slurp(*ops_, target, O_RDWR, content);
  if (readError != 0 && readError != ENOENT) throw WriteRefused(path_);
  if (!ReplaceFile(*ops_, target, WithValue(content.bytes, section, key, value), content.status)) {
    throw WriteRefused(path_);
  }
  if (const int error = SyncFolder(*ops_, FolderOf(target).constData())) {
    throw WriteUnconfirmed(path_, error);
  }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::RemoveLeftovers(const QString& path) {
  FileOps& ops = SystemFileOps();
  QByteArray target = QFile::encodeName(path);
  if (FollowLinks(ops, target) != 0) return;
  const QByteArray folder = FolderPrefix(target);
  const QRegularExpression temporary = TemporaryNames(QFile::decodeName(target.mid(folder.size())));
  const QStringList entries =
      QDir(QFile::decodeName(FolderOf(target)))
          .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries) {
    if (!temporary.match(entry).hasMatch()) continue;
    const QByteArray leftover = folder + QFile::encodeName(entry);
    if (IsRegularFile(ops, leftover)) ops.unlink(leftover.constData());
  }
}
