#include "store/TContactFile.h"

#include <fcntl.h>
#include <sys/mman.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "platform/core/AppError.h"
#include "platform/core/FileOps.h"
#include "store/LetterCase.h"

namespace {

// Whole records per read or write: big enough that a pass over a large file
// costs little more than reading it, small enough to stay in the cache.
constexpr qint64 kChunkRecords = 2048;
constexpr qint64 kSize = static_cast<qint64>(kRecordSize);

// An append copies the old records in blocks of this size.
constexpr std::size_t kCopyBlock = 1 << 20;

AppError EndOfFileError(const QString& fileName) {
  return AppError(QStringLiteral("Read beyond end of file: ") + fileName);
}

// The first eight folded bytes of a name as one number, zero-padded: ordering
// these agrees with the name order whenever two of them differ, so most
// comparisons of the sort never look at the names themselves.
std::uint64_t SortPrefix(std::string_view name) {
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    key = (key << 8) | (i < name.size() ? FoldUp(static_cast<unsigned char>(name[i])) : 0u);
  }
  return key;
}

// The folder itself, without the trailing separator, so that it is named the
// way the system names it back (in /proc, in traces).
QByteArray FolderPath(const QString& dir) {
  QByteArray path = QFile::encodeName(dir);
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path.isEmpty() ? QByteArray(".") : path;
}

}  // namespace

bool NameLess(const TContactRecord& a, const TContactRecord& b) {
  return CompareNames(a.Name.value(), b.Name.value()) < 0;
}

struct TContactFile::Impl {
  Impl(QString programDir, FileOps& fileOps)
      : ops(fileOps),
        dir(std::move(programDir)),
        dataName(dir + QLatin1String(kDataFileName)),
        backupName(dir + QLatin1String(kBackupFileName)),
        dataPath(QFile::encodeName(dataName)),
        backupPath(QFile::encodeName(backupName)),
        dirPath(FolderPath(dir)) {}

  FileOps& ops;
  QString dir;
  QString dataName;
  QString backupName;
  QByteArray dataPath;
  QByteArray backupPath;
  QByteArray dirPath;

  int fd = -1;
  // The data file as last opened: a rewrite gives its replacement the same
  // permissions, owner and group.
  struct stat dataStatus {};
  qint64 position = 0;
  // Taken from the size at opening and kept up to date by our own writes;
  // a change made by another program is not noticed.
  qint64 count = 0;

  // Records read ahead for ReadNext: records [bufferFirst, bufferFirst +
  // bufferRecords) of the open file. WriteAt keeps it current.
  std::vector<std::uint8_t> buffer;
  qint64 bufferFirst = 0;
  qint64 bufferRecords = 0;

  [[noreturn]] void Fail(int error, const QString& name) const { throw SystemError(error, name); }

  void RequireOpen() const {
    if (fd < 0) Fail(EBADF, dataName);
  }

  void Open() {
    const int opened = ops.open(dataPath.constData(), O_RDWR | O_CLOEXEC, 0);
    if (opened < 0) Fail(errno, dataName);
    struct stat status {};
    if (ops.fstat(opened, &status) < 0) {
      const int error = errno;
      ops.close(opened);
      Fail(error, dataName);
    }
    fd = opened;
    dataStatus = status;
    count = status.st_size / kSize;
    position = 0;
    bufferRecords = 0;
  }

  void Close() {
    const int closing = fd;
    fd = -1;
    bufferRecords = 0;
    if (ops.close(closing) < 0) Fail(errno, dataName);
  }

  // Reads until size bytes or the end of the file; returns how many it got.
  std::size_t ReadFully(std::uint8_t* out, std::size_t size, qint64 offset) {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ops.pread(fd, out + done, size - done, offset + done);
      if (got < 0) {
        if (errno == EINTR) continue;
        Fail(errno, dataName);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  void WriteFully(int to, const std::uint8_t* data, std::size_t size, qint64 offset,
                  const QString& name) {
    if (const int error = ::WriteFully(ops, to, data, size, offset)) Fail(error, name);
  }

  // Exactly `records` whole records starting at `first` into `out`.
  void ReadRecords(std::uint8_t* out, qint64 first, qint64 records) {
    const auto size = static_cast<std::size_t>(records * kSize);
    if (ReadFully(out, size, first * kSize) < size) throw EndOfFileError(dataName);
  }

  void FillBuffer(qint64 first) {
    const qint64 wanted = std::min(kChunkRecords, count - first);
    buffer.resize(static_cast<std::size_t>(wanted * kSize));
    const std::size_t got = ReadFully(buffer.data(), buffer.size(), first * kSize);
    bufferFirst = first;
    bufferRecords = static_cast<qint64>(got) / kSize;
    if (bufferRecords == 0) throw EndOfFileError(dataName);
  }

  // After a rename or a removal: the change is made whatever this says.
  void SyncFolder() {
    if (const int error = ::SyncFolder(ops, dirPath.constData()))
      throw UnconfirmedError(SystemError(error, dir).Description());
  }

  // What the file holds now, after a write that failed midway: a record
  // that reached the file counts, a torn one does not.
  void Recount() {
    struct stat status {};
    if (ops.fstat(fd, &status) == 0) count = status.st_size / kSize;
    bufferRecords = 0;
  }

  class Backup;
};

// KADREL.BAK while a rewrite builds it. Until it is complete and on disk it is
// worthless, and the destructor removes it: Kadrel.dat has not been touched
// then. From then on it is kept whatever happens, since after a failed rename
// it may be the only whole copy.
class TContactFile::Impl::Backup {
 public:
  explicit Backup(Impl& file) : file_(file) {
    FileOps& ops = file_.ops;
    // Created anew rather than truncated, so that a symlink or a hard link left
    // under this name never carries our write to another file.
    if (ops.unlink(file_.backupPath.constData()) < 0 && errno != ENOENT) {
      file_.Fail(errno, file_.backupName);
    }
    fd_ = ops.open(file_.backupPath.constData(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) file_.Fail(errno, file_.backupName);
    // The new data file keeps the old one's permissions, whatever the umask,
    // and its owner, so that a run as root leaves the user's book the user's.
    int error = ops.fchmod(fd_, file_.dataStatus.st_mode & 0777) < 0 ? errno : 0;
    if (error == 0) error = KeepOwner(ops, fd_, file_.dataStatus);
    if (error != 0) {
      Discard();
      file_.Fail(error, file_.backupName);
    }
  }

  ~Backup() {
    if (!complete_) Discard();
  }

  Backup(const Backup&) = delete;
  Backup& operator=(const Backup&) = delete;

  void Append(const std::uint8_t* data, std::size_t size) {
    file_.WriteFully(fd_, data, size, written_, file_.backupName);
    written_ += static_cast<qint64>(size);
  }

  // Makes the backup the data file. A failed fsync means the backup's contents
  // are not known to be on disk, so it must never replace the data file.
  void ReplaceDataFile() {
    FileOps& ops = file_.ops;
    if (ops.fsync(fd_) < 0) file_.Fail(errno, file_.backupName);
    const int closing = fd_;
    fd_ = -1;
    if (ops.close(closing) < 0) file_.Fail(errno, file_.backupName);
    complete_ = true;
    if (ops.rename(file_.backupPath.constData(), file_.dataPath.constData()) < 0) {
      file_.Fail(errno, file_.backupName);
    }
    file_.SyncFolder();
  }

 private:
  // Cleaning up after a failure that is already being reported: a second
  // failure here would only hide the first.
  void Discard() {
    if (fd_ >= 0) file_.ops.close(fd_);
    fd_ = -1;
    file_.ops.unlink(file_.backupPath.constData());
  }

  Impl& file_;
  int fd_ = -1;
  bool complete_ = false;
  qint64 written_ = 0;
};

TContactFile::TContactFile(QString programDir)
    : TContactFile(std::move(programDir), SystemFileOps()) {}

TContactFile::TContactFile(QString programDir, FileOps& ops)
    : impl_(std::make_unique<Impl>(std::move(programDir), ops)) {}

TContactFile::~TContactFile() {
  if (impl_->fd >= 0) impl_->ops.close(impl_->fd);
}

QString TContactFile::FileName() const { return impl_->dataName; }

QString TContactFile::BackupName() const { return impl_->backupName; }

bool TContactFile::CreateIfMissing() {
  Impl& f = *impl_;
  struct stat status {};
  if (f.ops.stat(f.dataPath.constData(), &status) == 0) return false;
  if (errno != ENOENT) f.Fail(errno, f.dataName);
  // Only a rewrite leaves a backup without a data file, and then the backup
  // holds every contact: starting an empty book here would lose them.
  if (f.ops.lstat(f.backupPath.constData(), &status) == 0) {
    if (S_ISREG(status.st_mode)) {
      if (f.ops.rename(f.backupPath.constData(), f.dataPath.constData()) < 0) {
        f.Fail(errno, f.backupName);
      }
      f.SyncFolder();
      return false;
    }
  } else if (errno != ENOENT) {
    f.Fail(errno, f.backupName);
  }
  // A person's contacts are theirs alone, whatever the umask would allow.
  const int created =
      f.ops.open(f.dataPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (created < 0) f.Fail(errno, f.dataName);
  if (f.ops.close(created) < 0) f.Fail(errno, f.dataName);
  f.SyncFolder();
  return true;
}

void TContactFile::Rewind() {
  if (impl_->fd >= 0) impl_->Close();
  impl_->Open();
}

bool TContactFile::AtEnd() const {
  impl_->RequireOpen();
  return impl_->position >= impl_->count;
}

void TContactFile::ReadNext(TContactRecord& current) {
  Impl& f = *impl_;
  f.RequireOpen();
  if (f.position >= f.count) throw EndOfFileError(f.dataName);
  if (f.position < f.bufferFirst || f.position >= f.bufferFirst + f.bufferRecords) {
    f.FillBuffer(f.position);
  }
  DecodeRecord(f.buffer.data() + (f.position - f.bufferFirst) * kSize, current);
  ++f.position;
}

void TContactFile::ReadAt(int n, TContactRecord& current) {
  Rewind();
  Impl& f = *impl_;
  if (n < 0) f.Fail(EINVAL, f.dataName);
  if (n >= f.count) throw EndOfFileError(f.dataName);
  // One record, not a read-ahead chunk: a click reads one contact.
  std::uint8_t bytes[kRecordSize];
  f.ReadRecords(bytes, n, 1);
  current = DecodeRecord(bytes);
  f.position = n + 1;
}

void TContactFile::ReadStored(int first, int count, std::uint8_t* out) {
  ReadStoredApart(first, count, out);
  impl_->position = first + count;
}

void TContactFile::ReadStoredApart(int first, int count, std::uint8_t* out) const {
  Impl& f = *impl_;
  f.RequireOpen();
  if (first < 0 || count < 0) f.Fail(EINVAL, f.dataName);
  if (first + static_cast<qint64>(count) > f.count) throw EndOfFileError(f.dataName);
  f.ReadRecords(out, first, count);
}

int TContactFile::ReadStoredBlock(int first, int count, std::uint8_t* out,
                                  std::exception_ptr& failure) {
  int got = 0;
  try {
    for (; got < count; got += std::min(static_cast<int>(kChunkRecords), count - got))
      ReadStored(first + got, std::min(static_cast<int>(kChunkRecords), count - got),
                 out + static_cast<std::size_t>(got) * kRecordSize);
  } catch (const AppError&) {
    failure = std::current_exception();
  }
  return got;
}

void TContactFile::PeekStored(int n, std::uint8_t* out) {
  Impl& f = *impl_;
  if (f.fd < 0) f.Open();
  if (n < 0) f.Fail(EINVAL, f.dataName);
  if (n >= f.count) throw EndOfFileError(f.dataName);
  f.ReadRecords(out, n, 1);
}

void TContactFile::WriteAt(int n, const TContactRecord& current) {
  Impl& f = *impl_;
  if (f.fd < 0) f.Open();
  if (n < 0 || n > f.count) f.Fail(EINVAL, f.dataName);
  std::uint8_t bytes[kRecordSize];
  EncodeRecord(current, bytes);
  // A contact changed in place is written over its old bytes; should that
  // write fail halfway, the old ones go back, so that the contact is never
  // left half one and half the other.
  // A disk that cannot read them back fails the save before anything is
  // written.
  std::uint8_t old[kRecordSize];
  const bool haveOld = n < f.count && f.ReadFully(old, kRecordSize, n * kSize) == kRecordSize;
  try {
    f.WriteFully(f.fd, bytes, kRecordSize, n * kSize, f.dataName);
    if (f.ops.fsync(f.fd) < 0) f.Fail(errno, f.dataName);
  } catch (const AppError&) {
    // Cleaning up after a failure already being reported; if the old bytes
    // cannot go back either, there is nothing more to try.
    if (haveOld && ::WriteFully(f.ops, f.fd, old, kRecordSize, n * kSize) == 0) f.ops.fsync(f.fd);
    f.Recount();
    throw;
  }
  if (n == f.count) ++f.count;
  if (n >= f.bufferFirst && n < f.bufferFirst + f.bufferRecords) {
    std::memcpy(f.buffer.data() + (n - f.bufferFirst) * kSize, bytes, kRecordSize);
  }
  f.position = n + 1;
}

void TContactFile::DeleteAt(int n, TContactRecord& current) {
  Impl& f = *impl_;
  // Opening the data file first means a missing one stops us before the
  // backup, which may then be the only copy, is replaced.
  Rewind();
  const qint64 total = f.count;
  Impl::Backup backup(f);
  for (qint64 first = 0; first < total; first += kChunkRecords) {
    const qint64 records = std::min(kChunkRecords, total - first);
    f.buffer.resize(static_cast<std::size_t>(records * kSize));
    f.ReadRecords(f.buffer.data(), first, records);
    const std::uint8_t* chunk = f.buffer.data();
    if (first + records == total) current = DecodeRecord(chunk + (records - 1) * kSize);
    if (n >= first && n < first + records) {
      const qint64 skip = n - first;
      backup.Append(chunk, static_cast<std::size_t>(skip * kSize));
      backup.Append(chunk + (skip + 1) * kSize,
                    static_cast<std::size_t>((records - skip - 1) * kSize));
    } else {
      backup.Append(chunk, static_cast<std::size_t>(records * kSize));
    }
  }
  f.Close();
  backup.ReplaceDataFile();
}

namespace {

// The whole book at once for a sort, not cleared first, since the read fills
// every byte or fails. In pages of 2 MiB where the system has them: a large
// book's buffer is new each time, and faulting it in 4 KiB at a time costs
// as much as reading it.
class WholeFileBuffer {
 public:
  explicit WholeFileBuffer(std::size_t size)
      : bytes_(static_cast<std::uint8_t*>(std::aligned_alloc(kHugePage, Rounded(size)))) {
    if (!bytes_) throw std::bad_alloc();
    ::madvise(bytes_, size, MADV_HUGEPAGE);
  }
  ~WholeFileBuffer() { std::free(bytes_); }
  WholeFileBuffer(const WholeFileBuffer&) = delete;
  WholeFileBuffer& operator=(const WholeFileBuffer&) = delete;

  std::uint8_t* get() const { return bytes_; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;
  // Whole pages, at least one, as the allocation wants.
  static std::size_t Rounded(std::size_t size) {
    return std::max<std::size_t>(1, (size + kHugePage - 1) / kHugePage) * kHugePage;
  }

  std::uint8_t* bytes_;
};

}  // namespace

std::vector<std::uint32_t> TContactFile::SortByName(TContactRecord& current) {
  Impl& f = *impl_;
  Rewind();
  const qint64 total = f.count;
  const WholeFileBuffer records(static_cast<std::size_t>(total * kSize));
  f.ReadRecords(records.get(), 0, total);
  f.Close();
  const std::uint8_t* base = records.get();
  if (total > 0) current = DecodeRecord(base + (total - 1) * kSize);

  // Sort references, not the 284-byte records: each name's first eight
  // folded bytes as one number, the rest of it folded in one block beside
  // them and its length, so that names sharing a long start are told apart
  // without reaching into the records. Equal names keep their file order, so
  // the same book always sorts the same way.
  struct Entry {
    std::uint64_t prefix;
    std::uint32_t restAt;
    std::uint32_t index;
    std::uint16_t nameSize;
  };
  std::vector<Entry> order(static_cast<std::size_t>(total));
  std::string rest;
  rest.reserve(static_cast<std::size_t>(total) * 16);
  for (qint64 i = 0; i < total; ++i) {
    const std::string_view name = StoredName(base + i * kSize);
    order[i] = {SortPrefix(name), static_cast<std::uint32_t>(rest.size()),
                static_cast<std::uint32_t>(i), static_cast<std::uint16_t>(name.size())};
    for (std::size_t at = 8; at < name.size(); ++at)
      rest.push_back(static_cast<char>(FoldUp(static_cast<unsigned char>(name[at]))));
  }
  const auto restOf = [&rest](const Entry& entry) {
    return std::string_view(rest).substr(entry.restAt, entry.nameSize > 8 ? entry.nameSize - 8 : 0);
  };
  std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    const int byRest = restOf(a).compare(restOf(b));
    if (byRest != 0) return byRest < 0;
    // Names of up to eight bytes that differ only in trailing zero bytes.
    return a.nameSize != b.nameSize ? a.nameSize < b.nameSize : a.index < b.index;
  });

  Impl::Backup backup(f);
  for (qint64 first = 0; first < total; first += kChunkRecords) {
    const qint64 chunk = std::min(kChunkRecords, total - first);
    f.buffer.resize(static_cast<std::size_t>(chunk * kSize));
    for (qint64 i = 0; i < chunk; ++i) {
      std::memcpy(f.buffer.data() + i * kSize, base + order[first + i].index * kSize, kRecordSize);
    }
    backup.Append(f.buffer.data(), f.buffer.size());
  }
  // The sorted records pass through the current record on their way out.
  if (total > 0) current = DecodeRecord(base + order.back().index * kSize);
  backup.ReplaceDataFile();
  std::vector<std::uint32_t> from;
  from.reserve(order.size());
  for (const Entry& entry : order) from.push_back(entry.index);
  return from;
}

void TContactFile::AppendAll(const AppendedRecords& records) {
  if (records.empty()) return;
  Impl& f = *impl_;
  Rewind();
  const auto oldBytes = static_cast<std::size_t>(f.count * kSize);
  Impl::Backup backup(f);
  // The old records go across as they are, in large blocks.
  std::vector<std::uint8_t> block(std::min(kCopyBlock, oldBytes));
  for (std::size_t at = 0; at < oldBytes; at += block.size()) {
    const std::size_t size = std::min(block.size(), oldBytes - at);
    if (f.ReadFully(block.data(), size, static_cast<qint64>(at)) < size)
      throw EndOfFileError(f.dataName);
    backup.Append(block.data(), size);
  }
  // The new records, encoded a chunk at a time. Encoding a record copies its
  // fields: a small share of the import that asks for the append, too small
  // to be worth more threads than this one.
  const auto perChunk = static_cast<std::size_t>(kChunkRecords);
  std::vector<std::uint8_t> chunk(std::min(perChunk, records.size()) * kRecordSize);
  for (std::size_t first = 0; first < records.size(); first += perChunk) {
    const std::size_t count = std::min(perChunk, records.size() - first);
    for (std::size_t i = 0; i < count; ++i)
      EncodeRecord(records[first + i], chunk.data() + i * kRecordSize);
    backup.Append(chunk.data(), count * kRecordSize);
  }
  f.Close();
  backup.ReplaceDataFile();
}

// --- A whole new book in one rewrite ---

void TContactFile::ReplaceAll(const std::vector<TContactRecord>& records) {
  Impl& f = *impl_;
  // Opening first, as the delete does: a missing data file stops us before
  // the backup, which may be the only copy then, is replaced.
  Rewind();
  Impl::Backup backup(f);
  std::vector<std::uint8_t> block;
  for (std::size_t first = 0; first < records.size(); first += kChunkRecords) {
    const std::size_t count = std::min<std::size_t>(kChunkRecords, records.size() - first);
    block.resize(count * kRecordSize);
    for (std::size_t i = 0; i < count; ++i)
      EncodeRecord(records[first + i], block.data() + i * kRecordSize);
    backup.Append(block.data(), block.size());
  }
  f.Close();
  backup.ReplaceDataFile();
}

void TContactFile::EraseFile() {
  Impl& f = *impl_;
  if (f.fd >= 0) f.Close();
  // The backup goes first: a leftover one would bring the erased book back at
  // the next start, and if we stop between the two the book is still whole.
  // A folder of that name is not a backup of ours.
  if (f.ops.unlink(f.backupPath.constData()) < 0 && errno != ENOENT && errno != EISDIR) {
    f.Fail(errno, f.backupName);
  }
  if (f.ops.unlink(f.dataPath.constData()) < 0) f.Fail(errno, f.dataName);
  f.SyncFolder();
}

void TContactFile::CloseFile() {
  impl_->RequireOpen();
  impl_->Close();
}

bool TContactFile::IsOpen() const { return impl_->fd >= 0; }

namespace {

StoredFileState StateOf(const struct stat& status) {
  const auto nanoseconds = [](const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size), nanoseconds(status.st_mtim),
          nanoseconds(status.st_ctim)};
}

}  // namespace

StoredFileState TContactFile::OpenedState() const {
  impl_->RequireOpen();
  return StateOf(impl_->dataStatus);
}

bool TContactFile::UnchangedSinceOpened() const {
  const Impl& f = *impl_;
  f.RequireOpen();
  struct stat now {};
  if (f.ops.fstat(f.fd, &now) < 0) f.Fail(errno, f.dataName);
  return StateOf(now) == StateOf(f.dataStatus);
}

int TContactFile::RecordCount() const {
  const Impl& f = *impl_;
  if (f.fd >= 0) return static_cast<int>(f.count);
  struct stat status {};
  if (f.ops.stat(f.dataPath.constData(), &status) < 0) f.Fail(errno, f.dataName);
  return static_cast<int>(status.st_size / kSize);
}
