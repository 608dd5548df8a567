#include <QAction>
#include <QClipboard>
#include <QMenu>
#include <QTest>

#include "support/MainWindowFixture.h"
#include "widgets/MemoField.h"

namespace {

class EditMenuTest : public MainWindowTest {
 protected:
  // The editor open on a new contact.
  TForm1& StartEditing() {
    TForm1& form = StartShown();
    form.Button_addrec->click();
    return form;
  }
  void Choose(const char* item) { Find<QAction>(item)->trigger(); }
};

TEST_F(EditMenuTest, PasteReplacesTheWholeFieldWhateverWasSelected) {
  TForm1& form = StartEditing();
  form.Edit4->setText(QStringLiteral("Rua Velha 12"));
  form.Edit4->setFocus();
  form.Edit4->setSelection(4, 5);
  QApplication::clipboard()->setText(QStringLiteral("Av. Nova 3"));
  Choose("PopPaste3");
  EXPECT_EQ(form.Edit4->text(), QStringLiteral("Av. Nova 3"));
}

TEST_F(EditMenuTest, CutCopyAndDeleteWorkOnTheSelection) {
  TForm1& form = StartEditing();
  form.Edit3->setText(QStringLiteral("Ann Lee"));
  form.Edit3->setFocus();
  form.Edit3->setSelection(0, 3);
  Choose("PopCopy3");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Ann"));
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Ann Lee"));
  form.Edit3->setSelection(3, 4);
  Choose("PopCut3");
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" Lee"));
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Ann"));
  form.Edit3->setCursorPosition(0);
  Choose("PopDelete3");
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("Ann")) << "nothing selected, nothing deleted";
  form.Edit3->setSelection(1, 2);
  Choose("PopDelete3");
  EXPECT_EQ(form.Edit3->text(), QStringLiteral("A"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" Lee"))
      << "delete keeps the clipboard";
}

TEST_F(EditMenuTest, SelectAllOnlyInASingleLineField) {
  TForm1& form = StartEditing();
  form.Edit10->setPlainText(QStringLiteral("call after six"));
  form.Edit10->setFocus();
  Choose("PopSelectAll3");
  EXPECT_FALSE(form.Edit10->textCursor().hasSelection());

  form.Edit5->setText(QStringLiteral("Porto"));
  form.Edit5->setFocus();
  form.Edit5->setCursorPosition(2);
  Choose("PopSelectAll3");
  EXPECT_EQ(form.Edit5->selectedText(), QStringLiteral("Porto"));
}

TEST_F(EditMenuTest, WithTheListFocusedTheItemsDoNothing) {
  TForm1& form = StartShown({{"Ann", "1"}});
  form.ListBox1->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("kept"));
  for (const char* item : {"PopCut3", "PopCopy3", "PopPaste3", "PopDelete3", "PopSelectAll3"})
    Choose(item);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(form.ListBox1->Count(), 1);
}

TEST_F(EditMenuTest, ARightClickedFieldIsTheOneTheItemsActOn) {
  TForm1& form = StartEditing();
  form.Edit3->setText(QStringLiteral("Ann"));
  form.Edit4->setText(QStringLiteral("Rua 1"));
  form.Edit3->setFocus();
  emit form.Edit4->customContextMenuRequested(QPoint(5, 5));
  ASSERT_TRUE(form.PopupMenu3->isVisible());
  Choose("PopSelectAll3");
  form.PopupMenu3->close();
  EXPECT_EQ(form.Edit4->selectedText(), QStringLiteral("Rua 1"));
  EXPECT_TRUE(form.Edit3->selectedText().isEmpty());
}

TEST_F(EditMenuTest, EveryItemIsEnabledAndTheNotesHaveNoSuchMenu) {
  TForm1& form = StartEditing();
  for (QAction* item : form.PopupMenu3->actions()) EXPECT_TRUE(item->isEnabled());
  for (QLineEdit* field : {form.Edit1, form.Edit3, form.Edit9, form.Edit13})
    EXPECT_EQ(field->contextMenuPolicy(), Qt::CustomContextMenu);
  EXPECT_NE(form.Edit10->contextMenuPolicy(), Qt::CustomContextMenu);
}

}  // namespace
