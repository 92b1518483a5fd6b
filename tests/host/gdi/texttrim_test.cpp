// GDI+ string trimming: each mode over plain widths, and the cut lines
// against Pango's ellipsizing of the same text in the same font.
#include "host/gdi/texttrim.h"

#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "host/gdi/painter.h"
#include "tests/host/gdi/pango_peer.h"

using namespace host;

namespace {

std::string Utf8(const std::u32string& s) {
  std::string o;
  for (char32_t c : s) {
    if (c < 0x80) o += char(c);
    else if (c < 0x800) o += {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
    else o += {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
  }
  return o;
}

TEST(TextTrimming, EachModeCutsWhereItSays) {
  // Every character, the ellipsis too, is ten pixels wide.
  auto ten = [](char32_t) { return 10.0; };
  struct Case {
    const char32_t* Text;
    double Width;
    int Mode;
    bool More;
    const char32_t* Shown;
  } cases[] = {
      {U"alpha beta gamma", 95, 0, false, U"alpha beta gamma"},   // none
      {U"alpha beta gamma", 95, 1, false, U"alpha bet"},          // character
      {U"alpha beta gamma", 95, 2, false, U"alpha"},              // word
      {U"alpha beta gamma", 105, 2, false, U"alpha beta"},        // the cut falls on a space
      {U"alpha beta gamma", 95, 3, false, U"alpha be…"},          // ellipsis character
      {U"alpha beta gamma", 95, 4, false, U"alpha…"},             // ellipsis word
      {U"alphabetagamma", 45, 2, false, U"alph"},                // no whole word fits: characters
      {U"alphabetagamma", 45, 4, false, U"alp…"},
      {U"C:\\docs\\verslag.txt", 150, 5, false, U"C:…\\verslag.txt"},  // the last segment kept whole
      {U"/home/an/verslag.txt", 160, 5, false, U"/ho…/verslag.txt"},
      {U"/home/an/verslag.txt", 130, 5, false, U"…/verslag.txt"},
      {U"C:\\docs\\een-heel-lang-verslag.txt", 150, 5, false, U"C:\\docs…lag.txt"},  // too long: the middle goes
      {U"abcdefghijklmnop", 95, 5, false, U"abcd…mnop"},
      {U"abc", 100, 3, false, U"abc"},                            // fits, nothing follows
      {U"abc", 100, 3, true, U"abc…"},                            // fits, but the text goes on
      {U"abc", 100, 1, true, U"abc"},
      {U"abcdefghij", 100, 3, true, U"abcdefghi…"},
      {U"abc", 5, 3, false, U""},                                 // not even the ellipsis fits
  };
  for (const Case& c : cases)
    EXPECT_EQ(Utf8(TrimTextLine(c.Text, c.Width, c.Mode, c.More, ten)), Utf8(c.Shown))
        << Utf8(c.Text) << " in " << c.Width << " mode " << c.Mode;
}

// The line Pango lays out for `text` in `width` pixels with an ellipsis at
// its end or in its middle, as the kept characters before and after it.
struct TPangoCut {
  int Head = 0, Tail = 0;
  bool Cut = false;
};
TPangoCut PangoEllipsize(const std::string& family, int px, const std::string& text, int width,
                         PangoEllipsizeMode mode) {
  TPangoCut cut;
  // A kept run covers as many bytes as it has glyphs (the texts are ASCII);
  // the ellipsis run covers the whole removed span with one glyph.
  bool afterEllipsis = false;
  cut.Cut = pangopeer::EllipsizedRuns(family, px, text, width, mode, [&](PangoGlyphItem* run) {
    if (run->item->length != run->glyphs->num_glyphs) afterEllipsis = true;
    else (afterEllipsis ? cut.Tail : cut.Head) += run->item->length;
  });
  return cut;
}

TEST(TextTrimming, EllipsesAgreeWithPango) {
  // A monospaced font leaves no room for kerning to differ: the cut must be
  // the same character. Pango has no word modes and no path mode; its middle
  // ellipsis is our path mode on a line without "\" or "/".
  const std::string family = "DejaVu Sans Mono";
  if (!PaintFontFamilyExists(family)) GTEST_SKIP() << family << " is not installed";
  const TPaintFont font{family, 13};
  auto advance = [&](char32_t c) { return PaintTextWidth(font, &c, 1); };
  const char* texts[] = {"Het verslag van vandaag", "abcdefghijklmnopqrstuvwxyz0123456789",
                         "een twee drie vier vijf zes zeven"};
  for (const char* t : texts)
    for (int width : {40, 61, 97, 150}) {
      const std::u32string text(t, t + std::char_traits<char>::length(t));
      const std::u32string end = TrimTextLine(text, width, 3, false, advance);
      const TPangoCut p = PangoEllipsize(family, 13, t, width, PANGO_ELLIPSIZE_END);
      ASSERT_TRUE(p.Cut) << t << " in " << width;
      EXPECT_EQ(int(end.size()) - 1, p.Head) << t << " in " << width << ": " << Utf8(end);
      const std::u32string mid = TrimTextLine(text, width, 5, false, advance);
      const TPangoCut m = PangoEllipsize(family, 13, t, width, PANGO_ELLIPSIZE_MIDDLE);
      const size_t dot = mid.find(U'…');
      ASSERT_NE(dot, std::u32string::npos) << Utf8(mid);
      EXPECT_EQ(int(mid.size()) - 1, m.Head + m.Tail) << t << " in " << width << ": " << Utf8(mid);
      // Pango centres the cut on the line's middle, we split the room in
      // halves: the two may give the odd character to different sides.
      EXPECT_LE(std::abs(int(dot) - m.Head), 1) << t << " in " << width << ": " << Utf8(mid);
    }
}

}  // namespace
