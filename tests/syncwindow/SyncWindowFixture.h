#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <functional>

#include "dialogs/ReportWindow.h"
#include "support/MainWindowFixture.h"
#include "support/RadicaleServer.h"
#include "support/ServerCardFiles.h"
#include "sync/SyncSettings.h"
#include "syncwindow/SyncPassword.h"
#include "syncwindow/SyncProgressDialog.h"
#include "syncwindow/SyncSettingsDialog.h"

// The main window on a program folder of its own beside a Radicale of its
// own, with the [Sync] settings that join them and the password in the
// keyring double. The dialogs a sync opens are worked as a user does: the
// progress dialog is left running (or cancelled, when the test says so) and
// watched until the sync ends, the report is read and closed, a password is
// typed when asked.
class SyncWindowTest : public MainWindowTest, protected ServerCardFiles {
 protected:
  void SetUp() override {
    if (const std::optional<QString> problem = server.Start())
      GTEST_SKIP() << problem->toStdString();
    bookUrl = server.AddBook(QStringLiteral("contacts"), QStringLiteral("Contacts"));
    modal.onExec = [this](QDialog& dialog) { return Work(dialog); };
  }

  void WriteSyncSettings(const QString& language = {}) {
    QByteArray text = QStringLiteral("[Sync]\r\nUrl=%1\r\nUser=%2\r\n")
                          .arg(bookUrl, RadicaleServer::User())
                          .toUtf8();
    if (!language.isEmpty()) text += "[Preferences]\r\nLanguage=" + language.toLatin1() + "\r\n";
    WriteSettings(text);
  }
  QString SecretKey() const {
    return SyncSecretKey(SyncSettingsOf(bookUrl, RadicaleServer::User()));
  }
  void StorePassword(const QString& password = RadicaleServer::Password()) {
    doubles.secrets.stored[SecretKey()] = password;
  }

  void Synchronise() { Find<QAction>("PopSync1")->trigger(); }

  int Work(QDialog& dialog) {
    if (auto* progress = qobject_cast<SyncProgressDialog*>(&dialog)) return Watch(*progress);
    if (auto* report = qobject_cast<ReportWindow*>(&dialog)) {
      reports << report->Text();
      return QDialog::Accepted;
    }
    if (auto* settings = qobject_cast<SyncSettingsDialog*>(&dialog)) {
      if (onSettings) onSettings(*settings);
      return settings->result();
    }
    if (auto* ask = qobject_cast<QInputDialog*>(&dialog)) {
      asked << ask->labelText();
      if (!typedPassword) return QDialog::Rejected;
      ask->setTextValue(*typedPassword);
      return QDialog::Accepted;
    }
    return QDialog::Rejected;
  }

  // Runs the window's event loop, as the dialog's own would, until the sync
  // closes the dialog; records each step it showed.
  int Watch(SyncProgressDialog& progress) {
    bool closed = false;
    QObject::connect(&progress, &QDialog::finished, [&closed] { closed = true; });
    QObject::connect(&progress, &SyncProgressDialog::Stepped, [this](const QString& step) {
      if (steps.isEmpty() || steps.back() != step) steps << step;
    });
    // The step it opened with, before the sync's first word.
    steps << progress.LabelStep->text();
    const QDeadlineTimer deadline(240000);
    while (!closed && !deadline.hasExpired()) {
      if (onProgress) onProgress(progress);
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(1);
    }
    EXPECT_TRUE(closed) << "the sync did not end";
    progressTitles << progress.windowTitle();
    progressCancel << progress.ButtonCancel->text();
    return progress.result();
  }

  QString ServerFolder() const override { return server.BookFolder(QStringLiteral("contacts")); }
  // Every card's text, as Radicale keeps them on disk.
  QByteArray AllCards() const {
    QByteArray all;
    for (const QString& name : CardFiles()) all += CardBytes(name);
    return all;
  }
  // The files of the program folder that hold `text`, by name.
  QStringList FilesHolding(const QByteArray& text) const {
    QStringList holding;
    QDirIterator it(Dir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) holding << it.fileName();
    }
    return holding;
  }
  // The list's names, the part of each line before its first tab.
  QStringList ListNames() {
    QStringList names;
    for (const QString& line : ListTexts(*Form().ListBox1))
      names << line.section(QLatin1Char('\t'), 0, 0);
    return names;
  }

  RadicaleServer server;
  QString bookUrl;
  QStringList reports;
  QStringList steps;
  QStringList progressTitles;
  QStringList progressCancel;
  QStringList asked;
  std::optional<QString> typedPassword;
  std::function<void(SyncSettingsDialog&)> onSettings;
  std::function<void(SyncProgressDialog&)> onProgress;
};
