// Wide text in 8-bit cells and line helpers.
#include <gtest/gtest.h>

#include "controls/common/textutils.h"

using namespace host;
using namespace common;

namespace {

TEST(WideText, EncodeDecodeRoundTrip) {
  const WideString w = u"A\u00e9\u20ac\U0001F600";
  AnsiString e = EncodeWideStr(w);
  ASSERT_EQ(e.substr(0, 2), "|\\");
  EXPECT_EQ(e.size(), 2 + w.size() * 2);
  EXPECT_EQ(e[2], '\0') << "high byte first";
  EXPECT_EQ(e[3], 'A');
  EXPECT_EQ(DecodeWideStr(e), w);
  EXPECT_EQ(DecodeWideStr(e + "x"), w) << "an odd last byte is ignored";
  EXPECT_EQ(DecodeWideStr("caf\xE9"), u"caf\u00e9") << "other text is widened from 1252";
  EXPECT_EQ(DecodeWideStr("x|\\"), u"x|\\") << "the marker counts only at the start";
}

TEST(TextLines, NextLineAndCount) {
  struct Case { const char* In; bool Multi; const char* Line; const char* Rest; int Lines; } cases[] = {
      {"a\r\nb\r\nc", true, "a", "b\r\nc", 3},
      {"a\r\nb", false, "a", "", 1},
      {"abc", true, "abc", "", 1},
      {"a\rb", true, "a", "b", 2},
  };
  for (const Case& c : cases) {
    AnsiString text = c.In, line;
    GetNextLine(text, c.Multi, line);
    EXPECT_EQ(line, c.Line) << c.In;
    EXPECT_EQ(text, c.Rest) << c.In;
    EXPECT_EQ(LinesInText(c.In, c.Multi), c.Lines) << c.In;
  }
  EXPECT_EQ(HTMLStrip("<b>fat</b> &amp; <i>thin</i>"), "fat & thin");
}

}  // namespace
