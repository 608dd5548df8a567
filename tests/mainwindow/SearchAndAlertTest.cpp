#include <QAction>
#include <QTest>

#include "birthdays/TForm3.h"
#include "mainwindow/ContactListLoader.h"
#include "support/FailingFileOps.h"
#include "support/MainWindowFixture.h"
#include "widgets/TIeButtn.h"

namespace {

class SearchTest : public MainWindowTest {
 protected:
  void Search(const QString& text) {
    Form().Edit1->setText(text);
    Form().Button_search->click();
  }
};

const std::vector<RawContact> kBook{
    {"Maria SILVA", "21 555", "10/12/1990", "Rua Nova"},
    {"  joana", "22 666", "          ", "Av. Brasil"},
    {"Zed", "55", "03/03/1970", "x"},
};

TEST_F(SearchTest, MatchesShowOnThePanelByNameWithTheirNumbersBeside) {
  TForm1& form = StartShown(kBook);
  Search(QStringLiteral("A"));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(ListTexts(*form.ListBox2), (QStringList{"joana\t22 666", "Maria SILVA\t21 555"}));
  EXPECT_EQ(form.ListBox2->Lines()->Line(0).record, 1);
  EXPECT_FALSE(form.Panel_anivers->isHidden());
  EXPECT_TRUE(form.Panel_month->isHidden()) << "search mode shows no month buttons";
  EXPECT_TRUE(form.Edit1->text().isEmpty());
}

TEST_F(SearchTest, NothingFoundSaysSoAndLeavesEverythingAsItWas) {
  TForm1& form = StartShown(kBook);
  Search(QStringLiteral("qqq"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("No Items found."));
  EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Information"));
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Information);
  EXPECT_EQ(boxes.shown[0].topLeft, QPoint(250, 280));
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_FALSE(form.Panel_look->isHidden());
}

TEST_F(SearchTest, AFruitlessSearchFromTheBirthdayPanelKeepsItsList) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  const QStringList birthdays = ListTexts(*form.ListBox2);
  ASSERT_EQ(birthdays.size(), 2);
  form.Edit1->setText(QStringLiteral("qqq"));
  Find<QAction>("PopSearch1")->trigger();
  EXPECT_EQ(ListTexts(*form.ListBox2), birthdays);
  EXPECT_FALSE(form.Panel_anivers->isHidden());
  EXPECT_FALSE(form.Panel_month->isHidden());
}

TEST_F(SearchTest, ASearchWithResultsFromTheBirthdayPanelHidesTheMonthControls) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  ASSERT_TRUE(windows->form3->isVisible());
  form.Edit1->setText(QStringLiteral("zed"));
  Find<QAction>("PopSearch1")->trigger();
  EXPECT_EQ(ListTexts(*form.ListBox2), QStringList{"Zed\t55"});
  EXPECT_TRUE(form.Panel_month->isHidden());
  EXPECT_TRUE(form.Label8->isHidden());
  EXPECT_FALSE(windows->form3->isVisible());
}

TEST_F(SearchTest, AnEmptySearchTextDoesNothing) {
  TForm1& form = StartShown(kBook);
  Search(QString());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(form.Panel_look->isHidden());
}

TEST_F(SearchTest, ACharacterTheBookCannotHoldFindsNothingNotAQuestionMark) {
  TForm1& form = StartShown({{"Who?", "1"}});
  Search(QString::fromUtf8("\u0141"));  // Ł
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("No Items found."));
  EXPECT_EQ(form.ListBox2->Count(), 0);
}

TEST_F(SearchTest, EnterInTheSearchBoxShowsTheSelectedContact) {
  TForm1& form = StartShown(kBook);
  form.ListBox1->SetItemIndex(0);
  form.Edit1->setFocus();
  QTest::keyClicks(form.Edit1, QStringLiteral("zed"));
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  EXPECT_FALSE(form.Panel_add->isHidden());
  EXPECT_EQ(form.ListBox2->Count(), 0) << "no search ran";
}

TEST_F(SearchTest, AReadErrorEndsTheSearchAndTheBirthdayListWithNothingChanged) {
  FailingFileOps failing;
  files = &failing;
  TForm1& form = StartShown(kBook);
  failing.FailNth(FailingFileOps::Pread, 1, EIO);
  Search(QStringLiteral("a"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(boxes.shown[0].text.contains(QString::fromLocal8Bit(std::strerror(EIO))));
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_EQ(form.ListBox2->Count(), 0);

  boxes.shown.clear();
  failing.FailNth(FailingFileOps::Pread, 1, EIO);
  form.Button_anivers->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_TRUE(form.Panel_month->isHidden());
  EXPECT_FALSE(windows->form3->isVisible());
  windows.reset();  // before the failing calls go
}

class AlertTest : public MainWindowTest {
 protected:
  std::vector<QString> AlertNames() const {
    std::vector<QString> names;
    for (const MessageRequest& box : boxes.shown) {
      if (box.caption != QStringLiteral("Today's birthdays")) continue;
      EXPECT_EQ(box.icon, MsgIcon::Information);
      EXPECT_EQ(box.buttons, MsgButtons::Ok);
      names.push_back(box.text);
    }
    return names;
  }
};

// The clock says 24 December 2026.
const std::vector<RawContact> kToday{
    {" Zoe <b>", "1", "24/12/1950"}, {"Ann", "2", "23/12/1950"}, {"Bob", "3", "24/12/2001"},
    {"Cid", "4", "12/24/1950"},  // stored month first: skipped, never fatal
    {"Dan", "5", "          "},
};

TEST_F(AlertTest, EveryContactBornTodayIsAnnouncedInFileOrderWithTheNameAsStored) {
  WriteSettings("[Preferences]\r\nAlertBirthday=1\r\n");
  WriteRawFile(DataFile(), kToday);
  TForm1& form = Start();
  EXPECT_EQ(AlertNames(), (std::vector<QString>{" Zoe <b>", "Bob"}));
  EXPECT_EQ(boxes.shown.size(), 2u) << "nothing else, the unreadable date neither";
  EXPECT_EQ(form.ListBox1->Count(), 5) << "the load is complete";
  EXPECT_FALSE(form.isVisible()) << "before the window is first shown";
}

// The list read ahead as the program starts hands no record to the alert:
// the start reads the book itself, and announces before the window shows.
TEST_F(AlertTest, AStartWithAListReadAheadStillAnnouncesBeforeTheWindowShows) {
  WriteSettings("[Preferences]\r\nAlertBirthday=1\r\n");
  WriteRawFile(DataFile(), kToday);
  PrepareContactList(doubles.locale.MakeCollator(), Dir());
  TForm1& form = Start();
  EXPECT_EQ(AlertNames(), (std::vector<QString>{" Zoe <b>", "Bob"}));
  EXPECT_EQ(form.ListBox1->Count(), 5);
  EXPECT_FALSE(ContactListReadAheadFor(Dir())) << "dropped";
}

TEST_F(AlertTest, OffOrAbsentAnnouncesNobody) {
  for (const QByteArray& settings :
       {QByteArray(), QByteArray("[Preferences]\r\nAlertBirthday=0\r\n")}) {
    windows.reset();
    boxes.shown.clear();
    WriteSettings(settings);
    WriteRawFile(DataFile(), kToday);
    Start();
    EXPECT_TRUE(AlertNames().empty());
  }
}

TEST_F(AlertTest, ADeleteAnnouncesTodaysBirthdaysAgain) {
  WriteSettings("[Preferences]\r\nAlertBirthday=1\r\n");
  WriteRawFile(DataFile(), kToday);
  TForm1& form = Start();
  form.show();
  boxes.shown.clear();
  const QStringList lines = ListTexts(*form.ListBox1);
  form.ListBox1->SetItemIndex(static_cast<int>(lines.indexOf(QStringLiteral("Ann\t2"))));
  boxes.answers.push_back(MsgResult::Ok);
  form.Button_delete->click();
  EXPECT_EQ(AlertNames(), (std::vector<QString>{" Zoe <b>", "Bob"}));
  EXPECT_EQ(form.ListBox1->Count(), 4);
}

TEST_F(AlertTest, TheTwentyNinthOfFebruaryOnlyInLeapYears) {
  WriteSettings("[Preferences]\r\nAlertBirthday=1\r\n");
  WriteRawFile(DataFile(), {{"Leap", "1", "29/02/1980"}});
  for (const auto& [today, announced] :
       {std::pair{QDate(2028, 2, 29), true}, std::pair{QDate(2026, 2, 28), false},
        std::pair{QDate(2026, 3, 1), false}}) {
    SCOPED_TRACE(today.toString().toStdString());
    windows.reset();
    boxes.shown.clear();
    clock.Set(today);
    Start();
    EXPECT_EQ(AlertNames().size(), announced ? 1u : 0u);
  }
}

}  // namespace
