#include <sys/resource.h>

#include <QClipboard>
#include <QFileInfo>
#include <QTest>
#include <csignal>

#include "support/FileSizeLimit.h"
#include "support/MainWindowFixture.h"
#include "widgets/MemoField.h"
#include "widgets/TIeButtn.h"

namespace {

class EditorTest : public MainWindowTest {
 protected:
  // Opens an empty editor and types a contact into it, as a user does.
  void TypeNew(const QString& name, const QString& day = {}, const QString& month = {},
               const QString& year = {}) {
    Form().Button_addrec->click();
    QTest::keyClicks(Form().Edit3, name);
    if (!day.isEmpty()) QTest::keyClicks(Form().Edit7, day);
    if (!month.isEmpty()) QTest::keyClicks(Form().Edit8, month);
    if (!year.isEmpty()) {
      Form().Edit9->setFocus();
      Form().Edit9->selectAll();
      QTest::keyClicks(Form().Edit9, year);
    }
  }

  void Save() { Form().Button_inputok->click(); }

  // The contact of line row, opened with "show detail".
  void Show(int row) {
    Form().ListBox1->SetItemIndex(row);
    Form().Button_look->click();
  }

  TContactRecord RecordOnDisk(int n) {
    TContactFile file(Dir());
    TContactRecord record;
    file.ReadAt(n, record);
    file.CloseFile();
    return record;
  }

  qint64 DataSize() const { return QFileInfo(DataFile()).size(); }
};

TEST_F(EditorTest, SavingANewContactAppendsItAndLeavesTheEditorReadyForTheNext) {
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann Lee"));
  EXPECT_EQ(form.CurrentPosition, 0);
  QTest::keyClicks(form.Edit6, QStringLiteral("555 1234"));
  Save();

  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(DataSize(), 284);
  EXPECT_EQ(RecordOnDisk(0).Name.value(), "Ann Lee");
  EXPECT_EQ(RecordOnDisk(0).Birthday.value(), "          ");
  EXPECT_EQ(ListTexts(*form.ListBox1), QStringList{"Ann Lee\t555 1234"});
  EXPECT_TRUE(form.Edit3->text().isEmpty());
  EXPECT_TRUE(form.Edit6->text().isEmpty());
  EXPECT_EQ(form.CurrentPosition, 1);
  EXPECT_FALSE(form.Panel_add->isHidden());
  EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
}

TEST_F(EditorTest, TwoSavesInARowAddTwoContactsInNameOrder) {
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Zoe"));
  Save();
  QTest::keyClicks(form.Edit3, QStringLiteral("Bob"));
  Save();
  EXPECT_EQ(DataSize(), 2 * 284);
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Bob\t", "Zoe\t"}));
  EXPECT_EQ(form.ListBox1->Lines()->Line(0).record, 1);
  EXPECT_EQ(form.CurrentPosition, 2);
}

TEST_F(EditorTest, ANameOfBlanksIsANameAndAnEmptyOneIsRefused) {
  TForm1& form = StartShown();
  form.Button_addrec->click();
  Save();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("No Name entered - Please correct."));
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(DataSize(), 0);

  QTest::keyClicks(form.Edit3, QStringLiteral("   "));
  Save();
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(ListTexts(*form.ListBox1), QStringList{"   \t"});
  EXPECT_EQ(RecordOnDisk(0).Name.value(), "   ");
}

TEST_F(EditorTest, ABirthdayIsStoredUnderThePatternAndShownAgain) {
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann"), QStringLiteral("1"), {}, {});
  form.Edit7->setText(QStringLiteral("01"));
  QTest::keyClicks(form.Edit8, QStringLiteral("03"));
  QTest::keyClicks(form.Edit9, QStringLiteral("1970"));
  Save();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(RecordOnDisk(0).Birthday.value(), "01/03/1970");

  Show(0);
  EXPECT_EQ(form.Edit7->text(), QStringLiteral("01"));
  EXPECT_EQ(form.Edit8->text(), QStringLiteral("03"));
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("1970"));
  EXPECT_EQ(QApplication::focusWidget(), form.Edit9);
}

TEST_F(EditorTest, AMonthFirstPatternWritesMonthFirst) {
  locale.shortDateFormat = QStringLiteral("yyyy-MM-dd");
  locale.dateSeparator = QLatin1Char('-');
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann"), QStringLiteral("03"), QStringLiteral("15"),
          QStringLiteral("1970"));
  Save();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(RecordOnDisk(0).Birthday.value(), "03-15-1970");
  (void)form;
}

struct BadDateCase {
  const char* name;
  const char* day;
  const char* month;
  const char* year;  // nullptr: left at the pre-filled 20
  const char* message;
  friend void PrintTo(const BadDateCase& c, std::ostream* os) { *os << c.name; }
};

class BadDateTest : public EditorTest, public ::testing::WithParamInterface<BadDateCase> {};

TEST_P(BadDateTest, AnInvalidBirthdayIsRefusedWithTheDateInTheMessage) {
  const BadDateCase& c = GetParam();
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann"), QString::fromLatin1(c.day), QString::fromLatin1(c.month),
          c.year ? QString::fromLatin1(c.year) : QString());
  Save();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromLatin1(c.message));
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::Ok);
  EXPECT_EQ(DataSize(), 0) << "nothing is written";
  EXPECT_EQ(form.ListBox1->Count(), 0);
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Ann")) << "the fields keep their text";
  EXPECT_EQ(QApplication::focusWidget(), form.Edit7);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, BadDateTest,
    ::testing::Values(BadDateCase{"NoThirtyFirstOfFebruary", "31", "02", "1970",
                                  "31/02/1970 is not a valid Date ..!  Please correct.\r"
                                  "Date format : day - month - year"},
                      BadDateCase{"PrefilledYearBecomesYearZero", "15", "03", nullptr,
                                  "15/03/0000 is not a valid Date ..!  Please correct.\r"
                                  "Date format : day - month - year"},
                      BadDateCase{"NotALeapYear", "29", "02", "1900",
                                  "29/02/1900 is not a valid Date ..!  Please correct.\r"
                                  "Date format : day - month - year"},
                      BadDateCase{"NoMonthThirteen", "01", "13", "1970",
                                  "01/13/1970 is not a valid Date ..!  Please correct.\r"
                                  "Date format : day - month - year"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ThePrefilledYearShowsAsYearZeroAfterTheRefusal) {
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann"), QStringLiteral("15"), QStringLiteral("03"));
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("20"));
  Save();
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("0000"));
}

TEST_F(EditorTest, ADayWithoutAMonthSavesNoBirthday) {
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann"), QStringLiteral("1"));
  form.Edit9->setText(QStringLiteral("1970"));
  Save();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(RecordOnDisk(0).Birthday.value(), "          ");
}

TEST_F(EditorTest, TheBirthdayFieldsAdvanceByThemselves) {
  TForm1& form = StartShown();
  form.Button_addrec->click();
  form.Edit7->setFocus();
  QTest::keyClick(form.Edit7, Qt::Key_1);
  EXPECT_EQ(QApplication::focusWidget(), form.Edit7);
  QTest::keyClick(form.Edit7, Qt::Key_5);
  EXPECT_EQ(QApplication::focusWidget(), form.Edit8);
  QTest::keyClicks(form.Edit8, QStringLiteral("03"));
  EXPECT_EQ(QApplication::focusWidget(), form.Edit9);
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("20"));
  EXPECT_EQ(form.Edit9->selectedText(), QStringLiteral("20"));
  QTest::keyClicks(form.Edit9, QStringLiteral("1999"));
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("1999")) << "typing replaces the selected 20";
}

TEST_F(EditorTest, NumberFieldsTakeOnlyDigitsBlanksAndFullStopsFromTheKeyboard) {
  TForm1& form = StartShown();
  form.Button_addrec->click();
  for (QLineEdit* field : {form.Edit6, form.Edit11, form.Edit12, form.Edit9}) {
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("+a1-2 .b"));
    EXPECT_EQ(field->text(), field == form.Edit9 ? QStringLiteral("12 .") : QStringLiteral("12 ."))
        << field->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QStringLiteral("12 "));
  }
  // Ctrl+V types a control character, which the filter drops; pasted text
  // from the menu is not filtered.
  QApplication::clipboard()->setText(QStringLiteral("+351"));
  form.Edit6->clear();
  form.Edit6->setFocus();
  QTest::keyClick(form.Edit6, Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(form.Edit6->text().isEmpty());
  form.Edit6->paste();
  EXPECT_EQ(form.Edit6->text(), QStringLiteral("+351"));
  // Other fields take anything.
  form.Edit3->setFocus();
  QTest::keyClicks(form.Edit3, QStringLiteral("+a-"));
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("+a-"));
}

// Tab and Shift+Tab are navigation in every field, the filtered number and
// date fields too, and type nothing.
TEST_F(EditorTest, TabAndShiftTabWalkTheWholeEditor) {
  TForm1& form = StartShown();
  form.Button_addrec->click();
  // The mail button beside the email field too: Tab is the keyboard's way to it.
  const std::vector<QWidget*> order{
      form.Edit3,   form.Edit4,       form.Edit5,         form.Edit11,         form.Edit6,
      form.Edit12,  form.Edit13,      form.IeButtn2,      form.Edit7,          form.Edit8,
      form.Edit9,   form.Edit10,      form.Button_delete, form.Button_inputok, form.Button_dial,
      form.Button6, form.Button_find, form.Button_end1};
  ASSERT_EQ(QApplication::focusWidget(), form.Edit3);
  for (std::size_t i = 1; i <= order.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order[i % order.size()])
        << "Tab from " << order[i - 1]->objectName().toStdString();
  }
  for (std::size_t i = order.size(); i > 0; --i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order[i - 1])
        << "Shift+Tab from " << order[i % order.size()]->objectName().toStdString();
  }
  for (QLineEdit* field :
       {form.Edit6, form.Edit7, form.Edit8, form.Edit9, form.Edit11, form.Edit12})
    EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
}

TEST_F(EditorTest, KeyboardFocusSelectsTheWholeTextAndAMouseClickDoesNot) {
  TForm1& form = StartShown();
  form.Button_addrec->click();
  form.Edit4->setText(QStringLiteral("Main St"));
  form.Edit3->setFocus();
  QTest::keyClick(form.Edit3, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.Edit4);
  EXPECT_EQ(form.Edit4->selectedText(), QStringLiteral("Main St"));
  form.Edit3->setFocus();
  QTest::mouseClick(form.Edit4, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(form.Edit4->selectedText().isEmpty());
}

TEST_F(EditorTest, AChangedContactIsWrittenInPlaceAndKeepsItsLine) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2"}, {"Cid", "3"}});
  TForm1& form = StartShown();
  Show(0);  // Amy, record 1
  EXPECT_EQ(form.CurrentPosition, 1);
  form.Edit3->setText(QStringLiteral("Zara"));
  Save();

  EXPECT_EQ(DataSize(), 3 * 284);
  EXPECT_EQ(RecordOnDisk(1).Name.value(), "Zara");
  EXPECT_EQ(RecordOnDisk(0).Name.value(), "Bea");
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Zara\t2", "Bea\t1", "Cid\t3"}));
  EXPECT_EQ(form.ListBox1->ItemIndex(), -1);
  EXPECT_EQ(form.CurrentPosition, 3);

  form.Button_find->click();  // list all
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), form.ListBox1);
}

TEST_F(EditorTest, ShowDetailReadsTheSelectedContactAfresh) {
  WriteRawFile(DataFile(), {{"Bea", "1", "02/03/1980"}, {"Amy", "2"}});
  TForm1& form = StartShown();
  Show(1);  // Bea, with a birthday
  EXPECT_EQ(form.Edit9->text(), QStringLiteral("1980"));
  form.CurrentRecord = TContactRecord();  // as a search or a save would leave it
  Show(0);                                // Amy, without one
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Amy"));
  EXPECT_TRUE(form.Edit7->text().isEmpty());
  EXPECT_TRUE(form.Edit8->text().isEmpty());
  EXPECT_TRUE(form.Edit9->text().isEmpty());
}

TEST_F(EditorTest, EnterRefillsTheEditorFromTheSelectedContactOnceTheChangesMayGo) {
  WriteRawFile(DataFile(), {{"Bea", "1"}});
  TForm1& form = StartShown();
  Show(0);
  form.Edit4->setFocus();
  QTest::keyClicks(form.Edit4, QStringLiteral("unsaved"));
  boxes.answers.push_back(MsgResult::Yes);
  QTest::keyClick(form.Edit4, Qt::Key_Return);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(form.Edit4->text().isEmpty());
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Bea"));
}

TEST_F(EditorTest, EnterWithAnEmptyListDoesNothing) {
  TForm1& form = StartShown();
  form.ListBox1->setFocus();
  QTest::keyClick(form.ListBox1, Qt::Key_Return);
  EXPECT_TRUE(form.Panel_add->isHidden());
  form.Button_look->click();
  EXPECT_TRUE(form.Panel_add->isHidden());
  form.Button_delete->click();
  EXPECT_TRUE(boxes.shown.empty());
  form.Button_addrec->click();
  EXPECT_EQ(form.CurrentPosition, 0);
}

TEST_F(EditorTest, NotesKeepTheirLineBreaksAsCrLfWithinSixtyCharacters) {
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Ann"));
  form.Edit10->setFocus();
  QTest::keyClicks(form.Edit10, QStringLiteral("one"));
  QTest::keyClick(form.Edit10, Qt::Key_Return, Qt::ShiftModifier);
  form.Edit10->SetStoredText(QStringLiteral("one\r\ntwo"));
  Save();
  EXPECT_EQ(RecordOnDisk(0).Notes.value(), "one\r\ntwo");
  form.Edit10->SetStoredText(QString(70, QLatin1Char('x')));
  EXPECT_EQ(form.Edit10->StoredText().size(), 60);
}

TEST_F(EditorTest, LongValuesAreCutToTheirCapacityAndNeverTrimmed) {
  TForm1& form = StartShown();
  form.Button_addrec->click();
  form.Edit3->setMaxLength(32767);  // as pasted text could reach it
  form.Edit3->setText(QString(51, QLatin1Char('n')));
  form.Edit4->setText(QStringLiteral("  spaced  "));
  Save();
  EXPECT_EQ(RecordOnDisk(0).Name.value(), std::string(50, 'n'));
  EXPECT_EQ(RecordOnDisk(0).Address.value(), "  spaced  ");
}

class DeleteTest : public EditorTest {};

TEST_F(DeleteTest, CancelChangesNothingAndOkRemovesTheSelectedContact) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2"}, {"Cid", "3"}});
  TForm1& form = StartShown();
  form.ListBox1->SetItemIndex(1);  // Bea, record 0
  boxes.answers = {MsgResult::Cancel};
  form.ListBox1->setFocus();
  QTest::keyClick(form.ListBox1, Qt::Key_Delete);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("About to delete record !!  Continue?"));
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Warning);
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_FALSE(boxes.shown[0].topLeft.has_value()) << "centred";
  EXPECT_EQ(DataSize(), 3 * 284);

  form.ListBox1->SetItemIndex(1);
  boxes.answers = {MsgResult::Ok};
  form.ListBox1->setFocus();
  QTest::keyClick(form.ListBox1, Qt::Key_Delete);
  EXPECT_EQ(DataSize(), 2 * 284);
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Amy\t2", "Cid\t3"}));
  EXPECT_EQ(form.ListBox1->Lines()->Line(0).record, 0) << "numbers follow the new file";
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_FALSE(QFileInfo::exists(folder.Backup()));
}

TEST_F(DeleteTest, DeleteRemovesTheContactInTheEditorWhateverTheListSelects) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2"}, {"Cid", "3"}});
  TForm1& form = StartShown();
  Show(2);                         // Cid, record 2
  form.ListBox1->SetItemIndex(0);  // the list now points elsewhere (Amy)
  boxes.answers = {MsgResult::Ok};
  form.Button_delete->click();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Amy\t2", "Bea\t1"}));
}

TEST_F(DeleteTest, TheLastContactGoesAndLeavesAnEmptyFile) {
  WriteRawFile(DataFile(), {{"Bea", "1"}});
  TForm1& form = StartShown();
  Show(0);
  boxes.answers = {MsgResult::Ok};
  form.Button_delete->click();
  EXPECT_EQ(DataSize(), 0);
  EXPECT_EQ(form.ListBox1->Count(), 0);
  TypeNew(QStringLiteral("New"));
  Save();
  EXPECT_EQ(RecordOnDisk(0).Name.value(), "New");
}

class EraseTest : public EditorTest,
                  public ::testing::WithParamInterface<std::vector<MsgResult>> {};

TEST_P(EraseTest, AnythingButYesTwiceChangesNothing) {
  WriteRawFile(DataFile(), {{"Bea", "1"}});
  TForm1& form = StartShown();
  boxes.answers = {GetParam().begin(), GetParam().end()};
  form.Button6->click();
  EXPECT_EQ(DataSize(), 284);
  EXPECT_TRUE(form.isVisible());
  ASSERT_GE(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Erase database file completely\rand Exit ?"));
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(boxes.shown[0].topLeft, QPoint(170, 280));
}

INSTANTIATE_TEST_SUITE_P(Answers, EraseTest,
                         ::testing::Values(std::vector<MsgResult>{MsgResult::No},
                                           std::vector<MsgResult>{MsgResult::Yes, MsgResult::No}));

TEST_F(EditorTest, EraseAnsweredYesTwiceEndsTheProgramAndTheNextStartBeginsAfresh) {
  WriteRawFile(DataFile(), {{"Bea", "1"}});
  WriteSettings("[Preferences]\r\nFormPosition=Save\r\n");
  TForm1& form = StartShown();
  boxes.answers = {MsgResult::Yes, MsgResult::Yes};
  form.Button6->click();
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].text,
            QStringLiteral("Are you sure you want to\rerase data file completely?"));
  // Two presses of Enter must not erase the book.
  for (const MessageRequest& box : boxes.shown) EXPECT_EQ(box.defaultButton, MsgResult::No);
  EXPECT_FALSE(QFileInfo::exists(DataFile()));
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(ReadWholeFile(SettingsFile()).contains("FormLeft")) << "no exit routine";

  windows.reset();
  boxes.shown.clear();
  Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("New data file !"));
}

TEST_F(EditorTest, AFailedWriteLeavesOneLinePerRecord) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2"}});
  TForm1& form = StartShown();
  TypeNew(QStringLiteral("Cid"));
  {
    const FileSizeLimit full(2 * 284);  // the disk is full
    Save();
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(form.ListBox1->Count(), 2);
  EXPECT_EQ(DataSize(), 2 * 284);
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Cid")) << "nothing typed is lost";

  Save();  // room again
  EXPECT_EQ(form.ListBox1->Count(), 3);
  EXPECT_EQ(RecordOnDisk(2).Name.value(), "Cid");
}

}  // namespace

namespace {

std::vector<std::pair<QString, int>> Lines(const TTabListBox& list) {
  std::vector<std::pair<QString, int>> out;
  for (int i = 0; i < list.Count(); ++i)
    out.emplace_back(list.Lines()->Line(i).text, list.Lines()->Line(i).record);
  return out;
}

TEST_F(DeleteTest, TheListAfterADeleteIsTheListAFreshStartShows) {
  WriteRawFile(
      DataFile(),
      {{"Eve", "5"}, {"bob", "2"}, {"Ann", "1"}, {"Bob", "2"}, {"Dan", "4"}, {"ann", "1"}});
  StartShown();
  for (int row : {3, 0, 1}) {
    Form().ListBox1->SetItemIndex(row);
    boxes.answers = {MsgResult::Ok};
    Form().Button_delete->click();
    const auto afterDelete = Lines(*Form().ListBox1);
    windows.reset();
    Start();
    EXPECT_EQ(afterDelete, Lines(*Form().ListBox1)) << "after deleting row " << row;
    Form().show();
  }
}

TEST_F(DeleteTest, AReloadSortsAgainWhatAChangedNameLeftOutOfPlace) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2"}, {"Cid", "3"}, {"Dan", "4"}});
  TForm1& form = StartShown();
  Show(0);  // Amy
  form.Edit3->setText(QStringLiteral("Zed"));
  Save();
  EXPECT_EQ(form.ListBox1->Lines()->Line(0).text, QStringLiteral("Zed\t2"));
  form.Button_find->click();
  form.ListBox1->SetItemIndex(3);  // Dan
  boxes.answers = {MsgResult::Ok};
  form.Button_delete->click();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Bea\t1", "Cid\t3", "Zed\t2"}));
}

TEST_F(DeleteTest, AFileChangedBehindTheProgramsBackIsReadAsItIs) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2"}, {"Cid", "3"}});
  TForm1& form = StartShown();
  // Another program rewrites a contact while this one runs.
  TContactFile other(Dir());
  TContactRecord changed;
  changed.Name.assign("Abe");
  other.WriteAt(2, changed);
  other.CloseFile();
  form.ListBox1->SetItemIndex(1);  // Bea, record 0
  boxes.answers = {MsgResult::Ok};
  form.Button_delete->click();
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Abe\t", "Amy\t2"}));
}

}  // namespace

namespace {

TEST_F(EditorTest, ADoubleClickOnALineOpensItsContact) {
  WriteRawFile(DataFile(), {{"Bea", "1"}, {"Amy", "2", "", "Elm Road"}});
  TForm1& form = StartShown();
  const QRect first = form.ListBox1->visualRect(form.ListBox1->Lines()->index(0));
  // A double-click arrives as a click and then the double-click.
  QTest::mouseClick(form.ListBox1->viewport(), Qt::LeftButton, {}, first.center());
  QTest::mouseDClick(form.ListBox1->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_FALSE(form.Panel_add->isHidden());
  EXPECT_TRUE(form.Panel_look->isHidden());
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Amy"));
  EXPECT_EQ(form.Edit4->text(), QStringLiteral("Elm Road"));
  EXPECT_EQ(form.CurrentPosition, 1);
}

TEST_F(EditorTest, ListAllKeepsTheEditorsTextForTheNextShowDetail) {
  WriteRawFile(DataFile(), {{"Bea", "1"}});
  TForm1& form = StartShown();
  form.Button_addrec->click();
  form.Edit4->setText(QStringLiteral("draft"));
  form.Button_find->click();
  EXPECT_FALSE(form.Panel_look->isHidden());
  EXPECT_EQ(form.Edit4->text(), QStringLiteral("draft"));
  EXPECT_TRUE(form.Button_inputok->isEnabled());
}

}  // namespace
