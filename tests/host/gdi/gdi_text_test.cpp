// Fonts, metrics, text output and DrawText's layout flags.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "host/gdi/designtext.h"
#include "host/gdi/gdi.h"
#include "tests/host/gdi/gdi_fixture.h"

namespace host {
namespace {

HFONT MakeFont(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
  LOGFONTA lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfEscapement = escapement;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

class GdiText : public GdiCanvas {
protected:
  void Use(HFONT f) {
    DeleteObject(SelectObject(Dc, f));
  }
  void TearDown() override {
    DeleteObject(SelectObject(Dc, GetStockObject(DEFAULT_GUI_FONT)));
    GdiCanvas::TearDown();
  }
  void Fresh() {  // a clean white image and DC, keeping the font
    HGDIOBJ f = SelectObject(Dc, GetStockObject(DEFAULT_GUI_FONT));
    GdiCanvas::TearDown();
    GdiCanvas::SetUp();
    SelectObject(Dc, f);
  }
  int Width(const char* s) {
    SIZE sz;
    GetTextExtentPoint32A(Dc, s, static_cast<int>(std::strlen(s)), &sz);
    return sz.cx;
  }
  TRect Calc(const char* s, TRect r, UINT flags) {
    DrawTextA(Dc, s, -1, &r, flags | DT_CALCRECT);
    return r;
  }
  int LineHeight() {
    TEXTMETRICA tm;
    GetTextMetricsA(Dc, &tm);
    return tm.tmHeight;
  }
};

// The platform's figures for Arial, which Liberation Sans is built to match.
TEST_F(GdiText, ArialMetricsMatchThePlatformWithinAPixel) {
  struct Case {
    int Height, TmHeight, Ascent, Descent, AveChar;
  } cases[] = {
      {-11, 14, 11, 3, 5},
      {-13, 16, 13, 3, 6},
  };
  for (const auto& c : cases) {
    Use(MakeFont("Arial", c.Height));
    TEXTMETRICA tm;
    ASSERT_TRUE(GetTextMetricsA(Dc, &tm));
    EXPECT_NEAR(tm.tmHeight, c.TmHeight, 1) << c.Height;
    EXPECT_NEAR(tm.tmAscent, c.Ascent, 1) << c.Height;
    EXPECT_NEAR(tm.tmDescent, c.Descent, 1) << c.Height;
    EXPECT_NEAR(tm.tmAveCharWidth, c.AveChar, 1) << c.Height;
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight + c.Height);  // cell minus em
  }
  // A positive height is the whole cell.
  Use(MakeFont("Arial", 20));
  EXPECT_EQ(LineHeight(), 20);
}

TEST_F(GdiText, FamiliesResolveToInstalledFonts) {
  struct Case {
    const char* Asked;
    const char* Got;
  } cases[] = {{"Arial", "Liberation Sans"},
               {"MS Sans Serif", "Liberation Sans"},
               {"Tahoma", "Liberation Sans"},
               {"Courier New", "Liberation Mono"},
               {"Times New Roman", "Liberation Serif"}};
  for (const auto& c : cases) {
    Use(MakeFont(c.Asked, -13));
    char name[LF_FACESIZE];
    GetTextFaceA(Dc, LF_FACESIZE, name);
    EXPECT_STREQ(name, c.Got) << c.Asked;
  }
  Use(MakeFont("Courier New", -13));
  EXPECT_EQ(Width("iii"), Width("WWW"));
  Use(MakeFont("Arial", -13));
  int regular = Width("Bold text");
  Use(MakeFont("Arial", -13, FW_BOLD));
  EXPECT_GT(Width("Bold text"), regular);
}

TEST_F(GdiText, AnsiAndWideTextMeasureAlike) {
  Use(MakeFont("Arial", -13));
  SIZE a, w;
  GetTextExtentPoint32A(Dc, "Caf\xE9 \x80", 6, &a);  // 1252: e acute, euro sign
  GetTextExtentPoint32W(Dc, u"Caf\u00E9 \u20AC", 6, &w);
  EXPECT_EQ(a, w);
  EXPECT_GT(a.cx, Width("Caf"));
  int fit = 0, dx[4];
  GetTextExtentExPointA(Dc, "abcd", 4, Width("ab"), &fit, dx, &a);
  EXPECT_EQ(fit, 2);
  EXPECT_EQ(dx[3], a.cx);
}

TEST_F(GdiText, CalcRectOfSingleAndWrappedText) {
  Use(MakeFont("Arial", -13));
  int h = LineHeight();
  TRect r = Calc("Hello", TRect{0, 0, 200, 0}, DT_SINGLELINE);
  EXPECT_EQ(r, (TRect{0, 0, Width("Hello"), h}));

  // Three words in a box that holds two of them.
  int two = Width("aaa bbb");
  r = Calc("aaa bbb ccc", TRect{0, 0, two + 2, 0}, DT_WORDBREAK);
  EXPECT_EQ(r.Height(), 2 * h);
  EXPECT_EQ(r.Width(), two);

  struct Case {
    const char* Text;
    int Lines;
  } lines[] = {{"a\r\nb\nc", 3}, {"a\r\rb", 3}, {"", 0}, {"one", 1}};
  for (const auto& c : lines) EXPECT_EQ(Calc(c.Text, TRect{0, 0, 100, 0}, 0).Height(), c.Lines * h) << c.Text;

  // A word wider than the box stays whole, unless the text is laid out as
  // an edit control lays it out.
  const char* word = "Onafgebrokenwoordzonderspaties";
  r = Calc(word, TRect{0, 0, 40, 0}, DT_WORDBREAK);
  EXPECT_EQ(r.Height(), h);
  EXPECT_EQ(r.Width(), Width(word));
  r = Calc(word, TRect{0, 0, 40, 0}, DT_WORDBREAK | DT_EDITCONTROL);
  EXPECT_GT(r.Height(), 2 * h);
  EXPECT_LE(r.Width(), 40);
}

TEST_F(GdiText, PrefixesAndTabs) {
  Use(MakeFont("Arial", -13));
  struct Case {
    const char* Text;
    UINT Flags;
    const char* Measures;
  } cases[] = {
      {"&File", 0, "File"},
      {"&&File", 0, "&File"},
      {"&File", DT_NOPREFIX, "&File"},
      {"Fi&le", DT_HIDEPREFIX, "File"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Calc(c.Text, TRect{0, 0, 300, 0}, DT_SINGLELINE | c.Flags).Width(), Width(c.Measures)) << c.Text;
  TEXTMETRICA tm;
  GetTextMetricsA(Dc, &tm);
  EXPECT_EQ(Calc("a\tb", TRect{0, 0, 300, 0}, DT_SINGLELINE | DT_EXPANDTABS).Width(),
            8 * tm.tmAveCharWidth + Width("b"));
  DRAWTEXTPARAMS p;
  p.iTabLength = 2;
  TRect t{0, 0, 300, 0};
  DrawTextExA(Dc, "a\tb", -1, &t, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT, &p);
  EXPECT_EQ(t.Width(), 2 * tm.tmAveCharWidth + Width("b"));
  EXPECT_EQ(p.uiLengthDrawn, 3u);

  // The prefixed letter is underlined: there is ink below the baseline of "F".
  TRect box{0, 0, 80, 40};
  DrawTextA(Dc, "&F", -1, &box, DT_SINGLELINE | DT_NOCLIP);
  TRect ink = InkBox();
  EXPECT_GT(ink.Bottom, tm.tmAscent);
}

TEST_F(GdiText, EllipsisShortensTheText) {
  Use(MakeFont("Arial", -13));
  int width = Width("Een hele");
  struct Case {
    const char* Text;
    UINT Flags;
    const char* Start;
    const char* End;
  } cases[] = {
      {"Een hele lange regel die niet past", DT_END_ELLIPSIS, "Een h", "..."},
      {"C:\\boeken\\verzameling\\titel.epub", DT_PATH_ELLIPSIS, "C:", "...\\titel.epub"},
      {"Kort", DT_END_ELLIPSIS, "Kort", "Kort"},
  };
  for (const auto& c : cases) {
    char buf[128];
    std::strcpy(buf, c.Text);
    int w = c.Flags & DT_PATH_ELLIPSIS ? Width("C:...\\titel.epub") + 4 : width;
    TRect r{0, 0, w, 20};
    DrawTextExA(Dc, buf, static_cast<int>(std::strlen(buf)), &r, DT_SINGLELINE | DT_MODIFYSTRING | c.Flags, nullptr);
    std::string got = buf;
    EXPECT_EQ(got.rfind(c.Start, 0), 0u) << got;
    EXPECT_EQ(got.substr(got.size() - std::strlen(c.End)), c.End) << got;
    EXPECT_LE(Width(buf), w) << got;
  }
}

TEST_F(GdiText, VerticalPlacementAndClipping) {
  Use(MakeFont("Arial", -13));
  TRect r{10, 0, 70, 40};
  DrawTextA(Dc, "Mg", -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  TRect ink = InkBox();
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 20, 3);
  EXPECT_NEAR((ink.Left + ink.Right) / 2, 40, 3);

  Fresh();
  TRect small{0, 0, 10, 40};
  DrawTextA(Dc, "WWWWWWWW", -1, &small, DT_SINGLELINE);
  EXPECT_LE(InkBox().Right, 10);
  EXPECT_EQ(DrawTextA(Dc, "x", -1, nullptr, 0), 0);  // no rectangle: nothing, no crash
}

TEST_F(GdiText, TextOutHonoursAlignmentBackgroundAndEscapement) {
  Use(MakeFont("Arial", -13));
  int w = Width("Text");
  SetTextAlign(Dc, TA_RIGHT | TA_TOP);
  SetBkMode(Dc, OPAQUE);
  SetBkColor(Dc, RGB(255, 0, 0));
  TextOutA(Dc, 60, 5, "Text", 4);
  EXPECT_EQ(GetPixel(Dc, 60 - w, 5), RGB(255, 0, 0));  // the cell is filled from its left
  EXPECT_EQ(GetPixel(Dc, 59, 5 + LineHeight() - 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(Dc, 60, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(Dc, 60 - w - 1, 5), RGB(255, 255, 255));

  Fresh();
  Use(MakeFont("Arial", -13, FW_NORMAL, 900));  // upwards
  SetBkMode(Dc, TRANSPARENT);
  TextOutA(Dc, 20, 38, "Rotated", 7);
  TRect ink = InkBox();
  EXPECT_GT(ink.Height(), 2 * ink.Width());
  EXPECT_LE(ink.Bottom, 39);
}

TEST_F(GdiText, UpdateCPAdvancesTheCurrentPosition) {
  Use(MakeFont("Arial", -13));
  SetTextAlign(Dc, TA_UPDATECP);
  MoveToEx(Dc, 3, 4, nullptr);
  TextOutA(Dc, 0, 0, "ab", 2);
  TPoint p;
  GetCurrentPositionEx(Dc, &p);
  EXPECT_EQ(p, (TPoint{3 + Width("ab"), 4}));
}

// A page to print lays text out on the fonts' design advances, as Cairo
// itself does on a PDF surface (no hinting there): measured widths agree
// with Cairo's within the rounding of the sum, so the drawing needs no
// spacing correction after every glyph. A preview on the screen asked to
// do the same measures the same; the screen itself keeps its hinted widths.
TEST(GdiDesignText, PageTextMeasuresAsCairoLaysItOutOnAPdfPage) {
  struct TCase {
    const char* Face;
    const char* Family;  // what the face resolves to, for Cairo's own text
    int Em;
    const char* Text;
  } cases[] = {
      {"Arial", "Liberation Sans", 11, "The quick brown fox jumps over the lazy dog"},
      {"Arial", "Liberation Sans", 13, "Boek 12345 deel, Boek 67890 deel"},
      {"Times New Roman", "Liberation Serif", 17, "Wilhelmina van Oranje-Nassau"},
  };
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
      [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr, 595, 842);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  HDC page = CreateSurfaceDC(pdf), preview = CreateSurfaceDC(image), screen = CreateSurfaceDC(image);
  EXPECT_FALSE(SetDCDesignMetrics(preview, TRUE_));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const int n = static_cast<int>(std::strlen(c.Text));
    // Cairo's own advance to the end of every prefix.
    std::vector<double> peer(size_t(n), 0.0);
    cairo_t* cr = cairo_create(pdf);
    cairo_select_font_face(cr, c.Family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, c.Em);
    for (int k = 1; k <= n; ++k) {
      cairo_text_extents_t te;
      cairo_text_extents(cr, std::string(c.Text, size_t(k)).c_str(), &te);
      peer[size_t(k - 1)] = te.x_advance;
    }
    cairo_destroy(cr);
    std::vector<int> onPage(static_cast<size_t>(n)), onPreview(static_cast<size_t>(n)), onScreen(static_cast<size_t>(n));
    SIZE pageSize{}, previewSize{}, screenSize{};
    for (auto [dc, ends, size] : {std::tuple{page, &onPage, &pageSize}, std::tuple{preview, &onPreview, &previewSize},
                                  std::tuple{screen, &onScreen, &screenSize}}) {
      HGDIOBJ old = SelectObject(dc, MakeFont(c.Face, -c.Em));
      GetTextExtentExPointA(dc, c.Text, n, -1, nullptr, ends->data(), size);
      DeleteObject(SelectObject(dc, old));
    }
    double pageOff = 0, screenOff = 0;
    for (int k = 0; k < n; ++k) {
      pageOff = std::max(pageOff, std::abs(onPage[size_t(k)] - peer[size_t(k)]));
      screenOff = std::max(screenOff, std::abs(onScreen[size_t(k)] - peer[size_t(k)]));
    }
    EXPECT_LE(pageOff, 0.5 + 1e-6);
    EXPECT_EQ(onPreview, onPage);
    EXPECT_EQ(previewSize.cy, pageSize.cy);
    // The screen keeps its hinted whole pixels, which drift from the design
    // along the line by more than a rounding.
    EXPECT_GT(screenOff, 0.5 + 1e-6);
  }
  DeleteDC(page);
  DeleteDC(preview);
  DeleteDC(screen);
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace host
