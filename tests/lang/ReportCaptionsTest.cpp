#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "lang/LanguageTables.h"

namespace {

constexpr Language kAllLanguages[] = {Language::Portuguese, Language::English, Language::Spanish,
                                      Language::French};

// The %1, %2 ... a text is filled in with.
QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression marker(QStringLiteral("%[0-9]"));
  for (const QRegularExpressionMatch& match : marker.globalMatch(text)) found << match.captured();
  return found;
}

TEST(ReportLanguages, EveryLanguageHasEveryTextWithTheSamePlacesToFill) {
  QSet<QString> names;
  for (const CaptionRow& row : ReportCaptions()) {
    SCOPED_TRACE(row.component);
    names << QString::fromUtf8(row.component);
    const QSet<QString> designed = Placeholders(DesignText(row));
    for (Language language : kAllLanguages) {
      SCOPED_TRACE(LanguageName(language).toStdString());
      const QString text = CaptionText(row, language);
      EXPECT_FALSE(text.trimmed().isEmpty());
      EXPECT_EQ(Placeholders(text), designed);
    }
  }
  EXPECT_EQ(names,
            (QSet<QString>{"ImportTitle", "ExportTitle", "ButtonOk", "ImportSummary",
                           "ExportSummary", "BirthdaysSummary", "ImportFailed", "ExportFailed",
                           "ImportPreview", "ButtonCancel"}));
}

TEST(ReportLanguages, TheDesignTextsAreTheEnglishOnes) {
  for (const CaptionRow& row : ReportCaptions()) {
    SCOPED_TRACE(row.component);
    EXPECT_EQ(DesignText(row), CaptionText(row, Language::English));
  }
}

}  // namespace
