#pragma once

#include <QByteArray>
#include <QString>
#include <string>
#include <vector>

// Data files built byte by byte, for tests where the stored format is the
// point.
struct RawContact {
  std::string name;
  std::string phone = {};
  std::string birthday = {};
  std::string address = {};
};

// One 284-byte record: each field a length byte and its capacity of bytes.
QByteArray RawRecord(const RawContact& contact);
void WriteRawFile(const QString& path, const std::vector<RawContact>& contacts,
                  const QByteArray& tail = QByteArray());
QByteArray ReadWholeFile(const QString& path);
void WriteWholeFile(const QString& path, const QByteArray& bytes);
