#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <map>
#include <vector>

#include "sync/DavClient.h"

// A card on the server: where it is, its ETag and its text.
struct ServerCard {
  QString href;
  QByteArray etag;
  QByteArray card;
};

// The requests on one address book collection.
class CardServer {
 public:
  CardServer(DavClient& client, QUrl book) : client_(client), book_(std::move(book)) {}

  const QUrl& Book() const { return book_; }
  // Every card's href and ETag, and the collection's sync token (empty when
  // it gives none).
  std::map<QString, QByteArray> ListAll(QString& token);
  // What changed since `token`, applied to `etags` (deletions removed), and
  // the new token; from an empty token, every card. The cards that changed
  // come along in `cards` where the server sends their text in the report
  // itself (most do), which saves fetching them again. False when the
  // server no longer takes the token, or has no sync-collection: then
  // nothing was changed.
  bool ListChanges(const QString& token, std::map<QString, QByteArray>& etags, QString& newToken,
                   std::vector<ServerCard>& cards);
  // The cards of `hrefs`, by addressbook-multiget in batches; those gone
  // meanwhile are missing from the answer.
  std::vector<ServerCard> Fetch(const QStringList& hrefs);
  // PUT with If-Match `etag`, or If-None-Match: * when it is empty.
  DavReply Put(const QString& href, const QByteArray& card, const QByteArray& etag);
  DavReply Delete(const QString& href, const QByteArray& etag);
  // The href a new card of that UID goes to.
  QString NewHref(const QString& uid) const;

 private:
  QUrl At(const QString& href) const { return book_.resolved(QUrl(href)); }

  DavClient& client_;
  QUrl book_;
};
