// The cell text encodings: one table per family of conversions, round trips
// on random texts, and the "HTML Format" block read back the way a program
// that pastes it reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"

using namespace host;
using namespace common;

namespace {

using Conv = void (*)(AnsiString&);

TEST(TextEncodings, InPlaceConversions) {
  struct Case { Conv F; const char* Name; AnsiString In, Want; } cases[] = {
      {LineFeedsToCSV, "LineFeedsToCSV", "a\r\nb", "\"a\x0b" "b\""},
      {LineFeedsToCSV, "LineFeedsToCSV", "", "\"\""},
      {LineFeedsToCSV, "LineFeedsToCSV", "a\rb\nc", "\"a\rb\nc\""},
      {LineFeedsToCSV, "LineFeedsToCSV", "\r\r\n\n", "\"\r\x0b\n\""},
      {LineFeedsToCSVNQ, "LineFeedsToCSVNQ", "a\r\nb\r\n", "a\nb\n"},
      {CSVToLineFeeds, "CSVToLineFeeds", "a\r\nb\rc", "a\r\nb\rc"},
      {CSVToLineFeeds, "CSVToLineFeeds", "a\x0b" "b\x0b", "a\r\nb\r\n"},
      {LineFeedsToJava, "LineFeedsToJava", "a\r\nb\nc\r", "a~bc~"},
      {JavaToLineFeeds, "JavaToLineFeeds", "a~b", "a\r\nb"},
      {JavaToLineFeeds, "JavaToLineFeeds", "^", ""},
      {JavaToLineFeeds, "JavaToLineFeeds", "^^", "^^"},
  };
  for (auto& c : cases) {
    AnsiString s = c.In;
    c.F(s);
    EXPECT_EQ(s, c.Want) << c.Name << " of " << testing::PrintToString(c.In);
  }
}

TEST(TextEncodings, ReturningConversions) {
  using F = AnsiString (*)(std::string_view);
  struct Case { F Fn; const char* Name; AnsiString In, Want; } cases[] = {
      {CSVQuotes, "CSVQuotes", "a\"b\"\"", "a\"\"b\"\"\"\""},
      {CLFToLF, "CLFToLF", "a\\nb\\\\nc", "a\rb\\\rc"},
      {LFToCLF, "LFToCLF", "a\r\nb\nc\r", "a\\nbc\\n"},
      {CRToLF, "CRToLF", "a\r\nb", "a\n\nb"},
      {LineFeedsToXLS, "LineFeedsToXLS", "a\r\nb\rc", "a\nbc"},
      {HTMLLineBreaks, "HTMLLineBreaks", "a\r\nb", "a<br>\nb"},
      {HTMLLineBreaks, "HTMLLineBreaks", "a\nb", "a\nb"},
      {LfToFile, "LfToFile", AnsiString("a\r\nb\0c", 6), "a\x09\x08" "b\x01" "c"},
      {LfToFile, "LfToFile", "a\nb", "a\nb"},
      {LfToFile, "LfToFile", "a\rb", "a\x09" "b"},
  };
  for (auto& c : cases) EXPECT_EQ(c.Fn(c.In), c.Want) << c.Name << " of " << testing::PrintToString(c.In);
}

TEST(TextEncodings, TextCellFileBothWays) {
  // What the file form keeps and what it gives up: CR LF and NUL survive a
  // multi-line cell, a lone CR only as the tab the file then holds, and a
  // tab beside a line break comes back as CR.
  struct Case { AnsiString Cell, Back; } cases[] = {
      {"a\r\nb", "a\r\nb"},
      {AnsiString("a\r\n\0b", 5), AnsiString("a\r\n\0b", 5)},
      {"a\nb", "a\nb"},
      {"a\rb", "a\x09" "b"},
      {"a\tb\r\nc", "a\rb\r\nc"},
  };
  for (auto& c : cases) EXPECT_EQ(FileToLf(LfToFile(c.Cell), true), c.Back) << testing::PrintToString(c.Cell);
  EXPECT_EQ(FileToLf(LfToFile("one\r\ntwo\r\nthree"), false), "one") << "without multi-line: the first line";
}

TEST(TextEncodings, QuotesInCsvFields) {
  // A doubled quote collapses to one and a single quote is dropped, so "a\"\"b\"c" gives "a\"bc".
  EXPECT_EQ(DoubleToSingleChar('"', "a\"\"b\"c"), "a\"bc");
  EXPECT_EQ(DoubleToSingleChar('"', ""), "");
  EXPECT_EQ(DoubleToSingleChar('"', "abc"), "abc");
  EXPECT_EQ(DoubleToSingleChar('"', "\"\"\""), "\"");
  struct Case { const char* In; int Want; } cases[] = {
      {"ab\"\"c\"d", 6}, {"abc\"", 4}, {"abc", 0}, {"\"\"x", 0}, {"a\"\"", 3}, {"\"a", 1}, {"", 0},
  };
  for (auto& c : cases) {
    // pos starts at -7 to show it is always overwritten, with 0 on a miss.
    int pos = -7;
    EXPECT_EQ(SinglePos('"', c.In, pos), c.Want) << c.In;
    EXPECT_EQ(pos, c.Want) << c.In;
  }
  // Only quotes that are not part of a doubled pair are counted: four here, none in "a\"\"b".
  EXPECT_EQ(NumSingleChar('"', "\"a\"\"b\",\"c\""), 4);
  EXPECT_EQ(NumSingleChar('"', "a\"\"b"), 0);
}

TEST(TextEncodings, LinesAndWideText) {
  AnsiString text = "a\r\nb\rc", line;
  GetNextLine(text, true, line);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(text, "b\rc");
  // With multi-line on, CR LF and a lone CR both end a line, giving 3; with it off the text is a
  // single line.
  EXPECT_EQ(LinesInText("a\r\nb\rc", true), 3);
  EXPECT_EQ(LinesInText("a\r\nb\rc", false), 1);

  // The marker "|\\" is followed by each UTF-16 unit, high byte first.
  EXPECT_EQ(EncodeWideStr(u"A"), AnsiString("|\\\0A", 4));
  EXPECT_EQ(DecodeWideStr(AnsiString("|\\\0A", 4)), u"A");
  EXPECT_EQ(DecodeWideStr("|\\"), u"");
  struct Pos { std::u16string Sub, Text; int Want; } positions[] = {
      {u"b\u20ac", u"ab\u20acb\u20ac", 2}, {u"", u"abc", 0}, {u"a", u"", 0}, {u"abcd", u"abc", 0}, {u"x", u"abc", 0},
  };
  for (auto& p : positions) EXPECT_EQ(StrPosWide(p.Sub, p.Text), p.Want);
}

TEST(TextEncodings, RoundTripsOnRandomTexts) {
  // A fixed seed makes every run draw the same texts.
  std::mt19937 rng(16);
  // Bytes drawn mostly from the ones the encodings act on.
  const std::string alphabet = std::string("\r\n\r\n\"~^|\\ab\t", 13) + std::string(1, '\0') + "\xe9\x80";
  for (int n = 0; n < 3000; ++n) {
    AnsiString s;
    const int len = static_cast<int>(rng() % 24);
    for (int k = 0; k < len; ++k)
      s += rng() % 4 ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);

    // CSV: the reader strips the field's quotes, then restores line breaks.
    // A character 11 already in the text is the form's one loss.
    if (s.find('\x0b') == AnsiString::npos) {
      AnsiString csv = s;
      LineFeedsToCSV(csv);
      ASSERT_GE(csv.size(), 2u);
      ASSERT_EQ(csv.front(), '"');
      ASSERT_EQ(csv.back(), '"');
      // Strips the quotes LineFeedsToCSV added before turning character 11 back into CR LF.
      AnsiString back = csv.substr(1, csv.size() - 2);
      CSVToLineFeeds(back);
      EXPECT_EQ(back, s) << testing::PrintToString(s);
    }

    std::u16string w;
    // Two units in three lie below 0x200; the rest are any 16-bit value, lone surrogates included,
    // which the byte-pair form must still carry.
    for (int k = 0; k < len; ++k) w += static_cast<char16_t>(rng() % 3 ? rng() % 0x200 : rng() % 0x10000);
    EXPECT_EQ(DecodeWideStr(EncodeWideStr(w)), w);
  }
}

TEST(HtmlText, ColoursAndLinks) {
  // The colour's low byte is red and comes first: 0x0080FF has red FF, green 80 and blue 00.
  EXPECT_EQ(HTMLColor(0x0080FF), "FF8000");
  EXPECT_EQ(HTMLColor(0x80000005), "050000") << "a system colour is taken as its value";
  struct Case { const char* Text; const char* Prefix; bool Ok; const char* Want; } cases[] = {
      {"mail mailto:ab_c(d)?x", "MAILTO:", true,
       "mail <a href=\"mailto:ab_c(d)\">mailto:ab_c(d)</a>?x"},
      {"<b> HTTP://x.nl/a%20b </b>", "HTTP://", true,
       "&lt;b&gt; <a href=\"HTTP://x.nl/a%20b\">HTTP://x.nl/a%20b</a> &lt;/b&gt;"},
      {"see http://a.b\xe9x", "HTTP://", true, "see <a href=\"http://a.b\">http://a.b</a>\xe9x"},
      {"no link here", "HTTP://", false, "unchanged"},
  };
  for (auto& c : cases) {
    AnsiString out = "unchanged";
    EXPECT_EQ(MakeHTMLHyperlink(c.Text, c.Prefix, out), c.Ok) << c.Text;
    EXPECT_EQ(out, c.Want) << c.Text;
  }
}

// The header as a pasting program reads it: name, then eight digits.
long Field(const AnsiString& block, const char* name) {
  const auto p = block.find(name);
  // Gives -1 when the name is absent; the eight characters after it are parsed as a number.
  if (p == AnsiString::npos) return -1;
  return std::stol(block.substr(p + std::strlen(name), 8));
}

TEST(HtmlText, FragmentBlockOffsets) {
  AnsiString b = "abcde";
  MakeFragment(b);
  // "abcde" is five bytes, so EndFragment 274 is StartFragment 269 plus 5, and EndHTML 306 equals
  // the block's size.
  EXPECT_EQ(b.substr(0, 97),
            "Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000306\r\nStartFragment:00000269\r\n"
            "EndFragment:00000274\r\n");
  EXPECT_EQ(b.size(), 306u);

  // Whatever the fragment holds, the offsets frame it in the UTF-8 block.
  const AnsiString fragments[] = {"", "<td>caf\xe9</td>", "\x80 \x9f \xff", "<b>a&amp;b</b>\r\n"};
  for (const AnsiString& f : fragments) {
    AnsiString block = f;
    MakeFragment(block);
    const long startHtml = Field(block, "StartHTML:"), endHtml = Field(block, "EndHTML:");
    const long start = Field(block, "StartFragment:"), end = Field(block, "EndFragment:");
    EXPECT_EQ(block.compare(startHtml, 9, "<!DOCTYPE"), 0);
    EXPECT_EQ(endHtml, static_cast<long>(block.size()));
    // The fragment is compared with its UTF-8 form, so the offsets count UTF-8 bytes, not the
    // source bytes.
    EXPECT_EQ(block.substr(start, end - start), AnsiToUtf8(f)) << testing::PrintToString(f);
    // The start marker is 20 characters and the end marker 18, so these checks sit right against
    // the fragment.
    EXPECT_EQ(block.compare(start - 20, 20, "<!--StartFragment-->"), 0);
    EXPECT_EQ(block.compare(end, 18, "<!--EndFragment-->"), 0);
  }
  AnsiString cafe = "caf\xe9";
  MakeFragment(cafe);
  EXPECT_NE(cafe.find("caf\xc3\xa9<!--End"), AnsiString::npos) << "declared UTF-8, so written as UTF-8";
}

TEST(WideText, EncodeDecodeRoundTrip) {
  const WideString w = u"A\u00e9\u20ac\U0001F600";
  AnsiString e = EncodeWideStr(w);
  ASSERT_EQ(e.substr(0, 2), "|\\");
  // The text is five UTF-16 units (the last character takes a surrogate pair), so 2 + 5 * 2 = 12
  // bytes.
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
    // A lone CR also ends a line with multi-line on; with it off the whole rest of the text is
    // dropped after the first line.
    GetNextLine(text, c.Multi, line);
    EXPECT_EQ(line, c.Line) << c.In;
    EXPECT_EQ(text, c.Rest) << c.In;
    EXPECT_EQ(LinesInText(c.In, c.Multi), c.Lines) << c.In;
  }
  EXPECT_EQ(HTMLStrip("<b>fat</b> &amp; <i>thin</i>"), "fat &amp; thin") << "entities stay as written";
}

}  // namespace
