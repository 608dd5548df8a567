#include <cups/cups.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "OutputFixtures.h"
#include "output/Listing.h"
#include "platform/Printer.h"
#include "platform/core/AppError.h"
#include "support/PdfText.h"
#include "support/PrivateCups.h"
#include "support/QtPrinters.h"

namespace {

// The real printer against a print scheduler of the test's own, whose queue
// writes what it is sent as a PDF file.
class CupsPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdffonts (package poppler-utils) missing";
    if (const std::optional<QString> why = cups_.Start())
      GTEST_SKIP() << "no print scheduler of our own: " << why->toStdString();
    folder_.WriteRecords({Record(Ann()), Record(Bob())});
  }

  void AddQueue(const QString& name, bool makeDefault) {
    const std::optional<QString> failure = cups_.AddPdfQueue(name, makeDefault);
    ASSERT_FALSE(failure) << failure->toStdString();
  }

  void Cups(const QString& program, const QStringList& arguments) {
    const std::optional<QString> failure = cups_.Command(program, arguments);
    ASSERT_FALSE(failure) << failure->toStdString();
  }

  PrintResult PrintBook() {
    TContactFile file(folder_.Dir());
    TContactRecord current;
    QtPrinter printer;
    return printer.Print(
        {ReadListingLines(file, current), QStringLiteral("Courier New"), QStringLiteral("Kadrel")});
  }

  PrivateCups cups_;
  ProgramFolder folder_;
};

TEST_F(CupsPrint, TheListingReachesTheDefaultQueue) {
  AddQueue(QStringLiteral("kadrel-pdf"), true);
  TContactFile file(folder_.Dir());
  TContactRecord current;
  QtPrinter printer;
  ASSERT_NO_THROW(PrintListing(file, current, printer, QStringLiteral("Kadrel")));
  const std::optional<QString> stuck = cups_.WaitUntilIdle();
  ASSERT_FALSE(stuck) << stuck->toStdString();
  const QStringList written = cups_.WrittenPdfs();
  ASSERT_EQ(written.size(), 1) << cups_.ErrorLogTail().toStdString();
  const QList<QStringList> pages = PdfPages(written[0]);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0], Trimmed(ReadListingLines(file, current)));
}

TEST_F(CupsPrint, WithoutADefaultPrinterNothingIsPrinted) {
  AddQueue(QStringLiteral("not-the-default"), false);
  const PrintResult result = PrintBook();
  EXPECT_FALSE(result.printed);
  EXPECT_EQ(result.failure, QStringLiteral("There is no default printer currently selected"));
  EXPECT_EQ(cups_.ActiveJobs(), 0);
  EXPECT_TRUE(cups_.WrittenPdfs().isEmpty());
}

TEST_F(CupsPrint, AStoppedQueueIsAFailureAndHoldsNoJob) {
  AddQueue(QStringLiteral("kadrel-pdf"), true);
  Cups(QStringLiteral("cupsdisable"),
       {QStringLiteral("-r"), QStringLiteral("out of paper"), QStringLiteral("kadrel-pdf")});
  const PrintResult result = PrintBook();
  EXPECT_FALSE(result.printed);
  EXPECT_TRUE(result.failure.contains(QLatin1String("stopped"))) << result.failure.toStdString();
  EXPECT_TRUE(result.failure.contains(QLatin1String("out of paper")))
      << result.failure.toStdString();
  EXPECT_EQ(cups_.ActiveJobs(), 0) << "no job left waiting to come out later, unasked";
}

TEST_F(CupsPrint, AQueueThatRejectsJobsIsAFailure) {
  AddQueue(QStringLiteral("kadrel-pdf"), true);
  Cups(QStringLiteral("cupsreject"), {QStringLiteral("kadrel-pdf")});
  const PrintResult result = PrintBook();
  EXPECT_FALSE(result.printed);
  EXPECT_TRUE(result.failure.contains(QLatin1String("not accepting")))
      << result.failure.toStdString();
}

TEST_F(CupsPrint, AJobTheSchedulerRefusesIsAFailure) {
  AddQueue(QStringLiteral("kadrel-pdf"), true);
  // The queue looks ready, but the scheduler turns the job itself away: a
  // quota of one kilobyte a day, used up by a job held in the queue.
  Cups(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("kadrel-pdf"),
                                   QStringLiteral("-o"), QStringLiteral("job-k-limit=1"),
                                   QStringLiteral("-o"), QStringLiteral("job-quota-period=86400")});
  Cups(QStringLiteral("lp"), {QStringLiteral("-H"), QStringLiteral("indefinite"), folder_.Data()});
  const PrintResult result = PrintBook();
  EXPECT_FALSE(result.printed);
  EXPECT_EQ(result.failure,
            QStringLiteral("The listing could not be printed: Quota limit reached."));
}

TEST(CupsPrintWithoutScheduler, NothingIsPrinted) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray socket = QFile::encodeName(dir.filePath(QStringLiteral("nobody.sock")));
  const QByteArray saved = qgetenv("CUPS_SERVER");
  const bool wasSet = qEnvironmentVariableIsSet("CUPS_SERVER");
  qputenv("CUPS_SERVER", socket);
  cupsSetServer(socket.constData());
  QtPrinter printer;
  const PrintResult result =
      printer.Print({OneLine(), QStringLiteral("Courier New"), QStringLiteral("Kadrel")});
  if (wasSet) {
    qputenv("CUPS_SERVER", saved);
  } else {
    qunsetenv("CUPS_SERVER");
  }
  cupsSetServer(nullptr);
  EXPECT_FALSE(result.printed);
  // Without a scheduler the system knows of no printer at all.
  EXPECT_EQ(result.failure, QStringLiteral("There is no default printer currently selected"));
}

}  // namespace
