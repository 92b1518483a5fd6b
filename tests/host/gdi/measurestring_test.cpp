// GDI+ MeasureString measures what DrawString draws with the same values:
// trimmed lines, the lines that show in the layout, the code points they
// show; and its ellipsized widths agree with Pango's.
#include <cairo.h>
#include <gtest/gtest.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>

#include "host/gdi/gdiplus.h"
#include "host/gdi/painter.h"
#include "tests/host/gdi/pango_peer.h"

using namespace host;
using namespace host::gdip;

namespace {

const char16_t kMono[] = u"DejaVu Sans Mono";

// A white image with GDI+ graphics over it, a font and a format.
struct TStringBench {
  TStringBench(int w, int h, REAL px, int flags, int trimming, int align = StringAlignmentNear)
      : S(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {
    cairo_t* cr = cairo_create(S);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    Dc = CreateSurfaceDC(S);
    GdipCreateFromHDC(Dc, &G);
    GdipCreateFontFamilyFromName(kMono, nullptr, &Family);
    if (Family) GdipCreateFont(Family, px, 0, UnitPixel, &Font);
    GdipCreateStringFormat(flags, 0, &Format);
    GdipSetStringFormatTrimming(Format, trimming);
    GdipSetStringFormatAlign(Format, align);
    GdipCreateSolidFill(0xFF000000u, &Black);
  }
  ~TStringBench() {
    GdipDeleteBrush(GdipAsBrush(Black));
    GdipDeleteStringFormat(Format);
    if (Font) GdipDeleteFont(Font);
    if (Family) GdipDeleteFontFamily(Family);
    GdipDeleteGraphics(G);
    DeleteDC(Dc);
    cairo_surface_destroy(S);
  }
  GpStatus Measure(const std::u16string& t, GpRectF box, GpRectF& out, int& fitted, int& lines) {
    return GdipMeasureString(G, t.c_str(), int(t.size()), Font, &box, Format, &out, &fitted, &lines);
  }
  void Draw(const std::u16string& t, GpRectF box) {
    GdipDrawString(G, t.c_str(), int(t.size()), Font, &box, Format, GdipAsBrush(Black));
  }
  // The smallest rectangle holding every pixel that is not white (empty: Right <= Left).
  TRect Ink() {
    cairo_surface_flush(S);
    const int w = cairo_image_surface_get_width(S), h = cairo_image_surface_get_height(S);
    TRect r = Rect(w, h, 0, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(S) +
                                                           y * cairo_image_surface_get_stride(S));
        if ((row[x] & 0xFFFFFF) == 0xFFFFFF) continue;
        r = Rect(std::min<int>(r.Left, x), std::min<int>(r.Top, y), std::max<int>(r.Right, x + 1),
                 std::max<int>(r.Bottom, y + 1));
      }
    return r;
  }
  cairo_surface_t* S;
  HDC Dc = nullptr;
  GpGraphics* G = nullptr;
  GpFontFamily* Family = nullptr;
  GpFont* Font = nullptr;
  GpStringFormat* Format = nullptr;
  GpSolidFill* Black = nullptr;
};

double Width(const std::u16string& t, double px) {
  const std::u32string u(t.begin(), t.end());
  return PaintTextWidth(TPaintFont{"DejaVu Sans Mono", px}, u.data(), int(u.size()));
}

#define SKIP_WITHOUT_MONO()                                              \
  if (!PaintFontFamilyExists("DejaVu Sans Mono")) GTEST_SKIP() << "DejaVu Sans Mono is not installed"

TEST(MeasureString, EachTrimmingModeMeasuresTheLineItLeaves) {
  SKIP_WITHOUT_MONO();
  // One line in a box 100 pixels wide, not wrapped: every character of the
  // font, the ellipsis too, is the same width (7 pixels at 12).
  struct TCase {
    const char16_t* Text;
    int Mode;
    const char16_t* Shown;   // what DrawString shows
    int Fitted;
  } cases[] = {
      {u"C:\\docs\\het-verslag.txt", StringTrimmingNone, u"C:\\docs\\het-verslag.txt", 23},
      {u"C:\\docs\\het-verslag.txt", StringTrimmingCharacter, u"C:\\docs\\het-ve", 14},
      {u"C:\\docs\\het-verslag.txt", StringTrimmingEllipsisCharacter, u"C:\\docs\\het-v…", 13},
      // The last segment is too long to keep whole: the middle goes.
      {u"C:\\docs\\het-verslag.txt", StringTrimmingEllipsisPath, u"C:\\doc…lag.txt", 13},
      {u"C:\\docs\\verslag.txt", StringTrimmingEllipsisPath, u"C…\\verslag.txt", 13},
      {u"een twee drie vier", StringTrimmingWord, u"een twee drie", 13},
      {u"een twee driehoek", StringTrimmingWord, u"een twee", 8},
      {u"een twee driehoek", StringTrimmingEllipsisWord, u"een twee…", 8},
      {u"een twee", StringTrimmingEllipsisWord, u"een twee", 8},   // fits: untouched
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Text, c.Text + std::char_traits<char16_t>::length(c.Text)));
    TStringBench b(140, 40, 12, StringFormatFlagsNoWrap, c.Mode);
    const GpRectF box{2, 2, 100, 30};
    GpRectF m;
    int fitted = -1, lines = -1;
    ASSERT_EQ(b.Measure(c.Text, box, m, fitted, lines), Ok);
    // None runs to the box's edge, where the drawing is clipped.
    const double want = c.Mode == StringTrimmingNone ? 100.0 : Width(c.Shown, 12);
    EXPECT_NEAR(m.Width, want, 1e-3) << "mode " << c.Mode;
    EXPECT_EQ(fitted, c.Fitted) << "mode " << c.Mode;
    EXPECT_EQ(lines, 1);
    // The table's text is what the trimmed drawing shows.
    TStringBench drawn(140, 40, 12, StringFormatFlagsNoWrap, c.Mode), plain(140, 40, 12, StringFormatFlagsNoWrap, 0);
    drawn.Draw(c.Text, box);
    plain.Draw(c.Shown, box);
    EXPECT_TRUE(drawn.Ink() == plain.Ink()) << "mode " << c.Mode;
  }
}

TEST(MeasureString, TheInkOfTheDrawingStaysInTheMeasuredBox) {
  SKIP_WITHOUT_MONO();
  const std::u16string line = u"C:\\docs\\het-verslag.txt";
  const std::u16string text = u"een twee drie vier vijf zes zeven acht negen";
  struct TCase {
    const std::u16string* Text;
    int Flags;
    double Lines;   // the box's height in lines
  } cases[] = {
      {&line, StringFormatFlagsNoWrap, 2},
      {&text, 0, 1.5},                               // the partly shown line is trimmed
      {&text, StringFormatFlagsLineLimit, 1.5},      // only whole lines
      {&text, 0, 20},                                // all of it, wrapped
  };
  for (const TCase& c : cases)
    for (int mode = StringTrimmingNone; mode <= StringTrimmingEllipsisPath; ++mode)
      for (int align : {StringAlignmentNear, StringAlignmentCenter, StringAlignmentFar}) {
        SCOPED_TRACE(testing::Message() << "flags " << c.Flags << " lines " << c.Lines << " mode " << mode
                                        << " align " << align);
        TStringBench b(140, 340, 12, c.Flags, mode, align);
        TPaintFontMetrics fm = PaintFontMetrics(TPaintFont{"DejaVu Sans Mono", 12});
        const GpRectF box{6, 4, 100, REAL(fm.LineSpacing * c.Lines)};
        GpRectF m;
        int fitted = 0, lines = 0;
        ASSERT_EQ(b.Measure(*c.Text, box, m, fitted, lines), Ok);
        b.Draw(*c.Text, box);
        const TRect ink = b.Ink();
        ASSERT_GT(ink.Right, ink.Left);
        EXPECT_GE(ink.Left, std::floor(m.X));
        EXPECT_LE(ink.Right, std::ceil(m.X + m.Width));
        EXPECT_GE(ink.Top, std::floor(m.Y));
        EXPECT_LE(ink.Bottom, std::ceil(m.Y + m.Height));
        // The box is the drawing's, not the layout's: the ink reaches within
        // a character of its ends across.
        EXPECT_LE(ink.Left - m.X, 7);
        EXPECT_LE(m.X + m.Width - ink.Right, 7);
      }
}

TEST(MeasureString, LinesFilledAndCodePointsFittedCountWhatShows) {
  SKIP_WITHOUT_MONO();
  // "een twee drie" fills the 100 pixels' first line; "vier vijf zes" the second.
  const std::u16string text = u"een twee drie vier vijf zes zeven acht negen";
  TPaintFontMetrics fm = PaintFontMetrics(TPaintFont{"DejaVu Sans Mono", 12});
  struct TCase {
    int Flags, Mode;
    double Lines;
    int Filled;
    std::u16string Fitted;   // the start of the text the lines show
  } cases[] = {
      // The second line, partly shown, becomes "vier vijf zes…".
      {0, StringTrimmingEllipsisWord, 1.5, 2, u"een twee drie vier vijf zes"},
      // Left whole, a line counts the space its wrap dropped.
      {0, StringTrimmingCharacter, 1.5, 2, u"een twee drie vier vijf zes "},
      {StringFormatFlagsLineLimit, StringTrimmingEllipsisWord, 1.5, 1, u"een twee drie"},
      {0, StringTrimmingNone, 1.5, 2, u"een twee drie vier vijf zes "},
      {0, StringTrimmingNone, 20, 4, text},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.Flags << " mode " << c.Mode << " lines " << c.Lines);
    TStringBench b(140, 340, 12, c.Flags, c.Mode);
    GpRectF m;
    int fitted = 0, lines = 0;
    ASSERT_EQ(b.Measure(text, GpRectF{0, 0, 100, REAL(fm.LineSpacing * c.Lines)}, m, fitted, lines), Ok);
    EXPECT_EQ(lines, c.Filled);
    EXPECT_EQ(text.substr(0, size_t(fitted)), c.Fitted);
  }
  // A line break counts whole, CR LF as two; a surrogate pair as two.
  TStringBench b(140, 340, 12, 0, StringTrimmingCharacter);
  GpRectF m;
  int fitted = 0, lines = 0;
  const std::u16string breaks = u"ab\r\ncd\n\U0001F600e";
  ASSERT_EQ(b.Measure(breaks, GpRectF{0, 0, 100, 200}, m, fitted, lines), Ok);
  EXPECT_EQ(lines, 3);
  EXPECT_EQ(fitted, int(breaks.size()));
}

// The width of what Pango keeps of `text` ellipsized at its end in `width` pixels.
int PangoEllipsizedWidth(int px, const std::string& text, int width) {
  // The advances of the characters kept. Pango stretches its ellipsis over
  // the room left (its run covers the whole removed span with one glyph),
  // so that run is left out.
  int advance = 0;
  pangopeer::EllipsizedRuns("DejaVu Sans Mono", px, text, width, PANGO_ELLIPSIZE_END, [&](PangoGlyphItem* run) {
    if (run->item->length != run->glyphs->num_glyphs) return;
    for (int i = 0; i < run->glyphs->num_glyphs; ++i) advance += run->glyphs->glyphs[i].geometry.width;
  });
  return PANGO_PIXELS(advance);
}

TEST(MeasureString, EllipsizedWidthsAgreeWithPango) {
  // Pango's end ellipsis is our ellipsis character mode; in a monospaced
  // font both keep the same characters, so the measured width is theirs
  // and one ellipsis.
  SKIP_WITHOUT_MONO();
  const char32_t dots = U'\u2026';
  const double ellipsis = PaintTextWidth(TPaintFont{"DejaVu Sans Mono", 13}, &dots, 1);
  const char* texts[] = {"Het verslag van vandaag", "abcdefghijklmnopqrstuvwxyz0123456789",
                         "een twee drie vier vijf zes zeven"};
  for (const char* t : texts)
    for (int width : {40, 61, 97, 150}) {
      TStringBench b(200, 40, 13, StringFormatFlagsNoWrap, StringTrimmingEllipsisCharacter);
      const std::u16string u(t, t + std::char_traits<char>::length(t));
      GpRectF m;
      int fitted = 0, lines = 0;
      ASSERT_EQ(b.Measure(u, GpRectF{0, 0, REAL(width), 30}, m, fitted, lines), Ok);
      EXPECT_NEAR(m.Width - ellipsis, PangoEllipsizedWidth(13, t, width), 1e-3) << t << " in " << width;
    }
}

}  // namespace
