#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <ostream>
#include <vector>

#include "Pointer.h"
#include "widgets/TIeButtn.h"

namespace {

constexpr QPoint kOver{20, 8};
constexpr QPoint kOutside{5, 5};

// What a grabbed button shows: its border, and the edge just inside it at the
// top left and the bottom right.
struct Look {
  QRgb border;
  QRgb topLeft;
  QRgb bottomRight;
  friend bool operator==(const Look&, const Look&) = default;
  friend void PrintTo(const Look& look, std::ostream* os) {
    *os << std::hex << "{border " << look.border << ", top left " << look.topLeft
        << ", bottom right " << look.bottomRight << "}";
  }
};

// The search button's size, in a window with room around it.
class FlatButtonTest : public ::testing::Test {
 protected:
  FlatButtonTest() {
    window.resize(200, 100);
    button->setGeometry(50, 30, 78, 17);
    button->setText(QStringLiteral("search"));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    Pointer::Move(&window, kOutside);
  }
  // A gesture may end with the button held; the next test starts with it up.
  ~FlatButtonTest() override {
    if (QGuiApplication::mouseButtons() != Qt::NoButton) Pointer::Release(&window, kOutside);
  }

  QRgb Colour(QPalette::ColorRole role) const { return button->palette().color(role).rgb(); }

  Look Drawn() const {
    const QImage image = button->grab().toImage();
    const int w = image.width();
    const int h = image.height();
    // Sample the middle of each side, away from the caption's letters.
    EXPECT_EQ(image.pixel(0, h / 2), image.pixel(w / 2, 0));
    EXPECT_EQ(image.pixel(w - 1, h / 2), image.pixel(w / 2, h - 1));
    EXPECT_EQ(image.pixel(1, h / 2), image.pixel(w / 2, 1)) << "top and left edges differ";
    EXPECT_EQ(image.pixel(w - 2, h / 2), image.pixel(w / 2, h - 2))
        << "bottom and right edges differ";
    return {image.pixel(0, 0), image.pixel(w / 2, 1), image.pixel(w - 2, h / 2)};
  }

  // The border in the window frame colour; the edge in the face colour when
  // flat, light over dark when raised, dark over light when sunk.
  Look LookOf(TIeButtn::Bevel bevel) const {
    const QRgb border = Colour(QPalette::WindowText);
    switch (bevel) {
      case TIeButtn::Bevel::Raised:
        return {border, Colour(QPalette::Light), Colour(QPalette::Dark)};
      case TIeButtn::Bevel::Lowered:
        return {border, Colour(QPalette::Dark), Colour(QPalette::Light)};
      case TIeButtn::Bevel::None:
        break;
    }
    return {border, Colour(QPalette::Button), Colour(QPalette::Button)};
  }

  QWidget window;
  TIeButtn* button = new TIeButtn(&window);
};

TEST(FlatButton, IsBuiltSeventyFiveByTwentyFiveAndFlat) {
  TIeButtn button;
  EXPECT_EQ(button.size(), QSize(75, 25));
  EXPECT_EQ(button.OuterBevel(), TIeButtn::Bevel::None);
}

struct Gesture {
  const char* name;
  std::function<void(QWidget* window, QWidget* button)> act;
  TIeButtn::Bevel bevel;
  int clicks;
  friend void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }
};

class FlatButtonGestureTest : public FlatButtonTest,
                              public ::testing::WithParamInterface<Gesture> {};

TEST_P(FlatButtonGestureTest, TheEdgeFollowsThePointerAndClicksOnlyOverTheButton) {
  ASSERT_NE(Colour(QPalette::Light), Colour(QPalette::Dark));
  ASSERT_NE(Colour(QPalette::Light), Colour(QPalette::Button));
  ASSERT_NE(Colour(QPalette::Dark), Colour(QPalette::Button));
  QSignalSpy clicked(button, &QAbstractButton::clicked);
  GetParam().act(&window, button);
  EXPECT_EQ(button->OuterBevel(), GetParam().bevel);
  EXPECT_EQ(Drawn(), LookOf(GetParam().bevel));
  EXPECT_EQ(clicked.count(), GetParam().clicks);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, FlatButtonGestureTest,
    ::testing::Values(Gesture{"AtRest", [](QWidget*, QWidget*) {}, TIeButtn::Bevel::None, 0},
                      Gesture{"PointerOver", [](QWidget*, QWidget* b) { Pointer::Move(b, kOver); },
                              TIeButtn::Bevel::Raised, 0},
                      Gesture{"PointerOverAndOffAgain",
                              [](QWidget* w, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Move(w, kOutside);
                              },
                              TIeButtn::Bevel::None, 0},
                      Gesture{"Pressed",
                              [](QWidget*, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Press(b, kOver);
                              },
                              TIeButtn::Bevel::Lowered, 0},
                      Gesture{"Clicked",
                              [](QWidget*, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Press(b, kOver);
                                Pointer::Release(b, kOver);
                              },
                              TIeButtn::Bevel::Raised, 1},
                      Gesture{"PressedThenDraggedOff",
                              [](QWidget* w, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Press(b, kOver);
                                Pointer::Move(w, kOutside);
                              },
                              TIeButtn::Bevel::None, 0},
                      Gesture{"PressedDraggedOffAndReleased",
                              [](QWidget* w, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Press(b, kOver);
                                Pointer::Move(w, kOutside);
                                Pointer::Release(w, kOutside);
                              },
                              TIeButtn::Bevel::None, 0},
                      Gesture{"PressedDraggedOffAndBack",
                              [](QWidget* w, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Press(b, kOver);
                                Pointer::Move(w, kOutside);
                                Pointer::Move(b, kOver);
                              },
                              TIeButtn::Bevel::Raised, 0},
                      Gesture{"PressedDraggedOffAndBackThenReleased",
                              [](QWidget* w, QWidget* b) {
                                Pointer::Move(b, kOver);
                                Pointer::Press(b, kOver);
                                Pointer::Move(w, kOutside);
                                Pointer::Move(b, kOver);
                                Pointer::Release(b, kOver);
                              },
                              TIeButtn::Bevel::Raised, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A click whose action is a modal box: the box takes the pointer, which may
// come back or go elsewhere before the box closes.
class FlatButtonBoxTest : public FlatButtonTest {
 protected:
  void ClickOpeningABox(std::function<void()> whileUp) {
    QObject::connect(button, &QAbstractButton::clicked, button, [this, whileUp] {
      QDialog box(&window);
      box.resize(40, 40);
      QTimer::singleShot(0, &box, [&box, whileUp] {
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
        whileUp();
        box.reject();
      });
      box.exec();
    });
    Pointer::Move(button, kOver);
    Pointer::Press(button, kOver);
    Pointer::Release(button, kOver);
  }
};

TEST_F(FlatButtonBoxTest, APointerThatLeftWhileTheBoxWasUpLeavesTheButtonFlat) {
  ClickOpeningABox([this] { Pointer::Move(&window, kOutside); });
  EXPECT_EQ(button->OuterBevel(), TIeButtn::Bevel::None);
  EXPECT_EQ(Drawn(), LookOf(TIeButtn::Bevel::None));
  Pointer::Move(&window, {6, 6});
  EXPECT_EQ(Drawn(), LookOf(TIeButtn::Bevel::None));
}

TEST_F(FlatButtonBoxTest, APointerStillOverTheButtonRaisesItAgainOnceItMoves) {
  ClickOpeningABox([] {});
  // The box had the pointer: until it moves, the button is not under it.
  EXPECT_NE(button->OuterBevel(), TIeButtn::Bevel::Lowered);
  Pointer::Move(button, kOver + QPoint(1, 0));
  EXPECT_EQ(button->OuterBevel(), TIeButtn::Bevel::Raised);
  EXPECT_EQ(Drawn(), LookOf(TIeButtn::Bevel::Raised));
}

TEST_F(FlatButtonTest, TheCaptionIsCentredInTheButtonsTextColour) {
  ASSERT_LT(qGray(Colour(QPalette::ButtonText)), 128);
  const QImage image = button->grab().toImage();
  QRect letters;
  for (int x = 2; x < image.width() - 2; ++x)
    for (int y = 2; y < image.height() - 2; ++y)
      if (qGray(image.pixel(x, y)) < 128) letters |= QRect(x, y, 1, 1);
  ASSERT_FALSE(letters.isEmpty()) << "no caption drawn";
  EXPECT_NEAR(letters.left(), image.width() - 1 - letters.right(), 2);
  EXPECT_NEAR(letters.top(), image.height() - 1 - letters.bottom(), 3);
}

}  // namespace
