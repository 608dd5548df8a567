#pragma once

// The random run shared by the tests and the driver they kill: operations
// drawn from a seed, what each does to a plain model of the book, and the
// same operation through the store's real calls. A seed and the book it
// starts from give the same operations every time, in the test and in the
// driver alike.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/FileOps.h"
#include "store/TContactFile.h"
#include "store/TContactRecord.h"

namespace modelrun {

using Book = std::vector<TContactRecord>;

struct Operation {
  enum Kind { SaveNew, SaveChanged, Delete, Sort, EraseAndCreate, Reopen };
  Kind kind = Reopen;
  int n = 0;  // the record saved or deleted
  TContactRecord record;
};

inline const char* KindName(Operation::Kind kind) {
  static const char* const names[] = {"save new", "save changed", "delete",
                                      "sort",     "erase",        "reopen"};
  return names[kind];
}

// Every contact carries an id of its own at the start of its notes, so that
// a contact can be followed through changes, sorts and deletes.
inline std::string IdOf(const TContactRecord& record) {
  return std::string(record.Notes.value().substr(0, 17));
}

class RandomBook {
 public:
  explicit RandomBook(std::uint64_t seed) : random_(seed), seed_(seed) {}

  // The next operation on `book`, which it leaves as it is.
  Operation Next(const Book& book) {
    const int size = static_cast<int>(book.size());
    // Mostly saves, so that the book grows to where rewrites have work to do;
    // more deletes once it is large, so that it stops growing; an erase only
    // now and then, so that the book has time to grow again.
    const double deleteWeight = size == 0 ? 0 : size > 150 ? 45 : 14;
    const double changeWeight = size == 0 ? 0 : 25;
    const double weights[] = {38, changeWeight, deleteWeight, 8, 0.3, 6};
    std::discrete_distribution<int> pick(std::begin(weights), std::end(weights));
    Operation op;
    op.kind = static_cast<Operation::Kind>(pick(random_));
    switch (op.kind) {
      case Operation::SaveNew:
        op.n = size;
        op.record = NewContact();
        break;
      case Operation::SaveChanged:
        op.n = Below(size);
        op.record = Changed(book[static_cast<std::size_t>(op.n)]);
        break;
      case Operation::Delete:
        op.n = Below(size);
        break;
      default:
        break;
    }
    return op;
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::mt19937_64& Random() { return random_; }

 private:
  // Names that sort alike but for letter case, that share prefixes, that are
  // empty or begin with blanks, or bytes above 127; and random bytes.
  std::string Name() {
    static const char* const pool[] = {"ana",     "Ana",     "ANA",   "anab", "bob", "Bob",
                                       "\xC9lia", "\xE9lia", "  eva", "",     "z",   "Zoe Lee"};
    if (Below(10) < 7) return pool[Below(static_cast<int>(std::size(pool)))];
    return Bytes(50);
  }

  std::string Bytes(int capacity) {
    std::string bytes(static_cast<std::size_t>(Below(capacity + 1)), '\0');
    for (char& c : bytes) c = static_cast<char>(Below(256));
    return bytes;
  }

  TContactRecord NewContact() {
    char id[18];
    std::snprintf(id, sizeof id, "#%016llx",
                  static_cast<unsigned long long>(seed_ << 20 | (++serial_ & 0xFFFFF)));
    TContactRecord r = Changed(TContactRecord());
    r.Notes.assign(id + Bytes(43));
    return r;
  }

  TContactRecord Changed(const TContactRecord& old) {
    TContactRecord r;
    r.Name.assign(Name());
    r.Address.assign(Bytes(50));
    r.City.assign(Bytes(25));
    r.Phone.assign(Bytes(15));
    r.Fax.assign(Bytes(15));
    r.Mobile.assign(Bytes(15));
    r.Birthday.assign(Bytes(10));
    r.Email.assign(Bytes(35));
    r.Notes.assign(IdOf(old) + Bytes(43));
    return r;
  }

  std::mt19937_64 random_;
  std::uint64_t seed_;
  std::uint64_t serial_ = 0;
};

// What an operation does to the book, and the record it leaves as the
// caller's current one, when it leaves one.
inline std::optional<TContactRecord> Apply(Book& book, const Operation& op) {
  switch (op.kind) {
    case Operation::SaveNew:
      book.push_back(op.record);
      return std::nullopt;
    case Operation::SaveChanged:
      book[static_cast<std::size_t>(op.n)] = op.record;
      return std::nullopt;
    case Operation::Delete: {
      const TContactRecord last = book.back();
      book.erase(book.begin() + op.n);
      return last;
    }
    case Operation::Sort:
      std::stable_sort(book.begin(), book.end(), NameLess);
      if (book.empty()) return std::nullopt;
      return book.back();
    case Operation::EraseAndCreate:
      book.clear();
      return std::nullopt;
    case Operation::Reopen:
      return std::nullopt;
  }
  return std::nullopt;
}

// The store, driven the way the program drives it.
class LiveBook {
 public:
  LiveBook(QString dir, FileOps& ops) : dir_(std::move(dir)), ops_(ops) { Open(); }

  // The open at start-up, as the program makes it; true when it started an
  // empty book.
  bool Open() {
    file_.reset();
    file_ = std::make_unique<TContactFile>(dir_, ops_);
    return file_->CreateIfMissing();
  }

  // False when the store answered otherwise than the operation expects.
  bool Run(const Operation& op) {
    switch (op.kind) {
      case Operation::SaveNew:
      case Operation::SaveChanged:
        file_->WriteAt(op.n, op.record);
        return true;
      case Operation::Delete:
        file_->DeleteAt(op.n, current);
        return true;
      case Operation::Sort:
        file_->SortByName(current);
        return true;
      case Operation::EraseAndCreate:
        file_->EraseFile();
        return file_->CreateIfMissing();
      case Operation::Reopen:
        return !Open();
    }
    return false;
  }

  TContactFile& File() { return *file_; }

  TContactRecord current;

 private:
  QString dir_;
  FileOps& ops_;
  std::unique_ptr<TContactFile> file_;
};

inline Book Pass(TContactFile& file) {
  Book book;
  TContactRecord current;
  file.Rewind();
  while (!file.AtEnd()) {
    file.ReadNext(current);
    book.push_back(current);
  }
  return book;
}

// The book the next start finds in `dir`: a fresh store, its start-up open
// and a pass.
inline Book BookAtNextStart(const QString& dir) {
  TContactFile file(dir);
  file.CreateIfMissing();
  return Pass(file);
}

// The same from a copy of the folder, so that the start-up's own repairs
// leave the live store's files alone.
inline Book BookAtNextStartOfACopy(const QString& dir) {
  QTemporaryDir copy;
  const QString to = QDir(copy.path()).absolutePath() + QLatin1Char('/');
  for (const char* name : {kDataFileName, kBackupFileName})
    if (QFile::exists(dir + QLatin1String(name)))
      QFile::copy(dir + QLatin1String(name), to + QLatin1String(name));
  return BookAtNextStart(to);
}

}  // namespace modelrun
