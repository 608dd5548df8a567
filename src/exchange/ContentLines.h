#pragma once

#include <string>
#include <string_view>
#include <vector>

// The line syntax vCard and iCalendar share: NAME;PARAM=VALUE:value, folded at
// 75 octets, with \ escapes in text.

// Appends one content line, folded so that no physical line is longer than 75
// octets, never inside a UTF-8 sequence, and ends it with CR LF.
void AppendFolded(std::string& out, std::string_view line);

// Appends stored Windows-1252 text as UTF-8 text value: backslash, comma and
// semicolon escaped, every line break (CR LF, CR or LF) as \n.
void AppendEscapedStored(std::string& out, std::string_view stored);

// One unfolded content line, split.
struct ContentLine {
  std::string name;                // upper case, without a group prefix
  std::vector<std::string> types;  // TYPE values and bare parameters, lower case
  std::string encoding;            // ENCODING, lower case
  std::string charset;             // CHARSET as written
  std::string valueType;           // VALUE, lower case
  bool preferred = false;          // PREF=1 or TYPE=pref
  std::string value;               // as written, still escaped (or encoded)
  int line = 0;                    // the physical line it starts on
};

// Reads unfolded content lines from text whose lines end with CR LF or LF.
// A value in quoted-printable that ends with '=' goes on on the next line, as
// vCard 2.1 folds them.
class ContentLineReader {
 public:
  explicit ContentLineReader(std::string_view text) : text_(text) {}
  bool Next(ContentLine& out);

 private:
  bool NextPhysical(std::string_view& line);
  bool PeekContinuation() const;

  std::string_view text_;
  std::size_t pos_ = 0;
  int lineNumber_ = 0;
  std::string logical_;
};

// The value of a text property: \n and \N are line breaks (CR LF), \\ \, \;
// the character. vCard 2.1 escapes only the semicolon.
std::string UnescapeText(std::string_view value, bool onlySemicolons);

// The components of a structured value (N, ADR), split at semicolons that are
// not escaped, each unescaped.
std::vector<std::string> SplitComponents(std::string_view value, bool onlySemicolons);

// Quoted-printable: =XX bytes, and soft line breaks already joined.
std::string DecodeQuotedPrintable(std::string_view value);
