#pragma once

// What every fuzz target shares: the check that stops the run on a broken
// property, a reader that takes the fuzzer's bytes apart, a scratch folder
// for the targets that work on real files, and the data file's records.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "store/TContactRecord.h"

// A broken property must stop the fuzzer with the input that broke it, in
// every build: no assert(), which NDEBUG would silence.
#define FUZZ_CHECK(condition, what) \
  ((condition) ? void() : fuzz::PropertyBroken(#condition, what, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void PropertyBroken(const char* condition, const char* what, const char* file,
                                        int line) {
  std::fprintf(stderr, "%s:%d: property broken: %s\n  (%s)\n", file, line, what, condition);
  std::abort();
}

// Takes the input apart from the front; past its end every read gives zeros
// or nothing, so that any input is a valid one.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() << 8 | Byte()); }
  std::uint32_t Long() { return static_cast<std::uint32_t>(Word()) << 16 | Word(); }
  // At most `count` bytes.
  std::string_view Bytes(std::size_t count) {
    const std::string_view taken = bytes_.substr(0, count);
    bytes_.remove_prefix(taken.size());
    return taken;
  }
  std::string_view Rest() { return Bytes(bytes_.size()); }

 private:
  std::string_view bytes_;
};

// One folder for the whole run, emptied before each input: a folder per
// input would cost more than most inputs. scripts/fuzz.sh points TMPDIR at a
// memory file system, where the store's fsync costs nothing.
class Scratch {
 public:
  static Scratch& Folder() {
    static Scratch folder;
    return folder;
  }

  // Ends with a separator, as the store's program folder does.
  QString Dir() const { return dir_; }
  QString File(const char* name) const { return dir_ + QLatin1String(name); }

  void Clear() const {
    QDir dir(dir_);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
      dir.remove(entry);
  }

  void Write(const char* name, std::string_view bytes) const {
    QFile file(File(name));
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                         file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size());
    if (!written) PropertyBroken("written", "the scratch folder takes a file", __FILE__, __LINE__);
  }

  QByteArray Read(const char* name) const {
    QFile file(File(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private:
  Scratch() {
    if (!temp_.isValid()) PropertyBroken("isValid()", "a scratch folder", __FILE__, __LINE__);
    dir_ = QDir(temp_.path()).absolutePath() + QLatin1Char('/');
  }

  QTemporaryDir temp_;
  QString dir_;
};

// The whole records of a data file, as the decoder makes them, and each
// one's bytes as the file holds them.
struct StoredRecord {
  TContactRecord record;
  std::string bytes;
};

inline std::vector<StoredRecord> RecordsOf(std::string_view file) {
  std::vector<StoredRecord> records;
  for (std::size_t at = 0; at + kRecordSize <= file.size(); at += kRecordSize) {
    const std::string_view bytes = file.substr(at, kRecordSize);
    records.push_back(
        {DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.data())), std::string(bytes)});
  }
  return records;
}

// A record from at most 284 bytes of input, zero-padded.
inline TContactRecord RecordFrom(std::string_view bytes) {
  std::uint8_t padded[kRecordSize] = {};
  for (std::size_t i = 0; i < bytes.size() && i < kRecordSize; ++i)
    padded[i] = static_cast<std::uint8_t>(bytes[i]);
  return DecodeRecord(padded);
}

inline std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}  // namespace fuzz
