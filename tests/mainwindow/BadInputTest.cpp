// Files the program did not write, or wrote and lost the end of, through the
// real window: it starts, shows what it can read, survives the commands that
// read the book, and leaves every such file as it found it.
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <random>

#include "store/TContactFile.h"
#include "support/MainWindowFixture.h"
#include "widgets/TIeButtn.h"

namespace {

QByteArray RandomBytes(qsizetype size, unsigned seed) {
  std::mt19937 random(seed);
  QByteArray bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

bool HasControlBesidesOneTab(const QString& line) {
  int tabs = 0;
  for (const QChar c : line) {
    if (c == QLatin1Char('\t'))
      ++tabs;
    else if (c.category() == QChar::Other_Control)
      return true;
  }
  return tabs != 1;
}

class BadInputTest : public MainWindowTest {
 protected:
  // Every command that reads the whole book or one contact, as a user
  // would try them on a book that looks wrong: each line clicked, the
  // birthday list, a search, the contact shown, then the program ended.
  void UseTheBook(TForm1& form) {
    TTabListBox& list = *form.ListBox1;
    for (int row = 0; row < list.Count(); ++row) {
      const QModelIndex index = list.Lines()->index(row);
      list.scrollTo(index);
      QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
      ASSERT_EQ(form.CurrentPosition, list.Lines()->Line(row).record);
    }
    form.Button_anivers->click();
    form.Edit1->setText(QStringLiteral("a"));
    form.Button_search->click();
    if (list.Count() > 0) form.Button_look->click();
    form.Button_end2->click();
  }
};

TEST_F(BadInputTest, ADataFileOfRandomBytesShowsEveryWholeRecordAndStaysAsItWas) {
  const QByteArray bytes = RandomBytes(10000, 14);
  WriteWholeFile(DataFile(), bytes);
  TForm1& form = StartShown();

  EXPECT_TRUE(startBoxes.empty()) << "no notice: the file is there";
  ASSERT_EQ(form.ListBox1->Count(), 10000 / 284);
  for (int row = 0; row < form.ListBox1->Count(); ++row)
    EXPECT_FALSE(HasControlBesidesOneTab(ListTexts(*form.ListBox1)[row])) << "line " << row;
  // Each line clicked reads the record it stands for.
  TTabListBox& list = *form.ListBox1;
  const QModelIndex last = list.Lines()->index(list.Count() - 1);
  list.scrollTo(last);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(last).center());
  const int record = list.Lines()->Line(list.Count() - 1).record;
  EXPECT_TRUE(
      form.CurrentRecord ==
      DecodeRecord(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + record * 284));

  UseTheBook(form);
  // The birthday list names the first date it cannot read, and nothing else
  // goes wrong.
  for (const MessageRequest& box : boxes.shown)
    EXPECT_TRUE(box.text.endsWith(QStringLiteral("is not a valid date.")) ||
                box.text == QStringLiteral("No Items found."))
        << box.text.toStdString();
  EXPECT_EQ(ReadWholeFile(DataFile()), bytes);
  EXPECT_FALSE(QFileInfo::exists(Dir() + kBackupFileName));
  EXPECT_FALSE(QFileInfo::exists(SettingsFile()));
}

TEST_F(BadInputTest, ARecordCutShortAtTheEndIsLeftOutAndLeftInTheFile) {
  const QByteArray cut = RawRecord({"Dan", "4", "01/01/1990"}).left(150);
  WriteRawFile(DataFile(), {{"Cid", "3"}, {"Ann", "1", "24/12/1970"}, {"Bob", "2"}}, cut);
  const QByteArray bytes = ReadWholeFile(DataFile());
  TForm1& form = StartShown();

  EXPECT_TRUE(startBoxes.empty());
  EXPECT_EQ(ListTexts(*form.ListBox1), (QStringList{"Ann\t1", "Bob\t2", "Cid\t3"}));
  UseTheBook(form);
  EXPECT_EQ(ListTexts(*form.ListBox2), QStringList{"Ann\t1"}) << "the search found Ann";
  EXPECT_EQ(ReadWholeFile(DataFile()), bytes);
}

// In the place of the data file, a folder: nothing can be read, so nothing
// may be written either.
TEST_F(BadInputTest, ADataFileThatCannotBeReadIsReportedAndNeverReplaced) {
  ASSERT_TRUE(QDir().mkdir(DataFile()));
  TForm1& form = StartShown();

  ASSERT_FALSE(startBoxes.empty());
  EXPECT_EQ(startBoxes[0].icon, MsgIcon::Error);
  EXPECT_TRUE(startBoxes[0].text.contains(QStringLiteral("Is a directory")))
      << startBoxes[0].text.toStdString();
  EXPECT_EQ(form.ListBox1->Count(), 0);
  UseTheBook(form);
  EXPECT_TRUE(QFileInfo(DataFile()).isDir());
  EXPECT_TRUE(QDir(DataFile()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(Dir() + kBackupFileName));
}

struct SettingsCase {
  const char* name;
  QByteArray file;
  QString label1;  // the captions it shows
  QString noName;  // and the messages
  QPoint position;
  friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
};

class BadSettingsTest : public BadInputTest, public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(BadSettingsTest, TheWindowUsesWhatItCanReadAndTheFileStaysAsItWas) {
  const SettingsCase& c = GetParam();
  WriteRawFile(DataFile(), {{"Ann", "1"}});
  WriteSettings(c.file);
  TForm1& form = StartShown();

  EXPECT_TRUE(startBoxes.empty());
  EXPECT_EQ(form.Label1->text(), c.label1);
  EXPECT_EQ(form.MessageTable[MsgNoName], c.noName);
  EXPECT_EQ(form.pos(), c.position);
  EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(windows->form4->CheckBox1->isChecked());
  UseTheBook(form);
  EXPECT_EQ(ReadWholeFile(SettingsFile()), c.file);
}

const QByteArray kLongLine(100000, 'y');

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettingsTest,
    ::testing::Values(SettingsCase{"RandomBytes", RandomBytes(4096, 7), "Name",
                                   "No Name entered - Please correct.", QPoint(187, 115)},
                      // Written by an editor that saves UTF-8: read as Windows-1252, the
                      // value is "PortuguÃªs", which is no language, so the window keeps its
                      // design texts (the Portuguese ones) and has no messages.
                      SettingsCase{"Utf8Language", "[Preferences]\r\nLanguage=Portugu\xC3\xAAs\r\n",
                                   "Nome", "", QPoint(187, 115)},
                      // Each value is cut where the profile reader cuts it, and the keys
                      // after the long lines are read all the same.
                      SettingsCase{"LinesOfAHundredThousandCharacters",
                                   "[Preferences]\r\n" + kLongLine + "\r\nFormStyle=" + kLongLine +
                                       "\r\nFormPosition=" + kLongLine +
                                       "\r\nLanguage=Portugu\xEAs\r\nFormLeft=" + kLongLine +
                                       "\r\nFormTop=50\r\n",
                                   "Nome",
                                   QString::fromUtf8("Não entrou Nome - Corrija por favor."),
                                   QPoint(187, 50)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
