#include "sync/Discovery.h"

#include <QStringList>
#include <vector>

#include "sync/DavClient.h"
#include "sync/Multistatus.h"
#include "sync/SyncFailure.h"

namespace {

const QByteArray kAskPlace =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
    "<d:propfind xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:prop>"
    "<d:resourcetype/><d:displayname/><d:current-user-principal/><c:addressbook-home-set/>"
    "</d:prop></d:propfind>";

struct Found {
  QUrl url;
  DavResource resource;
};

std::vector<Found> Ask(DavClient& client, const QUrl& url, const char* depth) {
  const DavReply reply = client.Send("PROPFIND", url, kAskPlace, {{"Depth", depth}});
  if (reply.status != 207)
    throw SyncFailure{QStringLiteral("%1 is no CardDAV address: %2.")
                          .arg(url.toDisplayString(), reply.statusLine)};
  const Multistatus answer = ReadMultistatus(reply.body);
  std::vector<Found> found;
  for (const DavResource& resource : answer.resources)
    found.push_back({reply.url.resolved(QUrl(resource.href)), resource});
  return found;
}

QUrl Principal(DavClient& client, const QUrl& url, const std::vector<Found>& atUrl) {
  for (const Found& found : atUrl)
    if (!found.resource.principal.isEmpty()) return url.resolved(QUrl(found.resource.principal));
  const QUrl wellKnown = url.resolved(QUrl(QStringLiteral("/.well-known/carddav")));
  for (const Found& found : Ask(client, wellKnown, "0"))
    if (!found.resource.principal.isEmpty())
      return wellKnown.resolved(QUrl(found.resource.principal));
  throw SyncFailure{QStringLiteral("%1 names no user principal: no address book found.")
                        .arg(url.toDisplayString())};
}

QString Listed(const std::vector<Found>& books) {
  QStringList names;
  for (const Found& book : books)
    names << (book.resource.displayName.isEmpty()
                  ? book.url.toDisplayString()
                  : QStringLiteral("%1 (%2)").arg(book.resource.displayName,
                                                  book.url.toDisplayString()));
  return names.join(QStringLiteral(", "));
}

bool Named(const Found& book, const QString& name, const QUrl& base) {
  if (name.compare(book.resource.displayName, Qt::CaseInsensitive) == 0) return true;
  QUrl url = base.resolved(QUrl(name));
  if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
  return url == book.url;
}

}  // namespace

QUrl DiscoverAddressBook(DavClient& client, const SyncSettings& settings) {
  const std::vector<Found> atUrl = Ask(client, settings.url, "0");
  for (const Found& found : atUrl)
    if (found.resource.addressBook) return found.url;
  const QUrl principal = Principal(client, settings.url, atUrl);
  QUrl home;
  for (const Found& found : Ask(client, principal, "0"))
    if (!found.resource.home.isEmpty()) home = principal.resolved(QUrl(found.resource.home));
  if (home.isEmpty())
    throw SyncFailure{
        QStringLiteral("%1 names no address book home.").arg(principal.toDisplayString())};
  std::vector<Found> books;
  for (const Found& found : Ask(client, home, "1"))
    if (found.resource.addressBook) books.push_back(found);
  if (books.empty())
    throw SyncFailure{QStringLiteral("%1 holds no address book.").arg(home.toDisplayString())};
  if (books.size() == 1 && settings.book.isEmpty()) return books.front().url;
  for (const Found& book : books)
    if (!settings.book.isEmpty() && Named(book, settings.book, settings.url)) return book.url;
  throw SyncFailure{
      QStringLiteral("%1 address books found; name one as Book in the [Sync] section: %2.")
          .arg(books.size())
          .arg(Listed(books))};
}
