#include "output/Listing.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <vector>

#include "platform/Printer.h"
#include "platform/core/AppError.h"
#include "platform/core/Parallel.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"

namespace {

constexpr std::string_view kRule =
    "-----------------------------------------------------------------";

// Records read at a time, in the file's own reads (ReadStoredBlock); one
// thread lays out this many at least.
constexpr int kBlockRecords = 8192;
constexpr std::size_t kSliceRecords = 512;

// The line of hyphens, eight labels, and about as much again for the fields.
constexpr std::size_t kBlockBytes = 2 * (kRule.size() + 8 * 10);
constexpr std::size_t kBlockLines = 11;

std::size_t LineBreakAt(std::string_view stored, std::size_t from) {
  while (from < stored.size() && stored[from] != '\r' && stored[from] != '\n') ++from;
  return from;
}

// The listing's lines hold the stored bytes; each shows as the list shows
// it, so a control character other than the line breaks prints as a blank.
void AppendField(TextLines& lines, std::string_view label, std::string_view stored) {
  // A line break in a field starts a line of the listing; "\r\n" is one.
  lines.Append(label);
  for (std::size_t from = 0;;) {
    const std::size_t end = LineBreakAt(stored, from);
    lines.Append(stored.substr(from, end - from));
    if (end == stored.size()) break;
    lines.EndLine();
    from = end + 1;
    if (stored[end] == '\r' && from < stored.size() && stored[from] == '\n') ++from;
  }
  lines.EndLine();
}

}  // namespace

void AppendListingBlock(TextLines& lines, const TContactRecord& record) {
  lines.AppendLine(kRule);
  lines.EndLine();
  AppendField(lines, "Name:     ", record.Name.value());
  AppendField(lines, "Address:  ", record.Address.value());
  AppendField(lines, "City:     ", record.City.value());
  AppendField(lines, "Phone:    ", record.Phone.value());
  AppendField(lines, "Mobil:    ", record.Mobile.value());
  AppendField(lines, "Email:    ", record.Email.value());
  AppendField(lines, "Birth date: ", record.Birthday.value());
  AppendField(lines, "Observ.:  ", record.Notes.value());
  lines.EndLine();
}

TextLines ReadListingLines(TContactFile& file, TContactRecord& current) {
  TextLines lines(ListChars());
  file.Rewind();
  const int count = file.RecordCount();
  const auto records = static_cast<std::size_t>(count);
  lines.Reserve(records * kBlockBytes + kRule.size(), records * kBlockLines + 1);
  if (count > 0) {
    // Blocks read one after another, each while the one before it is laid
    // out across threads, every thread's share in lines of its own, then
    // copied into their place, again across threads.
    const std::size_t slices =
        PiecesFor(records, kSliceRecords, std::min<std::size_t>(AvailableThreads(), 8));
    ThreadTeam team(slices + 1);
    // Lines of their own for each share, not copies sharing one buffer.
    std::vector<TextLines> parts;
    parts.reserve(slices);
    for (std::size_t slice = 0; slice < slices; ++slice) parts.emplace_back(ListChars());
    std::vector<TextLines::Room> rooms(slices);
    std::array<std::vector<std::uint8_t>, 2> blocks;
    std::exception_ptr failure;
    const auto read = [&](int first, std::vector<std::uint8_t>& block) {
      const int wanted = std::min(kBlockRecords, count - first);
      block.resize(static_cast<std::size_t>(wanted) * kRecordSize);
      file.ReadStoredBlock(first, wanted, block.data(), failure);
    };
    read(0, blocks[0]);
    for (int first = 0, at = 0; first < count; first += kBlockRecords, at ^= 1) {
      if (failure) std::rethrow_exception(failure);
      const std::vector<std::uint8_t>& block = blocks[at];
      const std::size_t inBlock = block.size() / kRecordSize;
      const int next = first + kBlockRecords;
      team.Split(1 + slices, [&](std::size_t piece) {
        if (piece == 0) {
          if (next < count) read(next, blocks[at ^ 1]);
          return;
        }
        const std::size_t slice = piece - 1;
        TextLines& part = parts[slice];
        part.Clear();
        TContactRecord record;
        for (std::size_t i = inBlock * slice / slices; i < inBlock * (slice + 1) / slices; ++i) {
          DecodeRecord(block.data() + i * kRecordSize, record);
          AppendListingBlock(part, record);
        }
      });
      // One room for the block, which may move the lines already there, then
      // each share's place in it.
      std::size_t blockBytes = 0;
      std::size_t blockLines = 0;
      for (const TextLines& part : parts) {
        blockBytes += TextLines::BytesOf(part);
        blockLines += TextLines::LinesOf(part);
      }
      const TextLines::Room room = lines.Extend(blockBytes, blockLines);
      std::size_t bytes = 0;
      std::size_t lineCount = 0;
      for (std::size_t slice = 0; slice < slices; ++slice) {
        rooms[slice] = {room.bytes + bytes, room.ends + lineCount, room.start + bytes};
        bytes += TextLines::BytesOf(parts[slice]);
        lineCount += TextLines::LinesOf(parts[slice]);
      }
      team.Split(slices,
                 [&](std::size_t slice) { TextLines::CopyLines(parts[slice], rooms[slice]); });
      if (next >= count) DecodeRecord(block.data() + (inBlock - 1) * kRecordSize, current);
    }
  }
  lines.AppendLine(kRule);
  return lines;
}

void PrintListing(TContactFile& file, TContactRecord& current, Printer& printer,
                  const QString& jobName) {
  PrintRequest request{ReadListingLines(file, current), QString::fromLatin1(kListingFontFace),
                       jobName};
  const PrintResult result = printer.Print(request);
  if (!result.printed) throw AppError(result.failure);
}
