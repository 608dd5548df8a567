#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "mainwindow/TTabListBox.h"

namespace {

// A list the size and font of the contact list, two lines in it, in a window
// of its own.
struct TwoLineList {
  TwoLineList() {
    window.resize(409, 190);
    list->setGeometry(56, 6, 345, 111);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    list->setFont(font);
    list->SetLineHeight(13);
    list->SetTabStops({140, 240});
    list->Lines()->Reset({{QStringLiteral("Ann Lee\t555 1234\t0"), 0, {}},
                          {QStringLiteral("Bob Stone\t555 9876\t1"), 1, {}}});
    window.show();
    QApplication::setActiveWindow(&window);
  }

  QPoint LineCentre(int row) const { return list->visualRect(list->Lines()->index(row)).center(); }
  QPoint BelowTheLastLine() const {
    return {20, list->visualRect(list->Lines()->index(list->Count() - 1)).bottom() + 30};
  }
  void Click(QPoint at, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, at);
  }

  QWidget window;
  TTabListBox* list = new TTabListBox(&window);
};

class TTabListBoxTest : public ::testing::Test, public TwoLineList {};

struct GestureCase {
  const char* name;
  std::function<void(TwoLineList&)> act;
  friend void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }
};

class KeptSelectionTest : public TTabListBoxTest,
                          public ::testing::WithParamInterface<GestureCase> {};

TEST_P(KeptSelectionTest, NoUserGestureLeavesTheListWithoutAChosenLine) {
  ASSERT_LT(BelowTheLastLine().y(), list->viewport()->height());
  Click(LineCentre(0));
  ASSERT_EQ(list->ItemIndex(), 0);
  QSignalSpy clicked(list, &TTabListBox::Clicked);
  GetParam().act(*this);
  EXPECT_EQ(list->ItemIndex(), 0);
  // Nothing was chosen, so nothing is to be read.
  EXPECT_EQ(clicked.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, KeptSelectionTest,
    ::testing::Values(
        GestureCase{"ClickBelowTheLastLine", [](TwoLineList& t) { t.Click(t.BelowTheLastLine()); }},
        GestureCase{"DoubleClickBelowTheLastLine",
                    [](TwoLineList& t) {
                      QTest::mouseDClick(t.list->viewport(), Qt::LeftButton, {},
                                         t.BelowTheLastLine());
                    }},
        GestureCase{"CtrlClickOnTheChosenLine",
                    [](TwoLineList& t) { t.Click(t.LineCentre(0), Qt::ControlModifier); }},
        GestureCase{"CtrlClickBelowTheLastLine",
                    [](TwoLineList& t) { t.Click(t.BelowTheLastLine(), Qt::ControlModifier); }},
        GestureCase{
            "CtrlSpaceOnTheChosenLine",
            [](TwoLineList& t) { QTest::keyClick(t.list, Qt::Key_Space, Qt::ControlModifier); }},
        GestureCase{"PressOnTheLineAndReleaseBelowTheLast",
                    [](TwoLineList& t) {
                      QTest::mousePress(t.list->viewport(), Qt::LeftButton, {}, t.LineCentre(0));
                      QTest::mouseMove(t.list->viewport(), t.BelowTheLastLine());
                      QTest::mouseRelease(t.list->viewport(), Qt::LeftButton, {},
                                          t.BelowTheLastLine());
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TTabListBoxTest, AClickOrCtrlClickOnAnotherLineChoosesIt) {
  Click(LineCentre(0));
  QSignalSpy clicked(list, &TTabListBox::Clicked);
  Click(LineCentre(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  Click(LineCentre(0), Qt::ControlModifier);
  EXPECT_EQ(list->ItemIndex(), 0);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicked.count(), 3);
}

TEST_F(TTabListBoxTest, AfterTheProgramClearsTheChoiceAClickOnALineChoosesAgain) {
  Click(LineCentre(0));
  list->SetItemIndex(-1);
  EXPECT_EQ(list->ItemIndex(), -1);
  QSignalSpy clicked(list, &TTabListBox::Clicked);
  Click(BelowTheLastLine());
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(clicked.count(), 0);
  Click(LineCentre(1));
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
