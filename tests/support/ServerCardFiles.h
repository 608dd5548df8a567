#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The cards of a Radicale book as the files it keeps them in, for the tests
// that change the server behind the sync's back, as a phone's app would, and
// read its side without going through the sync.
class ServerCardFiles {
 protected:
  virtual ~ServerCardFiles() = default;
  // The folder of the book's .vcf files.
  virtual QString ServerFolder() const = 0;

  void PutCard(const QString& file, const QByteArray& card) {
    QFile out(ServerFolder() + QLatin1Char('/') + file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(card);
  }
  void RemoveCard(const QString& file) { QFile::remove(ServerFolder() + QLatin1Char('/') + file); }
  static QByteArray Card(const QString& uid, const QString& fn, const QString& more = {}) {
    return QStringLiteral(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:%2\r\nN:%2;;;;\r\n%3"
               "END:VCARD\r\n")
        .arg(uid, fn, more)
        .toUtf8();
  }
  QStringList CardFiles() const {
    return QDir(ServerFolder()).entryList({QStringLiteral("*.vcf")}, QDir::Files, QDir::Name);
  }
  QByteArray CardBytes(const QString& file) const {
    QFile in(ServerFolder() + QLatin1Char('/') + file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }
};
