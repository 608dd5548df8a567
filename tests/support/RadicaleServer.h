#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// A CardDAV server of the test's own: Debian's Radicale on a free loopback
// port, with its configuration, storage folder and htpasswd file (one user,
// the password hashed by htpasswd) in a temporary folder, never the
// machine's. Over HTTPS when given a certificate and its key. Stopped by its
// own process id.
class RadicaleServer {
 public:
  RadicaleServer();
  ~RadicaleServer();
  RadicaleServer(const RadicaleServer&) = delete;
  RadicaleServer& operator=(const RadicaleServer&) = delete;

  static QString User() { return QStringLiteral("alice"); }
  static QString Password() { return QStringLiteral("wonderland"); }

  // Nothing when the server answers on its port; otherwise why it cannot run
  // here. Again after Stop(), on the same port and storage.
  std::optional<QString> Start(const QString& certificate = {}, const QString& key = {});
  void Stop();

  // "http://127.0.0.1:<port>/" (https when started with a certificate).
  QString BaseUrl() const;
  int Port() const { return port_; }
  // For a benchmark that counts the server's own CPU time.
  qint64 ProcessId() const { return process_.processId(); }
  // Creates an address book collection of the user's, on disk as Radicale
  // keeps them, and gives its URL.
  QString AddBook(const QString& name, const QString& displayName);
  // Where Radicale keeps the cards of that book: one .vcf file a card.
  QString BookFolder(const QString& name) const;
  QString Log() const;

 private:
  QTemporaryDir folder_;
  QProcess process_;
  int port_ = 0;
  bool https_ = false;
};
