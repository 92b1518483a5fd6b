// Pixel rules, clipping, device contexts, regions and blits, probed on an
// image surface.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "host/gdi/gdi.h"
#include "tests/host/gdi/gdi_fixture.h"

namespace host {
namespace {

// RGB puts red in the low byte, as ColorToRGB's pass-through case shows, while a raw RGB24 surface
// word keeps blue there, so Blue reads back as 0x0000FF from the surface itself.
constexpr COLORREF White = RGB(255, 255, 255), Black = 0, Red = RGB(255, 0, 0), Blue = RGB(0, 0, 255);

// A point to read back with GetPixel and the COLORREF it must hold.
struct Probe {
  int X, Y;
  COLORREF Want;
};

// Reports each mismatching probe on its own, tagged with what and the coordinates, rather than
// stopping at the first.
void ExpectProbes(HDC dc, const std::vector<Probe>& probes, const char* what) {
  for (const auto& p : probes)
    EXPECT_EQ(GetPixel(dc, p.X, p.Y), p.Want) << what << " at (" << p.X << ", " << p.Y << ")";
}

TEST_F(GdiCanvas, FillRectCoversLeftTopButNotRightBottom) {
  HBRUSH b = CreateSolidBrush(Red);
  // Rectangles are half-open: r covers x 5..14 and y 6..11, so the probes sit just inside and just
  // outside each edge.
  TRect r{5, 6, 15, 12};
  FillRect(Dc, &r, b);
  ExpectProbes(Dc, {{5, 6, Red}, {14, 11, Red}, {4, 6, White}, {5, 5, White}, {15, 11, White}, {14, 12, White}},
               "FillRect");
  DeleteObject(b);
}

TEST_F(GdiCanvas, RectangleKeepsItsPenInsideTheBounds) {
  HBRUSH b = CreateSolidBrush(Red);
  SelectObject(Dc, b);
  // With the default black pen the outline takes the outer ring of pixels, x 5 and 14, y 5 and 11,
  // and the red brush fills x 6..13, y 6..10.
  Rectangle(Dc, 5, 5, 15, 12);
  ExpectProbes(Dc, {{5, 5, Black}, {14, 5, Black}, {5, 11, Black}, {14, 11, Black}, {6, 6, Red}, {13, 10, Red},
                    {15, 5, White}, {5, 12, White}, {4, 5, White}},
               "Rectangle");
  // Without a pen the fill stops one pixel short on the right and bottom.
  SelectObject(Dc, GetStockObject(NULL_PEN));
  // Without a pen the fill covers only x 20..28 and y 5..10 of the 10 x 7 bounds.
  Rectangle(Dc, 20, 5, 30, 12);
  ExpectProbes(Dc, {{20, 5, Red}, {28, 10, Red}, {29, 10, White}, {28, 11, White}}, "Rectangle without pen");
  // Selects a stock brush so that b is no longer selected when it is deleted.
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST_F(GdiCanvas, LineToLeavesOutItsEndPoint) {
  struct Case {
    int X0, Y0, X1, Y1, BeforeEndX, BeforeEndY;
  } cases[] = {
      {2, 2, 12, 2, 11, 2},    // right
      {12, 5, 2, 5, 3, 5},     // left
      {20, 2, 20, 12, 20, 11}, // down
      {25, 2, 33, 10, 32, 9},  // diagonal
  };
  for (const auto& c : cases) {
    MoveToEx(Dc, c.X0, c.Y0, nullptr);
    LineTo(Dc, c.X1, c.Y1);
    // The end point itself stays white, yet the current position still moves onto it, so a
    // following LineTo starts exactly where this one stopped.
    ExpectProbes(Dc, {{c.X0, c.Y0, Black}, {c.BeforeEndX, c.BeforeEndY, Black}, {c.X1, c.Y1, White}}, "LineTo");
    TPoint p;
    GetCurrentPositionEx(Dc, &p);
    EXPECT_EQ(p, (TPoint{c.X1, c.Y1}));
  }
}

// Thin lines are drawn as runs of pixels; every line must still cover
// exactly the pixels of the classic step-by-step walk (end point left out),
// in every direction and slope, and a path that passes a pixel twice keeps
// XOR drawing as it was: the pixel is inverted once.
TEST_F(GdiCanvas, ThinLinesCoverExactlyTheirStepwisePixels) {
  struct Seg {
    int X0, Y0, X1, Y1;
  } segs[] = {{2, 2, 30, 2}, {30, 4, 2, 4},  {3, 6, 3, 30},  {5, 30, 5, 6},  {8, 8, 20, 14},
              {20, 30, 8, 16}, {24, 6, 28, 30}, {40, 2, 70, 3}, {70, 5, 40, 9}, {45, 12, 46, 36}};
  for (const Seg& g : segs) {
    TRect all{0, 0, 80, 40};
    // Each segment starts on a blank canvas, since the count below looks at every black pixel in
    // the image.
    FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MoveToEx(Dc, g.X0, g.Y0, nullptr);
    LineTo(Dc, g.X1, g.Y1);
    std::vector<std::vector<bool>> want(40, std::vector<bool>(80, false));
    // Bresenham's walk with dy kept negative, so err = dx + dy balances both axes; for 8,8 to
    // 20,14, dx 12, dy -6, err 6. The loop stops on reaching the end point, which therefore is
    // never marked.
    int dx = std::abs(g.X1 - g.X0), dy = -std::abs(g.Y1 - g.Y0);
    int sx = g.X0 < g.X1 ? 1 : -1, sy = g.Y0 < g.Y1 ? 1 : -1, err = dx + dy, x = g.X0, y = g.Y0;
    while (x != g.X1 || y != g.Y1) {
      want[y][x] = true;
      int e2 = 2 * err;
      if (e2 >= dy) err += dy, x += sx;
      if (e2 <= dx) err += dx, y += sy;
    }
    int wrong = 0;
    for (int py = 0; py < 40; ++py)
      for (int px = 0; px < 80; ++px) wrong += (GetPixel(Dc, px, py) == Black) != want[py][px];
    EXPECT_EQ(wrong, 0) << "line " << g.X0 << "," << g.Y0 << " to " << g.X1 << "," << g.Y1;
  }
  TRect all{0, 0, 80, 40};
  FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // XOR with a white pen turns white pixels black, and drawing a pixel a second time would turn it
  // white again.
  SetROP2(Dc, R2_XORPEN);
  HPEN white = CreatePen(PS_SOLID, 1, White);
  HGDIOBJ old = SelectObject(Dc, white);
  // The return leg retraces x 11..40 of the first leg and the last leg starts on 10,20 again; the
  // probes expect these pixels black, so each one is inverted once, not once per segment that
  // passes it.
  const TPoint back[] = {{10, 20}, {40, 20}, {10, 20}, {10, 30}};
  Polyline(Dc, back, 4);
  ExpectProbes(Dc, {{10, 20, Black}, {25, 20, Black}, {40, 20, Black}, {10, 25, Black}, {11, 21, White}},
               "a path over its own pixels inverts them once");
  SelectObject(Dc, old);
  DeleteObject(white);
  SetROP2(Dc, R2_COPYPEN);
}

TEST_F(GdiCanvas, StyledPenLeavesGapsAndPolygonClosesItsOutline) {
  HPEN dot = CreatePen(PS_DOT, 1, Black);
  SelectObject(Dc, dot);
  SetBkMode(Dc, TRANSPARENT);
  MoveToEx(Dc, 0, 20, nullptr);
  LineTo(Dc, 30, 20);
  int on = 0;
  for (int x = 0; x < 30; ++x) on += GetPixel(Dc, x, 20) == Black;
  // Bounds of 5 and 25 out of 30 accept any dot pattern that is neither solid nor empty; with a
  // transparent background the gaps keep the white underneath.
  EXPECT_GT(on, 5);
  EXPECT_LT(on, 25);
  SelectObject(Dc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);  // was selected a moment ago: must not be touched again

  HBRUSH b = CreateSolidBrush(Blue);
  SelectObject(Dc, b);
  TPoint tri[3] = {{40, 2}, {60, 2}, {40, 22}};
  Polygon(Dc, tri, 3);
  // The closing edge runs from 40,22 back to 40,2, so 40,21 is outline; 58,20 lies beyond the
  // hypotenuse, where x + y exceeds 62.
  ExpectProbes(Dc, {{40, 2, Black}, {40, 21, Black}, {45, 5, Blue}, {59, 2, Black}, {58, 20, White}}, "Polygon");
  SelectObject(Dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

TEST_F(GdiCanvas, EllipseAndRoundRectStayInsideTheirBounds) {
  SelectObject(Dc, GetStockObject(BLACK_BRUSH));
  Ellipse(Dc, 10, 10, 30, 24);
  RoundRect(Dc, 40, 10, 60, 24, 8, 8);
  // Both shapes have a 20 x 14 box, so the same probes serve each: nothing at left - 1, at right
  // or at y 24, and ink at the middle of every side.
  for (int left : {10, 40}) {
    int right = left + 20;
    for (int y = 8; y < 27; ++y) {
      EXPECT_EQ(GetPixel(Dc, left - 1, y), White);
      EXPECT_EQ(GetPixel(Dc, right, y), White) << "right edge " << right << "," << y;
    }
    for (int x = left; x < right; ++x) EXPECT_EQ(GetPixel(Dc, x, 24), White) << "bottom " << x;
    EXPECT_EQ(GetPixel(Dc, left + 10, 10), Black);
    EXPECT_EQ(GetPixel(Dc, left + 10, 23), Black);
    EXPECT_EQ(GetPixel(Dc, left, 17), Black);
    EXPECT_EQ(GetPixel(Dc, right - 1, 17), Black);
  }
  EXPECT_EQ(GetPixel(Dc, 10, 10), White);  // the ellipse leaves the corners
  EXPECT_EQ(GetPixel(Dc, 40, 10), White);  // so does the rounded corner
}

TEST_F(GdiCanvas, FocusRectDrawnTwiceRestoresThePixels) {
  HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
  TRect area{0, 0, 40, 30};
  FillRect(Dc, &area, b);
  TRect r{3, 4, 20, 15};
  DrawFocusRect(Dc, &r);
  // Alternate pixels are inverted: 10,200,30 becomes 255 minus each channel, 245,55,225, at 3,4
  // while 4,4 keeps the fill.
  EXPECT_EQ(GetPixel(Dc, 3, 4), RGB(245, 55, 225));
  EXPECT_EQ(GetPixel(Dc, 4, 4), RGB(10, 200, 30));
  // A second call inverts the same pixels back, so the whole filled area must match its fill
  // again.
  DrawFocusRect(Dc, &r);
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 30; ++y) ASSERT_EQ(GetPixel(Dc, x, y), RGB(10, 200, 30));
  DeleteObject(b);
}

TEST_F(GdiCanvas, ClipRectanglesAndTheirUndoing) {
  HBRUSH red = CreateSolidBrush(Red);
  TRect all{0, 0, 80, 40};
  // The clip becomes x 10..29 by y 10..19, so the full-surface fill reaches only those pixels.
  IntersectClipRect(Dc, 10, 10, 30, 20);
  FillRect(Dc, &all, red);
  ExpectProbes(Dc, {{10, 10, Red}, {29, 19, Red}}, "inside");
  EXPECT_EQ(GetPixel(Dc, 9, 10), CLR_INVALID);  // outside the clip there is nothing to read
  TRect box;
  // A clip made of one rectangle reports SIMPLEREGION, and its box is the intersected rectangle.
  EXPECT_EQ(GetClipBox(Dc, &box), SIMPLEREGION);
  EXPECT_EQ(box, (TRect{10, 10, 30, 20}));

  // A null region lifts the clip that IntersectClipRect set.
  SelectClipRgn(Dc, nullptr);
  EXPECT_EQ(GetPixel(Dc, 9, 10), White);
  // The saved state covers both the clip and the viewport origin, which RestoreDC below must bring
  // back.
  int level = SaveDC(Dc);
  ExcludeClipRect(Dc, 40, 0, 50, 40);
  // From here logical x maps to device x + 5, while the hole stays at device 40..49 where it was
  // set before the shift.
  SetViewportOrgEx(Dc, 5, 0, nullptr);
  // The window-text system brush paints black here, which the probe at device 50 relies on.
  FillRect(Dc, &all, GetSysColorBrush(COLOR_WINDOWTEXT));
  EXPECT_EQ(GetPixel(Dc, 35, 5), CLR_INVALID);  // logical 35 is device 40: in the hole
  RestoreDC(Dc, level);
  TPoint org;
  GetViewportOrgEx(Dc, &org);
  EXPECT_EQ(org, (TPoint{0, 0}));
  // After RestoreDC logical and device coordinates agree again; device 44 was in the hole, while
  // device 50, logical 45, took the black fill.
  EXPECT_EQ(GetPixel(Dc, 44, 5), White);  // the excluded hole stayed untouched
  EXPECT_EQ(GetPixel(Dc, 50, 5), Black);
  DeleteObject(red);
}

TEST_F(GdiCanvas, ChildDCDrawsInItsOwnCoordinatesInsideItsVisibleRect) {
  // A window at (20, 10) on the surface of which only 20 x 10 pixels show.
  HDC child = CreateSurfaceDC(Surface, TPoint{20, 10}, TRect{20, 10, 40, 20});
  TRect big{-5, -5, 100, 100};
  // The rectangle overflows the child on every side; only the visible part reaches the surface.
  FillRect(child, &big, GetSysColorBrush(COLOR_WINDOWTEXT));
  ExpectProbes(Dc, {{20, 10, Black}, {39, 19, Black}, {19, 10, White}, {40, 10, White}, {20, 20, White}}, "child");
  // Child 0,0 is surface 20,10.
  EXPECT_EQ(GetPixel(child, 0, 0), Black);
  // Covered by a sibling: a clip the window's own code cannot lift.
  ExcludeVisibleRect(child, TRect{0, 0, 5, 5});
  // Unlike a clip from ExcludeClipRect, the visible-rect exclusion survives SelectClipRgn with
  // null, so child 2,2 stays unreadable.
  SelectClipRgn(child, nullptr);
  EXPECT_EQ(GetPixel(child, 2, 2), CLR_INVALID);
  DeleteDC(child);
}

// One scene drawn into an image and into a recording that Cairo then renders
// onto an image: both ways must give the same pixels. The scene has fills
// and frames under a clip with holes, frames one pixel thin after a polygon
// left Cairo with the even-odd rule, and focus rectangles of odd and even
// sizes, some clipped.
TEST(GdiSurfaces, ImageAndRenderedRecordingShowTheSamePixels) {
  // Runs the same calls on either surface and deletes every brush it creates before returning.
  auto draw = [](HDC dc) {
    TRect all{0, 0, 80, 40};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TPoint tri[3] = {{60, 2}, {78, 2}, {60, 20}};
    Polygon(dc, tri, 3);
    HBRUSH red = CreateSolidBrush(Red), blue = CreateSolidBrush(Blue);
    // RestoreDC undoes both exclusions, so the last four focus rectangles are drawn unclipped.
    int level = SaveDC(dc);
    ExcludeClipRect(dc, 20, 5, 30, 15);
    ExcludeClipRect(dc, 34, 0, 36, 40);
    TRect f{2, 2, 50, 30};
    FillRect(dc, &f, red);
    // The first two rectangles are one pixel tall and one pixel wide; the first crosses the
    // excluded band at x 34..35, so the check below stops at x 33.
    for (TRect r : {TRect{4, 32, 40, 33}, TRect{42, 20, 43, 38}, TRect{5, 5, 45, 25}, TRect{10, 8, 12, 18}})
      FrameRect(dc, &r, blue);
    // The second rectangle crosses the hole at x 20..29, y 5..14, so only parts of its dotted
    // outline appear.
    for (TRect r : {TRect{1, 1, 18, 12}, TRect{22, 10, 33, 21}}) DrawFocusRect(dc, &r);
    RestoreDC(dc, level);
    for (TRect r : {TRect{50, 22, 61, 39}, TRect{64, 24, 65, 34}, TRect{66, 24, 76, 25}, TRect{66, 27, 68, 29}})
      DrawFocusRect(dc, &r);
    DeleteObject(red);
    DeleteObject(blue);
  };
  cairo_surface_t* direct = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 40);
  HDC dc = CreateSurfaceDC(direct);
  draw(dc);
  DeleteDC(dc);
  cairo_rectangle_t extent{0, 0, 80, 40};
  // The recording gets the same 80 x 40 extent, so painting it at 0,0 maps it one to one onto the
  // rendered image.
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, &extent);
  dc = CreateSurfaceDC(rec);
  draw(dc);
  DeleteDC(dc);
  cairo_surface_t* rendered = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 40);
  cairo_t* cr = cairo_create(rendered);
  // Painting the recording replays its drawing onto the image that is compared with the direct
  // one.
  cairo_set_source_surface(cr, rec, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  // Reads a raw RGB24 pixel with its unused top byte masked off; the blue brush reads as 0x0000FF.
  auto at = [](cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xFFFFFF;
  };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(at(direct, x, y), at(rendered, x, y)) << "(" << x << ", " << y << ")";
  // The thin frames are solid lines, not dotted by the fill rule.
  for (int x = 4; x < 34; ++x) EXPECT_EQ(at(rendered, x, 32), 0x0000FFu) << x;
  for (int y = 20; y < 38; ++y) EXPECT_EQ(at(rendered, 42, y), 0x0000FFu) << y;
  for (cairo_surface_t* s : {direct, rec, rendered}) cairo_surface_destroy(s);
}

TEST(GdiRegions, CombineAndHitTest) {
  // d starts empty and receives each combination in turn; a is the square 0..9 and b the square
  // 5..14, so only AND leaves a single rectangle, 5..9.
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int Mode, Kind;
    TPoint In, Out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {6, 6}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {2, 2}, {12, 2}},
      {RGN_DIFF, COMPLEXREGION, {2, 2}, {6, 6}},
      {RGN_XOR, COMPLEXREGION, {12, 12}, {6, 6}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CombineRgn(d, a, b, c.Mode), c.Kind) << c.Mode;
    EXPECT_TRUE(PtInRegion(d, c.In.X, c.In.Y)) << c.Mode;
    EXPECT_FALSE(PtInRegion(d, c.Out.X, c.Out.Y)) << c.Mode;
  }
  HRGN round = CreateRoundRectRgn(0, 0, 20, 20, 10, 10);
  // A radius of 10 in each direction cuts the corner at 0,0 away, while 10,0 in the middle of the
  // top edge stays in.
  EXPECT_FALSE(PtInRegion(round, 0, 0));
  EXPECT_TRUE(PtInRegion(round, 10, 0));
  EXPECT_FALSE(PtInRegion(round, 20, 10));  // right edge excluded
  TRect box;
  GetRgnBox(round, &box);
  EXPECT_EQ(box, (TRect{0, 0, 20, 20}));
  for (HRGN r : {a, b, d, round}) DeleteObject(r);
}

TEST_F(GdiCanvas, BlitsCopyStretchAndInvert) {
  HDC mem = CreateCompatibleDC(Dc);
  HBITMAP bm = CreateCompatibleBitmap(Dc, 4, 4);
  // old is the memory DC's previous bitmap and is put back before bm is deleted.
  HGDIOBJ old = SelectObject(mem, bm);
  TRect q{0, 0, 2, 2};
  HBRUSH red = CreateSolidBrush(Red);
  FillRect(mem, &q, red);  // the rest stays black
  // Copying 4 x 4 to 10,10 shows red at x 10..11 and black at x 12..13; 14,14 lies past the copy.
  BitBlt(Dc, 10, 10, 4, 4, mem, 0, 0, SRCCOPY);
  ExpectProbes(Dc, {{10, 10, Red}, {11, 11, Red}, {12, 10, Black}, {13, 13, Black}, {14, 14, White}}, "BitBlt");
  // Doubling 4 x 4 to 8 x 8 makes each source pixel a 2 x 2 block: red at x 20..23, black at x
  // 24..27.
  StretchBlt(Dc, 20, 10, 8, 8, mem, 0, 0, 4, 4, SRCCOPY);
  ExpectProbes(Dc, {{20, 10, Red}, {23, 13, Red}, {24, 10, Black}, {28, 10, White}}, "StretchBlt");
  BitBlt(Dc, 10, 10, 4, 4, mem, 0, 0, SRCINVERT);  // the same source again: black
  ExpectProbes(Dc, {{10, 10, Black}, {13, 13, Black}}, "SRCINVERT");
  // Scrolling: a blit from the surface onto itself, overlapping.
  BitBlt(Dc, 21, 10, 8, 8, Dc, 20, 10, SRCCOPY);
  // Copying left to right in place would smear red across the whole row; 25,10 staying black shows
  // that each source pixel was read before it was overwritten.
  ExpectProbes(Dc, {{21, 10, Red}, {24, 13, Red}, {25, 10, Black}}, "scroll");
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteObject(red);
  DeleteDC(mem);
}

TEST_F(GdiCanvas, StretchDIBitsReadsBottomUpRows) {
  // 2 x 2, 24 bits: the first row in memory is the bottom one.
  unsigned char bits[16] = {0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green
                            255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
  // Each 2-pixel row holds 6 bytes of blue, green, red, padded to 8 for the four-byte row
  // alignment; only width, height and bit count are set here.
  BITMAPINFO bi;
  bi.bmiHeader.biWidth = 2;
  bi.bmiHeader.biHeight = 2;
  bi.bmiHeader.biBitCount = 24;
  // The result expected here is 4, the destination height.
  EXPECT_EQ(StretchDIBits(Dc, 0, 0, 4, 4, 0, 0, 2, 2, bits, &bi, DIB_RGB_COLORS, SRCCOPY), 4);
  // Each source pixel becomes a 2 x 2 block: blue and white in the top rows 0..1, red and green in
  // rows 2..3.
  ExpectProbes(Dc, {{0, 0, Blue}, {3, 1, White}, {0, 2, Red}, {3, 3, RGB(0, 255, 0)}}, "StretchDIBits");
}

TEST_F(GdiCanvas, EdgesUseTheClassicShades) {
  struct Case {
    UINT Edge;
    COLORREF Outer, Inner, OuterBR, InnerBR;
  } cases[] = {
      {EDGE_RAISED, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW),
       GetSysColor(COLOR_BTNSHADOW)},
      {EDGE_SUNKEN, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT),
       GetSysColor(COLOR_3DLIGHT)},
      {EDGE_ETCHED, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNHIGHLIGHT),
       GetSysColor(COLOR_BTNSHADOW)},
  };
  for (const auto& c : cases) {
    TRect r{0, 0, 12, 12};
    // BF_ADJUST shrinks r by both edge rings, two pixels per side, and BF_MIDDLE fills the rest
    // with the button face colour.
    DrawEdge(Dc, &r, c.Edge, BF_RECT | BF_MIDDLE | BF_ADJUST);
    EXPECT_EQ(r, (TRect{2, 2, 10, 10}));
    // The outer ring lies at x 0 and y 0 and the inner one at 1; at the bottom and right the rings
    // lie at 11 and 10. The top-right corner 11,0 takes the outer bottom-right shade.
    ExpectProbes(Dc, {{0, 5, c.Outer}, {5, 0, c.Outer}, {1, 5, c.Inner}, {11, 5, c.OuterBR}, {5, 11, c.OuterBR},
                      {10, 5, c.InnerBR}, {11, 0, c.OuterBR}, {5, 5, GetSysColor(COLOR_BTNFACE)}},
                 "DrawEdge");
  }
}

TEST_F(GdiCanvas, CheckBoxShowsItsMarkOnlyWhenChecked) {
  auto marks = [&](UINT state) {
    TRect r{0, 0, 13, 13};
    DrawFrameControl(Dc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | state);
    int n = 0;
    // Counts text-coloured pixels inside the two-pixel frame of the 13 x 13 box.
    for (int x = 2; x < 11; ++x)
      for (int y = 2; y < 11; ++y) n += GetPixel(Dc, x, y) == GetSysColor(COLOR_BTNTEXT);
    return n;
  };
  EXPECT_EQ(marks(0), 0);
  EXPECT_EQ(marks(DFCS_CHECKED), 21);  // seven columns of three
  // The frame's top-left corner takes the shadow colour.
  EXPECT_EQ(GetPixel(Dc, 0, 0), GetSysColor(COLOR_BTNSHADOW));
}

TEST(GdiColors, SystemColoursAndColorToRGB) {
  struct Case {
    TColor In;
    COLORREF Out;
  } cases[] = {
      {static_cast<TColor>(0x8000000F), RGB(212, 208, 200)},  // clBtnFace
      {static_cast<TColor>(0x80000005), RGB(255, 255, 255)},  // clWindow
      {static_cast<TColor>(0x80000018), RGB(255, 255, 225)},  // clInfoBk
      {static_cast<TColor>(0x80000012), RGB(0, 0, 0)},        // clBtnText
      {0x0000FF, RGB(255, 0, 0)},
      {0x123456, 0x123456},
  };
  // Values with the top bit set map to system colours; plain values pass through unchanged, red in
  // the low byte as in RGB.
  for (const auto& c : cases) EXPECT_EQ(ColorToRGB(c.In), c.Out) << std::hex << c.In;
  EXPECT_EQ(GetRValue(RGB(1, 2, 3)), 1);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(GdiObjects, DeletedWhileSelectedLivesUntilReleased) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
  HDC dc = CreateSurfaceDC(s);
  HBRUSH b = CreateSolidBrush(Red);
  SelectObject(dc, b);
  int level = SaveDC(dc);
  // Deleting a brush that is still selected reports success, but the brush keeps drawing until it
  // is released.
  EXPECT_EQ(DeleteObject(b), TRUE_);
  TRect r{0, 0, 8, 8};
  // The default black pen outlines x 0 and 7, so the red fill shows at 3,3.
  EXPECT_TRUE(Rectangle(dc, 0, 0, 8, 8));  // still drawable
  RestoreDC(dc, level);
  EXPECT_EQ(GetPixel(dc, 3, 3), Red);
  EXPECT_EQ(DeleteObject(GetStockObject(WHITE_BRUSH)), TRUE_);  // stock: ignored
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 3, 3), White);
  // A bitmap lives in one memory DC at a time.
  HDC m1 = CreateCompatibleDC(dc), m2 = CreateCompatibleDC(dc);
  HBITMAP bm = CreateCompatibleBitmap(dc, 2, 2);
  // SelectObject returns the previous selection on success, so nullptr from m2 means the bitmap
  // was refused.
  EXPECT_NE(SelectObject(m1, bm), nullptr);
  EXPECT_EQ(SelectObject(m2, bm), nullptr);
  DeleteDC(m1);
  DeleteDC(m2);
  DeleteObject(bm);
  DeleteDC(dc);
  cairo_surface_destroy(s);
}

TEST_F(GdiCanvas, MetricMappingModeScalesAndFlips) {
  SetMapMode(Dc, MM_LOMETRIC);
  // MM_LOMETRIC counts tenths of a millimetre with y upwards: 254 units are one inch, which maps
  // to 96 device pixels, so y -254 lands 96 pixels down.
  TPoint p[2] = {{0, 0}, {254, -254}};  // one inch right and down
  LPtoDP(Dc, p, 2);
  EXPECT_EQ(p[1], (TPoint{96, 96}));
  SetMapMode(Dc, MM_ANISOTROPIC);
  // A negative window x extent against a positive viewport extent mirrors x: with window origin
  // 100, logical 10 maps to (10 - 100) * 100 / -100 = 90, while y maps 5 to 5.
  SetWindowExtEx(Dc, -100, 100, nullptr);
  SetViewportExtEx(Dc, 100, 100, nullptr);
  SetWindowOrgEx(Dc, 100, 0, nullptr);
  TPoint m{10, 5};
  LPtoDP(Dc, &m, 1);
  EXPECT_EQ(m, (TPoint{90, 5}));  // mirrored: x runs from the right
}

}  // namespace
}  // namespace host
