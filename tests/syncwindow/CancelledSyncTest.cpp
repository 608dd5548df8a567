#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>

#include "syncwindow/SyncWindowFixture.h"

namespace {

using namespace Qt::StringLiterals;

// Most of a first sync's 5 000 contacts come from the server, which takes
// them by the thousand; each card sent is a write of its own.
constexpr int kOnServer = 4950;
constexpr int kInBook = 50;
// Far enough in to have written, far from the end.
constexpr int kCancelAfter = 10;

class CancelledSyncTest : public SyncWindowTest {
 protected:
  // Every FN on the server, once for each card that holds it.
  QStringList ServerNames() const {
    QStringList names;
    static const QRegularExpression fn(u"^FN:(.*)\\r$"_s, QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : fn.globalMatch(QString::fromUtf8(AllCards())))
      names << match.captured(1);
    return names;
  }
};

TEST_F(CancelledSyncTest, CancelMidwayInAFirstSyncThenSyncAgainEndsInStepWithoutDuplicates) {
  WriteSyncSettings();
  StorePassword();
  for (int i = 0; i < kOnServer; ++i) {
    const QString uid = u"s%1"_s.arg(i, 5, 10, QLatin1Char('0'));
    PutCard(uid + u".vcf"_s, Card(uid, u"Server %1"_s.arg(i, 5, 10, QLatin1Char('0'))));
  }
  std::vector<RawContact> book;
  for (int i = 0; i < kInBook; ++i)
    book.push_back({QStringLiteral("Book %1").arg(i, 5, 10, QLatin1Char('0')).toStdString(),
                    std::to_string(i)});
  StartShown(book);

  onProgress = [](SyncProgressDialog& progress) {
    if (progress.ProgressBar->maximum() > 1 && progress.ProgressBar->value() >= kCancelAfter)
      progress.ButtonCancel->click();
  };
  Synchronise();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, u"The sync was cancelled; the next one completes it."_s);
  EXPECT_TRUE(reports.isEmpty());
  EXPECT_TRUE(steps.contains(u"Stopping before the next write"_s));
  // The book as it was; the server with some of the book's cards, each whole.
  EXPECT_EQ(Form().ListBox1->Count(), kInBook);
  ExpectLinesMatchTheFile();
  const int sent = static_cast<int>(CardFiles().size()) - kOnServer;
  EXPECT_GE(sent, kCancelAfter);
  EXPECT_LT(sent, kInBook);

  onProgress = nullptr;
  boxes.shown.clear();
  Synchronise();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  ASSERT_EQ(reports.size(), 1);
  const QStringList inBook = ListNames();
  EXPECT_EQ(inBook.size(), kOnServer + kInBook);
  EXPECT_EQ(QSet<QString>(inBook.begin(), inBook.end()).size(), kOnServer + kInBook);
  const QStringList onServer = ServerNames();
  EXPECT_EQ(onServer.size(), kOnServer + kInBook);
  EXPECT_EQ(QSet<QString>(onServer.begin(), onServer.end()),
            QSet<QString>(inBook.begin(), inBook.end()));

  Synchronise();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, u"Already in step."_s);
}

}  // namespace
