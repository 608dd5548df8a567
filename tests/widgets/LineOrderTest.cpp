#include "widgets/LineOrder.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <numeric>
#include <ostream>
#include <random>

#include "platform/core/LocaleInfo.h"
#include "platform/core/Parallel.h"
#include "widgets/TTabListBox.h"

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Lines whose order is easy to get wrong, by what makes them so.
const std::vector<std::vector<const char*>> kTricky{
    // A name that is the start of another, missing and empty columns.
    {"Ana\t", "Ana", "Ana \t1", " Ana\t1", "Ana\t1\t", "Ana\t1\t0", "Anna\t1", "\t555", "\t", "",
     "\t\t"},
    // Accents and case that only break ties, or do not.
    {"Anã\t1", "anã\t0",    "Ána\t2",    "e\t5",  "E\t4",     "É\t5",    "ê\t5",  "cote\t",
     "côte\t", "coté\t",    "côté\t",    "Çá\t7", "ça\t7",    "ca\t7",   "Ca\t7", "zoe\t8",
     "ZOE\t8", "Öztürk\t9", "ozturk\t9", "Oz\t9", "João\t10", "joao\t9", "zz\t",  "ZZ\t"},
    // Punctuation, and digits compared as text.
    {"Ana-Maria\t3", "Ana Maria\t3", "AnaMaria\t3", "Ana'Maria\t3", "Item10\t", "item9\t",
     "Mário\t+351 21", "Mario\t+351 21", "mario\t351 21"}};

// Spellings that differ in case or composition alone, each group under one
// record: only the order they are given in tells them apart.
const std::vector<std::vector<const char*>> kOneRecord{
    {"ana\t1", "Ana\t1", "ANA\t1"}, {"é\t4", "e\u0301\t4", "É\t4"}, {"Zoë\t8", "zoe\u0308\t8"}};

// A few thousand lines: the tricky ones, random names in mixed case with
// accents, names repeated with other phones, and whole lines repeated, some
// under the same record. Records are shuffled, so that they do not follow
// the lines' places.
//
// No column is made only of characters the collation ignores (a soft hyphen,
// say): QCollator::compare puts such a column after an empty one, while
// their keys are equal and the records decide.
std::vector<ListLine> Fixture() {
  std::mt19937 random(20240611);
  const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random() % count); };
  const QString letters = Utf8("aábcçdeéêfghiíjlmnoóôõöprstuúüvxzAÁBCÇDEÉFGHIÍJLMNOÓÖPRSTUÚVZ");
  const QString marks = Utf8(" -'.");
  std::vector<QString> texts;
  std::vector<std::pair<std::size_t, std::size_t>> sameRecord;  // line, line whose record it takes
  for (const std::vector<const char*>& group : kOneRecord) {
    const std::size_t first = texts.size();
    for (const char* text : group) {
      sameRecord.emplace_back(texts.size(), first);
      texts.push_back(Utf8(text));
    }
  }
  for (const std::vector<const char*>& group : kTricky)
    for (const char* text : group) texts.push_back(Utf8(text));
  while (texts.size() < 3000) {
    const std::size_t kind = pick(10);
    if (kind == 0) {
      const std::size_t original = pick(texts.size());
      if (pick(2) == 0) sameRecord.emplace_back(texts.size(), original);
      texts.push_back(texts[original]);
      continue;
    }
    QString name;
    if (kind == 1) {
      name = texts[pick(texts.size())].section(QLatin1Char('\t'), 0, 0);
    } else {
      const std::size_t length = 1 + pick(kind == 2 ? 3 : 12);
      for (std::size_t i = 0; i < length; ++i)
        name += pick(8) == 0 && i > 0 ? marks[pick(marks.size())] : letters[pick(letters.size())];
    }
    QString phone;
    for (std::size_t i = 0, length = pick(9); i < length; ++i)
      phone +=
          i == 3 && pick(2) == 0 ? QLatin1Char(' ') : QChar(static_cast<char16_t>(u'0' + pick(10)));
    QString text = name + QLatin1Char('\t') + phone;
    if (pick(25) == 0) text = name;
    if (pick(25) == 0) text += QLatin1Char('\t') + QString::number(pick(3));
    texts.push_back(text);
  }
  std::vector<int> records(texts.size());
  std::iota(records.begin(), records.end(), 0);
  std::shuffle(records.begin(), records.end(), random);
  for (const auto& [line, original] : sameRecord) records[line] = records[original];
  std::vector<ListLine> lines;
  for (std::size_t i = 0; i < texts.size(); ++i)
    lines.push_back({texts[i], records[i], std::to_string(i)});
  return lines;
}

// The order the lists have always had, the plain way: column by column with
// the collator's own comparison, the line with fewer columns first, then the
// record, then the order given.
std::vector<std::uint32_t> ReferenceOrder(const std::vector<ListLine>& lines,
                                          const QCollator& collator) {
  std::vector<QStringList> columns;
  for (const ListLine& line : lines) columns.push_back(line.text.split(QLatin1Char('\t')));
  std::vector<std::uint32_t> order(lines.size());
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const QStringList& left = columns[a];
    const QStringList& right = columns[b];
    for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i) {
      const int c = collator.compare(left[i], right[i]);
      if (c != 0) return c < 0;
    }
    if (left.size() != right.size()) return left.size() < right.size();
    return lines[a].record < lines[b].record;
  });
  return order;
}

// Names the first row where two orders part, by the lines found there.
::testing::AssertionResult SameOrder(const std::vector<ListLine>& lines,
                                     const std::vector<std::uint32_t>& expected,
                                     const std::vector<std::uint32_t>& actual) {
  if (actual.size() != expected.size())
    return ::testing::AssertionFailure() << actual.size() << " rows instead of " << expected.size();
  const auto describe = [&](std::uint32_t i) {
    return '"' + lines[i].text.toStdString() + "\" record " + std::to_string(lines[i].record) +
           " given at " + std::to_string(i);
  };
  for (std::size_t row = 0; row < expected.size(); ++row)
    if (actual[row] != expected[row])
      return ::testing::AssertionFailure() << "row " << row << " holds " << describe(actual[row])
                                           << " instead of " << describe(expected[row]);
  return ::testing::AssertionSuccess();
}

// Where the model's rows were in the fixture, which each line carries as its
// stored bytes.
std::vector<std::uint32_t> PlacesOf(const TabListModel& model) {
  std::vector<std::uint32_t> places;
  for (int row = 0; row < model.Count(); ++row)
    places.push_back(static_cast<std::uint32_t>(std::stoul(model.Line(row).stored)));
  return places;
}

struct LocaleCase {
  const char* name;
  QLocale locale;
  friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

class LineOrderTest : public ::testing::TestWithParam<LocaleCase> {
 protected:
  const QCollator collator = LocaleInfo::FromLocale(GetParam().locale).MakeCollator();
  const std::vector<ListLine> lines = Fixture();
  const std::vector<std::uint32_t> expected = ReferenceOrder(lines, collator);
};

TEST_P(LineOrderTest, SortingOnAnyNumberOfThreadsGivesTheColumnByColumnOrder) {
  // A file sorted by name gives its lines in order, which leaves every
  // thread's slice wholly before or after the others.
  std::vector<ListLine> sorted;
  for (const std::uint32_t i : expected) sorted.push_back(lines[i]);
  const std::vector<ListLine> backwards(sorted.rbegin(), sorted.rend());
  const struct {
    const char* name;
    const std::vector<ListLine>& lines;
  } inputs[] = {{"shuffled", lines}, {"sorted", sorted}, {"backwards", backwards}};
  for (const auto& input : inputs) {
    const std::vector<std::uint32_t> reference = ReferenceOrder(input.lines, collator);
    for (const int workers : {1, 2, 3, 4, 7, 8}) {
      SCOPED_TRACE(std::string(input.name) + " lines on " + std::to_string(workers) + " threads");
      EXPECT_TRUE(SameOrder(input.lines, reference, SortedOrder(input.lines, collator, workers)));
    }
  }
}

TEST_P(LineOrderTest, AFewLinesOnMoreThreadsThanLinesKeepTheirOrder) {
  const std::vector<ListLine> few(lines.begin(), lines.begin() + 5);
  EXPECT_TRUE(SameOrder(few, ReferenceOrder(few, collator), SortedOrder(few, collator, 8)));
  EXPECT_TRUE(SortedOrder({}, collator, 4).empty());
}

TEST_P(LineOrderTest, AListLoadedAtOnceOrLineByLineShowsTheSameOrder) {
  TabListModel loaded;
  loaded.SetCollator(collator);
  loaded.Reset(lines);
  EXPECT_TRUE(SameOrder(lines, expected, PlacesOf(loaded)));

  // Each line goes after the equal ones already there, as the order given
  // would put it.
  TabListModel added;
  added.SetCollator(collator);
  for (const ListLine& line : lines) added.Insert(line);
  EXPECT_TRUE(SameOrder(lines, expected, PlacesOf(added)));
}

// Stored columns (Windows-1252 bytes) whose keys the table makes: every
// byte, control characters and the ones Windows-1252 leaves undefined
// among them, and the ones the collator weighs in ways easy to get wrong:
// a contraction ("l·"), expansions ("Æ", "ß", "½", "…"), spacing accents
// ("´", "¨") that weigh as a blank and an accent, accented capitals.
std::vector<std::string> StoredColumns(std::mt19937& random, std::size_t count) {
  const std::string tricky[] = {"L\xB7",
                                "l\xB7"
                                "a",
                                "L\xB7L",
                                "La",
                                "L",
                                "\xB7",
                                "l\xB7",
                                "L \xB7",
                                "AE",
                                "\xC6",
                                "ae",
                                "\xE6",
                                "ss",
                                "\xDF",
                                "1/2",
                                "\xBD",
                                "...",
                                "\x85",
                                "a\xB4",
                                "a ",
                                "a",
                                "\xE1",
                                "\xC1",
                                "e\xA8",
                                "\xEB",
                                "\xC9"
                                "mile",
                                "EMILE",
                                "emile",
                                "\xE9"
                                "mile",
                                "Ma\xF1"
                                "a",
                                "Mana",
                                "Manza",
                                "co\x96"
                                "op",
                                "co-op",
                                "coop",
                                "x\ty",
                                "x\ny",
                                "x y",
                                "\x81",
                                "\x9D",
                                "\xA0",
                                "a\xAD"
                                "b",
                                "ab",
                                "\x80",
                                "\x99",
                                "\x9C",
                                "oe",
                                "\xD8",
                                "\xF8",
                                "o",
                                "th",
                                "\xDE",
                                "\xFE",
                                "d",
                                "\xD0"};
  std::vector<std::string> columns(std::begin(tricky), std::end(tricky));
  const std::string common = "aeiouAEIOU LlnN\xB7\xE9\xE1\xE7\xC7\xF1\xD1\xB4\xA8-.";
  while (columns.size() < count) {
    std::string column;
    const std::size_t length = random() % 13;
    for (std::size_t i = 0; i < length; ++i)
      column.push_back(random() % 3 == 0 ? static_cast<char>(random() % 256)
                                         : common[random() % common.size()]);
    if (random() % 8 == 0 && !columns.empty()) column = columns[random() % columns.size()];
    // A column of soft hyphens alone is left out, as in Fixture().
    if (!column.empty() && column.find_first_not_of('\xAD') == std::string::npos) continue;
    columns.push_back(column);
  }
  return columns;
}

struct StoredCase {
  const char* name;
  const char* locale;  // none for the C locale
  bool table;          // whether the table is expected to key this locale's lists
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class StoredKeyTest : public ::testing::TestWithParam<StoredCase> {
 protected:
  const QCollator collator =
      LocaleInfo::FromLocale(GetParam().locale ? QLocale(QString::fromLatin1(GetParam().locale))
                                               : QLocale::c())
          .MakeCollator();
};

TEST_P(StoredKeyTest, KeysOfStoredTextGiveTheCollatorsOrderAndTies) {
  const LineCollation collation(collator);
  EXPECT_EQ(collation.HasTable(), GetParam().table);
  std::mt19937 random(20261226);
  const std::vector<std::string> names = StoredColumns(random, 4000);
  const std::vector<std::string> phones = StoredColumns(random, 4000);
  // Lines of a name and a phone, as the contact list shows them; records
  // shuffled, so that equal lines are told apart by their records only.
  std::vector<ListLine> lines;
  std::vector<int> records(names.size());
  std::iota(records.begin(), records.end(), 0);
  std::shuffle(records.begin(), records.end(), random);
  for (std::size_t i = 0; i < names.size(); ++i)
    lines.push_back({ListText(names[i]) + QLatin1Char('\t') + ListText(phones[i % 7 == 0 ? 0 : i]),
                     records[i], std::to_string(i)});
  const std::vector<std::uint32_t> expected = ReferenceOrder(lines, collator);
  // Keyed by the table where there is one, and by the collator: the same
  // order either way.
  std::vector<KeyKind> kinds{KeyKind::Collator};
  if (collation.HasTable()) kinds.push_back(KeyKind::Table);
  for (const KeyKind kind : kinds)
    for (const int workers : {1, 3, 8}) {
      SCOPED_TRACE(std::to_string(workers) + " threads, keyed by the " +
                   (kind == KeyKind::Table ? "table" : "collator"));
      LineKeys keys = KeyLines(lines.size(), collation, workers, kind,
                               [&](std::size_t i, const LineCollation& own, std::string& out) {
                                 own.AppendStoredColumnKey(out, names[i], kind);
                                 own.AppendStoredColumnKey(out, phones[i % 7 == 0 ? 0 : i], kind);
                               });
      EXPECT_EQ(keys.Kind(), kind);
      std::vector<ListRow> rows;
      for (std::size_t i = 0; i < lines.size(); ++i)
        rows.push_back({lines[i].record, static_cast<std::uint32_t>(i)});
      SortRows(rows, keys, workers);
      std::vector<std::uint32_t> order;
      for (const ListRow& row : rows) order.push_back(row.key);
      EXPECT_TRUE(SameOrder(lines, expected, order));
    }
}

TEST_P(StoredKeyTest, AListKeyedByTheTableTakesInALineItDoesNotCover) {
  std::mt19937 random(7);
  const std::vector<std::string> names = StoredColumns(random, 300);
  std::vector<ListLine> lines;
  for (std::size_t i = 0; i < names.size(); ++i)
    lines.push_back(
        {ListText(names[i]) + QStringLiteral("\t1"), static_cast<int>(i), std::to_string(i)});
  TabListModel model;
  model.SetCollator(collator);
  model.Reset(lines);
  // Characters no stored text shows: a combining accent, a Greek letter.
  for (const char* text : {"e\u0301\t1", "\u03A9mega\t1", "Zo\u00EB\t1"}) {
    lines.push_back({Utf8(text), static_cast<int>(lines.size()), std::to_string(lines.size())});
    model.Insert(lines.back());
    EXPECT_TRUE(SameOrder(lines, ReferenceOrder(lines, collator), PlacesOf(model))) << text;
  }
}

struct SliceCase {
  const char* name;
  std::size_t keyBytes;  // each key's length
  std::size_t slices;
};

class KeySlicesTest : public ::testing::TestWithParam<SliceCase> {};

// Keys made in slices, each in its own room of one block, are the keys made
// one after another, whatever their length (longer keys than the rooms were
// made for are made again apart); keys added after them, one by one or from
// other keys, stand beside them unharmed.
TEST_P(KeySlicesTest, KeysMadeInSlicesAreTheKeysOfTheirLinesAndTakeMoreAfterThem) {
  const std::size_t count = 3001;
  const auto keyOf = [&](std::size_t line) {
    std::string key = std::to_string(line * 7919 % count);
    key.resize(GetParam().keyBytes, static_cast<char>('a' + line % 26));
    return key;
  };
  const LineCollation collation(QCollator(QLocale::c()));
  ThreadTeam team(GetParam().slices);
  LineKeys keys = LineKeys::KeySlices(
      count, collation, KeyKind::Collator, team, GetParam().slices,
      [&](std::size_t begin, std::size_t end, const LineCollation&, LineKeys::Sink& sink) {
        for (std::size_t line = begin; line < end; ++line) sink.Add(keyOf(line));
      });
  ASSERT_EQ(keys.Count(), count);
  for (std::size_t line = 0; line < count; ++line)
    ASSERT_EQ(keys.Key(static_cast<std::uint32_t>(line)), keyOf(line)) << "line " << line;

  LineKeys more = LineKeys::KeySlices(
      2, collation, KeyKind::Collator, team, 2,
      [&](std::size_t begin, std::size_t end, const LineCollation&, LineKeys::Sink& sink) {
        for (std::size_t line = begin; line < end; ++line) sink.Add("more" + std::to_string(line));
      });
  EXPECT_EQ(keys.Add("added"), count);
  keys.Append(more);
  ASSERT_EQ(keys.Count(), count + 3);
  EXPECT_EQ(keys.Key(static_cast<std::uint32_t>(count)), "added");
  EXPECT_EQ(keys.Key(static_cast<std::uint32_t>(count + 1)), "more0");
  EXPECT_EQ(keys.Key(static_cast<std::uint32_t>(count + 2)), "more1");
  for (std::size_t line = 0; line < count; ++line)
    ASSERT_EQ(keys.Key(static_cast<std::uint32_t>(line)), keyOf(line)) << "line " << line;
  EXPECT_LT(keys.Compare(0, 1), 0);  // "0..." before "7919..."
}

INSTANTIATE_TEST_SUITE_P(Cases, KeySlicesTest,
                         ::testing::Values(SliceCase{"OneSlice", 40, 1},
                                           SliceCase{"ShortKeysInThreeSlices", 40, 3},
                                           SliceCase{"ShortKeysInEightSlices", 12, 8},
                                           SliceCase{"KeysLongerThanTheirRooms", 300, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Locales, StoredKeyTest,
    ::testing::Values(StoredCase{"English", "en_US", true},
                      StoredCase{"PortugueseBrazil", "pt_BR", true},
                      StoredCase{"PortuguesePortugal", "pt_PT", true},
                      StoredCase{"Spanish", "es_ES", true}, StoredCase{"French", "fr_FR", true},
                      StoredCase{"German", "de_DE", true},
                      // Danish weighs "aa" as one letter, after "z": keyed by the collator.
                      StoredCase{"Danish", "da_DK", false},
                      StoredCase{"CanadianFrench", "fr_CA",
                                 false},  // Without a locale the lists sort as in English.
                      StoredCase{"C", nullptr, true}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Locales, LineOrderTest,
    ::testing::Values(LocaleCase{"English", QLocale(QLocale::English, QLocale::UnitedStates)},
                      LocaleCase{"PortugueseBrazil", QLocale(QLocale::Portuguese, QLocale::Brazil)},
                      LocaleCase{"PortuguesePortugal",
                                 QLocale(QLocale::Portuguese, QLocale::Portugal)},
                      LocaleCase{"C", QLocale::c()}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
