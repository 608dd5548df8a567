#include <gtest/gtest.h>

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

}  // namespace
