#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <span>

#include "lang/LanguageTables.h"

inline constexpr Language kAllLanguages[] = {Language::Portuguese, Language::English,
                                             Language::Spanish, Language::French};

// The %1, %2 ... a text is filled in with.
inline QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression marker(QStringLiteral("%[0-9]"));
  for (const QRegularExpressionMatch& match : marker.globalMatch(text)) found << match.captured();
  return found;
}

// Every row of a table has a text in every language, with the same places to
// fill as its design text, and no row is listed twice. Gives the rows' names.
inline QSet<QString> CheckEveryLanguageFillsTheSamePlaces(std::span<const CaptionRow> rows) {
  QSet<QString> names;
  for (const CaptionRow& row : rows) {
    SCOPED_TRACE(row.component);
    EXPECT_FALSE(names.contains(QString::fromUtf8(row.component))) << "listed twice";
    names << QString::fromUtf8(row.component);
    const QSet<QString> designed = Placeholders(DesignText(row));
    for (Language language : kAllLanguages) {
      SCOPED_TRACE(LanguageName(language).toStdString());
      const QString text = CaptionText(row, language);
      EXPECT_FALSE(text.trimmed().isEmpty());
      EXPECT_EQ(Placeholders(text), designed);
    }
  }
  return names;
}
