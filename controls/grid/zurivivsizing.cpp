// The end of a column or row sized with the mouse, and the cell scroll bar
// that follows the mouse over the cells.
//
// The host grid sizes live: every move while the button is held sets the
// width (height) at once. So the end of a sizing is not a width change but
// the release, and it is told here, once, after the host's release.
#include <cmath>

#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::UpdateColSize(int aCol, int& aWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, aCol, aWidth);
}

// Called after the host's press: the host has decided whether the press
// grabbed a column's or row's edge.
void TZidAdorezErav::MouseSizingStart() {
  FColSizing = FGridState == gsColSizing && FSizingIndex >= 0 && FSizingIndex < ColCount();
  FRowSizing = FGridState == gsRowSizing && FSizingIndex >= 0 && FSizingIndex < RowCount();
  FSizeProbe = TPoint{FColSizing ? FSizingIndex : -1, FRowSizing ? FSizingIndex : -1};
  FSizeProbeSize = TPoint{FColSizing ? ColWidths(FSizingIndex) : 0, FRowSizing ? RowHeights(FSizingIndex) : 0};
}

bool TZidAdorezErav::MouseSizingAbandoned(int x, int y) {
  const bool cols = FGridState == gsColSizing && x > Width();
  const bool rows = FGridState == gsRowSizing && y > Height();
  if (!cols && !rows) return false;
  FGridState = gsNormal;
  // Released outside the grid, the user let go of the edge: the live size
  // the host already set is taken back.
  if (FColSizing && FSizeProbe.X < ColCount()) SetColWidths(FSizeProbe.X, FSizeProbeSize.X);
  if (FRowSizing && FSizeProbe.Y < RowCount()) SetRowHeights(FSizeProbe.Y, FSizeProbeSize.Y);
  FColSizing = FRowSizing = false;
  FSizeProbe = TPoint{-1, -1};
  return true;
}

namespace {
int Scaled(int size, int now, int before) {
  return static_cast<int>(std::lround(static_cast<double>(size) * now / before));
}
}  // namespace

void TZidAdorezErav::MouseSizingEnd() {
  const bool cols = FColSizing, rows = FRowSizing;
  const TPoint probe = FSizeProbe, before = FSizeProbeSize;
  FColSizing = FRowSizing = false;
  FSizeProbe = TPoint{-1, -1};
  if (cols && probe.X < ColCount()) {
    const int col = probe.X;
    const int now = ColWidths(col);
    if (FMouseActions->AllColumnSize && before.X > 0)
      for (int c = FixedCols(); c < ColCount(); ++c)
        if (c != col) SetColWidths(c, Scaled(ColWidths(c), now, before.X));
    if (OnEndColumnSize) OnEndColumnSize(this, col);
    int w = ColWidths(col);
    UpdateColSize(col, w);
    if (w != ColWidths(col)) SetColWidths(col, w);
    if (HasCheckBox(RemapCol(Col()), Row())) HideEditor();
    UpdateFooter();
    CellControlsUpdate();
    if (FColumnSize->GetStretch() && FScrollProportional) UpdateVScroller();
  }
  if (rows && probe.Y < RowCount()) {
    const int row = probe.Y;
    const int now = RowHeights(row);
    if (FMouseActions->AllRowSize && before.Y > 0)
      for (int r = FixedRows(); r < RowCount(); ++r)
        if (r != row) SetRowHeights(r, Scaled(RowHeights(r), now, before.Y));
    if (OnEndRowSize) OnEndRowSize(this, row);
    if (HasCheckBox(RemapCol(Col()), Row())) HideEditor();
    CellControlsUpdate();
  }
}

void TZidAdorezErav::MouseOverCellScroll(int x, int y) {
  if (ComponentState & csDesigning) return;
  const TGridCoord c = MouseCoord(x, y);
  if (c.X < 0 || c.Y < 0) return;
  const int real = RemapCol(c.X);
  // Shown again on every move inside its own cell, the bar would flicker.
  if (FCellScrollBar && FCellScrollBar->Visible() && FCellScrollCol == real && FCellScrollRow == c.Y) return;
  ShowCellScrollBar(real, c.Y);
}

}  // namespace grid
