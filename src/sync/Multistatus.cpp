#include "sync/Multistatus.h"

#include <QXmlStreamReader>

namespace {

const QString kDav = QStringLiteral("DAV:");
const QString kCardDav = QStringLiteral("urn:ietf:params:xml:ns:carddav");

bool Is(const QXmlStreamReader& xml, const QString& ns, QLatin1String name) {
  return xml.namespaceUri() == ns && xml.name() == name;
}

int StatusOf(const QString& line) {
  // "HTTP/1.1 404 Not Found"
  return line.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty).toInt();
}

// The text of the first <href> inside the element the reader is on.
QString HrefWithin(QXmlStreamReader& xml) {
  QString href;
  while (xml.readNextStartElement()) {
    if (href.isEmpty() && Is(xml, kDav, QLatin1String("href")))
      href = xml.readElementText().trimmed();
    else
      xml.skipCurrentElement();
  }
  return href;
}

void ReadProp(QXmlStreamReader& xml, DavResource& into) {
  while (xml.readNextStartElement()) {
    if (Is(xml, kDav, QLatin1String("resourcetype"))) {
      while (xml.readNextStartElement()) {
        if (Is(xml, kDav, QLatin1String("collection"))) into.collection = true;
        if (Is(xml, kCardDav, QLatin1String("addressbook"))) into.addressBook = true;
        xml.skipCurrentElement();
      }
    } else if (Is(xml, kDav, QLatin1String("displayname"))) {
      into.displayName = xml.readElementText().trimmed();
    } else if (Is(xml, kDav, QLatin1String("getetag"))) {
      into.etag = xml.readElementText().trimmed().toUtf8();
    } else if (Is(xml, kCardDav, QLatin1String("address-data"))) {
      into.addressData = xml.readElementText().toUtf8();
    } else if (Is(xml, kDav, QLatin1String("current-user-principal"))) {
      into.principal = HrefWithin(xml);
    } else if (Is(xml, kCardDav, QLatin1String("addressbook-home-set"))) {
      into.home = HrefWithin(xml);
    } else if (Is(xml, kDav, QLatin1String("sync-token"))) {
      into.syncToken = xml.readElementText().trimmed();
    } else {
      xml.skipCurrentElement();
    }
  }
}

void ReadPropstat(QXmlStreamReader& xml, DavResource& into) {
  DavResource found;
  int status = 200;
  while (xml.readNextStartElement()) {
    if (Is(xml, kDav, QLatin1String("prop")))
      ReadProp(xml, found);
    else if (Is(xml, kDav, QLatin1String("status")))
      status = StatusOf(xml.readElementText());
    else
      xml.skipCurrentElement();
  }
  if (status != 200) return;
  into.collection |= found.collection;
  into.addressBook |= found.addressBook;
  for (auto [to, from] : {std::pair{&into.displayName, &found.displayName},
                          {&into.principal, &found.principal},
                          {&into.home, &found.home},
                          {&into.syncToken, &found.syncToken}})
    if (!from->isEmpty()) *to = *from;
  if (!found.etag.isEmpty()) into.etag = found.etag;
  if (!found.addressData.isEmpty()) into.addressData = found.addressData;
}

DavResource ReadResponse(QXmlStreamReader& xml) {
  DavResource resource;
  resource.status = 200;
  while (xml.readNextStartElement()) {
    if (Is(xml, kDav, QLatin1String("href")))
      resource.href = xml.readElementText().trimmed();
    else if (Is(xml, kDav, QLatin1String("status")))
      resource.status = StatusOf(xml.readElementText());
    else if (Is(xml, kDav, QLatin1String("propstat")))
      ReadPropstat(xml, resource);
    else
      xml.skipCurrentElement();
  }
  return resource;
}

}  // namespace

Multistatus ReadMultistatus(const QByteArray& body) {
  Multistatus result;
  QXmlStreamReader xml(body);
  if (!xml.readNextStartElement() || !Is(xml, kDav, QLatin1String("multistatus"))) return result;
  while (xml.readNextStartElement()) {
    if (Is(xml, kDav, QLatin1String("response")))
      result.resources.push_back(ReadResponse(xml));
    else if (Is(xml, kDav, QLatin1String("sync-token")))
      result.syncToken = xml.readElementText().trimmed();
    else
      xml.skipCurrentElement();
  }
  result.valid = !xml.hasError();
  return result;
}
