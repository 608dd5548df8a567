#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "exchange/ExchangeReport.h"
#include "exchange/ExchangeSettings.h"
#include "store/TContactRecord.h"

enum class ExportFormat { VCard, Csv, Birthdays };

// Turns the book into an export one record at a time, so that a book of any
// size passes through a small buffer on its way to the file.
class BookWriter {
 public:
  virtual ~BookWriter() = default;
  // Each appends to `out`: the file's opening, one record, the file's end.
  virtual void Begin(std::string& out);
  virtual void Add(const TContactRecord& record, std::string& out) = 0;
  virtual void End(std::string& out);

  // The contacts whose export says less than the book holds.
  const std::vector<ContactNotes>& Notes() const { return notes_; }
  std::vector<ContactNotes> HandOverNotes() { return std::move(notes_); }
  // Contacts (or, for the calendar, birthdays) written.
  int Written() const { return written_; }

 protected:
  void CountWritten() { ++written_; }
  void Note(ContactNotes contact) { notes_.push_back(std::move(contact)); }

 private:
  std::vector<ContactNotes> notes_;
  int written_ = 0;
};

std::unique_ptr<BookWriter> MakeBookWriter(ExportFormat format, const ExchangeSettings& settings);

// The whole export of `records` as one text.
std::string WriteAll(BookWriter& writer, const std::vector<TContactRecord>& records);
