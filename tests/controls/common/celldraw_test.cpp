// Limits, colour steps and the cell drawing primitives, drawn into a
// bitmap and read back pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "controls/common/celldraw.h"
#include "controls/common/textutils.h"

using namespace host;
using namespace common;

namespace {

TEST(Numbers, LimitsAndColours) {
  struct Case { int V, Lo, Hi, Want; } cases[] = {{5, 3, 3, 5}, {1, 3, 9, 3}, {12, 3, 9, 9}, {-4, -1, 9, -4}, {6, 3, 9, 6}};
  for (const Case& c : cases) EXPECT_EQ(CheckLimits(c.V, c.Lo, c.Hi), c.Want);
  // DarkenColor halves each channel: 0xFF becomes 0x7F, 0x80 becomes 0x40 and 0xFE becomes 0x7F.
  EXPECT_EQ(DarkenColor(0xFF80FE), 0x7F407F);
  EXPECT_EQ(GradientAt(clRed, clNone, 0, 5, 10), clRed);
  // The position 5 lies halfway along 0 to 10, and half of 0xFF is 127.5, which comes out as 0x80,
  // so the step rounds rather than truncates.
  EXPECT_EQ(GradientAt(0x000000, 0x0000FF, 0, 5, 10), 0x000080);
  EXPECT_EQ(GradientAt(0x000000, 0x0000FF, 4, 4, 4), 0x000000) << "a zero range is no division";
}

class Drawing : public ::testing::Test {
protected:
  void SetUp() override {
    B = std::make_unique<TBitmap>();
    B->SetSize(120, 40);
    C = B->GetCanvas();
    C->Brush->SetColor(clWhite);
    // The white background lets each probe tell drawn pixels from untouched ones.
    C->FillRect(Rect(0, 0, 120, 40));
  }
  TColor Px(int x, int y) { return C->GetPixel(x, y); }
  std::unique_ptr<TBitmap> B;
  TCanvas* C = nullptr;
};

TEST_F(Drawing, GradientBands) {
  // Four bands across 100 pixels are 25 wide each, and band i has grey round(i*255/4), giving 0,
  // 64, 128 and 191; the last band stops at 191 and never reaches white.
  DrawGradient(C, clBlack, clWhite, 4, Rect(0, 0, 100, 20), true);
  // x=24 still lies in band 0 and x=26 in band 1, because band 1 starts at 25.
  struct Band { int X; int Grey; } bands[] = {{0, 0}, {24, 0}, {26, 64}, {51, 128}, {76, 191}, {99, 191}};
  for (const Band& b : bands) EXPECT_EQ(Px(b.X, 10), RGB(b.Grey, b.Grey, b.Grey)) << b.X;
  // The rectangle ends at 100, so x=101 lies outside it and stays white.
  EXPECT_EQ(Px(101, 10), clWhite);
  DrawGradient(C, clRed, clNone, 4, Rect(0, 20, 100, 40), true);
  EXPECT_EQ(Px(50, 30), clRed) << "no second colour: one plain fill";
  DrawGradient(C, clBlue, clWhite, 0, Rect(0, 0, 100, 20), true);
  EXPECT_EQ(Px(99, 10), clBlue) << "no steps: one band of the first colour, no division";
}

TEST_F(Drawing, VistaGradientBorderOnlyWithoutFill) {
  DrawVistaGradient(C, Rect(10, 5, 60, 30), clRed, clBlue, clNone, clNone, true, clBlack, false, false);
  // With no fill colours the interior keeps the white background, while the left edge and the top
  // edge take the border colour.
  EXPECT_EQ(Px(30, 15), clWhite);
  EXPECT_EQ(Px(10, 15), clBlack);
  EXPECT_EQ(Px(30, 5), clBlack);
}

TEST_F(Drawing, SelectionMiddlePartHasNoCorners) {
  DrawSelectionGradient(C, clYellow, clNone, clNone, clNone, clLime, clLime, clBlue, clRed, clGray,
                        Rect(10, 0, 60, 30), gpMiddle);
  // Rows 0 to 27 of a middle part's left edge must show neither corner colour.
  for (int y = 0; y < 28; ++y) {
    EXPECT_NE(Px(10, y), clRed);
    EXPECT_NE(Px(10, y), clGray);
  }
  EXPECT_EQ(Px(10, 10), clYellow) << "the fill reaches the left edge";
  DrawSelectionGradient(C, clYellow, clNone, clNone, clNone, clLime, clLime, clBlue, clRed, clGray,
                        Rect(70, 0, 110, 30), gpFull);
  EXPECT_EQ(Px(70, 0), clGray) << "outer corner";
  EXPECT_EQ(Px(71, 1), clRed) << "inner corner";
}

}  // namespace

namespace {

// The gradient fills each run of one colour once; the pixels must be those
// of drawing every band in turn, one over the other.
TEST(GradientRuns, SamePixelsAsEveryBandDrawnInTurn) {
  // This is the reference drawing: band i gets each channel as from + round(i*(to-from)/steps),
  // and each band is filled one pixel wider than its rounded width, so a later band paints over
  // the overlap and no gap is left.
  auto bandByBand = [](TCanvas* cv, TColor from, TColor to, int steps, TRect r, bool horizontal) {
    COLORREF a = ColorToRGB(from), b = ColorToRGB(to);
    // The band width is fractional; with 22 rows and 128 steps it is about 0.17, so many bands
    // round to the same row and only the last one drawn there remains.
    double band = static_cast<double>(horizontal ? r.Width() : r.Height()) / steps;
    for (int i = 0; i < steps; ++i) {
      auto ch = [&](int x, int y) { return x + static_cast<int>(std::nearbyint(static_cast<double>(i) * (y - x) / steps)); };
      cv->Brush->SetColor(static_cast<TColor>(RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
                                                  ch(GetBValue(a), GetBValue(b)))));
      // Take 100 pixels and 4 steps: the band is 25, the offsets are 0, 25, 50 and 75, and the
      // size is 26, so band 1 overwrites x=25 of band 0.
      int ofs = static_cast<int>(std::nearbyint(i * band)), size = static_cast<int>(std::nearbyint(band)) + 1;
      if (horizontal) cv->FillRect(TRect{r.Left + ofs, r.Top, r.Left + ofs + size, r.Bottom});
      else cv->FillRect(TRect{r.Left, r.Top + ofs, r.Right, r.Top + ofs + size});
    }
  };
  struct Case { int W, H, Steps; bool Horz; } cases[] = {
      {30, 22, 128, false}, {30, 22, 64, false}, {30, 7, 16, false}, {100, 20, 4, true},
      {57, 10, 128, true},  {200, 5, 3, true},   {10, 100, 128, false}, {40, 1, 128, false}};
  for (const Case& c : cases) {
    TBitmap want, got;
    for (TBitmap* b : {&want, &got}) {
      // Each bitmap is 4 pixels larger than the gradient, which starts at 1, so the white border
      // catches any pixel drawn outside the rectangle, such as the extra pixel of the last band.
      b->SetSize(c.W + 4, c.H + 4);
      b->GetCanvas()->Brush->SetColor(clWhite);
      b->GetCanvas()->FillRect(TRect{0, 0, c.W + 4, c.H + 4});
    }
    const TRect r{1, 1, 1 + c.W, 1 + c.H};
    bandByBand(want.GetCanvas(), 0x102030, 0xF0E0D0, c.Steps, r, c.Horz);
    DrawGradient(got.GetCanvas(), 0x102030, 0xF0E0D0, c.Steps, r, c.Horz);
    int diff = 0;
    for (int y = 0; y < c.H + 4; ++y)
      for (int x = 0; x < c.W + 4; ++x) diff += want.GetCanvas()->GetPixel(x, y) != got.GetCanvas()->GetPixel(x, y);
    EXPECT_EQ(diff, 0) << c.W << "x" << c.H << " steps " << c.Steps;
  }
}

}  // namespace
