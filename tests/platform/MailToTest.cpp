#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "support/QtPrinters.h"
#include "platform/ShellOpen.h"

namespace {

struct MailCase {
  const char* name;
  const char* address;  // UTF-8
  const char* subject;
  const char* target;
  friend void PrintTo(const MailCase& c, std::ostream* os) { *os << c.name; }
};

const MailCase kMailCases[] = {
    {"a plain address", "ann@example.org", "", "mailto:ann@example.org"},
    {"the About box's subject", "kadrel@example.org", "from 'Kadrel' freeware...",
     "mailto:kadrel@example.org?subject=from%20%27Kadrel%27%20freeware..."},
    {"a blank before the address", " ann@example.org", "", "mailto:%20ann@example.org"},
    {"a question mark would start a query", "ann@example.org?cc=eve@example.org", "",
     "mailto:ann@example.org%3Fcc%3Deve@example.org"},
    {"an ampersand would start a header", "ann@example.org&bcc=eve@example.org", "x",
     "mailto:ann@example.org%26bcc%3Deve@example.org?subject=x"},
    {"a hash would start a fragment", "ann#1@example.org", "", "mailto:ann%231@example.org"},
    {"a per cent sign is no escape", "100%25@example.org", "", "mailto:100%2525@example.org"},
    {"a comma would add a second address", "ann@example.org,eve@example.org", "",
     "mailto:ann@example.org%2Ceve@example.org"},
    {"letters beyond ASCII, in UTF-8", "jos\xc3\xa9@example.org", "",
     "mailto:jos%C3%A9@example.org"},
    {"the subject's own separators", "ann@example.org", "a&b=c#d?e",
     "mailto:ann@example.org?subject=a%26b%3Dc%23d%3Fe"},
};

class MailToTest : public ::testing::TestWithParam<MailCase> {};

TEST_P(MailToTest, TheAddressStaysOneAddressAndTheSubjectOneSubject) {
  const MailCase& c = GetParam();
  const QString address = QString::fromUtf8(c.address);
  const QString subject = QString::fromUtf8(c.subject);
  const QUrl url = MailTo(address, subject);
  ASSERT_TRUE(url.isValid()) << url.errorString().toStdString();
  EXPECT_EQ(url.toEncoded(), QByteArray(c.target));
  // What a mail program reads back from it.
  EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
  EXPECT_EQ(url.path(QUrl::FullyDecoded), address);
  EXPECT_TRUE(url.fragment().isNull());
  const QUrlQuery query(url);
  EXPECT_EQ(query.queryItems(QUrl::FullyDecoded).size(), subject.isEmpty() ? 0 : 1);
  EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), subject);
}

INSTANTIATE_TEST_SUITE_P(Mail, MailToTest, ::testing::ValuesIn(kMailCases));

}  // namespace
