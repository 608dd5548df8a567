// What a file or a link opened from the desktop asks of the window.
#include <gtest/gtest.h>

#include "mainwindow/DesktopRequest.h"
#include "support/QtPrinters.h"

namespace {

struct Case {
  const char* argument;
  DesktopRequest::Kind kind;
  const char* result;  // the file, the number, or part of the refusal
};

const Case kCases[] = {
    {"/home/ann/Contacts.vcf", DesktopRequest::Import, "/home/ann/Contacts.vcf"},
    {"Contacts.csv", DesktopRequest::Import, "/work dir/Contacts.csv"},
    {"../out/a b.vcf", DesktopRequest::Import, "/work dir/../out/a b.vcf"},
    // A file manager's URIs, %-escaped bytes that need not be UTF-8.
    {"file:///home/ann/My%20Contacts.vcf", DesktopRequest::Import, "/home/ann/My Contacts.vcf"},
    {"file://localhost/tmp/a.csv", DesktopRequest::Import, "/tmp/a.csv"},
    {"FILE:/tmp/a.csv", DesktopRequest::Import, "/tmp/a.csv"},
    {"file:///tmp/caf%E9.vcf", DesktopRequest::Import, "/tmp/caf\xE9.vcf"},
    {"file://elsewhere.example.org/tmp/a.csv", DesktopRequest::Refused,
     "is not a file of this computer"},
    {"file:a.csv", DesktopRequest::Refused, "names no file"},
    {"file://", DesktopRequest::Refused, "is not a file of this computer"},
    {"", DesktopRequest::Refused, "No file was named"},
    {"tel:+351-21-000-0000", DesktopRequest::Dial, "+351210000000"},
    {"Tel:0912;ext=2", DesktopRequest::Dial, "0912"},
    {"tel:help", DesktopRequest::Refused, "no part of a phone number"},
};

TEST(DesktopRequest, FilesAreImportedFromTheSendersFolderAndTelLinksDialled) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.argument);
    const DesktopRequest request = ReadDesktopRequest(QByteArray(c.argument), "/work dir");
    ASSERT_EQ(request.kind, c.kind) << request.error.toStdString();
    switch (c.kind) {
      case DesktopRequest::Import:
        EXPECT_EQ(request.file, QByteArray(c.result));
        break;
      case DesktopRequest::Dial:
        EXPECT_EQ(request.number, c.result);
        break;
      case DesktopRequest::Refused:
        EXPECT_TRUE(request.error.contains(QString::fromUtf8(c.result)))
            << request.error.toStdString();
        break;
    }
  }
}

}  // namespace
