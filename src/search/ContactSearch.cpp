#include "search/ContactSearch.h"

#include <string.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <optional>

#include "platform/core/Parallel.h"
#include "platform/core/TextCodec.h"
#include "store/ContactLine.h"
#include "store/LetterCase.h"
#include "store/TContactFile.h"

namespace {

std::string_view TrimmedName(std::string_view name) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return name;
}

const std::array<unsigned char, 256> kFoldTable = [] {
  std::array<unsigned char, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = FoldDown(static_cast<unsigned char>(c));
  return table;
}();

std::string Folded(std::string_view text) {
  std::string folded(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i)
    folded[i] = static_cast<char>(kFoldTable[static_cast<unsigned char>(text[i])]);
  return folded;
}

// Read a large part of the file at a time, and cut it into pieces for the
// threads: enough records in a piece that the handing out costs nothing.
constexpr int kBlockRecords = 32768;
constexpr std::size_t kPieceRecords = 2048;

// The record's nine fields in record order, each stored as a length byte and
// then its bytes, joined at `out`; gives their length. Each field's whole
// room is copied, a copy of a size known here, and what lies past its value
// is written over by the next one: `out` has room for the last one's whole.
template <std::size_t... Capacities>
std::size_t JoinFields(const std::uint8_t* record, char* out) {
  std::size_t used = 0;
  ((std::memcpy(out + used, record + 1, Capacities),
    used += std::min<std::size_t>(record[0], Capacities), record += Capacities + 1),
   ...);
  return used;
}

std::size_t JoinRecordText(const std::uint8_t* record, char* out) {
  return JoinFields<
      decltype(TContactRecord::Name)::kCapacity, decltype(TContactRecord::Address)::kCapacity,
      decltype(TContactRecord::City)::kCapacity, decltype(TContactRecord::Phone)::kCapacity,
      decltype(TContactRecord::Fax)::kCapacity, decltype(TContactRecord::Mobile)::kCapacity,
      decltype(TContactRecord::Birthday)::kCapacity, decltype(TContactRecord::Email)::kCapacity,
      decltype(TContactRecord::Notes)::kCapacity>(record, out);
}

// The same test as FoldDown, in a form the compiler does many bytes at a
// time.
void FoldInPlace(char* text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    text[i] = static_cast<char>(static_cast<unsigned char>(c - 'A') < 26 ? c + ('a' - 'A') : c);
  }
}

// One thread's share of a block: its records' folded texts one after the
// other, where each ends, and which of them hold the text. Kept from block
// to block, so that the buffers are taken once.
struct Piece {
  std::string text;
  std::vector<std::size_t> ends;
  std::vector<std::size_t> found;
};

// All the piece's texts are searched as one: a match that runs from one
// record's text into the next is no match, and the search goes on from the
// byte after its start.
void FindInPiece(Piece& piece, const std::uint8_t* records, std::size_t count,
                 const std::string& needle) {
  piece.text.resize(count * kRecordSize);  // more than the fields' room
  piece.ends.resize(count);
  piece.found.clear();
  // Every text holds the empty one, the empty texts too.
  if (needle.empty()) {
    for (std::size_t i = 0; i < count; ++i) piece.found.push_back(i);
    return;
  }
  char* const text = piece.text.data();
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) {
    used += JoinRecordText(records + i * kRecordSize, text + used);
    piece.ends[i] = used;
  }
  FoldInPlace(text, used);
  std::size_t record = 0;
  std::size_t at = 0;
  while (record < count) {
    const void* hit = ::memmem(text + at, used - at, needle.data(), needle.size());
    if (!hit) return;
    const auto where = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
    while (piece.ends[record] <= where) ++record;
    if (where + needle.size() > piece.ends[record]) {
      at = where + 1;
      continue;
    }
    piece.found.push_back(record);
    at = piece.ends[record++];
  }
}

}  // namespace

std::string RecordText(const TContactRecord& r) {
  std::string text;
  for (std::string_view field :
       {r.Name.value(), r.Address.value(), r.City.value(), r.Phone.value(), r.Fax.value(),
        r.Mobile.value(), r.Birthday.value(), r.Email.value(), r.Notes.value()})
    text.append(field);
  return text;
}

ListLine SearchLine(const TContactRecord& record, int number) {
  return {ListText(TrimmedName(record.Name.value())) + QLatin1Char('\t') +
              ListText(record.Phone.value()),
          number,
          {}};
}

std::optional<std::string> SearchBytes(const QString& text) {
  if (!CanStore(text)) return std::nullopt;
  return ToStored(text);
}

std::vector<ListLine> FindContacts(TContactFile& file, TContactRecord& current,
                                   const std::string& text) {
  const std::string needle = Folded(text);
  std::vector<ListLine> found;
  file.Rewind();
  const int total = file.RecordCount();
  // One thread reads the next block while the others search the one read,
  // so that the reading, which goes one block after another, is never
  // waited for on its own but once.
  std::array<std::vector<std::uint8_t>, 2> blocks;
  const auto read = [&](int first, std::vector<std::uint8_t>& block) {
    const int count = std::min(kBlockRecords, total - first);
    block.resize(static_cast<std::size_t>(count) * kRecordSize);
    file.ReadStored(first, count, block.data());
  };
  if (total > 0) read(0, blocks[0]);
  std::vector<Piece> pieces;
  // Threads kept for the whole search: a large book has many blocks, too
  // many to start threads for each.
  std::optional<ThreadTeam> team;
  if (total > kBlockRecords) team.emplace(AvailableThreads());
  for (int first = 0, at = 0; first < total; first += kBlockRecords, at ^= 1) {
    const std::vector<std::uint8_t>& block = blocks[at];
    const std::size_t count = block.size() / kRecordSize;
    // Every record passed through the current one: the last is left there,
    // and the last of those read when a later read fails.
    DecodeRecord(block.data() + (count - 1) * kRecordSize, current);
    const bool readsNext = total - first > kBlockRecords;
    const std::size_t parts = PiecesFor(count, kPieceRecords);
    pieces.resize(std::max(pieces.size(), parts));
    const auto search = [&](std::size_t k) {
      if (readsNext && k == 0) return read(first + kBlockRecords, blocks[at ^ 1]);
      k -= readsNext;
      const std::size_t begin = count * k / parts;
      FindInPiece(pieces[k], block.data() + begin * kRecordSize, count * (k + 1) / parts - begin,
                  needle);
    };
    if (team)
      team->Split(parts + readsNext, search);
    else
      SplitAcrossThreads(parts + readsNext, search);
    for (std::size_t k = 0; k < parts; ++k) {
      const std::size_t begin = count * k / parts;
      for (const std::size_t index : pieces[k].found) {
        found.push_back(SearchLine(DecodeRecord(block.data() + (begin + index) * kRecordSize),
                                   first + static_cast<int>(begin + index)));
      }
    }
  }
  return found;
}
