// What an import will read: hostile files are refused with a reason before
// they cost the machine its memory, and running out of memory anyway is an
// import error like any other, with the book as it was.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <csignal>
#include <new>
#include <thread>

#include "ExchangeFixtures.h"
#include "exchange/Exchange.h"
#include "store/TContactFile.h"
#include "support/FailingFileOps.h"

namespace {

using namespace exchangetest;

std::string Repeated(const std::string& piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

class ImportLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.WriteRecords({Record({.name = "Kept"})});
    before = ReadAll(folder.Data());
  }

  // Fails the test unless the import was refused for `reason`, with the book
  // untouched.
  void ExpectRefused(const ExchangeResult& result, const QString& reason) {
    EXPECT_EQ(result.status, ExchangeStatus::Failed);
    EXPECT_EQ(result.written, 0);
    EXPECT_TRUE(result.report.contains(reason)) << result.report.left(300).toStdString();
    EXPECT_EQ(ReadAll(folder.Data()), before);
  }

  ProgramFolder folder;
  QByteArray before;
};

TEST_F(ImportLimits, AnEndlessDeviceOfZerosIsRefusedFromItsFirstBytes) {
  ExpectRefused(ImportBook(QStringLiteral("/dev/zero"), folder.Dir(), DayFirst()),
                QStringLiteral("Cannot import /dev/zero: it is not text"));
}

TEST_F(ImportLimits, AnEndlessStreamOfTextIsReadOnlyUpToTheLargestFileAnImportTakes) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The writer learns of the import's end from EPIPE, not from a signal.
  const auto saved = std::signal(SIGPIPE, SIG_IGN);
  std::thread writer([in = ends[1]] {
    const std::string rows = Repeated("Name\n", 1 << 14);
    while (::write(in, rows.data(), rows.size()) > 0) {
    }
    ::close(in);
  });
  const QString stream = QStringLiteral("/dev/fd/%1").arg(ends[0]);
  ExpectRefused(ImportBook(stream, folder.Dir(), DayFirst()),
                QStringLiteral("Cannot import %1: it is larger than 512 MiB").arg(stream));
  ::close(ends[0]);
  writer.join();
  std::signal(SIGPIPE, saved);
}

TEST_F(ImportLimits, ALargeSparseFileIsRefusedByItsSizeBeforeItIsRead) {
  const QString sparse = folder.File(QStringLiteral("sparse.vcf"));
  const int fd = ::open(QFile::encodeName(sparse).constData(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
  ::close(fd);
  ExpectRefused(ImportBook(sparse, folder.Dir(), DayFirst()),
                QStringLiteral("it is larger than 512 MiB, far larger than any address book"));
}

TEST_F(ImportLimits, AFileOfMoreContactsThanAnImportTakesIsRefusedBeforeTheyAreRead) {
  const std::size_t tooMany = kMaxImportContacts + 1;
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  } const cases[] = {
      {"empty cards", Repeated("BEGIN:VCARD\r\nEND:VCARD\r\n", tooMany), "1000000 cards"},
      {"cards folded inside VCARD", Repeated("BEGIN:VC\r\n ard\r\nEND:V\n\tCARD\r\n", tooMany),
       "1000000 cards"},
      {"CSV rows", "Name\r\n" + Repeated("a\r\n", tooMany), "1000000 lines"},
      {"CSV rows ending in CR alone", "Name\r" + Repeated("a\r", tooMany), "1000000 lines"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = folder.File(QStringLiteral("many"));
    WriteAll(file, QByteArray::fromStdString(c.text));
    ExpectRefused(ImportBook(file, folder.Dir(), DayFirst()),
                  QStringLiteral("it holds more than ") + QString::fromLatin1(c.reason) +
                      QStringLiteral(", far more than any address book"));
  }
}

TEST_F(ImportLimits, RunningOutOfMemoryIsAnImportErrorAndTheBookStaysAsItWas) {
  const QString file = folder.File(QStringLiteral("in.csv"));
  WriteAll(file, "Name\r\nRui\r\n");
  FailingFileOps ops;
  ops.BeforeNth(FailingFileOps::Fstat, 1, [] { throw std::bad_alloc(); });
  TContactFile book(folder.Dir());
  ExchangeResult result;
  EXPECT_NO_THROW(result = ImportBook(file, book, DayFirst(), ops));
  EXPECT_TRUE(ops.Fired());
  ExpectRefused(result, QStringLiteral("Cannot import ") + file +
                            QStringLiteral(": there is not enough memory for it."));
}

}  // namespace
