// Cell looks on a painted grid: which colour a cell takes from the grid's
// settings, checked by pixel probes, and how often a merged area is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

// Counts the cells handed to the content painter in one paint.
class CountingGrid : public TZidAdorezErav {
public:
  using TZidAdorezErav::TZidAdorezErav;
  // Counts of DrawGridCell calls per (column, row) since the last Repaint cleared it. A cell that
  // is never drawn has no key at all, which the merge test relies on.
  std::map<std::pair<int, int>, int> Painted;
  // Number of Paint calls since the last reset. The merge test compares the per-cell counts
  // against it, so one draw per paint reads as equal numbers.
  int Paints = 0;

protected:
  // Counts each paint, then hands on to the base so what the grid draws is unchanged.
  void Paint() override {
    ++Paints;
    TZidAdorezErav::Paint();
  }
  // Counts every cell handed to the painter, fixed cells included, before the base draws it.
  void DrawGridCell(TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) override {
    ++Painted[{aCol, aRow}];
    TZidAdorezErav::DrawGridCell(canvas, aCol, aRow, rect, state);
  }
};

// Every test starts from a shown form holding a CountingGrid of 4 columns by 8 rows, 480 by 260
// pixels, that has already painted once.
class GridLooksTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(50, 50, 520, 320);
    Grid = New<CountingGrid>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 260);
    Grid->SetColCount(4);
    Grid->SetRowCount(8);
    // Show and Flush come last, so the grid has its handle and has painted before any test reads a
    // pixel.
    Form->Show();
    D->Flush();
  }
  // Reads one pixel of the grid's client area through the headless display, in grid coordinates.
  DWORD At(int x, int y) { return D->Pixel(Grid->Handle(), x, y); }
  // Probes a point 4 pixels left of the cell's right edge and 3 below its top: inside the cell,
  // clear of the lines along its top and right.
  DWORD CellPixel(int c, int r) {
    TRect rc = Grid->CellRect(c, r);
    return At(rc.Right - 4, rc.Top + 3);
  }
  // Counters are cleared before the invalidate, and Flush runs the pending paint, so afterwards
  // they hold only what this one repaint drew.
  void Repaint() {
    Grid->Painted.clear();
    Grid->Paints = 0;
    Grid->Invalidate();
    D->Flush();
  }
  CountingGrid* Grid = nullptr;
};

// Colour values are compared raw with the pixel here, so 0x00A0E0 must come back from the display
// unchanged.
TEST_F(GridLooksTest, TheActiveRowColourReachesItsFixedCell) {
  Grid->Flat = true;   // the flat look keeps the base grid's fill in fixed cells
  Grid->SetActiveRowShow(true);
  Grid->SetActiveRowColor(0x00A0E0);
  // Row 3 becomes the current row, so its fixed cell in column 0 and its data cell in column 2
  // should both show the active row colour.
  Grid->SetRow(3);
  Repaint();
  EXPECT_EQ(CellPixel(0, 3), 0x00A0E0u) << "fixed cell of the current row";
  EXPECT_EQ(CellPixel(2, 3), 0x00A0E0u);
  EXPECT_NE(CellPixel(0, 4), 0x00A0E0u) << "another row keeps the fixed colour";
}

// From the loop below, MergeCells(1, 2, 2, 3) covers columns 1..2 and rows 2..4. Only the base
// cell (1,2) may reach the painter, once per paint, and the other five cells never.
TEST_F(GridLooksTest, AMergedAreaIsDrawnOncePerPaint) {
  Grid->MergeCells(1, 2, 2, 3);
  Grid->SetCells(1, 2, "samen");
  Repaint();
  // Without at least one paint the comparison below would pass as 0 == 0.
  ASSERT_GT(Grid->Paints, 0);
  EXPECT_EQ((Grid->Painted[{1, 2}]), Grid->Paints) << "once in each paint";
  for (int c = 1; c <= 2; ++c)
    for (int r = 2; r <= 4; ++r)
      if (c != 1 || r != 2) EXPECT_EQ((Grid->Painted.count({c, r})), 0u) << c << "," << r;
  // A second repaint shows the count starts again from zero and is still one draw per paint.
  Repaint();
  EXPECT_EQ((Grid->Painted[{1, 2}]), Grid->Paints) << "and again in the next paint";
}

// The new default overrides both earlier heights: the fixed row's 30 and row 5's 50 both become
// 25, as do rows 0..7.
TEST_F(GridLooksTest, ANewDefaultRowHeightResetsEveryRow) {
  Grid->SetFixedRowHeight(30);
  Grid->SetRowHeights(5, 50);
  Grid->SetDefaultRowHeight(25);
  for (int r = 0; r < Grid->RowCount(); ++r) EXPECT_EQ(Grid->RowHeights(r), 25) << r;
}

}  // namespace

namespace {

// The loop runs twice on the same grid, so widths and cells are set again at the start of each
// pass to undo the first pass's move.
TEST_F(GridLooksTest, ColumnWidthsMoveOnlyWithTheEnhancedMove) {
  for (bool enh : {false, true}) {
    Grid->EnhRowColMove = enh;
    const int widths[] = {40, 50, 60, 70};
    for (int c = 0; c < 4; ++c) {
      Grid->SetColWidths(c, widths[c]);
      Grid->SetCells(c, 1, "k" + std::to_string(c));
    }
    // Column 1 moves to position 3 and columns 2 and 3 each shift one place left, so the text "k1"
    // ends up in column 3.
    Grid->MoveColumn(1, 3);
    EXPECT_EQ(Grid->Cells(3, 1), "k1") << "the cells move either way";
    // With the enhanced move the widths travel with their columns: 50 goes to position 3 and 60,
    // 70 shift left, giving {40, 60, 70, 50}. Without it, every position keeps its width.
    const int kept[] = {40, 50, 60, 70}, moved[] = {40, 60, 70, 50};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Grid->ColWidths(c), enh ? moved[c] : kept[c]) << c << " enh=" << enh;
  }
}

}  // namespace

namespace {

TEST_F(GridLooksTest, ZoomStaysWithinTenStepsEitherWay) {
  const int w = Grid->ColWidths(1), h = Grid->RowHeights(1);
  // 11 is one step beyond the ten allowed in either direction, so the level stays 0.
  Grid->Zoom(11);
  EXPECT_EQ(Grid->FZoomLevel, 0) << "one step past the limit does nothing";
  // The first two calls reach 10, and the third still leaves the level at 10. Each level adds one
  // pixel, so width and height both grow by 10.
  Grid->Zoom(5);
  Grid->Zoom(5);
  Grid->Zoom(5);
  EXPECT_EQ(Grid->FZoomLevel, 10);
  EXPECT_EQ(Grid->ColWidths(1), w + 10);
  EXPECT_EQ(Grid->RowHeights(1), h + 10);
  Grid->Zoom(-10);
  EXPECT_EQ(Grid->ColWidths(1), w);
}

}  // namespace

namespace {

// Colours within a gradient's first band of the wanted one.
bool Near(DWORD got, TColor want, int tol = 8) {
  // ColorToRGB turns system colours such as clBtnFace into real RGB first. Each of R, G and B must
  // then lie within tol: for example, 0x0A0B0C against 0x101010 differs by 6, 5 and 4, so it
  // matches.
  const COLORREF w = ColorToRGB(want);
  return std::abs(int(GetRValue(got)) - int(GetRValue(w))) <= tol &&
         std::abs(int(GetGValue(got)) - int(GetGValue(w))) <= tol &&
         std::abs(int(GetBValue(got)) - int(GetBValue(w))) <= tol;
}

// Each look and each style once on the screen: the picture is kept for
// review, and the fixed cells' top and the grid lines are probed.
TEST_F(GridLooksTest, EachLookAndStyleShowsItsFixedCells) {
  // Row 0 gets header text and the rest get cell text, so the fixed cells have something to paint.
  for (int r = 0; r < Grid->RowCount(); ++r)
    for (int c = 0; c < Grid->ColCount(); ++c) Grid->SetCells(c, r, r == 0 ? "Kop" : "cel");
  // Every look from glStandard up to, but not including, glCustom is tried in enum order.
  for (int l = grid::glStandard; l < grid::glCustom; ++l) {
    auto look = static_cast<grid::TGridLook>(l);
    Grid->SetLook(look);
    AnsiString name;
    TZidAdorezErav::GetLookAsString(look, name);
    SCOPED_TRACE(name);
    EXPECT_EQ(Grid->Look(), look);
    Repaint();
    // One picture per look is saved under the test framework's temp directory, named after the
    // look.
    D->SavePng(Grid->Handle(), ::testing::TempDir() + "look_" + name + ".png");
    TRect fx = Grid->CellRect(2, 0);
    // The probe sits 8 pixels in from the header cell's right edge and 1 below its top, in the top
    // band where a gradient starts.
    const DWORD top = At(fx.Right - 8, fx.Top + 1);
    // Looks at or after glQOR in the enum count as gradient looks, except glListView. That look
    // should show clBtnFace, and all other looks the fixed colour.
    const bool gradient = look >= grid::glQOR && look != grid::glListView;
    if (gradient) EXPECT_TRUE(Near(top, Grid->FGrad[grid::fgFrom])) << std::hex << top << " " << Grid->FGrad[grid::fgFrom];
    else if (look == grid::glListView) EXPECT_TRUE(Near(top, clBtnFace)) << std::hex << top;
    else EXPECT_TRUE(Near(top, Grid->FixedColor())) << std::hex << top;
    TRect rc = Grid->CellRect(2, 4);
    // The last pixel row of data cell (2,4), 5 pixels in, must be exactly the grid line colour.
    EXPECT_EQ(At(rc.Left + 5, rc.Bottom - 1), ColorToRGB(Grid->GridLineColor()));
  }
  // A style may change the look, so the gradient check only runs when the resulting look is a
  // gradient one. glCustom is left out there too.
  for (int s = grid::gsOffice2003Blue; s <= grid::gsTerminal; ++s) {
    SCOPED_TRACE(s);
    Grid->SetStyle(static_cast<grid::TZurIvivStyle>(s));
    Repaint();
    D->SavePng(Grid->Handle(), ::testing::TempDir() + "style_" + std::to_string(s) + ".png");
    if (Grid->Look() >= grid::glQOR && Grid->Look() != grid::glListView && Grid->Look() != grid::glCustom) {
      TRect fx = Grid->CellRect(2, 0);
      EXPECT_TRUE(Near(At(fx.Right - 8, fx.Top + 1), Grid->FGrad[grid::fgFrom])) << std::hex << At(fx.Right - 8, fx.Top + 1) << " " << Grid->FGrad[grid::fgFrom];
    }
  }
}

// Pins exact colours that each call sets: a look sets the selection style, gradients and sort
// header colour, and a style sets its own look.
TEST_F(GridLooksTest, LooksAndStylesSetTheirDocumentedColours) {
  Grid->SetLook(grid::glVista);
  EXPECT_EQ(Grid->SelectionStyle(), grid::ssVista);
  EXPECT_EQ(Grid->FGrad[grid::fgMirrorFrom], 0xFAF8F7u);
  EXPECT_EQ(Grid->SelectionColor, 0xEACAB6u);
  EXPECT_EQ(Grid->SortSettings()->GetHeaderColor(), 0xFCF9F2u);
  Grid->SetStyle(grid::gsOffice2003Blue);
  EXPECT_EQ(Grid->Look(), grid::glXP);
  EXPECT_EQ(Grid->FGrad[grid::fgFrom], 0xFCE1CBu);
  EXPECT_EQ(Grid->ControlLook()->GetFixedGradient(grid::fgTo), 0xE0A57Du);
  EXPECT_EQ(Grid->SelectionColor, clHighlight) << "the style's step 1";
  // The component style tsWindows7 maps to gsWindows7 and switches the look to glWin7.
  Grid->SetComponentStyle(common::tsWindows7);
  EXPECT_EQ(Grid->FComponentStyle, grid::gsWindows7);
  EXPECT_EQ(Grid->Look(), grid::glWin7);
  EXPECT_EQ(Grid->FGrad[grid::fgHoverBorder], 0xEEE8E3u);
  // The string is filled in advance so that any write for glCustom would show up.
  AnsiString kept = "onveranderd";
  TZidAdorezErav::GetLookAsFriendlyString(grid::glCustom, kept);
  EXPECT_EQ(kept, "onveranderd");
  TZidAdorezErav::GetLookAsFriendlyString(grid::glXP, kept);
  EXPECT_EQ(kept, "Windows XP");
}

// Each gradient role is reached through a getter/setter pair from the table. A value set there
// must come back from the getter, from GetFixedGradient with the role's index, and from the grid's
// own FGrad array.
TEST_F(GridLooksTest, TheControlLookNamesItsGradientColoursAndGlyphs) {
  using L = grid::TControlLook;
  struct Role {
    TColor (L::*Get)() const;
    void (L::*Set)(TColor);
    grid::TFixedGradientRole Index;
  } roles[] = {
      {&L::FixedGradientFrom, &L::SetFixedGradientFrom, grid::fgFrom},
      {&L::FixedGradientTo, &L::SetFixedGradientTo, grid::fgTo},
      {&L::FixedGradientMirrorFrom, &L::SetFixedGradientMirrorFrom, grid::fgMirrorFrom},
      {&L::FixedGradientMirrorTo, &L::SetFixedGradientMirrorTo, grid::fgMirrorTo},
      {&L::FixedGradientHoverFrom, &L::SetFixedGradientHoverFrom, grid::fgHoverFrom},
      {&L::FixedGradientHoverTo, &L::SetFixedGradientHoverTo, grid::fgHoverTo},
      {&L::FixedGradientHoverMirrorFrom, &L::SetFixedGradientHoverMirrorFrom, grid::fgHoverMirrorFrom},
      {&L::FixedGradientHoverMirrorTo, &L::SetFixedGradientHoverMirrorTo, grid::fgHoverMirrorTo},
      {&L::FixedGradientHoverBorder, &L::SetFixedGradientHoverBorder, grid::fgHoverBorder},
      {&L::FixedGradientDownFrom, &L::SetFixedGradientDownFrom, grid::fgDownFrom},
      {&L::FixedGradientDownTo, &L::SetFixedGradientDownTo, grid::fgDownTo},
      {&L::FixedGradientDownMirrorFrom, &L::SetFixedGradientDownMirrorFrom, grid::fgDownMirrorFrom},
      {&L::FixedGradientDownMirrorTo, &L::SetFixedGradientDownMirrorTo, grid::fgDownMirrorTo},
      {&L::FixedGradientDownBorder, &L::SetFixedGradientDownBorder, grid::fgDownBorder},
  };
  L* look = Grid->ControlLook();
  // Pre-increment gives each of the 14 roles its own colour, 0x102031 through 0x10203E, so a
  // setter writing the wrong slot is caught.
  TColor c = 0x102030;
  for (const Role& r : roles) {
    (look->*r.Set)(++c);
    EXPECT_EQ((look->*r.Get)(), c) << r.Index;
    EXPECT_EQ(look->GetFixedGradient(r.Index), c) << r.Index;
    EXPECT_EQ(Grid->FGrad[r.Index], c) << "the grid takes it over: " << r.Index;
  }
  // A 5 by 4 bitmap set as the checked and radio-off glyphs must report that size back.
  // CheckedGlyph is the same object as Glyph(0), and the two glyphs that were not set stay empty.
  TBitmap b;
  b.SetSize(5, 4);
  look->SetCheckedGlyph(&b);
  look->SetRadioOffGlyph(&b);
  EXPECT_EQ(look->CheckedGlyph(), look->Glyph(0));
  EXPECT_EQ(look->CheckedGlyph()->GetWidth(), 5);
  EXPECT_EQ(look->RadioOffGlyph()->GetHeight(), 4);
  EXPECT_TRUE(look->UnCheckedGlyph()->Empty());
  EXPECT_TRUE(look->RadioOnGlyph()->Empty());
}

// Every setter must cause at least one paint. Those marked OnlyOnChange must cause none when given
// the same value again; the font, VAlignment and Flat setters skip that second check.
TEST_F(GridLooksTest, AppearanceSettersRepaintWhenTheValueChanges) {
  Grid->SetLook(grid::glStandard);
  TFont bold;
  bold.SetStyle(fsBold);
  struct Setter {
    const char* Name;
    std::function<void()> Set;
    bool OnlyOnChange;
  } setters[] = {
      {"ActiveCellShow", [&] { Grid->SetActiveCellShow(true); }, true},
      {"ActiveCellColor", [&] { Grid->SetActiveCellColor(0x112233); }, true},
      {"ActiveCellColorTo", [&] { Grid->SetActiveCellColorTo(0x112244); }, true},
      {"ActiveCellFont", [&] { Grid->SetActiveCellFont(&bold); }, false},
      {"SelectionColor", [&] { Grid->SetSelectionColor(0x00C000); }, true},
      {"SelectionColorTo", [&] { Grid->SetSelectionColorTo(0x00C010); }, true},
      {"SelectionMirrorColor", [&] { Grid->SetSelectionMirrorColor(0x00C020); }, true},
      {"SelectionMirrorColorTo", [&] { Grid->SetSelectionMirrorColorTo(0x00C030); }, true},
      {"SelectionTextColor", [&] { Grid->SetSelectionTextColor(0x0000C0); }, true},
      {"SelectionRectangle", [&] { Grid->SetSelectionRectangle(true); }, true},
      {"SelectionResizer", [&] { Grid->SetSelectionResizer(true); }, true},
      {"VAlignment", [&] { Grid->SetVAlignment(grid::vtaBottom); }, false},
      {"Flat", [&] { Grid->SetFlat(true); }, false},
  };
  for (const Setter& s : setters) {
    // Flushing before the reset keeps paints left over from the previous setter out of the count.
    D->Flush();
    Grid->Paints = 0;
    s.Set();
    D->Flush();
    EXPECT_GT(Grid->Paints, 0) << s.Name;
    if (!s.OnlyOnChange) continue;
    Grid->Paints = 0;
    s.Set();
    D->Flush();
    EXPECT_EQ(Grid->Paints, 0) << s.Name << ": the same value again";
  }
  // After SetActiveCellFont, the grid's active-cell font must report the bold style of the local
  // font.
  EXPECT_EQ(Grid->ActiveCellFont()->GetStyle(), TFontStyles(fsBold));
  // The selected current cell shows the new selection colour without
  // anything else asking for a repaint.
  Grid->SetSelectionColorTo(clNone);
  Grid->SetSelectionMirrorColor(clNone);
  Grid->SetSelectionMirrorColorTo(clNone);
  Grid->SetSelectionRectangle(false);
  Grid->SetSelectionResizer(false);
  D->Flush();
  Grid->SetSelectionColor(0x00A000);
  D->Flush();
  EXPECT_EQ(CellPixel(1, 1), ColorToRGB(0x00A000));
  // The VAlignment setter holds its repaint back under the update lock.
  Grid->BeginUpdate();
  Grid->Paints = 0;
  Grid->SetVAlignment(grid::vtaCenter);
  D->Flush();
  EXPECT_EQ(Grid->Paints, 0);
  Grid->EndUpdate();
}

TEST_F(GridLooksTest, AutoSizeAndThemeAdaptionApplyWhenSwitchedOn) {
  // Both texts are longer than the default width, but only the data column is expected to grow.
  Grid->SetCells(1, 1, "een wat langere tekst");
  Grid->SetCells(0, 1, "een vaste kolom met tekst");
  const int fixedWidth = Grid->ColWidths(0);
  Grid->SetAutoSize(true);
  EXPECT_TRUE(Grid->AutoSize());
  const int sized = Grid->ColWidths(1);
  EXPECT_NE(sized, Grid->DefaultColWidth());
  // SizeToWidth gives the width of the contents alone, and the auto-sized width is expected to be
  // exactly 10 more.
  Grid->SizeToWidth(1, false);
  EXPECT_EQ(sized, Grid->ColWidths(1) + 10) << "the contents plus 10";
  EXPECT_EQ(Grid->ColWidths(0), fixedWidth) << "fixed columns are left alone";
  // Switching theme adaption on also turns it on in the search footer.
  Grid->SetAutoThemeAdapt(true);
  EXPECT_TRUE(Grid->SearchFooter()->GetAutoThemeAdapt());
  // No Windows theme here: the plain scheme.
  EXPECT_EQ(Grid->ActiveCellColorTo, 0xFFD9B3u);
  EXPECT_EQ(Grid->FGrad[grid::fgFrom], clWhite);
}

TEST_F(GridLooksTest, BandsAndTheSelectionColourTheCells) {
  Grid->SetLook(grid::glStandard);
  // Bands of two primary rows and then one secondary row give data rows 1..4 the colours P, P, S,
  // P.
  Grid->Bands()->SetPrimaryColor(0x80FF80);
  Grid->Bands()->SetSecondaryColor(0x8080FF);
  Grid->Bands()->SetPrimaryLength(2);
  Grid->Bands()->SetSecondaryLength(1);
  Grid->Bands()->SetActive(true);
  // Row 7 is made current so the current row's colouring stays away from rows 1..4.
  Grid->SetRow(7);
  Repaint();
  const COLORREF want[] = {0x80FF80, 0x80FF80, 0x8080FF, 0x80FF80};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(CellPixel(2, 1 + i), want[i]) << "data row " << i;
  // Column 0 lies outside the bands, so the probe there must show the fixed colour.
  EXPECT_EQ(CellPixel(0, 1), ColorToRGB(Grid->FixedColor())) << "fixed cells keep the fixed colour";
  Grid->SetCol(2);
  Grid->SetRow(2);
  Grid->SetOptions(Grid->Options() | goRangeSelect);
  // Range select must be on for SetSelection to take a range. Cell (3,3) lies inside it.
  Grid->SetSelection(TGridRect{1, 2, 3, 3});
  Repaint();
  EXPECT_EQ(CellPixel(3, 3), ColorToRGB(Grid->SelectionColor)) << "a selected cell";
}

}  // namespace

namespace {

// A vertical gradient from white to black over the client height: the red channel should fall
// steadily from cell to cell with no step at their borders.
TEST_F(GridLooksTest, TheBackgroundGradientRunsAcrossStackedCells) {
  Grid->SetLook(grid::glStandard);
  Grid->BackGround()->SetColor(clWhite);
  Grid->BackGround()->SetColorTo(clBlack);
  Grid->BackGround()->SetCells(grid::bcNormal);
  Grid->BackGround()->SetDisplay(grid::bdGradientVert);
  Grid->SetRow(7);
  Repaint();
  TRect a = Grid->CellRect(3, 2), b = Grid->CellRect(3, 3);
  // Two probes: the last rows of cell (3,2) and the first of cell (3,3), both 5 pixels in from the
  // right.
  const int lastOfA = GetRValue(At(a.Right - 5, a.Bottom - 3)), firstOfB = GetRValue(At(b.Right - 5, b.Top + 1));
  EXPECT_LT(firstOfB, lastOfA) << "darker further down";
  EXPECT_LE(lastOfA - firstOfB, 12) << "no jump at the cell border";
  const int span = Grid->ClientHeight();
  // The expected red value is 255 - 255*y/span in integer arithmetic. With a span of 260 and y of
  // 105, for example, that is 255 - 102 = 153, and the test allows 10 either way.
  EXPECT_NEAR(GetRValue(At(b.Right - 5, b.Top + 5)), 255 - 255 * (b.Top + 5) / span, 10) << "one gradient over the grid";
}

TEST_F(GridLooksTest, EditorButtonsShowWithoutEditing) {
  Grid->SetLook(grid::glStandard);
  Grid->GetCellProperties(2, 2)->Editor = grid::edComboList;
  // With DropDownAlwaysVisible on, the combo cell shows its button while no editor is open.
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  Grid->SetCells(2, 2, "keuze");
  Repaint();
  TRect rc = Grid->CellRect(2, 2);
  int face = 0;
  // Counts clBtnFace pixels across the last 16 pixels of the cell's middle row. More than 4 count
  // as a button; with the option off there must be none.
  for (int x = rc.Right - 17; x < rc.Right - 1; ++x)
    if (At(x, (rc.Top + rc.Bottom) / 2) == ColorToRGB(clBtnFace)) ++face;
  EXPECT_GT(face, 4) << "a button face at the cell's right end";
  Grid->ControlLook()->SetDropDownAlwaysVisible(false);
  Repaint();
  face = 0;
  for (int x = rc.Right - 17; x < rc.Right - 1; ++x)
    if (At(x, (rc.Top + rc.Bottom) / 2) == ColorToRGB(clBtnFace)) ++face;
  EXPECT_EQ(face, 0);
}

}  // namespace

namespace {

// Left and Up from inside a merged area leave it by its base cell and land
// on the cell just before it, never further: a wider area must not make the
// step skip the cells before it.
TEST_F(GridLooksTest, LeftAndUpLeaveAMergedAreaByOneCell) {
  // The grid is widened so the merged area and cells on both sides of it exist.
  Grid->SetColCount(8);
  Grid->SetRowCount(10);
  Grid->MergeCells(3, 4, 3, 3);   // columns 3..5, rows 4..6
  Grid->SetFocus();
  D->Flush();
  // Left from (5,5) leaves by base column 3 and lands on column 2, keeping row 5. Up from (5,6)
  // leaves by base row 4 and lands on row 3, keeping column 5. The base cell itself behaves the
  // same.
  struct Case { int Col, Row; WORD Key; int WantCol, WantRow; } cases[] = {
      {5, 5, VK_LEFT, 2, 5}, {4, 4, VK_LEFT, 2, 4}, {5, 6, VK_UP, 5, 3}, {3, 5, VK_UP, 3, 3},
      {3, 4, VK_LEFT, 2, 4}, {3, 4, VK_UP, 3, 3}};
  for (const Case& c : cases) {
    // The third argument lets the cursor sit on a cell inside the merged area, not only on its
    // base.
    Grid->FocusCell(c.Col, c.Row, true);
    D->PressKey(c.Key);
    D->Flush();
    EXPECT_EQ(Grid->Col(), c.WantCol) << c.Col << "," << c.Row << " key " << c.Key;
    EXPECT_EQ(Grid->Row(), c.WantRow) << c.Col << "," << c.Row << " key " << c.Key;
  }
}

}  // namespace

namespace {

TEST_F(GridLooksTest, AutoFitColumnsFillsTheRoomInProportion) {
  Grid->SetColCount(3);
  Grid->SetRowCount(3);
  Grid->SetFixedCols(0);
  // Without scroll bars, none takes room from the client width that the columns must fill.
  Grid->SetScrollBars(ssNone);
  Grid->SetColWidths(0, 50);
  Grid->SetColWidths(1, 50);
  Grid->SetColWidths(2, 100);
  D->Flush();
  // Widths 50, 50 and 100 are in the ratio 1:1:2. Their sum must equal the client width exactly,
  // with rounding left over given to the widest. For example, room of 478 gives 119, 119 and 240.
  Grid->AutoFitColumns(true);
  const int room = Grid->ClientWidth();
  EXPECT_EQ(Grid->ColWidths(0) + Grid->ColWidths(1) + Grid->ColWidths(2), room);
  EXPECT_EQ(Grid->ColWidths(0), Grid->ColWidths(1));
  EXPECT_NEAR(Grid->ColWidths(2), 2 * Grid->ColWidths(0), 3) << "the remainder goes to the widest";
  // Nothing to fit: every column empty. The widths stay as they are.
  for (int c = 0; c < 3; ++c) Grid->SetColWidths(c, 0);
  Grid->AutoFitColumns(true);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(Grid->ColWidths(c), 0) << c;
}

}  // namespace
