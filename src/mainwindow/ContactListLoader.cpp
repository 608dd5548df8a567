#include "mainwindow/ContactListLoader.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFileInfo>

#include "platform/core/AppError.h"
#include "platform/core/Parallel.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

// Records are read as the file's own reads go (ReadStoredBlock), and keyed
// across threads this many at a time: few enough to keep the memory of a
// large book's pass small, enough to give each thread a share worth it.
constexpr int kKeyRecords = 4096;

// The key of a contact's line: its name's and its phone's, as the line
// shows them.
void AppendContactKey(std::string& out, const LineCollation& collation, KeyKind kind,
                      const std::uint8_t* stored) {
  collation.AppendStoredColumnKey(out, StoredName(stored), kind);
  collation.AppendStoredColumnKey(out, StoredPhone(stored), kind);
}

std::uint64_t FingerprintOf(const std::uint8_t* stored) {
  return ContactLineFingerprint(StoredName(stored), StoredPhone(stored));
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
  // The threads the pass ran on, for the sort that follows; none for a
  // book too short to need them.
  ThreadTeam* Team() { return team_.get(); }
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
      if (collation_ && count > 0) {
        keys_.SetKind(collation_->KindFor(static_cast<std::size_t>(count)));
        keys_.Reserve(static_cast<std::size_t>(count), static_cast<std::size_t>(count) * 128);
      }
      ReadBlocks(count);
    } catch (const AppError&) {
      ReadTheRestOneByOne();
      throw;
    }
  }

 private:
  // Each block is read while the one before it is keyed and the keys of
  // the one before that are added to the rest, all at once on a team of
  // threads kept for the pass. A read that fails is rethrown once the
  // records it read are taken.
  void ReadBlocks(int count) {
    if (count == 0) return;
    if (!team_) team_ = std::make_unique<ThreadTeam>(static_cast<std::size_t>(workers_) + 1);
    ThreadTeam& team = *team_;
    const auto slices = static_cast<std::size_t>(workers_);
    // Read once: the keys being added to on another thread meanwhile.
    const KeyKind kind = keys_.Kind();
    // Each slice's keys of a block, for two blocks in turn.
    std::array<std::vector<LineKeys>, 2> parts;
    // A copy of the collation for each slice when it calls the collator;
    // the table is read by all at once.
    std::vector<std::unique_ptr<LineCollation>> copies(slices);
    if (collation_) {
      for (std::vector<LineKeys>& each : parts) {
        each.resize(slices);
        for (LineKeys& part : each) part.SetKind(kind);
      }
      if (kind == KeyKind::Collator)
        for (std::size_t i = 1; i < slices; ++i)
          copies[i] = std::make_unique<LineCollation>(*collation_);
    }
    std::array<std::vector<std::uint8_t>, 2> blocks;
    int got = 0;
    std::exception_ptr failure;
    const auto read = [&](int first, std::vector<std::uint8_t>& block) {
      const int records = std::min(kKeyRecords, count - first);
      block.resize(static_cast<std::size_t>(records) * kRecordSize);
      got = file_.ReadStoredBlock(first, records, block.data(), failure);
    };
    const auto addKeys = [&](std::vector<LineKeys>& keyed) {
      for (LineKeys& part : keyed) {
        keys_.Append(part);
        part.Clear();
      }
    };
    read(0, blocks[0]);
    bool keyedBefore = false;
    for (int at = 0;; at ^= 1) {
      const auto records = static_cast<std::size_t>(got);
      const int next = done_ + got;
      const bool last = failure || next >= count;
      const std::uint8_t* block = blocks[at].data();
      const std::size_t first = sources_.size();
      sources_.resize(first + records);
      std::uint64_t* sources = sources_.data() + first;
      std::vector<LineKeys>* keyed = collation_ ? &parts[at] : nullptr;
      std::vector<LineKeys>* before = keyedBefore ? &parts[at ^ 1] : nullptr;
      team.Split(2 + slices, [&](std::size_t piece) {
        if (piece == 0) {
          if (!last) read(next, blocks[at ^ 1]);
          return;
        }
        if (piece == 1) {
          if (before) addKeys(*before);
          return;
        }
        const std::size_t slice = piece - 2;
        const std::size_t begin = records * slice / slices;
        const std::size_t end = records * (slice + 1) / slices;
        const LineCollation* own = copies[slice] ? copies[slice].get() : collation_;
        for (std::size_t i = begin; i < end; ++i) {
          const std::uint8_t* stored = block + i * kRecordSize;
          sources[i] = FingerprintOf(stored);
          if (!keyed) continue;
          thread_local std::string key;
          key.clear();
          AppendContactKey(key, *own, kind, stored);
          (*keyed)[slice].Add(key);
        }
      });
      keyedBefore = keyed != nullptr;
      PassOn(block, static_cast<int>(records));
      if (last) {
        if (keyed) addKeys(*keyed);
        if (failure) std::rethrow_exception(failure);
        return;
      }
    }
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
    std::uint8_t stored[kRecordSize];
    EncodeRecord(record, stored);
    sources_.push_back(FingerprintOf(stored));
    if (!collation_) return;
    std::string key;
    AppendContactKey(key, *collation_, keys_.Kind(), stored);
    keys_.Add(key);
  }

  // The first `records` records of `block`, fingerprinted and keyed, to the
  // hook, in order; the last of them left in the current record.
  void PassOn(const std::uint8_t* block, int records) {
    const int from = onRecord_ ? 0 : records - 1;
    for (int i = std::max(from, 0); i < records; ++i) {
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
  std::unique_ptr<ThreadTeam> team_;
  std::vector<std::uint64_t> sources_;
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

void PrepareContactList(const QCollator& collator, const QString& dataPath) {
  const qint64 records = QFileInfo(dataPath).size() / static_cast<qint64>(kRecordSize);
  if (records >= static_cast<qint64>(LineCollation::kTableLines))
    LineCollation::PrepareTable(collator);
}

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
    model.ResetRead(pass.TakeKeys(), pass.TakeSources(), texts, pass.Team());
  } else {
    // The file is not what the lines were made from: they are built anew
    // from a second read, the hook having seen every record already.
    const RecordHook none;
    ContactPass keyed(file, current, none);
    keyed.KeyWith(model.Collation());
    RunKeepingFailure(keyed, failure);
    model.ResetRead(keyed.TakeKeys(), keyed.TakeSources(), texts, keyed.Team());
  }
  if (failure) std::rethrow_exception(failure);
}
