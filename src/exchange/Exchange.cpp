#include "exchange/Exchange.h"

#include <QFile>
#include <QSaveFile>

#include "exchange/BirthdayCalendar.h"
#include "exchange/Csv.h"
#include "exchange/ImportCheck.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCard.h"
#include "platform/core/AppError.h"
#include "platform/core/LocaleInfo.h"
#include "store/TContactFile.h"

namespace {

std::vector<TContactRecord> ReadBook(TContactFile& book) {
  std::vector<TContactRecord> records;
  book.Rewind();
  records.reserve(static_cast<std::size_t>(book.RecordCount()));
  TContactRecord current;
  while (!book.AtEnd()) {
    book.ReadNext(current);
    records.push_back(current);
  }
  book.CloseFile();
  return records;
}

void WriteFile(const QString& filePath, const std::string& bytes) {
  QSaveFile file(filePath);
  // A file that cannot be replaced by rename, such as /dev/stdout, is
  // written in place.
  file.setDirectWriteFallback(true);
  const auto fail = [&] {
    throw AppError(QStringLiteral("Cannot write %1: %2").arg(filePath, file.errorString()));
  };
  if (!file.open(QIODevice::WriteOnly)) fail();
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    fail();
  if (!file.commit()) fail();
}

std::string ReadFile(const QString& filePath) {
  QFile file(filePath);
  if (!file.open(QIODevice::ReadOnly))
    throw AppError(QStringLiteral("Cannot read %1: %2").arg(filePath, file.errorString()));
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw AppError(QStringLiteral("Cannot read %1: %2").arg(filePath, file.errorString()));
  return bytes.toStdString();
}

ExchangeKind KindOf(ExportFormat format) {
  switch (format) {
    case ExportFormat::VCard:
      return ExchangeKind::ExportVCard;
    case ExportFormat::Csv:
      return ExchangeKind::ExportCsv;
    case ExportFormat::Birthdays:
      break;
  }
  return ExchangeKind::ExportBirthdays;
}

// The text of a file as UTF-8: without a byte order mark, and taken for
// Windows-1252 when it is not UTF-8.
std::string AsUtf8(std::string bytes, bool& wasWindows1252) {
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  wasWindows1252 = !IsValidUtf8(bytes);
  return wasWindows1252 ? Windows1252ToUtf8(bytes) : bytes;
}

}  // namespace

ExchangeResult ExportBook(ExportFormat format, const QString& filePath, TContactFile& book,
                          const ExchangeSettings& settings) {
  ExchangeResult result;
  result.kind = KindOf(format);
  result.file = filePath;
  result.book = book.FileName();
  try {
    const std::vector<TContactRecord> records = ReadBook(book);
    result.total = static_cast<int>(records.size());
    std::string bytes;
    switch (format) {
      case ExportFormat::VCard:
        bytes = WriteVCards(records, settings, result.contacts);
        result.written = result.total;
        break;
      case ExportFormat::Csv:
        bytes = WriteCsv(records, settings, result.contacts);
        result.written = result.total;
        break;
      case ExportFormat::Birthdays:
        bytes = WriteBirthdayCalendar(records, settings, result.contacts, result.written);
        break;
    }
    WriteFile(filePath, bytes);
  } catch (const AppError& error) {
    result.error = error.Description();
    result.contacts.clear();
    result.written = 0;
  }
  Finish(result);
  return result;
}

ExchangeResult ExportBook(ExportFormat format, const QString& filePath, const QString& bookDir,
                          const ExchangeSettings& settings) {
  TContactFile book(bookDir);
  return ExportBook(format, filePath, book, settings);
}

ExchangeResult ImportBook(const QString& filePath, TContactFile& book,
                          const ExchangeSettings& settings) {
  ExchangeResult result;
  result.kind = ExchangeKind::Import;
  result.file = filePath;
  result.book = book.FileName();
  try {
    const std::string text = AsUtf8(ReadFile(filePath), result.readAsWindows1252);
    const ForeignBook read = LooksLikeVCard(text) ? ReadVCards(text) : ReadCsv(text);
    if (!read.error.empty()) {
      throw AppError(
          QStringLiteral("Cannot import %1: %2").arg(filePath, QString::fromStdString(read.error)));
    }
    result.total = static_cast<int>(read.contacts.size());
    const std::vector<TContactRecord> records =
        CheckContacts(read.contacts, settings, result.contacts);
    if (!records.empty()) {
      try {
        book.CreateIfMissing();
      } catch (const UnconfirmedError&) {
        // The file is there; the append below syncs the folder again.
      }
      result.written = static_cast<int>(records.size());
      book.AppendAll(records);
    }
  } catch (const UnconfirmedError& error) {
    // The contacts are in the book; only the folder's sync is in doubt.
    result.unconfirmed = error.Description();
  } catch (const AppError& error) {
    result.error = error.Description();
    result.contacts.clear();
    result.written = 0;
  }
  Finish(result);
  return result;
}

ExchangeResult ImportBook(const QString& filePath, const QString& bookDir,
                          const ExchangeSettings& settings) {
  TContactFile book(bookDir);
  return ImportBook(filePath, book, settings);
}

ExchangeSettings SystemExchangeSettings() {
  const LocaleInfo locale = LocaleInfo::FromSystem();
  const QChar separator = locale.dateSeparator;
  return {{NormaliseDatePattern(locale.shortDateFormat, separator), separator},
          QDate::currentDate(),
          QDateTime::currentDateTimeUtc()};
}
