#include "exchange/Exchange.h"

#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "exchange/Csv.h"
#include "exchange/ImportCheck.h"
#include "exchange/SideBySide.h"
#include "exchange/Utf8Text.h"
#include "exchange/VCard.h"
#include "platform/core/AppError.h"
#include "platform/core/FileOps.h"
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

// A large file is read in parts side by side: the pages of a new buffer that
// size cost more to fault in than to fill, and each part faults in its own.
QByteArray ReadFile(const QString& filePath) {
  constexpr std::size_t kPartBytes = 1 << 20;
  QFile file(filePath);
  const auto fail = [&](const QString& why) {
    throw AppError(QStringLiteral("Cannot read %1: %2").arg(filePath, why));
  };
  if (!file.open(QIODevice::ReadOnly)) fail(file.errorString());
  if (file.isSequential()) {
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) fail(file.errorString());
    return bytes;
  }
  const qint64 size = file.size();
  QByteArray bytes(size, Qt::Uninitialized);
  char* const out = bytes.data();
  const auto total = static_cast<std::size_t>(size);
  const std::size_t parts = PartsFor(total, kPartBytes);
  std::vector<int> errors(parts);
  std::vector<char> shorter(parts);
  SideBySide(parts, [&](std::size_t k) {
    const std::size_t last = total * (k + 1) / parts;
    for (std::size_t at = total * k / parts; at < last;) {
      const ssize_t got =
          SystemFileOps().pread(file.handle(), out + at, last - at, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) errors[k] = errno;
      shorter[k] = got == 0;
      if (got <= 0) return;
      at += static_cast<std::size_t>(got);
    }
  });
  for (const int error : errors)
    if (error != 0) fail(QString::fromLocal8Bit(std::strerror(error)));
  if (std::find(shorter.begin(), shorter.end(), 1) != shorter.end())
    fail(QStringLiteral("the file changed while it was read"));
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
// Windows-1252 when it is not UTF-8, then converted into `converted`.
std::string_view AsUtf8(std::string_view bytes, std::string& converted, bool& wasWindows1252) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  wasWindows1252 = !IsValidUtf8(bytes, 0);
  if (!wasWindows1252) return bytes;
  converted = Windows1252ToUtf8(bytes);
  return converted;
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
    const QByteArray bytes = ReadFile(filePath);
    std::string converted;
    ImportedContacts read = ReadImport(
        AsUtf8(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
               converted, result.readAsWindows1252),
        settings);
    if (!read.error.empty()) {
      throw AppError(
          QStringLiteral("Cannot import %1: %2").arg(filePath, QString::fromStdString(read.error)));
    }
    result.total = read.total;
    result.contacts = std::move(read.notes);
    const AppendedRecords records(read.records);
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

ImportedContacts ReadImport(std::string_view utf8, const ExchangeSettings& settings,
                            std::size_t parts) {
  // Each part is checked where it was read, while its contacts are at hand.
  const auto check = [&settings](ForeignPart& part) { CheckPart(part, settings); };
  ImportedContacts imported;
  std::vector<ForeignPart> read = LooksLikeVCard(utf8)
                                      ? ReadVCardParts(utf8, imported.error, parts, check)
                                      : ReadCsvParts(utf8, imported.error, parts, check);
  for (ForeignPart& part : read) {
    imported.total += static_cast<int>(part.count);
    imported.records.push_back(std::move(part.records));
    imported.notes.insert(imported.notes.end(), std::make_move_iterator(part.notes.begin()),
                          std::make_move_iterator(part.notes.end()));
  }
  return imported;
}

ExchangeSettings SystemExchangeSettings() {
  const LocaleInfo locale = LocaleInfo::FromSystem();
  const QChar separator = locale.dateSeparator;
  return {{NormaliseDatePattern(locale.shortDateFormat, separator), separator},
          QDate::currentDate(),
          QDateTime::currentDateTimeUtc()};
}
