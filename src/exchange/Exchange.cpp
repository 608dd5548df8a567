#include "exchange/Exchange.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "exchange/ImportReading.h"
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

// A regular file, read where an import's window asks.
class FileSource : public ImportSource {
 public:
  FileSource(FileOps& ops, int fd, std::size_t size, const FilePath& path)
      : ops_(ops), fd_(fd), size_(size), path_(path) {}

  std::size_t Size() const override { return size_; }

  std::string_view Read(std::size_t at, std::size_t size, std::string& buffer) override {
    size = at < size_ ? std::min(size, size_ - at) : 0;
    if (buffer.size() < size) buffer.resize(size);
    for (std::size_t done = 0; done < size;) {
      const ssize_t got =
          ops_.pread(fd_, buffer.data() + done, size - done, static_cast<off_t>(at + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) RefuseImport(path_, SystemText(errno));
      if (got == 0) RefuseImport(path_, QStringLiteral("the file changed while it was read"));
      done += static_cast<std::size_t>(got);
    }
    return {buffer.data(), size};
  }

 private:
  FileOps& ops_;
  int fd_;
  std::size_t size_;
  const FilePath& path_;
};

// A file's text is UTF-8 without a byte order mark, or else taken for the
// Windows-1252 of older programs.
ImportedContacts ReadImportText(ImportSource& source, const ExchangeSettings& settings,
                                std::size_t windowBytes, bool& wasWindows1252) {
  std::string buffer;
  ImportReading reading;
  reading.begin = source.Read(0, 3, buffer) == "\xEF\xBB\xBF" ? 3 : 0;
  reading.mayBeWindows1252 = true;
  reading.windowBytes = windowBytes;
  ImportedContacts read = ReadImportFrom(source, settings, reading);
  wasWindows1252 = reading.readAsWindows1252;
  return read;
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

ImportedContacts ReadImportFile(FileOps& ops, const FilePath& path,
                                const ExchangeSettings& settings, std::size_t windowBytes,
                                bool& wasWindows1252) {
  const int fd = ops.open(path.bytes.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC, 0);
  if (fd < 0) RefuseImport(path, SystemText(errno));
  const ReadDescriptor closing(ops, fd);
  struct stat status {};
  if (ops.fstat(fd, &status) < 0) RefuseImport(path, SystemText(errno));
  if (S_ISDIR(status.st_mode)) RefuseImport(path, SystemText(EISDIR));
  if (!S_ISREG(status.st_mode)) {
    const QByteArray bytes = ReadStream(ops, fd, path);
    TextSource source(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return ReadImportText(source, settings, windowBytes, wasWindows1252);
  }
  if (status.st_size > kMaxImportBytes) RefuseTooLarge(path);
  FileSource source(ops, fd, static_cast<std::size_t>(status.st_size), path);
  return ReadImportText(source, settings, windowBytes, wasWindows1252);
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
                          const ExchangeSettings& settings, FileOps& ops, ImportStep step,
                          std::size_t windowBytes) {
  ExchangeResult result;
  result.kind = ExchangeKind::Import;
  result.file = path.ForReport();
  result.book = book.FileName();
  try {
    ImportedContacts read =
        ReadImportFile(ops, path, settings, windowBytes, result.readAsWindows1252);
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
                            std::size_t parts, std::size_t windowBytes) {
  TextSource source(utf8);
  ImportReading reading;
  reading.parts = parts;
  reading.windowBytes = windowBytes;
  return ReadImportFrom(source, settings, reading);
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
