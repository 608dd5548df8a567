// The About commands and the mail button of the main window, and the panels'
// menu: each item runs its command whichever panel is in view.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <functional>
#include <string>

#include "dialogs/TFormAbout.h"
#include "settings/dialog/TForm4.h"
#include "support/MainWindowFixture.h"
#include "widgets/TIeButtn.h"

namespace {

// A click as the window system delivers it, so that the flat button sees
// the pointer come, press and go up over it.
void Click(QWidget* widget) {
  QWidget* window = widget->window();
  const QPoint at = widget->mapTo(window, widget->rect().center());
  QTest::mouseMove(window->windowHandle(), at);
  QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
}

class AboutAndMailTest : public MainWindowTest {
 protected:
  // On the screen, for the clicks that come as the window system's.
  TForm1& StartExposed(const std::vector<RawContact>& book = {{"Ann", "1", "03/05/1970"}}) {
    TForm1& form = StartShown(book);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    return form;
  }
};

struct AboutCase {
  const char* name;
  std::function<void(TForm1&)> command;
  friend void PrintTo(const AboutCase& c, std::ostream* os) { *os << c.name; }
};

class AboutCommandTest : public AboutAndMailTest,
                         public ::testing::WithParamInterface<AboutCase> {};

TEST_P(AboutCommandTest, EachCommandOpensTheOneAboutBoxOnceModally) {
  TForm1& form = StartExposed();
  GetParam().command(form);
  ASSERT_EQ(modal.opened.size(), 1u);
  EXPECT_EQ(modal.opened[0], windows->about.data());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(shell.opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, AboutCommandTest,
    ::testing::Values(AboutCase{"PanelMenuItem",
                                [](TForm1& form) {
                                  form.findChild<QAction*>(QStringLiteral("PopAbout1"))->trigger();
                                }},
                      AboutCase{"FlatButton", [](TForm1& form) { Click(form.IeButtn_about); }},
                      AboutCase{
                          "WindowMenuItem",
                          [](TForm1& form) { form.WindowMenu()->actions().back()->trigger(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutAndMailTest, TheAboutButtonShowsTheHelpCursor) {
  EXPECT_EQ(StartExposed().IeButtn_about->cursor().shape(), Qt::WhatsThisCursor);
}

struct MailCase {
  const char* name;
  QString field;
  QByteArray target;  // encoded; empty: nothing opened
  friend void PrintTo(const MailCase& c, std::ostream* os) { *os << c.name; }
};

class MailButtonTest : public AboutAndMailTest, public ::testing::WithParamInterface<MailCase> {};

TEST_P(MailButtonTest, TheMailButtonOpensAMailToTheWholeFieldOrNothing) {
  const MailCase& c = GetParam();
  TForm1& form = StartExposed();
  form.Button_look->click();
  form.Edit13->setText(c.field);
  Click(form.IeButtn2);
  EXPECT_TRUE(boxes.shown.empty());
  if (c.target.isEmpty()) {
    EXPECT_TRUE(shell.opened.empty());
    return;
  }
  ASSERT_EQ(shell.opened.size(), 1u);
  const QUrl& url = shell.opened[0];
  EXPECT_EQ(url.toEncoded(), c.target);
  // The field stays the address: nothing of it turns into a query or a
  // fragment.
  EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(url.path(QUrl::FullyDecoded), c.field);
  EXPECT_FALSE(url.hasQuery());
  EXPECT_FALSE(url.hasFragment());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, MailButtonTest,
    ::testing::Values(
        MailCase{"Empty", QString(), {}}, MailCase{"OnlyBlanks", "    ", {}},
        MailCase{"BlanksAndATab", " \t ", {}},
        MailCase{"Plain", "ann@example.org", "mailto:ann@example.org"},
        MailCase{"LeadingBlankKept", " ann@example.org", "mailto:%20ann@example.org"},
        MailCase{"TrailingBlankKept", "ann@example.org ", "mailto:ann@example.org%20"},
        MailCase{"QuestionMarkStaysInTheAddress", "a?b@c", "mailto:a%3Fb@c"},
        MailCase{"HashStaysInTheAddress", "a#b@c", "mailto:a%23b@c"},
        MailCase{"NoExtraHeaders", "a@b?cc=x@y&bcc=z", "mailto:a@b%3Fcc%3Dx@y%26bcc%3Dz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AboutAndMailTest, TheMailButtonTakesTheTypedTextNotTheStoredOne) {
  RawContact ann{"Ann", "1"};
  ann.email = "old@example.org";
  TForm1& form = StartExposed({ann});
  form.Button_look->click();
  form.Edit13->clear();
  QTest::keyClicks(form.Edit13, QStringLiteral("new@example.org"));
  Click(form.IeButtn2);
  ASSERT_EQ(shell.opened.size(), 1u);
  EXPECT_EQ(shell.opened[0].toEncoded(), QByteArray("mailto:new@example.org"));
}

// Every item of the panels' menu on every panel, reached as the user
// reaches it: a right-click on the panel, then the item's letter.
enum class PanelShown { List, Editor, Results };

// What a command may have left, for the cases to look at.
struct After {
  TForm1& form;
  KadrelWindows& windows;
  ScriptedModalRunner& modal;
  ScriptedMessageBoxes& boxes;
};

struct MenuItemCase {
  const char* name;
  Qt::Key letter;
  // Sets up what the command needs to show that it ran.
  std::function<void(TForm1&)> before;
  std::function<void(const After&)> check;
  friend void PrintTo(const MenuItemCase& c, std::ostream* os) { *os << c.name; }
};

class PanelMenuTest : public AboutAndMailTest,
                      public ::testing::WithParamInterface<std::tuple<MenuItemCase, PanelShown>> {};

QFrame* PanelOf(TForm1& form, PanelShown panel) {
  switch (panel) {
    case PanelShown::List:
      return form.Panel_look;
    case PanelShown::Editor:
      return form.Panel_add;
    case PanelShown::Results:
      return form.Panel_anivers;
  }
  return nullptr;
}

TEST_P(PanelMenuTest, EachItemRunsItsCommandOnEachPanel) {
  const auto& [item, panel] = GetParam();
  TForm1& form = StartExposed({{"Ann", "1", "03/05/1970"}, {"Bob", "2", "07/08/1980"}});
  if (panel == PanelShown::Editor) form.Button_look->click();
  if (panel == PanelShown::Results) form.Button_anivers->click();
  QFrame* shown = PanelOf(form, panel);
  ASSERT_FALSE(shown->isHidden());
  if (item.before) item.before(form);

  const QPoint at(2, 188);  // over the panel itself, clear of its controls
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, shown->mapToGlobal(at));
  QApplication::sendEvent(shown, &event);
  ASSERT_TRUE(form.PopupMenu1->isVisible());
  QTest::keyClick(form.PopupMenu1, item.letter);
  EXPECT_FALSE(form.PopupMenu1->isVisible());
  item.check({form, *windows, modal, boxes});
}

// The one dialog the command ran, when it is a T.
template <typename T>
T* Opened(const After& after) {
  if (after.modal.opened.size() != 1) return nullptr;
  return qobject_cast<T*>(after.modal.opened[0]);
}

const MenuItemCase kItems[] = {
    {"Options", Qt::Key_O, nullptr,
     [](const After& after) {
       TForm4* dialog = Opened<TForm4>(after);
       ASSERT_NE(dialog, nullptr);
       EXPECT_EQ(dialog, after.windows.form4.data());
     }},
    {"Search", Qt::Key_S, [](TForm1& form) { form.Edit1->setText(QStringLiteral("bo")); },
     [](const After& after) {
       EXPECT_FALSE(after.form.Panel_anivers->isHidden());
       EXPECT_TRUE(after.form.Panel_month->isHidden()) << "search results";
       ASSERT_EQ(after.form.ListBox2->Count(), 1);
       EXPECT_EQ(after.form.ListBox2->Lines()->Line(0).text, QStringLiteral("Bob\t2"));
     }},
    {"BirthList", Qt::Key_B, nullptr,
     [](const After& after) {
       EXPECT_FALSE(after.form.Panel_anivers->isHidden());
       EXPECT_FALSE(after.form.Panel_month->isHidden()) << "birthday lines";
       EXPECT_EQ(after.form.ListBox2->Count(), 2);
     }},
    {"PrintAll", Qt::Key_P, nullptr,
     [](const After& after) {
       EXPECT_TRUE(after.form.PopupMenu2->isVisible());
       after.form.PopupMenu2->hide();
     }},
    {"About", Qt::Key_A, nullptr,
     [](const After& after) { EXPECT_NE(Opened<TFormAbout>(after), nullptr); }},
    {"Exit", Qt::Key_X, nullptr,
     [](const After& after) {
       EXPECT_FALSE(after.form.isVisible());
       EXPECT_FALSE(after.form.ContactFile().IsOpen());
       EXPECT_TRUE(after.boxes.shown.empty());
     }},
};

std::string CaseName(const MenuItemCase& item, PanelShown panel) {
  static const char* const kPanels[] = {"OnTheList", "OnTheEditor", "OnTheResults"};
  return std::string(item.name) + kPanels[static_cast<int>(panel)];
}

INSTANTIATE_TEST_SUITE_P(Items, PanelMenuTest,
                         ::testing::Combine(::testing::ValuesIn(kItems),
                                            ::testing::Values(PanelShown::List, PanelShown::Editor,
                                                              PanelShown::Results)),
                         [](const auto& info) {
                           return CaseName(std::get<0>(info.param), std::get<1>(info.param));
                         });

}  // namespace
