#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <ostream>

// Failures show Qt text as text rather than as bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(QChar c, std::ostream* out) {
  *out << '\'' << QString(c).toStdString() << "' (U+" << std::hex
       << static_cast<unsigned>(c.unicode()) << std::dec << ')';
}

inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << '{';
  for (qsizetype i = 0; i < list.size(); ++i) {
    if (i > 0) *out << ", ";
    PrintTo(list[i], out);
  }
  *out << '}';
}
