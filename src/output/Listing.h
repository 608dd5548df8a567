#pragma once

#include <QString>

#include "platform/TextLines.h"
#include "store/TContactRecord.h"

class Printer;
class TContactFile;

inline constexpr char kListingFontFace[] = "Courier New";

// A contact as the printed listing shows it: a line of 65 hyphens, an empty
// line, the eight labelled fields (not the fax) and an empty line. Fields are
// as stored, untrimmed; a line break inside one (CR LF, a lone CR or LF)
// starts a new line at the left edge, and any other control character
// prints as a blank, so nothing reaches the page that would move the pen.
// The lines keep the stored bytes: they show as a listing only when made on
// ListChars().
void AppendListingBlock(TextLines& lines, const TContactRecord& record);

// The whole listing: every record of the file in its order, each read
// through `current`, then the closing line of hyphens. A failed read throws.
TextLines ReadListingLines(TContactFile& file, TContactRecord& current);

// Reads and builds every line first, so that a read error sends nothing
// rather than a listing that looks complete; then prints them in
// kListingFontFace as a job named `jobName`. A print that fails throws
// AppError with the printer's description.
void PrintListing(TContactFile& file, TContactRecord& current, Printer& printer,
                  const QString& jobName);
