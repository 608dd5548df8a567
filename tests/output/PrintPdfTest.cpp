#include <gtest/gtest.h>

#include <QPageLayout>
#include <QSizeF>

#include "OutputFixtures.h"
#include "output/Listing.h"
#include "platform/Printer.h"
#include "support/PdfText.h"
#include "support/QtPrinters.h"

namespace {

// The listing painted by the real printer code into a PDF, and read back.
class PrintPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HavePoppler()) GTEST_SKIP() << "pdftotext and pdffonts (package poppler-utils) missing";
    pdf_ = folder_.File(QStringLiteral("listing.pdf"));
  }

  // Prints the book on `paper`; the lines the listing is made of.
  QStringList Print(const std::vector<TContactRecord>& book,
                    const QPageLayout& paper = QtPrinter::DefaultPaper()) {
    folder_.WriteRecords(book);
    TContactFile file(folder_.Dir());
    TContactRecord current;
    QtPrinter printer(PdfTarget{pdf_, paper});
    PrintListing(file, current, printer, QStringLiteral("Kadrel"));
    pages_ = printer.PagesPainted();
    return ReadListingLines(file, current);
  }

  ProgramFolder folder_;
  QString pdf_;
  int pages_ = 0;
};

QStringList NonEmpty(const QStringList& lines) {
  QStringList kept;
  for (const QString& line : lines)
    if (!line.isEmpty()) kept.push_back(line);
  return kept;
}

QPageLayout Paper(qreal widthMm, qreal heightMm) {
  return QPageLayout(QPageSize(QSizeF(widthMm, heightMm), QPageSize::Millimeter),
                     QPageLayout::Portrait, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

TEST_F(PrintPdf, TwoContactsArriveAsTwentyThreeLinesFromTheTopLeft) {
  RawContact noted = Ann();
  noted.notes = "first line\r\nsecond line";
  const QStringList lines = Print({Record(noted), Record(Bob())});
  const QList<QStringList> pages = PdfPages(pdf_);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages_, 1);
  EXPECT_EQ(lines.size(), 24) << "the note's second line is a line of its own";
  // With the page's margin taken off, every line begins where the first does:
  // the note goes on at the left edge, not under the text of its label.
  EXPECT_EQ(pages[0], Trimmed(lines));
  EXPECT_EQ(pages[0][9], QStringLiteral("Observ.:  first line"));
  EXPECT_EQ(pages[0][10], QStringLiteral("second line"));
  EXPECT_EQ(pages[0][20], QStringLiteral("Birth date:")) << "Bob has none: only blanks follow";
}

TEST_F(PrintPdf, ABlockThatDoesNotFitGoesOnAtTheTopOfTheNextPage) {
  // Room for about fifteen lines: the first contact and the start of the
  // second on the first page.
  const QStringList lines = Print({Record(Ann()), Record(Bob())}, Paper(150, 60));
  const QList<QStringList> pages = PdfPages(pdf_);
  ASSERT_EQ(pages.size(), 2);
  EXPECT_EQ(pages_, 2);
  EXPECT_EQ(NonEmpty(pages[0]) + NonEmpty(pages[1]), NonEmpty(Trimmed(lines)))
      << "nothing lost or doubled at the page break";
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Observ.:  met at the conference")));
  EXPECT_EQ(pages[0].count(QString(65, QLatin1Char('-'))), 2) << "the second block begins here";
  EXPECT_FALSE(pages[1].front().startsWith(QLatin1Char('-'))) << "and goes on there";
  EXPECT_EQ(pages[1].back(), QString(65, QLatin1Char('-')));
}

TEST_F(PrintPdf, ALineWiderThanThePaperGoesOnInTheNextLine) {
  RawContact wide = Ann();
  wide.notes = std::string(30, 'a') + std::string(30, 'b');
  // About 29 characters to a line.
  const QStringList lines = Print({Record(wide)}, Paper(60, 297));
  const QStringList printed = NonEmpty(PdfLines(pdf_));
  for (const QString& line : printed) EXPECT_LT(line.size(), 40) << line.toStdString();
  EXPECT_TRUE(printed.contains(QString(29, QLatin1Char('-')))) << "the rule, wrapped";
  const auto squeezed = [](const QStringList& all) {
    return all.join(QString()).remove(QLatin1Char(' '));
  };
  EXPECT_EQ(squeezed(printed), squeezed(lines)) << "every character reaches the paper";
}

TEST_F(PrintPdf, TheTypeIsAFixedPitchFace) {
  Print({Record(Ann())});
  const QStringList fonts = PdfFonts(pdf_);
  ASSERT_EQ(fonts.size(), 1) << fonts.join(QLatin1Char(' ')).toStdString();
  EXPECT_TRUE(fonts[0].contains(QLatin1String("Mono")) ||
              fonts[0].contains(QLatin1String("Courier")))
      << fonts[0].toStdString();
}

TEST_F(PrintPdf, AFileThatCannotBeWrittenIsAFailure) {
  QtPrinter printer(PdfTarget{folder_.File(QStringLiteral("no such folder/listing.pdf")),
                              QtPrinter::DefaultPaper()});
  const PrintResult result =
      printer.Print({OneLine(), QStringLiteral("Courier New"), QStringLiteral("Kadrel")});
  EXPECT_FALSE(result.printed);
  EXPECT_FALSE(result.failure.isEmpty());
}

}  // namespace
