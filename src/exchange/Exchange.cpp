#include "exchange/Exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

#include "exchange/CsvReader.h"
#include "exchange/ImportCheck.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCardReader.h"
#include "platform/core/AppError.h"
#include "platform/core/FileOps.h"
#include "platform/core/LocaleInfo.h"
#include "store/TContactFile.h"

namespace {

// What gathers before it goes to the file: large enough that writing costs
// little more than one write of everything, small enough to stay in the cache.
constexpr std::size_t kPiece = 1 << 20;

QString SystemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes the export as it is made: to a temporary file beside a regular file
// (or none yet), which replaces it only once it is whole and on disk; to
// anything else that is there as it is, as a stream.
class ExportFile {
 public:
  ExportFile(FileOps& ops, const FilePath& path) : ops_(ops), shown_(path.ForReport()) {
    text_.reserve(kPiece + kPiece / 4);
    if (IsStandardOutput(path, ops_)) {
      fd_ = STDOUT_FILENO;
      ownsFd_ = false;
      return;
    }
    struct stat status {};
    const bool exists = ops_.stat(path.bytes.constData(), &status) == 0;
    if (!exists && errno != ENOENT) Fail(errno);
    if (exists && !S_ISREG(status.st_mode)) {
      OpenStream(path.bytes);
    } else {
      OpenTemporary(path.bytes);
    }
  }

  ~ExportFile() { Discard(); }

  ExportFile(const ExportFile&) = delete;
  ExportFile& operator=(const ExportFile&) = delete;

  std::string& Text() { return text_; }

  void WriteIfFull() {
    if (text_.size() >= kPiece) Write();
  }

  // A stream is done when its last write is; a replacement once it is on
  // disk in the target's place.
  void Commit() {
    Write();
    if (temporary_.isEmpty()) {
      if (ownsFd_) Close();
      return;
    }
    if (ops_.fsync(fd_) < 0) Fail(errno);
    Close();
    if (ops_.rename(temporary_.constData(), target_.constData()) < 0) Fail(errno);
    temporary_.clear();
    if (const int error = SyncFolder(ops_, FolderOf(target_).constData()))
      throw UnconfirmedError(SystemError(error, shown_).Description());
  }

 private:
  void OpenStream(const QByteArray& path) {
    fd_ = ops_.open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0);
    if (fd_ < 0) Fail(errno);
  }

  void OpenTemporary(const QByteArray& path) {
    target_ = path;
    if (const int error = FollowLinks(ops_, target_)) Fail(error);
    struct stat replaced {};
    const bool exists = ops_.stat(target_.constData(), &replaced) == 0;
    if (!exists && errno != ENOENT) Fail(errno);
    // A file its user made read-only is meant to stay as it is, though the
    // folder would let a rename replace it.
    if (exists) {
      const int probe = ops_.open(target_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC, 0);
      if (probe < 0) Fail(errno);
      ops_.close(probe);
    }
    // A new export holds a person's contacts: it is its user's alone.
    fd_ = CreateTemporary(ops_, target_, 0600, temporary_);
    if (fd_ < 0) {
      const int error = errno;
      temporary_.clear();
      if (!exists) Fail(error);
      throw AppError(QStringLiteral("Cannot write %1: no temporary file can be made beside it "
                                    "(%2), and it is never written in place. It was left as "
                                    "it was.")
                         .arg(shown_, SystemText(error)));
    }
    if (const int error = exists ? TakeOver(ops_, fd_, replaced) : 0) {
      Discard();
      Fail(error);
    }
  }

  // Cleaning up after a failure that is already being reported: a second
  // failure here would only hide the first.
  void Discard() {
    if (ownsFd_ && fd_ >= 0) ops_.close(fd_);
    fd_ = -1;
    if (!temporary_.isEmpty()) ops_.unlink(temporary_.constData());
    temporary_.clear();
  }

  void Write() {
    const int error = temporary_.isEmpty()
                          ? WriteFully(ops_, fd_, text_.data(), text_.size())
                          : WriteFully(ops_, fd_, text_.data(), text_.size(), written_);
    if (error != 0) Fail(error);
    written_ += static_cast<off_t>(text_.size());
    text_.clear();
  }

  void Close() {
    const int closing = fd_;
    fd_ = -1;
    if (ops_.close(closing) < 0) Fail(errno);
  }

  [[noreturn]] void Fail(int error) {
    throw AppError(QStringLiteral("Cannot write %1: %2").arg(shown_, SystemText(error)));
  }

  FileOps& ops_;
  QString shown_;
  QByteArray target_;     // the file a replacement replaces, its links followed
  QByteArray temporary_;  // until the rename; empty for a stream
  int fd_ = -1;
  bool ownsFd_ = true;  // the standard output stays open for the report
  off_t written_ = 0;
  std::string text_;
};

// Why an import does not read a file, in the words of its report.
[[noreturn]] void RefuseImport(const FilePath& path, const QString& why) {
  throw AppError(QStringLiteral("Cannot read %1: %2").arg(path.ForReport(), why));
}

[[noreturn]] void RefuseTooLarge(const FilePath& path) {
  throw AppError(QStringLiteral("Cannot import %1: it is larger than %2 MiB, far larger than any "
                                "address book.")
                     .arg(path.ForReport())
                     .arg(kMaxImportBytes >> 20));
}

// A pipe, a terminal or a device has no size to look at first: it is read
// until it ends or holds more than any file an import reads.
QByteArray ReadStream(FileOps& ops, int fd, const FilePath& path) {
  // As much as the readers look at to tell text from other bytes.
  constexpr qsizetype kLookedAt = 4096;
  QByteArray bytes;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = ops.read(fd, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RefuseImport(path, SystemText(errno));
    if (got == 0) return bytes;
    if (bytes.size() + got > kMaxImportBytes) RefuseTooLarge(path);
    const bool looked = bytes.size() >= kLookedAt;
    bytes.append(buffer.data(), got);
    // A stream of zeros (a device, say) is no text from its first bytes on:
    // no need to hold hundreds of MiB of it to say so. UTF-16 has zeros too,
    // and is read on for the reader to name it.
    if (!looked && !bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF") &&
        bytes.left(kLookedAt).contains('\0'))
      throw AppError(QStringLiteral("Cannot import %1: it is not text, so neither a vCard nor a "
                                    "CSV file")
                         .arg(path.ForReport()));
  }
}

// In one loop: reading the file is a hundredth of what importing it costs,
// too little for threads to gain anything worth having.
QByteArray ReadRegular(FileOps& ops, int fd, qint64 size, const FilePath& path) {
  QByteArray bytes(size, Qt::Uninitialized);
  for (qint64 at = 0; at < size;) {
    const ssize_t got = ops.pread(fd, bytes.data() + at, static_cast<std::size_t>(size - at),
                                  static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) RefuseImport(path, SystemText(errno));
    if (got == 0) RefuseImport(path, QStringLiteral("the file changed while it was read"));
    at += got;
  }
  return bytes;
}

// Only reading: the descriptor's close cannot lose anything.
class ReadDescriptor {
 public:
  ReadDescriptor(FileOps& ops, int fd) : ops_(ops), fd_(fd) {}
  ~ReadDescriptor() { ops_.close(fd_); }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;

 private:
  FileOps& ops_;
  int fd_;
};

QByteArray ReadFile(FileOps& ops, const FilePath& path) {
  const int fd = ops.open(path.bytes.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) RefuseImport(path, SystemText(errno));
  const ReadDescriptor closing(ops, fd);
  struct stat status {};
  if (ops.fstat(fd, &status) < 0) RefuseImport(path, SystemText(errno));
  if (S_ISDIR(status.st_mode)) RefuseImport(path, SystemText(EISDIR));
  if (!S_ISREG(status.st_mode)) return ReadStream(ops, fd, path);
  if (status.st_size > kMaxImportBytes) RefuseTooLarge(path);
  return ReadRegular(ops, fd, status.st_size, path);
}

ExchangeKind KindOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::VCard:
      return ExchangeKind::ExportVCard;
    case ExportFormat::Csv:
      return ExchangeKind::ExportCsv;
    case ExportFormat::Birthdays:
      break;
  }
  return ExchangeKind::ExportBirthdays;
}

void MarkRefused(ExchangeResult& result, const QString& why) {
  result.error = why;
  result.contacts.clear();
  result.fileNotes.clear();
  result.written = 0;
}

// The text of a file as UTF-8: without a byte order mark, and taken for
// Windows-1252 when it is not UTF-8, then converted into `converted`.
std::string_view AsUtf8(std::string_view bytes, std::string& converted, bool& wasWindows1252) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  wasWindows1252 = !IsValidUtf8(bytes, 0);
  if (!wasWindows1252) return bytes;
  converted = Windows1252ToUtf8(bytes);
  return converted;
}

// Past a fold (a line break, or several, and the blank or tab after it) at
// `at`, or `at` itself.
std::size_t PastFolds(std::string_view text, std::size_t at) {
  for (;;) {
    std::size_t next = at;
    while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) ++next;
    if (next == at || next == text.size() || (text[next] != ' ' && text[next] != '\t')) return at;
    at = next + 1;
  }
}

// Whether "VCARD" in any case, folded anywhere, starts at `at`.
bool VCardAt(std::string_view text, std::size_t at) {
  for (const char letter : std::string_view("VCARD")) {
    at = PastFolds(text, at);
    if (at == text.size() ||
        (static_cast<unsigned char>(text[at]) & ~0x20u) != static_cast<unsigned char>(letter))
      return false;
    ++at;
  }
  return true;
}

std::string TooMany(const char* what) {
  return "it holds more than " + std::to_string(kMaxImportContacts) + " " + what +
         ", far more than any address book";
}

// Each card begins with BEGIN:VCARD and ends with END:VCARD, so the values
// "VCARD" count every card twice, however the file folds them, before a
// single card is read and kept.
std::string TooManyCards(std::string_view text) {
  std::size_t marks = 0;
  for (std::size_t at = text.find(':'); at != std::string_view::npos; at = text.find(':', at + 1))
    if (VCardAt(text, at + 1)) ++marks;
  return marks > 2 * kMaxImportContacts ? TooMany("cards") : std::string();
}

// Every row but the last ends in a line break (LF, CR LF, CR or CR CR LF), so
// the line breaks bound the rows; a line break inside a quoted value only
// counts one more.
std::string TooManyRows(std::string_view text) {
  std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1))
    if (at + 1 == text.size() || text[at + 1] != '\n') ++breaks;
  // The header row and a last row without a line break.
  return breaks > kMaxImportContacts + 1 ? TooMany("lines") : std::string();
}

// Whether `target` (its links followed) is `own`: the same file when both
// are there, else the same name in the same folder.
bool SameFile(FileOps& ops, const QByteArray& target, const QByteArray& own) {
  struct stat targetStatus {};
  struct stat ownStatus {};
  const bool targetThere = ops.stat(target.constData(), &targetStatus) == 0;
  const bool ownThere = ops.stat(own.constData(), &ownStatus) == 0;
  if (targetThere && ownThere)
    return targetStatus.st_dev == ownStatus.st_dev && targetStatus.st_ino == ownStatus.st_ino;
  if (targetThere || ownThere) return false;
  const QByteArray targetName = target.mid(FolderPrefix(target).size());
  const QByteArray ownName = own.mid(FolderPrefix(own).size());
  if (targetName != ownName) return false;
  if (ops.stat(FolderOf(target).constData(), &targetStatus) != 0 ||
      ops.stat(FolderOf(own).constData(), &ownStatus) != 0)
    return false;
  return targetStatus.st_dev == ownStatus.st_dev && targetStatus.st_ino == ownStatus.st_ino;
}

// An export onto the book's own files would put text where the program
// expects its records (or its backup, or its lock), and every contact with it.
void RefuseTheBooksFiles(FileOps& ops, const FilePath& path, const TContactFile& book) {
  if (IsStandardOutput(path, ops)) return;
  QByteArray target = path.bytes;
  if (FollowLinks(ops, target) != 0) return;  // the export itself reports why
  const QString own[] = {book.FileName(), book.BackupName(), book.FileName() + ".lock"};
  for (const QString& file : own) {
    if (!SameFile(ops, target, QFile::encodeName(file))) continue;
    throw AppError(QStringLiteral("Cannot write %1: it is the address book's own file %2, "
                                  "which an export never replaces")
                       .arg(path.ForReport(), file));
  }
}

}  // namespace

bool IsStandardOutput(const FilePath& path, FileOps& ops) {
  if (path.bytes == "-") return true;
  struct stat named {};
  struct stat out {};
  return ops.stat(path.bytes.constData(), &named) == 0 && ops.fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

ExchangeResult ExportBook(ExportFormat format, const FilePath& path, TContactFile& book,
                          const ExchangeSettings& settings, FileOps& ops) {
  ExchangeResult result;
  result.kind = KindOf(format);
  result.file = path.ForReport();
  result.book = book.FileName();
  const std::unique_ptr<BookWriter> writer = MakeBookWriter(format, settings);
  // A window's open file stays open for its next command, its exit among
  // them; a file opened here is closed again.
  const bool wasOpen = book.IsOpen();
  try {
    RefuseTheBooksFiles(ops, path, book);
    book.Rewind();
    ExportFile file(ops, path);
    writer->Begin(file.Text());
    TContactRecord current;
    while (!book.AtEnd()) {
      book.ReadNext(current);
      ++result.total;
      writer->Add(current, file.Text());
      file.WriteIfFull();
    }
    if (!wasOpen) book.CloseFile();
    writer->End(file.Text());
    // Until now nothing of a calendar has gone out: its opening lines wait
    // for the first event.
    if (format == ExportFormat::Birthdays && writer->Written() == 0) {
      throw AppError(QStringLiteral("Cannot export the birthdays to %1: no contact has a "
                                    "birthday, and a calendar holds one event at least. Nothing "
                                    "was written.")
                         .arg(result.file));
    }
    result.written = writer->Written();
    result.contacts = writer->HandOverNotes();
    file.Commit();
  } catch (const UnconfirmedError& error) {
    // The file is in place; only the folder's sync is in doubt.
    result.unconfirmed = error.Description();
  } catch (const AppError& error) {
    MarkRefused(result, error.Description());
  }
  Finish(result);
  return result;
}

ExchangeResult ExportBook(ExportFormat format, const FilePath& path, const QString& bookDir,
                          const ExchangeSettings& settings, FileOps& ops) {
  TContactFile book(bookDir, ops);
  return ExportBook(format, path, book, settings, ops);
}

ExchangeResult ImportBook(const FilePath& path, TContactFile& book,
                          const ExchangeSettings& settings, FileOps& ops, ImportStep step) {
  ExchangeResult result;
  result.kind = ExchangeKind::Import;
  result.file = path.ForReport();
  result.book = book.FileName();
  try {
    const QByteArray bytes = ReadFile(ops, path);
    std::string converted;
    ImportedContacts read = ReadImport(
        AsUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
               converted, result.readAsWindows1252),
        settings);
    if (!read.error.empty()) {
      throw AppError(QStringLiteral("Cannot import %1: %2")
                         .arg(result.file, QString::fromStdString(read.error)));
    }
    result.total = read.total;
    result.contacts = std::move(read.notes);
    result.fileNotes = std::move(read.fileNotes);
    const AppendedRecords records(read.records);
    if (step == ImportStep::Preview) {
      result.written = static_cast<int>(records.size());
    } else if (!records.empty()) {
      try {
        book.CreateIfMissing();
      } catch (const UnconfirmedError&) {
        // The file is there; the append below syncs the folder again.
      }
      result.written = static_cast<int>(records.size());
      book.AppendAll(records);
    }
  } catch (const UnconfirmedError& error) {
    // The contacts are in the book; only the folder's sync is in doubt.
    result.unconfirmed = error.Description();
  } catch (const AppError& error) {
    MarkRefused(result, error.Description());
  } catch (const std::bad_alloc&) {
    // Whatever held the memory is gone by now, and the book was not touched:
    // AppendAll changes it only at its very end.
    MarkRefused(
        result,
        QStringLiteral("Cannot import %1: there is not enough memory for it.").arg(result.file));
  }
  Finish(result);
  return result;
}

ExchangeResult ImportBook(const FilePath& path, const QString& bookDir,
                          const ExchangeSettings& settings, FileOps& ops) {
  TContactFile book(bookDir, ops);
  return ImportBook(path, book, settings, ops);
}

ImportedContacts ReadImport(std::string_view utf8, const ExchangeSettings& settings,
                            std::size_t parts) {
  // Each part is checked where it was read, while its contacts are at hand.
  const auto check = [&settings](ForeignPart& part) { CheckPart(part, settings); };
  ImportedContacts imported;
  const bool vCard = LooksLikeVCard(utf8);
  imported.error = vCard ? TooManyCards(utf8) : TooManyRows(utf8);
  if (!imported.error.empty()) return imported;
  std::vector<ForeignPart> read = vCard ? ReadVCardParts(utf8, imported.error, parts, check)
                                        : ReadCsvParts(utf8, imported.error, parts, check);
  for (ForeignPart& part : read) {
    imported.total += static_cast<int>(part.count);
    imported.records.push_back(std::move(part.records));
    imported.notes.insert(imported.notes.end(), std::make_move_iterator(part.notes.begin()),
                          std::make_move_iterator(part.notes.end()));
    imported.fileNotes.insert(imported.fileNotes.end(), part.fileNotes.begin(),
                              part.fileNotes.end());
  }
  return imported;
}

ExchangeSettings ExchangeSettingsAt(const DatePattern& pattern, const Clock& clock) {
  return {pattern, clock.Today(), clock.Now()};
}

ExchangeSettings SystemExchangeSettings(const Clock& clock) {
  const LocaleInfo locale = LocaleInfo::FromSystem();
  const QChar separator = locale.dateSeparator;
  return ExchangeSettingsAt({NormaliseDatePattern(locale.shortDateFormat, separator), separator},
                            clock);
}
