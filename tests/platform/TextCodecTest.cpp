#include <gtest/gtest.h>

#include <string>

#include "platform/core/TextCodec.h"

namespace {

TEST(StoreTextCodec, EveryStoredByteComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = FromStored(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(ToStored(text), all);
}

TEST(StoreTextCodec, TheWindowsRangeMapsToItsOwnCharacters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  } const cases[] = {
      {0x80, u'\u20AC'},
      {0x82, u'\u201A'},
      {0x83, u'\u0192'},
      {0x84, u'\u201E'},
      {0x85, u'\u2026'},
      {0x86, u'\u2020'},
      {0x87, u'\u2021'},
      {0x88, u'\u02C6'},
      {0x89, u'\u2030'},
      {0x8A, u'\u0160'},
      {0x8B, u'\u2039'},
      {0x8C, u'\u0152'},
      {0x8E, u'\u017D'},
      {0x91, u'\u2018'},
      {0x92, u'\u2019'},
      {0x93, u'\u201C'},
      {0x94, u'\u201D'},
      {0x95, u'\u2022'},
      {0x96, u'\u2013'},
      {0x97, u'\u2014'},
      {0x98, u'\u02DC'},
      {0x99, u'\u2122'},
      {0x9A, u'\u0161'},
      {0x9B, u'\u203A'},
      {0x9C, u'\u0153'},
      {0x9E, u'\u017E'},
      {0x9F, u'\u0178'},
      // Undefined in the code page: kept as the C1 control of the same value.
      {0x81, u'\u0081'},
      {0x8D, u'\u008D'},
      {0x8F, u'\u008F'},
      {0x90, u'\u0090'},
      {0x9D, u'\u009D'},
      // Outside 0x80-0x9F the code page is Latin-1.
      {0x41, u'A'},
      {0xA0, u'\u00A0'},
      {0xE9, u'\u00E9'},
      {0xFF, u'\u00FF'},
      {0x00, u'\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(FromStored(byte), QString(QChar(c.unicode)));
    EXPECT_EQ(ToStored(QString(QChar(c.unicode))), byte);
  }
}

TEST(StoreTextCodec, CharactersTheCodePageCannotHoldBecomeQuestionMarks) {
  struct Case {
    QString text;
    std::string stored;
  } const cases[] = {
      {QString::fromUtf8("Łódź"),
       "?\xF3"
       "d?"},
      {QString(QChar(0x0080)), "?"},  // a C1 control the code page gives to the euro
      {QString(QChar(0x009F)), "?"},
      {QString::fromUtf8("\xE2\x82\xAC 5"), "\x80 5"},
      {QString::fromUtf8("a\xF0\x9F\x98\x80z"), "a?z"},  // one character outside the basic plane
      {QString(QChar(0xD800)), "?"},                     // a lone surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(ToStored(c.text), c.stored);
  }
}

}  // namespace
