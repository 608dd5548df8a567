#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "support/MainWindowFixture.h"
#include "widgets/MemoField.h"

namespace {

// The notes field is only two lines high, so a scroll bar there should come
// only when the notes really need one.
class NotesFieldTest : public MainWindowTest {
 protected:
  MemoField& ShownNotes() {
    TForm1& form = StartShown();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.Button_addrec->click();
    return *form.Edit10;
  }

  static void Enter(MemoField& notes, const QString& stored) {
    notes.SetStoredText(stored);
    QCoreApplication::processEvents();
  }

  // Whether every line of the notes lies wholly inside the field.
  static bool AllInView(MemoField& notes) {
    QTextCursor cursor(notes.document());
    const int top = notes.cursorRect(cursor).top();
    cursor.movePosition(QTextCursor::End);
    return top >= 0 && notes.cursorRect(cursor).bottom() < notes.viewport()->height();
  }
};

struct FittingCase {
  const char* name;
  QString stored;
  int lines;  // as the field shows them
  friend void PrintTo(const FittingCase& c, std::ostream* os) { *os << c.name; }
};

class FittingNotesTest : public NotesFieldTest,
                         public ::testing::WithParamInterface<FittingCase> {};

TEST_P(FittingNotesTest, NotesThatFitShowNoScrollBar) {
  MemoField& notes = ShownNotes();
  Enter(notes, GetParam().stored);
  ASSERT_EQ(notes.document()->lineCount(), GetParam().lines);
  ASSERT_TRUE(AllInView(notes)) << "the case must fit the field";
  EXPECT_FALSE(notes.verticalScrollBar()->isVisible());
  EXPECT_FALSE(notes.horizontalScrollBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Notes, FittingNotesTest,
    ::testing::Values(
        FittingCase{"OneShortLine", QStringLiteral("call after six"), 1},
        FittingCase{"TwoShortLines", QStringLiteral("call after six\r\nnot on Sundays"), 2},
        FittingCase{"OneLineWrappedOnce",
                    QStringLiteral("Meet Mr. WOODWARD at the MUSEUM, MONDAY or WEDNESDAY 10 AM"),
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotesFieldTest, NotesTooLongForTheFieldBringTheScrollBarButNeverAHorizontalOne) {
  MemoField& notes = ShownNotes();
  // Four lines, 60 characters as stored with their three CR LF pairs: the
  // field's limit, and more lines than it can show.
  const QString text =
      QStringLiteral("Notes line one 1\r\nNotes line two 3\r\nLine three 45\r\nLine four");
  ASSERT_EQ(text.size(), 60);
  Enter(notes, text);
  ASSERT_EQ(notes.StoredText(), text) << "the whole text is kept";
  ASSERT_FALSE(AllInView(notes));
  EXPECT_TRUE(notes.verticalScrollBar()->isVisible());
  EXPECT_FALSE(notes.horizontalScrollBar()->isVisible());
}

TEST_F(NotesFieldTest, AWordLongerThanTheFieldWrapsInsteadOfScrollingSideways) {
  MemoField& notes = ShownNotes();
  Enter(notes, QString(50, QLatin1Char('W')));
  EXPECT_GT(notes.document()->lastBlock().layout()->lineCount(), 1);
  EXPECT_FALSE(notes.horizontalScrollBar()->isVisible());
}

TEST_F(NotesFieldTest, TheScrollBarGoesAgainWhenTheNotesFitOnceMore) {
  MemoField& notes = ShownNotes();
  Enter(notes, QStringLiteral("a\r\nb\r\nc\r\nd"));
  ASSERT_TRUE(notes.verticalScrollBar()->isVisible());
  Enter(notes, QStringLiteral("a\r\nb"));
  EXPECT_FALSE(notes.verticalScrollBar()->isVisible());
}

}  // namespace
