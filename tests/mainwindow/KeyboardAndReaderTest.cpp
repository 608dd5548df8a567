#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QTest>

#include "support/MainWindowFixture.h"
#include "widgets/Accessibility.h"
#include "widgets/TIeButtn.h"

namespace {

const std::vector<RawContact> kBook{
    {"Maria SILVA", "21 555", "10/12/1990", "Rua Nova"},
    {"Ana", "22 666", "          ", "Av. Brasil"},
    {"Zed", "", "03/03/1970", "x"},
};

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// -- The result list --------------------------------------------------------

struct FoundCase {
  const char* name;
  const char* search;
  int downs;
  const char* opens;
};

class ResultListEnterTest : public MainWindowTest,
                            public ::testing::WithParamInterface<FoundCase> {};

// The contact list's own selection stays on its first line, Ana, throughout:
// Enter there would open her.
TEST_P(ResultListEnterTest, EnterOpensTheContactOnTheResultListsLine) {
  TForm1& form = StartShown(kBook);
  ASSERT_EQ(form.ListBox1->ItemIndex(), 0);
  form.Edit1->setText(QString::fromLatin1(GetParam().search));
  form.Button_search->click();
  ASSERT_EQ(QApplication::focusWidget(), form.ListBox2);
  for (int i = 0; i < GetParam().downs; ++i) Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  EXPECT_FALSE(form.Panel_add->isHidden());
  EXPECT_EQ(form.Edit3->text(), QString::fromLatin1(GetParam().opens));
  // Delete and dial go by the contact list's line: it follows.
  EXPECT_EQ(form.ListBox1->Lines()->Line(form.ListBox1->ItemIndex()).text.section('\t', 0, 0),
            QString::fromLatin1(GetParam().opens));
}

INSTANTIATE_TEST_SUITE_P(Found, ResultListEnterTest,
                         ::testing::Values(FoundCase{"TheOnlyOneFoundAtOnce", "zed", 0, "Zed"},
                                           FoundCase{"TheLineTheArrowMovedTo", "a", 2,
                                                     "Maria SILVA"},
                                           FoundCase{"TheFirstOneFound", "a", 0, "Ana"}),
                         [](const auto& info) { return std::string(info.param.name); });

// -- The context menu from the keyboard -----------------------------------

class ContextMenuKeyTest : public MainWindowTest {};

TEST_F(ContextMenuKeyTest, ShiftF10OpensTheMenuOfTheControlWithTheFocus) {
  TForm1& form = StartShown(kBook);
  struct Case {
    const char* what;
    std::function<QWidget*()> focus;
    QMenu* menu;
  };
  const Case cases[] = {
      {"the contact list", [&] { return form.ListBox1; }, form.PopupMenu1},
      {"a button, through its panel", [&] { return form.Button_look; }, form.PopupMenu1},
      {"a field",
       [&] {
         form.Button_addrec->click();
         return form.Edit4;
       },
       form.PopupMenu3},
  };
  for (const Case& c : cases) {
    QWidget* control = c.focus();
    control->setFocus();
    Press(Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_TRUE(c.menu->isVisible()) << c.what;
    c.menu->close();
  }
}

TEST_F(ContextMenuKeyTest, F10AloneOpensNoMenu) {
  TForm1& form = StartShown(kBook);
  form.ListBox1->setFocus();
  Press(Qt::Key_F10);
  EXPECT_FALSE(form.PopupMenu1->isVisible());
}

// -- Accelerators of the panels' menu ---------------------------------------

// The letter an item's caption marks, lowered; none for a caption without one.
QChar Accelerator(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != QLatin1Char('&')) continue;
    if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
    ++i;
  }
  return {};
}

class MenuLettersTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

// The documented captions share letters in three languages; whatever the
// program adds to the menu must not make a letter ambiguous again.
TEST_P(MenuLettersTest, ItemsBeyondTheDocumentedOnesTakeALetterOfTheirOwn) {
  WriteSettings(QByteArray("[Preferences]\r\nLanguage=") + GetParam() + "\r\n");
  TForm1& form = StartShown(kBook);
  static const QStringList kDocumented = {"PopOptions1", "PopSearch1", "BirthList1",
                                          "Printall1",   "PopAbout1",  "PopExit1"};
  QList<QChar> letters;
  for (const QAction* item : form.PopupMenu1->actions())
    if (!item->isSeparator()) letters << Accelerator(item->text());
  for (const QAction* item : form.PopupMenu1->actions()) {
    if (item->isSeparator() || kDocumented.contains(item->objectName())) continue;
    const QChar letter = Accelerator(item->text());
    EXPECT_FALSE(letter.isNull()) << item->objectName().toStdString();
    EXPECT_EQ(letters.count(letter), 1)
        << item->objectName().toStdString() << " " << item->text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuLettersTest,
                         ::testing::Values("Portugu\xEAs", "English", "Espa\xF1ol",
                                           "Fran\xE7"
                                           "ais"));

TEST_F(MenuLettersTest, PressingASharedLetterAgainReachesTheSecondItem) {
  WriteSettings("[Preferences]\r\nLanguage=Portugu\xEAs\r\n");
  TForm1& form = StartShown(kBook);
  QMenu& menu = *form.PopupMenu1;
  menu.popup(form.mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  QTest::keyClick(&menu, Qt::Key_P);
  ASSERT_TRUE(menu.activeAction());
  EXPECT_EQ(menu.activeAction()->objectName(), QStringLiteral("PopSearch1"));
  QTest::keyClick(&menu, Qt::Key_P);
  ASSERT_TRUE(menu.activeAction());
  EXPECT_EQ(menu.activeAction()->objectName(), QStringLiteral("Printall1"));
  EXPECT_TRUE(menu.isVisible()) << "a shared letter only chooses, Enter runs";
  menu.close();
}

// -- The flat buttons and the keyboard --------------------------------------

class FlatButtonKeysTest : public MainWindowTest {};

TEST_F(FlatButtonKeysTest, TabReachesTheFlatButtonsInTheOrderOfTheLayout) {
  TForm1& form = StartShown(kBook);
  form.ListBox1->setFocus();
  const std::vector<QWidget*> order = {form.IeButtn_about, form.Edit1, form.Button_search,
                                       form.Button_anivers};
  for (QWidget* next : order) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  form.Button_addrec->click();
  form.Edit13->setFocus();
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.IeButtn2);
  Press(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form.Edit7) << "the birthday's fields follow";
}

TEST_F(FlatButtonKeysTest, AFlatButtonWithTheFocusShowsItAndTheSpaceBarPressesIt) {
  TForm1& form = StartShown(kBook);
  TIeButtn& about = *form.IeButtn_about;
  const QImage plain = about.grab().toImage();
  about.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(about.hasFocus());
  EXPECT_NE(about.grab().toImage(), plain) << "the focus is seen";
  ASSERT_TRUE(modal.opened.empty());
  QTest::keyClick(&about, Qt::Key_Space);
  EXPECT_EQ(modal.opened.size(), 1u) << "the About box opened";
}

TEST_F(FlatButtonKeysTest, AClickLeavesTheFocusWhereItWas) {
  TForm1& form = StartShown(kBook);
  form.Edit1->setFocus();
  form.Edit1->setText(QStringLiteral("zzz"));
  // Through the window, as the window system hands a click on.
  const QPoint centre = form.Button_search->mapTo(&form, form.Button_search->rect().center());
  QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, centre);
  ASSERT_EQ(boxes.shown.size(), 1u) << "the search ran";
  EXPECT_EQ(QApplication::focusWidget(), form.Edit1);
}

// -- A screen reader's press ------------------------------------------------

class ReaderPressTest : public MainWindowTest {
 protected:
  void SetUp() override { InstallAccessibility(); }

  static void PressThroughTheReader(QWidget* button) {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
    ASSERT_TRUE(reader && reader->actionInterface());
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  }
};

// A reader waits for the answer to its press: the window the press opens
// must wait for the event loop instead.
TEST_F(ReaderPressTest, APressAnswersBeforeTheWindowItOpensAndTheWindowStillOpens) {
  TForm1& form = StartShown(kBook);
  for (QWidget* button :
       {static_cast<QWidget*>(form.IeButtn_about), static_cast<QWidget*>(form.Button_options)}) {
    modal.opened.clear();
    PressThroughTheReader(button);
    EXPECT_TRUE(modal.opened.empty()) << button->objectName().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.opened.size(), 1u) << button->objectName().toStdString();
  }
}

// The same for a menu's item, which closes its menu first as a key or a
// click on it does; its name is its caption without the accelerator mark.
TEST_F(ReaderPressTest, AMenuItemClosesItsMenuAndAnswersBeforeTheWindowItOpens) {
  WriteSettings("[Preferences]\r\nLanguage=English\r\n");
  TForm1& form = StartShown(kBook);
  for (const char* name : {"PopOptions1", "PopSyncSettings1"}) {
    SCOPED_TRACE(name);
    modal.opened.clear();
    form.PopupMenu1->popup(form.mapToGlobal(QPoint(10, 10)));
    auto* item = FindOwn<QAction>(form, name);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(item);
    ASSERT_TRUE(reader && reader->actionInterface());
    EXPECT_EQ(reader->role(), QAccessible::MenuItem);
    EXPECT_EQ(reader->text(QAccessible::Name), WithoutAccelerators(item->text()));
    EXPECT_EQ(reader->parent()->object(), form.PopupMenu1);
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(modal.opened.empty());
    EXPECT_FALSE(form.PopupMenu1->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(modal.opened.size(), 1u);
  }
}

TEST_F(ReaderPressTest, ADisabledButtonIgnoresThePress) {
  TForm1& form = StartShown(kBook);
  form.Button_options->setEnabled(false);
  PressThroughTheReader(form.Button_options);
  QCoreApplication::processEvents();
  EXPECT_TRUE(modal.opened.empty());
}

TEST_F(ReaderPressTest, ButtonsAreReadByTheirCaptionWithoutTheAcceleratorMark) {
  WriteSettings("[Preferences]\r\nLanguage=English\r\n");
  TForm1& form = StartShown(kBook);
  const auto spoken = [](QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
  };
  EXPECT_EQ(spoken(form.Button_end2), QStringLiteral("exit"));
  EXPECT_EQ(spoken(form.IeButtn_about), QStringLiteral("about.."));
  EXPECT_EQ(QAccessible::queryAccessibleInterface(form.IeButtn_about)->role(),
            QAccessible::PushButton);
}

// -- How list lines read ----------------------------------------------------

TEST(SpokenLineTest, ColumnsReadJoinedByACommaAndBlankOnesLeftOut) {
  const std::pair<const char*, const char*> cases[] = {
      {"Ann Lee\t555 1234", "Ann Lee, 555 1234"},
      {"Ann Lee\t", "Ann Lee"},
      {"\t555 1234", "555 1234"},
      {"\t", ""},
      {"  joana  \t 22 666 ", "joana, 22 666"},
      {"12   03/12/1980     Ann Lee", "12, 03/12/1980, Ann Lee"},
      {"Mary  Ann\t1", "Mary  Ann, 1"},
  };
  for (const auto& [line, spoken] : cases)
    EXPECT_EQ(SpokenLine(QString::fromLatin1(line)), QString::fromLatin1(spoken)) << line;
}

TEST(SpokenLineTest, AcceleratorMarksAreNotRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"e&xit", "exit"}, {"&&Co", "&Co"}, {"a&", "a"}, {"A &propos...", "A propos..."}, {"", ""}};
  for (const auto& [caption, spoken] : cases)
    EXPECT_EQ(WithoutAccelerators(QString::fromLatin1(caption)), QString::fromLatin1(spoken))
        << caption;
}

class ListReadingTest : public MainWindowTest {};

TEST_F(ListReadingTest, TheContactListsLinesReadAsNameAndPhone) {
  TForm1& form = StartShown(kBook);
  QStringList spoken;
  const TabListModel& lines = *form.ListBox1->Lines();
  for (int row = 0; row < lines.Count(); ++row)
    spoken << lines.data(lines.index(row), Qt::AccessibleTextRole).toString();
  EXPECT_EQ(spoken, (QStringList{"Ana, 22 666", "Maria SILVA, 21 555", "Zed"}));
}

// -- Spoken names follow the language --------------------------------------

class SpokenLanguageTest : public MainWindowTest {};

TEST_F(SpokenLanguageTest, ANewLanguageChosenInThePreferencesRenamesTheControlsAtOnce) {
  WriteSettings("[Preferences]\r\nLanguage=English\r\n");
  TForm1& form = StartShown(kBook);
  const auto names = [&] {
    return QStringList{form.Edit1->accessibleName(), form.ListBox1->accessibleName(),
                       form.Edit7->accessibleName(), form.Edit9->accessibleName(),
                       FindOwn<QWidget>(form, "BirthdayGroup")->accessibleName()};
  };
  EXPECT_EQ(names(), (QStringList{"Text to search", "Contacts", "Day", "Year", "Birthday"}));
  modal.onExec = [this](QDialog&) {
    WriteSettings(
        "[Preferences]\r\nLanguage=Fran\xE7"
        "ais\r\n");
    return QDialog::Accepted;
  };
  form.Button_options->click();
  EXPECT_EQ(names(), (QStringList{"Texte \u00e0 rechercher", "Contacts", "Jour", "Ann\u00e9e",
                                  "Anniversaire"}));
}

TEST_F(SpokenLanguageTest, TheResultListIsNamedByWhatItHolds) {
  WriteSettings("[Preferences]\r\nLanguage=Portugu\xEAs\r\n");
  TForm1& form = StartShown(kBook);
  form.Button_anivers->click();
  QApplication::setActiveWindow(&form);
  EXPECT_EQ(form.ListBox2->accessibleName(), QString::fromUtf8("Anivers\u00e1rios"));
  form.Button_listok->click();
  form.Edit1->setText(QStringLiteral("a"));
  form.Button_search->click();
  EXPECT_EQ(form.ListBox2->accessibleName(), QStringLiteral("Contactos encontrados"));
}

}  // namespace
