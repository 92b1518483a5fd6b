/*
 * Tests the conversions between the single-byte code page, UTF-8 and UTF-16. Every byte must
 * survive a round trip, the mapped bytes must go both ways, and the undefined bytes must pass
 * through as their own value. Defined bytes must agree with the C library's iconv converter when
 * one exists, and text the code page cannot hold must turn into '?'. The helpers here build the
 * inputs and the reference output for those checks.
 */
#include "host/rtl/strings.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

using namespace host;

namespace {

// The 27 code points 1252 puts at 0x80..0x9F.
struct MappedByte {
  unsigned char Byte;
  char32_t CodePoint;
};
const MappedByte kMapped[] = {
    {0x80, 0x20AC}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E}, {0x85, 0x2026}, {0x86, 0x2020},
    {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030}, {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152},
    {0x8E, 0x017D}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022},
    {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC}, {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A},
    {0x9C, 0x0153}, {0x9E, 0x017E}, {0x9F, 0x0178}};
// These five bytes in 0x80..0x9F have no mapping, so the tests expect each to stand for the code
// point of equal value, in both directions.
const unsigned char kUndefined[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

// Holds each of the 256 byte values once, in ascending order; the cast through char keeps the high
// bytes.
std::string AllBytes() {
  std::string s;
  for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
  return s;
}

// What the C library's CP1252 converter makes of one byte, or "" when it
// refuses it.
std::string IconvUtf8(unsigned char b) {
  // A fresh converter for each byte means no state is carried between calls. If the converter
  // cannot be opened, the result is "<no iconv>", which is not "A", so the skip check in
  // DefinedBytesAgreeWithIconv catches it.
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no iconv>";
  char in[1] = {static_cast<char>(b)};
  char out[8] = {};
  char* ip = in;
  char* op = out;
  size_t il = 1, ol = sizeof out;
  // iconv returns (size_t)-1 for a byte it refuses; otherwise op - out is the number of bytes
  // written, and eight bytes hold any single UTF-8 sequence.
  size_t r = iconv(cd, &ip, &il, &op, &ol);
  iconv_close(cd);
  return r == static_cast<size_t>(-1) ? std::string() : std::string(out, static_cast<size_t>(op - out));
}

}  // namespace

TEST(Strings, EveryByteSurvivesUtf8AndUtf16) {
  const std::string all = AllBytes();
  EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
  EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
  // The two indirect paths must also land where the direct conversion does.
  EXPECT_EQ(Utf8ToWide(AnsiToUtf8(all)), AnsiToWide(all));
  EXPECT_EQ(WideToUtf8(AnsiToWide(all)), AnsiToUtf8(all));
}

TEST(Strings, MappedBytesAreTheirCodePointsBothWays) {
  for (const auto& m : kMapped) {
    SCOPED_TRACE(static_cast<int>(m.Byte));
    EXPECT_EQ(AnsiCharToUnicode(m.Byte), m.CodePoint);
    EXPECT_EQ(UnicodeToAnsiChar(m.CodePoint), m.Byte);
  }
  for (unsigned char b : kUndefined) {
    EXPECT_EQ(AnsiCharToUnicode(b), static_cast<char32_t>(b));
    EXPECT_EQ(UnicodeToAnsiChar(b), b);
  }
}

TEST(Strings, DefinedBytesAgreeWithIconv) {
  if (IconvUtf8('A') != "A") GTEST_SKIP() << "no CP1252 converter in the C library";
  for (int b = 0; b < 256; ++b) {
    bool undefined = false;
    for (unsigned char u : kUndefined) undefined = undefined || u == b;
    if (undefined) continue;
    SCOPED_TRACE(b);
    EXPECT_EQ(AnsiToUtf8(std::string(1, static_cast<char>(b))), IconvUtf8(static_cast<unsigned char>(b)));
  }
}

TEST(Strings, WhatFitsNoCodePageBecomesAQuestionMark) {
  struct Case {
    const char* Utf8;
    const char* Ansi;
  } cases[] = {
      {"KOPI\xC3\x8B" "REN", "KOPI\xCB" "REN"},
      {"\xE2\x82\xAC 5", "\x80 5"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},   // two CJK letters
      {"\xF0\x9F\x98\x80!", "?!"},          // outside the BMP
      {"\xC0\xAF", "??"},                   // overlong '/': no path separator smuggled in
      {"\xED\xA0\x80", "???"},              // an encoded surrogate
      {"a\xE2\x82", "a??"},                 // cut short
      {"\xFF", "?"},
  };
  // Each Ansi expectation has one '?' per rejected UTF-8 byte or per code point outside the page,
  // as the counts in the cases show.
  for (const auto& c : cases) EXPECT_EQ(Utf8ToAnsi(c.Utf8), c.Ansi) << c.Utf8;
}

TEST(Strings, Utf16SurrogatesAndStrays) {
  const std::u16string pair = u"\U0001F600";
  EXPECT_EQ(WideToUtf8(pair), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80"), pair);
  EXPECT_EQ(WideToAnsi(pair), "?");
  // A lone high surrogate with no partner becomes the replacement character instead of being
  // dropped.
  EXPECT_EQ(WideToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_EQ(WideToAnsi(u"\u00E9\u20AC\u4E00"), "\xE9\x80?");
}

// Ansi turns the UTF-8 text of a source literal into its single-byte form, so a two-byte letter
// becomes one byte.
TEST(Strings, SourceLiteralsReadAsThemselves) { EXPECT_EQ(Ansi("kopiëren"), "kopi\xEBren"); }
