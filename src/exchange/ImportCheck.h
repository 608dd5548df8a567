#pragma once

#include <QDate>
#include <string_view>
#include <vector>

#include "exchange/ExchangeReport.h"
#include "exchange/ExchangeSettings.h"
#include "exchange/ForeignContact.h"
#include "store/TContactRecord.h"

// A birthday as another program wrote it: yyyy-MM-dd or yyyyMMdd (a time
// after it is ignored), --MM-dd or --MMdd without a year, or text under the
// user's date pattern as the editor reads it. Only zeros ("0/0/00", which
// Outlook writes for none) is no birthday.
struct ForeignBirthday {
  enum Form { None, Date, WithoutYear, NotADate } form = None;
  QDate date;
};
ForeignBirthday ReadForeignBirthday(std::string_view utf8, const ExchangeSettings& settings);

// The book's rules on each contact read: the text goes to Windows-1252 ("?"
// for what it cannot hold), each value is cut to its field, line breaks and
// tabs in one-line fields become blanks, line breaks in the notes become CR
// LF, a birthday that is no date with a year is left out (a contact without
// one gets ten blanks, as the editor writes), and a contact without a name, or
// one the input breaks off, is rejected. Gives the records to append, in input
// order; every contact rejected or changed is in `notes`.
std::vector<TContactRecord> CheckContacts(const std::vector<ForeignContact>& contacts,
                                          const ExchangeSettings& settings,
                                          std::vector<ContactNotes>& notes);
// The same on the contacts of one part, into its records and notes; then it
// lets the contacts go.
void CheckPart(ForeignPart& part, const ExchangeSettings& settings);
