#include <gtest/gtest.h>

#include "CaptionChecks.h"

namespace {

// The letters marked with "&", folded.
QList<QChar> Accelerators(const QString& text) {
  QList<QChar> keys;
  for (qsizetype at = 0; at + 1 < text.size(); ++at)
    if (text[at] == QLatin1Char('&') && text[at + 1] != QLatin1Char('&'))
      keys << text[at + 1].toCaseFolded();
  return keys;
}

TEST(SyncLanguages, EveryLanguageHasEveryTextWithTheSamePlacesToFill) {
  CheckEveryLanguageFillsTheSamePlaces(SyncCaptions());
  for (const CaptionRow& row : SyncCaptions())
    for (Language language : kAllLanguages)
      EXPECT_LE(Accelerators(CaptionText(row, language)).size(), 1)
          << row.component << " in " << LanguageName(language).toStdString();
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
