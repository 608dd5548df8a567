#include <QAccessible>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "syncwindow/SyncWindowFixture.h"

namespace {

using namespace Qt::StringLiterals;

class SyncSettingsTest : public SyncWindowTest {
 protected:
  // Opens the dialog from the menu and hands it to `work`, which types and
  // presses as a user does.
  void OpenSettings(std::function<void(SyncSettingsDialog&)> work) {
    onSettings = [this, work](SyncSettingsDialog& dialog) {
      opened = &dialog;
      work(dialog);
    };
    Find<QAction>("PopSyncSettings1")->trigger();
  }
  static void Type(QLineEdit* field, const QString& text) {
    field->clear();
    QTest::keyClicks(field, text);
  }
  void Fill(SyncSettingsDialog& dialog, const QString& url, const QString& password) {
    Type(dialog.EditUrl, url);
    Type(dialog.EditUser, RadicaleServer::User());
    Type(dialog.EditPassword, password);
  }
  SyncSettingsDialog* opened = nullptr;
};

TEST_F(SyncSettingsTest, TestShowsTheBookFoundOrTheExactReason) {
  struct Case {
    const char* what;
    QString url;  // %1: the server's base address
    QString password;
    QString shown;
  };
  const Case cases[] = {
      {"the book itself", u"%1alice/contacts/"_s, RadicaleServer::Password(),
       u"Address book found: %1alice/contacts/"_s},
      {"the server's base address", u"%1"_s, RadicaleServer::Password(),
       u"Address book found: %1alice/contacts/"_s},
      {"a wrong password", u"%1"_s, u"not it"_s,
       u"127.0.0.1 refused the login of alice: 401 Unauthorized."_s},
      {"no address book there", u"%1alice/nothing/"_s, RadicaleServer::Password(),
       u"%1alice/nothing/ is no CardDAV address: 404 Not Found."_s},
      {"no server there", u"http://127.0.0.1:1/"_s, RadicaleServer::Password(),
       u"No answer from 127.0.0.1: Connection refused."_s},
      {"plain http elsewhere", u"http://example.org/"_s, RadicaleServer::Password(),
       u"Url http://example.org/ is plain http to another machine: use https."_s},
  };
  StartShown();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QString shown;
    OpenSettings([&](SyncSettingsDialog& dialog) {
      Fill(dialog, QString(c.url).replace(u"%1"_s, server.BaseUrl()), c.password);
      dialog.ButtonTest->click();
      shown = dialog.LabelResult->text();
      dialog.ButtonCancel->click();
    });
    EXPECT_EQ(shown, QString(c.shown).replace(u"%1"_s, server.BaseUrl()));
  }
  // Testing writes nothing.
  EXPECT_FALSE(QFile::exists(SettingsFile()) && ReadWholeFile(SettingsFile()).contains("[Sync]"));
  EXPECT_TRUE(doubles.secrets.stored.empty());
}

// A server whose certificate no authority of the system's vouches for.
TEST(SyncSettingsOverHttps, TestNamesAnUntrustedCertificateBySubjectAndReason) {
  QTemporaryDir keys;
  QProcess openssl;
  openssl.setWorkingDirectory(keys.path());
  openssl.start(u"openssl"_s,
                {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"2"_s,
                 u"-subj"_s, u"/CN=127.0.0.1"_s, u"-addext"_s, u"subjectAltName=IP:127.0.0.1"_s,
                 u"-keyout"_s, u"server.key"_s, u"-out"_s, u"server.pem"_s});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
    GTEST_SKIP() << "openssl could not make a certificate";
  RadicaleServer server;
  if (auto problem = server.Start(keys.filePath(u"server.pem"_s), keys.filePath(u"server.key"_s)))
    GTEST_SKIP() << problem->toStdString();
  ProgramFolder folder;
  MemorySecrets secrets;
  ScriptedMessageBoxes boxes;
  SyncSettingsDialog dialog(folder.Dir(), SystemFileOps(), secrets, boxes, u" Kadrel"_s, nullptr);
  dialog.EditUrl->setText(server.BaseUrl());
  dialog.EditUser->setText(RadicaleServer::User());
  dialog.EditPassword->setText(RadicaleServer::Password());
  dialog.ButtonTest->click();
  const QString shown = dialog.LabelResult->text();
  EXPECT_TRUE(shown.startsWith(u"The certificate of 127.0.0.1 is not trusted: "_s))
      << shown.toStdString();
  EXPECT_TRUE(shown.contains(u"self-signed"_s)) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(u"(subject: 127.0.0.1)."_s)) << shown.toStdString();
}

TEST_F(SyncSettingsTest, OkWritesTheSettingsAndPutsThePasswordInTheKeyringOnly) {
  StartShown();
  OpenSettings([&](SyncSettingsDialog& dialog) {
    Fill(dialog, bookUrl, RadicaleServer::Password());
    dialog.ButtonOk->click();
  });
  EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
  const QByteArray ini = ReadWholeFile(SettingsFile());
  EXPECT_TRUE(ini.contains("[Sync]\r\nUrl=" + bookUrl.toUtf8() + "\r\nUser=alice\r\n"))
      << ini.toStdString();
  EXPECT_EQ(doubles.secrets.stored, (std::map<QString, QString>{{SecretKey(), u"wonderland"_s}}));
  // The sync then needs nothing more.
  Synchronise();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(reports.size() + boxes.shown.size(), 1u);
  EXPECT_TRUE(FilesHolding("wonderland").isEmpty())
      << FilesHolding("wonderland").join(u", "_s).toStdString();

  // Opened again, it shows what is set, and OK without a password typed
  // keeps the one stored.
  OpenSettings([&](SyncSettingsDialog& dialog) {
    EXPECT_EQ(dialog.EditUrl->text(), bookUrl);
    EXPECT_EQ(dialog.EditUser->text(), u"alice"_s);
    EXPECT_TRUE(dialog.EditPassword->text().isEmpty());
    EXPECT_EQ(dialog.EditPassword->echoMode(), QLineEdit::Password);
    dialog.ButtonOk->click();
  });
  EXPECT_EQ(doubles.secrets.stored[SecretKey()], u"wonderland"_s);
}

TEST_F(SyncSettingsTest, CancelWritesNothing) {
  WriteSettings("[Preferences]\r\nLanguage=English\r\n");
  const QByteArray before = ReadWholeFile(SettingsFile());
  StartShown();
  OpenSettings([&](SyncSettingsDialog& dialog) {
    Fill(dialog, bookUrl, RadicaleServer::Password());
    dialog.ButtonCancel->click();
  });
  EXPECT_EQ(ReadWholeFile(SettingsFile()), before);
  EXPECT_TRUE(doubles.secrets.stored.empty());
}

TEST_F(SyncSettingsTest, WithoutAKeyringOkSaysSoAndStoresThePasswordNowhere) {
  doubles.secrets.noService = u"no Secret Service on the bus"_s;
  StartShown();
  OpenSettings([&](SyncSettingsDialog& dialog) {
    Fill(dialog, bookUrl, RadicaleServer::Password());
    dialog.ButtonOk->click();
  });
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text,
            u"No keyring answers (no Secret Service on the bus): the password was not stored, "
            "and each sync asks for it."_s);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Warning);
  EXPECT_TRUE(ReadWholeFile(SettingsFile()).contains("User=alice"));
  EXPECT_TRUE(FilesHolding("wonderland").isEmpty());
}

TEST_F(SyncSettingsTest, OkRefusesAnAddressItCannotUseAndWritesNothing) {
  StartShown();
  bool stillOpen = false;
  OpenSettings([&](SyncSettingsDialog& dialog) {
    Fill(dialog, u"ftp://127.0.0.1/"_s, RadicaleServer::Password());
    dialog.ButtonOk->click();
    stillOpen = dialog.result() != QDialog::Accepted;
  });
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Error);
  EXPECT_TRUE(boxes.shown[0].text.contains(u"is not an http or https address"_s));
  EXPECT_FALSE(QFile::exists(SettingsFile()) && ReadWholeFile(SettingsFile()).contains("[Sync]"));
  EXPECT_TRUE(doubles.secrets.stored.empty());
}

TEST_F(SyncSettingsTest,
       AFixedWindowOfTheMainWindowsWithItsFieldsNamedByTheirLabelsInTheChosenLanguage) {
  struct Case {
    const char* setting;
    QString title, url, user, password;
  };
  const Case cases[] = {
      {"English", u"Sync settings"_s, u"Server address"_s, u"User name"_s, u"Password"_s},
      {"Fran\xE7"
       "ais",
       u"R\u00E9glages de synchronisation"_s, u"Adresse du serveur"_s, u"Nom d'utilisateur"_s,
       u"Mot de passe"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    windows.reset();
    WriteSettings(QByteArray("[Preferences]\r\nLanguage=") + c.setting + "\r\n");
    StartShown();
    OpenSettings([&](SyncSettingsDialog& dialog) {
      // A small window of its own, fixed, owned by the main window.
      EXPECT_EQ(dialog.parentWidget(), &Form());
      EXPECT_TRUE(dialog.isWindow());
      EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
      EXPECT_EQ(dialog.windowTitle(), c.title);
      const auto name = [](QWidget* field) {
        return QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name);
      };
      EXPECT_EQ(name(dialog.EditUrl), c.url);
      EXPECT_EQ(name(dialog.EditUser), c.user);
      EXPECT_EQ(name(dialog.EditPassword), c.password);
      dialog.ButtonCancel->click();
    });
    ASSERT_NE(opened, nullptr);
  }
}

// The labels' lengths differ from one language to the next; the fields
// still stand in one column, each clear of its label and inside the window.
TEST_F(SyncSettingsTest, TheFieldsStandInOneColumnInEveryLanguage) {
  for (const char* setting : {"Portugu\xEAs", "English", "Espa\xF1ol",
                              "Fran\xE7"
                              "ais"}) {
    SCOPED_TRACE(setting);
    windows.reset();
    WriteSettings(QByteArray("[Preferences]\r\nLanguage=") + setting + "\r\n");
    StartShown();
    OpenSettings([&](SyncSettingsDialog& dialog) {
      const std::pair<QLabel*, QLineEdit*> rows[] = {{dialog.LabelUrl, dialog.EditUrl},
                                                     {dialog.LabelUser, dialog.EditUser},
                                                     {dialog.LabelPassword, dialog.EditPassword}};
      for (const auto& [label, field] : rows) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_EQ(field->geometry().left(), dialog.EditUrl->geometry().left());
        EXPECT_EQ(field->geometry().right(), dialog.EditUrl->geometry().right());
        EXPECT_LT(label->geometry().right(), field->geometry().left());
        EXPECT_LE(field->geometry().right(), dialog.width() - 4);
      }
      dialog.ButtonCancel->click();
    });
  }
}

}  // namespace
