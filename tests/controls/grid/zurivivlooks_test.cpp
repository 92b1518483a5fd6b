// Cell looks on a painted grid: which colour a cell takes from the grid's
// settings, checked by pixel probes, and how often a merged area is drawn.
#include <gtest/gtest.h>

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
  std::map<std::pair<int, int>, int> Painted;
  int Paints = 0;

protected:
  void Paint() override {
    ++Paints;
    TZidAdorezErav::Paint();
  }
  void DrawGridCell(TCanvas* canvas, int aCol, int aRow, TRect rect, TGridDrawState state) override {
    ++Painted[{aCol, aRow}];
    TZidAdorezErav::DrawGridCell(canvas, aCol, aRow, rect, state);
  }
};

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
    Form->Show();
    D->Flush();
  }
  DWORD At(int x, int y) { return D->Pixel(Grid->Handle(), x, y); }
  DWORD CellPixel(int c, int r) {
    TRect rc = Grid->CellRect(c, r);
    return At(rc.Right - 4, rc.Top + 3);
  }
  void Repaint() {
    Grid->Painted.clear();
    Grid->Paints = 0;
    Grid->Invalidate();
    D->Flush();
  }
  CountingGrid* Grid = nullptr;
};

TEST_F(GridLooksTest, TheActiveRowColourReachesItsFixedCell) {
  Grid->Flat = true;   // the flat look keeps the base grid's fill in fixed cells
  Grid->SetActiveRowShow(true);
  Grid->SetActiveRowColor(0x00A0E0);
  Grid->SetRow(3);
  Repaint();
  EXPECT_EQ(CellPixel(0, 3), 0x00A0E0u) << "fixed cell of the current row";
  EXPECT_EQ(CellPixel(2, 3), 0x00A0E0u);
  EXPECT_NE(CellPixel(0, 4), 0x00A0E0u) << "another row keeps the fixed colour";
}

TEST_F(GridLooksTest, AMergedAreaIsDrawnOncePerPaint) {
  Grid->MergeCells(1, 2, 2, 3);
  Grid->SetCells(1, 2, "samen");
  Repaint();
  ASSERT_GT(Grid->Paints, 0);
  EXPECT_EQ((Grid->Painted[{1, 2}]), Grid->Paints) << "once in each paint";
  for (int c = 1; c <= 2; ++c)
    for (int r = 2; r <= 4; ++r)
      if (c != 1 || r != 2) EXPECT_EQ((Grid->Painted.count({c, r})), 0u) << c << "," << r;
  Repaint();
  EXPECT_EQ((Grid->Painted[{1, 2}]), Grid->Paints) << "and again in the next paint";
}

TEST_F(GridLooksTest, ANewDefaultRowHeightResetsEveryRow) {
  Grid->SetFixedRowHeight(30);
  Grid->SetRowHeights(5, 50);
  Grid->SetDefaultRowHeight(25);
  for (int r = 0; r < Grid->RowCount(); ++r) EXPECT_EQ(Grid->RowHeights(r), 25) << r;
}

}  // namespace

namespace {

TEST_F(GridLooksTest, ColumnWidthsMoveOnlyWithTheEnhancedMove) {
  for (bool enh : {false, true}) {
    Grid->EnhRowColMove = enh;
    const int widths[] = {40, 50, 60, 70};
    for (int c = 0; c < 4; ++c) {
      Grid->SetColWidths(c, widths[c]);
      Grid->SetCells(c, 1, "k" + std::to_string(c));
    }
    Grid->MoveColumn(1, 3);
    EXPECT_EQ(Grid->Cells(3, 1), "k1") << "the cells move either way";
    const int kept[] = {40, 50, 60, 70}, moved[] = {40, 60, 70, 50};
    for (int c = 0; c < 4; ++c) EXPECT_EQ(Grid->ColWidths(c), enh ? moved[c] : kept[c]) << c << " enh=" << enh;
  }
}

}  // namespace

namespace {

TEST_F(GridLooksTest, ZoomStaysWithinTenStepsEitherWay) {
  const int w = Grid->ColWidths(1), h = Grid->RowHeights(1);
  Grid->Zoom(11);
  EXPECT_EQ(Grid->FZoomLevel, 0) << "one step past the limit does nothing";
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
