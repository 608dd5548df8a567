#include "exchange/CsvReader.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdio>

#include "exchange/CsvColumns.h"
#include "platform/core/ByteScan.h"
#include "platform/core/Parallel.h"

namespace {

// No address book has a row anywhere near this long; past it a file is
// refused rather than read into memory row by row.
constexpr std::size_t kMaxRow = std::size_t{1} << 20;
constexpr char kMaxRowText[] = "1 MiB";

// Reads records of RFC 4180 text, from the one that starts at `from`, which
// is on line 1, leniently: LF, CR alone and CR CR LF (a CR LF text whose
// line ends were converted once more) also end a record, a quote inside an
// unquoted field is taken as it is. The fields are views of the text; only
// one with a doubled quote or a CR CR LF is made anew, and kept.
class CsvRowReader {
 public:
  // Why a record cannot be read.
  enum Refusal { kNone, kLongRow, kLongQuote };

  CsvRowReader(std::string_view text, KeptValues& kept, char delimiter, std::size_t from = 0)
      : kept_(kept), text_(text), delimiter_(delimiter), pos_(from) {
    for (const char c : {delimiter, '\r', '\n'}) ends_[static_cast<unsigned char>(c)] = true;
  }

  // Where the next record starts, and its line.
  std::size_t Position() const { return pos_; }
  int Line() const { return line_; }
  Refusal Refused() const { return refused_; }

  // False at the end of the text, and at a record longer than kMaxRow,
  // which is refused. `line` is where the record starts.
  bool Next(std::vector<std::string_view>& fields, int& line, bool& unterminated) {
    if (pos_ >= text_.size() || refused_ != kNone) return false;
    fields.clear();
    line = line_;
    unterminated = false;
    limit_ = text_.size() - pos_ > kMaxRow ? pos_ + kMaxRow + 1 : text_.size();
    for (;;) {
      if (pos_ < text_.size() && text_[pos_] == '"') {
        if (!ReadQuoted(fields)) {
          unterminated = refused_ == kNone;
          return unterminated;
        }
      } else {
        const std::size_t end = FieldEnd(pos_);
        if (refused_ != kNone) return false;
        fields.push_back(text_.substr(pos_, end - pos_));
        pos_ = end;
      }
      if (pos_ >= text_.size()) return true;
      const char c = text_[pos_++];
      if (c == delimiter_) continue;
      if (c == '\r') pos_ += RestOfLineEnd(pos_ - 1);
      ++line_;
      return true;
    }
  }

 private:
  // The characters after a CR that belong to its line end: the LF of CR LF,
  // or the CR LF of CR CR LF.
  std::size_t RestOfLineEnd(std::size_t cr) const {
    if (cr + 1 < text_.size() && text_[cr + 1] == '\n') return 1;
    if (cr + 2 < text_.size() && text_[cr + 1] == '\r' && text_[cr + 2] == '\n') return 2;
    return 0;
  }

  // The line ends in [from, to), each counted once whatever its form.
  int LineEnds(std::size_t from, std::size_t to) const {
    const auto begin = text_.begin() + static_cast<std::ptrdiff_t>(from);
    const auto end = text_.begin() + static_cast<std::ptrdiff_t>(to);
    int count = static_cast<int>(std::count(begin, end, '\n'));
    for (auto cr = std::find(begin, end, '\r'); cr != end; cr = std::find(cr + 1, end, '\r'))
      if (RestOfLineEnd(static_cast<std::size_t>(cr - text_.begin())) == 0) ++count;
    return count;
  }

  // From the opening quote to the closing one; "" is a quote. What follows
  // it up to the delimiter is taken as it is. False when the text, or the
  // room a record has, ends first.
  bool ReadQuoted(std::vector<std::string_view>& fields) {
    const std::size_t start = ++pos_;
    const std::string_view room = text_.substr(0, limit_);
    std::string built;
    bool copied = false;
    for (;;) {
      const std::size_t quote = pos_ < room.size() ? room.find('"', pos_) : std::string_view::npos;
      const std::size_t end = quote == std::string_view::npos ? room.size() : quote;
      const std::string_view part = text_.substr(pos_, end > pos_ ? end - pos_ : 0);
      line_ += LineEnds(pos_, pos_ + part.size());
      pos_ = std::max(pos_, end);
      if (quote != std::string_view::npos && quote + 1 < text_.size() && text_[quote + 1] == '"') {
        built.append(part);
        built.push_back('"');
        copied = true;
        pos_ = quote + 2;
        continue;
      }
      if (copied) built.append(part);
      if (quote == std::string_view::npos) {
        if (limit_ < text_.size()) {
          refused_ = kLongQuote;
          return false;
        }
        fields.push_back(Whole(copied ? std::string_view(built) : text_.substr(start), copied));
        return false;
      }
      ++pos_;
      const std::size_t after = FieldEnd(pos_);
      if (refused_ != kNone) return false;
      if (after == pos_ && !copied) {
        fields.push_back(Whole(text_.substr(start, quote - start), false));
      } else {
        if (!copied) built.assign(text_.substr(start, quote - start));
        built.append(text_.substr(pos_, after - pos_));
        fields.push_back(Whole(built, true));
      }
      pos_ = after;
      return true;
    }
  }

  // A quoted value as the file means it: a CR CR LF in it is one line
  // break, as it is between records. `made` says it is not in the text.
  std::string_view Whole(std::string_view value, bool made) {
    if (value.find("\r\r\n") == std::string_view::npos) return made ? kept_.Keep(value) : value;
    std::string mended;
    for (std::size_t i = 0; i < value.size(); ++i)
      if (!(value[i] == '\r' && value.substr(i, 3) == "\r\r\n")) mended.push_back(value[i]);
    return kept_.Keep(mended);
  }

  // Where the unquoted text from `from` ends: at a delimiter, a line break
  // or the end. A record that reaches its room's end there is refused.
  std::size_t FieldEnd(std::size_t from) {
    while (from < limit_ && !ends_[static_cast<unsigned char>(text_[from])]) ++from;
    if (from >= limit_ && limit_ < text_.size()) refused_ = kLongRow;
    return std::min(from, text_.size());
  }

  KeptValues& kept_;
  std::string_view text_;
  char delimiter_;
  std::array<bool, 256> ends_{};  // the bytes that end an unquoted field
  std::size_t pos_;
  std::size_t limit_ = 0;  // where the record at hand must end before
  int line_ = 1;
  Refusal refused_ = kNone;
};

// The delimiter of the header line: a comma, else a semicolon (Outlook in
// some languages), else a tab.
char Delimiter(std::string_view text) {
  bool quoted = false;
  bool semicolon = false, tab = false;
  for (const char c : text.substr(0, kMaxRow)) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n' || c == '\r') break;
    if (c == ',') return ',';
    semicolon = semicolon || c == ';';
    tab = tab || c == '\t';
  }
  return semicolon ? ';' : tab ? '\t' : ',';
}

QString FromUtf8(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string_view ValueAt(const std::vector<std::string_view>& fields, const CsvSource& source) {
  return source.column < fields.size() ? fields[source.column] : std::string_view();
}

// Calls `use` with each of the values a field holds: Google's several ones
// one by one.
template <class Use>
void ForEachValue(std::string_view value, bool several, const Use& use) {
  constexpr std::string_view kBetween = " ::: ";
  for (std::size_t at; several && (at = value.find(kBetween)) != std::string_view::npos;
       value.remove_prefix(at + kBetween.size()))
    use(value.substr(0, at));
  use(value);
}

// The value of one field of the book: the first one offered, the others
// left out and said when they differ from it. A row can hold a value in
// every column of a header made of one name again and again: past the first
// few such values, the others are only counted, so that what is said of a
// contact stays short whatever its row holds.
class FieldChoice {
 public:
  FieldChoice(ContactField field, std::vector<ExchangeNote>* leftOut)
      : field_(field), leftOut_(leftOut) {}

  void Offer(std::string_view value) {
    constexpr int kNamed = 10;
    if (value.empty()) return;
    if (value_.empty() && open_) {
      value_ = value;
    } else if (leftOut_ && value != value_ && named_ < kNamed) {
      leftOut_->push_back({ExchangeNote::LeftOut, field_, FromUtf8(value)});
      ++named_;
    } else if (leftOut_ && value != value_) {
      ++more_;
    }
  }

  void Offer(const std::vector<std::string_view>& fields, const CsvSource& source) {
    ForEachValue(ValueAt(fields, source), source.several, [&](std::string_view v) { Offer(v); });
  }

  void OfferEach(const std::vector<std::string_view>& fields,
                 const std::vector<CsvSource>& sources) {
    for (const CsvSource& source : sources) Offer(fields, source);
  }

  // From now on every value offered is left out, even while this has none.
  void Close() { open_ = false; }

  std::string_view Value() const { return value_; }

  // The value, once every other has been offered.
  std::string_view Finish() {
    if (more_ > 0) leftOut_->push_back({ExchangeNote::LeftOut, field_, {}, more_});
    more_ = 0;
    return value_;
  }

 private:
  ContactField field_;
  std::vector<ExchangeNote>* leftOut_;
  std::string_view value_;
  bool open_ = true;
  int named_ = 0;
  int more_ = 0;  // left out without a word of their own
};

std::string_view FirstValue(const std::vector<std::string_view>& fields,
                            const std::vector<CsvSource>& sources) {
  FieldChoice choice(ContactField::Name, nullptr);
  choice.OfferEach(fields, sources);
  return choice.Value();
}

std::string JoinedName(const std::vector<std::string_view>& fields, const CsvColumns& columns) {
  std::string name;
  for (const CsvField part :
       {kCsvGivenName, kCsvMiddleName, kCsvFamilyName, kCsvSecondFamilyName}) {
    const std::string_view value = FirstValue(fields, columns.sources[part]);
    if (value.empty()) continue;
    if (!name.empty()) name.push_back(' ');
    name += value;
  }
  return name;
}

// The street and the city come from one address, the first that holds
// either; the other addresses are left out.
void FillAddress(const std::vector<std::string_view>& fields, const CsvColumns& columns,
                 ForeignContact& c) {
  FieldChoice street(ContactField::Address, &c.readingNotes);
  FieldChoice city(ContactField::City, &c.readingNotes);
  for (const CsvAddress& address : columns.addresses) {
    if (ValueAt(fields, address.street).empty() && ValueAt(fields, address.city).empty()) {
      street.Offer(fields, address.formatted);
    } else {
      street.Offer(fields, address.street);
      city.Offer(fields, address.city);
    }
    if (!street.Value().empty() || !city.Value().empty()) {
      street.Close();
      city.Close();
    }
  }
  c.address = street.Finish();
  c.city = city.Finish();
}

bool Mentions(std::string_view type, std::string_view word) {
  const auto lower = [](char a, char b) {
    return QChar::toLower(static_cast<uchar>(a)) == QChar::toLower(static_cast<uchar>(b));
  };
  return std::search(type.begin(), type.end(), word.begin(), word.end(), lower) != type.end();
}

// As a vCard's TEL: a fax is the fax number, a mobile (or cell) the mobile
// number, any other the phone number.
void FillPhones(const std::vector<std::string_view>& fields, const CsvColumns& columns,
                ForeignContact& c) {
  FieldChoice phone(ContactField::Phone, &c.readingNotes);
  FieldChoice fax(ContactField::Fax, &c.readingNotes);
  FieldChoice mobile(ContactField::Mobile, &c.readingNotes);
  phone.OfferEach(fields, columns.sources[kCsvPhone]);
  fax.OfferEach(fields, columns.sources[kCsvFax]);
  mobile.OfferEach(fields, columns.sources[kCsvMobile]);
  for (const CsvTypedPhone& typed : columns.phones) {
    const std::string_view type = ValueAt(fields, {typed.type});
    FieldChoice& choice = Mentions(type, "fax")                                ? fax
                          : Mentions(type, "mobile") || Mentions(type, "cell") ? mobile
                                                                               : phone;
    choice.Offer(fields, typed.value);
  }
  c.phone = phone.Finish();
  c.fax = fax.Finish();
  c.mobile = mobile.Finish();
}

bool IsNumber(std::string_view text) {
  return !text.empty() && text.size() <= 4 &&
         text.find_first_not_of("0123456789") == std::string_view::npos;
}

int NumberIn(std::string_view text) {
  int value = 0;
  for (const char c : text) value = value * 10 + (c - '0');
  return value;
}

// Thunderbird keeps the birthday in three columns of numbers.
std::string BirthdayFromParts(const std::vector<std::string_view>& fields,
                              const CsvColumns& columns) {
  const std::string_view year = FirstValue(fields, columns.sources[kCsvBirthYear]);
  const std::string_view month = FirstValue(fields, columns.sources[kCsvBirthMonth]);
  const std::string_view day = FirstValue(fields, columns.sources[kCsvBirthDay]);
  if (month.empty() && day.empty()) return std::string(year);
  if (!IsNumber(month) || !IsNumber(day) || !(year.empty() || IsNumber(year))) {
    return std::string(year) + "-" + std::string(month) + "-" + std::string(day);
  }
  char text[24];
  if (year.empty()) {
    std::snprintf(text, sizeof text, "--%02d-%02d", NumberIn(month), NumberIn(day));
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", NumberIn(year), NumberIn(month),
                  NumberIn(day));
  }
  return text;
}

void FillContact(const std::vector<std::string_view>& fields, const CsvColumns& columns,
                 KeptValues& kept, ForeignContact& c) {
  c.name = FirstValue(fields, columns.sources[kCsvFullName]);
  if (c.name.empty()) c.name = kept.Keep(JoinedName(fields, columns));
  FillAddress(fields, columns, c);
  FillPhones(fields, columns, c);
  FieldChoice email(ContactField::Email, &c.readingNotes);
  email.OfferEach(fields, columns.sources[kCsvEmail]);
  c.email = email.Finish();
  c.birthday = FirstValue(fields, columns.sources[kCsvBirthday]);
  if (c.birthday.empty() && columns.HasBirthdayParts())
    c.birthday = kept.Keep(BirthdayFromParts(fields, columns));
  FieldChoice notes(ContactField::Notes, &c.readingNotes);
  notes.OfferEach(fields, columns.sources[kCsvNotes]);
  c.notes = notes.Finish();
}

// For each column no field takes, the rows that hold a value there; the
// last count is of the rows with a value in a column the header row does
// not name.
class UnplacedCounts {
 public:
  explicit UnplacedCounts(const CsvColumns& columns)
      : columns_(columns), counts_(columns.unplaced.size() + 1, 0) {}

  void Add(const std::vector<std::string_view>& fields) {
    for (std::size_t k = 0; k < columns_.unplaced.size(); ++k) {
      const CsvUnplaced& column = columns_.unplaced[k];
      if (column.column < fields.size() && HoldsValue(fields[column.column], column)) ++counts_[k];
    }
    const CsvUnplaced unnamed;
    bool holds = false;
    for (const std::size_t i : columns_.unnamed)
      holds = holds || (i < fields.size() && HoldsValue(fields[i], unnamed));
    for (std::size_t i = columns_.width; i < fields.size() && !holds; ++i)
      holds = HoldsValue(fields[i], unnamed);
    counts_.back() += holds;
  }

  // One note for each count, nameless, so that the parts' notes add up
  // place by place.
  std::vector<FileNote> Notes() const {
    std::vector<FileNote> notes;
    notes.reserve(counts_.size());
    for (std::size_t k = 0; k < counts_.size(); ++k) {
      const int column =
          k < columns_.unplaced.size() ? static_cast<int>(columns_.unplaced[k].column) + 1 : 0;
      notes.push_back({FileNote::ColumnNotImported, {}, column, counts_[k]});
    }
    return notes;
  }

 private:
  const CsvColumns& columns_;
  std::vector<int> counts_;
};

bool IsBlankRow(const std::vector<std::string_view>& fields) {
  return fields.size() == 1 && fields[0].empty();
}

std::string RefusalText(CsvRowReader::Refusal refusal) {
  if (refusal == CsvRowReader::kLongQuote)
    return std::string("holds a quoted value that runs on for more than ") + kMaxRowText +
           ": its closing quote is missing";
  return std::string("is longer than ") + kMaxRowText + ", which no contact is";
}

// The rows of [from, stopAt), as PartReader reads them.
ForeignPart ReadRows(std::string_view text, const CsvLayout& layout, std::size_t from,
                     std::size_t stopAt) {
  ForeignPart part(stopAt > from ? stopAt - from : 0);
  CsvRowReader reader(text, part.kept, layout.delimiter, from);
  UnplacedCounts unplaced(layout.columns);
  std::vector<std::string_view> fields;
  int line = 0;
  bool unterminated = false;
  int position = 0;
  while (reader.Position() < stopAt && reader.Next(fields, line, unterminated)) {
    if (IsBlankRow(fields) && !unterminated) continue;
    ForeignContact& c = part.contacts.emplace_back();
    c.position = ++position;
    c.line = line;
    c.incomplete = unterminated;
    FillContact(fields, layout.columns, part.kept, c);
    unplaced.Add(fields);
  }
  part.fileNotes = unplaced.Notes();
  if (reader.Refused() != CsvRowReader::kNone) {
    part.error = RefusalText(reader.Refused());
    part.errorLine = line;
    // Nothing after it is read: the import is refused.
    part.stop = text.size();
    return part;
  }
  part.stop = reader.Position();
  part.stopLine = reader.Line();
  return part;
}

std::size_t CountQuotes(std::string_view text) {
  constexpr ByteSet kQuote("\"");
  return kQuote.CountIn(text);
}

// Where rows are likely to start, for `parts` parts of [begin, end): after a
// line end that an even number of quotes comes before, as one that ends a
// row does in RFC 4180 text. Counting the quotes is the only pass over the
// whole text, and it too goes side by side.
std::vector<std::size_t> GuessRowStarts(std::string_view text, std::size_t begin, std::size_t end,
                                        std::size_t parts) {
  const std::size_t size = end - begin;
  const auto nominal = [&](std::size_t k) { return begin + size * k / parts; };
  std::vector<std::size_t> quotes(parts);
  SplitAcrossThreads(parts, [&](std::size_t k) {
    quotes[k] = CountQuotes(text.substr(nominal(k), nominal(k + 1) - nominal(k)));
  });
  std::vector<std::size_t> starts{begin};
  bool quoted = false;
  for (std::size_t k = 1; k < parts; ++k) {
    quoted = quoted != (quotes[k - 1] % 2 == 1);
    bool inside = quoted;
    std::size_t at = nominal(k);
    for (; at < text.size() && (inside || (text[at] != '\n' && text[at] != '\r')); ++at)
      if (text[at] == '"') inside = !inside;
    // Past the whole line end, CR LF and CR CR LF alike.
    if (at < text.size() && text[at] == '\r') {
      if (text.substr(at + 1, 1) == "\n") {
        at += 1;
      } else if (text.substr(at + 1, 2) == "\r\n") {
        at += 2;
      }
    }
    if (at + 1 < end && at + 1 > starts.back()) starts.push_back(at + 1);
  }
  return starts;
}

// Words for a file whose first line is no header row, that fit what it is.
std::string NotAHeaderRow(std::string_view text, const std::vector<std::string_view>& header) {
  // A UTF-16 file was taken for Windows-1252: its byte order mark became
  // "ÿþ" or "þÿ", and every other byte of its text is a zero.
  if (text.starts_with("\xC3\xBF\xC3\xBE") || text.starts_with("\xC3\xBE\xC3\xBF"))
    return "it is UTF-16 text, which the import does not read: save it as UTF-8 and import that";
  if (text.substr(0, 4096).find('\0') != std::string_view::npos)
    return "it is not text, so neither a vCard nor a CSV file";
  if (IsBlankRow(header)) return "its first line is empty, where a CSV file has its header row";
  QStringList names;
  for (const std::string_view name : header) {
    const QString shown = FromUtf8(name).simplified();
    if (!shown.isEmpty()) names << shown;
  }
  constexpr int kShown = 6;
  QString list = QStringList(names.mid(0, kShown)).join(QStringLiteral(", "));
  if (names.size() > kShown) list += QStringLiteral(", \u2026");
  if (header.size() == 1) {
    if (list.size() > 40) list = list.left(40) + QChar(0x2026);
    return QStringLiteral(
               "it is neither a vCard nor a CSV file: its first line, \"%1\", is no "
               "header row")
        .arg(list)
        .toStdString();
  }
  return QStringLiteral("its header row names no column for the name (its columns: %1)")
      .arg(list)
      .toStdString();
}

}  // namespace

bool ReadCsvLayout(std::string_view utf8, CsvLayout& layout, std::string& error) {
  layout.delimiter = Delimiter(utf8);
  KeptValues headerKept;
  CsvRowReader header(utf8, headerKept, layout.delimiter);
  std::vector<std::string_view> fields;
  int line = 0;
  bool unterminated = false;
  if (!header.Next(fields, line, unterminated)) {
    if (header.Refused() != CsvRowReader::kNone)
      error =
          std::string("its first line is longer than ") + kMaxRowText + ", which no header row is";
    return false;
  }
  layout.columns = ReadCsvHeader(fields);
  if (!layout.columns.HasName()) {
    error = NotAHeaderRow(utf8, fields);
    return false;
  }
  layout.begin = header.Position();
  layout.beginLine = header.Line();
  return true;
}

std::vector<ForeignPart> ReadCsvWindow(std::string_view window, const CsvLayout& layout,
                                       std::size_t from, std::size_t end, int firstLine, int before,
                                       std::string& error, std::size_t parts,
                                       const PartFinisher& finish) {
  constexpr std::size_t kPartBytes = 1 << 18;
  if (parts == 0) parts = PiecesFor(end - from, kPartBytes);
  std::vector<ForeignPart> read = ReadInParts(
      GuessRowStarts(window, from, end, parts), end, firstLine,
      [&](std::size_t at, std::size_t stopAt) { return ReadRows(window, layout, at, stopAt); },
      finish, before);
  for (const ForeignPart& part : read) {
    if (part.error.empty()) continue;
    error = "its row on line " + std::to_string(part.errorLine) + " " + part.error;
    return {};
  }
  return read;
}

bool CsvWindowHolds(std::string_view window, std::size_t stop) {
  // A row's line end is told from the two bytes after a CR.
  return stop + 3 < window.size();
}

void AddUnplaced(std::vector<FileNote>& sum, std::vector<ForeignPart>& parts) {
  for (ForeignPart& part : parts) {
    if (sum.empty()) {
      sum = std::move(part.fileNotes);
    } else {
      for (std::size_t i = 0; i < sum.size() && i < part.fileNotes.size(); ++i)
        sum[i].count += part.fileNotes[i].count;
    }
    part.fileNotes.clear();
  }
}

std::vector<FileNote> NamedUnplaced(std::vector<FileNote> sum, const CsvLayout& layout) {
  for (std::size_t i = 0; i < layout.columns.unplaced.size() && i < sum.size(); ++i)
    sum[i].name = layout.columns.unplaced[i].name;
  std::erase_if(sum, [](const FileNote& note) { return note.count == 0; });
  return sum;
}

std::vector<ForeignPart> ReadCsvParts(std::string_view utf8, std::string& error, std::size_t parts,
                                      const PartFinisher& finish) {
  CsvLayout layout;
  if (!ReadCsvLayout(utf8, layout, error)) return {};
  std::vector<ForeignPart> read = ReadCsvWindow(utf8, layout, layout.begin, utf8.size(),
                                                layout.beginLine, 0, error, parts, finish);
  if (read.empty()) return read;
  // The notes on columns that go nowhere, added up over the parts and given
  // their names, in the first part.
  std::vector<FileNote> sum;
  AddUnplaced(sum, read);
  read.front().fileNotes = NamedUnplaced(std::move(sum), layout);
  return read;
}

ForeignBook ReadCsv(std::string utf8) {
  ForeignBook book(std::move(utf8));
  book.AppendParts(ReadCsvParts(book.Text(), book.error));
  return book;
}
