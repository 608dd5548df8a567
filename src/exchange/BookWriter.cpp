#include "exchange/BookWriter.h"

#include "exchange/BirthdayCalendar.h"
#include "exchange/CsvWriter.h"
#include "exchange/VCardWriter.h"

void BookWriter::Begin(std::string&) {}

void BookWriter::End(std::string&) {}

std::unique_ptr<BookWriter> MakeBookWriter(ExportFormat format, const ExchangeSettings& settings) {
  switch (format) {
    case ExportFormat::VCard:
      return std::make_unique<VCardWriter>(settings);
    case ExportFormat::Csv:
      return std::make_unique<CsvWriter>(settings);
    case ExportFormat::Birthdays:
      break;
  }
  return std::make_unique<BirthdayCalendarWriter>(settings);
}

std::string WriteAll(BookWriter& writer, const std::vector<TContactRecord>& records) {
  std::string out;
  writer.Begin(out);
  for (const TContactRecord& record : records) writer.Add(record, out);
  writer.End(out);
  return out;
}
