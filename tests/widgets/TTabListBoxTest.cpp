#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <ostream>

#include "widgets/TTabListBox.h"

// Places read as {left, width} when a case fails.
void PrintTo(const ColumnPlace& place, std::ostream* os) {
  *os << '{' << place.left << ", " << place.width << '}';
}

namespace {

// A list the size and font of the contact list, in a window of its own.
struct ShownList {
  explicit ShownList(std::vector<ListLine> lines) {
    window.resize(409, 190);
    list->setGeometry(56, 6, 345, 111);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    list->setFont(font);
    list->SetLineHeight(13);
    list->SetTabStops({140, 240});
    list->Lines()->Reset(std::move(lines));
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

struct TwoLineList : ShownList {
  TwoLineList()
      : ShownList({{QStringLiteral("Ann Lee\t555 1234\t0"), 0, {}},
                   {QStringLiteral("Bob Stone\t555 9876\t1"), 1, {}}}) {}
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

// The first line of a shown list, as drawn on screen.
struct DrawnLine {
  explicit DrawnLine(const QString& text) {
    ShownList shown({{text, 0, {}}});
    // Drawn as any line is, without the current line's frame.
    shown.list->selectionModel()->clearCurrentIndex();
    const QRect line = shown.list->visualRect(shown.list->Lines()->index(0));
    image = shown.list->viewport()->grab(line).toImage();
  }
  bool Blank(int x) const {
    for (int y = 0; y < image.height(); ++y)
      if (image.pixel(x, y) != image.pixel(image.width() - 1, 0)) return false;
    return true;
  }
  bool BlankBetween(int from, int to) const {
    for (int x = from; x < to; ++x)
      if (!Blank(x)) return false;
    return true;
  }
  bool SameColumns(int x, const DrawnLine& other, int otherX, int count) const {
    for (int i = 0; i < count; ++i)
      for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x + i, y) != other.image.pixel(otherX + i, y)) return false;
    return true;
  }
  QImage image;
};

TEST(TTabListBoxDrawing, ALongNameIsShortenedBeforeThePhoneWhichKeepsItsColumn) {
  const QString phone = QStringLiteral("351 912 345 678");
  const DrawnLine alone(QStringLiteral("\t") + phone + QStringLiteral("\t0"));
  int first = 0;
  while (first < alone.image.width() && alone.Blank(first)) ++first;
  int last = alone.image.width() - 1;
  while (last > first && alone.Blank(last)) --last;
  ASSERT_LT(first, last) << "the phone was not drawn";
  const int phoneWidth = last - first + 1;

  for (const QString& name :
       {QStringLiteral("Maria da Concei\u00e7\u00e3o Fernandes Rodrigues Silva"),
        QStringLiteral("Ann Lee")}) {
    SCOPED_TRACE(name.toStdString());
    const DrawnLine withName(name + QStringLiteral("\t") + phone + QStringLiteral("\t0"));
    EXPECT_TRUE(withName.SameColumns(first, alone, first, phoneWidth))
        << "the phone is not whole at its column";
    EXPECT_TRUE(withName.BlankBetween(first - 3, first)) << "the name runs into the phone";
    EXPECT_FALSE(withName.BlankBetween(0, first - 3)) << "the name was not drawn";
  }
}

TEST(TTabListBoxDrawing, ANameTooLongForItsColumnEndsInAnEllipsis) {
  const QString name = QStringLiteral("Maria da Concei\u00e7\u00e3o Fernandes Rodrigues Silva");
  const DrawnLine cut(name + QStringLiteral("\t1\t0"));
  // The same name shortened by hand, drawn alone where nothing limits it.
  ShownList shown({{name + QStringLiteral("\t1\t0"), 0, {}}});
  const TabStops stops = shown.list->Stops();
  const QFontMetrics metrics(shown.list->font());
  const QString elided =
      metrics.elidedText(name, Qt::ElideRight, stops.set.at(0) - metrics.averageCharWidth());
  ASSERT_TRUE(elided.endsWith(QChar(0x2026)));
  const DrawnLine byHand(elided + QStringLiteral("\t1\t0"));
  EXPECT_TRUE(cut.SameColumns(0, byHand, 0, cut.image.width()))
      << "not drawn as the shortened name";
}

// Stops and widths of the contact list's size: the phone's stop at 210
// pixels, the record number's at 360, beyond the 340 pixels in view.
struct LayoutCase {
  const char* name;
  std::vector<int> widths;
  std::vector<ColumnPlace> expected;
  int available = 340;
  std::vector<int> set{210, 360};
  friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class ColumnLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

constexpr int kGap = 6;

TEST_P(ColumnLayoutTest, ColumnsStandAtTheirOwnStopsAndNeverOverlap) {
  const LayoutCase& c = GetParam();
  const std::vector<ColumnPlace> places = LayOutColumns(c.widths, {c.set, 48}, kGap, c.available);
  EXPECT_EQ(places, c.expected);
  int end = -kGap;
  for (const ColumnPlace& place : places) {
    if (place.width == 0) continue;
    EXPECT_GE(place.left, end + kGap);
    end = place.left + place.width;
    EXPECT_LE(end, c.available);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ColumnLayoutTest,
    ::testing::Values(
        LayoutCase{"ShortNamePhoneAtItsStop", {60, 95, 7}, {{0, 60}, {210, 95}, {360, 0}}},
        LayoutCase{"EmptyName", {0, 95, 7}, {{0, 0}, {210, 95}, {360, 0}}},
        LayoutCase{"NameEndingAGapBeforeTheStop", {204, 95, 7}, {{0, 204}, {210, 95}, {360, 0}}},
        LayoutCase{"NameOnePixelTooLongIsShortened", {205, 95, 7}, {{0, 204}, {210, 95}, {360, 0}}},
        LayoutCase{"NamePastTheStopShortenedPhoneAtItsStop",
                   {250, 95, 7},
                   {{0, 204}, {210, 95}, {360, 7}},
                   600},
        LayoutCase{
            "NameAndPhoneTooWideNameShortened", {290, 95, 7}, {{0, 204}, {210, 95}, {360, 0}}},
        LayoutCase{"PhoneTooWideForTheEdgeShortenedAtItsStop",
                   {60, 150, 7},
                   {{0, 60}, {210, 130}, {360, 0}}},
        LayoutCase{"PhoneWiderThanTheList", {290, 400, 7}, {{0, 204}, {210, 130}, {360, 0}}},
        LayoutCase{"OneColumnShortenedAtTheEdge", {500}, {{0, 340}}},
        LayoutCase{"NoColumns", {}, {}},
        LayoutCase{"NoSetStopsTheDefaultOnesServe", {100, 50}, {{0, 42}, {48, 50}}, 340, {}},
        LayoutCase{"FourColumnsTheLastPastTheSetStops",
                   {100, 50, 200, 30},
                   {{0, 100}, {210, 50}, {360, 18}, {384, 30}},
                   600},
        LayoutCase{"NothingInView", {60, 95}, {{0, 0}, {210, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts kept apart from the list, as the data file keeps the contacts';
// every text the list asks for is counted.
class CountedTexts : public LineTexts {
 public:
  explicit CountedTexts(std::vector<QString> texts) : texts_(std::move(texts)) {}
  QString Text(int record) const override {
    ++asked;
    return texts_[static_cast<std::size_t>(record)];
  }
  void Change(int record, QString text) {
    texts_[static_cast<std::size_t>(record)] = std::move(text);
  }

  mutable int asked = 0;

 private:
  std::vector<QString> texts_;
};

// A contact list of many lines that reads its texts, shown.
struct ReadList {
  static constexpr int kLines = 20000;

  ReadList() {
    window.resize(409, 190);
    list->setGeometry(56, 6, 345, 111);
    list->SetLineHeight(13);
    list->SetTabStops({140, 240});
    std::vector<QString> shown;
    LineKeys keys;
    // Records in falling name order, so that the sort has work to do.
    for (int record = 0; record < kLines; ++record) {
      shown.push_back(
          QStringLiteral("Name %1\t%2").arg(kLines - record, 5, 10, QLatin1Char('0')).arg(record));
      std::string key;
      list->Lines()->Collation().AppendLineKey(key, shown.back());
      keys.Add(key);
    }
    shown.emplace_back();  // the next contact's, not saved yet
    texts = std::make_shared<CountedTexts>(shown);
    list->Lines()->ResetRead(std::move(keys), std::vector<std::uint64_t>(kLines), texts);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
  }

  QWidget window;
  TTabListBox* list = new TTabListBox(&window);
  std::shared_ptr<CountedTexts> texts;
};

TEST(ReadListTest, OnlyTheRowsShownAreRead) {
  ReadList shown;
  TabListModel& lines = *shown.list->Lines();
  ASSERT_EQ(lines.Count(), ReadList::kLines);
  EXPECT_LT(shown.texts->asked, 100) << "the list read the texts of rows out of view";
  EXPECT_EQ(lines.Line(0).text, QStringLiteral("Name 00001\t19999"));
  EXPECT_EQ(lines.Line(0).record, ReadList::kLines - 1);
  EXPECT_EQ(lines.Line(ReadList::kLines - 1).text, QStringLiteral("Name 20000\t0"));
  // Painting the same rows again reads nothing.
  const int asked = shown.texts->asked;
  shown.list->viewport()->repaint();
  EXPECT_EQ(shown.texts->asked, asked);
}

TEST(ReadListTest, AChangedRowIsReadAgain) {
  ReadList shown;
  TabListModel& lines = *shown.list->Lines();
  ASSERT_EQ(lines.Line(0).text, QStringLiteral("Name 00001\t19999"));
  // The contact was saved anew; its line takes its place.
  shown.texts->Change(ReadList::kLines - 1, QStringLiteral("Name 00001\t5"));
  lines.ReplaceAt(0, {QStringLiteral("Name 00001\t5"), ReadList::kLines - 1, {}});
  EXPECT_EQ(lines.Line(0).text, QStringLiteral("Name 00001\t5"));
  EXPECT_EQ(lines.Record(0), ReadList::kLines - 1);
  // A new contact, inserted in its sorted place.
  shown.texts->Change(ReadList::kLines, QStringLiteral("Name 00000\t"));
  EXPECT_EQ(lines.Insert({QStringLiteral("Name 00000\t"), ReadList::kLines, {}}), 0);
  EXPECT_EQ(lines.Line(0).text, QStringLiteral("Name 00000\t"));
  EXPECT_EQ(lines.Line(1).text, QStringLiteral("Name 00001\t5"));
}

}  // namespace
