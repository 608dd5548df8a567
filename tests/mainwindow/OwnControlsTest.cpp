// The dialogs live inside the main window as Qt children and reuse its
// component names (Label1, Button1, CheckBox1, ...). Whatever the main window
// does by name or to "all its controls" must stay within its own window.
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "support/MainWindowFixture.h"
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

// Qt repaints a button whenever its focus or the Alt state changes, so the
// key-release routine forces no repaint of its own, for any key, on any window.
TEST(RepaintButtons, ForcesNoRepaintForAnyKey) {
  QWidget window;
  auto* own = new QPushButton(QStringLiteral("own"), &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(20);
  struct Counter : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest) ++count;
      return false;
    }
  } counter;
  own->installEventFilter(&counter);
  for (const int key : {int(Qt::Key_Tab), int(Qt::Key_Alt), int(Qt::Key_A)}) {
    RepaintButtons(&window, key);
    QCoreApplication::processEvents();
  }
  RepaintButtons(nullptr, Qt::Key_Tab);
  EXPECT_EQ(counter.count, 0);
  own->removeEventFilter(&counter);
}

}  // namespace
