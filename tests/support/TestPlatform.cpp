#include "support/TestPlatform.h"

LocaleInfo EnglishLocale() {
  LocaleInfo locale;
  locale.shortDateFormat = QStringLiteral("dd/MM/yyyy");
  locale.dateSeparator = QLatin1Char('/');
  locale.collationLocale = QLocale(QLocale::English, QLocale::UnitedStates);
  for (int m = 1; m <= 12; ++m)
    locale.shortMonthNames << locale.collationLocale.monthName(m, QLocale::ShortFormat);
  return locale;
}

TestPlatform::TestPlatform(const QString& programDir)
    : executablePath(programDir + QStringLiteral("Kadrel")) {}

Platform TestPlatform::MakePlatform() {
  return Platform{.messages = boxes,
                  .modal = modal,
                  .shell = shell,
                  .serial = serial,
                  .printer = realPrinter ? *realPrinter : printer,
                  .clipboard = clipboard,
                  .fileDialogs = fileDialogs,
                  .files = *files,
                  .secrets = realSecrets ? *realSecrets : secrets,
                  .clock = clock,
                  .locale = locale,
                  .executablePath = executablePath};
}

FailingFileOps& TestPlatform::UseFailingFiles() {
  files = &failing_;
  return failing_;
}
