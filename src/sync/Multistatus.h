#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// One <response> of a WebDAV multistatus answer, with the properties the
// sync asks for (those found with status 200).
struct DavResource {
  QString href;    // as the server wrote it
  int status = 0;  // the response's own status (404: gone, in a sync report), else 200
  bool collection = false;
  bool addressBook = false;
  QString displayName;
  QByteArray etag;
  QByteArray addressData;  // the card, UTF-8
  QString principal;       // current-user-principal's href
  QString home;            // addressbook-home-set's href
  QString syncToken;
};

struct Multistatus {
  std::vector<DavResource> resources;
  QString syncToken;  // a sync report's new token
  bool valid = false;
};

Multistatus ReadMultistatus(const QByteArray& xml);
