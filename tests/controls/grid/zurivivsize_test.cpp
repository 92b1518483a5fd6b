// The grid's measuring queries against what its autosize sets: a cell's text
// size, the line and character counts, every cell sized at once, the text
// inset and the editor's length limit.
#include <gtest/gtest.h>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/Mask.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// The form is shown and the display flushed before each test, so every measurement is taken on a
// displayed grid of 4 columns and 6 rows.
class GridMeasure : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(30, 30, 560, 400);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 540, 380);
    Grid->SetColCount(4);
    Grid->SetRowCount(6);
    Form->Show();
    D->Flush();
  }
  TZidAdorezErav* Grid = nullptr;
};

// GetCellTextSize has to agree with SizeToWidth. The column width must equal the widest text in
// column 2 over every row, plus XOffsetSize, two grid lines and 2.
TEST_F(GridMeasure, TheTextSizeIsWhatSizeToWidthMeasures) {
  Grid->SetCells(2, 1, "kort");
  Grid->SetCells(2, 3, "een veel langere tekst");
  Grid->SetCells(2, 4, "<b>vet</b> en gewoon");
  Grid->SizeToWidth(2, false);
  int widest = 0;
  for (int r = 0; r < Grid->RowCount(); ++r) widest = std::max(widest, int(Grid->GetCellTextSize(2, r, false, false).cx));
  EXPECT_GT(Grid->GetCellTextSize(2, 3, false, false).cx, Grid->GetCellTextSize(2, 1, false, false).cx);
  EXPECT_EQ(Grid->GetCellTextSize(2, 2, false, false).cx, 0) << "an empty cell has no width";
  EXPECT_EQ(Grid->ColWidths(2), widest + Grid->XOffsetSize() + 2 * Grid->GridLineWidth() + 2);
  // A wider inset widens the autosized column by twice its growth.
  const int before = Grid->ColWidths(2);
  // The offset (7, 2) gives XOffsetSize 14 and YOffsetSize 4. The column grows by 10, so
  // XOffsetSize was 4 before, which means an X offset of 2.
  Grid->SetXYOffset(TPoint{7, 2});
  EXPECT_EQ(Grid->XOffsetSize(), 14);
  EXPECT_EQ(Grid->YOffsetSize(), 4);
  Grid->SizeToWidth(2, false);
  EXPECT_EQ(Grid->ColWidths(2), before + 10);
  // UpdateXYOffset sets both halves of the offset: X becomes 2, and Y 3 gives YOffsetSize 6.
  Grid->UpdateXYOffset(2, 3);
  EXPECT_EQ(Grid->XYOffset.X, 2);
  EXPECT_EQ(Grid->YOffsetSize(), 6);
}

// The list window's fit, AutoSizeColumns(true, 1) and AutoSizeRows(true, 1),
// in pixels: the grid's fonts fall back to the bundled Liberation Sans
// (fonts-liberation), whose metrics at 96 dpi fix every number here.
TEST_F(GridMeasure, TheListWindowsFitInTheBundledFont) {
  const char* cells[][4] = {
      {"Nr", "Titel", "Auteur", "Jaar"},
      {"1", "De avonden", "Gerard Reve", "1947"},
      {"2", "Max Havelaar", "Multatuli", "1860"},
      {"3", "Het verboden rijk", "J. Slauerhoff", "1932"},
  };
  // RowCount is cut to 4 so that only the four table rows exist and are sized.
  Grid->SetRowCount(4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) Grid->SetCells(c, r, cells[r][c]);
  Grid->AutoSizeColumns(true, 1);
  Grid->AutoSizeRows(true, 1);
  const int widths[] = {21, 92, 73, 33};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Grid->ColWidths(c), widths[c]) << "column " << c;
  const int heights[] = {21, 21, 21, 21};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(Grid->RowHeights(r), heights[r]) << "row " << r;
}

// Rows 1 and 2 hold the same text, so adding the check box to row 2 must widen the column by
// exactly the graphic's width.
TEST_F(GridMeasure, AColumnMakesRoomForGraphicsAndButtonsInTheRowsItMeasures) {
  Grid->SetCells(1, 1, "ja");
  Grid->SetCells(1, 2, "ja");
  Grid->SizeToWidth(1, false);
  const int text = Grid->ColWidths(1);
  Grid->AddCheckBox(1, 2, false, false);
  Grid->SizeToWidth(1, false);
  const int check = Grid->GetCellGraphicSize(1, 2).X;
  ASSERT_GT(check, 0);
  EXPECT_EQ(Grid->ColWidths(1), text + check) << "the check box beside its text";
  // A combo cell keeps room for its button when the button always shows.
  Grid->SetCells(2, 1, "keuze");
  // The same column is sized once without the always-visible dropdown and once with it, and the
  // width must differ by 16.
  Grid->GetCellProperties(2, 1)->Editor = edComboList;
  Grid->SizeToWidth(2, false);
  const int plain = Grid->ColWidths(2);
  Grid->ControlLook()->SetDropDownAlwaysVisible(true);
  Grid->SizeToWidth(2, false);
  EXPECT_EQ(Grid->ColWidths(2), plain + 16);
  // The rows a column measures: all, the normal ones, or the fixed ones.
  Grid->SetFixedFooters(1);
  Grid->SetCells(3, 0, "k");
  Grid->SetCells(3, 2, "een middelbreed stuk");
  Grid->SetCells(3, Grid->RowCount() - 1, "de allerbreedste tekst van de kolom");
  int widths[3];
  for (TAutoSizeRows rows : {arAll, arNormal, arFixed}) {
    Grid->ColumnSize()->Rows = rows;
    Grid->SizeToWidth(3, false);
    widths[rows] = Grid->ColWidths(3);
  }
  EXPECT_GT(widths[arAll], widths[arNormal]) << "the footer row counts only with arAll";
  EXPECT_GT(widths[arNormal], widths[arFixed]) << "with arFixed only the header decides";
  Grid->ColumnSize()->Rows = arAll;
  // A text merged across columns sizes none of them.
  Grid->SetCells(3, Grid->RowCount() - 1, "");
  Grid->SizeToWidth(3, false);
  const int unmerged = Grid->ColWidths(3);
  // MergeCells(2, 4, 2, 1) makes row 4 span columns 2 to 3, with the long text in the base cell.
  // Column 2 keeps its combo-button width and column 3 its earlier width.
  Grid->MergeCells(2, 4, 2, 1);
  Grid->SetCells(2, 4, "een tekst die over twee kolommen loopt en heel breed is");
  Grid->SizeToWidth(2, false);
  Grid->SizeToWidth(3, false);
  EXPECT_EQ(Grid->ColWidths(3), unmerged);
  EXPECT_EQ(Grid->ColWidths(2), plain + 16) << "the base column is not widened by the merged text";
}

TEST_F(GridMeasure, ARowMakesRoomForItsGraphicsAndKeepsControlsAtADefaultRow) {
  // Vertical offset plus two grid lines: what a default row adds around its content.
  const int insets = Grid->YOffsetSize() + 2 * Grid->GridLineWidth();
  Grid->SetCells(1, 1, "tekst");
  Grid->SizeToHeight(1, false);
  const int text = Grid->RowHeights(1);
  TBitmap pic;
  pic.SetSize(12, 30);
  Grid->SetCells(1, 2, "tekst");
  // A bitmap 30 pixels tall, placed under its text, adds exactly 30 to the height of the same text
  // alone.
  Grid->AddBitmap(1, 2, &pic, false, haLeft, vaUnderText);
  Grid->SizeToHeight(2, false);
  EXPECT_EQ(Grid->RowHeights(2), text + 30) << "a picture under its text";
  Grid->AddCheckBox(2, 3, false, false);
  Grid->SizeToHeight(3, false);
  EXPECT_EQ(Grid->RowHeights(3), Grid->DefaultRowHeight() + insets) << "a check box keeps a default row";
  // A tall text merged down two rows sizes neither.
  Grid->SetCells(3, 4, "een\rtwee\rdrie\rvier");
  Grid->MergeCells(3, 4, 1, 2);
  Grid->SizeToHeight(4, false);
  Grid->SizeToHeight(5, false);
  EXPECT_EQ(Grid->RowHeights(4), text);
  EXPECT_EQ(Grid->RowHeights(5), text);
}

// Without Multilinecells, MaxCharsInCol counts the whole string, breaks included: "abcdef\r\nxy"
// has 10 characters and "een\rtwee\rdrie" has 13. With it, the longest single line counts, so
// "abcdef" gives 6 and the three-line cell gives 3 lines.
TEST_F(GridMeasure, LinesAndCharactersCountAsTheGridShowsAndSavesThem) {
  Grid->SetCells(1, 2, "een\rtwee\rdrie");
  Grid->SetCells(1, 3, "abcdef\r\nxy");
  Grid->SetCells(1, 4, "abc");
  EXPECT_EQ(Grid->MaxLinesInGrid(), 1) << "without Multilinecells every cell is one line";
  EXPECT_EQ(Grid->MaxCharsInCol(1), 13) << "the whole text is the line";
  Grid->Multilinecells = true;
  EXPECT_EQ(Grid->MaxLinesInGrid(), 3);
  EXPECT_EQ(Grid->MaxCharsInCol(1), 6);
  EXPECT_EQ(Grid->MaxCharsInCol(2), 0) << "an empty column";
}

// The expected sizes add 4 and the X or Y offset to the measured text size. The 60-pixel row 2
// already exceeds its need and stays as it is.
TEST_F(GridMeasure, AutoSizeCellsFitsColumnsAndOnlyGrowsRows) {
  Grid->SetColWidths(1, 300);
  Grid->SetRowHeights(2, 60);
  Grid->SetCells(1, 1, "smal");
  Grid->SetCells(1, 2, "iets breder dan smal");
  Grid->SetCells(2, 3, "een\rtwee\rdrie\rvier");
  Grid->AutoSizeCells(false, 4, 4);
  const TSize wide = Grid->GetCellTextSize(1, 2, false, false);
  EXPECT_EQ(Grid->ColWidths(1), wide.cx + 4 + Grid->XYOffset.X) << "the column ends at its widest cell";
  EXPECT_EQ(Grid->RowHeights(2), 60) << "a row never shrinks";
  const TSize tall = Grid->GetCellTextSize(2, 3, false, false);
  EXPECT_GT(tall.cy, Grid->DefaultRowHeight());
  EXPECT_EQ(Grid->RowHeights(3), tall.cy + 4 + Grid->XYOffset.Y) << "a taller text grows its row";
  EXPECT_EQ(Grid->ColWidths(0), Grid->DefaultColWidth()) << "fixed columns are left alone";
}

// Fixed columns take FixedFont. Normal cells take Font with the cell's own style and color.
// OnGetCellColor runs last and changes the size while the bold style stays.
TEST_F(GridMeasure, AFontIsResolvedFromTheGridTheCellAndTheEvent) {
  Grid->FixedFont()->SetName("DejaVu Serif");
  Grid->FixedFont()->SetSize(11);
  Grid->Font()->SetName("DejaVu Sans");
  Grid->Font()->SetSize(9);
  auto* p = Grid->GetCellProperties(2, 2);
  p->FontStyle = fsBold;
  p->FontColor = clRed;
  TFont f;
  TBrush b;
  // Column 0 is fixed, so its cell in row 2 resolves to the fixed font.
  Grid->GetFontProperties(0, 2, 0, &f, &b);
  EXPECT_EQ(f.GetName(), "DejaVu Serif") << "a fixed column";
  EXPECT_EQ(f.GetSize(), 11);
  Grid->GetFontProperties(2, 2, 0, &f, &b);
  EXPECT_EQ(f.GetName(), "DejaVu Sans");
  EXPECT_EQ(f.GetStyle(), TFontStyles(fsBold)) << "the cell's own style";
  EXPECT_EQ(f.GetColor(), clRed);
  Grid->OnGetCellColor = [](TObject*, int row, int col, TGridDrawState, TBrush*, TFont* font) {
    if (row == 2 && col == 2) font->SetSize(20);
  };
  Grid->GetFontProperties(2, 2, 0, &f, &b);
  EXPECT_EQ(f.GetSize(), 20) << "the event has the last word";
  EXPECT_EQ(f.GetStyle(), TFontStyles(fsBold));
}

// After editing mode opens the inplace editor, a later SetMaxEditLength must reach the editor's
// MaxLength.
TEST_F(GridMeasure, TheEditorTakesTheMaximumLength) {
  Grid->SetMaxEditLength(3);   // no editor yet: only stored
  EXPECT_EQ(Grid->MaxEditLength(), 3);
  Grid->SetOptions(Grid->Options() | goEditing);
  Grid->SetFocus();
  Grid->SetEditorMode(true);
  D->Flush();
  ASSERT_NE(Grid->InplaceEditor(), nullptr);
  Grid->SetMaxEditLength(5);
  EXPECT_EQ(Grid->InplaceEditor()->MaxLength(), 5);
}

}  // namespace
