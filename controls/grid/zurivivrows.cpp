// Moving columns and rows and the column order.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- moving and column order ---------------------------------------------------------------------

void TZidAdorezErav::MoveColumn(int fromIndex, int toIndex) {
  if (FColumnOrder->Count() == 0) SetColumnOrder();
  TBaseGrid::MoveColumn(fromIndex, toIndex);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->X == fromIndex) it->X = toIndex;
    else if (fromIndex > toIndex && it->X >= toIndex && it->X < fromIndex) ++it->X;
    else if (fromIndex < toIndex && it->X > fromIndex && it->X <= toIndex) --it->X;
  }
  CellControlsUpdate();
}

void TZidAdorezErav::MoveRow(int fromIndex, int toIndex) {
  TBaseGrid::MoveRow(fromIndex, toIndex);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y == fromIndex) it->Y = toIndex;
    else if (fromIndex > toIndex && it->Y >= toIndex && it->Y < fromIndex) ++it->Y;
    else if (fromIndex < toIndex && it->Y > fromIndex && it->Y <= toIndex) --it->Y;
  }
  CellControlsUpdate();
}

void TZidAdorezErav::ColumnMoved(int fromIndex, int toIndex) {
  int rf = RemapCol(fromIndex), rt = RemapCol(toIndex);
  int pf = -1, pt = -1;
  for (int i = 0; i < FColumnOrder->Count(); ++i) {
    if (i == rf) pf = i;
    if (i == rt) pt = i;
  }
  if (pf >= 0 && pt >= 0) {
    int v = FColumnOrder->GetInteger(pf);
    FColumnOrder->TList::Delete(pf);
    FColumnOrder->Insert(pt, v);
  }
  // The cells move whatever EnhRowColMove says, so the hidden flags move
  // with them: a hidden column stays hidden and no other one turns hidden.
  FHiddenCols.MoveCol(rf, rt);
  if (EnhRowColMove) {
    FColumnMoved = true;
  } else if (fromIndex != toIndex && fromIndex >= 0 && toIndex >= 0 && fromIndex < ColCount() &&
             toIndex < ColCount()) {
    // The host has moved the displayed widths already; without the enhanced
    // move the columns keep their places' widths, so the move is undone.
    std::vector<int> w(ColCount());
    for (int c = 0; c < ColCount(); ++c) w[c] = ColWidths(c);
    int v = w[toIndex];
    w.erase(w.begin() + toIndex);
    w.insert(w.begin() + fromIndex, v);
    for (int c = std::min(fromIndex, toIndex); c <= std::max(fromIndex, toIndex); ++c)
      if (ColWidths(c) != w[c]) SetColWidths(c, w[c]);
  }
  // Cells are stored by real column: move them by real index.
  FStore.MoveCol(rf, rt);
  for (TGridItem& it : FHiddenRows.Items()) {
    TCellStore one;
    one.PutRow(0, std::move(it.Data));
    one.MoveCol(rf, rt);
    it.Data = one.TakeRow(0);
  }
  // The sort column and the shown sort keys name real columns: they go
  // where their column went, or make room for it.
  auto follow = [rf, rt](int c) {
    if (c == rf) return rt;
    if (rf > rt && c >= rt && c < rf) return c + 1;
    if (rf < rt && c > rf && c <= rt) return c - 1;
    return c;
  };
  if (FSortSettings->Column >= 0) FSortSettings->Column = follow(FSortSettings->Column);
  if (FSortSettings->IndexShow)
    for (int i = 0; i < FSortIndexes->Count(); ++i)
      FSortIndexes->SetSortColumns(i, follow(FSortIndexes->GetSortColumns(i) & 0xFFFF));
  if (OnColumnMoved) OnColumnMoved(this, fromIndex, toIndex);
}

void TZidAdorezErav::RowMoved(int fromIndex, int toIndex) {
  FStore.MoveRow(fromIndex, toIndex);
  if (EnhRowColMove) FColumnMoved = true;
  if (OnRowMoved) OnRowMoved(this, fromIndex, toIndex);
}

void TZidAdorezErav::SetColumnOrder() {
  FColumnOrder->Clear();
  for (int c = 0; c < ColCount(); ++c) FColumnOrder->Add(c);
}

void TZidAdorezErav::ResetColumnOrder() {
  if (FColumnOrder->Count() == 0) {
    SetColumnOrder();
    return;
  }
  // Each pass moves at least one column home; at most ColCount passes.
  for (int pass = 0; pass <= ColCount(); ++pass) {
    bool moved = false;
    for (int i = 0; i < std::min(ColCount(), FColumnOrder->Count()); ++i) {
      int v = FColumnOrder->GetInteger(i);
      if (v < i && v >= 0) {
        MoveColumn(i, v);
        moved = true;
      }
    }
    if (!moved) break;
  }
}

int TZidAdorezErav::ColumnPosition(int aCol) const {
  int pos = aCol;
  for (int i = 0; i < FColumnOrder->Count(); ++i)
    if (FColumnOrder->GetInteger(i) == aCol) {
      pos = i;
      break;
    }
  if (FGroupColumn >= 0 && aCol >= FGroupColumn) --pos;
  return pos;
}

int TZidAdorezErav::ColumnAtPosition(int pos) const {
  int v = (pos >= 0 && pos < FColumnOrder->Count()) ? FColumnOrder->GetInteger(pos) : pos;
  if (FGroupColumn >= 0 && v >= FGroupColumn) ++v;
  return v;
}

int TZidAdorezErav::ColumnByHeader(const AnsiString& header) {
  for (int c = 0; c < TotalColCount(); ++c)
    if (GetCellsEx(c, 0) == header) return c;
  return -1;
}

}  // namespace grid
