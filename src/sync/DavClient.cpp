#include "sync/DavClient.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QStringList>

#include "sync/SyncFailure.h"

namespace {

constexpr int kMaxRedirects = 5;
constexpr int kTransferTimeoutMs = 60000;

bool SameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

DavClient::DavClient(QString user, const QString& password, const QString& caFile)
    : user_(std::move(user)) {
  authorization_ = "Basic " + (user_ + QLatin1Char(':') + password).toUtf8().toBase64();
  if (caFile.isEmpty()) return;
  extraCas_ = QSslCertificate::fromPath(caFile, QSsl::Pem);
  if (extraCas_.isEmpty()) extraCas_ = QSslCertificate::fromPath(caFile, QSsl::Der);
  if (extraCas_.isEmpty())
    throw SyncFailure{QStringLiteral("CaFile %1 holds no certificate.").arg(caFile)};
}

DavReply DavClient::Send(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                         const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
  QUrl at = url;
  for (int hop = 0;; ++hop) {
    DavReply reply = SendOnce(verb, at, body, headers);
    if (reply.status < 300 || reply.status >= 400 || reply.status == 304) return reply;
    const QUrl next = at.resolved(QUrl(QString::fromUtf8(reply.location)));
    if (hop == kMaxRedirects)
      throw SyncFailure{QStringLiteral("%1 redirects too often.").arg(url.toDisplayString())};
    // Credentials go only where the user sent them.
    if (!SameOrigin(next, url))
      throw SyncFailure{QStringLiteral("%1 redirects to %2, another server: refused.")
                            .arg(at.toDisplayString(), next.toDisplayString())};
    at = next;
  }
}

DavReply DavClient::SendOnce(const QByteArray& verb, const QUrl& url, const QByteArray& body,
                             const std::vector<std::pair<QByteArray, QByteArray>>& headers) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::ManualRedirectPolicy);
  request.setTransferTimeout(kTransferTimeoutMs);
  request.setRawHeader("Authorization", authorization_);
  request.setRawHeader("User-Agent", "Kadrel");
  for (const auto& [name, value] : headers) request.setRawHeader(name, value);
  if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
    request.setRawHeader("Content-Type", "application/xml; charset=utf-8");
  if (url.scheme() == QLatin1String("https")) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extraCas_.isEmpty()) tls.addCaCertificates(extraCas_);
    request.setSslConfiguration(tls);
  }
  QBuffer data;
  data.setData(body);
  data.open(QIODevice::ReadOnly);
  QNetworkReply* reply = manager_.sendCustomRequest(request, verb, &data);
  QStringList tlsErrors;
  QString subject;
  QObject::connect(reply, &QNetworkReply::sslErrors, [&](const QList<QSslError>& errors) {
    for (const QSslError& error : errors) {
      tlsErrors << error.errorString();
      if (subject.isEmpty() && !error.certificate().isNull())
        subject = error.certificate().subjectDisplayName();
    }
  });
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec();
  reply->deleteLater();
  DavReply answer;
  answer.url = url;
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (!tlsErrors.isEmpty())
    throw SyncFailure{QStringLiteral("The certificate of %1 is not trusted: %2 (subject: %3).")
                          .arg(url.host(), tlsErrors.join(QStringLiteral("; ")), subject)};
  if (answer.status == 0)
    throw SyncFailure{
        QStringLiteral("No answer from %1: %2.").arg(url.host(), reply->errorString())};
  answer.statusLine =
      QStringLiteral("%1 %2")
          .arg(answer.status)
          .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
  if (answer.status == 401)
    throw SyncFailure{QStringLiteral("%1 refused the login of %2: %3.")
                          .arg(url.host(), user_, answer.statusLine)};
  answer.etag = reply->rawHeader("ETag");
  answer.location = reply->rawHeader("Location");
  answer.body = reply->readAll();
  return answer;
}
