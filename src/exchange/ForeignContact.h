#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/ExchangeReport.h"
#include "store/TContactRecord.h"

// A contact as another program wrote it, read but not yet checked against the
// book's rules: every value UTF-8, the birthday as written. The values are
// views into the text read or into the KeptValues of the reading.
struct ForeignContact {
  int position = 0;  // 1-based, in the input
  int line = 0;      // the line it starts on
  std::string_view name, address, city, phone, fax, mobile, birthday, email, notes;
  // What reading alone changed or found: values left out for want of a field.
  std::vector<ExchangeNote> readingNotes;
  // The input ends inside it, or (with cutShort) the next record begins
  // before its end: it cannot be trusted and is rejected.
  bool incomplete = false;
  bool cutShort = false;
};

// Every value that had to be unescaped or joined while reading, so that most
// values stay views of the file as it was read, copied nowhere.
class KeptValues {
 public:
  // Keeps a copy of a value for as long as this lives (or whoever takes it
  // over by moving).
  std::string_view Keep(std::string_view value);

 private:
  // Blocks that are never resized, so that what was kept never moves; most
  // values share one, so keeping one costs no allocation of its own.
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockUsed_ = 0;
  std::size_t blockSize_ = 0;
};

// The contacts of one stretch of an input, read on its own. Their positions
// and lines, and those of the notes on them, count from the stretch's start
// until ReadInParts puts them in the whole input's terms.
struct ForeignPart {
  // Room for the contacts of `bytes` of text: most files take far more than
  // 64 bytes a contact, so the vector seldom grows, and the pages of room
  // never used are never touched.
  explicit ForeignPart(std::size_t bytes = 0) { contacts.reserve(bytes / 64); }

  std::vector<ForeignContact> contacts;
  KeptValues kept;
  std::size_t count = 0;  // contacts read, kept even when they are let go once checked
  // What checking the contacts gave, when they were checked where they were
  // read.
  std::vector<TContactRecord> records;
  std::vector<ContactNotes> notes;
  // What it found of the input as a whole, such as values in columns that go
  // nowhere: the reader sums them over the parts.
  std::vector<FileNote> fileNotes;
  // Where the reading stopped: the start of the first record at or after
  // where it was told to stop, or the end of the text; and the line that is
  // on, counted as the contacts' lines are.
  std::size_t stop = 0;
  int stopLine = 1;
  // Why no import may take the text, when the reading stopped for it, and
  // the line that is about, counted as the contacts' lines are.
  std::string error;
  int errorLine = 0;
};

// What a reader gives: the contacts, or why the file is not one it reads. It
// owns the text read and what was kept while reading it.
class ForeignBook {
 public:
  explicit ForeignBook(std::string text)
      : text_(std::make_unique<const std::string>(std::move(text))) {}
  ForeignBook(ForeignBook&&) = default;
  ForeignBook& operator=(ForeignBook&&) = default;

  std::string_view Text() const { return *text_; }
  // Keeps a copy of a value made while reading for as long as the book.
  std::string_view Keep(std::string_view value) { return kept_.Keep(value); }
  // Takes over the contacts of the parts, in order, and what they kept.
  void AppendParts(std::vector<ForeignPart> parts);

  std::vector<ForeignContact> contacts;
  std::vector<FileNote> fileNotes;
  bool readAsWindows1252 = false;
  std::string error;  // empty when the file was read

 private:
  std::unique_ptr<const std::string> text_;
  KeptValues kept_;
  std::vector<KeptValues> partsKept_;
};
