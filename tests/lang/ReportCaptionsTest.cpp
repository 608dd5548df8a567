#include <gtest/gtest.h>

#include "CaptionChecks.h"

namespace {

TEST(ReportLanguages, EveryLanguageHasEveryTextWithTheSamePlacesToFill) {
  EXPECT_EQ(CheckEveryLanguageFillsTheSamePlaces(ReportCaptions()),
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
