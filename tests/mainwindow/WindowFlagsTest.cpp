#include <QMessageBox>

#include "support/MainWindowFixture.h"
#include "dialogs/ReportWindow.h"
#include "platform/MessageBoxes.h"

namespace {

// The buttons a window asks its title bar for, and its size limits, as the
// window manager is given them.
struct Asked {
  bool minimize, maximize, close;
  friend bool operator==(const Asked&, const Asked&) = default;
  friend void PrintTo(const Asked& a, std::ostream* os) {
    *os << (a.minimize ? "minimize " : "") << (a.maximize ? "maximize " : "")
        << (a.close ? "close" : "");
  }
};

Asked AskedBy(const QWidget& window) {
  const Qt::WindowFlags flags = window.windowFlags();
  return {flags.testFlag(Qt::WindowMinimizeButtonHint),
          flags.testFlag(Qt::WindowMaximizeButtonHint), flags.testFlag(Qt::WindowCloseButtonHint)};
}

class WindowFlagsTest : public MainWindowTest {};

TEST_F(WindowFlagsTest, EveryWindowHasAFixedSizeAndTheButtonsItIsDrawnWith) {
  Start();
  ReportWindow report(QStringLiteral("Import"), QStringLiteral("Contacts imported: 1 of 1."),
                      QString(), QStringLiteral("OK"), &Form());
  const std::unique_ptr<QMessageBox> alert = MakeMessageBox(
      {QStringLiteral("Bob"), QStringLiteral("Today's birthdays"), MsgIcon::Information});
  alert->show();
  const std::pair<QWidget*, Asked> cases[] = {
      {&Form(), {true, false, true}},         {windows->form3, {false, false, true}},
      {windows->form4, {false, false, true}}, {windows->about, {false, false, true}},
      {windows->form2, {false, false, true}}, {&report, {false, false, true}},
      {alert.get(), {false, false, true}},
  };
  for (const auto& [window, asked] : cases) {
    SCOPED_TRACE(window->objectName().toStdString());
    window->show();
    EXPECT_EQ(AskedBy(*window), asked);
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "resizable";
    EXPECT_EQ(window->minimumSize(), window->size());
  }
}

}  // namespace
