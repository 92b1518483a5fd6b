// The painter of the cell kinds: a gallery grid with one cell per kind,
// probed where the kinds put their colours, and the painter alone over a
// stand-in host for the data-driven indexes and the degenerate ranges.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "controls/common/celldraw.h"
#include "controls/grid/cellkindpainter.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// ---- the painter alone --------------------------------------------------------------------------

class TStubHost : public ICellKindHost {
public:
  TStubHost() : FLook(nullptr) {}
  TPoint GraphicSize(int, int) override { return TPoint{0, 0}; }
  AnsiString CellText(int, int) override { return Text; }
  AnsiString CheckTrueText(int, int) override { return "Y"; }
  double CellFloat(int, int) override { return Float; }
  int CellInt(int, int) override { return Int; }
  bool CellReadOnly(int, int) override { return ReadOnly; }
  // The look is held by value and handed out by address, so a test can flip its flags
  // (CheckAlwaysActive, RadioAlwaysActive) and the painter sees them on its next call.
  TControlLook* Look() override { return &FLook; }
  int RowHeightOf(int) override { return 22; }
  // Three images, so any index drawn must lie in 0..2; the data-image, image-list and images cases
  // are all checked against this count.
  int ImageCount() override { return 3; }
  TPoint ImageSize() override { return TPoint{16, 16}; }
  // Records each index the painter asks for instead of drawing it, so a test reads back exactly
  // which images were chosen and in what order.
  void DrawImage(TCanvas*, int, int, int index) override { Drawn.push_back(index); }
  TColor SelectionTextColor() override { return SelText; }
  // Public answers the tests set before painting: Text feeds CellText, Float CellFloat, Int
  // CellInt, ReadOnly CellReadOnly and SelText SelectionTextColor.
  AnsiString Text;
  TColor SelText = clNone;
  bool ReadOnly = false;
  double Float = 0;
  int Int = 0;
  std::vector<int> Drawn;

private:
  TControlLook FLook;
};

// Paints one cell kind at a time straight onto the form's canvas, with the stub host answering
// every data query, so no grid takes part.
class CellKindPainterAlone : public testsupport::THeadlessFormTest<> {
protected:
  // The form is shown before any test paints, so its canvas has a window behind it when pixels are
  // read back.
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(10, 10, 300, 100);
    Form->Show();
    D->Flush();
  }
  // Asks the painter for the kind's size first, then paints into a rectangle of exactly that size
  // at r's top-left, with r as the whole cell; the ASSERT only returns from this helper, so a
  // failing GetDetails skips the paint but not the rest of the calling test.
  void PaintKind(TCellGraphic& g, TRect r = TRect{10, 10, 210, 40}) {
    TGraphicDetails d;
    ASSERT_TRUE(Painter.GetDetails(&g, 1, 1, d));
    Painter.Paint(Form->Canvas(), &g, 1, 1, TRect{r.Left, r.Top, r.Left + d.Width, r.Top + d.Height}, r, TCellLook{});
  }
  TStubHost Host;
  TCellKindPainter Painter{&Host};
};

TEST_F(CellKindPainterAlone, DataDrivenImageIndexesStayInsideTheList) {
  // Each case is a cell value, the cell's index offset and the image expected, -1 meaning none;
  // with three images value + offset must land in 0..2, so 1 + 1 draws image 2 while 3 + 0, -1 + 0
  // and 0 + -1 draw nothing, and the INT_MAX and INT_MIN rows expect sums past the int range to be
  // turned away too.
  struct Case { int value, offset, drawn; } cases[] = {
      {0, 0, 0}, {1, 1, 2}, {2, 0, 2}, {3, 0, -1}, {-1, 0, -1}, {0, -1, -1}, {INT_MAX, INT_MAX, -1},
      {INT_MIN, 0, -1}, {INT_MAX, 1, -1},
  };
  for (const Case& c : cases) {
    // A fresh graphic per case, so nothing set for one case carries into the next.
    TCellGraphic g;
    g.CellType = ctDataImage;
    g.CellIndex = c.offset;
    Host.Int = c.value;
    // Cleared per case so the expectation sees only this paint's images.
    Host.Drawn.clear();
    PaintKind(g);
    // The message names the value and offset so a failing case can be told apart from the others.
    if (c.drawn < 0) EXPECT_TRUE(Host.Drawn.empty()) << c.value << " + " << c.offset;
    else EXPECT_EQ(Host.Drawn, std::vector<int>{c.drawn}) << c.value << " + " << c.offset;
  }
  // An image-list cell and a list of images take the same guard.
  TCellGraphic one;
  // An image-list cell with a negative index draws nothing, as an out-of-range data image does.
  one.CellType = ctImageList;
  one.CellIndex = -2;
  Host.Drawn.clear();
  PaintKind(one);
  EXPECT_TRUE(Host.Drawn.empty());
  TCellGraphic many;
  many.CellType = ctImages;
  auto* list = new TIntList(1, 1);
  // Of 2, -1, 7 and 0 only 2 and 0 fall within the three images, so the expected draws are exactly
  // those two, in list order.
  for (int i : {2, -1, 7, 0}) list->Add(i);
  many.CellContent = list;
  many.CellCreated = true;
  many.CellBoolean = true;
  Host.Drawn.clear();
  PaintKind(many);
  EXPECT_EQ(Host.Drawn, (std::vector<int>{2, 0}));
}

TEST_F(CellKindPainterAlone, RatingStarCountIsBounded) {
  TCellGraphic g;
  g.CellType = ctRating;
  g.CellIndex = 0x0000FF;
  g.CellColor = 0xC0C0C0;
  Host.Float = 2;
  for (int stars : {INT_MAX, INT_MIN, -3, 5}) {
    g.CellAngle = stars;
    TGraphicDetails d;
    ASSERT_TRUE(Painter.GetDetails(&g, 1, 1, d));
    // Each star is 18 pixels wide: 5 stars give 90, INT_MAX is cut to MaxRatingStars before the
    // multiplication, and zero or negative counts give no width at all.
    const int expect = stars > 0 ? std::min(stars, MaxRatingStars) * 18 : 0;
    EXPECT_EQ(d.Width, expect) << stars;
    // A rating draws no text beside its stars.
    EXPECT_FALSE(d.TextToo);
    // Painting every count as well checks that the bounded count also holds when the stars are
    // drawn, not only in the details.
    PaintKind(g);
  }
}

TEST_F(CellKindPainterAlone, EmptyProgressRangesDivideByNothing) {
  // An empty range, minimum equal to maximum, yields 0 instead of dividing by zero.
  EXPECT_EQ(TCellKindPainter::GaugePercent(5, 5, 5), 0);
  EXPECT_EQ(TCellKindPainter::GaugePercent(0, 0, 0), 0);
  // 50 in a 0..200 range: 50 * 100 / 200 = 25.
  EXPECT_EQ(TCellKindPainter::GaugePercent(50, 0, 200), 25);
  EXPECT_EQ(TCellKindPainter::GaugePercent(-20, 0, 100), 20) << "the distance from the minimum";
  // ClampPercent pins a result to 0..100, so 150 becomes 100 and -5 becomes 0.
  EXPECT_EQ(TCellKindPainter::ClampPercent(150), 100);
  EXPECT_EQ(TCellKindPainter::ClampPercent(-5), 0);
  // A gauge over an empty range paints, empty: its background and no level colour.
  TCellGraphic g;
  g.CellType = ctXPProgress;
  // CellErrFrom and CellErrLen both 7, with the value also 7, give a gauge whose range is empty.
  g.CellErrFrom = g.CellErrLen = 7;
  Host.Int = 7;
  Form->Canvas()->Brush->SetColor(clWhite);
  // The area is filled white first, so a single pixel read tells whether any level colour was
  // drawn.
  Form->Canvas()->FillRect(TRect{0, 0, 300, 60});
  PaintKind(g);
  // (30, 25) lies inside the rectangle PaintKind paints from 10,10.
  EXPECT_EQ(GetPixel(Form->Canvas()->GetHandle(), 30, 25), static_cast<COLORREF>(0xFFFFFF)) << "nothing filled";
}

// The radio group painter alone, in the classic style, on a white canvas:
// what it draws in a rectangle, read back pixel by pixel.
class RadioPainter : public CellKindPainterAlone {
protected:
  // Paints one radio group on a freshly whitened 300 by 60 area with black text, then returns the
  // 120 by 60 top-left block as a row-major vector indexed y * 120 + x, so whole drawings can be
  // compared with == or counted by region.
  std::vector<COLORREF> Radio(int count, int index, bool sideBySide, bool disabled, TStrings* items, bool selected,
                              double scale, bool upward, TRect r = TRect{10, 10, 110, 50}) {
    TCanvas* c = Form->Canvas();
    c->Brush->SetColor(clWhite);
    c->FillRect(TRect{0, 0, 300, 60});
    c->Font->SetColor(clBlack);
    Painter.DrawRadio(c, r, count, index, sideBySide, disabled, items, selected, 1, 1, csClassic, scale, upward);
    std::vector<COLORREF> px;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) px.push_back(GetPixel(c->GetHandle(), x, y));
    return px;
  }
  // Counts the pixels of px inside r that satisfy f; r must stay within the 120 by 60 block Radio
  // returns.
  static int Count(const std::vector<COLORREF>& px, TRect r, std::function<bool(COLORREF)> f) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) n += f(px[static_cast<size_t>(y * 120 + x)]);
    return n;
  }
  // Dark means a channel sum under 200 of a possible 765, which takes in black text and marks but
  // not light greys.
  static bool Dark(COLORREF p) { return GetRValue(p) + GetGValue(p) + GetBValue(p) < 200; }
};

TEST_F(RadioPainter, CheckedItemLayoutSelectionAndScale) {
  // A lone button without captions is checked by its index only: an empty
  // cell text does not check it.
  Host.Text = "";
  // One button at index 0 against index -1: the checked drawing must hold more dark pixels.
  const auto on = Radio(1, 0, true, false, nullptr, false, 1, false);
  const auto off = Radio(1, -1, true, false, nullptr, false, 1, false);
  EXPECT_GT(Count(on, TRect{0, 0, 120, 60}, Dark), Count(off, TRect{0, 0, 120, 60}, Dark));
  // Index 1 is past the single button and draws just as index -1 does, with nothing checked.
  EXPECT_EQ(off, Radio(1, 1, true, false, nullptr, false, 1, false));
  // With captions and index -1 the cell text picks the item.
  TStringList items;
  items.Add("een");
  items.Add("twee");
  Host.Text = "twee";
  // With captions and index -1 the cell text "twee" matches the second item, so the drawing equals
  // an explicit index 1.
  EXPECT_EQ(Radio(2, -1, false, false, &items, false, 1, false), Radio(2, 1, false, false, &items, false, 1, false));
  // Stacked, the checked first item sits in the top line; upward, in the
  // bottom one.
  TStringList blank;
  blank.Add("");
  blank.Add("");
  // One caption line is the text height of "gh", which spans ascent and descent.
  const int lineH = std::max(Form->Canvas()->TextHeight("gh"), 0);
  // The first and the last line of the 40-pixel-high rectangle from 10 to 50.
  const TRect top{10, 10, 110, 10 + lineH}, bottom{10, 50 - lineH, 110, 50};
  auto down = Radio(2, 0, false, false, &blank, false, 1, false), up = Radio(2, 0, false, false, &blank, false, 1, true);
  // Downward the checked first item's line is darker than the line beneath it; upward the order
  // turns over, so the first item sits in the bottom line.
  EXPECT_GT(Count(down, top, Dark), Count(down, TRect{10, 10 + lineH, 110, 10 + 2 * lineH}, Dark));
  EXPECT_GT(Count(up, bottom, Dark), Count(up, TRect{10, 50 - 2 * lineH, 110, 50 - lineH}, Dark));
  // Selected captions take the selection's text colour; the boxes do not.
  Host.SelText = 0x0000FF;
  auto red = [](COLORREF p) { return p == 0x0000FF; };
  // With selected set the captions take SelText, so more than 10 pixels show it; unselected, none
  // do.
  EXPECT_GT(Count(Radio(2, 0, false, false, &items, true, 1, false), TRect{0, 0, 120, 60}, red), 10);
  EXPECT_EQ(Count(Radio(2, 0, false, false, &items, false, 1, false), TRect{0, 0, 120, 60}, red), 0);
  // The printer's factor doubles the framed box (10 pixels by default).
  const int rs = Host.Look()->GetRadioSize();
  // A strip from just past the unscaled box (2 pixels of margin, rs wide, 2 more) to where a
  // doubled box ends; with rs = 10 that is x 24 to 32.
  const TRect beyond{10 + 2 + rs + 2, 10, 10 + 2 + 2 * rs, 50};
  EXPECT_EQ(Count(Radio(1, 0, true, false, nullptr, false, 1, false), beyond, Dark), 0);
  // At scale 2 the box reaches into the strip.
  EXPECT_GT(Count(Radio(1, 0, true, false, nullptr, false, 2, false), beyond, Dark), 4);
  // A disabled group draws inactive unless the look keeps radios active.
  const auto active = Radio(1, 0, true, false, nullptr, false, 1, false);
  // A disabled group draws differently from the enabled one, and the same once RadioAlwaysActive
  // is set on the stub's look.
  EXPECT_NE(Radio(1, 0, true, true, nullptr, false, 1, false), active);
  Host.Look()->RadioAlwaysActive = true;
  EXPECT_EQ(Radio(1, 0, true, true, nullptr, false, 1, false), active);
}

// ---- the gallery --------------------------------------------------------------------------------

class CellKindGallery : public testsupport::THeadlessFormTest<> {
protected:
  // One grid row per kind from row 1; rCount doubles as the row count, and rNode gets no kind in
  // SetUp, so later tests place theirs there.
  enum Row { rCheck = 1, rDataCheck, rRadio, rButton, rProgress, rProgressSame, rPie, rRating, rShape, rComment,
             rRange, rXP, rNode, rCount };
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(20, 20, 460, 420);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 440, 400);
    Grid->SetColCount(3);
    Grid->SetRowCount(rCount);
    Grid->SetColWidths(1, 200);
    // Each kind's row is 26 pixels high in column 1, which is 200 pixels wide.
    for (int r = 1; r < rCount; ++r) Grid->SetRowHeights(r, 26);
    Grid->AddCheckBox(1, rCheck, true, false);
    // The text is set before the data check box is added; the gallery expects it ticked because
    // the text equals the check-true text.
    Grid->SetCells(1, rDataCheck, "Y");
    Grid->AddCheckBox(1, rDataCheck, false, true);
    Grid->AddRadioButton(1, rRadio, true);
    Grid->AddButton(1, rButton, 80, 20, "Knop", haLeft, vaTop);
    Grid->SetFloats(1, rProgress, 50);
    Grid->AddProgress(1, rProgress, 0x00FF00, clBlack);
    Grid->SetFloats(1, rProgressSame, 100);
    // Value 100 with both range ends at 100: the min = max case, which the gallery expects to draw
    // a full bar.
    Grid->AddProgressFormatted(1, rProgressSame, 0x00FF00, clBlack, clWhite, clBlack, "%d", 100, 100);
    Grid->AddProgressPie(1, rPie, 0x00FF00, 50);
    // 3.3 of 5 stars: three full, the fourth partly filled, the fifth empty.
    Grid->SetFloats(1, rRating, 3.3);
    Grid->AddRating(1, rRating, 5, 0x00FF00, 0xC0C0C0);
    Grid->AddShape(1, rShape, csCircle, 0x00FF00, clBlack, haLeft, vaTop);
    Grid->AddComment(1, rComment, "opmerking");
    // A positive value of 5; the gallery expects only the second of the two colours passed to
    // AddRangeIndicator.
    Grid->SetInts(1, rRange, 5);
    Grid->AddRangeIndicator(1, rRange, 10, 0x0000FF, 0x00FF00, false);
    Grid->SetInts(1, rXP, 3);
    // AddLorProgress with both ends at 3 and the value 3 is another empty range.
    Grid->AddLorProgress(1, rXP, 3, 3);
    Form->Show();
    D->Flush();
  }
  // Column 1 holds every kind.
  TRect Cell(int r) { return Grid->CellRect(1, r); }
  // How many pixels of colour c the rectangle holds.
  int Count(TRect r, DWORD c) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (D->Pixel(Grid->Handle(), x, y) == c) ++n;
    return n;
  }
  // The same channel sum under 200 as RadioPainter::Dark, read from the grid's window.
  int Dark(TRect r) {
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        DWORD p = D->Pixel(Grid->Handle(), x, y);
        if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) ++n;
      }
    return n;
  }
  TZidAdorezErav* Grid = nullptr;
};

TEST_F(CellKindGallery, EveryKindPaintsWhereItsPlaced) {
  D->SavePng(Grid->Handle(), testing::TempDir() + "cellkinds.png");
  // The ticked box sits in a square of the look's check size, one pixel in from the cell's corner.
  const int cs = Grid->ControlLook()->GetCheckSize();
  TRect c = Cell(rCheck);
  EXPECT_GT(Dark(TRect{c.Left + 1, c.Top + 1, c.Left + 2 + cs, c.Top + 2 + cs}), 4) << "a ticked box at the left";
  c = Cell(rDataCheck);
  EXPECT_GT(Dark(TRect{c.Left, c.Top, c.Right, c.Bottom}), 4) << "the cell text equals the check-true text";
  c = Cell(rRadio);
  EXPECT_GT(Dark(TRect{c.Left + 1, c.Top + 1, c.Left + 20, c.Top + 20}), 4) << "a set radio button";
  c = Cell(rButton);
  // More than 200 button-face pixels inside the 80 by 20 button area, and dark caption pixels on
  // top of them.
  EXPECT_GT(Count(TRect{c.Left + 2, c.Top + 2, c.Left + 80, c.Top + 20}, ColorToRGB(clBtnFace)), 200) << "a button face";
  EXPECT_GT(Dark(TRect{c.Left + 2, c.Top + 2, c.Left + 80, c.Top + 20}), 4) << "its caption";
  c = Cell(rProgress);
  // A value of 50 fills about half: the left half, inset by 4, holds the fill colour, and nothing
  // from 30 pixels past the middle does.
  EXPECT_GT(Count(TRect{c.Left + 4, c.Top + 4, c.Left + c.Width() / 2 - 4, c.Bottom - 4}, 0x00FF00), 100)
      << "half of the bar in the fill colour";
  EXPECT_EQ(Count(TRect{c.Left + c.Width() / 2 + 30, c.Top + 4, c.Right - 4, c.Bottom - 4}, 0x00FF00), 0);
  c = Cell(rProgressSame);
  EXPECT_GT(Count(TRect{c.Right - 40, c.Top + 4, c.Right - 4, c.Bottom - 4}, 0x00FF00), 50)
      << "min = max: a value at the maximum fills the bar";
  c = Cell(rPie);
  // The pie's right half, x 12 to 22, holds the fill colour and its left half, x 2 to 10, none.
  EXPECT_GT(Count(TRect{c.Left + 12, c.Top + 2, c.Left + 22, c.Top + 22}, 0x00FF00), 20) << "the right half is filled";
  EXPECT_EQ(Count(TRect{c.Left + 2, c.Top + 2, c.Left + 10, c.Top + 22}, 0x00FF00), 0) << "the left half is not";
  c = Cell(rRating);
  for (int i = 0; i < 5; ++i) {
    // Each star is probed in an 8 by 6 box at its middle, stars 18 pixels apart after a 2-pixel
    // margin.
    TRect star{c.Left + 2 + 18 * i + 5, c.Top + 8, c.Left + 2 + 18 * i + 13, c.Top + 14};
    const bool full = i < 3, empty = i == 4;
    if (full) EXPECT_GT(Count(star, 0x00FF00), 10) << "star " << i + 1 << " full";
    if (empty) EXPECT_EQ(Count(star, 0x00FF00), 0) << "star 5 empty";
    // The fourth star, at 0.3, shows both the fill and the empty colour.
    if (i == 3) {
      EXPECT_GT(Count(star, 0x00FF00), 0) << "star 4 half";
      EXPECT_GT(Count(star, 0xC0C0C0), 0) << "star 4 half";
    }
  }
  c = Cell(rShape);
  // The circle's middle, 12 pixels in, is the fill colour.
  EXPECT_EQ(D->Pixel(Grid->Handle(), c.Left + 12, c.Top + 12), 0x00FF00u) << "the circle's middle";
  c = Cell(rComment);
  // The marker is red at the cell's top-right pixel and does not reach 10 pixels in and 8 down.
  EXPECT_EQ(D->Pixel(Grid->Handle(), c.Right - 1, c.Top), static_cast<DWORD>(clRed)) << "a red corner";
  EXPECT_NE(D->Pixel(Grid->Handle(), c.Right - 10, c.Top + 8), static_cast<DWORD>(clRed));
  c = Cell(rRange);
  EXPECT_GT(Count(c, 0x00FF00), 10) << "a positive value in the positive colour";
  EXPECT_EQ(Count(c, 0x0000FF), 0);
  c = Cell(rXP);
  // The empty-range gauge shows no fill colour anywhere in its cell.
  EXPECT_EQ(Count(c, 0x00FF00), 0) << "an empty range shows an empty gauge";
}

TEST_F(CellKindGallery, AGaugeTakesTheGridsLevelColours) {
  using A = TGridProgressAppearance;
  // Level 0's colour and its gradient end are set alike, with gradients off, so the bar is one
  // flat colour.
  Grid->ProgressAppearance()->SetColor(A::pcLevel0Color, 0xFF00FF);
  Grid->ProgressAppearance()->SetColor(A::pcLevel0ColorTo, 0xFF00FF);
  Grid->ProgressAppearance()->SetBool(A::pbShowGradient, false);
  Grid->SetInts(1, rNode, 40);
  // 40 in 0..100, on the row SetUp left free.
  Grid->AddLorProgress(1, rNode, 0, 100);
  Grid->Invalidate();
  D->Flush();
  const TRect c = Cell(rNode);
  // The first 30 percent of the width lies well inside a 40 percent fill; from the middle on,
  // nothing is filled.
  EXPECT_GT(Count(TRect{c.Left + 4, c.Top + 4, c.Left + c.Width() * 3 / 10, c.Bottom - 4}, 0xFF00FF), 50)
      << "40 % in the first level's colour";
  EXPECT_EQ(Count(TRect{c.Left + c.Width() / 2, c.Top + 4, c.Right - 4, c.Bottom - 4}, 0xFF00FF), 0);
}

TEST_F(CellKindGallery, ACommentWithoutCommentColourShowsNoMarker) {
  // clNone as the comment colour turns the marker off.
  Grid->ControlLook()->SetCommentColor(clNone);
  Grid->Invalidate();
  D->Flush();
  TRect c = Cell(rComment);
  EXPECT_NE(D->Pixel(Grid->Handle(), c.Right - 1, c.Top), static_cast<DWORD>(clRed));
}

// Whether the rectangle shows the program's bitmap resource somewhere: every
// pixel but its transparent ones (the corner colour) where it was drawn.
bool ShowsResource(host::THeadlessDisplay* d, HWND w, TRect r, const char* name) {
  TBitmap b;
  // A resource that fails to load counts as not shown.
  if (!common::LoadBitmapResource(b, name)) return false;
  const int bw = b.GetWidth(), bh = b.GetHeight();
  // The top-left pixel is the transparent key; pixels of that colour may show anything on screen.
  const TColor key = b.GetCanvas()->GetPixel(0, 0);
  // Slides the bitmap over every position that fits wholly inside r and stops at the first where
  // each non-key pixel equals the window's pixel exactly.
  for (int y = r.Top; y + bh <= r.Bottom; ++y)
    for (int x = r.Left; x + bw <= r.Right; ++x) {
      bool all = true;
      for (int j = 0; j < bh && all; ++j)
        for (int i = 0; i < bw && all; ++i) {
          const TColor p = b.GetCanvas()->GetPixel(i, j);
          all = p == key || d->Pixel(w, x + i, y + j) == static_cast<DWORD>(p);
        }
      if (all) return true;
    }
  return false;
}

TEST_F(CellKindGallery, ANodeShowsItsButton) {
  // A node in row rXP spanning 2 rows; its button is looked for in column 0 of that row.
  Grid->AddNode(rXP, 2);
  Grid->Invalidate();
  D->Flush();
  D->SavePng(Grid->Handle(), testing::TempDir() + "cellkindnode.png");
  TRect c = Grid->CellRect(0, rXP);
  struct {
    TNodeType Type;
    const char *Open, *Closed;
  } looks[] = {{cnXP, "XPNODEO", "XPNODEC"}, {cnLeaf, "LGRLEAFOPEN", "LGRLEAFCLOSE"}};
  // For each bitmap node type, the expanded node must show the open picture and not the closed
  // one, and after contracting it must show the closed one.
  for (const auto& l : looks) {
    Grid->CellNode()->SetNodeType(l.Type);
    Grid->ExpandNode(rXP);
    Grid->Invalidate();
    D->Flush();
    EXPECT_TRUE(ShowsResource(D, Grid->Handle(), c, l.Open)) << l.Open;
    EXPECT_FALSE(ShowsResource(D, Grid->Handle(), c, l.Closed)) << l.Closed;
    Grid->ContractNode(rXP);
    D->Flush();
    EXPECT_TRUE(ShowsResource(D, Grid->Handle(), c, l.Closed)) << l.Closed;
  }
  // For cn3D the test only checks for dark pixels in the node cell.
  Grid->CellNode()->SetNodeType(cn3D);
  Grid->Invalidate();
  D->Flush();
  EXPECT_GT(Dark(c), 4) << "the raised box";
}

TEST_F(CellKindGallery, TheBitmapLooksShowTheProgramsCheckAndRadioPictures) {
  // Each of the two bitmap looks shows its own picture for every state of a
  // check box and a radio button, and none of the other states' pictures.
  struct Case {
    grid::TControlStyle Style;
    bool Checked, Enabled;
    const char *Check, *Radio;
  } cases[] = {
      {grid::csQOR, true, true, "LGRCHK01", "LGRRAD01"},     {grid::csQOR, false, true, "LGRCHK02", "LGRRAD02"},
      {grid::csQOR, true, false, "LGRCHK03", "LGRRAD03"},    {grid::csQOR, false, false, "LGRCHK04", "LGRRAD04"},
      {grid::csWinXP, true, true, "LGRCHK05", "LGRRAD05"},   {grid::csWinXP, false, true, "LGRCHK06", "LGRRAD06"},
      {grid::csWinXP, true, false, "LGRCHK07", "LGRRAD07"},  {grid::csWinXP, false, false, "LGRCHK08", "LGRRAD08"},
  };
  // Each case sets style, checked state and read-only together, then all eight pictures are tried
  // on both cells: the case's own must show, the other seven must not.
  for (const Case& k : cases) {
    Grid->ControlLook()->SetControlStyle(k.Style);
    Grid->SetCheckBoxState(1, rCheck, k.Checked);
    Grid->SetRadioButtonState(1, rRadio, k.Checked);
    // Enabled is set through read-only, the cell state the painter reads.
    Grid->SetReadOnly(1, rCheck, !k.Enabled);
    Grid->SetReadOnly(1, rRadio, !k.Enabled);
    Grid->Invalidate();
    D->Flush();
    for (const Case& other : cases) {
      const bool same = &other == &k;
      EXPECT_EQ(ShowsResource(D, Grid->Handle(), Cell(rCheck), other.Check), same) << k.Check << " shown as " << other.Check;
      EXPECT_EQ(ShowsResource(D, Grid->Handle(), Cell(rRadio), other.Radio), same) << k.Radio << " shown as " << other.Radio;
    }
  }
  D->SavePng(Grid->Handle(), testing::TempDir() + "cellkindbitmaplooks.png");
}

TEST_F(CellKindGallery, ARadioGroupChecksTheItemNamedByTheCell) {
  Grid->SetColWidths(2, 200);
  Grid->SetRowHeights(rNode, 60);
  // The returned list takes the group's captions; with the cell text "twee" the second item is the
  // one checked.
  TStringList* items = Grid->CreateRadio(2, rNode, 0, -1);
  for (const char* s : {"een", "twee", "drie"}) items->Add(s);
  Grid->SetCells(2, rNode, "twee");
  Grid->Invalidate();
  D->Flush();
  D->SavePng(Grid->Handle(), testing::TempDir() + "cellkindradio.png");
  const TRect c = Grid->CellRect(2, rNode);
  const int lineH = Grid->Canvas()->TextHeight("gh");
  const int box = Grid->ControlLook()->GetRadioSize();
  // The checked item's box has a dot in its middle; the others are white there.
  for (int n = 0; n < 3; ++n) {
    // Item n's box is centred in its text line, lines starting one pixel above the cell; with
    // lineH 16 and box 10, item 1's box top is c.Top - 1 + 16 + 3.
    const int top = c.Top - 1 + n * lineH + (lineH - box) / 2;
    const DWORD mid = D->Pixel(Grid->Handle(), c.Left + 1 + box / 2, top + box / 2);
    // Only item 1 has a dark centre; the others must be pure white there.
    if (n == 1) EXPECT_LT(GetRValue(mid) + GetGValue(mid) + GetBValue(mid), 200) << "item " << n;
    else EXPECT_EQ(mid, 0xFFFFFFu) << "item " << n;
  }
}

TEST_F(CellKindGallery, RotatedTextStandsUpInsideItsCell) {
  Grid->SetRowHeights(rCheck, 70);
  Grid->SetCells(2, rCheck, "Omhoog");
  // 90 turns the text upright; the row is 70 high to give it the room.
  Grid->SetRotated(2, rCheck, 90);
  Grid->Invalidate();
  D->Flush();
  D->SavePng(Grid->Handle(), testing::TempDir() + "cellkindrotated.png");
  const TRect c = Grid->CellRect(2, rCheck);
  int left = INT_MAX, right = -1, top = INT_MAX, bottom = -1;
  // The cell must be wholly in view, or part of the text would fall outside the scan.
  ASSERT_LE(c.Bottom, Grid->ClientHeight()) << "the whole cell in view";
  for (int y = c.Top; y < c.Bottom; ++y)
    for (int x = c.Left; x < c.Right - 1; ++x) {
      const DWORD p = D->Pixel(Grid->Handle(), x, y);
      if (GetRValue(p) + GetGValue(p) + GetBValue(p) < 200) {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
  ASSERT_GE(right, 0) << "the text is drawn";
  // Taller than twice its width means the letters run vertically.
  EXPECT_GT(bottom - top, 2 * (right - left)) << "it runs upward";
  EXPECT_LE(left, c.Left + 6) << "at the left, as the cell's text";
  EXPECT_LE(top, c.Top + 6) << "from the top";
}

TEST_F(CellKindGallery, PicturesSitWhereTheyArePlaced) {
  Grid->SetColWidths(2, 120);
  Grid->SetCells(2, rCheck, "tekst");
  // haBeforeText with vaTop places the opaque bitmap at the cell's top left.
  TBitmap* plain = Grid->CreateBitmap(2, rCheck, false, haBeforeText, vaTop);
  plain->SetSize(10, 10);
  plain->GetCanvas()->Brush->SetColor(0xFF0000);
  plain->GetCanvas()->FillRect(TRect{0, 0, 10, 10});
  // A transparent one: its corner colour gives way to the cell's background.
  TBitmap* see = Grid->CreateBitmap(2, rDataCheck, true, haRight, vaBottom);
  see->SetSize(10, 10);
  see->GetCanvas()->Brush->SetColor(0x00FFFF);
  see->GetCanvas()->FillRect(TRect{0, 0, 10, 10});
  see->GetCanvas()->Brush->SetColor(0xFF0000);
  see->GetCanvas()->FillRect(TRect{3, 3, 7, 7});
  Grid->Invalidate();
  D->Flush();
  D->SavePng(Grid->Handle(), testing::TempDir() + "cellkindpictures.png");
  TRect c = Grid->CellRect(2, rCheck);
  // All 100 pixels of the opaque 10 by 10 bitmap fall within 14 pixels of the top-left corner.
  EXPECT_EQ(Count(TRect{c.Left, c.Top, c.Left + 14, c.Top + 14}, 0xFF0000), 100) << "the whole bitmap at the top left";
  c = Grid->CellRect(2, rDataCheck);
  // Only the 16 centre pixels come through, and the key colour shows nowhere in the cell.
  EXPECT_EQ(Count(TRect{c.Right - 14, c.Bottom - 14, c.Right, c.Bottom}, 0xFF0000), 16) << "its middle at the bottom right";
  EXPECT_EQ(Count(c, 0x00FFFF), 0) << "its corner colour left out";
}

// A read-only cell's check box is drawn disabled, unless the look keeps
// check boxes active: then it toggles on a click and must look like it.
TEST_F(CellKindPainterAlone, AReadOnlyCheckBoxLooksActiveWhenItStaysActive) {
  // Paints a ticked check box on a white canvas and returns the 30 by 30 block from 10,10, so
  // three paints can be compared whole.
  auto paint = [&] {
    Form->Canvas()->Brush->SetColor(clWhite);
    Form->Canvas()->FillRect(TRect{0, 0, 300, 100});
    TCellGraphic g;
    g.CellType = ctCheckBox;
    g.CellBoolean = true;
    PaintKind(g);
    std::vector<COLORREF> px;
    for (int y = 10; y < 40; ++y)
      for (int x = 10; x < 40; ++x) px.push_back(GetPixel(Form->Canvas()->GetHandle(), x, y));
    return px;
  };
  const auto active = paint();
  // Read-only alone draws the box disabled; CheckAlwaysActive brings back the active drawing
  // though the cell stays read-only.
  Host.ReadOnly = true;
  const auto disabled = paint();
  EXPECT_NE(disabled, active);
  Host.Look()->CheckAlwaysActive = true;
  EXPECT_EQ(paint(), active);
}

TEST_F(CellKindPainterAlone, RadioButtonsInEveryStyle) {
  TCanvas* cv = Form->Canvas();
  // All seven styles, each in its own 30-pixel column, clear in the top row and set in the second.
  const grid::TControlStyle styles[] = {grid::csClassic, grid::csFlat, grid::csWinXP, grid::csCalvorn, grid::csQOR, grid::csGlyph, grid::csTheme};
  for (int i = 0; i < 7; ++i)
    for (int on = 0; on < 2; ++on) {
      TRect r{10 + i * 30, 10 + on * 30, 26 + i * 30, 26 + on * 30};
      cv->Brush->SetColor(clWhite);
      cv->FillRect(TRect{r.Left - 2, r.Top - 2, r.Right + 4, r.Bottom + 4});
      // A 12 by 12 item at the slot's top-left, set or clear, enabled, with black as its colour.
      DrawRadioItem(cv, TRect{r.Left, r.Top, r.Left + 12, r.Top + 12}, on, styles[i], true, clBlack);
      // The centre is read at +6, or at +8 for csCalvorn.
      const COLORREF mid = GetPixel(cv->GetHandle(), styles[i] == grid::csCalvorn ? r.Left + 8 : r.Left + 6,
                                    styles[i] == grid::csCalvorn ? r.Top + 8 : r.Top + 6);
      // Dark here means a channel sum under 400, looser than elsewhere, so coloured marks count as
      // well.
      const bool dark = GetRValue(mid) + GetGValue(mid) + GetBValue(mid) < 400;
      // csGlyph draws nothing without glyphs, so its centre stays the white background.
      if (styles[i] == grid::csGlyph) EXPECT_EQ(mid, 0xFFFFFFu) << "no glyphs, nothing drawn";
      else EXPECT_EQ(dark, on == 1) << "style " << i << (on ? " set" : " clear");
    }
}

}  // namespace
