// The GDI+ object layer on headless images: gradients, path gradients,
// clipping, colour keys, text, images, and the status rule of the wrappers.
#include "controls/common/lorgdip.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <memory>

#include "host/gdi/imagecodecs.h"
#include "host/gdi/painter.h"
#include "host/gdi/texttrim.h"
#include "tests/support/TempFolder.h"

namespace common {
namespace {

using namespace host;

// A white image with a DC over it, and pixel probes in straight ARGB.
struct TCanvasImage {
  explicit TCanvasImage(int w = 40, int h = 40) : S(cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h)) {
    cairo_t* cr = cairo_create(S);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    Dc = CreateSurfaceDC(S);
  }
  ~TCanvasImage() {
    DeleteDC(Dc);
    cairo_surface_destroy(S);
  }
  std::uint32_t At(int x, int y) {
    cairo_surface_flush(S);
    auto* d = cairo_image_surface_get_data(S);
    return reinterpret_cast<std::uint32_t*>(d + y * cairo_image_surface_get_stride(S))[x] & 0xFFFFFF;
  }
  cairo_surface_t* S;
  HDC Dc;
};

int Ch(std::uint32_t p, int shift) { return (p >> shift) & 0xFF; }
void ExpectNear(std::uint32_t got, std::uint32_t want, int tol, const char* what) {
  for (int s : {0, 8, 16})
    EXPECT_NEAR(Ch(got, s), Ch(want, s), tol) << what << std::hex << " got " << got << " want " << want;
}

TEST(GdiPlusLayer, FourGradientModesPutTheirColoursInTheCorners) {
  struct TCase {
    LinearGradientMode Mode;
    TPoint First, Second;  // the corner with the first colour, the one with the second
  } cases[] = {
      {LinearGradientModeHorizontal, {0, 20}, {39, 20}},
      {LinearGradientModeVertical, {20, 0}, {20, 39}},
      {LinearGradientModeForwardDiagonal, {0, 0}, {39, 39}},
      {LinearGradientModeBackwardDiagonal, {39, 0}, {0, 39}},
  };
  for (auto& c : cases) {
    TCanvasImage img;
    TGPGraphics g(img.Dc);
    TGPLinearGradientBrush b(MakeRect(0, 0, 40, 40), MakeColor(255, 0, 0), MakeColor(0, 0, 255), c.Mode);
    ASSERT_EQ(b.GetLastStatus(), Ok);
    g.FillRectangle(&b, MakeRect(0, 0, 40, 40));
    ExpectNear(img.At(c.First.X, c.First.Y), 0xFF0000, 16, "first colour");
    ExpectNear(img.At(c.Second.X, c.Second.Y), 0x0000FF, 16, "second colour");
    if (c.Mode >= LinearGradientModeForwardDiagonal) {
      // The other diagonal is one isoline: both its corners show the middle.
      TPoint a = c.Mode == LinearGradientModeForwardDiagonal ? TPoint{39, 0} : TPoint{0, 0};
      TPoint z = c.Mode == LinearGradientModeForwardDiagonal ? TPoint{0, 39} : TPoint{39, 39};
      ExpectNear(img.At(a.X, a.Y), img.At(z.X, z.Y), 2, "isoline");
      ExpectNear(img.At(a.X, a.Y), 0x800080, 12, "middle");
    }
  }
}

TEST(GdiPlusLayer, PathGradientShowsCentreAndSurroundColours) {
  TCanvasImage img;
  TGPGraphics g(img.Dc);
  g.SetSmoothingMode(4);
  TGPGraphicsPath path;
  path.AddEllipse(0.0f, 0.0f, 39.0f, 39.0f);
  TGPPathGradientBrush b(&path);
  ASSERT_EQ(b.GetLastStatus(), Ok);
  b.SetCenterColor(MakeColor(255, 255, 255, 0));
  ARGB edge = MakeColor(0, 128, 0);
  int n = 1;
  EXPECT_EQ(b.SetSurroundColors(&edge, n), Ok);
  EXPECT_EQ(n, 1);
  TGPPointF c;
  b.GetCenterPoint(c);
  EXPECT_NEAR(c.X, 19.5, 0.01);
  EXPECT_NEAR(c.Y, 19.5, 0.01);
  g.FillPath(&b, &path);
  ExpectNear(img.At(20, 20), 0xFFFF00, 20, "centre");
  ExpectNear(img.At(20, 2), 0x008000, 30, "near the edge");
  EXPECT_EQ(img.At(1, 1), 0xFFFFFFu) << "outside the path nothing";
}

TEST(GdiPlusLayer, PieRingWithItsCentreExcluded) {
  TCanvasImage img;
  TGPGraphics g(img.Dc);
  g.SetSmoothingMode(4);
  TGPGraphicsPath inner;
  inner.AddEllipse(10.0f, 10.0f, 20.0f, 20.0f);
  TGPRegion hole(&inner);
  EXPECT_EQ(g.ExcludeClip(&hole), Ok);
  TGPGraphicsPath pie;
  pie.AddPie(0.0f, 0.0f, 40.0f, 40.0f, -90.0f, 90.0f);  // from the top, a quarter clockwise
  TGPSolidBrush red(MakeColor(255, 0, 0));
  g.FillPath(&red, &pie);
  EXPECT_EQ(img.At(20, 20), 0xFFFFFFu) << "the centre stays";
  EXPECT_EQ(img.At(25, 15), 0xFFFFFFu) << "inside the hole";
  EXPECT_EQ(img.At(32, 8), 0xFF0000u) << "the ring, upper right";
  EXPECT_EQ(img.At(8, 8), 0xFFFFFFu) << "outside the sweep";
  g.ResetClip();
  g.FillPath(&red, &pie);
  EXPECT_EQ(img.At(25, 15), 0xFF0000u);
}

TEST(GdiPlusLayer, AntialiasedShapesMatchCairoWithinTolerance) {
  TCanvasImage ours, peer;
  {
    TGPGraphics g(ours.Dc);
    g.SetSmoothingMode(4);
    TGPSolidBrush b(MakeColor(0, 0, 160));
    g.FillEllipse(&b, 4.0f, 6.0f, 30.0f, 24.0f);
    TGPPen pen(MakeColor(200, 0, 0), 2.0f);
    g.DrawLine(&pen, 2.0f, 35.0f, 37.0f, 3.0f);
  }
  {
    // GDI+ puts pixel centres on integers: Cairo's half-pixel shift.
    cairo_t* cr = cairo_create(peer.S);
    cairo_translate(cr, 0.5, 0.5);
    cairo_save(cr);
    cairo_translate(cr, 19, 18);
    cairo_scale(cr, 15, 12);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0, 0, 160 / 255.0);
    cairo_fill(cr);
    cairo_move_to(cr, 2, 35);
    cairo_line_to(cr, 37, 3);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgb(cr, 200 / 255.0, 0, 0);
    cairo_stroke(cr);
    cairo_destroy(cr);
  }
  // Our ellipse is four Béziers on the parameter, Cairo's its own arc
  // splines: edge pixels may differ by a few levels.
  int worst = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      for (int s : {0, 8, 16}) worst = std::max(worst, std::abs(Ch(ours.At(x, y), s) - Ch(peer.At(x, y), s)));
  EXPECT_LE(worst, 4);
}

TEST(GdiPlusLayer, ColourKeyLeavesTheKeyedPixelsOfAnImageOut) {
  TCanvasImage img(4, 1);
  TGPBitmap bmp(4, 1);
  bmp.SetPixel(0, 0, 0xFFFF00FF);
  bmp.SetPixel(1, 0, 0xFF102030);
  bmp.SetPixel(2, 0, 0xFFFF00FF);
  bmp.SetPixel(3, 0, 0xFF000000);
  ARGB back = 0;
  EXPECT_EQ(bmp.GetPixel(1, 0, back), Ok);
  EXPECT_EQ(back, 0xFF102030u);
  TGPImageAttributes attr;
  attr.SetColorKey(0xFFFF00FF, 0xFFFF00FF, ColorAdjustTypeBitmap);
  TGPGraphics g(img.Dc);
  g.DrawImage(&bmp, MakeRect(0, 0, 4, 1), 0, 0, 4, 1, UnitPixel, &attr);
  EXPECT_EQ(img.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(img.At(1, 0), 0x102030u);
  EXPECT_EQ(img.At(2, 0), 0xFFFFFFu);
  EXPECT_EQ(img.At(3, 0), 0x000000u);
  attr.ClearColorKey(ColorAdjustTypeBitmap);
  g.DrawImage(&bmp, MakeRect(0, 0, 4, 1), 0, 0, 4, 1, UnitPixel, &attr);
  EXPECT_EQ(img.At(0, 0), 0xFF00FFu);
}

TEST(GdiPlusLayer, StatusRuleKeepsTheLastFailure) {
  TGPGraphics none(static_cast<TGPImage*>(nullptr));
  EXPECT_EQ(none.GetNativeGraphics(), nullptr);
  EXPECT_EQ(none.GetLastStatus(), Ok);

  TCanvasImage img;
  TGPGraphics g(img.Dc);
  EXPECT_EQ(g.SetSmoothingMode(42), InvalidParameter);
  EXPECT_EQ(g.SetSmoothingMode(4), Ok);
  EXPECT_EQ(g.GetSmoothingMode(), 4);
  EXPECT_EQ(g.GetLastStatus(), InvalidParameter) << "the failure outlives later successes";
  EXPECT_EQ(g.GetLastStatus(), Ok) << "and is read once";

  TGPGraphicsPath square;
  TGPPoint pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  square.AddPolygon(pts, 4);
  TGPPathGradientBrush b(&square);
  ARGB four[4] = {0xFF000000, 0xFF0000FF, 0xFF00FF00, 0xFFFF0000};
  int n = 4;
  EXPECT_EQ(b.SetSurroundColors(four, n), Ok);
  ARGB two[2] = {};
  n = 2;
  EXPECT_EQ(b.GetSurroundColors(two, n), InsufficientBuffer);
  EXPECT_EQ(n, 2);
  n = 5;
  EXPECT_EQ(b.SetSurroundColors(four, n), InvalidParameter) << "more colours than points";
  EXPECT_EQ(b.GetLastStatus(), InvalidParameter);

  TGPFontFamily unknown("Geen Zulke Familie");
  EXPECT_EQ(unknown.GetLastStatus(), FontFamilyNotFound);
  EXPECT_EQ(static_cast<int>(unknown.GetLastStatus()), 14);
  TGPFontFamily arial("Arial");
  EXPECT_EQ(arial.GetLastStatus(), Ok);
}

TEST(GdiPlusLayer, ColourAndParameterHelpers) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_EQ(ColorToARGB(clBtnFace),
            0xFF000000u | (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face));
  EXPECT_EQ(ColorToARGB(clRed), 0xFFFF0000u);
  EXPECT_EQ(MakeColor(0, 255, 0, 0), 0x00FF0000u);
  EXPECT_EQ(MakeColor(0x80, clBlue), 0x800000FFu);
  EXPECT_EQ(GetRed(0x11223344), 0x22);
  TEncoderQualityParameters hi = GetEncoderQualityParameters(150), lo = GetEncoderQualityParameters(-5);
  EXPECT_EQ(*static_cast<ULONG*>(hi.Params.Parameter[0].Value), 100u);
  EXPECT_EQ(*static_cast<ULONG*>(lo.Params.Parameter[0].Value), 0u);
  EXPECT_TRUE(hi.Params.Parameter[0].Guid == EncoderQuality);
  EXPECT_EQ(hi.Params.Parameter[0].Type, EncoderParameterValueTypeLong);
  EXPECT_FALSE(IsWin7());
}

TEST(GdiPlusLayer, DrawStringWritesTextAndNeverReadsPastIt) {
  auto draw = [](int length) {
    auto img = std::make_unique<TCanvasImage>(80, 30);
    TGPGraphics g(img->Dc);
    TGPFontFamily fam("Arial");
    TGPFont font(&fam, 12, 0, UnitPixel);
    TGPSolidBrush black(MakeColor(0, 0, 0));
    TGPStringFormat fmt;
    EXPECT_EQ(g.DrawString("Tijd", length, &font, MakeRect(2, 2, 76, 26), &fmt, &black), Ok);
    return img;
  };
  auto whole = draw(-1), over = draw(1000), two = draw(2);
  int inkWhole = 0, inkTwo = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) {
      EXPECT_EQ(whole->At(x, y), over->At(x, y)) << "a length past the text draws the text";
      inkWhole += whole->At(x, y) != 0xFFFFFFu;
      inkTwo += two->At(x, y) != 0xFFFFFFu;
    }
  EXPECT_GT(inkWhole, inkTwo);
  EXPECT_GT(inkTwo, 10);
}

TEST(GdiPlusLayer, DrawStringTrimsAsItsFormatSays) {
  // A trimmed drawing shows exactly what drawing the cut text untrimmed
  // shows: one line too wide for its box, and a wrapped text too long for
  // its box's height (the partly shown line trimmed, or with whole lines
  // only the last whole one).
  auto draw = [](const std::u16string& text, int trimming, int flags, TGPRectF box) {
    auto img = std::make_unique<TCanvasImage>(140, 40);
    TGPGraphics g(img->Dc);
    TGPFontFamily fam("DejaVu Sans Mono");
    TGPFont font(&fam, 12, 0, UnitPixel);
    TGPSolidBrush black(MakeColor(0, 0, 0));
    TGPStringFormat fmt(flags);
    fmt.SetTrimming(StringTrimming(trimming));
    std::string ansi;  // the texts are ASCII but for the ellipsis, 0x85 in the ANSI code page
    for (char16_t c : text) ansi += c == u'\u2026' ? '\x85' : char(c);
    EXPECT_EQ(g.DrawString(ansi, -1, &font, box, &fmt, &black), Ok);
    return img;
  };
  auto same = [](TCanvasImage& a, TCanvasImage& b) {
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 140; ++x)
        if (a.At(x, y) != b.At(x, y)) return false;
    return true;
  };
  const TPaintFont font{"DejaVu Sans Mono", 12};
  auto cut = [&](const std::u16string& line, double width, int mode, bool more) {
    std::u32string t(line.begin(), line.end());
    t = TrimTextLine(t, width, mode, more, [&](char32_t c) { return PaintTextWidth(font, &c, 1); });
    return std::u16string(t.begin(), t.end());
  };
  const std::u16string line = u"C:\\docs\\het-verslag.txt";
  const TGPRectF one = MakeRect(2, 2, 100, 30);
  for (int mode = StringTrimmingCharacter; mode <= StringTrimmingEllipsisPath; ++mode) {
    auto trimmed = draw(line, mode, gdip::StringFormatFlagsNoWrap, one);
    auto expected = draw(cut(line, 100, mode, false), StringTrimmingNone, gdip::StringFormatFlagsNoWrap, one);
    EXPECT_TRUE(same(*trimmed, *expected)) << "mode " << mode;
  }
  auto untrimmed = draw(line, StringTrimmingNone, gdip::StringFormatFlagsNoWrap, one);
  auto cutExpected = draw(cut(line, 100, StringTrimmingEllipsisCharacter, false), StringTrimmingNone,
                          gdip::StringFormatFlagsNoWrap, one);
  EXPECT_FALSE(same(*untrimmed, *cutExpected)) << "without trimming the line runs to the box's edge";

  const std::u16string text = u"een twee drie vier vijf zes zeven acht negen";
  const double lineH = PaintFontMetrics(font).LineSpacing;
  const TGPRectF box = MakeRect(2, 2, 100, REAL(lineH * 1.5));
  // The text's lines as wrapping lays them out: as many words as fit.
  std::vector<std::u16string> wrapped(1);
  for (size_t i = 0; i < text.size();) {
    size_t next = text.find(u' ', i);
    if (next == std::u16string::npos) next = text.size();
    const std::u16string word = text.substr(i, next - i);
    std::u16string longer = wrapped.back().empty() ? word : wrapped.back() + u" " + word;
    const std::u32string l32(longer.begin(), longer.end());
    if (!wrapped.back().empty() && PaintTextWidth(font, l32.data(), int(l32.size())) > 100) wrapped.push_back(word);
    else wrapped.back() = longer;
    i = next + 1;
  }
  ASSERT_GT(wrapped.size(), 2u);
  for (int flags : {0, int(gdip::StringFormatFlagsLineLimit)}) {
    auto trimmed = draw(text, StringTrimmingEllipsisWord, flags, box);
    const std::u16string lines = flags ? cut(wrapped[0], 100, StringTrimmingEllipsisWord, true)
                                       : wrapped[0] + u"\n" + cut(wrapped[1], 100, StringTrimmingEllipsisWord, true);
    auto expected = draw(lines, StringTrimmingNone, gdip::StringFormatFlagsNoWrap, box);
    EXPECT_TRUE(same(*trimmed, *expected)) << "flags " << flags;
  }
}

TEST(GdiPlusLayer, MeasureStringCentresInItsLayout) {
  TCanvasImage img;
  TGPGraphics g(img.Dc);
  TGPFontFamily fam("Arial");
  TGPFont font(&fam, 10, 0, UnitPoint);
  TGPStringFormat fmt;
  fmt.SetAlignment(StringAlignmentCenter);
  fmt.SetLineAlignment(StringAlignmentCenter);
  TGPRectF box;
  int fitted = 0, lines = 0;
  std::u16string t = u"AM";
  EXPECT_EQ(g.MeasureString(t.c_str(), -1, &font, MakeRect(0, 0, 100, 40), &fmt, box, &fitted, &lines), Ok);
  EXPECT_EQ(fitted, 2);
  EXPECT_EQ(lines, 1);
  EXPECT_NEAR(box.X + box.Width / 2, 50, 0.5);
  EXPECT_NEAR(box.Y + box.Height / 2, 20, 0.5);

  // Words wrap at spaces inside a narrow layout; no line is wider than it.
  std::u16string words = u"een twee drie vier vijf zes zeven acht";
  TGPStringFormat plain;
  EXPECT_EQ(g.MeasureString(words.c_str(), -1, &font, MakeRect(0, 0, 60, 200), &plain, box, &fitted, &lines), Ok);
  EXPECT_GT(lines, 2);
  EXPECT_LE(box.Width, 60);
  EXPECT_EQ(fitted, static_cast<int>(words.size()));
  TGPStringFormat noWrap(host::gdip::StringFormatFlagsNoWrap);
  g.MeasureString(words.c_str(), -1, &font, MakeRect(0, 0, 60, 200), &noWrap, box, &fitted, &lines);
  EXPECT_EQ(lines, 1);
}

TEST(GdiPlusLayer, PathGradientBlendsColoursPerPoint) {
  TCanvasImage img;
  TGPGraphics g(img.Dc);
  TGPGraphicsPath square;
  TGPPointF pts[] = {{0, 0}, {39, 0}, {39, 39}, {0, 39}};
  square.AddPolygon(pts, 4);
  TGPPathGradientBrush b(&square);
  b.SetCenterColor(MakeColor(128, 128, 128));
  ARGB corners[4] = {MakeColor(255, 0, 0), MakeColor(0, 255, 0), MakeColor(0, 0, 255), MakeColor(255, 255, 0)};
  int n = 4;
  ASSERT_EQ(b.SetSurroundColors(corners, n), Ok);
  g.FillPath(&b, &square);
  ExpectNear(img.At(1, 1), 0xFF0000, 40, "top left");
  ExpectNear(img.At(38, 1), 0x00FF00, 40, "top right");
  ExpectNear(img.At(38, 38), 0x0000FF, 40, "bottom right");
  ExpectNear(img.At(1, 38), 0xFFFF00, 40, "bottom left");
  ExpectNear(img.At(20, 20), 0x808080, 12, "centre");
}

TEST(GdiPlusLayer, CombinedRegionsClip) {
  TCanvasImage img;
  TGPGraphics g(img.Dc);
  TGPRegion a(MakeRect(0, 0, 10, 10));
  TGPRegion b(MakeRect(20, 20, 10, 10));
  EXPECT_EQ(a.Union(&b), Ok);
  EXPECT_EQ(g.SetClip(&a), Ok);
  TGPSolidBrush black(MakeColor(0, 0, 0));
  g.FillRectangle(&black, 0.0f, 0.0f, 40.0f, 40.0f);
  EXPECT_EQ(img.At(5, 5), 0x000000u);
  EXPECT_EQ(img.At(25, 25), 0x000000u);
  EXPECT_EQ(img.At(15, 15), 0xFFFFFFu) << "between the two";
  EXPECT_EQ(img.At(35, 5), 0xFFFFFFu);
  // Either but not both: the united squares against one square across them.
  TGPRegion across(MakeRect(5, 5, 20, 20));
  EXPECT_EQ(g.SetClip(&across, CombineModeXor), Ok);
  TGPSolidBrush red(MakeColor(255, 0, 0));
  g.FillRectangle(&red, 0.0f, 0.0f, 40.0f, 40.0f);
  EXPECT_EQ(img.At(2, 2), 0xFF0000u) << "only in the clip";
  EXPECT_EQ(img.At(7, 7), 0x000000u) << "in both";
  EXPECT_EQ(img.At(12, 12), 0xFF0000u) << "only in the new region";
  EXPECT_EQ(img.At(27, 27), 0xFF0000u);
  EXPECT_EQ(img.At(35, 35), 0xFFFFFFu) << "in neither";
}

TEST(GdiPlusLayer, RegionClipEdgesAreWholePixels) {
  TCanvasImage img;
  TGPGraphics g(img.Dc);
  g.SetSmoothingMode(4);
  TGPRegion r(MakeRect(0, 0, 10, 10));
  g.SetClip(&r);
  TGPSolidBrush black(MakeColor(0, 0, 0));
  g.FillRectangle(&black, -5.0f, -5.0f, 50.0f, 50.0f);
  EXPECT_EQ(img.At(9, 5), 0x000000u) << "pixel centre 9 lies inside [0, 10)";
  EXPECT_EQ(img.At(10, 5), 0xFFFFFFu) << "no half-covered edge";
  EXPECT_EQ(img.At(5, 10), 0xFFFFFFu);
}

TEST(GdiPlusLayer, ImagesSaveAndLoadBack) {
  testsupport::TTempFolder dir;
  std::string png = dir / "a.png", jpg = dir / "a.jpg";
  TGPBitmap bmp(6, 4);
  for (int x = 0; x < 6; ++x) bmp.SetPixel(x, 1, 0xFF20C040);
  EXPECT_EQ(bmp.Save(png, host::PngEncoderClsid), Ok);
  TEncoderQualityParameters q = GetEncoderQualityParameters(95);
  EXPECT_EQ(bmp.Save(jpg, host::JpegEncoderClsid, &q.Params), Ok);
  TGPImage back(png);
  ASSERT_EQ(back.GetLastStatus(), Ok);
  EXPECT_EQ(back.GetFormat(), ifPNG);
  EXPECT_EQ(back.GetWidth(), 6u);
  TGPImage jback(jpg);
  EXPECT_EQ(jback.GetFormat(), ifJPEG);
  std::string gif = dir / "a.gif", tif = dir / "a.tif";
  EXPECT_EQ(bmp.Save(gif, host::GifEncoderClsid), Ok);
  TGPImage gback(gif);
  EXPECT_EQ(gback.GetFormat(), ifGIF);
  EXPECT_EQ(gback.GetHeight(), 4u);
  EXPECT_EQ(bmp.Save(tif, host::TiffEncoderClsid), Ok);
  std::string head(4, '\0');
  std::ifstream(tif, std::ios::binary).read(head.data(), 4);
  EXPECT_EQ(head, std::string("II*\0", 4)) << "a little-endian TIFF";
  TGPImage none(dir / "none.png");
  EXPECT_EQ(none.GetLastStatus(), FileNotFound);
  TGPImage folder(dir.Root.string());
  EXPECT_NE(folder.GetLastStatus(), Ok) << "a folder is no picture";
}

TEST(GdiPlusLayer, ImagesFromStreamsRotateAndSave) {
  // A 3 x 2 PNG with alpha made here: red, green, blue / half-transparent.
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  px[0] = 0xFFFF0000;
  px[1] = 0xFF00FF00;
  px[2] = 0xFF0000FF;
  px[stride] = 0x80400000;
  px[stride + 1] = 0;
  px[stride + 2] = 0xFFFFFFFF;
  cairo_surface_mark_dirty(s);
  std::vector<unsigned char> png = EncodePng(s);
  cairo_surface_destroy(s);
  TMemoryStream ms;
  ms.WriteBuffer(png.data(), static_cast<std::int32_t>(png.size()));
  ms.SetPosition(0);
  TGPBitmap bmp(&ms);
  ASSERT_EQ(bmp.GetLastStatus(), Ok);
  EXPECT_EQ(bmp.GetFormat(), ifPNG);
  EXPECT_EQ(bmp.GetWidth(), 3u);
  ARGB c = 0;
  bmp.GetPixel(0, 1, c);
  EXPECT_EQ(c, 0x80800000u) << "straight alpha out of a premultiplied pixel";
  EXPECT_EQ(bmp.RotateFlip(Rotate90FlipNone), Ok);
  EXPECT_EQ(bmp.GetWidth(), 2u);
  EXPECT_EQ(bmp.GetHeight(), 3u);
  bmp.GetPixel(1, 0, c);
  EXPECT_EQ(c, 0xFFFF0000u) << "the top-left corner turns to the top right";
  bmp.GetPixel(1, 2, c);
  EXPECT_EQ(c, 0xFF0000FFu);

  TMemoryStream junk;
  junk.WriteBuffer("not a picture", 13);
  junk.SetPosition(0);
  TGPBitmap bad(&junk);
  EXPECT_EQ(bad.GetLastStatus(), UnknownImageFormat);
  EXPECT_EQ(bad.GetWidth(), 0u);
}

}  // namespace
}  // namespace common
