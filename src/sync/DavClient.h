#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <utility>
#include <vector>

// One answer of the server: its status, its status line as it gave it, the
// headers the sync reads, and the body.
struct DavReply {
  int status = 0;
  QString statusLine;  // "412 Precondition Failed"
  QByteArray etag;
  QByteArray location;
  QByteArray body;
  QUrl url;  // where the request ended after redirects
};

// The CardDAV requests over one QNetworkAccessManager, each waited for, with
// basic authentication. Redirects are followed only within the same scheme,
// host and port, and a request keeps its verb and body across them. HTTPS
// trusts the system's store and the certificates of `caFile`; a certificate
// that neither trusts fails the request. What is no answer from the server
// (no network, a refused certificate, a redirect elsewhere) and a refused
// login throw
// SyncFailure.
class DavClient {
 public:
  DavClient(QString user, const QString& password, const QString& caFile);

  DavReply Send(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                const std::vector<std::pair<QByteArray, QByteArray>>& headers = {});

 private:
  DavReply SendOnce(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                    const std::vector<std::pair<QByteArray, QByteArray>>& headers);

  QString user_;
  QNetworkAccessManager manager_;
  QByteArray authorization_;
  QList<QSslCertificate> extraCas_;
};
