#include "mainwindow/ContactListLoader.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/core/AppError.h"
#include "platform/core/Parallel.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

// Records are read as the file's own reads go, this many at a time, and
// keyed across threads this many at a time: few enough to keep the memory of
// a large book's pass small, enough to give each thread a share worth it.
constexpr int kReadRecords = 2048;
constexpr int kKeyRecords = 8 * kReadRecords;

void AppendColumnKey(std::string& out, const LineCollation& collation, std::u16string& chars,
                     std::string_view stored) {
  chars.clear();
  AppendListText(chars, stored);
  collation.AppendColumnKey(out, QStringView(chars.data(), static_cast<qsizetype>(chars.size())));
}

// The key of a contact's line: its name's and its phone's, as the line
// shows them.
void AppendContactKey(std::string& out, const LineCollation& collation, std::u16string& chars,
                      const TContactRecord& record) {
  AppendColumnKey(out, collation, chars, record.Name.value());
  AppendColumnKey(out, collation, chars, record.Phone.value());
}

std::uint64_t FingerprintOf(const TContactRecord& record, std::string& bytes) {
  bytes.clear();
  AppendContactLineBytes(bytes, record);
  return LineFingerprint(bytes);
}

// One pass over the records in file order: each handed to the hook and
// fingerprinted, and, when the list is to be built, keyed.
class ContactPass {
 public:
  ContactPass(TContactFile& file, TContactRecord& current, const RecordHook& onRecord)
      : file_(file), current_(current), onRecord_(onRecord) {}

  void KeyWith(const LineCollation& collation) { collation_ = &collation; }
  bool Keyed() const { return collation_ != nullptr; }
  LineKeys TakeKeys() { return std::move(keys_); }
  std::vector<std::uint64_t> TakeSources() { return std::move(sources_); }
  const std::vector<std::uint64_t>& Sources() const { return sources_; }

  // From Rewind to the last record; after a failed read, each record not yet
  // read is tried on its own and the failure rethrown.
  void Run() {
    try {
      file_.Rewind();
      const int count = file_.RecordCount();
      // As many threads for each block as the whole book is worth.
      workers_ = SortWorkersFor(static_cast<std::size_t>(count));
      sources_.reserve(static_cast<std::size_t>(count));
      // A generous room for the keys (real names and phones outgrew 48 bytes
      // a contact): the pages of a large reservation are backed only once
      // written, while keys that outgrow it hold the old and the new buffer
      // at once, which was the start-up's peak.
      if (collation_)
        keys_.Reserve(static_cast<std::size_t>(count), static_cast<std::size_t>(count) * 128);
      while (done_ < count) ReadBlock(std::min(kKeyRecords, count - done_));
    } catch (const AppError&) {
      ReadTheRestOneByOne();
      throw;
    }
  }

 private:
  void ReadBlock(int records) {
    block_.resize(static_cast<std::size_t>(records) * kRecordSize);
    int got = 0;
    try {
      for (; got < records; got += std::min(kReadRecords, records - got))
        file_.ReadStored(done_ + got, std::min(kReadRecords, records - got),
                         block_.data() + static_cast<std::size_t>(got) * kRecordSize);
    } catch (const AppError&) {
      Take(got);
      throw;
    }
    Take(records);
  }

  void ReadTheRestOneByOne() {
    const int count = file_.IsOpen() ? file_.RecordCount() : 0;
    for (; done_ < count; ++done_) {
      TContactRecord record;
      try {
        file_.ReadAt(done_, record);
      } catch (const AppError&) {
        Add(TContactRecord());
        continue;
      }
      Add(record);
      if (onRecord_) onRecord_(record, done_);
    }
  }

  void Add(const TContactRecord& record) {
    std::string bytes;
    sources_.push_back(FingerprintOf(record, bytes));
    if (!collation_) return;
    std::u16string chars;
    bytes.clear();
    AppendContactKey(bytes, *collation_, chars, record);
    keys_.Add(bytes);
  }

  // The first `records` records of the block.
  void Take(int records) {
    if (records == 0) return;
    const std::uint8_t* block = block_.data();
    const std::size_t first = sources_.size();
    sources_.resize(first + static_cast<std::size_t>(records));
    std::uint64_t* sources = sources_.data() + first;
    const auto each = [block, sources](std::size_t i, const LineCollation* own, std::string* key) {
      thread_local std::string bytes;
      thread_local std::u16string chars;
      const TContactRecord record = DecodeRecord(block + i * kRecordSize);
      sources[i] = FingerprintOf(record, bytes);
      if (own) AppendContactKey(*key, *own, chars, record);
    };
    const auto count = static_cast<std::size_t>(records);
    if (collation_) {
      keys_.Append(KeyLines(count, *collation_, workers_,
                            [&each](std::size_t i, const LineCollation& own, std::string& out) {
                              each(i, &own, &out);
                            }));
    } else {
      const auto slices = std::min(static_cast<std::size_t>(workers_), count);
      SplitAcrossThreads(slices, [&](std::size_t slice) {
        for (std::size_t i = count * slice / slices; i < count * (slice + 1) / slices; ++i)
          each(i, nullptr, nullptr);
      });
    }
    const int from = onRecord_ ? 0 : records - 1;
    for (int i = from; i < records; ++i) {
      DecodeRecord(block + static_cast<std::size_t>(i) * kRecordSize, current_);
      if (onRecord_) onRecord_(current_, done_ + i);
    }
    done_ += records;
  }

  TContactFile& file_;
  TContactRecord& current_;
  const RecordHook& onRecord_;
  const LineCollation* collation_ = nullptr;
  LineKeys keys_;
  std::vector<std::uint64_t> sources_;
  std::vector<std::uint8_t> block_;
  int workers_ = 1;
  int done_ = 0;
};

// Runs the pass, keeping its failure for the caller to throw once the list
// is complete.
void RunKeepingFailure(ContactPass& pass, std::exception_ptr& failure) {
  try {
    pass.Run();
  } catch (const AppError&) {
    if (!failure) failure = std::current_exception();
  }
}

}  // namespace

void LoadContactList(TContactFile& file, TContactRecord& current, TabListModel& model,
                     const RecordHook& onRecord, std::optional<ListBeforeDelete> before,
                     std::shared_ptr<const LineTexts> texts) {
  // Lines that may stand without building the list anew: the list itself,
  // renumbered by a sort, or the lines before a delete, renumbered here. They
  // stand when the pass finds every record as they were made from.
  const bool inPlace = before && before->renumbered;
  std::optional<TabListModel::Snapshot> earlier;
  if (before && before->removed >= 0) {
    TabListModel::Snapshot& lines = before->lines;
    const std::size_t count = lines.rows.size();
    if (count > 0 &&
        TabListModel::Renumbered(lines, TabListModel::NumbersWithout(before->removed, count),
                                 static_cast<int>(count) - 1))
      earlier = std::move(lines);
  }

  std::exception_ptr failure;
  ContactPass pass(file, current, onRecord);
  if (!inPlace && !earlier) pass.KeyWith(model.Collation());
  RunKeepingFailure(pass, failure);

  const bool stand = inPlace ? model.MadeFrom(pass.Sources())
                             : earlier && TabListModel::MadeFrom(*earlier, pass.Sources());
  if (stand) {
    if (earlier) model.Restore(std::move(*earlier));
  } else if (pass.Keyed()) {
    model.ResetRead(pass.TakeKeys(), pass.TakeSources(), texts);
  } else {
    // The file is not what the lines were made from: they are built anew
    // from a second read, the hook having seen every record already.
    const RecordHook none;
    ContactPass keyed(file, current, none);
    keyed.KeyWith(model.Collation());
    RunKeepingFailure(keyed, failure);
    model.ResetRead(keyed.TakeKeys(), keyed.TakeSources(), texts);
  }
  if (failure) std::rethrow_exception(failure);
}
