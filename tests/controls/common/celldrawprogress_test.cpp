// Gauges, shapes, progress bars and pies, range bars, buttons and
// transparent bitmaps, drawn into a bitmap and probed pixel by pixel.
#include <gtest/gtest.h>

#include <memory>

#include "controls/common/celldraw.h"

using namespace host;
using namespace common;

namespace {

// These are the bar, background and frame colours that Plain() uses; all differ from white, so
// Ink() and the probes can see them.
constexpr TColor KBar = 0x00AA00, KBack = 0xFFFFFF, KFrame = 0x000000;

class CellDraw : public ::testing::Test {
protected:
  void SetUp() override {
    B = std::make_unique<TBitmap>();
    B->SetSize(160, 60);
    C = B->GetCanvas();
    C->Brush->SetColor(clWhite);
    C->FillRect(Rect(0, 0, 160, 60));
  }
  TColor Px(int x, int y) { return C->GetPixel(x, y); }
  // The box of pixels that are not white.
  TRect Ink() {
    // The box starts out impossible, so the first non-white pixel sets every edge; Right and
    // Bottom are exclusive, hence x+1 and y+1.
    TRect r{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 160; ++x)
        if (Px(x, y) != clWhite) {
          r.Left = std::min(r.Left, x);
          r.Top = std::min(r.Top, y);
          r.Right = std::max(r.Right, x + 1);
          r.Bottom = std::max(r.Bottom, y + 1);
        }
    // If no pixel is ink, Right stays -1 and the result is an empty TRect, which the tests use to
    // mean "nothing drawn".
    return r.Right < 0 ? TRect{} : r;
  }
  TGaugeSettings Plain() {
    TGaugeSettings s;
    // Each level's start and end colour are equal, so no blending happens and a probe sees one
    // exact colour.
    s.Level0Color = s.Level0ColorTo = KBar;
    s.Level1Color = s.Level1ColorTo = 0x00FFFF;
    s.Level2Color = s.Level2ColorTo = 0x0080FF;
    s.Level3Color = s.Level3ColorTo = 0x0000FF;
    s.BackgroundColor = KBack;
    s.BorderColor = KFrame;
    // Non-smooth completion draws the bar in blocks, which GaugeBlocksForTheirLengths measures.
    s.CompletionSmooth = false;
    return s;
  }
  std::unique_ptr<TBitmap> B;
  TCanvas* C = nullptr;
};

TEST_F(CellDraw, GaugeBlocksForTheirLengths) {
  // 102 wide: 100 usable pixels, so the length n is the percentage.
  struct TCase {
    // Filled and Empty list the x positions on row 10 that must show the bar colour and the
    // background colour.
    int N;
    std::vector<int> Filled, Empty;
  } cases[] = {
      {1, {}, {2, 3}},
      {9, {2, 9}, {10}},
      {20, {2, 8, 11, 17}, {9, 10, 19, 20, 21}},
      {21, {2, 8, 11, 17, 20, 21}, {19, 22}},
  };
  for (auto& c : cases) {
    // Calling SetUp again repaints the bitmap white, so one case's bar cannot hide a missing block
    // in the next.
    SetUp();
    // At n=20 blocks start at x=2 and x=11 with a gap at 9 and 10; at n=21 a block also appears at
    // x=20; at n=1 nothing is drawn at x=2 or x=3.
    DrawGauge(C, Rect(0, 0, 102, 20), c.N, Plain());
    for (int x : c.Filled) EXPECT_EQ(Px(x, 10), KBar) << "n=" << c.N << " x=" << x;
    for (int x : c.Empty) EXPECT_EQ(Px(x, 10), KBack) << "n=" << c.N << " x=" << x;
  }
}

TEST_F(CellDraw, GaugeColoursFollowTheLevels) {
  TGaugeSettings s = Plain();
  s.CompletionSmooth = true;
  // The level colour switches at fixed percentages: 69 is still level 0, 70 is level 1, 99 is
  // level 2 and 100 is level 3.
  struct TCase { int P; TColor Want; } cases[] = {{69, KBar}, {70, 0x00FFFF}, {99, 0x0080FF}, {100, 0x0000FF}};
  for (auto& c : cases) {
    DrawGauge(C, Rect(0, 0, 102, 20), c.P, s);
    EXPECT_EQ(Px(5, 10), c.Want) << c.P;
  }
}

TEST_F(CellDraw, StackedGaugeIsExactlyFullAtHundred) {
  TGaugeSettings s = Plain();
  s.Stacked = true;
  // 101 usable pixels: the segments round to 71 and 20, the last takes 10.
  DrawGauge(C, Rect(0, 0, 103, 20), 100, s);
  // The bar starts inside the 1-pixel frame at x=1, so level 0 covers 1 to 71, level 1 covers 72
  // to 91 and the last segment covers 92 to 101, ten pixels.
  EXPECT_EQ(Px(1, 10), KBar);
  EXPECT_EQ(Px(71, 10), KBar);
  EXPECT_EQ(Px(72, 10), 0x00FFFF);
  EXPECT_EQ(Px(92, 10), 0x0000FF);
  EXPECT_EQ(Px(101, 10), 0x0000FF) << "the bar reaches the frame";
  EXPECT_EQ(Px(102, 10), KFrame);
}

TEST_F(CellDraw, GaugeAboveHundredStaysInItsCell) {
  TGaugeSettings s = Plain();
  s.CompletionSmooth = true;
  DrawGauge(C, Rect(10, 5, 60, 15), 150, s);
  // At 150 the bar takes the top level's colour, the same as at 100.
  EXPECT_EQ(Px(58, 10), 0x0000FF);
  EXPECT_EQ(Ink(), Rect(10, 5, 60, 15)) << "nothing outside the cell";
}

TEST_F(CellDraw, GaugePercentageTextIsWritten) {
  TGaugeSettings s = Plain();
  s.ShowPercentage = true;
  s.FontColor = 0xFF0000;
  DrawGauge(C, Rect(0, 0, 102, 30), 0, s);
  // Any pixel inside the frame that differs from the background is counted; at 0% the bar is
  // empty, so these pixels can only come from the percentage text.
  int blue = 0;
  for (int y = 1; y < 29; ++y)
    for (int x = 1; x < 101; ++x) blue += Px(x, y) != KBack;
  EXPECT_GT(blue, 10) << "0% is written on the empty bar";
}

TEST_F(CellDraw, ShapesTakeTheirBoxes) {
  struct TCase {
    TCellShape Shape;
    int W, H;
    TRect Want;
  } cases[] = {
      {csCircle, 20, 10, Rect(5, 5, 15, 15)},
      {csEllips, 20, 10, Rect(5, 5, 25, 15)},
      {csRectangle, 20, 10, Rect(6, 6, 24, 14)},
      {csArrowUp, 9, 12, Rect(5, 5, 14, 18)},  // drawn 8 wide, outline to x + 8 inclusive
      {csLineHorz, 20, 10, Rect(5, 10, 25, 11)},
  };
  for (auto& c : cases) {
    SetUp();
    // The boxes follow from the sizes: the circle uses the smaller side, 10; the rectangle is
    // inset one pixel on every side; and the horizontal line is the single row y = 5 + 10/2.
    DrawShape(C, 5, 5, c.W, c.H, c.Shape, clRed, clBlack);
    EXPECT_EQ(Ink(), c.Want) << c.Shape;
  }
  SetUp();
  // The value 99 is not one of the shape enumerators.
  DrawShape(C, 5, 5, 20, 20, static_cast<TCellShape>(99), clRed, clBlack);
  EXPECT_EQ(Ink(), TRect{}) << "no such shape: nothing";
  DrawTriangle(C, 50, 20, clBlue);
  // The pixel just below the triangle's point is filled, and the one five pixels lower is not.
  EXPECT_EQ(Px(50, 21), clBlue);
  EXPECT_EQ(Px(50, 25), clWhite);
}

TEST_F(CellDraw, ProgressLinFillsByRangeAndSurvivesAnEmptyOne) {
  // min = max with the value at it: a full bar, not a division by zero.
  DrawProgressLin(C, Rect(0, 0, 100, 20), clBlue, clWhite, clYellow, clBlack, 5, 0, 0, 5, 5, "%d stuks", clNone,
                  false);
  // x=2 and x=97 lie just inside either end, so the bar is filled from end to end.
  EXPECT_EQ(Px(2, 2), clBlue);
  EXPECT_EQ(Px(97, 2), clBlue);
  DrawProgressLin(C, Rect(0, 20, 100, 40), clBlue, clWhite, clYellow, clBlack, 150, 0, 0, 0, 100, "", clNone,
                  false);
  EXPECT_EQ(Px(97, 22), clBlue) << "150% fills the whole bar";
  DrawProgressLin(C, Rect(0, 40, 100, 60), clBlue, clWhite, clYellow, clBlack, 25, 0, 0, 0, 100, "", clRed,
                  false);
  EXPECT_EQ(Px(10, 42), clBlue);
  // At 25 of 0 to 100 the bar colour covers the first quarter, and the remainder at x=90 shows the
  // third colour.
  EXPECT_EQ(Px(90, 42), clYellow);
}

TEST_F(CellDraw, ProgressPieFillsOnlyItsSector) {
  // With the flag the old fill began above the circle and flooded the cell.
  DrawProgressPie(C, Rect(10, 10, 50, 50), clRed, 25, true);
  EXPECT_EQ(Px(38, 20), clRed) << "upper right quarter";
  EXPECT_NE(Px(20, 40), clRed) << "lower left stays";
  // The circle fits the 40 by 40 rectangle with its centre at (30,30); (11,11) is about 27 from
  // the centre, beyond the radius of 20.
  EXPECT_EQ(Px(11, 11), clWhite) << "outside the circle stays";
  EXPECT_EQ(Px(30, 5), clWhite);
  SetUp();
  DrawProgressPie(C, Rect(10, 10, 50, 50), clRed, 0, false);
  // The probes run down column 20, through the inside of the circle.
  for (int y = 12; y < 48; ++y) EXPECT_NE(Px(20, y), clRed) << "0% fills nothing";
}

TEST_F(CellDraw, RangeIndicatorClampsAndSurvivesZeroRange) {
  DrawRangeIndicator(C, Rect(0, 0, 104, 20), 150, 100, false, clRed, clGreen);
  // 150 against 100 fills the whole right half, from the centre at 52 to the edge, and the left
  // half at x=40 stays white.
  EXPECT_EQ(Px(53, 10), clGreen);
  EXPECT_EQ(Px(100, 10), clGreen) << "a full right half";
  EXPECT_EQ(Px(40, 10), clWhite);
  DrawRangeIndicator(C, Rect(0, 30, 104, 50), -5, 0, true, clRed, clGreen);
  // With a zero range and a negative value, no red appears at x=40, left of the centre.
  EXPECT_NE(Px(40, 40), clRed);
}

TEST_F(CellDraw, ButtonsSitAtTheRightEdge) {
  DrawComboButton(C, nullptr, Rect(0, 0, 100, 20), false);
  EXPECT_EQ(Px(99, 10), clWhite) << "moved 2 pixels left";
  EXPECT_NE(Px(90, 10), clWhite);
  EXPECT_EQ(Px(80, 10), clWhite);
  DrawSpinButtons(C, nullptr, Rect(0, 30, 100, 50), false);
  // The two spin buttons are stacked: rows 35 and 45, in the upper and lower halves of the cell at
  // 30 to 50, both carry ink at x=90.
  EXPECT_NE(Px(90, 35), clWhite);
  EXPECT_NE(Px(90, 45), clWhite);
}

TEST_F(CellDraw, TransparentBitmapDrawsWholeAtTheTopLeft) {
  TBitmap src;
  src.SetSize(6, 4);
  src.GetCanvas()->Brush->SetColor(clFuchsia);
  src.GetCanvas()->FillRect(Rect(0, 0, 6, 4));
  src.GetCanvas()->Brush->SetColor(clNavy);
  src.GetCanvas()->FillRect(Rect(2, 1, 4, 3));
  // The target rectangle is only 2 by 2, yet the whole 6 by 4 source is drawn from (10,10),
  // covering 10 to 15 across and 10 to 13 down.
  DrawBitmapTransp(C, &src, clYellow, Rect(10, 10, 12, 12));
  EXPECT_EQ(Px(10, 10), clYellow) << "the corner colour replaced";
  // The navy square at (2,1) in the source lands at (12,11), shifted by the target's top-left;
  // x=16 is one past the 6-pixel width.
  EXPECT_EQ(Px(12, 11), clNavy);
  EXPECT_EQ(Px(15, 13), clYellow) << "beyond the smaller rectangle";
  EXPECT_EQ(Px(16, 10), clWhite);
}

TEST(CellColours, GradientAtClampsPastItsEnd) {
  EXPECT_EQ(GradientAt(0x000000, 0x0000FF, 0, 20, 10), 0x0000FF) << "a position past the end saturates";
  EXPECT_EQ(GradientAt(0x0000FF, 0x000000, 0, 20, 10), 0x000000);
  // An empty range is its first colour (a division by it would saturate
  // to black or white by chance of the overflow).
  EXPECT_EQ(GradientAt(0x0000FF, 0x000000, 4, 4, 4), 0x0000FF);
  // Start and end are both 7, so the range is empty even though the position 3 lies before it.
  EXPECT_EQ(GradientAt(0x80FF40, 0x000000, 7, 3, 7), 0x80FF40);
}

}  // namespace
