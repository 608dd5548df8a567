#include "mainwindow/ContactListLoader.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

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

// The list of a book read and sorted ahead, while the windows are built.
struct PreparedList {
  QString fileName;
  // The file as it stood for the whole read.
  StoredFileState state;
  std::string order;  // the collation's name (LineCollation::OrderName)
  TabListModel::Snapshot lines;
  TContactRecord last;  // the file's last record
};

// Records a thread of the read ahead reads at a time: its share of the
// book passes through a buffer this size.
constexpr int kAheadRecords = 256;

// Reads and sorts the list of the book in `programDir` as the first load
// would; nothing when the book is empty, a read fails or the file changed
// while it was read: the load then does it all itself, failures included.
// Unlike the load's own pass, which reads the file from one thread in the
// order a failure is met and reported, each thread reads its own share.
std::unique_ptr<PreparedList> ReadAhead(const QCollator& collator, const QString& programDir) {
  try {
    TContactFile file(programDir);
    file.Rewind();
    const auto count = static_cast<std::size_t>(file.RecordCount());
    if (count == 0) return nullptr;
    const LineCollation collation(collator);
    if (count >= LineCollation::kTableLines) collation.BeginTable();
    // The threads started while the table is made.
    const auto threads = static_cast<std::size_t>(SortWorkersFor(count));
    ThreadTeam team(threads);
    const KeyKind kind = collation.KindFor(count);
    std::vector<std::uint64_t> sources(count);
    auto list = std::make_unique<PreparedList>();
    LineKeys keys = LineKeys::KeySlices(
        count, collation, kind, team, threads,
        [&](std::size_t begin, std::size_t end, const LineCollation& own, LineKeys::Sink& part) {
          std::vector<std::uint8_t> block(static_cast<std::size_t>(kAheadRecords) * kRecordSize);
          std::string key;
          for (std::size_t first = begin; first < end; first += kAheadRecords) {
            const std::size_t records = std::min<std::size_t>(kAheadRecords, end - first);
            file.ReadStoredApart(static_cast<int>(first), static_cast<int>(records), block.data());
            for (std::size_t i = 0; i < records; ++i) {
              const std::uint8_t* stored = block.data() + i * kRecordSize;
              sources[first + i] = FingerprintOf(stored);
              key.clear();
              AppendContactKey(key, own, kind, stored);
              part.Add(key);
            }
            if (first + records == count)
              DecodeRecord(block.data() + (records - 1) * kRecordSize, list->last);
          }
        });
    if (!file.UnchangedSinceOpened()) return nullptr;
    list->fileName = file.FileName();
    list->state = file.OpenedState();
    list->order = collation.OrderName();
    list->lines = TabListModel::SortedRead(std::move(keys), std::move(sources), &team);
    return list;
  } catch (...) {
    return nullptr;
  }
}

// The one list read ahead in this process, until a load takes it.
struct ReadingAhead {
  std::mutex guard;
  std::future<std::unique_ptr<PreparedList>> list;
  QString programDir;
};

ReadingAhead& Ahead() {
  static ReadingAhead ahead;
  return ahead;
}

// The list read ahead, once it is read; nothing when none was begun or it was
// taken already.
std::unique_ptr<PreparedList> TakePrepared() {
  ReadingAhead& ahead = Ahead();
  const std::lock_guard lock(ahead.guard);
  if (!ahead.list.valid()) return nullptr;
  return ahead.list.get();
}

// Puts the list read ahead in place when it was read from this file, in the
// model's order, and the file has not changed since: it is then what this
// load would build.
bool TakeIfCurrent(PreparedList& prepared, TContactFile& file, TContactRecord& current,
                   TabListModel& model, std::shared_ptr<const LineTexts> texts) {
  if (prepared.fileName != file.FileName() || prepared.order != model.Collation().OrderName())
    return false;
  try {
    // Open, as the load's own pass leaves it.
    file.Rewind();
    if (file.OpenedState() != prepared.state ||
        static_cast<std::size_t>(file.RecordCount()) != prepared.lines.rows.size())
      return false;
  } catch (const AppError&) {
    return false;  // the load's own pass meets it again and says so
  }
  current = prepared.last;
  prepared.lines.texts = std::move(texts);
  model.Restore(std::move(prepared.lines));
  return true;
}

}  // namespace

void PrepareContactList(const QCollator& collator, const QString& programDir) {
  ReadingAhead& ahead = Ahead();
  const std::lock_guard lock(ahead.guard);
  if (ahead.list.valid()) return;
  try {
    ahead.list = std::async(std::launch::async, ReadAhead, collator, programDir);
    ahead.programDir = programDir;
  } catch (const std::system_error&) {
    // No thread to spare: the load reads the list itself.
  }
}

bool ContactListReadAheadFor(const QString& programDir) {
  ReadingAhead& ahead = Ahead();
  const std::lock_guard lock(ahead.guard);
  return ahead.list.valid() && ahead.programDir == programDir;
}

void AwaitContactList() {
  ReadingAhead& ahead = Ahead();
  const std::lock_guard lock(ahead.guard);
  if (ahead.list.valid()) ahead.list.wait();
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

  // A list read ahead serves the first load of its book, which hands no
  // record to a hook; any other load drops it.
  if (const std::unique_ptr<PreparedList> prepared = TakePrepared();
      prepared && !before && !onRecord && TakeIfCurrent(*prepared, file, current, model, texts))
    return;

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
