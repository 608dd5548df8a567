#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTest>

#include "support/ContactFiles.h"
#include "syncwindow/SyncWindowFixture.h"

namespace {

using namespace Qt::StringLiterals;

QString Caption(const char* row, Language language) {
  return CaptionText(*FindCaption(SyncCaptions(), row), language);
}

// The letter after the "&" that marks an item's accelerator, folded; none
// for an item without one.
QChar Accelerator(const QString& text) {
  for (qsizetype at = 0; at + 1 < text.size(); ++at) {
    if (text[at] != QLatin1Char('&')) continue;
    if (text[at + 1] != QLatin1Char('&')) return text[at + 1].toCaseFolded();
    ++at;
  }
  return {};
}

struct LanguageCase {
  const char* setting;
  Language language;
  QString sync;
  QString settings;
};

const LanguageCase kLanguages[] = {
    {"Portugu\xEAs", Language::Portuguese, u"&Sincronizar"_s,
     u"&Defini\u00E7\u00F5es de sincroniza\u00E7\u00E3o..."_s},
    {"English", Language::English, u"S&ynchronise"_s, u"Sync se&ttings..."_s},
    {"Espa\xF1ol", Language::Spanish, u"Si&ncronizar"_s, u"A&justes de sincronizaci\u00F3n..."_s},
    {"Fran\xE7"
     "ais",
     Language::French, u"S&ynchroniser"_s, u"R\u00E9&glages de synchronisation..."_s},
};

TEST_F(SyncWindowTest, TheSyncItemsFollowExportInEachLanguageWithAcceleratorsOfTheirOwn) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(c.setting);
    windows.reset();
    WriteSyncSettings(QString::fromLatin1(c.setting));
    TForm1& form = Start();
    const QList<QAction*> items = form.PopupMenu1->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[items.size() - 3]->objectName(), u"PopExport1"_s);
    EXPECT_EQ(items[items.size() - 2]->text(), c.sync);
    EXPECT_EQ(items.back()->text(), c.settings);
    for (QAction* mine : {items[items.size() - 2], items.back()}) {
      const QChar key = Accelerator(mine->text());
      ASSERT_FALSE(key.isNull()) << mine->text().toStdString();
      for (QAction* other : items)
        if (other != mine && !other->isSeparator())
          EXPECT_NE(Accelerator(other->text()), key)
              << mine->text().toStdString() << " and " << other->text().toStdString();
    }
  }
}

TEST_F(SyncWindowTest, ASyncAddsTheServersContactsToTheListAndShowsTheReport) {
  WriteSyncSettings();
  StorePassword();
  PutCard(u"a.vcf"_s, Card(u"a"_s, u"Ann Lee"_s, u"TEL;TYPE=HOME:22 555\r\n"_s));
  PutCard(u"b.vcf"_s, Card(u"b"_s, u"Zed Ray"_s));
  StartShown({{"Bob", "1"}});
  Synchronise();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  EXPECT_EQ(ListTexts(*Form().ListBox1).join(u" | "_s).toStdString(),
            "Ann Lee\t22 555 | Bob\t1 | Zed Ray\t");
  ExpectLinesMatchTheFile();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_TRUE(reports[0].contains(u"Synchronised with "_s + bookUrl)) << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(u"In the book, added: \"Ann Lee\", \"Zed Ray\"."_s))
      << reports[0].toStdString();
  EXPECT_TRUE(reports[0].contains(u"On the server, added: \"Bob\"."_s));
  EXPECT_EQ(CardFiles().size(), 3);
  // What it did, step by step.
  EXPECT_EQ(steps, (QStringList{u"Reading the server's changes"_s, u"Sending 1 of 1"_s,
                                u"Writing the book"_s}));
}

// The progress dialog as the program runs it, in an event loop of its own,
// which only the sync's end closes.
TEST_F(SyncWindowTest, TheProgressDialogRunsModallyUntilTheSyncEnds) {
  WriteSyncSettings();
  StorePassword();
  for (int i = 0; i < 300; ++i)
    PutCard(u"c%1.vcf"_s.arg(i),
            Card(u"c%1"_s.arg(i), u"Card %1"_s.arg(i, 3, 10, QLatin1Char('0'))));
  bool wasModal = false;
  modal.onExec = [this, &wasModal](QDialog& dialog) {
    if (qobject_cast<SyncProgressDialog*>(&dialog)) {
      const int result = dialog.exec();
      wasModal = true;
      return result;
    }
    return Work(dialog);
  };
  StartShown({{"Bob", "1"}});
  Synchronise();
  EXPECT_TRUE(wasModal);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(Form().ListBox1->Count(), 301);
  EXPECT_EQ(CardFiles().size(), 301);
}

TEST_F(SyncWindowTest, AnEditInTheEditorReachesTheServerAtTheNextSync) {
  WriteSyncSettings();
  StorePassword();
  PutCard(u"a.vcf"_s, Card(u"a"_s, u"Ann Lee"_s,
                           u"TEL;TYPE=HOME:22 555\r\nPHOTO;VALUE=URI:http://x/a.jpg\r\n"_s));
  TForm1& form = StartShown();
  Synchronise();
  ASSERT_EQ(ListNames(), QStringList{u"Ann Lee"_s});
  form.ListBox1->SetItemIndex(0);
  form.Button_look->click();
  form.Edit6->selectAll();
  QTest::keyClicks(form.Edit6, u"99 000"_s);
  form.Button_inputok->click();
  Synchronise();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  const QByteArray cards = AllCards();
  EXPECT_TRUE(cards.contains("99 000")) << cards.toStdString();
  EXPECT_FALSE(cards.contains("22 555"));
  // What the book cannot hold stays on the server.
  EXPECT_TRUE(cards.contains("PHOTO;VALUE=URI:http://x/a.jpg"));
  EXPECT_EQ(CardFiles().size(), 1);
  ASSERT_EQ(reports.size(), 2);
  EXPECT_TRUE(reports[1].contains(u"On the server, changed: \"Ann Lee\"."_s))
      << reports[1].toStdString();
}

TEST_F(SyncWindowTest, ASyncWithNothingToDoSaysAlreadyInStepAndNothingMore) {
  WriteSyncSettings();
  StorePassword();
  StartShown({{"Bob", "1"}});
  Synchronise();
  ASSERT_EQ(reports.size(), 1);
  Synchronise();
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, u"Already in step."_s);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Information);
  EXPECT_EQ(reports.size(), 1);
  EXPECT_EQ(ListTexts(*Form().ListBox1), QStringList{u"Bob\t1"_s});
}

// A failed sync names the reason in the error box, writes nothing, and the
// window goes on working.
TEST_F(SyncWindowTest, AFailedSyncShowsTheReasonInTheErrorBoxAndLeavesTheWindowWorking) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString reason;
  };
  const Case cases[] = {
      {"a wrong password", [this] { StorePassword(u"not it"_s); },
       u"refused the login of alice: 401"_s},
      {"no settings", [this] { WriteSettings(""); }, u"No address book to sync with"_s},
      {"plain http to another machine",
       [this] { WriteSettings("[Sync]\r\nUrl=http://example.org/dav/\r\nUser=alice\r\n"); },
       u"plain http to another machine"_s},
      // Last: the server stays down.
      {"the server down",
       [this] {
         StorePassword();
         server.Stop();
       },
       u"No answer from 127.0.0.1"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    windows.reset();
    boxes.shown.clear();
    reports.clear();
    WriteSyncSettings();
    c.arrange();
    StartShown({{"Bob", "1"}});
    Synchronise();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(boxes.shown[0].text.contains(c.reason)) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(CardFiles().isEmpty());
    EXPECT_FALSE(QFile::exists(Dir() + u"Kadrel.sync"_s));
    // Still working: the list is there and a contact opens.
    EXPECT_EQ(ListTexts(*Form().ListBox1), QStringList{u"Bob\t1"_s});
    Form().ListBox1->SetItemIndex(0);
    Form().Button_look->click();
    EXPECT_EQ(Form().Edit3->text(), u"Bob"_s);
  }
}

TEST_F(SyncWindowTest, WithoutAKeyringTheSyncAsksForThePasswordAndKeepsItNowhere) {
  WriteSyncSettings();
  doubles.secrets.noService = u"The name org.freedesktop.secrets was not provided"_s;
  typedPassword = RadicaleServer::Password();
  StartShown({{"Bob", "1"}});
  Synchronise();
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked[0], u"Password of alice on 127.0.0.1:"_s);
  ASSERT_EQ(reports.size(), 1) << (boxes.shown.empty() ? "" : boxes.shown[0].text.toStdString());
  EXPECT_EQ(CardFiles().size(), 1);
  // Asked again at the next sync: nothing kept it.
  Synchronise();
  EXPECT_EQ(asked.size(), 2);
  // Cancel at the question: no sync, no box.
  typedPassword.reset();
  boxes.shown.clear();
  Synchronise();
  EXPECT_EQ(asked.size(), 3);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SyncWindowTest, TheProgressDialogSpeaksTheLanguageOfTheSettings) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(c.setting);
    windows.reset();
    steps.clear();
    progressTitles.clear();
    progressCancel.clear();
    WriteSyncSettings(QString::fromLatin1(c.setting));
    StorePassword();
    // A contact new in the book, and a first sync, so that it sends one card.
    QFile::remove(Dir() + u"Kadrel.sync"_s);
    StartShown({{"Person " + std::to_string(static_cast<int>(c.language))}});
    Synchronise();
    ASSERT_EQ(progressTitles.size(), 1);
    EXPECT_EQ(progressTitles[0], Caption("SyncTitle", c.language));
    EXPECT_EQ(progressCancel[0], Caption("ButtonCancel", c.language));
    EXPECT_EQ(steps.first(), Caption("SyncReading", c.language));
    EXPECT_TRUE(steps.contains(Caption("SyncSending", c.language).arg(1).arg(1)))
        << steps.join(u" | "_s).toStdString();
    EXPECT_EQ(steps.back(), Caption("SyncWritingBook", c.language));
  }
}

}  // namespace
