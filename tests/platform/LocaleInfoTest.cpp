#include <gtest/gtest.h>

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "platform/core/LocaleInfo.h"
#include "support/QtPrinters.h"

namespace {

struct FormatCase {
  const char* localeFormat;
  const char* format;  // what the program uses
  char separator;
};

const FormatCase kUsable[] = {
    {"dd/MM/yyyy", "dd/MM/yyyy", '/'},   {"d/M/yy", "d/M/yyyy", '/'},
    {"M/d/yy", "M/d/yyyy", '/'},         {"MM/dd/yy", "MM/dd/yyyy", '/'},
    {"yyyy-MM-dd", "yyyy-MM-dd", '-'},   {"yy/MM/dd", "yyyy/MM/dd", '/'},
    {"dd.MM.yy", "dd.MM.yyyy", '.'},     {"d.M.y", "d.M.yyyy", '.'},
    {"dd-MMM-yyyy", "dd-MMM-yyyy", '-'},
};

TEST(UsableDateFormat, KeepsTheLocaleOrderAndSeparatorAndWidensTheYear) {
  for (const FormatCase& c : kUsable) {
    SCOPED_TRACE(c.localeFormat);
    const UsableDateFormat usable = MakeUsableDateFormat(QString::fromUtf8(c.localeFormat));
    EXPECT_EQ(usable.format, QString::fromUtf8(c.format));
    EXPECT_EQ(usable.separator, QLatin1Char(c.separator));
  }
}

TEST(UsableDateFormat, OwnResultIsUsedUnchanged) {
  for (const FormatCase& c : kUsable) {
    SCOPED_TRACE(c.localeFormat);
    const UsableDateFormat once = MakeUsableDateFormat(QString::fromUtf8(c.localeFormat));
    const UsableDateFormat twice = MakeUsableDateFormat(once.format);
    EXPECT_EQ(twice.format, once.format);
    EXPECT_EQ(twice.separator, once.separator);
  }
}

// Formats whose separator could not be told from the blanks around a number,
// or that do not hold exactly one day, one month and one year between two
// equal separators, give way to a slash, in the order the locale writes the
// fields.
struct UnusableCase {
  const char* localeFormat;
  const char* format;
};

const UnusableCase kUnusable[] = {
    {"d MMM yyyy", "dd/MM/yyyy"},     // the C locale
    {"dd/MM yyyy", "dd/MM/yyyy"},     // two different separators, one a blank
    {"dd/MM-yyyy", "dd/MM/yyyy"},     // two different separators
    {"EEEE d MMMM", "dd/MM/yyyy"},    // no year
    {"yyyy. MM. dd.", "yyyy/MM/dd"},  // a separator of two characters (Hungarian)
    {"yy. M. d.", "yyyy/MM/dd"},      // the same, Korean
    {"y. MM. dd.", "yyyy/MM/dd"},     // one letter for the year
    {"M d, yyyy", "MM/dd/yyyy"},      // month first with a comma
    {"dd--MM--yy", "dd/MM/yyyy"},     // a doubled separator
    {"dd/MM/yyyy/", "dd/MM/yyyy"},    // a trailing separator
    {"/dd/MM/yyyy", "dd/MM/yyyy"},    // a leading separator
    {"d.M.yy.", "dd/MM/yyyy"},        // a trailing full stop
    {"dd/MM", "dd/MM/yyyy"},          // no year
    {"MM/dd", "MM/dd/yyyy"},          // no year, month first
    {"dd/dd/yyyy", "dd/MM/yyyy"},     // no month
    {"ddMMyyyy", "dd/MM/yyyy"},       // no separators
    {"yyyyMMdd", "yyyy/MM/dd"},       // no separators, year first
    {"ddXMMXyyyy", "dd/MM/yyyy"},     // a letter as the separator
    {"dd'MM'yyyy", "dd/MM/yyyy"},     // a quote opens literal text in a format
    {"dd\tMM\tyyyy", "dd/MM/yyyy"},   // a tab is a blank
    {"", "dd/MM/yyyy"},
};

TEST(UsableDateFormat, FallsBackToASlashInTheLocaleOrder) {
  for (const UnusableCase& c : kUnusable) {
    SCOPED_TRACE(c.localeFormat);
    const UsableDateFormat usable = MakeUsableDateFormat(QString::fromUtf8(c.localeFormat));
    EXPECT_EQ(usable.format, QString::fromUtf8(c.format));
    EXPECT_EQ(usable.separator, QLatin1Char('/'));
  }
}

TEST(UsableDateFormat, FieldsInAnOddOrderTakeTheNearestOfTheThreeOrders) {
  const FormatCase cases[] = {
      {"yyyy-dd-MM", "yyyy-MM-dd", '-'},
      {"MM.yyyy.dd", "MM.dd.yyyy", '.'},
      {"dd.yyyy.MM", "dd.MM.yyyy", '.'},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.localeFormat);
    const UsableDateFormat usable = MakeUsableDateFormat(QString::fromUtf8(c.localeFormat));
    EXPECT_EQ(usable.format, QString::fromUtf8(c.format));
    EXPECT_EQ(usable.separator, QLatin1Char(c.separator));
  }
}

TEST(UsableDateFormat, RightToLeftMarksAroundTheSeparatorFallBack) {
  // Arabic locales write d<RLM>/M<RLM>/yyyy: the mark is not a separator of
  // its own and must not end up inside stored birthdays.
  const UsableDateFormat usable = MakeUsableDateFormat(QString::fromUtf8("d\u200F/M\u200F/yyyy"));
  EXPECT_EQ(usable.format, QStringLiteral("dd/MM/yyyy"));
  EXPECT_EQ(usable.separator, QLatin1Char('/'));
}

struct LocaleCase {
  QLocale locale;
  const char* format;
  char separator;
};

TEST(LocaleInfo, FromLocaleTakesTheShortFormatAndTheShortMonthNames) {
  const LocaleCase cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), "M/d/yyyy", '/'},
      {QLocale(QLocale::Portuguese, QLocale::Portugal), "dd/MM/yyyy", '/'},
      {QLocale(QLocale::German, QLocale::Germany), "dd.MM.yyyy", '.'},
      {QLocale(QLocale::Swedish, QLocale::Sweden), "yyyy-MM-dd", '-'},
      {QLocale::c(), "dd/MM/yyyy", '/'},
      {QLocale(QLocale::Hungarian, QLocale::Hungary), "yyyy/MM/dd", '/'},
      {QLocale(QLocale::Korean, QLocale::SouthKorea), "yyyy/MM/dd", '/'},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    const LocaleInfo info = LocaleInfo::FromLocale(c.locale);
    EXPECT_EQ(info.shortDateFormat, QString::fromUtf8(c.format));
    EXPECT_EQ(info.dateSeparator, QLatin1Char(c.separator));
    ASSERT_EQ(info.shortMonthNames.size(), 12);
    for (int month = 1; month <= 12; ++month)
      EXPECT_EQ(info.shortMonthNames[month - 1], c.locale.monthName(month, QLocale::ShortFormat))
          << "month " << month;
  }
}

// Whatever locale the user has, birthdays get a four-digit year and a
// punctuation separator.
TEST(LocaleInfo, EveryKnownLocaleGivesAUsableDateFormat) {
  const QList<QLocale> locales =
      QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
  ASSERT_FALSE(locales.isEmpty());
  for (const QLocale& locale : locales) {
    SCOPED_TRACE((locale.name() + QStringLiteral(" ") + locale.dateFormat(QLocale::ShortFormat))
                     .toStdString());
    const LocaleInfo info = LocaleInfo::FromLocale(locale);
    EXPECT_TRUE(info.dateSeparator.isPunct());
    EXPECT_EQ(info.shortDateFormat.count(QStringLiteral("yyyy")), 1);
    EXPECT_EQ(info.shortDateFormat.count(QLatin1Char('y')), 4);
    EXPECT_EQ(info.shortDateFormat.count(info.dateSeparator), 2);
    EXPECT_EQ(info.shortMonthNames.size(), 12);
    // Only three orders exist, and a year-first locale stays year-first.
    QString order;
    for (const QChar c : info.shortDateFormat)
      if (!order.endsWith(c) && QStringLiteral("dMy").contains(c)) order += c;
    EXPECT_TRUE(order == QStringLiteral("dMy") || order == QStringLiteral("Mdy") ||
                order == QStringLiteral("yMd"))
        << order.toStdString();
    const QString own = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype year = own.indexOf(QLatin1Char('y'));
    const bool yearFirst =
        year >= 0 && year < own.indexOf(QLatin1Char('d')) && year < own.indexOf(QLatin1Char('M'));
    EXPECT_EQ(order == QStringLiteral("yMd"), yearFirst);
  }
}

TEST(LocaleInfo, CollatorIgnoresCase) {
  const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::Portuguese, QLocale::Portugal),
                             QLocale(QLocale::German, QLocale::Germany), QLocale::c()};
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    const QCollator collator = LocaleInfo::FromLocale(locale).MakeCollator();
    EXPECT_EQ(collator.compare(QStringLiteral("ann"), QStringLiteral("Ann")), 0);
    EXPECT_LT(collator.compare(QStringLiteral("alice"), QStringLiteral("Bob")), 0);
    EXPECT_GT(collator.compare(QStringLiteral("Bob"), QStringLiteral("alice")), 0);
    EXPECT_LT(collator.compare(QStringLiteral("ALICE"), QStringLiteral("ann")), 0);
    // Digits compare as text: the list is sorted by name, not by number.
    EXPECT_LT(collator.compare(QStringLiteral("Item10"), QStringLiteral("item9")), 0);

    QStringList names{QStringLiteral("bob"), QStringLiteral("Carol"), QStringLiteral("Alice"),
                      QStringLiteral("alfred")};
    std::sort(names.begin(), names.end(), collator);
    EXPECT_EQ(names, (QStringList{QStringLiteral("alfred"), QStringLiteral("Alice"),
                                  QStringLiteral("bob"), QStringLiteral("Carol")}));
  }
}

TEST(LocaleInfo, CollatorPutsAccentedNamesWithTheirLetter) {
  const QLocale locales[] = {QLocale(QLocale::Portuguese, QLocale::Portugal),
                             QLocale(QLocale::German, QLocale::Germany),
                             QLocale(QLocale::English, QLocale::UnitedStates)};
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    const QCollator collator = LocaleInfo::FromLocale(locale).MakeCollator();
    QStringList names{QString::fromUtf8("Zé"),     QString::fromUtf8("Frank"),
                      QString::fromUtf8("Élodie"), QString::fromUtf8("Edgar"),
                      QString::fromUtf8("Özil"),   QString::fromUtf8("Otto")};
    std::sort(names.begin(), names.end(), collator);
    EXPECT_EQ(names, (QStringList{QString::fromUtf8("Edgar"), QString::fromUtf8("Élodie"),
                                  QString::fromUtf8("Frank"), QString::fromUtf8("Otto"),
                                  QString::fromUtf8("Özil"), QString::fromUtf8("Zé")}));
  }
}

// The lists sort by sort keys, which Qt builds from raw code points when no
// locale is set: capitals first and accented names after z. Every locale,
// the plain C one included, must sort letters alike whatever their case, and
// accented letters beside their base letter.
QStringList SortedByKeys(QStringList names, const QCollator& collator) {
  std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) {
    return collator.sortKey(a).compare(collator.sortKey(b)) < 0;
  });
  return names;
}

const QStringList kMixed{QStringLiteral("Zoe"),      QStringLiteral("bob"),
                         QString::fromUtf8("émile"), QStringLiteral("Carol"),
                         QStringLiteral("alfred"),   QStringLiteral("Alice"),
                         QStringLiteral("zed")};
const QStringList kAlphabetical{QStringLiteral("alfred"),   QStringLiteral("Alice"),
                                QStringLiteral("bob"),      QStringLiteral("Carol"),
                                QString::fromUtf8("émile"), QStringLiteral("zed"),
                                QStringLiteral("Zoe")};

TEST(LocaleInfo, SortKeysIgnoreCaseAndKeepAccentsWithTheirLetter) {
  const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::Portuguese, QLocale::Portugal),
                             QLocale(QLocale::French, QLocale::France)};
  for (const QLocale& locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    EXPECT_EQ(SortedByKeys(kMixed, LocaleInfo::FromLocale(locale).MakeCollator()), kAlphabetical);
  }
}

TEST(LocaleInfo, ListsSortAlphabeticallyWithTheLocaleVariablesCleared) {
  const QStringList settings[] = {{},
                                  {QStringLiteral("LANG=C")},
                                  {QStringLiteral("LC_ALL=C")},
                                  {QStringLiteral("LC_ALL=C.UTF-8")},
                                  {QStringLiteral("LANG=POSIX"), QStringLiteral("LC_COLLATE=C")}};
  for (const QStringList& variables : settings) {
    SCOPED_TRACE(variables.join(' ').toStdString());
    QProcessEnvironment env;
    for (const char* kept : {"PATH", "HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (qEnvironmentVariableIsSet(kept)) env.insert(kept, qEnvironmentVariable(kept));
    for (const QString& variable : variables)
      env.insert(variable.section('=', 0, 0), variable.section('=', 1));
    QProcess sorter;
    sorter.setProcessEnvironment(env);
    sorter.start(QStringLiteral(KADREL_LOCALE_DRIVER), kMixed);
    ASSERT_TRUE(sorter.waitForFinished(60000));
    EXPECT_EQ(sorter.exitCode(), 0) << sorter.readAllStandardError().toStdString();
    QStringList sorted = QString::fromUtf8(sorter.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!sorted.isEmpty() && sorted.back().isEmpty()) sorted.pop_back();
    EXPECT_EQ(sorted, kAlphabetical);
  }
}

}  // namespace
