// The filter drop-down in the header: the button a column with a filter
// shows in the filter row, the list a release on that button opens, and
// the answer to the sort's question whether a release fell on it.
#include <algorithm>

#include "controls/common/celldraw.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

bool TZidAdorezErav::ColumnHasFilter(int aCol) {
  // Painting asks this for every header cell: an automatic list of a normal
  // column that starts with the clear entry has entries whatever the rows
  // hold, so its rows need not be read while no handler may change the list.
  if (FilterDropDownAuto && !OnGetColumnFilter && aCol >= FixedCols() && !FilterDropDownClear.empty()) return true;
  return GetFilter(aCol);
}

bool TZidAdorezErav::ShowsFilterButton(int aCol, int aRow) {
  return aRow == FFilterDropDownRow && aRow < FixedRows() && aCol >= 0 && ColumnHasFilter(RemapCol(aCol));
}

void TZidAdorezErav::PaintFilterButton(TCanvas* canvas, TRect t) {
  TBitmap* glyph = FFilterDropDown->Glyph();
  if (glyph->Empty()) {
    common::DrawBitmapResourceTransp(canvas, FixedColor(), TRect{t.Right - 16, t.Top, t.Right, t.Bottom}, "LGRFILT");
    return;
  }
  // A copy: marking the setting's own bitmap transparent would tell the
  // grid of a change and paint again.
  TBitmap b;
  b.Assign(glyph);
  b.SetTransparent(true);
  TCanvasSaver saver(canvas);
  canvas->Draw(t.Right - 16, t.Top, &b);
}

void TZidAdorezErav::ReleaseFilterDropDown(int x, int y) {
  const TGridCoord at = MouseCoord(x, y);
  auto close = [this] {
    if (FFilterList->Visible()) FFilterList->SetVisible(false);
    FFilterColumn = -1;
  };
  const int k = at.X >= 0 ? RealColIndex(at.X) : -1;
  // A second release on the open column's button closes its list.
  if (at.X < 0 || at.Y < 0 || at.Y != FFilterDropDownRow || at.Y >= FixedRows() || k == FFilterColumn) {
    close();
    return;
  }
  const TRect r = CellRect(at.X, at.Y);
  if (x <= r.Right - 16 || x >= r.Right - 3 || y >= r.Top + 19 || !GetFilter(k)) {
    close();
    return;
  }
  FFilterColumn = k;
  TDropList* list = FFilterList;
  list->SetColor(FFilterDropDown->Color);
  list->Font()->Assign(FFilterDropDown->Font());
  list->Canvas()->Font->Assign(FFilterDropDown->Font());
  TStrings* items = list->Items();
  items->BeginUpdate();
  items->Clear();
  int widest = 0;
  for (int i = 0; i < FFilterValues->Count(); ++i) {
    // A listed value holding "=" shows whole, not cut at its own "=".
    AnsiString name, condition;
    SplitFilterEntry(FFilterValues->Get(i), name, condition);
    items->Add(name);
    widest = std::max(widest, list->Canvas()->TextWidth(name) + 8);
  }
  items->EndUpdate();
  list->SetItemIndex(0);
  int width = FFilterDropDown->Width, height = FFilterDropDown->Height;
  if (FFilterDropDown->AutoSize) {
    height = items->Count() * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE);
    width = widest + 2 * GetSystemMetrics(SM_CXEDGE);
  }
  // The list hangs from the button, or under the whole column.
  int left = r.Right - 16;
  if (FFilterDropDown->ColumnWidth) {
    width = r.Right - r.Left;
    left = r.Left;
  }
  if (left + width > Width()) left = std::max(r.Right - width, 0);
  list->SetParent(this);
  list->SetBounds(left, r.Top + 16, width, height);
  list->SetVisible(true);
  if (list->CanFocus()) list->SetFocus();
}

}  // namespace grid
