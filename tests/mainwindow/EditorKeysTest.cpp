// The window keys never throw typing away unasked: Enter in the notes is a
// line break; Enter elsewhere and Escape ask before the editor's unsaved
// changes go; the keys drive only the panel in view; and a save names the
// characters it would store as "?" before it does.
#include <QTest>
#include <functional>

#include "support/MainWindowFixture.h"
#include "widgets/MemoField.h"
#include "widgets/TIeButtn.h"

namespace {

const QString kDiscard =
    QStringLiteral("The editor holds changes that are not saved.\rDiscard them?");
const QString kDiscardAndExit =
    QStringLiteral("The editor holds changes that are not saved.\rDiscard them and exit?");

// Showing a contact with a birthday carries the focus to the year field;
// Amy's notes are two lines, stored with a lone CR as older books hold them.
const std::vector<RawContact> kBook{{"Bea", "1", "02/03/1980"},
                                    {"Amy", "2", "05/06/1970", "", "", "", "", "", "one\rtwo"}};

class EditorKeysTest : public MainWindowTest {
 protected:
  // The contact of that name selected in the list.
  void Select(const QString& name) {
    for (int row = 0; row < Form().ListBox1->Count(); ++row)
      if (Form().ListBox1->Lines()->Line(row).text.startsWith(name + QLatin1Char('\t')))
        Form().ListBox1->SetItemIndex(row);
  }

  // The contact of that name, opened with "show detail".
  void Show(const QString& name) {
    Select(name);
    Form().Button_look->click();
  }

  static void Type(QWidget* field, const char* text) {
    field->setFocus();
    QTest::keyClicks(field, QString::fromUtf8(text));
  }

  void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : &Form(), static_cast<Qt::Key>(key), modifiers);
  }

  // Everything the user sees of the editor and where the next save goes.
  struct EditorState {
    QStringList fields;
    bool editorShown;
    int position;
    int selected;
    bool operator==(const EditorState&) const = default;
  };
  EditorState State() {
    TForm1& f = Form();
    QStringList fields;
    for (QLineEdit* edit : {f.Edit3, f.Edit4, f.Edit5, f.Edit6, f.Edit11, f.Edit12, f.Edit13,
                            f.Edit7, f.Edit8, f.Edit9})
      fields << edit->text();
    fields << f.Edit10->StoredText();
    return {fields, !f.Panel_add->isHidden(), f.CurrentPosition, f.ListBox1->ItemIndex()};
  }
};

struct UnsavedCase {
  const char* name;
  std::function<void()> before;
  bool unsaved;
};

// What counts as unsaved: the fields differ from the contact last shown, or
// from empty for a new one. Enter asks exactly then.
TEST_F(EditorKeysTest, EnterAsksOnlyWhenTheEditorHoldsUnsavedChanges) {
  TForm1* f = nullptr;
  const UnsavedCase cases[] = {
      {"nothing opened yet", [] {}, false},
      {"a contact shown as it is", [this] { Show("Bea"); }, false},
      {"a contact with notes shown as it is", [this] { Show("Amy"); }, false},
      {"a shown contact's address changed",
       [&] {
         Show("Bea");
         Type(f->Edit4, "Rua 1");
       },
       true},
      {"a shown contact's notes changed",
       [&] {
         Show("Amy");
         Type(f->Edit10, "!");
       },
       true},
      {"a change typed and taken back",
       [&] {
         Show("Bea");
         Type(f->Edit4, "x");
         QTest::keyClick(f->Edit4, Qt::Key_Backspace);
       },
       false},
      {"an empty new record", [&] { f->Button_addrec->click(); }, false},
      {"a new contact typed",
       [&] {
         f->Button_addrec->click();
         Type(f->Edit3, "Cid");
       },
       true},
      {"a new contact's birthday begun",
       [&] {
         f->Button_addrec->click();
         Type(f->Edit7, "0");
       },
       true},
      {"a new contact saved",
       [&] {
         f->Button_addrec->click();
         Type(f->Edit3, "Cid");
         f->Button_inputok->click();
       },
       false},
      {"a save refused for want of a name",
       [&] {
         f->Button_addrec->click();
         Type(f->Edit4, "Rua 1");
         f->Button_inputok->click();
       },
       true},
      {"typing left behind by list all",
       [&] {
         Show("Bea");
         Type(f->Edit4, "Rua 1");
         f->Button_find->click();
       },
       true},
  };
  for (const UnsavedCase& c : cases) {
    SCOPED_TRACE(c.name);
    windows.reset();
    TForm1& form = StartShown(kBook);
    f = &form;
    c.before();
    boxes.shown.clear();
    Select("Amy");
    // Away from the notes, where Enter is a line break.
    (form.Panel_add->isHidden() ? static_cast<QWidget*>(form.ListBox1) : form.Edit3)->setFocus();
    if (c.unsaved) boxes.answers.push_back(MsgResult::Yes);
    Press(Qt::Key_Return);
    ASSERT_EQ(boxes.shown.size(), c.unsaved ? 1u : 0u);
    if (c.unsaved) {
      EXPECT_EQ(boxes.shown[0].text, kDiscard);
      EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::YesNo);
      EXPECT_EQ(boxes.shown[0].defaultButton, MsgResult::No);
    }
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("Amy")) << "show detail ran";
  }
}

TEST_F(EditorKeysTest, NoToTheQuestionOfEnterLeavesEverythingAsItWas) {
  TForm1& form = StartShown(kBook);
  form.Button_addrec->click();
  QTest::keyClicks(form.Edit3, QStringLiteral("Cid"));
  form.Edit6->setFocus();
  QTest::keyClicks(form.Edit6, QStringLiteral("55"));
  Select("Amy");
  const EditorState before = State();
  const QByteArray book = ReadWholeFile(DataFile());

  boxes.answers.push_back(MsgResult::No);
  Press(Qt::Key_Return);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(QApplication::focusWidget(), form.Edit6);
  EXPECT_EQ(ReadWholeFile(DataFile()), book);

  // And the contact typed is still the one a save adds.
  form.Button_inputok->click();
  EXPECT_EQ(NamesOnDisk(), (QStringList{"Bea", "Amy", "Cid"}));
}

TEST_F(EditorKeysTest, EnterInTheNotesBreaksTheLineWhateverModifierIsHeld) {
  for (const Qt::KeyboardModifiers modifiers :
       {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier),
        Qt::KeyboardModifiers(Qt::ControlModifier), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
    SCOPED_TRACE(static_cast<int>(modifiers));
    windows.reset();
    TForm1& form = StartShown(kBook);
    // A new contact being typed while another is selected in the list.
    form.Button_addrec->click();
    QTest::keyClicks(form.Edit3, QStringLiteral("Cid"));
    form.Edit10->setFocus();
    QTest::keyClicks(form.Edit10, QStringLiteral("one"));
    const int key = modifiers == Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return;
    Press(key, modifiers);
    QTest::keyClicks(form.Edit10, QStringLiteral("two"));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(form.Edit3->text(), QStringLiteral("Cid"));
    EXPECT_EQ(form.Edit10->StoredText(), QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(form.CurrentPosition, 2) << "still a new contact";
  }
}

TEST_F(EditorKeysTest, EscapeAsksBeforeUnsavedChangesGoAndNoKeepsTheProgramRunning) {
  TForm1& form = StartShown(kBook);
  Show("Bea");
  form.Edit4->setFocus();
  QTest::keyClicks(form.Edit4, QStringLiteral("Rua 1"));
  const EditorState before = State();

  boxes.answers.push_back(MsgResult::No);
  Press(Qt::Key_Escape);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, kDiscardAndExit);
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::YesNo);
  EXPECT_EQ(boxes.shown[0].defaultButton, MsgResult::No);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(State(), before);
  EXPECT_TRUE(form.ContactFile().IsOpen()) << "the exit routine did not run";

  boxes.answers.push_back(MsgResult::Yes);
  Press(Qt::Key_Escape);
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(EditorKeysTest, EscapeWithNothingUnsavedEndsAtOnceEvenAfterAnEdit) {
  TForm1& form = StartShown(kBook);
  Show("Bea");
  form.Edit4->setFocus();
  QTest::keyClicks(form.Edit4, QStringLiteral("x"));
  QTest::keyClick(form.Edit4, Qt::Key_Backspace);
  Press(Qt::Key_Escape);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(form.isVisible());
}

TEST_F(EditorKeysTest, TheQuestionsComeInTheLanguageSet) {
  struct Case {
    const char* setting;
    const char* discard;
    const char* exit;
  };
  const Case cases[] = {
      {"Portugu\xEAs",
       "O editor tem altera\u00E7\u00F5es que n\u00E3o foram guardadas.\rDescart\u00E1-las?",
       "O editor tem altera\u00E7\u00F5es que n\u00E3o foram guardadas.\rDescart\u00E1-las e "
       "sair?"},
      {"English", "The editor holds changes that are not saved.\rDiscard them?",
       "The editor holds changes that are not saved.\rDiscard them and exit?"},
      {"Espa\xF1ol", "El editor tiene cambios que no se han guardado.\r\u00BFDescartarlos?",
       "El editor tiene cambios que no se han guardado.\r\u00BFDescartarlos y salir?"},
      {"Fran\xE7"
       "ais",
       "L'\u00E9diteur contient des modifications non enregistr\u00E9es.\rLes abandonner ?",
       "L'\u00E9diteur contient des modifications non enregistr\u00E9es.\rLes abandonner et "
       "quitter ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exit);
    windows.reset();
    WriteSettings(QByteArray("[Preferences]\r\nLanguage=") + c.setting + "\r\n");
    TForm1& form = StartShown(kBook);
    Show("Bea");
    form.Edit4->setFocus();
    QTest::keyClicks(form.Edit4, QStringLiteral("Rua 1"));
    boxes.answers = {MsgResult::No, MsgResult::No};
    Press(Qt::Key_Return);
    Press(Qt::Key_Escape);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.discard));
    EXPECT_EQ(boxes.shown[1].text, QString::fromUtf8(c.exit));
  }
}

// After a search or a birthday list the contact list lies hidden: the keys go
// to the result list in view, and back to the contact list with it.
TEST_F(EditorKeysTest, TheKeysDriveOnlyTheListInView) {
  const std::function<void(TForm1&)> shows[] = {
      [](TForm1& form) {
        form.Edit1->setFocus();
        QTest::keyClicks(form.Edit1, QStringLiteral("e"));
        form.Button_search->click();
      },
      [](TForm1& form) { form.Button_anivers->click(); },
  };
  for (const auto& show : shows) {
    windows.reset();
    TForm1& form = StartShown(kBook);
    form.ListBox1->setFocus();
    show(form);
    QApplication::setActiveWindow(&form);  // back from the month dialog
    ASSERT_FALSE(form.Panel_anivers->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), form.ListBox2);
    const int selected = form.ListBox1->ItemIndex();
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    EXPECT_EQ(form.ListBox1->ItemIndex(), selected) << "the hidden list took no keys";
    EXPECT_GE(form.ListBox2->ItemIndex(), 0) << "the result list took them";

    form.Button_listok->click();
    EXPECT_EQ(QApplication::focusWidget(), form.ListBox1);
    Press(Qt::Key_Down);
    EXPECT_EQ(form.ListBox1->ItemIndex(), 1);
  }
}

TEST_F(EditorKeysTest, ShowDetailGivesTheKeysToTheNameWithItsTextSelected) {
  TForm1& form = StartShown({{"Cid", "3"}, {"Dan", "4"}});
  for (const char* name : {"Cid", "Dan"}) {  // from the list, then with the editor in view
    SCOPED_TRACE(name);
    Show(QString::fromLatin1(name));
    EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
    EXPECT_EQ(form.Edit3->selectedText(), QString::fromLatin1(name));
  }
}

class UnstorableTest : public EditorKeysTest {
 protected:
  // A new contact typed with these name and notes, then "save record".
  void SaveNew(const QString& name, const QString& notes = {}) {
    Form().Button_addrec->click();
    Form().Edit3->setText(name);
    Form().Edit10->SetStoredText(notes);
    Form().Button_inputok->click();
  }
};

TEST_F(UnstorableTest, CancelKeepsTheEditorAsItWasAndWritesNothing) {
  TForm1& form = StartShown(kBook);
  form.Button_addrec->click();
  form.Edit3->setText(QString::fromUtf8("Ay\u015Fe"));
  form.Edit7->setText(QStringLiteral("02"));
  form.Edit8->setText(QStringLiteral("03"));
  form.Edit9->setText(QStringLiteral("1990"));
  const EditorState before = State();
  const QByteArray book = ReadWholeFile(DataFile());

  boxes.answers.push_back(MsgResult::Cancel);
  form.Button_inputok->click();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            QString::fromUtf8("These characters cannot be stored: \u015F (U+015F)\r"
                              "Save with \"?\" in their place?"));
  EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkCancel);
  EXPECT_EQ(State(), before);
  EXPECT_EQ(ReadWholeFile(DataFile()), book);
  EXPECT_EQ(form.ListBox1->Count(), 2);
}

TEST_F(UnstorableTest, OkSavesThemAsQuestionMarks) {
  TForm1& form = StartShown(kBook);
  boxes.answers.push_back(MsgResult::Ok);
  SaveNew(QString::fromUtf8("Ay\u015Fe \u00D6zt\u00FCrk"), QString::fromUtf8("\u011F\u015F\u011F"));
  ASSERT_EQ(boxes.shown.size(), 1u);
  // Ö and ü are Windows-1252; each character is named once.
  EXPECT_TRUE(boxes.shown[0].text.startsWith(
      QString::fromUtf8("These characters cannot be stored: \u015F (U+015F), \u011F (U+011F)\r")))
      << boxes.shown[0].text.toStdString();
  EXPECT_EQ(NamesOnDisk().last(), QString::fromLatin1("Ay?e \xD6zt\xFCrk"));
  EXPECT_TRUE(form.Edit3->text().isEmpty()) << "saved as ever";
}

TEST_F(UnstorableTest, WhatWindows1252HoldsIsSavedWithoutAQuestion) {
  StartShown(kBook);
  SaveNew(QString::fromUtf8("Jos\u00E9 \u201Cthe \u20AC\u201D \u0160"));
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(NamesOnDisk().size(), 3);
}

TEST_F(UnstorableTest, TheQuestionComesInTheLanguageSet) {
  struct Case {
    const char* setting;
    const char* text;
  };
  const Case cases[] = {
      {"Portugu\xEAs",
       "Estes caracteres n\u00E3o podem ser guardados: \u0142 (U+0142)\rGuardar com \"?\" no seu "
       "lugar?"},
      {"Espa\xF1ol",
       "Estos caracteres no se pueden guardar: \u0142 (U+0142)\r\u00BFGuardar con \"?\" en su "
       "lugar?"},
      {"Fran\xE7"
       "ais",
       "Ces caract\u00E8res ne peuvent pas \u00EAtre enregistr\u00E9s : \u0142 (U+0142)\r"
       "Enregistrer avec \u00AB ? \u00BB \u00E0 leur place ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    windows.reset();
    WriteSettings(QByteArray("[Preferences]\r\nLanguage=") + c.setting + "\r\n");
    StartShown(kBook);
    boxes.answers.push_back(MsgResult::Cancel);
    SaveNew(QString::fromUtf8("Zo\u0142a"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(c.text));
  }
}

}  // namespace
