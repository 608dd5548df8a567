#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "exchange/Exchange.h"

// An import reads its input a window at a time, so that what it holds at once
// is a window's worth of text and contacts, whatever the input's size, beside
// the records it is to append.

// Where an import's bytes come from.
class ImportSource {
 public:
  virtual ~ImportSource() = default;
  virtual std::size_t Size() const = 0;
  // Bytes [at, at + size), fewer at the end, valid until the next read into
  // `buffer`.
  virtual std::string_view Read(std::size_t at, std::size_t size, std::string& buffer) = 0;
};

// Text already in memory: read without a copy.
class TextSource : public ImportSource {
 public:
  explicit TextSource(std::string_view text) : text_(text) {}
  std::size_t Size() const override { return text_.size(); }
  std::string_view Read(std::size_t at, std::size_t size, std::string&) override {
    return text_.substr(std::min(at, text_.size()), size);
  }

 private:
  std::string_view text_;
};

// How the input is read.
struct ImportReading {
  // Where the text starts in the source: past a byte order mark.
  std::size_t begin = 0;
  // Whether the text may be the Windows-1252 of older programs, as it is
  // when it is not UTF-8 from start to end; then it is converted as it is
  // read, and `readAsWindows1252` says so.
  bool mayBeWindows1252 = false;
  bool readAsWindows1252 = false;
  // Parts of each window side by side (0: as many as its size and the
  // machine make worth while).
  std::size_t parts = 0;
  std::size_t windowBytes = kImportWindowBytes;
};

// ReadImport over a source, a window at a time: the same contacts, notes and
// refusals as one reading of the whole text, whatever the window's size.
ImportedContacts ReadImportFrom(ImportSource& source, const ExchangeSettings& settings,
                                ImportReading& reading);
