// "to printer ..." through the real printer, against a print scheduler of
// the test's own whose default queue writes what it gets as a PDF file.
#include <QAction>

#include "output/Listing.h"
#include "platform/Printer.h"
#include "store/TContactFile.h"
#include "support/MainWindowFixture.h"
#include "support/PdfText.h"
#include "support/PrivateCups.h"

namespace {

class PrintToSchedulerTest : public MainWindowTest {
 protected:
  void SetUp() override {
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdffonts (package poppler-utils) missing";
    if (const std::optional<QString> why = cups.Start())
      GTEST_SKIP() << "no print scheduler of our own: " << why->toStdString();
    doubles.realPrinter = &qtPrinter;
  }

  void PrintFromTheMenu() {
    StartShown({{"Zoe", "5", "10/12/1990"}, {"Ann", "1", "15/03/1970"}});
    boxes.answers.push_back(MsgResult::Ok);  // yes, print the listing
    Find<QAction>("PopPrinter2")->trigger();
  }

  // What the listing of the file as it is now reads.
  QStringList ListingOfTheFile() {
    TContactFile file(Dir());
    TContactRecord current;
    return ReadListingLines(file, current);
  }

  PrivateCups cups;
  QtPrinter qtPrinter;
};

TEST_F(PrintToSchedulerTest, TheSortedListingReachesTheDefaultQueue) {
  const std::optional<QString> added = cups.AddPdfQueue(QStringLiteral("kadrel-pdf"), true);
  ASSERT_FALSE(added) << added->toStdString();
  PrintFromTheMenu();
  EXPECT_EQ(boxes.shown.size(), 1u) << "the question only";
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Zoe"}));
  const std::optional<QString> stuck = cups.WaitUntilIdle();
  ASSERT_FALSE(stuck) << stuck->toStdString();
  const QStringList written = cups.WrittenPdfs();
  ASSERT_EQ(written.size(), 1) << cups.ErrorLogTail().toStdString();
  const QList<QStringList> pages = PdfPages(written[0]);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0], Trimmed(ListingOfTheFile()));
  EXPECT_EQ(pages[0].size(), 23);
}

TEST_F(PrintToSchedulerTest, WithoutADefaultPrinterTheErrorComesAfterTheSort) {
  const std::optional<QString> added = cups.AddPdfQueue(QStringLiteral("not-the-default"), false);
  ASSERT_FALSE(added) << added->toStdString();
  PrintFromTheMenu();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Error);
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("There is no default printer currently selected."));
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Zoe"})) << "sorted all the same";
  EXPECT_TRUE(cups.WrittenPdfs().isEmpty());
}

}  // namespace
