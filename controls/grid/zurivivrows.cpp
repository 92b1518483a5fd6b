// Moving columns and rows, the column order, and inserting, removing,
// clearing and numbering rows.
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
  if (EnhRowColMove) FColumnMoved = true;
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

// ---- rows ----------------------------------------------------------------------------------------------

void TZidAdorezErav::RemoveStoreRows(int at, int count) {
  // Hidden rows keep their real positions: each one moves up by the number
  // of removed rows before it (removed rows between two hidden ones count
  // only for the later one).
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TGridItem& it = FHiddenRows.Item(k);
    int slot = it.Idx - k;   // visible rows before it
    if (slot <= at) continue;
    it.Idx -= std::min(slot - at, count);
  }
  FStore.DeleteRows(at, count);
  DeleteGridRows(at, count);
}

void TZidAdorezErav::InsertStoreRows(int at, int count) {
  for (int k = 0; k < FHiddenRows.Count(); ++k) {
    TGridItem& it = FHiddenRows.Item(k);
    if (it.Idx - k > at) it.Idx += count;
  }
  FStore.InsertRows(at, count);
  InsertGridRows(at, count);
}

void TZidAdorezErav::RemoveRows(int aRow, int aCount) {
  if (aRow < 0 || aRow >= RowCount() || aCount <= 0) return;
  aCount = std::min(aCount, RowCount() - aRow);
  int realEnd = RealRowIndex(aRow + aCount - 1);
  int realStart = RealRowIndex(aRow);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y > realEnd) it->Y -= aCount;
  }
  (void)realStart;
  ClearPropRect(0, aRow, TotalColCount() - 1, aRow + aCount - 1);
  int oldRow = Row(), oldTop = TopRow();
  {
    TUpdateLock<TZidAdorezErav> lock(*this);
    for (int n = 0; n < aCount; ++n) {
      if (FShowModified->Enabled && aRow < FModifiedRows->Count()) FModifiedRows->Delete(aRow);
    }
    RemoveStoreRows(aRow, aCount);
    FMaxRowCount = std::max(FMaxRowCount - aCount, RowCount());
    SetDisplRowLimit(RowCount());
    if (oldRow < RowCount() - FFixedFooters) {
      if (oldRow >= FixedRows()) FocusCell(Col(), oldRow, true);
      SetTopRow(oldTop);
    } else if (FixedRows() < RowCount() - FFixedFooters) {
      FocusCell(Col(), RowCount() - FFixedFooters - 1, true);
    }
  }
  CellsChanged(Rect(0, aRow, ColCount() - 1, aRow + aCount));
  if (FCellControlCount > 0) CellControlsUpdate();
}

void TZidAdorezErav::InsertRows(int aRow, int aCount) {
  if (aCount <= 0) return;
  aRow = std::clamp(aRow, 0, RowCount());
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y >= RealRowIndex(aRow)) it->Y += aCount;
  }
  InsertStoreRows(aRow, aCount);
  FMaxRowCount = std::max(FMaxRowCount, RowCount());
  SetDisplRowLimit(RowCount());
  CellsChanged(Rect(0, aRow, ColCount() - 1, aRow + aCount));
  if (FCellControlCount > 0) CellControlsUpdate();
}

void TZidAdorezErav::ClearRect(int aCol1, int aRow1, int aCol2, int aRow2) {
  ClearPropRect(aCol1, aRow1, aCol2, aRow2);
  for (int r = std::max(aRow1, 0); r <= aRow2 && r < FStore.RowSlots(); ++r)
    for (int c = std::max(aCol1, 0); c <= aCol2; ++c) FStore.SetText(c, r, AnsiString());
  Invalidate();
}

void TZidAdorezErav::ClearRows(int aRow, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  ClearRect(0, aRow, TotalColCount() - 1, aRow + aCount - 1);
}

void TZidAdorezErav::ClearNormalRows(int aRow, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  ClearRect(FixedCols(), aRow, TotalColCount() - FFixedRightCols - 1, aRow + aCount - 1);
}

void TZidAdorezErav::AutoNumberCol(int aCol) {
  if (RowCount() <= 0) return;
  int f = FixedRows(), l = RowCount() - FFixedFooters - 1;
  for (int b = f + NumberingSkip; b <= l; ++b) {
    int number = b - f + 1 + NumberingBase;
    SetInts(aCol, NumberingFromEnd ? l + f - b : b, number);
  }
}

void TZidAdorezErav::AutoNumberRow(int aRow) {
  if (ColCount() <= 0) return;
  int f = FixedCols(), l = ColCount() - FFixedRightCols - 1;
  for (int b = f + NumberingSkip; b <= l; ++b) {
    int number = b - f + 1 + NumberingBase;
    SetInts(NumberingFromEnd ? l + f - b : b, aRow, number);
  }
}

}  // namespace grid
