#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "lang/LanguageTables.h"

namespace {

constexpr Language kAllLanguages[] = {Language::Portuguese, Language::English, Language::Spanish,
                                      Language::French};

QSet<QString> Placeholders(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression marker(QStringLiteral("%[0-9]"));
  for (const QRegularExpressionMatch& match : marker.globalMatch(text)) found << match.captured();
  return found;
}

// The letters marked with "&", folded.
QList<QChar> Accelerators(const QString& text) {
  QList<QChar> keys;
  for (qsizetype at = 0; at + 1 < text.size(); ++at)
    if (text[at] == QLatin1Char('&') && text[at + 1] != QLatin1Char('&'))
      keys << text[at + 1].toCaseFolded();
  return keys;
}

TEST(SyncLanguages, EveryLanguageHasEveryTextWithTheSamePlacesToFill) {
  QSet<QString> names;
  for (const CaptionRow& row : SyncCaptions()) {
    SCOPED_TRACE(row.component);
    EXPECT_FALSE(names.contains(QString::fromUtf8(row.component))) << "listed twice";
    names << QString::fromUtf8(row.component);
    const QSet<QString> designed = Placeholders(DesignText(row));
    for (Language language : kAllLanguages) {
      SCOPED_TRACE(LanguageName(language).toStdString());
      const QString text = CaptionText(row, language);
      EXPECT_FALSE(text.trimmed().isEmpty());
      EXPECT_EQ(Placeholders(text), designed);
      EXPECT_LE(Accelerators(text).size(), 1);
    }
  }
}

// The settings dialog's labels and its Test button are reached by their
// letters; two alike would leave one out of reach.
TEST(SyncLanguages, TheSettingsDialogsAcceleratorsDifferInEachLanguage) {
  for (Language language : kAllLanguages) {
    SCOPED_TRACE(LanguageName(language).toStdString());
    QList<QChar> keys;
    for (const char* row : {"LabelUrl", "LabelUser", "LabelPassword", "ButtonTest"})
      keys << Accelerators(CaptionText(*FindCaption(SyncCaptions(), row), language));
    ASSERT_EQ(keys.size(), 4);
    EXPECT_EQ(QSet<QChar>(keys.begin(), keys.end()).size(), 4);
  }
}

}  // namespace
