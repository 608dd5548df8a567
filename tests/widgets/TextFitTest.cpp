#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "widgets/Layout.h"
#include "widgets/TextFit.h"

using Layout::Place;

namespace {

// A fixed window drawn 200 pixels wide: a label and a field beside it on
// one row, a button on the next inside a frame, and a button beside the
// frame.
struct Drawn {
  Drawn() {
    window.setFixedSize(200, 100);
    label = Layout::Label(&window, "Label", 8, 8, 40, 16, "Name", Layout::SansSerif(11, false));
    field = Place<QLineEdit>(&window, "Field", 56, 8, 136, 16);
    frame = Place<QFrame>(&window, "Frame", 4, 30, 100, 30);
    frame->setFrameShape(QFrame::Box);
    inFrame = Layout::Button(&window, "InFrame", 8, 36, 60, 17, "ok");
    beside = Layout::Button(&window, "Beside", 120, 36, 70, 17, "cancel");
    below = Layout::Button(&window, "Below", 8, 70, 60, 17, "go");
  }
  // A text at least `pixels` wide in the label's font.
  QString Wide(int pixels) const {
    QString text;
    while (label->fontMetrics().horizontalAdvance(text) < pixels) text += u'W';
    return text;
  }
  QWidget window;
  QLabel* label;
  QLineEdit* field;
  QFrame* frame;
  QPushButton* inFrame;
  QPushButton* beside;
  QPushButton* below;
};

TEST(FitToTexts, TextsThatFitLeaveEverythingAsDrawn) {
  Drawn d;
  FitToTexts(d.window);
  EXPECT_EQ(d.label->geometry(), QRect(8, 8, 40, 16));
  EXPECT_EQ(d.field->geometry(), QRect(56, 8, 136, 16));
  EXPECT_EQ(d.frame->geometry(), QRect(4, 30, 100, 30));
  EXPECT_EQ(d.inFrame->geometry(), QRect(8, 36, 60, 17));
  EXPECT_EQ(d.beside->geometry(), QRect(120, 36, 70, 17));
  EXPECT_EQ(d.window.size(), QSize(200, 100));
}

TEST(FitToTexts, AGrownLabelPushesItsRowOnlyAndTheWindowWidens) {
  Drawn d;
  SetLabelText(d.label, d.Wide(70));
  FitToTexts(d.window);
  ASSERT_TRUE(FitOf(*d.label)->Fits());
  const int right = d.label->geometry().right() + 1;
  EXPECT_GT(right, 48);
  EXPECT_EQ(d.field->x(), right + 4) << "as close as it may come";
  EXPECT_EQ(d.field->width(), 136);
  EXPECT_EQ(d.inFrame->x(), 8) << "another row";
  EXPECT_EQ(d.below->x(), 8);
  EXPECT_EQ(d.window.width(), d.field->geometry().right() + 1 + 4);
  EXPECT_EQ(d.window.minimumSize(), d.window.maximumSize()) << "still fixed";
}

TEST(FitToTexts, AGrownButtonWidensItsFrameWhichPushesTheButtonBesideIt) {
  Drawn d;
  d.inFrame->setText(d.Wide(120));
  FitToTexts(d.window);
  EXPECT_TRUE(FitOf(*d.inFrame)->Fits());
  EXPECT_EQ(d.inFrame->x(), 8);
  EXPECT_EQ(d.frame->geometry().right() + 1, d.inFrame->geometry().right() + 1 + 4);
  EXPECT_EQ(d.beside->x(), d.frame->geometry().right() + 1 + 4);
  EXPECT_TRUE(d.frame->geometry().contains(d.inFrame->geometry()));
  EXPECT_EQ(d.below->geometry(), QRect(8, 70, 60, 17)) << "below the frame, not beside it";
}

TEST(FitToTexts, ALongerTextUsesTheRoomItHasBeforePushing) {
  Drawn d;
  // Grows into the 8 pixels before the field, but keeps 4 of them.
  SetLabelText(d.label, d.Wide(42));
  FitToTexts(d.window);
  EXPECT_EQ(d.field->x(), std::max(56, d.label->geometry().right() + 1 + 4));
  EXPECT_EQ(d.window.width(), std::max(200, d.field->geometry().right() + 1 + 4));
}

TEST(FitToTexts, AShorterTextAgainGivesTheRoomBack) {
  Drawn d;
  SetLabelText(d.label, d.Wide(90));
  d.inFrame->setText(d.Wide(150));
  FitToTexts(d.window);
  ASSERT_GT(d.window.width(), 200);
  SetLabelText(d.label, QStringLiteral("Nom"));
  d.inFrame->setText(QStringLiteral("ok"));
  FitToTexts(d.window);
  EXPECT_EQ(d.field->geometry(), QRect(56, 8, 136, 16));
  EXPECT_EQ(d.frame->geometry(), QRect(4, 30, 100, 30));
  EXPECT_EQ(d.beside->geometry(), QRect(120, 36, 70, 17));
  EXPECT_EQ(d.window.width(), 200);
}

}  // namespace
