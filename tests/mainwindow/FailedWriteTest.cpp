// A write to the data file that fails partway must never leave the window
// describing a file that is not there: whatever the file holds afterwards,
// the list has one line for each of its records, the record numbers are the
// file's, and the file is open again for the next command, all before the
// user reads the error.
#include <QFileInfo>
#include <QTest>
#include <cerrno>

#include "support/FailingFileOps.h"
#include "support/MainWindowFixture.h"

namespace {

class FailedWriteTest : public MainWindowTest {
 protected:
  TForm1& StartNotingErrors(const std::vector<RawContact>& book) {
    TForm1& form = StartShown(book);
    // What the window says while the error box is up.
    boxes.onShow = [this](const MessageRequest& request) {
      if (request.icon != MsgIcon::Error) return;
      atError.fileOpen = Form().ContactFile().IsOpen();
      atError.lines = Form().ListBox1->Count();
      atError.records = static_cast<int>(QFileInfo(DataFile()).size() / 284);
    };
    return form;
  }

  // Deletes the contact of that row, answering OK to the question.
  void DeleteRow(int row) {
    Form().ListBox1->SetItemIndex(row);
    boxes.answers = {MsgResult::Ok};
    Form().Button_delete->click();
  }

  // Erases the data file, answering Yes to both questions.
  void Erase() {
    boxes.answers = {MsgResult::Yes, MsgResult::Yes};
    Form().Button6->click();
  }

  int RowOf(const QString& name) {
    for (int row = 0; row < Form().ListBox1->Count(); ++row)
      if (Form().ListBox1->Lines()->Line(row).text.startsWith(name + QLatin1Char('\t'))) return row;
    return -1;
  }

  void ExitWorks() {
    boxes.shown.clear();
    Form().Button_end2->click();
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
    EXPECT_FALSE(Form().isVisible());
  }

  FailingFileOps& failing = doubles.UseFailingFiles();
  struct {
    bool fileOpen = false;
    int lines = -1;
    int records = -2;
  } atError;
};

const std::vector<RawContact> kBook{{"Cid", "3"}, {"Ann", "1"}, {"Bea", "2"}, {"Dan", "4"}};

TEST_F(FailedWriteTest, ADeleteWhoseFolderCannotBeSyncedGoesThroughQuietly) {
  TForm1& form = StartNotingErrors(kBook);
  failing.FailFolderSyncs(EINVAL);
  DeleteRow(RowOf("Bea"));
  EXPECT_EQ(boxes.shown.size(), 1u) << "only the question";
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Cid", "Ann", "Dan"}));
  EXPECT_EQ(form.ListBox1->Count(), 3);
  ExpectLinesMatchTheFile();
  ExitWorks();
}

TEST_F(FailedWriteTest, ADeleteThatWasMadeButNotConfirmedLeavesAListOfTheNewFile) {
  TForm1& form = StartNotingErrors(kBook);
  failing.FailFolderSyncs(EIO);
  DeleteRow(RowOf("Bea"));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Error);
  EXPECT_TRUE(atError.fileOpen);
  EXPECT_EQ(atError.lines, 3);
  EXPECT_EQ(atError.records, 3);
  ExpectLinesMatchTheFile();
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);

  // The next delete removes exactly the contact selected, not its neighbour.
  failing.FailFolderSyncs(0);
  DeleteRow(RowOf("Dan"));
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Cid", "Ann"}));
  ExpectLinesMatchTheFile();
  // The last line reads its own record.
  form.ListBox1->SetItemIndex(form.ListBox1->Count() - 1);
  boxes.shown.clear();
  QTest::keyClick(form.ListBox1, Qt::Key_Up);
  QTest::keyClick(form.ListBox1, Qt::Key_Down);
  EXPECT_TRUE(boxes.shown.empty());
  ExitWorks();
}

TEST_F(FailedWriteTest, ADeleteThatFailedBeforeTheRenameLeavesTheBookAndAnOpenFile) {
  TForm1& form = StartNotingErrors(kBook);
  failing.FailNth(FailingFileOps::Fsync, 1, EIO);  // the backup's own
  DeleteRow(RowOf("Bea"));
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Error);
  EXPECT_TRUE(atError.fileOpen);
  EXPECT_EQ(atError.lines, 4);
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Cid", "Ann", "Bea", "Dan"}));
  ExpectLinesMatchTheFile();

  DeleteRow(RowOf("Cid"));
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Ann", "Bea", "Dan"}));
  ExpectLinesMatchTheFile();
  EXPECT_EQ(form.ListBox1->Count(), 3);
  ExitWorks();
}

TEST_F(FailedWriteTest, AFailedSaveKeepsTheTypedContactAndTheNextSaveGoesThrough) {
  TForm1& form = StartNotingErrors(kBook);
  form.Button_addrec->click();
  QTest::keyClicks(form.Edit3, QStringLiteral("Eva"));
  failing.FailNth(FailingFileOps::Fsync, 1, EIO);  // the record landed, its sync failed
  form.Button_inputok->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(atError.fileOpen);
  EXPECT_EQ(atError.lines, atError.records);
  ExpectLinesMatchTheFile();
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Eva")) << "nothing typed is lost";
  EXPECT_EQ(form.CurrentPosition, form.ListBox1->Count());

  boxes.shown.clear();
  form.Edit3->setText(QStringLiteral("Fay"));
  form.Button_inputok->click();
  EXPECT_TRUE(boxes.shown.empty()) << "the next save is not refused";
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Cid", "Ann", "Bea", "Dan", "Eva", "Fay"}));
  ExpectLinesMatchTheFile();
}

TEST_F(FailedWriteTest, AFailedChangeKeepsTheContactInTheEditorAndItsLineSelected) {
  TForm1& form = StartNotingErrors(kBook);
  form.ListBox1->SetItemIndex(RowOf("Bea"));
  form.Button_look->click();
  form.Edit3->setText(QStringLiteral("Beatriz"));
  failing.FailNth(FailingFileOps::Pwrite, 1, EIO);
  form.Button_inputok->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  ExpectLinesMatchTheFile();
  EXPECT_EQ(form.CurrentPosition, 2);
  EXPECT_EQ(form.ListBox1->ItemIndex(), RowOf("Bea"));
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Beatriz"));

  boxes.shown.clear();
  form.Button_inputok->click();
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Cid", "Ann", "Beatriz", "Dan"}));
}

TEST_F(FailedWriteTest, AnEraseThatWasMadeButNotConfirmedStillEndsTheProgram) {
  TForm1& form = StartNotingErrors(kBook);
  failing.FailFolderSyncs(EIO);
  Erase();
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[2].icon, MsgIcon::Error);
  EXPECT_FALSE(QFileInfo::exists(DataFile()));
  EXPECT_FALSE(form.isVisible());
}

TEST_F(FailedWriteTest, AnEraseThatFailedLeavesTheWindowWithTheBookAndAWorkingExit) {
  TForm1& form = StartNotingErrors(kBook);
  failing.FailNth(FailingFileOps::Unlink, 2, EACCES);  // the data file's
  Erase();
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(boxes.shown[2].icon, MsgIcon::Error);
  EXPECT_TRUE(atError.fileOpen);
  EXPECT_TRUE(form.isVisible());
  ExpectLinesMatchTheFile();
  ExitWorks();
}

TEST_F(FailedWriteTest, AStartThatRestoredTheBackupUnconfirmedStillListsEveryContact) {
  WriteRawFile(folder.Backup(), kBook);
  failing.FailFolderSyncs(EIO);
  TForm1& form = Start();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_EQ(form.ListBox1->Count(), 4);
  EXPECT_EQ(form.ListBox1->ItemIndex(), 0);
  EXPECT_TRUE(form.ContactFile().IsOpen());
}

}  // namespace

namespace {

// A file system that cannot sync folders answers EINVAL to every try: the
// settings written at the exit are on disk as far as it can tell, and the
// program ends.
TEST_F(FailedWriteTest, TheExitSavesThePositionWhereFoldersCannotBeSynced) {
  WriteSettings("[Preferences]\r\nFormPosition=Save\r\n");
  TForm1& form = StartNotingErrors(kBook);
  failing.FailFolderSyncs(EINVAL);
  form.move(300, 222);
  ExitWorks();
  EXPECT_EQ(ReadWholeFile(SettingsFile()),
            QByteArray("[Preferences]\r\nFormPosition=Save\r\nFormLeft=300\r\nFormTop=222\r\n"));
}

TEST_F(FailedWriteTest, ATemporarySettingsFileOfAKilledRunIsGoneAtTheNextStart) {
  WriteSettings("[Preferences]\r\nFormPosition=Save\r\n");
  const QString leftover = SettingsFile() + QStringLiteral(".4242-1.tmp");
  WriteWholeFile(leftover, "[Preferences]\r\nFormPos");
  const QString unrelated = Dir() + QStringLiteral("notes.tmp");
  WriteWholeFile(unrelated, "mine");
  StartNotingErrors(kBook);
  EXPECT_FALSE(QFileInfo::exists(leftover));
  EXPECT_TRUE(QFileInfo::exists(unrelated));
  EXPECT_EQ(ReadWholeFile(SettingsFile()), QByteArray("[Preferences]\r\nFormPosition=Save\r\n"));
}

}  // namespace

namespace {

// A reload that fails inside a command is that command's failure: the user
// reads one box that tells both, and the command ends there.
TEST_F(FailedWriteTest, AReloadFailingAfterAFailedDeleteGivesOneBoxThatTellsBoth) {
  StartNotingErrors(kBook);
  failing.FailFolderSyncs(EIO);
  // The delete opens the data file once; the reload's opening is the second.
  failing.FailOpening(DataFile().toStdString(), 2, EACCES);
  DeleteRow(RowOf("Bea"));
  ASSERT_EQ(boxes.shown.size(), 2u) << "the question and one error box";
  const QString text = boxes.shown[1].text;
  EXPECT_EQ(boxes.shown[1].icon, MsgIcon::Error);
  EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(EACCES)))) << text.toStdString();
}

}  // namespace
