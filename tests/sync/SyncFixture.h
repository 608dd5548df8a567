#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exchange/Exchange.h"
#include "platform/core/FileOps.h"
#include "store/TContactFile.h"
#include "support/ContactFiles.h"
#include "support/ProgramFolder.h"
#include "support/RadicaleServer.h"
#include "support/ServerCardFiles.h"
#include "sync/DavClient.h"
#include "sync/Synchronizer.h"

class FixedSecrets : public SyncSecrets {
 public:
  explicit FixedSecrets(QString password) : password_(std::move(password)) {}
  std::optional<QString> Password(const SyncSettings&) override { return password_; }

 private:
  QString password_;
};

// A card on the server as Python's vobject reads Radicale's file of it.
struct StoredCard {
  QString file;
  QString fn;
  QString uid;
  QStringList tels;
  QStringList emails;
};

// A book beside a Radicale of its own, and the [Sync] settings that join them.
class SyncTest : public ::testing::Test, protected ServerCardFiles {
 protected:
  void SetUp() override {
    if (const std::optional<QString> problem = StartServer())
      GTEST_SKIP() << problem->toStdString();
  }

  virtual std::optional<QString> StartServer() {
    if (auto problem = server.Start()) return problem;
    bookUrl = server.AddBook(QStringLiteral("contacts"), QStringLiteral("Contacts"));
    WriteSyncSettings(bookUrl);
    return std::nullopt;
  }

  void WriteSyncSettings(const QString& url, const QString& extra = {}) {
    folder.WriteSettings(QStringLiteral("[Sync]\r\nUrl=%1\r\nUser=%2\r\n%3")
                             .arg(url, RadicaleServer::User(), extra)
                             .toUtf8());
  }

  SyncResult Sync(SyncOptions options = {}) {
    FixedSecrets secrets(password);
    return Synchronize(folder.Dir(), secrets, SystemExchangeSettings(), options, SystemFileOps());
  }

  void WriteBook(const std::vector<RawContact>& contacts) {
    std::vector<TContactRecord> records;
    for (const RawContact& contact : contacts) records.push_back(Record(contact));
    TContactFile file(folder.Dir());
    file.CreateIfMissing();
    file.ReplaceAll(records);
  }

  std::vector<TContactRecord> Book() {
    TContactFile file(folder.Dir());
    file.CreateIfMissing();
    std::vector<TContactRecord> records(static_cast<std::size_t>(file.RecordCount()));
    file.Rewind();
    for (TContactRecord& record : records) file.ReadNext(record);
    return records;
  }
  std::vector<std::string> BookNames() {
    std::vector<std::string> names;
    for (const TContactRecord& record : Book()) names.emplace_back(record.Name.value());
    std::sort(names.begin(), names.end());
    return names;
  }

  QString ServerFolder() const override { return server.BookFolder(bookName); }
  // Another client's PUT of a card, or its DELETE when `card` is empty.
  void WriteOverHttp(const QString& file, const QByteArray& card) {
    DavClient client(RadicaleServer::User(), RadicaleServer::Password(), {});
    const QUrl url = QUrl(bookUrl).resolved(QUrl(file));
    const DavReply reply = card.isEmpty()
                               ? client.Send("DELETE", url)
                               : client.Send("PUT", url, card, {{"Content-Type", "text/vcard"}});
    EXPECT_LT(reply.status, 300) << reply.statusLine.toStdString();
  }

  // The server's side read on its own: Radicale's files through vobject.
  std::vector<StoredCard> ServerCards() {
    static const char kScript[] = R"(
import json, os, sys, vobject
out = []
for name in sorted(os.listdir(sys.argv[1])):
    if not name.endswith('.vcf'):
        continue
    with open(os.path.join(sys.argv[1], name), encoding='utf-8') as f:
        card = vobject.readOne(f.read())
    get = lambda key: [p.value for p in card.contents.get(key, [])]
    out.append({'file': name, 'fn': card.fn.value, 'uid': get('uid')[0] if get('uid') else '',
                'tel': get('tel'), 'email': get('email')})
print(json.dumps(out))
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(kScript), ServerFolder()});
    EXPECT_TRUE(python.waitForFinished(30000));
    const QByteArray output = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::vector<StoredCard> cards;
    for (const QJsonValue& value : QJsonDocument::fromJson(output).array()) {
      const QJsonObject o = value.toObject();
      StoredCard card{o[QStringLiteral("file")].toString(),
                      o[QStringLiteral("fn")].toString(),
                      o[QStringLiteral("uid")].toString(),
                      {},
                      {}};
      for (const QJsonValue& tel : o[QStringLiteral("tel")].toArray()) card.tels << tel.toString();
      for (const QJsonValue& mail : o[QStringLiteral("email")].toArray())
        card.emails << mail.toString();
      cards.push_back(card);
    }
    return cards;
  }
  std::vector<std::string> ServerNames() {
    std::vector<std::string> names;
    for (const StoredCard& card : ServerCards()) names.push_back(card.fn.toStdString());
    std::sort(names.begin(), names.end());
    return names;
  }

  QByteArray StateBytes() const {
    QFile in(folder.Dir() + QStringLiteral("Kadrel.sync"));
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  RadicaleServer server;
  ProgramFolder folder;
  QString bookName = QStringLiteral("contacts");  // the one whose folder the checks read
  QString bookUrl;
  QString password = RadicaleServer::Password();
};
