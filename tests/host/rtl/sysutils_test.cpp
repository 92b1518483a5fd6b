/*
 * Tests the locale-driven text, number, Format, date-time and file-name helpers against tables of
 * cases, each failure tagged with its input. Most of these helpers read process-wide globals
 * (separators, formats, month and day names), so FixedLocale sets known values before a test and
 * writes the saved separators, formats and long names back afterwards. FakeClock goes in through
 * SetClock, so Now, Date, Time, GetTickCount and date parsing without a year all see a chosen
 * instant. Each test that installs it calls SetClock(nullptr) before it ends.
 */
#include "host/rtl/sysutils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace host;

namespace {

// Pins the locale settings the cases below are written for, and puts back
// whatever the process had.
class FixedLocale : public ::testing::Test {
protected:
  void SetUp() override {
    // The order here is the index order TearDown reads back: decimal, thousand, date, then time
    // separator.
    FSaved = {DecimalSeparator, ThousandSeparator, DateSeparator, TimeSeparator};
    // CurrencyString is saved but not set here, so a test may change it and still have it put
    // back.
    FSavedFormats = {ShortDateFormat, LongDateFormat, ShortTimeFormat, LongTimeFormat, TimeAMString, TimePMString,
                     CurrencyString};
    DecimalSeparator = '.';
    ThousandSeparator = ',';
    DateSeparator = '-';
    TimeSeparator = ':';
    // The '/' stands for DateSeparator when formatting, so with '-' the short date prints as
    // 09-02-2024, as the "c" cases expect.
    ShortDateFormat = "dd/mm/yyyy";
    LongDateFormat = "d mmmm yyyy";
    ShortTimeFormat = "hh:nn";
    LongTimeFormat = "hh:nn:ss";
    TimeAMString = "AM";
    TimePMString = "PM";
    static const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                      "July",    "August",   "September", "October", "November", "December"};
    static const char* kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    // The comma expressions save the process's long name, set the fixed one, and derive the short
    // name from its first three letters, so "Feb" and "Fri" follow from "February" and "Friday".
    for (int i = 0; i < 12; ++i) FMonths[i] = LongMonthNames[i], LongMonthNames[i] = kMonths[i],
                                 ShortMonthNames[i] = LongMonthNames[i].substr(0, 3);
    for (int i = 0; i < 7; ++i) FDays[i] = LongDayNames[i], LongDayNames[i] = kDays[i],
                                ShortDayNames[i] = LongDayNames[i].substr(0, 3);
  }
  void TearDown() override {
    // The indices match the order in which SetUp filled the two vectors.
    DecimalSeparator = FSaved[0];
    ThousandSeparator = FSaved[1];
    DateSeparator = FSaved[2];
    TimeSeparator = FSaved[3];
    ShortDateFormat = FSavedFormats[0];
    LongDateFormat = FSavedFormats[1];
    ShortTimeFormat = FSavedFormats[2];
    LongTimeFormat = FSavedFormats[3];
    TimeAMString = FSavedFormats[4];
    TimePMString = FSavedFormats[5];
    CurrencyString = FSavedFormats[6];
    for (int i = 0; i < 12; ++i) LongMonthNames[i] = FMonths[i];
    for (int i = 0; i < 7; ++i) LongDayNames[i] = FDays[i];
  }

private:
  std::vector<char> FSaved;
  std::vector<AnsiString> FSavedFormats;
  AnsiString FMonths[12], FDays[7];
};

// Returns whatever Ms and Wall hold, so a test sets them before the code under test reads the
// clock.
class FakeClock : public IClock {
public:
  // A full 64-bit count; GetTickCount keeps only the low 32 bits, so 0x1'0000'0010 reads as 0x10.
  std::uint64_t Ms = 0;
  TDateTime Wall = 0;
  std::uint64_t Milliseconds() override { return Ms; }
  TDateTime WallClock() override { return Wall; }
};

}  // namespace

// ---- text ---------------------------------------------------------------------

TEST(Text, CaseMappingKnowsWhichLettersItMayTouch) {
  // The columns show that UpperCase touches only a..z, while AnsiUpperCase also maps the code
  // page's accented and extra letters.
  struct Case {
    const char* In;
    const char* Upper;      // UpperCase: a..z only
    const char* AnsiUpper;  // 1252 letters too
  } cases[] = {
      {"abc xyz", "ABC XYZ", "ABC XYZ"},
      {"caf\xE9", "CAF\xE9", "CAF\xC9"},
      {"\x9A\x9C\x9E\xFF", "\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // š œ ž ÿ
      {"\xDF\xB5\xF7", "\xDF\xB5\xF7", "\xDF\xB5\xF7"},              // ß µ ÷ have no upper case here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UpperCase(c.In), c.Upper) << c.In;
    EXPECT_EQ(AnsiUpperCase(c.In), c.AnsiUpper) << c.In;
    // Lowering the upper form must give back what lowering the input gives, even where no upper
    // case exists.
    EXPECT_EQ(AnsiLowerCase(c.AnsiUpper), AnsiLowerCase(c.In)) << c.In;
  }
  EXPECT_EQ(LowerCase("ABC\xC9"), "abc\xC9");
}

TEST(Text, Comparisons) {
  // AnsiCompareText ignores case and sorts an accented letter with its base letter, but after the
  // plain one.
  EXPECT_EQ(AnsiCompareText("Caf\xE9", "CAF\xC9"), 0);
  EXPECT_LT(AnsiCompareText("\xE9t\xE9", "f"), 0);    // été sorts with e, before f
  EXPECT_LT(AnsiCompareText("ete", "\xE9t\xE9"), 0);  // the plain letter first
  EXPECT_GT(AnsiCompareText("Zebra", "apple"), 0);
  EXPECT_LT(AnsiCompareStr("apple", "Apple"), 0);
  // CompareStr compares bytes, so 'Z' (0x5A) sorts before 'a' (0x61); CompareText folds case first
  // and reverses that order.
  EXPECT_LT(CompareStr("Z", "a"), 0);
  EXPECT_GT(CompareText("Z", "a"), 0);
  EXPECT_TRUE(SameText("ABC", "abc"));
  EXPECT_FALSE(SameText("\xC9", "\xE9"));  // CompareText folds a..z only
}

TEST(Text, TrimCopyPos) {
  // Every byte up to the space counts as blank, control bytes included, but 0xA0 does not.
  EXPECT_EQ(Trim("\t\x01 a b \r\n"), "a b");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a no-break space is no blank here
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  // Copy counts from 1, and an index of 0 behaves like 1. A start past the end or a negative count
  // gives "".
  EXPECT_EQ(Copy("hello", 0, 2), "he");
  EXPECT_EQ(Copy("hello", 4, 99), "lo");
  EXPECT_EQ(Copy("hello", 6, 1), "");
  EXPECT_EQ(Copy("hello", 2, -1), "");
  // Pos reports a 1-based position, with 0 meaning not found.
  EXPECT_EQ(Pos("ll", "hello"), 3);
  EXPECT_EQ(Pos("x", "hello"), 0);
  // The true flag makes the match ignore case, so both "B" and "b" are replaced.
  EXPECT_EQ(StringReplaceAll("a-B-b", "b", "c", true), "a-c-c");
  // Replaced text is not searched again, so each of the three a's becomes "aa" exactly once.
  EXPECT_EQ(StringReplaceAll("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
}

// ---- numbers ---------------------------------------------------------------------

TEST(Numbers, IntToStrAndHex) {
  EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
  // The width is a minimum: longer values keep all their digits, and -1 shows as its 32-bit two's
  // complement.
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(1033, 4), "0409");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
}

TEST(Numbers, StrToIntAcceptsThePlatformsForms) {
  struct Case {
    const char* Text;
    int Value;
  } good[] = {{"42", 42},           {" 42", 42},          {"-7", -7},       {"+7", 7},
              {"$FF", 255},         {"0x1f", 31},         {"0X1F", 31},     {"2147483647", INT_MAX},
              {"-2147483648", INT_MIN}, {"$FFFFFFFF", -1}, {"007", 7}};
  for (const auto& c : good) {
    EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
    EXPECT_EQ(StrToIntDef(c.Text, 99), c.Value) << c.Text;
  }
  // Trailing blanks, lone prefixes, exponents, decimals and out-of-range values all fail: StrToInt
  // throws and StrToIntDef returns the default.
  const char* bad[] = {"", " ", "4 2", "42 ", "2147483648", "-2147483649", "0x", "$", "abc", "1e3", "--1", "1.0"};
  for (const char* b : bad) {
    EXPECT_THROW(StrToInt(b), EConvertError) << b;
    EXPECT_EQ(StrToIntDef(b, 99), 99) << b;
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  try {
    StrToInt("x1");
  } catch (const EConvertError& e) {
    // The message quotes the rejected text.
    EXPECT_EQ(e.Message, "'x1' is not a valid integer value");
  }
}

// On an error the value is what the digits before it made, without the
// sign: callers that ignore the error position rely on it.
TEST(Numbers, ValPointsAtTheFirstBadCharacter) {
  // Code is the 1-based position of the first bad character, or 0 on success. For "-12a" the value
  // is 12, since the sign is applied only on success. For "2147483648" the digit that would
  // overflow stops the scan at position 10, leaving 214748364.
  struct Case {
    const char* Text;
    int Value, Code;
  } cases[] = {{"12", 12, 0},  {"  7", 7, 0},  {"-12", -12, 0},          {"12a", 12, 3},
               {"-12a", 12, 4}, {"", 0, 1},    {"-", 0, 2},              {"abc", 0, 1},
               {"$1G", 1, 3},  {"3,5", 3, 2},  {"2147483648", 214748364, 10}};
  for (const auto& c : cases) {
    // Starting both at -1 shows up a Val that leaves an output untouched.
    int v = -1, code = -1;
    Val(c.Text, v, code);
    EXPECT_EQ(code, c.Code) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
  double d = 0;
  int code = 0;
  Val("1.5e3", d, code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(d, 1500.0);
  // The comma is position 2 and the value keeps the 1 read before it.
  Val("1,5", d, code);
  EXPECT_EQ(code, 2);
  EXPECT_EQ(d, 1.0);
  // An exponent with no digits reports position 6, one past the five characters, and keeps -2.5
  // with its sign.
  Val("-2.5e", d, code);
  EXPECT_EQ(code, 6);
  EXPECT_EQ(d, -2.5);
}

TEST_F(FixedLocale, StrToFloatFollowsTheDecimalSeparator) {
  // Surrounding blanks are trimmed. A value that overflows throws, while one that underflows
  // becomes 0.
  EXPECT_EQ(StrToFloat(" 1.25 "), 1.25);
  EXPECT_EQ(StrToFloat("-2E-2"), -0.02);
  EXPECT_THROW(StrToFloat("1,25"), EConvertError);
  EXPECT_THROW(StrToFloat(""), EConvertError);
  EXPECT_THROW(StrToFloat("1e999"), EConvertError);
  EXPECT_EQ(StrToFloat("1e-999"), 0.0);
  EXPECT_EQ(StrToFloat("0.000001e-400"), 0.0);
  // Changing the separator here is safe because TearDown restores it; after the change the dot is
  // refused.
  DecimalSeparator = ',';
  EXPECT_EQ(StrToFloat("1,25"), 1.25);
  EXPECT_THROW(StrToFloat("1.25"), EConvertError);
  EXPECT_EQ(StrToFloatDef("x", 3.5), 3.5);
}

TEST_F(FixedLocale, FloatToStrShowsFifteenDigits) {
  struct Case {
    double Value;
    const char* Text;
  } cases[] = {{0, "0"},           {1.5, "1.5"},     {-0.25, "-0.25"},         {0.1, "0.1"},
               {1.0 / 3, "0.333333333333333"},       {2.0 / 3, "0.666666666666667"},
               {1e15, "1E15"},     {123456789012345.0, "123456789012345"},     {0.0001, "0.0001"},
               {1.5e-7, "1.5E-7"}, {-1e20, "-1E20"}, {0.1 + 0.2, "0.3"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Text) << c.Text;
  DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(1.5), "1,5");
  DecimalSeparator = '.';
  // Precision counts significant digits and Digits counts decimals. With ffFixed, Precision 4
  // rounds 1234.5678 to 1235 and pads two zeros, while Precision 3, below its four integer digits,
  // falls back to exponent form.
  struct FCase {
    double Value;
    TFloatFormat Format;
    int Precision, Digits;
    const char* Text;
  } fcases[] = {
      {2.5, ffFixed, 15, 0, "3"},
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {1234.5678, ffFixed, 4, 2, "1235.00"},  // four significant digits
      {1234.5678, ffFixed, 3, 2, "1.23E3"},  // wider than the precision
      {123456.0, ffFixed, 4, 1, "1.235E5"},
      {1234567.891, ffNumber, 15, 1, "1,234,567.9"},
      {0.000123, ffExponent, 3, 2, "1.23E-04"},
      {1e20, ffGeneral, 15, 0, "1E20"},
      {1e20, ffGeneral, 15, 3, "1E020"},
  };
  for (const auto& c : fcases) EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), c.Text) << c.Text;
}

// ---- Format ------------------------------------------------------------------------

TEST_F(FixedLocale, FormatCases) {
  int marker = 0;
  struct Case {
    const char* Fmt;
    std::vector<TVarRec> Args;
    const char* Out;
  } cases[] = {
      {"%d", {42}, "42"},
      {"%5d|", {-42}, "  -42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.4d", {-42}, "-0042"},
      {"%d", {5000000000LL}, "5000000000"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%s|%.2s|%5s|%-5s|", {"abc", "abc", "abc", "abc"}, "abc|ab|  abc|abc  |"},
      {"%s", {'c'}, "c"},
      {"%s", {WideString(u"caf\u00E9")}, "caf\xE9"},
      {"%S", {"upper type letter"}, "upper type letter"},
      {"%f", {3.14159}, "3.14"},
      {"%.0f", {2.5}, "3"},
      {"%.2f", {0.125}, "0.13"},
      {"%.2f", {1e17}, "100000000000000000.00"},
      {"%.2f", {1e20}, "1.00000000000000E+020"},  // too wide for fixed
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-0.00123}, "-1.23E-003"},
      {"%g", {0.5}, "0.5"},
      {"%g", {1e20}, "1E20"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%.0n", {-1234.5}, "-1,235"},
      {"%p", {static_cast<const void*>(reinterpret_cast<const char*>(0x1234))}, "00001234"},
      {"100%%", {}, "100%"},
      {"%1:s %0:s %s", {"a", "b"}, "b a b"},
      {"%*d|%-*d|", {5, 42, 4, 7}, "   42|7   |"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"%0:s-%0:s", {"x"}, "x-x"},
      {"no specs", {}, "no specs"},
  };
  (void)marker;
  // The pointer-and-count overload receives the table's arguments; the next line uses the
  // initializer-list form.
  for (const auto& c : cases) EXPECT_EQ(Format(c.Fmt, c.Args.data(), static_cast<int>(c.Args.size())), c.Out) << c.Fmt;
  EXPECT_EQ(Format("%d naar '%s' gekopieerd...", {3, "X"}), "3 naar 'X' gekopieerd...");
}

TEST_F(FixedLocale, FormatMoneyFollowsTheCurrencySettings) {
  CurrencyString = "EUR";
  // The fixture does not save these two globals, so the test saves and restores them itself.
  int savedFormat = CurrencyFormat, savedNeg = NegCurrFormat;
  CurrencyFormat = 2;
  NegCurrFormat = 12;
  // The layout numbers choose where the currency string and sign go: 2 and 12 put the string first
  // with a space, while 1 and 5 put the sign first and the string after.
  EXPECT_EQ(Format("%m", {1234.5}), "EUR 1,234.50");
  EXPECT_EQ(Format("%m", {-1.5}), "EUR -1.50");
  CurrencyFormat = 1;
  NegCurrFormat = 5;
  EXPECT_EQ(Format("%.0m", {-7.0}), "-7EUR");
  CurrencyFormat = savedFormat;
  NegCurrFormat = savedNeg;
}

// Each format is malformed or mismatched with its arguments, including huge widths, an index past
// the arguments and %p given an integer, and must raise EConvertError.
TEST(Format, BadFormatsRaiseInsteadOfCrashing) {
  struct Case {
    const char* Fmt;
    std::vector<TVarRec> Args;
  } cases[] = {
      {"%d", {"x"}},          {"%s", {1}},          {"%f", {1}},        {"%d", {1.5}},
      {"%d", {}},             {"%s %s", {"a"}},     {"%", {1}},         {"abc%5", {1}},
      {"%q", {1}},            {"%-", {1}},          {"%.", {1}},        {"%1000000000d", {1}},
      {"%.99999999f", {1.0}}, {"%*d", {"x", 1}},    {"%*d", {1 << 30, 1}}, {"%2:s%s", {"a", "b", "c"}},
      {"%p", {1}},            {"%9:d", {1}},
  };
  for (const auto& c : cases)
    EXPECT_THROW(Format(c.Fmt, c.Args.data(), static_cast<int>(c.Args.size())), EConvertError) << c.Fmt;
  try {
    Format("%d", {"x"});
  } catch (const EConvertError& e) {
    // The message quotes the whole format string.
    EXPECT_EQ(e.Message, "Format '%d' invalid or incompatible with argument");
  }
}

// Sections split by ';' serve positive, negative and zero values. 0.01 at one decimal rounds to
// zero, so it picks "nul". Quoted text is copied as written, and an empty picture falls back to
// general format.
TEST_F(FixedLocale, FormatFloatPictures) {
  struct Case {
    const char* Fmt;
    double Value;
    const char* Out;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"#,##0.00", 1234567.456, "1,234,567.46"},
      {"#,##0", -1234567, "-1,234,567"},
      {"0", 2.5, "3"},
      {"00000", 42, "00042"},
      {"0.##", 1.5, "1.5"},
      {"0.##", 2, "2"},
      {"#.##", 0.5, ".5"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0;(0.0);nul", -1.25, "(1.3)"},
      {"0.0;(0.0);nul", 0.01, "nul"},
      {"\"EUR \"0.00", 5, "EUR 5.00"},
      {"0.0 'kg'", 2.25, "2.3 kg"},
      {"", 1.5, "1.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.Fmt, c.Value), c.Out) << c.Fmt;
}

// ---- dates and times ---------------------------------------------------------------

TEST(Dates, EncodeDecodeKnownDays) {
  struct Case {
    int Y, M, D;
    double Serial;
  } cases[] = {{1899, 12, 30, 0},  {1900, 1, 1, 2},       {2000, 1, 1, 36526},
               {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {2024, 2, 29, 45351}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.Y, c.M, c.D), c.Serial);
    int y, m, d;
    DecodeDate(c.Serial, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.Y * 10000 + c.M * 100 + c.D);
  }
  // A step of 97 samples the whole range, and ASSERT stops at the first mismatch.
  for (double s = -693593; s <= 2958465; s += 97) {
    int y, m, d;
    DecodeDate(s, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), s);
  }
  // DayOfWeek counts from Sunday as 1.
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5);  // a Thursday
  EXPECT_EQ(DayOfWeek(0), 7);                        // 1899-12-30, a Saturday
}

TEST(Dates, InvalidPartsRaise) {
  struct Case {
    int Y, M, D;
  } bad[] = {{2023, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1}, {2024, 4, 31}, {2024, 1, 0}};
  for (const auto& c : bad) EXPECT_THROW(EncodeDate(c.Y, c.M, c.D), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  // Times are fractions of a day, so noon is 0.5.
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

TEST(Dates, TimesAndNegativeDates) {
  int h, n, s, ms;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ((std::vector<int>{h, n, s, ms}), (std::vector<int>{23, 59, 59, 999}));
  // The fraction of a date before 1899-12-30 is still the time of day.
  DecodeTime(-1.25, h, n, s, ms);
  // -1.25 is 1899-12-29 plus a quarter day, so its time is 06:00 and not 18:00.
  EXPECT_EQ(h, 6);
  int y, m, d;
  DecodeDate(-1.25, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
}

TEST_F(FixedLocale, FormatDateTimeSpecifiers) {
  const TDateTime morning = EncodeDate(2024, 2, 9) + EncodeTime(7, 5, 3, 4);
  const TDateTime evening = EncodeDate(2024, 2, 9) + EncodeTime(19, 5, 0, 0);
  struct Case {
    const char* Fmt;
    TDateTime When;
    const char* Out;
  } cases[] = {
      {"yyyy/mm/dd", morning, "2024-02-09"},
      {"d-m-yy", morning, "9-2-24"},
      {"dddd d mmmm", morning, "Friday 9 February"},
      {"ddd mmm", morning, "Fri Feb"},
      {"hh:nn:ss.zzz", morning, "07:05:03.004"},
      {"h:n:s", morning, "7:5:3"},
      {"hh:mm", morning, "07:05"},
      {"h am/pm", morning, "7 am"},
      {"h:nn a/p", evening, "7:05 p"},
      {"hh:nn ampm", evening, "07:05 PM"},
      {"\"uur\" hh", morning, "uur 07"},
      {"c", morning, "09-02-2024 07:05:03"},
      {"c", EncodeDate(2024, 2, 9), "09-02-2024"},
      {"", morning, "09-02-2024 07:05:03"},
      {"ddddd", morning, "09-02-2024"},
      {"dddddd", morning, "9 February 2024"},
      {"tt", morning, "07:05:03"},
      {"t", morning, "07:05"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.Fmt, c.When), c.Out) << c.Fmt;
  // A short date format that names itself must not recurse without end.
  ShortDateFormat = "ddddd";
  EXPECT_NO_THROW(FormatDateTime("c", morning));
}

TEST_F(FixedLocale, ReadingDatesAndTimes) {
  FakeClock clock;
  // The fake clock supplies the year for "5-3" and places two-digit years: 30 reads as 2030 and 80
  // as 1980.
  clock.Wall = EncodeDate(2026, 6, 1);
  SetClock(&clock);
  ShortDateFormat = "dd-mm-yyyy";
  EXPECT_EQ(StrToDate("29-02-2024"), EncodeDate(2024, 2, 29));
  EXPECT_EQ(StrToDate("1-1-30"), EncodeDate(2030, 1, 1));
  EXPECT_EQ(StrToDate("1-1-80"), EncodeDate(1980, 1, 1));
  EXPECT_EQ(StrToDate("5-3"), EncodeDate(2026, 3, 5));
  EXPECT_THROW(StrToDate("31-02-2024"), EConvertError);
  // Without a year the clock's 2026 is used, which has no 29 February.
  EXPECT_THROW(StrToDate("29-02"), EConvertError);  // not in 2026
  EXPECT_THROW(StrToDate("x"), EConvertError);
  EXPECT_EQ(StrToTime("13:45"), EncodeTime(13, 45, 0, 0));
  EXPECT_EQ(StrToTime("1:05:06 PM"), EncodeTime(13, 5, 6, 0));
  EXPECT_EQ(StrToTime("12:00 AM"), 0.0);
  EXPECT_THROW(StrToTime("25:00"), EConvertError);
  EXPECT_EQ(StrToDateTime("29-02-2024 13:45:10"), EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 10, 0));
  ShortDateFormat = "yyyy/mm/dd";
  // The input uses DateSeparator '-', and the field order comes from the format.
  EXPECT_EQ(StrToDate("2024-02-29"), EncodeDate(2024, 2, 29));
  SetClock(nullptr);
}

// The locale is read once, at start-up, so this runs in a fresh copy of the
// program started under the C locale, which tells nothing of a user's wishes:
// the fixed settings must stay rather than the C library's American ones.
TEST(Locale, TheCLocaleKeepsTheFixedSettings) {
  const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
  // The threadsafe style starts the test binary again for the child, so the locale is read afresh
  // at start-up under LC_ALL=C.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const char* saved = getenv("LC_ALL");
  const std::string savedValue = saved ? saved : "";
  setenv("LC_ALL", "C", 1);
  EXPECT_EXIT(
      {
        fprintf(stderr, "[%c%c%c%c %s %s %s]\n", DecimalSeparator, ThousandSeparator, DateSeparator, TimeSeparator,
                ShortDateFormat.c_str(), ShortTimeFormat.c_str(), LongTimeFormat.c_str());
        exit(0);
      },
      ::testing::ExitedWithCode(0), "\\[\\.,-: dd-mm-yyyy hh:nn hh:nn:ss\\]");
  // The environment and the flag are put back so later tests run as before.
  if (saved) setenv("LC_ALL", savedValue.c_str(), 1);
  else unsetenv("LC_ALL");
  GTEST_FLAG_SET(death_test_style, savedStyle);
}

TEST(Clock, AFakeClockDrivesNowAndTicks) {
  FakeClock clock;
  clock.Ms = 0x1'0000'0010ULL;  // ticks wrap at 32 bits, as the platform's do
  clock.Wall = EncodeDate(2030, 1, 2) + 0.5;
  SetClock(&clock);
  EXPECT_EQ(GetTickCount(), 0x10u);
  EXPECT_EQ(Now(), clock.Wall);
  EXPECT_EQ(Date(), EncodeDate(2030, 1, 2));
  EXPECT_EQ(Time(), 0.5);
  SetClock(nullptr);
  // Once reset, Clock() is another clock and Now reads real time.
  EXPECT_NE(&Clock(), &clock);
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  EXPECT_GE(y, 2024);
}

// ---- file names -------------------------------------------------------------------------

TEST(FileNames, BothDelimitersSplitPaths) {
  // Both '/' and '\\' count as delimiters, and ChangeFileExt with "" strips the extension, even a
  // lone dot.
  struct Case {
    const char* Path;
    const char* Dir;
    const char* Name;
    const char* Ext;
    const char* NoExt;
  } cases[] = {
      {"/a/b.c/d.txt", "/a/b.c/", "d.txt", ".txt", "/a/b.c/d"},
      {"C:\\DIR\\FILE", "C:\\DIR\\", "FILE", "", "C:\\DIR\\FILE"},
      {"/X/OEBPS\\content.opf", "/X/OEBPS\\", "content.opf", ".opf", "/X/OEBPS\\content"},
      {"/a/b.c/noext", "/a/b.c/", "noext", "", "/a/b.c/noext"},
      {"name.", "", "name.", ".", "name"},
      {"/", "/", "", "", "/"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.Path), c.Dir) << c.Path;
    EXPECT_EQ(ExtractFileName(c.Path), c.Name) << c.Path;
    EXPECT_EQ(ExtractFileExt(c.Path), c.Ext) << c.Path;
    EXPECT_EQ(ChangeFileExt(c.Path, ""), c.NoExt) << c.Path;
  }
  EXPECT_EQ(ChangeFileExt("/p/lorvind", ".INI"), "/p/lorvind.INI");
  EXPECT_EQ(ExtractFileDir("/a/b/c.txt"), "/a/b");
  EXPECT_EQ(ExtractFileDir("/c.txt"), "/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/x"), "/x/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/x/"), "/x/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("X\\"), "X\\");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/x\\"), "/x");
  // A bare root keeps its delimiter.
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
  // The index is 1-based, so position 2 is the backslash and 4 lies past the end.
  EXPECT_TRUE(IsPathDelimiter("a\\b", 2));
  EXPECT_FALSE(IsPathDelimiter("a\\b", 4));
}

TEST(FileNames, ParamStrZeroIsTheProgramFile) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  ASSERT_GT(n, 0);
  // ParamStr(0) comes from /proc/self/exe, converted from UTF-8 to the code page.
  EXPECT_EQ(ParamStr(0), Utf8ToAnsi(std::string(buf, static_cast<size_t>(n))));
  char arg0[] = "prog", arg1[] = "caf\xC3\xA9";
  char* argv[] = {arg0, arg1};
  SetProgramArgs(2, argv);
  // ParamCount leaves out argv[0], arguments are converted from UTF-8, and an index past the last
  // gives "".
  EXPECT_EQ(ParamCount(), 1);
  EXPECT_EQ(ParamStr(1), "caf\xE9");
  EXPECT_EQ(ParamStr(2), "");
}
