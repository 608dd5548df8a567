// Where windows open, and how wide a title bar needs them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <ostream>

#include "platform/MessageBoxes.h"
#include "platform/WindowFrame.h"

namespace {

struct PlaceCase {
  const char* name;
  QRect frame;
  QList<QRect> screens;
  QPoint expected;
  friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

constexpr int kTitle = 20;
const QRect kScreen(0, 0, 1024, 768);
// The screen with a panel of 30 pixels along its top.
const QRect kBelowAPanel(0, 30, 1024, 738);
const QRect kRightScreen(1024, 0, 1280, 1024);

class ReachablePlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ReachablePlaceTest, TheTitleBarEndsOnAScreenMovedAsLittleAsCanBe) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(ReachablePlace(c.frame, kTitle, c.screens), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReachablePlaceTest,
    ::testing::Values(
        PlaceCase{"OnTheScreenStays", {187, 115, 418, 219}, {kScreen}, {187, 115}},
        PlaceCase{"TouchingTheCornerStays", {606, 0, 418, 219}, {kScreen}, {606, 0}},
        PlaceCase{"OnlyItsLowerPartOffTheScreenStays", {187, 700, 418, 219}, {kScreen}, {187, 700}},
        PlaceCase{
            "PastTheRightEdgeComesBackJustInside", {900, 115, 418, 219}, {kScreen}, {606, 115}},
        PlaceCase{
            "BelowTheScreenComesUpToShowItsTitleBar", {187, 2000, 418, 219}, {kScreen}, {187, 748}},
        PlaceCase{"AboveAndLeftOfTheScreen", {-500, -300, 418, 219}, {kScreen}, {0, 0}},
        PlaceCase{"UnderAPanelMovesBelowIt", {187, 10, 418, 219}, {kBelowAPanel}, {187, 30}},
        PlaceCase{"OnARemovedSecondScreenComesToTheNearestEdge",
                  {1500, 400, 418, 219},
                  {kScreen},
                  {606, 400}},
        PlaceCase{"AcrossTwoScreensSideBySideStays",
                  {900, 115, 418, 219},
                  {kScreen, kRightScreen},
                  {900, 115}},
        PlaceCase{"BelowTheShorterOfTwoScreensGoesToTheTallerOne",
                  {1000, 900, 418, 219},
                  {kScreen, kRightScreen},
                  {1024, 900}},
        PlaceCase{
            "WiderThanTheScreenKeepsItsLeftEdgeOnIt", {-50, 115, 1200, 219}, {kScreen}, {0, 115}},
        PlaceCase{"NoScreenKnownLeavesItBe", {5000, 5000, 418, 219}, {}, {5000, 5000}}),
    [](const auto& info) { return std::string(info.param.name); });

// The box as it shows, before anyone answers it.
struct ShownBox {
  explicit ShownBox(const MessageRequest& request) : box(MakeMessageBox(request)) {
    box->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  }
  std::unique_ptr<QMessageBox> box;
};

TEST(MessageBoxFrame, AShortTextLeavesTheCaptionRoomInTheTitleBar) {
  const QString caption = QStringLiteral("Today's birthdays");
  const ShownBox shown({QStringLiteral("Bob"), caption, MsgIcon::Information, MsgButtons::Ok});
  EXPECT_GE(shown.box->width(), TitleBarWidth(caption));
  EXPECT_EQ(shown.box->minimumSize(), shown.box->maximumSize()) << "a fixed size";
  // The room is for the title and the title bar's buttons beside it.
  QFont bold = QApplication::font();
  bold.setBold(true);
  EXPECT_GT(TitleBarWidth(caption), QFontMetrics(bold).horizontalAdvance(caption) + 50);
  EXPECT_GT(TitleBarWidth(caption + caption), TitleBarWidth(caption));
}

TEST(MessageBoxFrame, ABoxAskedForOffTheScreenOpensOnIt) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const ShownBox shown({QStringLiteral("text"), QStringLiteral("caption"), MsgIcon::Information,
                        MsgButtons::Ok, screen.bottomRight() + QPoint(300, 300)});
  EXPECT_TRUE(screen.contains(shown.box->frameGeometry().topLeft()));
  EXPECT_TRUE(screen.contains(shown.box->frameGeometry().topRight()));
}

TEST(MessageBoxFrame, ABoxAskedForOnTheScreenOpensThere) {
  const ShownBox shown({QStringLiteral("text"), QStringLiteral("caption"), MsgIcon::Information,
                        MsgButtons::Ok, QPoint(170, 280)});
  EXPECT_EQ(shown.box->pos(), QPoint(170, 280));
}

}  // namespace
