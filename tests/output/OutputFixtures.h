#pragma once

#include <gtest/gtest.h>

#include "platform/TextLines.h"
#include "store/ContactLine.h"
#include "store/TContactFile.h"
#include "store/TContactRecord.h"
#include "support/ContactFiles.h"
#include "support/ProgramFolder.h"

// A job of one line, for the printer's failures.
inline TextLines OneLine() {
  TextLines lines(ListChars());
  lines.AppendLine("a line");
  return lines;
}

// Every field filled, the fax too.
inline RawContact Ann() {
  return {.name = "Ann Lee",
          .phone = "21 555 0101",
          .birthday = "15/03/1970",
          .address = "Rua Nova 1",
          .city = "Lisboa",
          .fax = "21 555 0199",
          .mobile = "91 555 0101",
          .email = "ann@example.org",
          .notes = "met at the conference"};
}

// No fax, no birthday, no notes.
inline RawContact Bob() {
  return {.name = "Bob Stone",
          .phone = "0113 496 0000",
          .address = "12 High Street",
          .city = "Leeds",
          .mobile = "07700 900123",
          .email = "bob@example.org"};
}

// A program folder of its own for a book, and the record each pass over it
// reads into.
class BookPassTest : public ::testing::Test {
 protected:
  ProgramFolder folder_;
  TContactRecord current_;
};
