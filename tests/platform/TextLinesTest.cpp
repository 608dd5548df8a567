#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/TextLines.h"

namespace {

// Each byte as the character of its number, but for 'x', which shows as 'y'.
const TextLines::Characters& XAsY() {
  static const TextLines::Characters table = [] {
    TextLines::Characters chars{};
    for (std::size_t byte = 0; byte < chars.size(); ++byte)
      chars[byte] = static_cast<char16_t>(byte);
    chars['x'] = u'y';
    return chars;
  }();
  return table;
}

const TextLines::Characters& Numbered() {
  static const TextLines::Characters table = [] {
    TextLines::Characters chars{};
    for (std::size_t byte = 0; byte < chars.size(); ++byte)
      chars[byte] = static_cast<char16_t>(byte);
    return chars;
  }();
  return table;
}

TextLines Lines(const TextLines::Characters& chars, std::initializer_list<std::string_view> all) {
  TextLines lines(chars);
  for (const std::string_view line : all) lines.AppendLine(line);
  return lines;
}

TEST(TextLines, EachLineIsWhatWasAppendedToItShownThroughTheTable) {
  TextLines lines(XAsY());
  lines.EndLine();
  lines.Append("ax");
  lines.Append("");
  lines.Append("\xE9");
  lines.EndLine();
  lines.AppendLine("last");
  lines.EndLine();
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(static_cast<QStringList>(lines),
            QStringList({"", QString::fromUtf8("ayé"), "last", ""}));
  EXPECT_EQ(lines.back(), QString());
  EXPECT_TRUE(TextLines(XAsY()).isEmpty());
}

TEST(TextLines, LinesAreEqualWhenTheyShowTheSame) {
  struct Case {
    const char* name;
    TextLines other;
    bool equal;
  };
  const TextLines lines = Lines(XAsY(), {"ax", "b"});
  const Case cases[] = {
      {"same bytes", Lines(XAsY(), {"ax", "b"}), true},
      {"other bytes, other table, same text", Lines(Numbered(), {"ay", "b"}), true},
      {"same bytes, other table", Lines(Numbered(), {"ax", "b"}), false},
      {"split elsewhere", Lines(XAsY(), {"a", "xb"}), false},
      {"one line more", Lines(XAsY(), {"ax", "b", ""}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(lines == c.other, c.equal) << c.name;
}

TEST(TextLines, ACopyKeepsItsLinesWhenTheOriginalGrows) {
  TextLines lines = Lines(XAsY(), {"one"});
  const TextLines copy = lines;
  lines.AppendLine("two");
  EXPECT_EQ(static_cast<QStringList>(copy), QStringList{"one"});
  EXPECT_EQ(lines.size(), 2);
}

// Past the size from which the lines' memory is mapped, and grown on from
// there, from a small start and from a large room, the lines stay as
// written; a copy taken at any size keeps its own.
TEST(TextLines, LinesGrownFarPastTheirRoomKeepWhatWasWritten) {
  const auto lineOf = [](std::size_t i) {
    return std::string(i % 97, static_cast<char>('a' + i % 26)) + std::to_string(i);
  };
  for (const std::size_t room : {std::size_t{0}, std::size_t{3} << 20}) {
    SCOPED_TRACE("room " + std::to_string(room));
    TextLines lines(Numbered());
    lines.Reserve(room, room / 64);
    std::vector<TextLines> copies;
    constexpr std::size_t kLines = 120000;  // about 6 MB
    for (std::size_t i = 0; i < kLines; ++i) {
      lines.AppendLine(lineOf(i));
      if (i == 1000 || i == 30000) copies.push_back(lines);
    }
    // A room taken at the end, as a listing laid out on threads takes it.
    const TextLines::Room more = lines.Extend(3, 1);
    std::memcpy(more.bytes, "end", 3);
    more.ends[0] = more.start + 3;
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(kLines + 1));
    for (std::size_t i = 0; i < kLines; i += 997)
      ASSERT_EQ(lines[static_cast<qsizetype>(i)], QString::fromStdString(lineOf(i))) << i;
    EXPECT_EQ(lines.back(), QStringLiteral("end"));
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].size(), 1001);
    EXPECT_EQ(copies[1].back(), QString::fromStdString(lineOf(30000)));
    lines.Clear();
    lines.AppendLine("again");
    EXPECT_EQ(static_cast<QStringList>(lines), QStringList{"again"});
  }
}

}  // namespace
