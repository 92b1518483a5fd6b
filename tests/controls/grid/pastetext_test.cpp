// The clipboard's tab-separated text read without a grid: lines and fields,
// quoted multi-line cells, the text's end, and the size a drop measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/pastetext.h"

using namespace std::string_literals;
using grid::ParsePasteText;

namespace {

using TLines = std::vector<std::vector<std::string>>;

TEST(PasteText, LinesAndFields) {
  struct TCase {
    std::string Block;
    TLines Lines;
    bool EndsWithBreak;
  } cases[] = {
      {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}, {""}}, true},
      {"a\tb", {{"a", "b"}}, false},
      // Other desktop programs end their rows with LF alone.
      {"1\n2\n3\n", {{"1"}, {"2"}, {"3"}, {""}}, true},
      // A quoted cell keeps its line breaks; a quote that closes nothing
      // leaves the field plain.
      {"\"a\nb\"\tc\r\nd", {{"\"a\nb\"", "c"}, {"d"}}, false},
      {"\"a\tb\r\n", {{"\"a", "b"}, {""}}, true},
      // The text ends at a zero byte or at the block's end.
      {"x\ty\0junk\r\nmore"s, {{"x", "y"}}, false},
      {"", {{""}}, false},
  };
  for (const TCase& c : cases) {
    const grid::TPasteBlock b = ParsePasteText(c.Block);
    TLines got;
    for (const auto& l : b.Lines) got.emplace_back(l.begin(), l.end());
    EXPECT_EQ(got, c.Lines) << c.Block;
    EXPECT_EQ(b.EndsWithBreak, c.EndsWithBreak) << c.Block;
  }
}

TEST(PasteText, LineBreaksGoOutAsOneLfAndComeBackAsTheGridsCrLf) {
  EXPECT_EQ(grid::CopyLineBreaks("a\r\nb\rc"), "\"a\nb\nc\"");
  for (const std::string cell : {"a\r\nb", "a\r\n\r\nb", "\r\nx\r\n"})
    EXPECT_EQ(grid::PasteFieldText(grid::CopyLineBreaks(cell)), cell);
  EXPECT_EQ(grid::PasteFieldText("\"a\x0b" "b\""), "\"a\x0b" "b\"") << "no line feed: the field stays as it is";
  EXPECT_EQ(grid::PasteFieldText("\"a\nb\x0b" "c\""), "a\r\nb\r\nc");
  EXPECT_EQ(grid::PasteFieldText("\"x\""), "\"x\"");
}

TEST(PasteText, SizeCountsBreaksLessEmptyLines) {
  struct TCase {
    std::string Block;
    int X, Y;
  } cases[] = {
      {"a\tb\tc\r\nd\r\n", 3, 1}, {"a\r\nb", 1, 1}, {"a", 1, 0}, {"a\r\n\r\nb\r\n", 1, 1}, {"a\t\"x\ny\"\tb", 3, 0},
  };
  for (const TCase& c : cases) {
    const host::TPoint p = grid::PasteSize(c.Block);
    EXPECT_EQ(p.X, c.X) << c.Block;
    EXPECT_EQ(p.Y, c.Y) << c.Block;
  }
}

}  // namespace
