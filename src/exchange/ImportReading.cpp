#include "exchange/ImportReading.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <vector>

#include "exchange/CsvReader.h"
#include "exchange/ImportCheck.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCardReader.h"
#include "platform/core/Parallel.h"

namespace {

constexpr std::size_t kNowhere = std::string_view::npos;

// The first window holds the header row of a CSV file and the first line of a
// vCard file whole, however small the windows after it.
constexpr std::size_t kFirstWindowBytes = std::size_t{2} << 20;

// How far past its own bytes a window of the counting pass looks, for what
// starts in it and ends after it.
constexpr std::size_t kLookAhead = 4096;

// Past a fold (a line break, or several, and the blank or tab after it) at
// `at`, or `at` itself; kNowhere when the view ends before that is known.
std::size_t PastFolds(std::string_view text, std::size_t at, bool whole) {
  for (;;) {
    std::size_t next = at;
    while (next < text.size() && (text[next] == '\r' || text[next] == '\n')) ++next;
    if (next == text.size() && next != at && !whole) return kNowhere;
    if (next == at || next == text.size() || (text[next] != ' ' && text[next] != '\t')) return at;
    at = next + 1;
  }
}

// Whether "VCARD" in any case, folded anywhere, starts at `at`; nothing when
// the view ends before that is known.
std::optional<bool> VCardAt(std::string_view text, std::size_t at, bool whole) {
  for (const char letter : std::string_view("VCARD")) {
    at = PastFolds(text, at, whole);
    if (at == kNowhere || (at == text.size() && !whole)) return std::nullopt;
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

// What the counting pass finds in one stretch of the text: the values
// "VCARD" (each card begins and ends with one, however the file folds them)
// or the line breaks (LF, CR LF, CR or CR CR LF; a line break inside a quoted
// value only counts one more), and the colons whose "VCARD" the view ends
// too soon to tell.
struct Counted {
  std::size_t marks = 0;
  std::vector<std::size_t> undecided;
};

Counted CountIn(std::string_view view, std::size_t from, std::size_t to, bool whole, bool vCard) {
  Counted counted;
  if (!vCard) {
    const std::string_view range = view.substr(from, to - from);
    counted.marks = static_cast<std::size_t>(std::count(range.begin(), range.end(), '\n'));
    for (std::size_t at = view.find('\r', from); at < to; at = view.find('\r', at + 1))
      if ((at + 1 == view.size() && whole) || (at + 1 < view.size() && view[at + 1] != '\n'))
        ++counted.marks;
    return counted;
  }
  for (std::size_t at = view.find(':', from); at < to; at = view.find(':', at + 1)) {
    const std::optional<bool> mark = VCardAt(view, at + 1, whole);
    if (!mark) counted.undecided.push_back(at);
    counted.marks += mark.value_or(false);
  }
  return counted;
}

// The one colon's "VCARD", looked at over as much of the text as it takes.
bool VCardAfter(ImportSource& source, std::size_t colon, std::string& buffer) {
  for (std::size_t length = 2 * kLookAhead;; length *= 2) {
    const std::string_view view = source.Read(colon, length, buffer);
    const std::optional<bool> mark = VCardAt(view, 1, colon + view.size() >= source.Size());
    if (mark) return *mark;
  }
}

bool ContinuesCharacter(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// One pass over the text before any of it is read as contacts: whether it is
// UTF-8, and whether it holds more records than an import takes.
struct Survey {
  bool utf8 = true;
  std::string error;
};

Survey SurveyText(ImportSource& source, const ImportReading& reading, bool vCard) {
  Survey survey;
  const std::size_t most = vCard ? 2 * kMaxImportContacts : kMaxImportContacts + 1;
  const std::size_t block = std::max(reading.windowBytes, kFirstWindowBytes);
  std::string buffer;
  std::string looked;
  std::size_t marks = 0;
  for (std::size_t at = reading.begin; at < source.Size();) {
    const std::string_view view = source.Read(at, block + kLookAhead, buffer);
    const bool whole = at + view.size() >= source.Size();
    std::size_t end = std::min(block, view.size());
    // Every stretch but the last ends where a character starts, so that the
    // stretches are UTF-8 exactly when the whole text is.
    for (int back = 0; back < 3 && end > 1 && end < view.size() && ContinuesCharacter(view[end]);
         ++back)
      --end;
    if (reading.mayBeWindows1252 && survey.utf8) survey.utf8 = IsValidUtf8(view.substr(0, end), 0);
    const std::size_t pieces = PiecesFor(end, std::size_t{1} << 20);
    std::vector<Counted> counted(pieces);
    SplitAcrossThreads(pieces, [&](std::size_t k) {
      counted[k] = CountIn(view, end * k / pieces, end * (k + 1) / pieces, whole, vCard);
    });
    std::vector<std::size_t> undecided;
    for (const Counted& piece : counted) {
      marks += piece.marks;
      for (const std::size_t colon : piece.undecided) undecided.push_back(at + colon);
    }
    for (const std::size_t colon : undecided) marks += VCardAfter(source, colon, looked);
    // A verdict needs no more of the text.
    if (marks > most) {
      survey.error = TooMany(vCard ? "cards" : "lines");
      return survey;
    }
    at += end;
  }
  return survey;
}

// Whether the text is vCard, from as much of its start as that takes.
bool StartsLikeVCard(ImportSource& source, std::size_t begin) {
  std::string buffer;
  for (std::size_t length = kFirstWindowBytes;; length *= 2) {
    const std::string_view start = source.Read(begin, length, buffer);
    const std::optional<bool> vCard = LooksLikeVCard(start, begin + start.size() >= source.Size());
    if (vCard) return *vCard;
  }
}

// How many bytes of Windows-1252 text became the first `converted` bytes of
// its UTF-8.
std::size_t Windows1252Length(std::string_view bytes, std::size_t converted) {
  static const std::array<std::uint8_t, 256> kGrowth = [] {
    std::array<std::uint8_t, 256> growth{};
    for (std::size_t c = 0; c < growth.size(); ++c) {
      std::string one;
      AppendStoredAsUtf8(one, std::string(1, static_cast<char>(c)));
      growth[c] = static_cast<std::uint8_t>(one.size());
    }
    return growth;
  }();
  std::size_t at = 0;
  for (std::size_t made = 0; made < converted; ++at)
    made += kGrowth[static_cast<unsigned char>(bytes[at])];
  return at;
}

// Reads the records of one format from windows that each begin at a record's
// start.
class WindowReader {
 public:
  virtual ~WindowReader() = default;
  // Where the first window's records begin, once the text's start is known;
  // false, and `error` says why, when the text is no file of this format.
  virtual bool Start(std::string_view, std::size_t& from, int& line, std::string&) {
    from = 0;
    line = 1;
    return true;
  }
  virtual std::vector<ForeignPart> Read(std::string_view window, std::size_t from, std::size_t end,
                                        int line, int before, const ImportReading& reading,
                                        const PartFinisher& finish, std::string& error) = 0;
  virtual bool Holds(std::string_view window, std::size_t stop) const = 0;
  // The notes on the file as a whole, once every window is read.
  virtual void Gather(std::vector<ForeignPart>& parts, std::vector<FileNote>& notes) {
    for (ForeignPart& part : parts)
      notes.insert(notes.end(), part.fileNotes.begin(), part.fileNotes.end());
  }
  virtual std::vector<FileNote> FileNotes(std::vector<FileNote> notes) const { return notes; }
};

class VCardWindows : public WindowReader {
 public:
  std::vector<ForeignPart> Read(std::string_view window, std::size_t, std::size_t end, int line,
                                int before, const ImportReading& reading,
                                const PartFinisher& finish, std::string& error) override {
    return ReadVCardWindow(window, end, line, before, error, reading.parts, finish);
  }
  bool Holds(std::string_view window, std::size_t stop) const override {
    return VCardWindowHolds(window, stop);
  }
};

class CsvWindows : public WindowReader {
 public:
  bool Start(std::string_view start, std::size_t& from, int& line, std::string& error) override {
    if (!ReadCsvLayout(start, layout_, error)) return false;
    from = layout_.begin;
    line = layout_.beginLine;
    return true;
  }
  std::vector<ForeignPart> Read(std::string_view window, std::size_t from, std::size_t end,
                                int line, int before, const ImportReading& reading,
                                const PartFinisher& finish, std::string& error) override {
    return ReadCsvWindow(window, layout_, from, end, line, before, error, reading.parts, finish);
  }
  bool Holds(std::string_view window, std::size_t stop) const override {
    return CsvWindowHolds(window, stop);
  }
  void Gather(std::vector<ForeignPart>& parts, std::vector<FileNote>& notes) override {
    AddUnplaced(notes, parts);
  }
  std::vector<FileNote> FileNotes(std::vector<FileNote> notes) const override {
    return NamedUnplaced(std::move(notes), layout_);
  }

 private:
  CsvLayout layout_;
};

// One window's records, read and checked.
struct Window {
  std::vector<ForeignPart> parts;
  std::size_t bytes = 0;  // of the source, up to where the last part stopped
  bool last = false;
};

class WindowedImport {
 public:
  WindowedImport(ImportSource& source, const ExchangeSettings& settings, ImportReading& reading,
                 WindowReader& reader)
      : source_(source), settings_(settings), reading_(reading), reader_(reader) {}

  ImportedContacts Read() {
    ImportedContacts imported;
    bool first = true;
    for (std::size_t at = reading_.begin; at < source_.Size();) {
      Window window = ReadWindow(at, first, imported.error);
      first = false;
      // What the windows before gave goes at once: the import is refused.
      if (!imported.error.empty()) {
        ImportedContacts refused;
        refused.error = std::move(imported.error);
        return refused;
      }
      Take(window.parts, imported);
      if (window.last) break;
      at += window.bytes;
    }
    imported.fileNotes = reader_.FileNotes(std::move(fileNotes_));
    return imported;
  }

 private:
  // The window at `at`, made larger until its last record fits in it.
  Window ReadWindow(std::size_t at, bool first, std::string& error) {
    const auto finish = [this](ForeignPart& part) { CheckPart(part, settings_); };
    std::size_t length = first ? std::max(reading_.windowBytes, kFirstWindowBytes)
                               : std::max<std::size_t>(reading_.windowBytes, 1);
    for (;; length *= 2) {
      const std::string_view raw = source_.Read(at, length, raw_);
      Window window;
      window.last = at + raw.size() >= source_.Size();
      const std::string_view text = Converted(raw);
      std::size_t from = 0;
      if (first && !reader_.Start(text, from, line_, error)) return window;
      // A quarter of the window is left for the record that the last part
      // reads past its end.
      const std::size_t end =
          window.last ? text.size() : from + std::max<std::size_t>((text.size() - from) * 3 / 4, 1);
      window.parts = reader_.Read(text, from, end, line_, total_, reading_, finish, error);
      if (!error.empty()) return window;
      const std::size_t stop = window.parts.back().stop;
      if (!window.last && (stop <= from || !reader_.Holds(text, stop))) continue;
      window.bytes = reading_.readAsWindows1252 ? Windows1252Length(raw, stop) : stop;
      line_ = window.parts.back().stopLine;
      return window;
    }
  }

  std::string_view Converted(std::string_view raw) {
    if (!reading_.readAsWindows1252) return raw;
    converted_.clear();
    AppendStoredAsUtf8(converted_, raw);
    return converted_;
  }

  void Take(std::vector<ForeignPart>& parts, ImportedContacts& imported) {
    reader_.Gather(parts, fileNotes_);
    for (ForeignPart& part : parts) {
      total_ += static_cast<int>(part.count);
      if (!part.records.empty()) imported.records.push_back(std::move(part.records));
      imported.notes.insert(imported.notes.end(), std::make_move_iterator(part.notes.begin()),
                            std::make_move_iterator(part.notes.end()));
    }
    imported.total = total_;
  }

  ImportSource& source_;
  const ExchangeSettings& settings_;
  ImportReading& reading_;
  WindowReader& reader_;
  std::string raw_;
  std::string converted_;
  std::vector<FileNote> fileNotes_;
  int line_ = 1;
  int total_ = 0;
};

}  // namespace

ImportedContacts ReadImportFrom(ImportSource& source, const ExchangeSettings& settings,
                                ImportReading& reading) {
  // A window larger than the text is the whole text.
  reading.windowBytes = std::min(reading.windowBytes, std::max<std::size_t>(source.Size(), 1));
  ImportedContacts imported;
  const bool vCard = StartsLikeVCard(source, reading.begin);
  const Survey survey = SurveyText(source, reading, vCard);
  reading.readAsWindows1252 = !survey.utf8;
  if (!survey.error.empty()) {
    imported.error = survey.error;
    return imported;
  }
  VCardWindows vCards;
  CsvWindows rows;
  WindowReader& reader = vCard ? static_cast<WindowReader&>(vCards) : rows;
  return WindowedImport(source, settings, reading, reader).Read();
}
