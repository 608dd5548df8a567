// The windows as a real window manager takes them: fixed sizes, and only the
// buttons each window is drawn with.

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <map>

#include "support/ContactFiles.h"
#include "support/ProgramFolder.h"
#include "support/VirtualDisplay.h"

namespace {

// What one window manager says it lets the user do with a window, given the
// window's hints. Each one reads other hints: IceWM the buttons the window
// asks for, Openbox whether its size may change.
struct ManagerCase {
  const char* name;
  const char* program;
  // Actions the main window and the dialogs must and must not be offered.
  QStringList mainHas, mainLacks, dialogHas, dialogLacks;
  friend void PrintTo(const ManagerCase& c, std::ostream* os) { *os << c.name; }
};

const QString kMinimize = QStringLiteral("_NET_WM_ACTION_MINIMIZE");
const QString kMaximizeH = QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ");
const QString kMaximizeV = QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT");
const QString kResize = QStringLiteral("_NET_WM_ACTION_RESIZE");
const QString kClose = QStringLiteral("_NET_WM_ACTION_CLOSE");

const ManagerCase kManagers[] = {
    {"IceWM",
     "icewm",
     {kMinimize, kClose},
     {kMaximizeH, kMaximizeV},
     {kClose},
     {kMinimize, kMaximizeH, kMaximizeV}},
    {"Openbox",
     "openbox",
     {kMinimize, kClose},
     {kMaximizeH, kMaximizeV, kResize},
     {kClose},
     {kMaximizeH, kMaximizeV, kResize}},
};

// The size hints' least and greatest size, "W by H" each.
std::pair<QString, QString> SizeLimits(const QString& hints) {
  static const QRegularExpression least(QStringLiteral("minimum size: (\\d+ by \\d+)"));
  static const QRegularExpression most(QStringLiteral("maximum size: (\\d+ by \\d+)"));
  return {least.match(hints).captured(1), most.match(hints).captured(1)};
}

QStringList Actions(const QString& property) {
  const QString list = property.section(QLatin1Char('='), 1);
  QStringList actions;
  for (const QString& action : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
    actions << action.trimmed();
  return actions;
}

class WindowManagerTest : public ::testing::TestWithParam<ManagerCase> {};

TEST_P(WindowManagerTest, EveryWindowIsFixedInSizeWithTheButtonsItIsDrawnWith) {
  const ManagerCase& c = GetParam();
  VirtualDisplay display;
  if (const std::optional<QString> why = display.Start(QStringLiteral("1024x768x24")))
    GTEST_SKIP() << why->toStdString();
  if (const std::optional<QString> why = display.StartWindowManager(QString::fromLatin1(c.program)))
    GTEST_SKIP() << why->toStdString();

  ProgramFolder folder;
  folder.WriteBook({"Ann Lee", "Bob"});
  QProcess windows;
  windows.setProcessEnvironment(display.Environment());
  windows.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  windows.start(QStringLiteral(KADREL_WINDOWS_DRIVER), {folder.Dir()});
  std::map<QString, QString> shown;  // object name, X window
  const QDeadlineTimer deadline(60000);
  while (shown.size() < 9 && windows.state() != QProcess::NotRunning && !deadline.hasExpired()) {
    if (!windows.canReadLine()) {
      windows.waitForReadyRead(100);
      continue;
    }
    const QStringList words = QString::fromLatin1(windows.readLine().trimmed()).split(u' ');
    if (words.size() == 2) shown[words[0]] = words[1];
  }
  ASSERT_EQ(shown.size(), 9u) << "the windows did not all show";

  for (const auto& [name, id] : shown) {
    SCOPED_TRACE(name.toStdString());
    // The window manager offers its actions once it has taken the window.
    std::optional<QString> allowed;
    const QDeadlineTimer managed(10000);
    do {
      allowed =
          display.Xprop({QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
      if (allowed && allowed->contains(u'=')) break;
      QThread::msleep(100);
    } while (!managed.hasExpired());
    ASSERT_TRUE(allowed && allowed->contains(u'=')) << "not managed";
    const std::optional<QString> hints =
        display.Xprop({QStringLiteral("-id"), id, QStringLiteral("WM_NORMAL_HINTS")});
    ASSERT_TRUE(hints);
    const auto [least, most] = SizeLimits(*hints);
    EXPECT_FALSE(least.isEmpty()) << hints->toStdString();
    EXPECT_EQ(least, most) << "resizable";

    const QStringList actions = Actions(*allowed);
    const bool main = name == QLatin1String("Form1");
    for (const QString& action : main ? c.mainHas : c.dialogHas)
      EXPECT_TRUE(actions.contains(action)) << "cannot " << action.toStdString();
    for (const QString& action : main ? c.mainLacks : c.dialogLacks)
      EXPECT_FALSE(actions.contains(action)) << "can " << action.toStdString();
  }
  windows.closeWriteChannel();
  EXPECT_TRUE(windows.waitForFinished(30000));
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerTest, ::testing::ValuesIn(kManagers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
