#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "dialogs/ReportWindow.h"

namespace {

struct ShownReport {
  explicit ShownReport(const QString& details, const QString& summary = QStringLiteral(
                                                   "Contacts imported: 2 of 3, from in.csv."))
      : window(QStringLiteral("Import"), summary, details, QStringLiteral("OK")) {
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  QScrollBar* Vertical() const { return window.Report->verticalScrollBar(); }
  QScrollBar* Horizontal() const { return window.Report->horizontalScrollBar(); }

  ReportWindow window;
};

QString Lines(int count) {
  QStringList lines;
  for (int i = 1; i <= count; ++i)
    lines << QStringLiteral("Contact %1 (line %2): rejected: it has no name.").arg(i).arg(i + 1);
  return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TEST(ReportWindowTest, AShortReportIsShownWholeInAWindowOfItsSize) {
  for (int count : {1, 3, 8}) {
    SCOPED_TRACE(count);
    const ShownReport shown(Lines(count));
    EXPECT_EQ(shown.Vertical()->maximum(), 0) << "every line in view";
    EXPECT_EQ(shown.Horizontal()->maximum(), 0);
    EXPECT_LT(shown.window.height(), ReportWindow::MaximumSize().height());
    EXPECT_LT(shown.window.width(), ReportWindow::MaximumSize().width());
    EXPECT_TRUE(shown.window.Summary->isVisible());
    EXPECT_EQ(shown.window.Text(),
              shown.window.Summary->text() + QLatin1Char('\n') + Lines(count).chopped(1));
  }
}

TEST(ReportWindowTest, MoreLinesMakeATallerWindow) {
  const ShownReport few(Lines(2));
  const ShownReport more(Lines(6));
  EXPECT_GT(more.window.height(), few.window.height());
}

TEST(ReportWindowTest, ALongLineIsWrappedAtTheWidestTheWindowGrows) {
  const QString line = QStringLiteral("Contact 1 (line 2) \"") + QString(20, u'x') +
                       QStringLiteral("\": ") +
                       QStringList(40, QStringLiteral("name cut to 50 characters")).join(u"; ");
  const ShownReport shown(line + QStringLiteral("\n/a/path/") + QString(300, u'p') + u'\n');
  EXPECT_EQ(shown.window.width(), ReportWindow::MaximumSize().width());
  EXPECT_EQ(shown.Horizontal()->maximum(), 0) << "nothing to scroll sideways to";
  EXPECT_EQ(shown.Vertical()->maximum(), 0) << "the wrapped lines are all in view";
}

TEST(ReportWindowTest, AReportLongerThanTheScreenAllowsScrolls) {
  const ShownReport shown(Lines(400));
  EXPECT_LE(shown.window.height(), ReportWindow::MaximumSize().height());
  EXPECT_GT(shown.Vertical()->maximum(), 0);
  EXPECT_TRUE(shown.Vertical()->isVisible());
}

TEST(ReportWindowTest, WithNothingToListOnlyTheSummaryShows) {
  const ShownReport shown(QString(), QStringLiteral("Contacts exported: 2, from a to b."));
  EXPECT_FALSE(shown.window.Report->isVisible());
  EXPECT_EQ(shown.window.Text(), QStringLiteral("Contacts exported: 2, from a to b."));
  EXPECT_LT(shown.window.height(), 150);
}

TEST(ReportWindowTest, TheArrowKeysWalkTheReportLineByLine) {
  ShownReport shown(Lines(3));
  QPlainTextEdit& report = *shown.window.Report;
  report.setFocus();
  ASSERT_EQ(report.textCursor().blockNumber(), 0);
  QTest::keyClick(&report, Qt::Key_Down);
  QTest::keyClick(&report, Qt::Key_Down);
  EXPECT_EQ(report.textCursor().blockNumber(), 2);
  EXPECT_EQ(report.toPlainText(), Lines(3).chopped(1)) << "the keys changed nothing";
  EXPECT_EQ(report.accessibleName(), QStringLiteral("Import"));
}

TEST(ReportWindowTest, AFixedDialogWithACloseBoxAndOk) {
  const ShownReport shown(Lines(2));
  const ReportWindow& window = shown.window;
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_EQ(window.windowType(), Qt::Dialog);
  EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Import"));
  EXPECT_EQ(window.ButtonOk->text(), QStringLiteral("OK"));
  EXPECT_TRUE(window.Report->isReadOnly());
}

}  // namespace
