// Placement of cell graphics beside the text, check boxes in their styles,
// and a graphic painter plugged into a painted grid.
#include "controls/grid/cellgraphics.h"

#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

TEST(CellGraphics, PlacementFollowsAlignmentAndText) {
  // Each wanted rectangle below is relative to the inset cell (0, 0, 100, 30): "right bottom" ends
  // at 99 and 29, "centred" starts at (100 - 10) / 2 = 45 and (30 - 8) / 2 = 11, and "after left
  // text" starts at 32, past 30 pixels of text.
  const TRect r{-1, -1, 101, 31};   // a 100 x 30 cell, one pixel larger
  const TPoint xy{2, 2};            // inset: r becomes (0, 0, 100, 30)
  struct Case {
    const char* What;
    TGraphicDetails D;
    TAlignment Text;
    int Extent;
    TRect Want;
  } cases[] = {
      {"left top", {10, 8, true, haLeft, vaTop, gpPlain}, taLeftJustify, 0, {1, 1, 11, 9}},
      {"right bottom", {10, 8, true, haRight, vaBottom, gpPlain}, taLeftJustify, 0, {89, 21, 99, 29}},
      {"centred", {10, 8, true, haCenter, vaCenter, gpPlain}, taLeftJustify, 0, {45, 11, 55, 19}},
      {"full", {10, 8, true, haFull, vaFull, gpPlain}, taLeftJustify, 0, {0, 0, 100, 30}},
      {"before right text", {10, 8, true, haBeforeText, vaTop, gpPlain}, taRightJustify, 30, {58, 1, 68, 9}},
      {"after left text", {10, 8, true, haAfterText, vaTop, gpPlain}, taLeftJustify, 30, {32, 1, 42, 9}},
      {"under text", {10, 8, true, haLeft, vaUnderText, gpPlain}, taLeftJustify, 0, {1, 22, 11, 30}},
      {"check, right text", {15, 15, true, haLeft, vaTop, gpCheck}, taRightJustify, 30, {53, 1, 68, 16}},
      {"data check, centred", {15, 15, false, haLeft, vaTop, gpDataCheck}, taCenter, 30, {42, 1, 57, 16}},
      {"node fills the cell", {0, 0, true, haLeft, vaTop, gpNoInset}, taLeftJustify, 0, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TRect g = PlaceCellGraphic(r, c.D, c.Text, c.Extent, xy, vtaTop, vtaTop);
    EXPECT_EQ(g.Left, c.Want.Left) << c.What;
    EXPECT_EQ(g.Top, c.Want.Top) << c.What;
    EXPECT_EQ(g.Right, c.Want.Right) << c.What;
    EXPECT_EQ(g.Bottom, c.Want.Bottom) << c.What;
  }
  // A check box follows the cell's vertical alignment when it differs from
  // the grid's, whatever its own.
  TGraphicDetails chk{15, 15, true, haLeft, vaTop, gpCheck};
  // A cell aligned to the centre in a grid aligned to the top puts the 15-pixel box at (30 - 15) /
  // 2 = 7, truncated; with both at the top it stays at 1.
  EXPECT_EQ(PlaceCellGraphic(r, chk, taLeftJustify, 0, xy, vtaCenter, vtaTop).Top, 7);
  EXPECT_EQ(PlaceCellGraphic(r, chk, taLeftJustify, 0, xy, vtaTop, vtaTop).Top, 1);
}

// A painter that fills its rectangle, standing in for the cell kinds.
class TBoxPainter : public ICellGraphicPainter {
public:
  // Asks for a 12 x 12 graphic before the text in every cell it is asked about.
  bool GetDetails(TObject*, int, int, TGraphicDetails& d) override {
    d = TGraphicDetails{12, 12, true, haBeforeText, vaTop, gpPlain};
    return true;
  }
  void Paint(TCanvas* cv, TObject*, int, int, TRect g, TRect, const TCellLook&) override {
    // A pure green fill lets the test find the graphic by its pixels.
    cv->Brush->SetColor(0x00FF00);
    cv->FillRect(g);
  }
};

class CellGraphicsGrid : public testsupport::THeadlessFormTest<> {};

// A grid that hands its graphics to the box painter instead of its own.
class TBoxGrid : public TZidAdorezErav {
public:
  using TZidAdorezErav::TZidAdorezErav;
  // The grid asks this painter for the details and the painting of its cell graphics.
  ICellGraphicPainter* CellGraphicPainter() override { return &FBoxes; }
private:
  TBoxPainter FBoxes;
};

TEST_F(CellGraphicsGrid, APluggedPainterDrawsBeforeTheText) {
  Form->SetBounds(50, 50, 420, 220);
  auto* g = New<TBoxGrid>(Form);
  g->SetParent(Form);
  g->SetBounds(0, 0, 400, 200);
  g->SetColWidths(1, 150);
  g->SetCells(1, 1, "tekst");
  TObject marker;
  // A graphic object in the cell makes the grid consult the painter for that cell.
  g->SetGraphicObjectEx(1, 1, &marker);
  Form->Show();
  D->Flush();
  TRect rc = g->CellRect(1, 1);
  EXPECT_EQ(D->Pixel(g->Handle(), rc.Left + 6, rc.Top + 6), 0x00FF00u) << "the graphic at the cell's left";
  // Scans columns from 15 pixels in for the first black pixel; the inner break leaves only the row
  // loop, and the outer loop stops on firstInk.
  int firstInk = -1;
  for (int x = rc.Left + 15; x < rc.Right && firstInk < 0; ++x)
    for (int y = rc.Top; y < rc.Bottom; ++y)
      if (D->Pixel(g->Handle(), x, y) == 0) { firstInk = x; break; }
  EXPECT_GE(firstInk, rc.Left + 12 + 2) << "the text starts after the graphic";
  // Cleared before marker, a local object, goes out of scope.
  g->SetGraphicObjectEx(1, 1, nullptr);
}

TEST_F(CellGraphicsGrid, CheckBoxesInEveryStyle) {
  Form->SetBounds(50, 50, 420, 120);
  Form->Show();
  D->Flush();
  TCanvas* cv = Form->Canvas();
  const grid::TControlStyle styles[] = {grid::csClassic, grid::csFlat, grid::csWinXP, grid::csCalvorn, grid::csQOR, grid::csGlyph, grid::csTheme};
  // Seven styles, each drawn unchecked and checked in a 20 x 20 white box, one row per state.
  for (int i = 0; i < 7; ++i)
    for (int chk = 0; chk < 2; ++chk) {
      cv->Brush->SetColor(clWhite);
      TRect r{10 + i * 40, 10 + chk * 30, 30 + i * 40, 30 + chk * 30};
      cv->FillRect(r);
      DrawCheck(cv, r, chk, styles[i], true, 15, clBlack);
      int dark = 0;
      for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
          COLORREF p = GetPixel(cv->GetHandle(), x, y);
          // A pixel whose red, green and blue add up to less than 300 counts as dark ink.
          if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 300) ++dark;
        }
      // csGlyph must draw nothing in either state; the other styles are only checked for ink when
      // checked.
      if (styles[i] == grid::csGlyph) EXPECT_EQ(dark, 0) << "no glyphs, nothing drawn";
      else if (chk) EXPECT_GT(dark, 0) << "style " << i << " shows its tick";
    }
}

}  // namespace
