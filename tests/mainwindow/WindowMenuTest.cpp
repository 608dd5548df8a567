#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <stdexcept>
#include <string>

#include "support/MainWindowFixture.h"

namespace {

// The program's own window menu, for sessions without a window manager:
// Alt+Space opens it on the main window.
class WindowMenuTest : public MainWindowTest {
 protected:
  // Active for the window system too, which minimises and restores it.
  TForm1& StartActive() {
    TForm1& form = StartShown();
    form.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    return form;
  }

  QAction* Item(const char* name) {
    auto* action = Form().WindowMenu()->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) throw std::logic_error(std::string("no window menu item ") + name);
    return action;
  }

  // Opens the menu as Alt+Space does, then closes it again.
  void OpenAndClose() {
    QMenu* menu = Form().WindowMenu();
    menu->popup(Form().mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    menu->hide();
  }
};

TEST_F(WindowMenuTest, ItemsReadRestoreMoveMinimizeCloseThenAbout) {
  TForm1& form = Start();
  QStringList names;
  for (QAction* action : form.WindowMenu()->actions())
    names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
  EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(),
            "SystemRestore SystemMove SystemMinimize SystemClose - SystemAbout");
  QAction* about = form.WindowMenu()->actions().back();
  EXPECT_EQ(about->data().toInt(), TForm1::kAboutCommand);
  EXPECT_EQ(about->text(), QStringLiteral("&About..."));
  for (QAction* action : form.WindowMenu()->actions())
    EXPECT_FALSE(action->text().contains(QStringLiteral("Max"), Qt::CaseInsensitive) ||
                 action->text().contains(QStringLiteral("Size"), Qt::CaseInsensitive))
        << action->text().toStdString();
}

TEST_F(WindowMenuTest, AltSpaceOpensTheMenuWithRestoreDisabledOnANormalWindow) {
  TForm1& form = StartActive();
  QTest::keyClick(&form, Qt::Key_Space, Qt::AltModifier);
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.WindowMenu()));
  EXPECT_FALSE(Item("SystemRestore")->isEnabled());
  EXPECT_TRUE(Item("SystemMove")->isEnabled());
  EXPECT_TRUE(Item("SystemMinimize")->isEnabled());
  EXPECT_TRUE(Item("SystemClose")->isEnabled());
  form.WindowMenu()->hide();
}

TEST_F(WindowMenuTest, MinimizeThenRestoreBringsTheWindowBack) {
  TForm1& form = StartActive();
  Item("SystemMinimize")->trigger();
  if (!QTest::qWaitFor([&] { return form.isMinimized(); }))
    GTEST_SKIP() << "this platform does not minimise windows";
  OpenAndClose();
  ASSERT_TRUE(Item("SystemRestore")->isEnabled()) << "a minimised window can be restored";
  Item("SystemRestore")->trigger();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isMinimized(); }));
  EXPECT_TRUE(form.isVisible());
  OpenAndClose();
  EXPECT_FALSE(Item("SystemRestore")->isEnabled()) << "restored, there is nothing to restore";
}

TEST_F(WindowMenuTest, MoveWhereThePlatformRefusesLeavesTheWindowAsItWas) {
  TForm1& form = StartActive();
  const QPoint place = form.pos();
  const bool moving = form.windowHandle()->startSystemMove();
  if (moving) GTEST_SKIP() << "this platform moves windows itself";
  Item("SystemMove")->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(form.pos(), place);
  EXPECT_TRUE(form.isVisible());
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(WindowMenuTest, MoveBeforeTheWindowIsShownDoesNothing) {
  TForm1& form = Start();
  ASSERT_EQ(form.windowHandle(), nullptr);
  const std::size_t boxesBefore = boxes.shown.size();
  Item("SystemMove")->trigger();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(boxes.shown.size(), boxesBefore);
}

TEST_F(WindowMenuTest, CloseEndsTheProgramAsTheWindowsCloseDoes) {
  TForm1& form = StartActive();
  bool closed = false;
  QObject::connect(&form, &TForm1::Closed, [&] { closed = true; });
  Item("SystemClose")->trigger();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
