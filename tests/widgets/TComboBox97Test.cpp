#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QTest>
#include <ostream>

#include "Pointer.h"
#include "widgets/TComboBox97.h"

namespace {

const QColor kParentColour(0xc0, 0x40, 0x40);
const QColor kOwnColour(0x40, 0xc0, 0x60);

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int Settled() {
    QCoreApplication::processEvents();
    return paints;
  }
  int paints = 0;
};

// The port list of the preferences dialog, in a window of a colour of its own.
class FlatComboTest : public ::testing::Test {
 protected:
  FlatComboTest() {
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, kParentColour);
    window.setPalette(colours);
    window.resize(200, 120);
    Fill(*box);
    box->SetItemHeight(12);
    box->SetFlat(true);
    box->SetItemIndex(1);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    box->clearFocus();
  }
  ~FlatComboTest() override {
    box->hidePopup();
    if (QGuiApplication::mouseButtons() != Qt::NoButton) Pointer::Release(&window, {150, 100});
  }

  static void Fill(QComboBox& combo) {
    combo.setGeometry(20, 20, 57, 18);
    for (const char* port : {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6"})
      combo.addItem(QString::fromLatin1(port));
  }

  QRgb System(QPalette::ColorRole role) const {
    return QApplication::palette(box).color(role).rgb();
  }
  QPoint InButton() const { return {box->width() - box->ButtonWidth() / 2, box->height() / 2}; }

  QWidget window;
  TComboBox97* box = new TComboBox97(&window);
};

TEST_F(FlatComboTest, IsDrawnWithOnePixelLinesAndAFlatButton) {
  const int w = box->width();
  const int h = box->height();
  const int button = w - box->ButtonWidth();
  struct Sample {
    const char* where;
    QPoint at;
    QRgb colour;
  };
  const Sample samples[] = {
      {"outer line, left", {0, h / 2}, System(QPalette::ButtonText)},
      {"outer line, top", {w / 2, 0}, System(QPalette::ButtonText)},
      {"outer line, right", {w - 1, h / 2}, System(QPalette::ButtonText)},
      {"outer line, bottom", {w / 2, h - 1}, System(QPalette::ButtonText)},
      {"inner line, left", {1, h / 2}, System(QPalette::Base)},
      {"inner line, top", {w / 2, 1}, System(QPalette::Base)},
      {"inner line, right", {w - 2, h / 2}, System(QPalette::Base)},
      {"inner line, bottom", {w / 2, h - 2}, System(QPalette::Base)},
      {"ring left of the arrow", {button + 2, h / 2}, System(QPalette::Button)},
      {"ring right of the arrow", {w - 4, h / 2}, System(QPalette::Button)},
      {"ring above the arrow", {w - box->ButtonWidth() / 2, 3}, System(QPalette::Button)},
      {"face beside the arrow", {button + 5, h / 2}, System(QPalette::Button)},
      {"field beside the button", {button - 2, h / 2}, box->Color().rgb()},
      {"field left of the text", {3, h / 2}, box->Color().rgb()},
  };
  ASSERT_NE(System(QPalette::ButtonText), System(QPalette::Base));
  ASSERT_NE(System(QPalette::Button), System(QPalette::Base));
  const QImage image = box->grab().toImage();
  for (const Sample& s : samples)
    EXPECT_EQ(image.pixel(s.at), s.colour) << s.where << std::hex << " " << image.pixel(s.at);

  int arrow = 0;
  for (int x = button + 1; x < w - 2; ++x)
    for (int y = 2; y < h - 2; ++y) arrow += image.pixel(x, y) == System(QPalette::ButtonText);
  EXPECT_GE(arrow, 7) << "a down arrow on the button";
}

TEST_F(FlatComboTest, WithTheFocusTheSelectedItemIsMarkedAsSelected) {
  QApplication::setActiveWindow(&window);
  box->setFocus();
  ASSERT_TRUE(box->hasFocus());
  const QImage image = box->grab().toImage();
  EXPECT_EQ(image.pixel(3, box->height() / 2), box->palette().color(QPalette::Highlight).rgb());
  EXPECT_EQ(image.pixel(box->width() - box->ButtonWidth() - 2, box->height() / 2),
            box->Color().rgb())
      << "the mark stays within the item's box";
}

TEST_F(FlatComboTest, TheSelectedItemsTextStandsTwoPixelsInsideItsBox) {
  const QImage image = box->grab().toImage();
  int firstInk = -1;
  for (int x = 2; x < box->width() - box->ButtonWidth() && firstInk < 0; ++x)
    for (int y = 3; y < box->height() - 3; ++y)
      if (qGray(image.pixel(x, y)) < 128) {
        firstInk = x;
        break;
      }
  // The item's box starts inside the two lines and a pixel of the field.
  EXPECT_NEAR(firstInk, 3 + 2, 1);
}

TEST_F(FlatComboTest, DisabledItTakesItsParentsColourAndEnabledItsOwnAgain) {
  box->SetColor(kOwnColour);
  box->setEnabled(false);
  EXPECT_TRUE(box->ParentColor());
  EXPECT_EQ(box->Color(), kParentColour);
  const QPoint field(box->width() - box->ButtonWidth() - 2, box->height() / 2);
  EXPECT_EQ(box->grab().toImage().pixel(field), kParentColour.rgb());

  box->setEnabled(true);
  EXPECT_FALSE(box->ParentColor());
  EXPECT_EQ(box->Color(), kOwnColour);
  EXPECT_EQ(box->grab().toImage().pixel(field), kOwnColour.rgb());
}

TEST_F(FlatComboTest, ABoxThatTookItsParentsColourBeforeStillDoesAfterBeingDisabled) {
  box->SetParentColor(true);
  box->setEnabled(false);
  box->setEnabled(true);
  EXPECT_TRUE(box->ParentColor());
  EXPECT_EQ(box->Color(), kParentColour);
}

TEST_F(FlatComboTest, ABoxMadeNonFlatWhileDisabledGetsItsOwnColourBackWhenEnabled) {
  box->SetColor(kOwnColour);
  box->setEnabled(false);
  box->SetFlat(false);
  box->setEnabled(true);
  EXPECT_FALSE(box->ParentColor());
  EXPECT_EQ(box->Color(), kOwnColour);
}

TEST_F(FlatComboTest, ANonFlatBoxKeepsTheStandardDisabledLook) {
  box->SetFlat(false);
  box->setEnabled(false);
  EXPECT_FALSE(box->ParentColor());
  QComboBox standard(&window);
  Fill(standard);
  standard.setCurrentIndex(1);
  standard.setEnabled(false);
  standard.show();
  EXPECT_EQ(box->grab().toImage(), standard.grab().toImage());
}

TEST_F(FlatComboTest, SettingFlatToTheValueItHasRepaintsNothing) {
  PaintCounter counter(box);
  const int before = counter.Settled();
  box->SetFlat(true);
  EXPECT_EQ(counter.Settled(), before);
  box->SetFlat(false);
  EXPECT_GT(counter.Settled(), before);
  EXPECT_FALSE(box->Flat());
}

TEST_F(FlatComboTest, APressThatOpensTheListRedrawsTheFrameOnceThePointerLeavesTheButton) {
  Pointer::Move(box, InButton());
  PaintCounter counter(box);
  Pointer::Press(box, InButton());
  ASSERT_TRUE(box->view()->isVisible());
  EXPECT_TRUE(box->Pressed());
  Pointer::Move(box, InButton() + QPoint(1, 1));
  EXPECT_TRUE(box->Pressed()) << "still within the button area";
  const int inButton = counter.Settled();

  Pointer::Move(box, {5, box->height() / 2});
  EXPECT_FALSE(box->Pressed());
  const int afterLeaving = counter.Settled();
  EXPECT_GT(afterLeaving, inButton);
  Pointer::Move(box, {8, box->height() / 2});
  Pointer::Move(box, InButton());
  EXPECT_EQ(counter.Settled(), afterLeaving) << "drawn once only";
  EXPECT_TRUE(box->view()->isVisible()) << "the list itself is the standard one";
}

TEST_F(FlatComboTest, APointerThatNeverLeavesTheButtonRedrawsTheFrameOnRelease) {
  Pointer::Move(box, InButton());
  Pointer::Press(box, InButton());
  ASSERT_TRUE(box->Pressed());
  PaintCounter counter(box);
  Pointer::Release(box, InButton());
  EXPECT_FALSE(box->Pressed());
  EXPECT_GT(counter.Settled(), 0);
}

TEST_F(FlatComboTest, TheListsRowsHaveTheItemHeight) {
  box->showPopup();
  ASSERT_TRUE(box->view()->isVisible());
  for (int row = 0; row < box->count(); ++row)
    EXPECT_EQ(box->view()->visualRect(box->model()->index(row, 0)).height(), 12) << row;
  EXPECT_FALSE(box->isEditable());
}

TEST_F(FlatComboTest, ItemsAreFoundByTheirTextLetterCaseAside) {
  struct Case {
    QString text;
    int index;
  };
  for (const Case& c : {Case{QStringLiteral("COM3"), 2}, Case{QStringLiteral("com6"), 5},
                        Case{QStringLiteral("Com1"), 0}, Case{QStringLiteral("COM"), -1},
                        Case{QStringLiteral("COM3 "), -1}, Case{QString(), -1}}) {
    EXPECT_EQ(box->IndexOfItem(c.text), c.index) << c.text.toStdString();
  }
}

TEST_F(FlatComboTest, AnIndexOutsideTheListSelectsNoItem) {
  for (int index : {-1, 6, 8, -2}) {
    box->SetItemIndex(2);
    box->SetItemIndex(index);
    EXPECT_EQ(box->ItemIndex(), -1) << index;
    EXPECT_EQ(box->Text(), QString()) << index;
  }
  box->SetItemIndex(5);
  EXPECT_EQ(box->Text(), QStringLiteral("COM6"));
}

}  // namespace
