// Rotated text placement: the origin rule for each quarter of the circle and
// each alignment, exactly; and text drawn from that origin on a real canvas
// lands against the side its alignments name.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "controls/grid/rotatedtext.h"
#include "host/forms/Graphics.h"

using namespace host;
using namespace grid;

namespace {

// In every case A+B is the word's horizontal span and C+D its vertical one: 40+0 by 0+10 at 0
// degrees, 0+10 by 40+0 at 90, 28+7 by 28+7 at 45. Traced at 0 degrees, right and centred: Left =
// 110 - 40 = 70 and Top = 20 + (50 - 10) / 2 = 40. At 90 degrees, centred: Left = 10 + (100 - 10)
// / 2 = 55 and Top = 20 + (50 - 40) / 2 + 40 = 65, because the word rises from its origin, which
// therefore sits its 40-pixel span below the word's top.
TEST(RotatedText, PlacementRuleByQuarterAndAlignment) {
  // A 100 x 50 box; an upright text extent of 40 x 10 projected at the angle.
  struct Case {
    int Angle;
    TAlignment H;
    TVAlignment V;
    int A, B, C, D;
    int Left, Top;
  } cases[] = {
      {0, taLeftJustify, vtaTop, 40, 0, 0, 10, 10, 20},
      {0, taRightJustify, vtaCenter, 40, 0, 0, 10, 70, 40},
      {0, taCenter, vtaBottom, 40, 0, 0, 10, 40, 60},
      {45, taCenter, vtaCenter, 28, 7, 28, 7, 42, 55},
      {90, taLeftJustify, vtaTop, 0, 10, 40, 0, 10, 60},
      {90, taRightJustify, vtaBottom, 0, 10, 40, 0, 100, 70},
      {90, taCenter, vtaCenter, 0, 10, 40, 0, 55, 65},
      {135, taLeftJustify, vtaTop, 28, 7, 28, 7, 38, 55},
      {135, taRightJustify, vtaBottom, 28, 7, 28, 7, 103, 70},
      {135, taCenter, vtaCenter, 28, 7, 28, 7, 71, 62},
      {180, taLeftJustify, vtaTop, 40, 0, 0, 10, 50, 30},
      {180, taRightJustify, vtaBottom, 40, 0, 0, 10, 110, 70},
      {180, taCenter, vtaCenter, 40, 0, 0, 10, 80, 50},
      {225, taLeftJustify, vtaTop, 28, 7, 28, 7, 45, 27},
      {225, taRightJustify, vtaBottom, 28, 7, 28, 7, 110, 42},
      {225, taCenter, vtaCenter, 28, 7, 28, 7, 78, 34},
      {270, taLeftJustify, vtaTop, 0, 10, 40, 0, 20, 20},
      {270, taRightJustify, vtaBottom, 0, 10, 40, 0, 110, 30},
      {270, taCenter, vtaCenter, 0, 10, 40, 0, 65, 25},
      {315, taLeftJustify, vtaTop, 28, 7, 28, 7, 17, 20},
      {315, taRightJustify, vtaBottom, 28, 7, 28, 7, 82, 35},
      {315, taCenter, vtaCenter, 28, 7, 28, 7, 49, 27},
  };
  for (const Case& c : cases) {
    // A fresh box on each pass, since PlaceRotatedText rewrites r in place.
    TRect r{10, 20, 110, 70};
    PlaceRotatedText(r, c.H, c.V, c.A, c.B, c.C, c.D, c.Angle);
    EXPECT_EQ(r.Left, c.Left) << c.Angle << " " << c.H << " " << c.V;
    EXPECT_EQ(r.Top, c.Top) << c.Angle << " " << c.H << " " << c.V;
    EXPECT_EQ(r.Right, 110) << "only the origin moves";
    EXPECT_EQ(r.Bottom, 70);
  }
}

// Draws "Tekst" turned by angle from CalcTextPos's origin into a white box
// and gives the bounding box of its ink.
TRect InkOf(int angle, TAlignment h, TVAlignment v, const TRect box) {
  TBitmap b;
  b.SetSize(160, 160);
  TCanvas* c = b.GetCanvas();
  c->Brush->SetColor(clWhite);
  c->FillRect(TRect{0, 0, 160, 160});
  c->Font->SetName("Liberation Sans");
  c->Font->SetSize(12);
  c->Font->SetColor(clBlack);
  // CalcTextPos writes the origin into the rect it is given, so it works on a copy and box stays
  // whole for the clip rectangle.
  TRect origin = box;
  CalcTextPos(c, origin, angle, "Tekst", h, v);
  // The angle times 10 gives the orientation in tenths of a degree.
  c->Font->SetOrientation(angle * 10);
  c->Brush->SetStyle(bsClear);
  // The clip rectangle is the box inset by 2, the rectangle the test calls inner.
  c->TextRect(TRect{box.Left + 2, box.Top + 2, box.Right - 2, box.Bottom - 2}, origin.Left, origin.Top, "Tekst");
  // The inverted start lets the first dark pixel set all four edges; Right stays -1 when nothing
  // is dark, which the caller asserts against.
  TRect ink{INT_MAX, INT_MAX, -1, -1};
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 160; ++x)
      if (GetGValue(c->GetPixel(x, y)) < 128) {
        ink.Left = std::min(ink.Left, x), ink.Top = std::min(ink.Top, y);
        // Right and Bottom are exclusive edges, one past the last ink pixel.
        ink.Right = std::max(ink.Right, x + 1), ink.Bottom = std::max(ink.Bottom, y + 1);
      }
  return ink;
}

TEST(RotatedText, DrawnTextLandsWhereItsAlignmentsSay) {
  const TRect box{20, 20, 140, 140};
  const TRect inner{22, 22, 138, 138};
  // Glyphs sit inside their cell (leading, side bearings): a few pixels of
  // slack against the side named, and the whole word inside the box.
  const int slack = 6;
  // Quarter turns plus off-axis angles in several quarters, each tried with all nine alignment
  // pairs.
  for (int angle : {0, 30, 90, 135, 180, 225, 270, 300}) {
    for (TAlignment h : {taLeftJustify, taCenter, taRightJustify})
      for (TVAlignment v : {vtaTop, vtaCenter, vtaBottom}) {
        SCOPED_TRACE(testing::Message() << "angle " << angle << " h " << h << " v " << v);
        const TRect ink = InkOf(angle, h, v, box);
        ASSERT_GE(ink.Right, 0) << "drawn";
        EXPECT_GE(ink.Left, inner.Left - 1);
        EXPECT_LE(ink.Right, inner.Right + 1);
        EXPECT_GE(ink.Top, inner.Top - 1);
        EXPECT_LE(ink.Bottom, inner.Bottom + 1);
        if (h == taLeftJustify) EXPECT_LE(ink.Left - inner.Left, slack);
        if (h == taRightJustify) EXPECT_LE(inner.Right - ink.Right, slack);
        // Sums of opposite edges are twice the centres, so a bound of 2 * slack on the sums allows
        // slack pixels at the centre.
        if (h == taCenter) EXPECT_LE(std::abs((ink.Left + ink.Right) - (inner.Left + inner.Right)), 2 * slack);
        if (v == vtaTop) EXPECT_LE(ink.Top - inner.Top, slack);
        if (v == vtaBottom) EXPECT_LE(inner.Bottom - ink.Bottom, slack);
        if (v == vtaCenter) EXPECT_LE(std::abs((ink.Top + ink.Bottom) - (inner.Top + inner.Bottom)), 2 * slack);
      }
  }
}

// Each expected side is the two projected sides rounded down, plus 12. At 20 degrees: 100 cos 20 =
// 93.97 gives 93 and 10 sin 20 = 3.42 gives 3, so the width is 108; 100 sin 20 = 34.2 gives 34 and
// 10 cos 20 = 9.4 gives 9, so the height is 55. At 90 and 270 degrees width and height swap.
TEST(RotatedText, TurnedTextNeedsTheBoxItsCornersSpan) {
  struct Case {
    int Angle, W, H, NeedW, NeedH;
  } cases[] = {
      {0, 60, 14, 72, 26},    {90, 60, 14, 26, 72},  {180, 60, 14, 72, 26}, {270, 60, 14, 26, 72},
      {45, 60, 14, 42 + 9 + 12, 9 + 42 + 12},          {20, 100, 10, 93 + 3 + 12, 9 + 34 + 12},
  };
  for (const Case& c : cases) {
    const TSize s = RotatedTextSize(TSize{c.W, c.H}, c.Angle);
    EXPECT_EQ(s.cx, c.NeedW) << c.Angle;
    EXPECT_EQ(s.cy, c.NeedH) << c.Angle;
  }
}

}  // namespace
