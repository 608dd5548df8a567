#include <QScreen>

#include "support/MainWindowFixture.h"
#include "settings/dialog/TForm4.h"

namespace {

QRect Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The strip along the top of a window's frame where the title bar is.
bool TitleBarOnTheScreen(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  return Screen().contains(QRect(frame.topLeft(), QSize(frame.width(), 1))) &&
         Screen().contains(frame.topLeft() + QPoint(0, 15));
}

class WindowPlaceTest : public MainWindowTest {};

TEST_F(WindowPlaceTest, ASavedPlaceOffTheScreenOpensTheWindowJustWithinIt) {
  const QRect screen = Screen();
  for (const QPoint saved : {QPoint(screen.right() + 2000, 100), QPoint(-5000, 100),
                             QPoint(100, screen.bottom() + 900), QPoint(100, -400)}) {
    SCOPED_TRACE(testing::Message() << saved.x() << ", " << saved.y());
    windows.reset();
    WriteSettings(QStringLiteral("[Preferences]\r\nFormLeft=%1\r\nFormTop=%2\r\n")
                      .arg(saved.x())
                      .arg(saved.y())
                      .toLatin1());
    TForm1& form = Start();
    EXPECT_TRUE(TitleBarOnTheScreen(form));
    // Moved in no further than it must: against the edge it was beyond.
    const bool sideways = saved.x() < screen.left() || saved.x() > screen.right();
    if (sideways) {
      EXPECT_EQ(form.y(), saved.y());
      EXPECT_TRUE(form.x() == screen.left() || form.frameGeometry().right() == screen.right());
    } else {
      EXPECT_EQ(form.x(), saved.x());
    }
    form.show();
    form.move(10, 10);
    form.ReloadList();
    EXPECT_TRUE(TitleBarOnTheScreen(form)) << "again after a reload";
  }
}

TEST_F(WindowPlaceTest, ThePreferencesBesideAWindowInTheCornerOpenOnTheScreen) {
  const QRect screen = Screen();
  WriteSettings(QStringLiteral("[Preferences]\r\nFormLeft=%1\r\nFormTop=%2\r\n")
                    .arg(screen.right() - 300)
                    .arg(screen.bottom() - 120)
                    .toLatin1());
  TForm1& form = Start();
  form.show();
  bool onScreen = false;
  modal.onExec = [&](QDialog& dialog) {
    dialog.show();
    onScreen = TitleBarOnTheScreen(dialog) && screen.contains(dialog.frameGeometry().topRight());
    dialog.hide();
    return int(QDialog::Rejected);
  };
  form.Button_optionsClick();
  ASSERT_EQ(modal.opened.size(), 1u);
  EXPECT_TRUE(onScreen);
}

}  // namespace
