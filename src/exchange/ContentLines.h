#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The line syntax vCard and iCalendar share: NAME;PARAM=VALUE:value, folded at
// 75 octets, with \ escapes in text.

// Ends the content line that begins at `start` in `out`: folds it so that no
// physical line is longer than 75 octets, never inside a UTF-8 sequence, and
// adds CR LF.
void EndLine(std::string& out, std::size_t start);

// Appends stored Windows-1252 text as UTF-8 text value: backslash, comma and
// semicolon escaped, every line break (CR LF, CR or LF) as \n.
void AppendEscapedStored(std::string& out, std::string_view stored);

// One unfolded content line, split. The views point into the reader's text or
// its own buffer, and hold until the next line is read.
struct ContentLine {
  enum Type : std::uint8_t { Fax = 1, Cell = 2, Preferred = 4 };
  // The properties the vCard reader looks at, named in any case, with or
  // without a group.
  enum class Property : std::uint8_t {
    Other,
    Begin,
    End,
    Version,
    Fn,
    N,
    Adr,
    Tel,
    Email,
    Bday,
    Note,
    Agent
  };

  Property property = Property::Other;
  std::uint8_t types = 0;  // what TYPE (or a bare 2.1 parameter) says
  std::string encoding;    // ENCODING, lower case
  std::string charset;     // CHARSET as written
  std::string omitYear;    // X-APPLE-OMIT-YEAR: the year that stands for none
  std::string_view value;  // as written, still escaped (or encoded)
  int line = 0;            // the physical line it starts on
  std::size_t offset = 0;  // where in the text that line starts
};

// What one line and one unfolded property may hold: far more than any real
// card needs (a photo is the largest thing in one), and little enough that a
// file of one endless line costs no more than the file.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;
inline constexpr std::size_t kMaxPropertyBytes = std::size_t{4} << 20;

// Reads unfolded content lines from text whose lines end with CR LF, LF, CR
// or CR CR LF (each one line end), from the line that starts at `from`, which
// is line 1. A value in quoted-printable that ends with '=' goes on on the
// next line, as vCard 2.1 folds them, unless that line begins or ends a
// component: a card cut short there ends at it.
class ContentLineReader {
 public:
  // Why the reading stopped before the end of the text.
  enum class Failure : std::uint8_t { None, LongLine, LongProperty };

  explicit ContentLineReader(std::string_view text, std::size_t from = 0)
      : text_(text), pos_(from) {}
  // False at the end of the text, or when Failed() says why not.
  bool Next(ContentLine& out);
  // The physical lines read so far.
  int LinesRead() const { return lineNumber_; }
  // Where the next line starts.
  std::size_t Offset() const { return pos_; }
  Failure Failed() const { return failure_; }
  // The line the failure is on.
  int FailedLine() const { return failedLine_; }

 private:
  bool NextPhysical(std::string_view& line);
  std::size_t Find(char c, std::size_t& seen, std::size_t limit);
  bool PeekContinuation() const;
  bool PeekBoundary() const;
  bool Fail(Failure failure, int line);

  std::string_view text_;
  std::size_t pos_;
  int lineNumber_ = 0;
  // Where the last search for each line end stopped, so that no byte is
  // searched twice for one: the next such byte, or the end of where it is not.
  std::size_t nextLf_ = 0;
  std::size_t nextCr_ = 0;
  Failure failure_ = Failure::None;
  int failedLine_ = 0;
  std::string logical_;
  std::string joined_;
};

// The value of a text property: \n and \N are line breaks (CR LF), \\ \, \;
// the character. vCard 2.1 escapes only the semicolon.
std::string UnescapeText(std::string_view value, bool onlySemicolons);
// The same into `out`, reusing what it has allocated.
void UnescapeText(std::string_view value, bool onlySemicolons, std::string& out);

// The components of a structured value (N, ADR): the parts between
// semicolons that are not escaped, still escaped. Those it lacks are empty.
std::array<std::string_view, 7> Components(std::string_view value);

// Quoted-printable: =XX bytes, and soft line breaks already joined.
std::string DecodeQuotedPrintable(std::string_view value);
