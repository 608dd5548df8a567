// tel: links as a browser or a mail program hands them over: the number a
// modem dials, or the reason none is dialled.
#include <gtest/gtest.h>

#include <QString>

#include "support/QtPrinters.h"
#include "telephony/TelLink.h"

namespace {

struct Dialled {
  const char* link;
  const char* number;
};

const Dialled kDialled[] = {
    {"tel:+351-21-000-0000", "+351210000000"},
    {"TEL:+351.21.000.0000", "+351210000000"},
    {"tel:(021) 000 00 00", "0210000000"},
    {"tel:7042;phone-context=example.com", "7042"},
    {"tel:+1-201-555-0123;ext=1234;isub=9", "+12015550123"},
    {"tel:%2B351%2021%20000%200000", "+351210000000"},
    {"tel:*21%23", "*21#"},
    {"tel:#31#0912", "#31#0912"},
    // A parameter's own escapes are no business of the number.
    {"tel:0912;phone-context=%ZZ", "0912"},
};

TEST(TelLink, TheNumberLosesItsSeparatorsParametersAndEscapes) {
  for (const Dialled& c : kDialled) {
    SCOPED_TRACE(c.link);
    const TelLink link = ParseTelLink(QString::fromUtf8(c.link));
    EXPECT_EQ(link.number, c.number);
    EXPECT_TRUE(link.error.isEmpty()) << link.error.toStdString();
  }
}

struct Refused {
  const char* link;
  const char* reason;  // part of the message the user reads
};

const Refused kRefused[] = {
    {"mailto:ann@example.org", "is not a telephone link"},
    {"tel:", "holds no phone number"},
    {"tel:;phone-context=+351", "holds no phone number"},
    {"tel:---", "holds no phone number"},
    {"tel:+", "holds no phone number"},
    {"tel:*#", "holds no phone number"},
    {"tel:0912-ABC", "holds \"A\""},
    {"tel:21+000", "holds \"+\""},
    {"tel:0912%3B1", "holds \";\""},
    {"tel:0912,,5", "holds \",\""},
    // A modem takes a line end as the end of its command.
    {"tel:0912%0D%0AATH", "holds \"\r\""},
    {"tel://0912", "holds \"/\""},
    {"tel:\xD9\xA1\xD9\xA2", "holds \"\xD9\xA1\""},
};

TEST(TelLink, WhatIsNoDialableNumberIsRefusedWithTheReason) {
  for (const Refused& c : kRefused) {
    SCOPED_TRACE(c.link);
    const QString text = QString::fromUtf8(c.link);
    const TelLink link = ParseTelLink(text);
    EXPECT_TRUE(link.number.empty()) << link.number;
    EXPECT_TRUE(link.error.contains(QString::fromUtf8(c.reason))) << link.error.toStdString();
    EXPECT_TRUE(link.error.contains(text)) << "the message names the link";
  }
}

}  // namespace
