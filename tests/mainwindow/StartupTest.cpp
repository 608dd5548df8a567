#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include "mainwindow/ContactListLoader.h"
#include "platform/core/TextCodec.h"
#include "support/FailingFileOps.h"
#include "support/MainWindowFixture.h"
#include "support/Placement.h"

namespace {

using StartupTest = MainWindowTest;

TEST_F(StartupTest, FirstStartInAnEmptyFolderAnnouncesANewEmptyDataFile) {
  TForm1& form = Start();

  ASSERT_EQ(boxes.shown.size(), 1u);
  const MessageRequest& notice = boxes.shown[0];
  EXPECT_EQ(notice.text, QStringLiteral("New data file !"));
  EXPECT_EQ(notice.icon, MsgIcon::Information);
  EXPECT_EQ(notice.buttons, MsgButtons::Ok);
  EXPECT_EQ(notice.topLeft, QPoint(170, 280));
  EXPECT_EQ(notice.caption, QStringLiteral("Kadrel"));

  EXPECT_TRUE(QFileInfo::exists(DataFile()));
  EXPECT_EQ(QFileInfo(DataFile()).size(), 0);
  EXPECT_EQ(form.ListBox1->Count(), 0);
  EXPECT_EQ(form.ListBox1->ItemIndex(), -1);
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_TRUE(form.Panel_add->isHidden());
  EXPECT_TRUE(form.Panel_anivers->isHidden());
  EXPECT_FALSE(QFileInfo::exists(SettingsFile())) << "reading never creates the settings";
}

TEST_F(StartupTest, TheNoticeComesBeforeTheWindowShowsAndNotAtTheNextStart) {
  bool windowShownAtNotice = true;
  boxes.onShow = [&](const MessageRequest&) {
    windowShownAtNotice = windows && windows->form1 && windows->form1->isVisible();
  };
  Start();
  EXPECT_FALSE(windowShownAtNotice);
  windows.reset();
  boxes.shown.clear();

  Start();
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(StartupTest, TheListIsInNameOrderAndHidesRecordNumbers) {
  WriteRawFile(DataFile(), {{"bob", "3"}, {"Ann", "2"}, {"carl", "9"}, {"Ann", "1"}},
               QByteArray(200, 'x'));  // a trailing fragment is no record
  TForm1& form = Start();

  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann\t1", "Ann\t2", "bob\t3", "carl\t9"}));
  EXPECT_EQ(form.ListBox1->Lines()->Line(0).record, 3);
  EXPECT_EQ(form.ListBox1->Lines()->Line(2).record, 0);
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0) << "the first line is selected";
  EXPECT_EQ(form.CurrentPosition, 3);
  EXPECT_EQ(form.CurrentRecord.Name.value(), "Ann");
  EXPECT_EQ(form.CurrentRecord.Phone.value(), "1");
}

TEST_F(StartupTest, ClickingALineReadsItsRecordAndLeavesTheEditorAlone) {
  WriteRawFile(DataFile(), {{"Zed", "1", "01/02/1970", "Main St"}, {"Amy", "2"}});
  TForm1& form = Start();
  form.show();
  form.Edit3->setText(QStringLiteral("typed"));

  const QRect second = form.ListBox1->visualRect(form.ListBox1->Lines()->index(1));
  QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, second.center());

  EXPECT_EQ(form.ListBox1->ItemIndex(), 1);
  EXPECT_EQ(form.CurrentPosition, 0);
  EXPECT_EQ(form.CurrentRecord.Name.value(), "Zed");
  EXPECT_EQ(form.CurrentRecord.Address.value(), "Main St");
  EXPECT_TRUE(form.Panel_add->isHidden());
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("typed"));
}

TEST_F(StartupTest, KeyboardMovesInTheListReadTheChosenRecord) {
  WriteRawFile(DataFile(), {{"b", "1"}, {"a", "2"}, {"c", "3"}});
  TForm1& form = Start();
  form.show();
  form.ListBox1->setFocus();
  QTest::keyClick(form.ListBox1, Qt::Key_Down);
  EXPECT_EQ(form.ListBox1->ItemIndex(), 1);
  EXPECT_EQ(form.CurrentRecord.Name.value(), "b");
  EXPECT_EQ(form.CurrentPosition, 0);
}

// A name pasted with a line break would draw as two clipped half-lines in
// one row; every control character shows as a blank, and the file keeps it.
TEST_F(StartupTest, ControlCharactersInANameOrPhoneShowAsBlanks) {
  const std::vector<RawContact> book{
      {"Ann\nLee", "555\r\n1"}, {"Bob\x01\x7f", "2\x1b"}, {"Cy\rD", "3"}};
  WriteRawFile(DataFile(), book);
  const QByteArray stored = ReadWholeFile(DataFile());
  TForm1& form = Start();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann Lee\t555  1", "Bob  \t2 ", "Cy D\t3"}));
  form.ListBox1->SetItemIndex(0);
  form.Button_look->click();
  EXPECT_EQ(form.CurrentRecord.Name.value(), "Ann\nLee");
  EXPECT_EQ(ReadWholeFile(DataFile()), stored);
}

TEST_F(StartupTest, ATabInANameOrPhoneNeitherShiftsColumnsNorLosesTheRecord) {
  WriteRawFile(DataFile(), {{"Ann\tLee", "555\t1"}, {"Bea", "2"}});
  TForm1& form = Start();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann Lee\t555 1", "Bea\t2"}));
  form.ListBox1->SetItemIndex(0);
  EXPECT_EQ(form.GetPosition(*form.ListBox1), 0);
}

TEST_F(StartupTest, TheListSortsInTheLocaleOrderIgnoringCase) {
  WriteRawFile(DataFile(),
               {{"\xE9mile", "1"}, {"Zed", "2"}, {"alice", "3"}, {"Bob", "4"}, {"ALAN", "5"}});
  TForm1& form = Start();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"ALAN\t5", "alice\t3", "Bob\t4",
                                                    QString::fromUtf8("émile\t1"), "Zed\t2"}));
}

// As the program starts: the list read ahead while the windows are built,
// taken as the window is first shown, the same list a start without it shows.
TEST_F(StartupTest, AListReadAheadIsShownInOrderWithItsFirstLineChosen) {
  WriteRawFile(DataFile(), {{"bob", "3"}, {"Ann", "2"}, {"carl", "9"}, {"Ann", "1"}});
  PrepareContactList(doubles.locale.MakeCollator(), Dir());
  TForm1& form = StartShown();

  EXPECT_FALSE(ContactListReadAheadFor(Dir())) << "taken";
  EXPECT_TRUE(startBoxes.empty());
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann\t1", "Ann\t2", "bob\t3", "carl\t9"}));
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
  EXPECT_EQ(form.CurrentPosition, 3);
  EXPECT_EQ(form.CurrentRecord.Name.value(), "Ann");
  EXPECT_EQ(form.CurrentRecord.Phone.value(), "1");
}

// A contact saved in a window started over a list read ahead goes to the
// file's end and into its sorted place.
TEST_F(StartupTest, AContactAddedOverAListReadAheadTakesItsPlace) {
  WriteRawFile(DataFile(), {{"bob", "3"}, {"Ann", "2"}});
  PrepareContactList(doubles.locale.MakeCollator(), Dir());
  TForm1& form = StartShown();
  form.Button_addrec->click();
  form.Edit3->setText(QStringLiteral("Al"));
  form.Button_inputok->click();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Al\t", "Ann\t2", "bob\t3"}));
  EXPECT_EQ(NamesOnDisk(), (QStringList{"bob", "Ann", "Al"}));
}

TEST_F(StartupTest, TheWindowHasItsFixedSizeTitleAndStackedPanels) {
  TForm1& form = Start();
  EXPECT_EQ(form.windowTitle(), QStringLiteral(" Kadrel"));
  EXPECT_EQ(form.size(), QSize(412, 190));
  EXPECT_EQ(form.minimumSize(), form.maximumSize());
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(form.Panel_look->geometry(), QRect(0, 0, 409, 190));
  EXPECT_EQ(form.Panel_add->geometry(), QRect(0, 460, 409, 190));
  EXPECT_EQ(form.Panel_anivers->geometry(), QRect(0, 460, 409, 190));
}

class LayoutTest : public MainWindowTest, public ::testing::WithParamInterface<Placement> {};

TEST_P(LayoutTest, EveryControlStandsAtItsPlace) {
  Start();
  QWidget* widget = FindOwn<QWidget>(Form(), GetParam().name);
  ASSERT_NE(widget, nullptr) << GetParam().name;
  ExpectAtItsPlace(*widget, GetParam().geometry);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, LayoutTest,
    ::testing::Values(
        Placement{"Label1", {8, 9, 37, 16}}, Placement{"ListBox1", {56, 6, 345, 111}},
        Placement{"Bevel1", {56, 120, 345, 22}}, Placement{"IeButtn_about", {8, 124, 43, 17}},
        Placement{"Edit1", {59, 124, 260, 15}}, Placement{"Button_search", {320, 122, 78, 17}},
        Placement{"Button_anivers", {8, 147, 81, 17}}, Placement{"Button_look", {96, 147, 233, 17}},
        Placement{"Button_print", {336, 147, 65, 17}},
        Placement{"Button_options", {8, 168, 57, 17}},
        Placement{"Button_addrec", {72, 168, 169, 17}},
        Placement{"Button_end2", {248, 168, 153, 17}}, Placement{"Label2", {8, 9, 37, 16}},
        Placement{"Edit3", {56, 6, 345, 18}}, Placement{"Label3", {8, 28, 42, 16}},
        Placement{"Edit4", {56, 26, 345, 18}}, Placement{"Label4", {8, 47, 36, 16}},
        Placement{"Edit5", {56, 46, 161, 18}}, Placement{"Label9", {226, 47, 22, 16}},
        Placement{"Edit11", {256, 46, 145, 18}}, Placement{"Label6", {8, 68, 26, 16}},
        Placement{"Edit6", {56, 66, 145, 18}}, Placement{"Label10", {216, 68, 33, 16}},
        Placement{"Edit12", {256, 66, 145, 18}}, Placement{"Label11", {8, 88, 33, 16}},
        Placement{"Edit13", {56, 86, 173, 18}}, Placement{"IeButtn2", {230, 86, 18, 18}},
        Placement{"Label5", {268, 88, 29, 16}}, Placement{"Edit7", {304, 86, 25, 18}},
        Placement{"Edit8", {332, 86, 25, 18}}, Placement{"Edit9", {360, 86, 41, 18}},
        Placement{"Label7", {8, 109, 36, 16}}, Placement{"Edit10", {56, 106, 345, 35}},
        Placement{"Button_delete", {8, 147, 73, 17}},
        Placement{"Button_inputok", {88, 147, 257, 17}},
        Placement{"Button_dial", {352, 147, 49, 17}}, Placement{"Button6", {8, 168, 25, 17}},
        Placement{"Button_find", {40, 168, 201, 17}}, Placement{"Button_end1", {248, 168, 153, 17}},
        Placement{"ListBox2", {56, 6, 345, 135}}, Placement{"Button_listok", {216, 151, 185, 17}},
        Placement{"Panel_month", {8, 144, 193, 41}}, Placement{"Button10", {8, 4, 27, 17}},
        Placement{"Button15", {158, 4, 27, 17}}, Placement{"Button16", {8, 24, 27, 17}},
        Placement{"Button21", {158, 24, 27, 17}}),
    PlacementName);

TEST_F(StartupTest, TheRecordNumberLiesBeyondTheListsRightEdge) {
  TForm1& form = Start();
  const std::vector<int> stops = form.ListBox1->TabStopPixels();
  ASSERT_EQ(stops.size(), 2u);
  EXPECT_LT(stops[0], form.ListBox1->width());
  EXPECT_GT(stops[1], form.ListBox1->width());
}

TEST_F(StartupTest, EditLimitsAndDatePatternHintsAreSet) {
  locale.shortDateFormat = QStringLiteral("M/d/yyyy");
  TForm1& form = Start();
  EXPECT_EQ(form.Edit7->maxLength(), 2);
  EXPECT_EQ(form.Edit8->maxLength(), 2);
  EXPECT_EQ(form.Edit9->maxLength(), 4);
  EXPECT_EQ(form.Edit6->maxLength(), 15);
  EXPECT_EQ(form.Edit3->maxLength(), 50);
  EXPECT_EQ(form.Edit13->maxLength(), 35);
  EXPECT_EQ(form.Edit7->toolTip(), QStringLiteral("MM/dd/yyyy"));
  EXPECT_EQ(form.Edit8->toolTip(), QStringLiteral("MM/dd/yyyy"));
  EXPECT_EQ(form.BirthdayPattern().pattern, QStringLiteral("MM/dd/yyyy"));
}

TEST_F(StartupTest, AFailedStepShowsTheErrorBoxAndTheWindowStillOpens) {
  QDir().mkpath(DataFile());  // a folder where the data file should be
  TForm1& form = Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Kadrel"));
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
  EXPECT_TRUE(boxes.shown[0].text.endsWith(QLatin1Char('.')));
  EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("Kadrel.dat")));
  EXPECT_EQ(form.ListBox1->Count(), 0);
  form.show();
  EXPECT_TRUE(form.isVisible());
}

TEST_F(StartupTest, AReadFailingMidwayStillLeavesALineForEveryRecord) {
  std::vector<RawContact> contacts;
  for (int i = 0; i < 3000; ++i) contacts.push_back({"c" + std::to_string(i), ""});
  WriteRawFile(DataFile(), contacts);
  FailingFileOps& failing = doubles.UseFailingFiles();
  failing.FailNth(FailingFileOps::Pread, 2, EIO);  // past the first read-ahead
  TForm1& form = Start();
  EXPECT_TRUE(failing.Fired());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(form.ListBox1->Count(), 3000);
  form.Button_addrec->click();
  EXPECT_EQ(form.CurrentPosition, 3000) << "a new contact is appended, never written over one";
}

TEST_F(StartupTest, TheErrorBoxCaptionComesFromTheExecutableName) {
  QDir().mkpath(DataFile());
  doubles.executablePath = Dir() + QStringLiteral("KADREL.EXE");
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, QStringLiteral("Kadrel"));
}

TEST_F(StartupTest, FiveReloadsKeepExactlyOneAboutItem) {
  TForm1& form = Start();
  for (int i = 0; i < 5; ++i) form.ReloadList();
  ASSERT_NE(form.WindowMenu(), nullptr);
  int about = 0;
  for (QAction* action : form.WindowMenu()->actions())
    if (action->data().toInt() == TForm1::kAboutCommand) ++about;
  EXPECT_EQ(about, 1);
  const QList<QAction*> actions = form.WindowMenu()->actions();
  ASSERT_EQ(actions.size(), 6);
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_EQ(actions[5]->text(), QStringLiteral("&About..."));
}

TEST_F(StartupTest, TheWindowMenusAboutItemOpensTheAboutBoxOnce) {
  TForm1& form = Start();
  form.WindowMenu()->actions().back()->trigger();
  ASSERT_EQ(modal.opened.size(), 1u);
  EXPECT_EQ(modal.opened[0], windows->about.get());
}

TEST_F(StartupTest, ReloadReadsTheFileAgainWithNewNumbers) {
  WriteRawFile(DataFile(), {{"b", "1"}, {"a", "2"}});
  TForm1& form = Start();
  WriteRawFile(DataFile(), {{"c", "3"}, {"b", "1"}, {"a", "2"}});
  form.ReloadList();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"a\t2", "b\t1", "c\t3"}));
  EXPECT_EQ(form.CurrentPosition, 2);
}

}  // namespace
