#include "exchange/Exchange.h"

#include <QFile>
#include <QSaveFile>
#include <span>

#include "exchange/Csv.h"
#include "exchange/ImportCheck.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCard.h"
#include "platform/core/AppError.h"
#include "platform/core/LocaleInfo.h"
#include "store/TContactFile.h"

namespace {

// What gathers before it goes to the file: large enough that writing costs
// little more than one write of everything, small enough to stay in the cache.
constexpr std::size_t kPiece = 1 << 20;

// Writes the export as it is made, through a temporary file that replaces
// `filePath` only once it is whole and on disk.
class ExportFile {
 public:
  explicit ExportFile(const QString& filePath) : file_(filePath), path_(filePath) {
    // A file that cannot be replaced by rename, such as /dev/stdout, is
    // written in place.
    file_.setDirectWriteFallback(true);
    if (!file_.open(QIODevice::WriteOnly)) Fail();
    text_.reserve(kPiece + kPiece / 4);
  }

  std::string& Text() { return text_; }

  void WriteIfFull() {
    if (text_.size() >= kPiece) Write();
  }

  void Commit() {
    Write();
    if (!file_.commit()) Fail();
  }

 private:
  void Write() {
    if (file_.write(text_.data(), static_cast<qint64>(text_.size())) !=
        static_cast<qint64>(text_.size()))
      Fail();
    text_.clear();
  }

  [[noreturn]] void Fail() {
    throw AppError(QStringLiteral("Cannot write %1: %2").arg(path_, file_.errorString()));
  }

  QSaveFile file_;
  QString path_;
  std::string text_;
};

std::string ReadFile(const QString& filePath) {
  QFile file(filePath);
  const auto fail = [&] {
    throw AppError(QStringLiteral("Cannot read %1: %2").arg(filePath, file.errorString()));
  };
  if (!file.open(QIODevice::ReadOnly)) fail();
  if (file.isSequential()) {
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) fail();
    return bytes.toStdString();
  }
  std::string bytes(static_cast<std::size_t>(file.size()), '\0');
  if (file.read(bytes.data(), file.size()) != file.size()) fail();
  return bytes;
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
  if (wasWindows1252) return Windows1252ToUtf8(bytes);
  return bytes;
}

}  // namespace

ExchangeResult ExportBook(ExportFormat format, const QString& filePath, TContactFile& book,
                          const ExchangeSettings& settings) {
  ExchangeResult result;
  result.kind = KindOf(format);
  result.file = filePath;
  result.book = book.FileName();
  const std::unique_ptr<BookWriter> writer = MakeBookWriter(format, settings);
  try {
    book.Rewind();
    ExportFile file(filePath);
    writer->Begin(file.Text());
    TContactRecord current;
    while (!book.AtEnd()) {
      book.ReadNext(current);
      ++result.total;
      writer->Add(current, file.Text());
      file.WriteIfFull();
    }
    book.CloseFile();
    writer->End(file.Text());
    file.Commit();
    result.written = writer->written;
    result.contacts = std::move(writer->notes);
  } catch (const AppError& error) {
    result.error = error.Description();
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
    ImportedContacts read = ReadImport(text, settings);
    if (!read.error.empty()) {
      throw AppError(
          QStringLiteral("Cannot import %1: %2").arg(filePath, QString::fromStdString(read.error)));
    }
    result.total = read.total;
    result.contacts = std::move(read.notes);
    if (!read.records.empty()) {
      try {
        book.CreateIfMissing();
      } catch (const UnconfirmedError&) {
        // The file is there; the append below syncs the folder again.
      }
      result.written = static_cast<int>(read.records.size());
      book.AppendAll(read.records);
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

ImportedContacts ReadImport(std::string_view utf8, const ExchangeSettings& settings,
                            std::size_t parts) {
  ImportedContacts imported;
  const std::vector<ForeignPart> read = LooksLikeVCard(utf8)
                                            ? ReadVCardParts(utf8, parts)
                                            : ReadCsvParts(utf8, imported.error, parts);
  std::vector<std::span<const ForeignContact>> contacts;
  for (const ForeignPart& part : read) {
    contacts.emplace_back(part.contacts);
    imported.total += static_cast<int>(part.contacts.size());
  }
  imported.records = CheckContacts(contacts, settings, imported.notes);
  return imported;
}

ExchangeSettings SystemExchangeSettings() {
  const LocaleInfo locale = LocaleInfo::FromSystem();
  const QChar separator = locale.dateSeparator;
  return {{NormaliseDatePattern(locale.shortDateFormat, separator), separator},
          QDate::currentDate(),
          QDateTime::currentDateTimeUtc()};
}
