// The dialogs live inside the main window as Qt children and reuse its
// component names (Label1, Button1, CheckBox1, ...). Whatever the main window
// does by name or to "all its controls" must stay within its own window.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MainWindowFixture.h"
#include "widgets/KeyPreview.h"

namespace {

using OwnControlsTest = MainWindowTest;

TEST_F(OwnControlsTest, RelabellingTheMainWindowLeavesADialogsNamesakesAlone) {
  WriteSettings("[Preferences]\r\nLanguage=English\r\n");
  TForm1& form = Start();
  // The About box has a Label1 of its own, as the main window has.
  QLabel* theirs = windows->about->Label1;
  const QString theirText = theirs->text();
  auto* theirButton = new QPushButton(QStringLiteral("dialog's button"), windows->form4);
  theirButton->setObjectName(QStringLiteral("Button_look"));

  form.Main_Language();
  EXPECT_EQ(form.Label1->text(), QStringLiteral("Name"));
  EXPECT_EQ(theirs->text(), theirText);
  EXPECT_EQ(theirButton->text(), QStringLiteral("dialog's button"));
  EXPECT_EQ(Find<QLabel>("Label1"), form.Label1);
  EXPECT_EQ(FindOwn<QLabel>(*windows->about, "Label1"), theirs);
}

TEST_F(OwnControlsTest, ClearingTheEditorLeavesADialogsFieldsAlone) {
  TForm1& form = Start();
  auto* theirs = new QLineEdit(QStringLiteral("typed in a dialog"), windows->form2);
  form.Edit3->setText(QStringLiteral("Ann"));
  form.ClearFields();
  EXPECT_TRUE(form.Edit3->text().isEmpty());
  EXPECT_EQ(theirs->text(), QStringLiteral("typed in a dialog"));
}

TEST(RepaintButtons, OnlyTabAndAltRepaintAndOnlyTheWindowsOwnButtons) {
  QWidget window;
  auto* own = new QPushButton(QStringLiteral("own"), &window);
  QWidget dialog(&window, Qt::Dialog);
  auto* theirs = new QPushButton(QStringLiteral("theirs"), &dialog);
  window.show();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::qWait(20);
  struct Case {
    int key;
    bool repaints;
  };
  for (const Case c : {Case{Qt::Key_Tab, true}, Case{Qt::Key_Alt, true}, Case{Qt::Key_A, false},
                       Case{Qt::Key_F1, false}}) {
    SCOPED_TRACE(c.key);
    int ownPaints = 0;
    int theirPaints = 0;
    struct Counter : QObject {
      int& count;
      explicit Counter(int& n) : count(n) {}
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
      }
    } ownCounter(ownPaints), theirCounter(theirPaints);
    own->installEventFilter(&ownCounter);
    theirs->installEventFilter(&theirCounter);
    RepaintButtons(&window, c.key);
    QCoreApplication::processEvents();
    EXPECT_EQ(ownPaints > 0, c.repaints);
    EXPECT_EQ(theirPaints, 0);
    own->removeEventFilter(&ownCounter);
    theirs->removeEventFilter(&theirCounter);
  }
  RepaintButtons(nullptr, Qt::Key_Tab);  // no window: nothing happens
}

}  // namespace
