// "print all" through the main window: the choice menu, the confirmation,
// the sort by name with its reload, and what reaches the printer or the
// clipboard; a sort that fails leaves a list that matches the file.
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QTest>
#include <cerrno>
#include <string>
#include <vector>

#include "birthdays/TForm3.h"
#include "support/FailingFileOps.h"
#include "support/MainWindowFixture.h"
#include "widgets/TIeButtn.h"

namespace {

using Events = std::vector<std::string>;

const QString kCopyQuestion = QStringLiteral(
    "About to copy all records to memory.  Continue?\r\rYou may then paste everything to an "
    "Excel spreadsheet,\ralready nicely divided by columns.");
const QString kPrintQuestion = QStringLiteral("About to print a full record listing !!  Continue?");
const QString kRule(65, QLatin1Char('-'));

// Cid, Ann and Bea, in that file order; Ann is born today (24 December).
const std::vector<RawContact> kBook{
    {"Cid", "3", "01/01/1990"}, {"Ann", "1", "24/12/1950"}, {"Bea", "2", "          "}};

class PrintAllTest : public MainWindowTest {
 protected:
  QAction* Item(const char* name) {
    QAction* action = Find<QAction>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }

  // Where the choice menu opened, closing it again; nullopt when it did not.
  std::optional<QPoint> ChoiceMenuPlace() {
    QMenu* menu = Form().PopupMenu2;
    if (!menu->isVisible()) return std::nullopt;
    const QPoint place = menu->pos();
    menu->hide();
    return place;
  }

  // The print button's lower-left corner, with the list panel in view.
  QPoint BelowPrintButton() { return Form().mapToGlobal(QPoint(336, 147 + 17)); }
};

TEST_F(PrintAllTest, AnEmptyBookWarnsFromTheButtonAndFromTheMenuAndOpensNoChoice) {
  TForm1& form = StartShown({});
  form.Button_print->click();
  Item("Printall1")->trigger();
  ASSERT_EQ(boxes.shown.size(), 2u);
  for (const MessageRequest& box : boxes.shown) {
    EXPECT_EQ(box.text, QStringLiteral("You have no items to list yet ..."));
    EXPECT_EQ(box.caption, QStringLiteral("Warning"));
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.topLeft, std::nullopt) << "centred on the screen";
  }
  EXPECT_FALSE(form.PopupMenu2->isVisible());
}

TEST_F(PrintAllTest, TheChoiceOpensBelowThePrintButtonFromEveryPanel) {
  TForm1& form = StartShown(kBook);
  form.move(60, 40);
  QTest::mouseClick(form.Button_print, Qt::LeftButton);
  EXPECT_EQ(ChoiceMenuPlace(), BelowPrintButton()) << "from the button";
  EXPECT_EQ(ChoiceMenuPlace(), std::nullopt);

  Item("Printall1")->trigger();
  EXPECT_EQ(ChoiceMenuPlace(), BelowPrintButton()) << "from the list panel's menu";
  form.Button_look->click();
  Item("Printall1")->trigger();
  EXPECT_EQ(ChoiceMenuPlace(), BelowPrintButton()) << "from the editor's menu";
  form.Button_anivers->click();
  Item("Printall1")->trigger();
  EXPECT_EQ(ChoiceMenuPlace(), BelowPrintButton()) << "from the birthday panel's menu";
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(PrintAllTest, CancelInEitherConfirmationLeavesTheFileAndTouchesNothing) {
  StartShown(kBook);
  const QByteArray before = ReadWholeFile(DataFile());
  for (const char* item : {"PopPrinter2", "PopMemory2"}) {
    boxes.answers.push_back(MsgResult::Cancel);
    Item(item)->trigger();
  }
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[0].text, kPrintQuestion);
  EXPECT_EQ(boxes.shown[1].text, kCopyQuestion);
  for (const MessageRequest& box : boxes.shown) {
    EXPECT_EQ(box.caption, QStringLiteral("Warning"));
    EXPECT_EQ(box.icon, MsgIcon::Warning);
    EXPECT_EQ(box.buttons, MsgButtons::OkCancel);
  }
  EXPECT_EQ(ReadWholeFile(DataFile()), before);
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(clipboard.texts.empty());
}

TEST_F(PrintAllTest, PrintingSortsReloadsWithTheAlertAndThenSendsTheListing) {
  WriteSettings("[Preferences]\r\nAlertBirthday=1\r\n");
  TForm1& form = StartShown(kBook);
  Events events;
  boxes.onShow = [&](const MessageRequest& box) { events.push_back(box.caption.toStdString()); };
  printer.onPrint = [&](const PrintRequest&) { events.push_back("print"); };
  boxes.answers.push_back(MsgResult::Ok);
  Item("PopPrinter2")->trigger();

  EXPECT_EQ(events, (Events{"Warning", "Today's birthdays", "print"}));
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Bea", "Cid"}));
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann\t1", "Bea\t2", "Cid\t3"}));
  ExpectLinesMatchTheFile();
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
  EXPECT_FALSE(form.Panel_look->isHidden());

  ASSERT_EQ(printer.jobs.size(), 1u);
  const PrintRequest& job = printer.jobs[0];
  EXPECT_EQ(job.fontFace, QStringLiteral("Courier New"));
  EXPECT_EQ(job.jobName, QStringLiteral("Kadrel"));
  ASSERT_EQ(job.lines.size(), 3 * 11 + 1);
  QStringList names;
  for (qsizetype block = 0; block < 3; ++block) {
    EXPECT_EQ(job.lines[block * 11], kRule);
    names << job.lines[block * 11 + 2];
  }
  EXPECT_EQ(names, (QStringList{"Name:     Ann", "Name:     Bea", "Name:     Cid"}));
  EXPECT_EQ(job.lines.back(), kRule);
}

TEST_F(PrintAllTest, APrintThatFailsIsReportedAfterTheSort) {
  StartShown(kBook);
  printer.answer = {false, QStringLiteral("There is no default printer currently selected")};
  boxes.answers.push_back(MsgResult::Ok);
  Item("PopPrinter2")->trigger();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text, QStringLiteral("There is no default printer currently selected."));
  EXPECT_EQ(boxes.shown[1].caption, QStringLiteral("Kadrel"));
  EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Error);
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Bea", "Cid"}));
  ExpectLinesMatchTheFile();
}

TEST_F(PrintAllTest, CopyingSortsAndPutsTheWholeBookOnTheClipboardOnce) {
  TForm1& form = StartShown(kBook);
  boxes.answers.push_back(MsgResult::Ok);
  Item("PopMemory2")->trigger();
  ASSERT_EQ(boxes.shown.size(), 1u) << "no message afterwards";
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Bea", "Cid"}));
  ExpectLinesMatchTheFile();
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
  ASSERT_EQ(clipboard.texts.size(), 1u);
  EXPECT_EQ(clipboard.texts[0],
            QStringLiteral("Name\tAddress\tCity\tPhone\tMobil\tEmail\tBirth date\tObserv.\r\n\r\n"
                           "Ann\t\t\t1\t\t\t24/12/1950\t\r\n"
                           "Bea\t\t\t2\t\t\t          \t\r\n"
                           "Cid\t\t\t3\t\t\t01/01/1990\t\r\n"));
  EXPECT_TRUE(printer.jobs.empty());
}

struct FailedSortCase {
  const char* name;
  const char* command;
  bool folderSync;  // else the backup's own fsync fails
  QStringList onDisk;
  friend void PrintTo(const FailedSortCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSortTest : public PrintAllTest, public ::testing::WithParamInterface<FailedSortCase> {
 protected:
  FailingFileOps& failing = doubles.UseFailingFiles();
};

TEST_P(FailedSortTest, TheListFollowsTheFileBeforeTheErrorAndTheExitStillWorks) {
  const FailedSortCase& c = GetParam();
  TForm1& form = StartShown(kBook);
  struct {
    bool fileOpen = false;
    int lines = -1;
    QStringList onDisk;
  } atError;
  boxes.onShow = [&](const MessageRequest& box) {
    if (box.icon != MsgIcon::Error) return;
    atError = {form.ContactFile().IsOpen(), form.ListBox1->Count(), NamesOnDisk()};
  };
  if (c.folderSync)
    failing.FailFolderSyncs(EIO);
  else
    failing.FailNth(FailingFileOps::Fsync, 1, EIO);
  boxes.answers.push_back(MsgResult::Ok);
  Item(c.command)->trigger();
  failing.FailFolderSyncs(0);

  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Error);
  EXPECT_FALSE(boxes.shown[1].text.isEmpty());
  EXPECT_TRUE(atError.fileOpen);
  EXPECT_EQ(atError.lines, 3);
  EXPECT_EQ(atError.onDisk, c.onDisk);
  ExpectLinesMatchTheFile();
  EXPECT_TRUE(printer.jobs.empty());
  EXPECT_TRUE(clipboard.texts.empty());

  boxes.shown.clear();
  form.Button_end2->click();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(form.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FailedSortTest,
    ::testing::Values(
        FailedSortCase{
            "PrintWhenTheBackupCannotBeSynced", "PopPrinter2", false, {"Cid", "Ann", "Bea"}},
        FailedSortCase{
            "CopyWhenTheBackupCannotBeSynced", "PopMemory2", false, {"Cid", "Ann", "Bea"}},
        FailedSortCase{
            "PrintWhenTheFolderCannotBeSynced", "PopPrinter2", true, {"Ann", "Bea", "Cid"}},
        FailedSortCase{
            "CopyWhenTheFolderCannotBeSynced", "PopMemory2", true, {"Ann", "Bea", "Cid"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct StaleCase {
  const char* name;
  bool search;  // else the birthday list
  const char* command;
  friend void PrintTo(const StaleCase& c, std::ostream* os) { *os << c.name; }
};

class StaleNumbersTest : public PrintAllTest, public ::testing::WithParamInterface<StaleCase> {};

// The sort renumbers the records, so the result lines that carried the old
// numbers must not stay where a double-click could open them.
TEST_P(StaleNumbersTest, ASortFromTheResultsPanelLeavesNoLineWithAnOldNumber) {
  const StaleCase& c = GetParam();
  TForm1& form = StartShown(kBook);
  if (c.search) {
    form.Edit1->setText(QStringLiteral("i"));  // Cid
    form.Button_search->click();
  } else {
    form.Button_anivers->click();
  }
  ASSERT_FALSE(form.Panel_anivers->isHidden());
  ASSERT_GT(form.ListBox2->Count(), 0);

  // Through the panel's menu and the choice menu, as the user goes.
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 180),
                              form.Panel_anivers->mapToGlobal(QPoint(4, 180)));
  QApplication::sendEvent(form.Panel_anivers, &menuEvent);
  ASSERT_TRUE(form.PopupMenu1->isVisible());
  form.PopupMenu1->hide();
  Item("Printall1")->trigger();
  ASSERT_TRUE(form.PopupMenu2->isVisible());
  form.PopupMenu2->hide();
  boxes.answers.push_back(MsgResult::Ok);
  Item(c.command)->trigger();

  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Bea", "Cid"}));
  EXPECT_EQ(form.ListBox2->Count(), 0);
  EXPECT_TRUE(form.Panel_anivers->isHidden());
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_TRUE(form.Panel_month->isHidden());
  EXPECT_FALSE(windows->form3->isVisible());
  form.ListBox2DblClick();
  EXPECT_TRUE(form.Panel_add->isHidden()) << "nothing to open";
  EXPECT_EQ(boxes.shown.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Panels, StaleNumbersTest,
                         ::testing::Values(StaleCase{"BirthdaysThenCopy", false, "PopMemory2"},
                                           StaleCase{"BirthdaysThenPrint", false, "PopPrinter2"},
                                           StaleCase{"SearchThenCopy", true, "PopMemory2"},
                                           StaleCase{"SearchThenPrint", true, "PopPrinter2"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
