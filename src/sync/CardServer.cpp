#include "sync/CardServer.h"

#include "sync/Multistatus.h"
#include "sync/SyncFailure.h"

namespace {

constexpr qsizetype kBatch = 250;

const QByteArray kListBody =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\"><d:prop><d:getetag/><d:resourcetype/><d:sync-token/>"
    "</d:prop></d:propfind>";

QByteArray Escaped(const QString& text) { return text.toHtmlEscaped().toUtf8(); }

[[noreturn]] void Refused(const QUrl& url, const DavReply& reply) {
  throw SyncFailure{QStringLiteral("%1 answered %2.").arg(url.toDisplayString(), reply.statusLine)};
}

}  // namespace

std::map<QString, QByteArray> CardServer::ListAll(QString& token) {
  const DavReply reply = client_.Send("PROPFIND", book_, kListBody, {{"Depth", "1"}});
  if (reply.status != 207) Refused(book_, reply);
  const Multistatus answer = ReadMultistatus(reply.body);
  if (!answer.valid)
    throw SyncFailure{
        QStringLiteral("%1 gave an answer that is not WebDAV.").arg(book_.toDisplayString())};
  std::map<QString, QByteArray> etags;
  token.clear();
  for (const DavResource& resource : answer.resources) {
    if (resource.collection) {
      if (At(resource.href) == book_) token = resource.syncToken;
      continue;
    }
    if (resource.status == 200) etags[resource.href] = resource.etag;
  }
  return etags;
}

bool CardServer::ListChanges(const QString& token, std::map<QString, QByteArray>& etags,
                             QString& newToken, std::vector<ServerCard>& cards) {
  const QByteArray body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<d:sync-collection xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
      "<d:sync-token>" +
      Escaped(token) +
      "</d:sync-token><d:sync-level>1</d:sync-level><d:prop><d:getetag/><c:address-data/>"
      "</d:prop></d:sync-collection>";
  const DavReply reply = client_.Send("REPORT", book_, body);
  // An expired token: 403 or 409 with valid-sync-token, or a plain 400. A
  // server without sync-collection refuses the first one in its own way.
  if (reply.status == 403 || reply.status == 409 || reply.status == 400 ||
      (token.isEmpty() && reply.status != 207))
    return false;
  if (reply.status != 207) Refused(book_, reply);
  Multistatus answer = ReadMultistatus(reply.body);
  if (!answer.valid) return false;
  std::map<QString, QByteArray> changed = etags;
  std::vector<ServerCard> sent;
  for (DavResource& resource : answer.resources) {
    if (At(resource.href) == book_) continue;
    if (resource.status == 404) {
      changed.erase(resource.href);
    } else if (!resource.etag.isEmpty()) {
      changed[resource.href] = resource.etag;
      // A card without its ETag could not be told apart from a later
      // change, so only those with both are taken as they came.
      if (!resource.addressData.isEmpty())
        sent.push_back({resource.href, resource.etag, std::move(resource.addressData)});
    }
  }
  etags = std::move(changed);
  newToken = answer.syncToken;
  cards = std::move(sent);
  return true;
}

std::vector<ServerCard> CardServer::Fetch(const QStringList& hrefs) {
  std::vector<ServerCard> cards;
  for (qsizetype first = 0; first < hrefs.size(); first += kBatch) {
    QByteArray body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<c:addressbook-multiget xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">"
        "<d:prop><d:getetag/><c:address-data/></d:prop>";
    for (const QString& href : hrefs.mid(first, kBatch))
      body += "<d:href>" + Escaped(href) + "</d:href>";
    body += "</c:addressbook-multiget>";
    const DavReply reply = client_.Send("REPORT", book_, body, {{"Depth", "1"}});
    if (reply.status != 207) Refused(book_, reply);
    for (const DavResource& resource : ReadMultistatus(reply.body).resources)
      if (resource.status == 200 && !resource.addressData.isEmpty())
        cards.push_back({resource.href, resource.etag, resource.addressData});
  }
  return cards;
}

DavReply CardServer::Put(const QString& href, const QByteArray& card, const QByteArray& etag) {
  std::vector<std::pair<QByteArray, QByteArray>> headers{
      {"Content-Type", "text/vcard; charset=utf-8"}};
  if (etag.isEmpty())
    headers.emplace_back("If-None-Match", "*");
  else
    headers.emplace_back("If-Match", etag);
  return client_.Send("PUT", At(href), card, headers);
}

DavReply CardServer::Delete(const QString& href, const QByteArray& etag) {
  return client_.Send("DELETE", At(href), {}, {{"If-Match", etag}});
}

QString CardServer::NewHref(const QString& uid) const {
  return book_.path(QUrl::FullyEncoded) + uid + QStringLiteral(".vcf");
}
