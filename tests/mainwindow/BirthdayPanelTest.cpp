#include <QAction>
#include <QListWidget>
#include <QTest>

#include "birthdays/TForm3.h"
#include "store/TContactFile.h"
#include "support/MainWindowFixture.h"

namespace {

class BirthdayPanelTest : public MainWindowTest {
 protected:
  TForm3& Dialog() { return *windows->form3; }
  QStringList DialogLines() {
    QStringList lines;
    for (int i = 0; i < Dialog().ListBox1->count(); ++i)
      lines << Dialog().ListBox1->item(i)->text();
    return lines;
  }
  // Double-clicks the line of the panel's list that shows `text`.
  void DoubleClickLine(const QString& text) {
    TTabListBox& list = *Form().ListBox2;
    for (int row = 0; row < list.Count(); ++row) {
      if (!list.Lines()->Line(row).text.contains(text)) continue;
      const QRect rect = list.visualRect(list.model()->index(row, 0));
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, rect.center());
      QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, rect.center());
      return;
    }
    ADD_FAILURE() << "no line shows " << text.toStdString();
  }
};

const std::vector<RawContact> kBook{
    {"Zoe", "5", "10/12/1990"},  // 0
    {"Ann", "1", "15/03/1970"},  // 1
    {"Bob", "2", "          "},  // 2: no birthday
    {"Cid", "3", "10/12/1990"},  // 3: the same day as Zoe
    {"Dan", "4", "29/02/2000"},  // 4
    {"Eve", "6", "01/12/1985"},  // 5
};

TEST_F(BirthdayPanelTest, TheListRunsByMonthAndDayAndOpensTodaysMonth) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  EXPECT_FALSE(form.Panel_anivers->isHidden());
  EXPECT_TRUE(form.Panel_look->isHidden());
  EXPECT_FALSE(form.Panel_month->isHidden());
  EXPECT_FALSE(form.Label8->isHidden());
  EXPECT_EQ(
      ListTexts(*form.ListBox2),
      (QStringList{"02   29/02/2000     Dan", "03   15/03/1970     Ann", "12   01/12/1985     Eve",
                   "12   10/12/1990     Cid", "12   10/12/1990     Zoe"}));
  EXPECT_TRUE(boxes.shown.empty());
  // The clock says December.
  ASSERT_TRUE(Dialog().isVisible());
  EXPECT_FALSE(Dialog().isModal());
  EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("  Dec"));
  EXPECT_EQ(Dialog().size(), QSize(344, 94));
  EXPECT_EQ(DialogLines(),
            (QStringList{"  01/12/1985     Eve", "  10/12/1990     Cid", "  10/12/1990     Zoe"}));
  const QRect main = form.frameGeometry();
  EXPECT_EQ(Dialog().frameGeometry().topLeft(), QPoint(main.left(), main.bottom() + 1 - 5));
}

TEST_F(BirthdayPanelTest, AMonthButtonRefillsRenamesAndMovesTheOpenDialog) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  Dialog().move(5, 5);
  form.MonthButtons[1]->click();  // February
  EXPECT_EQ(Dialog().windowTitle(), QStringLiteral("  Feb"));
  EXPECT_EQ(DialogLines(), QStringList{"  29/02/2000     Dan"});
  EXPECT_EQ(Dialog().frameGeometry().left(), form.frameGeometry().left());
  form.MonthButtons[6]->click();  // July: nobody
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_TRUE(DialogLines().isEmpty());
  Dialog().Button1->click();
  EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(BirthdayPanelTest, AnEmptyBookOpensAnEmptyPanelAndAnEmptyDialog) {
  TForm1& form = StartShown({});
  form.Button_anivers->click();
  EXPECT_FALSE(form.Panel_anivers->isHidden());
  EXPECT_EQ(form.ListBox2->Count(), 0);
  EXPECT_TRUE(Dialog().isVisible());
  EXPECT_TRUE(DialogLines().isEmpty());
}

TEST_F(BirthdayPanelTest, TheMenuItemTwiceListsEveryBirthdayOnce) {
  TForm1& form = StartShown(kBook);
  QAction* item = Find<QAction>("BirthList1");
  ASSERT_NE(item, nullptr);
  item->trigger();
  item->trigger();
  EXPECT_EQ(form.ListBox2->Count(), 5);
}

TEST_F(BirthdayPanelTest, ListOkLeavesThePanelEmptyWithTheDialogClosed) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  form.Button_listok->click();
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_TRUE(form.Panel_anivers->isHidden());
  EXPECT_TRUE(form.Panel_month->isHidden());
  EXPECT_TRUE(form.Label8->isHidden());
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_EQ(form.ListBox2->Count(), 0);
}

TEST_F(BirthdayPanelTest, ADoubleClickOpensTheContactAndDeleteRemovesExactlyIt) {
  TForm1& form = StartShown(kBook);
  form.ListBox1->SetItemIndex(0);  // Ann, in the contact list
  form.Button_anivers->click();
  DoubleClickLine(QStringLiteral("Zoe"));
  EXPECT_FALSE(form.Panel_add->isHidden());
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Zoe"));
  EXPECT_FALSE(form.Button_inputok->isEnabled());
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_EQ(form.ListBox2->Count(), 0);
  EXPECT_EQ(form.GetPosition(*form.ListBox1), 0) << "the contact list follows the opened one";

  boxes.answers.push_back(MsgResult::Ok);
  form.Button_delete->click();
  TContactFile file(Dir());
  TContactRecord record;
  QStringList names;
  for (file.Rewind(); !file.AtEnd();) {
    file.ReadNext(record);
    names << QString::fromLatin1(record.Name.value());
  }
  EXPECT_EQ(names, (QStringList{"Ann", "Bob", "Cid", "Dan", "Eve"}));
}

TEST_F(BirthdayPanelTest, SaveStaysDisabledUntilListAll) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  DoubleClickLine(QStringLiteral("Ann"));
  EXPECT_FALSE(form.Button_inputok->isEnabled());
  form.ReloadList();
  form.Button_addrec->click();
  EXPECT_FALSE(form.Button_inputok->isEnabled()) << "a reload or new record leaves it";
  form.Button_find->click();
  EXPECT_TRUE(form.Button_inputok->isEnabled());
}

TEST_F(BirthdayPanelTest, ADoubleClickWithNothingSelectedDoesNothing) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  form.ListBox2->SetItemIndex(-1);
  emit form.ListBox2->doubleClicked(QModelIndex());
  EXPECT_FALSE(form.Panel_anivers->isHidden());
  EXPECT_EQ(form.ListBox2->Count(), 5);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(BirthdayPanelTest, ADateStoredUnderOtherSettingsCostsOnlyItsOwnLine) {
  TForm1& form = StartShown({{"Ann", "1", "03/15/1970"}, {"Bob", "2", "01/12/1980"}});
  form.Button_anivers->click();
  EXPECT_EQ(ListTexts(*form.ListBox2), QStringList{"12   01/12/1980     Bob"});
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("'03/15/1970' is not a valid date."));
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_FALSE(form.Panel_month->isHidden());
  EXPECT_TRUE(Dialog().isVisible());
}

// The numbers beside the panel's lines are positions in the file as it was
// when the list was filled; after a rewrite they would open someone else.
TEST_F(BirthdayPanelTest, ADeleteEmptiesThePanelsListAndClosesTheDialog) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  ASSERT_EQ(form.ListBox2->Count(), 5);
  form.ListBox1->SetItemIndex(0);
  QApplication::setActiveWindow(&form);  // back from the month dialog
  // Show detail, from any panel; on the result list Enter would open its own line.
  form.Button_listok->setFocus();
  QTest::keyClick(form.Button_listok, Qt::Key_Return);
  ASSERT_FALSE(form.Panel_add->isHidden());
  boxes.answers.push_back(MsgResult::Ok);
  form.Button_delete->click();
  EXPECT_EQ(form.ListBox2->Count(), 0);
  EXPECT_TRUE(form.Panel_month->isHidden());
  EXPECT_FALSE(Dialog().isVisible());
}

TEST_F(BirthdayPanelTest, ASortAndItsReloadEmptyThePanelsList) {
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  form.ContactFile().SortByName(form.CurrentRecord);
  form.ReloadList();
  EXPECT_EQ(form.ListBox2->Count(), 0);
  EXPECT_FALSE(Dialog().isVisible());
  EXPECT_FALSE(form.Panel_look->isHidden());
}

}  // namespace
