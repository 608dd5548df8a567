#pragma once

#include <string>
#include <vector>

#include "exchange/ExchangeReport.h"

// A contact as another program wrote it, read but not yet checked against the
// book's rules: every value UTF-8, the birthday as written.
struct ForeignContact {
  int position = 0;  // 1-based, in the input
  int line = 0;      // the line it starts on
  std::string name, address, city, phone, fax, mobile, birthday, email, notes;
  // What reading alone changed or found: values left out for want of a field.
  std::vector<ExchangeNote> notes_;
  // The input ends inside it: it cannot be trusted and is rejected.
  bool incomplete = false;
};

// What a reader gives: the contacts, or why the file is not one it reads.
struct ForeignBook {
  std::vector<ForeignContact> contacts;
  bool readAsWindows1252 = false;
  std::string error;  // empty when the file was read
};
