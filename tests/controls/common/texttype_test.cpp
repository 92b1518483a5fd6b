// Text classification and the small number, date, name and string helpers,
// under fixed US separators so that the tables read the same anywhere.
#include <gtest/gtest.h>

#include <iconv.h>

#include <array>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"

using namespace host;
using namespace common;

namespace {

class TextKinds : public ::testing::Test {
protected:
  // Separators are shared by every test; they are saved here and restored in TearDown so other
  // tests see the originals.
  void SetUp() override {
    Saved = {DecimalSeparator, ThousandSeparator, DateSeparator};
    DecimalSeparator = '.';
    ThousandSeparator = ',';
    DateSeparator = '/';
  }
  void TearDown() override {
    DecimalSeparator = Saved[0];
    ThousandSeparator = Saved[1];
    DateSeparator = Saved[2];
  }
  // Holds decimal, thousand and date separators, in that order.
  std::array<char, 3> Saved{};
};

TEST_F(TextKinds, TextTypeOfCellTexts) {
  // Built by concatenation because a literal ends at its first NUL; this is the marker followed by
  // "=" and "A" as high-byte-first pairs.
  const AnsiString wideFormula = AnsiString("|\\") + '\0' + "=" + '\0' + "A";
  struct Case { AnsiString In; bool Html; TTextType Want; } cases[] = {
      {"", true, ttText},          {"=A1+B1", false, ttFormula}, {"=", false, ttFormula},
      {"{\\rtf1 x}", true, ttRTF}, {"<b>x</b>", true, ttHTML},   {"<b>x</b>", false, ttText},
      {"<b>x", true, ttText},      {"<B>x", true, ttHTML},       {"|\\\0A", false, ttUnicode},
      {wideFormula, false, ttFormula}, {"http://x.nl", true, ttText},
  };
  // "<b>x</b>" counts as HTML only with the HTML flag on, and the unclosed "<B>x" counts while
  // "<b>x" does not.
  for (const auto& c : cases) EXPECT_EQ(TextType(c.In, c.Html), c.Want) << c.In;
}

TEST_F(TextKinds, IsTypeTellsNumbersFromText) {
  struct Case { const char* In; TAutoType Want; } cases[] = {
      {"12", atNumeric},        {"-12", atNumeric},  {"-", atNumeric},        {"1,234.5", atFloat},
      {"1,234,567.5", atFloat}, {"1,23,4", atString}, {"1.5E-3", atScientific}, {"-1.5E-3", atScientific},
      {"1.2.3", atString},      {"12-", atString},   {"E5", atString},        {"", atString},
      {"1.5E", atString},       {"1e5e5", atString}, {"abc", atString},       {"--1", atString},
  };
  for (const auto& c : cases) EXPECT_EQ(IsType(c.In), c.Want) << c.In;
  // With the separators swapped, "1.234,5" reads as a float and "1,2,3" as text, since it would
  // hold two decimal commas.
  DecimalSeparator = ',';
  ThousandSeparator = '.';
  EXPECT_EQ(IsType("1.234,5"), atFloat) << "the locale's separators";
  EXPECT_EQ(IsType("1,2,3"), atString) << "two decimal commas";
}

TEST_F(TextKinds, SeparatorsRemovedAndDecimalFixed) {
  struct Case { const char* In; const char* Want; } cases[] = {
      {"(1,234.5)", "-1234.5"}, {"EUR 12", "12"}, {"  -7.5 ", "-7.5"}, {"$-3", "-3"},
      {"1.5E-3", "1.5E-3"},     {"E5", "E5"},     {"", ""},           {"12 kg", "12"},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveSeps(c.In), c.Want) << c.In;
  AnsiString s = "1,5,6";
  FixDecimalSeparator(s);
  EXPECT_EQ(s, "1,5,6") << "only with a decimal comma";
  // With a decimal comma only the first comma turns into a point: "1,5,6" becomes "1.5,6".
  DecimalSeparator = ',';
  ThousandSeparator = '.';
  FixDecimalSeparator(s);
  EXPECT_EQ(s, "1.5,6");
  EXPECT_EQ(RemoveSeps("1.234,5"), "1234.5");
}

TEST_F(TextKinds, LimitsAndExtremes) {
  struct Case { int V, Lo, Hi, Want; } cases[] = {
      {5, 10, 20, 10}, {25, 10, 20, 20}, {25, 0, 20, 20}, {5, 7, 7, 5}, {5, 10, 0, 10}, {-3, -10, -1, -3},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckLimits(c.V, c.Lo, c.Hi), c.Want) << c.V << " in " << c.Lo << ".." << c.Hi;
  EXPECT_EQ(Max(-1, 2), 2);
  EXPECT_EQ(Min(-1, 2), -1);
}

TEST_F(TextKinds, UrlsAndDates) {
  // A protocol counts anywhere in the text, but "mailto:" only in lower case.
  EXPECT_TRUE(IsURL("see http://x"));
  EXPECT_TRUE(IsURL("mailto:a@b"));
  EXPECT_FALSE(IsURL("MAILTO:a@b"));
  struct Case { const char* In; const char* Want; } urls[] = {
      {"http://a.nl/x", "a.nl/x"}, {"mailto:a@b", "a@b"}, {"x mailto:y http://z", "z"}, {"plain", "plain"}};
  for (const auto& c : urls) {
    AnsiString s = c.In;
    StripURLProtocol(s);
    EXPECT_EQ(s, c.Want) << c.In;
  }
  // A date needs three non-empty parts between two separators.
  EXPECT_TRUE(IsDateStr("1/2/3"));
  EXPECT_FALSE(IsDateStr("/1/2"));
  EXPECT_FALSE(IsDateStr("1//2"));
  EXPECT_FALSE(IsDateStr("1/2"));
}

TEST_F(TextKinds, ShortDatesAndSteps) {
  // US order reads month first and EU order day first, so "02/03/13" gives 3 February and 2 March.
  EXPECT_EQ(StrToShortdateUS("02/03/13"), EncodeDate(2013, 2, 3));
  EXPECT_EQ(StrToShortDateEU("02/03/13"), EncodeDate(2013, 3, 2));
  // Two-digit years below 26 go to the 2000s and the rest to the 1900s (25 gives 2025, 26 gives
  // 1926), while a three- or four-digit year stays as written.
  EXPECT_EQ(StrToShortDateEU("1.1.26"), EncodeDate(1926, 1, 1));
  EXPECT_EQ(StrToShortDateEU("1-1-2013"), EncodeDate(2013, 1, 1)) << "a year written in full stays";
  EXPECT_EQ(StrToShortDateEU("1-1-99"), EncodeDate(1999, 1, 1));
  EXPECT_EQ(StrToShortDateEU("1-1-0"), EncodeDate(2000, 1, 1));
  EXPECT_EQ(StrToShortDateEU("1-1-100"), EncodeDate(100, 1, 1));
  EXPECT_EQ(StrToShortdateUS("1/1/25"), EncodeDate(2025, 1, 1));
  // Fewer than three parts give 0, and a day that cannot exist throws EConvertError.
  EXPECT_EQ(StrToShortdateUS("12-31"), 0);
  EXPECT_EQ(StrToShortdateUS("a/b/c"), 0);
  EXPECT_EQ(StrToShortdateUS("1231"), 0);
  EXPECT_THROW(StrToShortdateUS("02/30/13"), EConvertError);

  // One month after 31 January has no day 31, so this throws.
  EXPECT_THROW(GetNextDate(EncodeDate(2013, 1, 31), 0, 1, 0, 0), EConvertError);
  EXPECT_EQ(GetNextDate(EncodeDate(2013, 12, 15), 0, 1, 0, 0), EncodeDate(2014, 1, 15));
  // 65535 wraps to -1 as a 16-bit value, so the step goes back one month: 15 January 2013 gives 15
  // December 2012.
  EXPECT_EQ(GetNextDate(EncodeDate(2013, 1, 15), 0, 65535, 0, 0), EncodeDate(2012, 12, 15));
  EXPECT_EQ(GetNextDate(EncodeDate(2013, 1, 15), 2, 0, 0, 0), EncodeDate(2015, 1, 15));
  // Twenty days from 15 January is 4 February.
  EXPECT_EQ(GetNextDate(EncodeDate(2013, 1, 15), 0, 0, 20, 0), EncodeDate(2013, 2, 4));
  EXPECT_EQ(GetNextDate(EncodeDate(2013, 1, 15), 1, 1, 0, 7), EncodeDate(2013, 1, 22)) << "several steps: plus step";
}

TEST_F(TextKinds, NamesCellsAndStrings) {
  // The Mc prefix, letters after an apostrophe or hyphen, and a trailing Roman numeral are
  // capitalised; other letters are lowered.
  EXPECT_EQ(ShiftCase("john mcdonald henry iii"), "John McDonald Henry III");
  EXPECT_EQ(ShiftCase("o'neil-smith"), "O'Neil-Smith");
  EXPECT_EQ(ShiftCase("mcbride"), "McBride");
  EXPECT_EQ(ShiftCase("LOUIS II"), "Louis II");
  EXPECT_EQ(ShiftCase("iii ivan"), "Iii Ivan") << "roman numerals only at the end";

  TPoint p{-1, -1};
  // The name is read without case: the number after "r" goes to Y and the one after "c" to X.
  EXPECT_TRUE(NameToCell("r12c3", p));
  EXPECT_EQ(p.X, 3);
  EXPECT_EQ(p.Y, 12);
  // A refused name leaves the point as it was.
  for (const char* bad : {"R1C", "C1R2", "R1X2", "RxC2"}) {
    TPoint q{-1, -1};
    EXPECT_FALSE(NameToCell(bad, q)) << bad;
    EXPECT_EQ(q.X, -1) << bad;
  }
  // Right and bottom are inclusive: (3, 4) is inside {1, 2, 3, 4}.
  EXPECT_TRUE(IsInGridRect(TGridRect{1, 2, 3, 4}, 3, 4));
  EXPECT_FALSE(IsInGridRect(TGridRect{1, 2, 3, 4}, 0, 2));
  EXPECT_EQ(RectString(TRect{1, 2, 3, 4}), "[1:2][3:4]");

  AnsiString t = "a,b,c";
  // The token and its separator leave the string; with no separator nothing is taken and the
  // string stays whole.
  EXPECT_EQ(GetToken(t, ","), "a");
  EXPECT_EQ(t, "b,c");
  AnsiString none = "abc";
  EXPECT_EQ(GetToken(none, ";"), "");
  EXPECT_EQ(none, "abc");

  int pos = 99;
  EXPECT_EQ(FIPos("BC", "abcd"), 2);
  // The case-blind search folds a to z only, as the platform's upper-casing
  // of tags does: an accented letter matches only itself.
  struct {
    const char* Text;
    const char* Upper;
    size_t From, Want;
  } finds[] = {{"a<Control x>", "<CONTROL", 0, 1},  {"<b><B>", "<B>", 1, 3},
               {"caf\xE9", "CAF\xC9", 0, std::string_view::npos}, {"caf\xC9", "CAF\xC9", 0, 0},
               {"abc", "", 0, std::string_view::npos},           {"ab", "ABC", 0, std::string_view::npos}};
  for (const auto& f : finds) {
    EXPECT_EQ(FindNoCase(f.Text, f.Upper, f.From), f.Want) << f.Text << " / " << f.Upper;
    // FIPos counts from 1 and gives 0 on a miss; it is run on the text past From, so FindNoCase's
    // 3 in "<b><B>" from 1 becomes 3 - 1 + 1 = 3, and an empty pattern gives 1.
    EXPECT_EQ(FIPos(f.Upper, std::string_view(f.Text).substr(f.From)),
              *f.Upper == 0 ? 1 : f.Want == std::string_view::npos ? 0 : int(f.Want - f.From) + 1)
        << f.Text;
  }
  EXPECT_TRUE(StartsNoCase("file://X", "FILE://"));
  EXPECT_FALSE(StartsNoCase("fil", "FILE://"));
  // VarPos stores 0 on a miss, while VarCharPos leaves pos untouched.
  EXPECT_EQ(VarPos("x", "abc", pos), 0);
  EXPECT_EQ(pos, 0);
  pos = 99;
  EXPECT_EQ(VarCharPos('z', "abc", pos), 0);
  EXPECT_EQ(pos, 99) << "stored only when found";
  // The case-blind search finds 'B' at position 2, counted from 1.
  EXPECT_EQ(VarCharPosNC('B', "abc", pos), 2);
  EXPECT_EQ(pos, 2);
  // The semicolon is the sixth character.
  EXPECT_EQ(FirstChar(",;", "\"a,b\";c", pos), ';');
  EXPECT_EQ(pos, 6) << "the comma between quotes does not count";
  // When nothing is found the result is NUL and pos becomes -1.
  EXPECT_EQ(FirstChar(",", "\"a,b\"", pos), '\0');
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(NumChar('a', "banana"), 3);

  TStringList list;
  list.Add("ab");
  list.Add("cd");
  // The lines are joined with no break between them.
  EXPECT_EQ(StringListToText(list), "abcd");
  AnsiString pw = "geheim";
  StringToPassword(pw, '*');
  EXPECT_EQ(pw, "******");
  EXPECT_TRUE(DynaLink_SetLayeredWindowAttributes(nullptr, 0, 255, 0));
}

// Code page 437 against iconv: every byte that has a counterpart converts as
// the peer converts it, the rest become "?".
TEST(OemText, BothWaysAgreeWithIconv) {
  // Converts one byte with iconv and succeeds only when exactly one output byte was written.
  auto peer = [](const char* to, const char* from, char in, char& out) {
    iconv_t cd = iconv_open(to, from);
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char* src = &in;
    char* dst = &out;
    size_t inLeft = 1, outLeft = 1;
    const bool ok = iconv(cd, &src, &inLeft, &dst, &outLeft) != static_cast<size_t>(-1) && outLeft == 0;
    iconv_close(cd);
    return ok;
  };
  int mapped = 0;
  // Byte 0 is skipped because the conversion stops at a NUL.
  for (int b = 1; b < 256; ++b) {
    const char c = static_cast<char>(b);
    char want = 0;
    AnsiString s(1, c);
    StringToOem(s);
    ASSERT_EQ(s.size(), 1u);
    if (peer("CP437", "CP1252", c, want)) {
      EXPECT_EQ(s[0], want) << "ANSI byte " << b;
      ++mapped;
    } else if (b >= 128) {
      EXPECT_EQ(s[0], '?') << "ANSI byte " << b;
    }
    AnsiString o(1, c);
    OemToString(o);
    if (peer("CP1252", "CP437", c, want)) EXPECT_EQ(o[0], want) << "OEM byte " << b;
    else EXPECT_EQ(o[0], '?') << "OEM byte " << b;
  }
  // All 127 bytes from 1 to 127 are counted, so this needs more than 50 high bytes with a
  // counterpart.
  EXPECT_GT(mapped, 127 + 50);
  AnsiString z("ab\0cd", 5);
  StringToOem(z);
  EXPECT_EQ(z, "ab") << "a zero-terminated copy ends at the NUL";
  // Converting to OEM and back restores both accented letters.
  AnsiString word = Ansi("Café Ä");
  StringToOem(word);
  EXPECT_EQ(word, "Caf\x82 \x8e");
  OemToString(word);
  EXPECT_EQ(word, Ansi("Café Ä"));
}

}  // namespace
