// Inserting, removing, clearing, swapping and merging rows and columns,
// removing rows by content, the header lists, and the disjunct selection
// lists these keep in step.
//
// Every change of the displayed rows goes through one row plan
// (rowplan.h): removing the checked rows of a million-row grid is one pass
// over the row handles, not one shift of the whole store per row.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <unordered_set>

#include "controls/common/textutils.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- the plan and the grid's own lists ----------------------------------------------------------

void TZidAdorezErav::FreeRowData(TGridRowData& data) {
  // A row without an object array owns nothing to free.
  if (!data.Objects) return;
  for (int c = 0; c < data.Count; ++c) {
    auto* p = static_cast<TCellProperties*>(data.Objects[c]);
    if (!p) continue;
    // The slot is cleared before the delete, so the row never points at a freed object.
    data.Objects[c] = nullptr;
    // Keeps FCellControlCount equal to the number of property objects that carry a control.
    // RemoveRowSet and InsertRowsEx call CellControlsUpdate only when this count is above zero.
    if (p->Control) --FCellControlCount;
    // The cell graphic is released through CellGraphicFree only when that callback is set.
    if (p->FCellGraphic && CellGraphicFree) CellGraphicFree(p->FCellGraphic);
    delete p;
  }
}

// src lists, for each new displayed row, the old displayed row it comes from, or -1 for a new
// empty row. For a three-row grid, {0,1,-1,2} inserts one row at 2. levelsDone true skips the node
// survey.
TRowPlanResult TZidAdorezErav::ApplyRowPlan(const std::vector<int>& src, bool levelsDone) {
  // The editor is hidden first, since the rows under it may move or go.
  HideEditor();
  const int oldCount = RowCount();
  // A plan that brings in no new row calls nothing that might ask for row
  // heights while it runs (new rows get property objects, and those fire the
  // default-properties event), so it takes the heights instead of a copy.
  const bool addsRows = std::find(src.begin(), src.end(), -1) != src.end();
  // The plan works on the store's rows, the row heights and the hidden rows directly.
  TRowPlan plan(FStore.Rows(), FRowH.Sizes(), oldCount, FHiddenRows);
  plan.DefaultHeight = DefaultRowHeight();
  plan.SurveyNodes = FNodeCount > 0 && !levelsDone;
  plan.SurveyMerges = MayHaveMerges();
  // For each dropped row, a node lowers the node count (never below zero), and then the row's
  // property objects are freed.
  plan.OnDropRow = [this](int, TGridRowData& d) {
    if (RowNode(d)) FNodeCount = std::max(0, FNodeCount - 1);
    FreeRowData(d);
  };
  // New rows get their property objects through GetCellProperties on column 0.
  plan.OnNewProps = [this](int row) { return GetCellProperties(0, row); };
  // The edit cell's displayed row is taken before the plan runs, because EditCellRowsMoved needs
  // the old row.
  const int editRow = EditCellDisplRow();
  TRowPlanResult res = plan.Apply(src);
  FRowH.Assign(plan.TakeHeights());
  RowsRebuilt();
  SetDisplRowLimit(RowCount());
  // The maximum grows by the net change but never falls below RowCount. With a maximum of 100 and
  // 80 rows, adding 5 gives max(105, 85) = 105. Removing 30 instead gives max(70, 50) = 70.
  FMaxRowCount = std::max(FMaxRowCount + RowCount() - oldCount, RowCount());

  // Lists kept by displayed row follow their rows; new rows start clear.
  auto follow = [&](TIntList* l) {
    // Empty lists are left alone, so a grid with no flags pays nothing here.
    if (l->Count() == 0) return;
    std::vector<int> old(static_cast<size_t>(l->Count()));
    for (int i = 0; i < l->Count(); ++i) old[static_cast<size_t>(i)] = l->GetInteger(i);
    l->Clear();
    // New entry i takes old[src[i]]; a new row, or one past the old list, gets 0. Old flags
    // {1,0,1} with src {0,2} become {1,1}.
    for (int s : src) l->Add(s >= 0 && s < static_cast<int>(old.size()) ? old[static_cast<size_t>(s)] : 0);
  };
  follow(FModifiedRows);
  follow(FRowSelect);
  // The ordered row list keeps its order: each entry follows its row, and
  // an entry whose row went is dropped.
  if (FSelectedRows->Count() > 0) {
    // moved maps each old row to its new row, or -1 where the row went. It is sized for the larger
    // of the old row count and the flag list.
    std::vector<int> moved(static_cast<size_t>(std::max(oldCount, FRowSelect->Count())), -1);
    for (size_t i = 0; i < src.size(); ++i)
      if (src[i] >= 0 && src[i] < static_cast<int>(moved.size())) moved[static_cast<size_t>(src[i])] = static_cast<int>(i);
    std::vector<int> kept;
    for (int i = 0; i < FSelectedRows->Count(); ++i) {
      const int r = FSelectedRows->GetInteger(i);
      const int to = r >= 0 && r < static_cast<int>(moved.size()) ? moved[static_cast<size_t>(r)] : -1;
      // An entry stays only if its row survived and is still flagged after follow.
      if (to >= 0 && RowFlag(to)) kept.push_back(to);
    }
    FSelectedRows->Clear();
    for (int r : kept) FSelectedRows->Add(r);
  }
  // Controls are placed by real row; one in a row that went is hidden and
  // forgotten rather than left floating over another row.
  for (int i = FCellControls->Count() - 1; i >= 0; --i) {
    TControlItem* it = FCellControls->GetControl(i);
    const std::vector<int>& realMap = res.Real();
    if (it->Y < 0 || it->Y >= static_cast<int>(realMap.size())) continue;
    // The plan's real-row map gives each old real row its new real row, or a negative value where
    // the row went.
    int ny = realMap[static_cast<size_t>(it->Y)];
    if (ny >= 0) {
      it->Y = ny;
    } else {
      if (it->Object) it->Object->Hide();
      FCellControls->RemoveControl(i);
    }
  }
  // The edit cell follows its row, found from the row recorded before the plan.
  EditCellRowsMoved(src, editRow);
  return res;
}

// ---- the hidden selection ------------------------------------------------------------------------
// (the disjunct selection lists themselves are in zurivivselect.cpp)

// The selection moves to the single cell just outside the grid, so that no
// cell is drawn selected and no operation on "the current row" finds one.
void TZidAdorezErav::HideSelection() {
  // The rectangle is kept for UnHideSelection.
  FHiddenSelection = Selection();
  // (ColCount, RowCount) lies one past the last cell in both directions.
  FCurrent = TGridCoord{ColCount(), RowCount()};
  FAnchor = FCurrent;
  FSelectionHidden = true;
  Invalidate();
}

void TZidAdorezErav::UnHideSelection() {
  FSelectionHidden = false;
  TGridRect r = FHiddenSelection;
  // The saved rectangle comes back only if its top-left still lies inside the grid. Otherwise the
  // first non-fixed cell is used, clamped into the grid.
  if (r.Top < RowCount() && r.Left < ColCount() && r.Top >= 0 && r.Left >= 0) {
    SetSelection(r);
    return;
  }
  // With FixedRowAlways and every row fixed, row 0 is used.
  int row = (FixedRowAlways && FixedRows() == RowCount()) ? 0 : FixedRows();
  int col = (FixedColAlways && FixedCols() == ColCount()) ? 0 : FixedCols();
  // Three fixed rows in a three-row grid without FixedRowAlways give row 3, which is clamped to 2.
  row = std::min(row, RowCount() - 1);
  col = std::min(col, ColCount() - 1);
  SetSelection(TGridRect{col, row, col, row});
}

// ---- removing rows ---------------------------------------------------------------------------------

void TZidAdorezErav::RemoveRowSet(const std::vector<char>& remove) {
  const int oldCount = RowCount();
  int first = -1, last = -1, n = 0;
  std::vector<int> src;
  src.reserve(static_cast<size_t>(oldCount));
  for (int r = 0; r < oldCount; ++r) {
    // Rows beyond the end of remove are kept.
    if (r < static_cast<int>(remove.size()) && remove[static_cast<size_t>(r)]) {
      if (first < 0) first = r;
      last = r;
      ++n;
    } else {
      src.push_back(r);
    }
  }
  // When nothing is marked, no plan runs and nothing is notified.
  if (n == 0) return;
  // The grid keeps at least one row, as the host grid does.
  if (src.empty()) {
    // When every row is marked, the plan brings in one new empty row instead, so the grid still
    // has one row.
    src.push_back(-1);
  }
  // Row and top row are taken before the plan, so focus can return to the same displayed index.
  const int oldRow = Row(), oldTop = TopRow();
  {
    TUpdateLock<TZidAdorezErav> lock(*this);
    ApplyRowPlan(src);
    // normalEnd is the first footer row, or RowCount when there are no footers.
    const int normalEnd = RowCount() - FFixedFooters;
    if (oldRow < normalEnd) {
      // The old index still lies before the footers, so it is refocused there. That happens only
      // if it is not a fixed row and the plan moved the current row away. The top row is then
      // restored.
      if (oldRow >= FixedRows() && oldRow != Row()) FocusCell(Col(), oldRow, true);
      SetTopRow(oldTop);
    } else if (FixedRows() < normalEnd) {
      // The old current row was in the footers or past the end, so the last data row is focused.
      FocusCell(std::min(Col(), ColCount() - 1), normalEnd - 1, true);
    } else {
      // No data row is left to be current.
      HideSelection();
    }
    // FSelectionHidden is false when the lock ends, whichever branch ran.
    FSelectionHidden = false;
  }
  // The changed rectangle runs from the first removed row to one past the last.
  CellsChanged(Rect(0, first, ColCount() - 1, last + 1));
  // Pulls the top row back when it lies in the last screenful. With 100 rows, 1 fixed and 20
  // visible, the limit is 79, so a top row of 90 becomes 79. This only happens when there are more
  // rows than fit.
  if (TopRow() >= RowCount() + FixedRows() - VisibleRowCount() - 2 && RowCount() - VisibleRowCount() - 1 > 0)
    SetTopRow(RowCount() + FixedRows() - VisibleRowCount() - 2);
  if (FCellControlCount > 0) CellControlsUpdate();
  CalcFooter(-1);
}

void TZidAdorezErav::RemoveRows(int aRow, int aCount) {
  // A first row at or past the end names no row: nothing goes, and above all
  // not the last real row (a hidden selection leaves Row at RowCount).
  if (aRow < 0 || aRow >= RowCount() || aCount <= 0) return;
  // The count is clipped: removing 10 from row 8 of 12 removes rows 8 to 11.
  aCount = std::min(aCount, RowCount() - aRow);
  std::vector<char> mark(static_cast<size_t>(RowCount()), 0);
  std::fill(mark.begin() + aRow, mark.begin() + aRow + aCount, 1);
  RemoveRowSet(mark);
}

void TZidAdorezErav::RemoveRowsEx(int aRow, int aCount) { RemoveRows(aRow, aCount); }

void TZidAdorezErav::RemoveRowsInternal(int aRow, int aCount) { IRemoveRows(aRow, aCount, true); }

// RemoveRowsInternal and IRemoveRows both end in RemoveRows.
void TZidAdorezErav::IRemoveRows(int aRow, int aCount, bool updateHidden) {
  (void)updateHidden;   // hidden rows always keep their places
  RemoveRows(aRow, aCount);
}

void TZidAdorezErav::RemoveCheckedRows(int aCol, bool checked) {
  const int n = RowCount();
  std::vector<char> mark(static_cast<size_t>(n), 0);
  // The rows are displayed rows; a check box is asked for by its real row,
  // so that with rows hidden the box read is the box of the row removed.
  // A plain check box is read straight from the row's objects, which are
  // asked for a few rows ahead (each row's lie apart in the heap); every
  // other kind goes through IsChecked.
  const std::vector<TGridRowData>& rows = FStore.Rows();
  const int held = std::min(n, static_cast<int>(rows.size()));
  auto props = [&](int r) -> TCellProperties* {
    const TGridRowData& d = rows[static_cast<size_t>(r)];
    return d.Objects && aCol < d.Count ? static_cast<TCellProperties*>(d.Objects[aCol]) : nullptr;
  };
  // Column 0 under the mouse actions' hotmail row select goes through IsChecked. So do rows past
  // the store and a negative column.
  const bool shared = aCol == 0 && FMouseActions->GetHotmailRowSelect();
  for (int r = FixedRows(); r < n; ++r) {
    bool state = false;
    if (shared || r >= held || aCol < 0) {
      state = IsChecked(aCol, RemapRowInv(r));
    } else {
      // Prefetching is staged: the object array 24 rows ahead, the property object 12 ahead, and
      // its graphic 6 ahead. Each should then be in cache when the loop reaches that row.
      if (r + 24 < held) __builtin_prefetch(rows[static_cast<size_t>(r) + 24].Objects.get());
      if (r + 12 < held)
        if (TCellProperties* ahead = props(r + 12)) __builtin_prefetch(ahead);
      if (r + 6 < held)
        if (TCellProperties* ahead = props(r + 6)) __builtin_prefetch(ahead->FCellGraphic);
      // A row with no property object or no graphic counts as unchecked.
      if (TCellProperties* p = props(r); p && p->FCellGraphic) {
        auto* g = dynamic_cast<TCellGraphic*>(p->FCellGraphic);
        if (g && g->CellType == ctCheckBox) state = g->CellBoolean;
        else if (g) state = IsChecked(aCol, RemapRowInv(r));
      }
    }
    // With checked false, unchecked rows are removed, rows without any box included.
    mark[static_cast<size_t>(r)] = state == checked;
  }
  // The lock is held around the removal; RemoveRowSet takes its own nested lock inside.
  TUpdateLock<TZidAdorezErav> lock(*this);
  RemoveRowSet(mark);
}

void TZidAdorezErav::RemoveDuplicates(int aCol, bool flag) {
  (void)flag;   // the comparison ignores case whatever the flag says
  int c = RemapCol(aCol);
  std::unordered_set<std::string> seen;
  std::vector<char> mark(static_cast<size_t>(RowCount()), 0);
  // The first occurrence stays and later rows with the same upper-cased text are marked. "abc",
  // "ABC", "x" removes only the second row. Fixed and footer rows are never marked.
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
    mark[static_cast<size_t>(r)] = !seen.insert(AnsiUpperCase(GetGridCell(c, r))).second;
  TUpdateLock<TZidAdorezErav> lock(*this);
  RemoveRowSet(mark);
}

void TZidAdorezErav::RemoveSelectedRows() {
  TUpdateLock<TZidAdorezErav> lock(*this);
  std::vector<char> mark(static_cast<size_t>(RowCount()), 0);
  // With disjunct selection, the flagged data rows go and then all row flags are cleared.
  if (FMouseActions->GetDisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) mark[static_cast<size_t>(r)] = GetRowSelect(r);
    RemoveRowSet(mark);
    ClearRowSelect();
    return;
  }
  TGridRect s = Selection();
  // Otherwise the rectangle's rows go, clipped to the grid; fixed rows inside the rectangle are
  // marked too.
  for (int r = std::max(s.Top, 0); r <= s.Bottom && r < RowCount(); ++r) mark[static_cast<size_t>(r)] = 1;
  RemoveRowSet(mark);
}

void TZidAdorezErav::RemoveUnSelectedRows() {
  {
    TUpdateLock<TZidAdorezErav> lock(*this);
    std::vector<char> mark(static_cast<size_t>(RowCount()), 0);
    // Unselected data rows go; fixed and footer rows stay.
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) mark[static_cast<size_t>(r)] = !GetRowSelect(r);
    RemoveRowSet(mark);
  }
  // With persistent selection, every row from the first data row to the end becomes selected
  // afterwards.
  if (FMouseActions->RowSelectPersistent) SelectRows(FixedRows(), RowCount() - FixedRows());
  else ClearRowSelect();
}

void TZidAdorezErav::HideSelectedRows() {
  // Footer rows are included in the scan.
  std::vector<int> rows;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (GetRowSelect(r)) rows.push_back(r);
  TUpdateLock<TZidAdorezErav> lock(*this);
  HideRowListAt(rows, 0);
}

void TZidAdorezErav::HideUnSelectedRows() {
  std::vector<int> rows;
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (!GetRowSelect(r)) rows.push_back(r);
  TUpdateLock<TZidAdorezErav> lock(*this);
  HideRowListAt(rows, 0);
}

// ---- inserting rows -----------------------------------------------------------------------------------

void TZidAdorezErav::InsertRows(int aRow, int aCount, bool updateControls) {
  InsertRowsEx(aRow, aCount, updateControls);
}

void TZidAdorezErav::InsertRowsEx(int aRow, int aCount, bool updateControls) {
  // A zero or negative count does nothing. The row is clamped to [0, RowCount], so a position past
  // the end appends.
  if (aCount <= 0) return;
  aRow = std::clamp(aRow, 0, RowCount());
  std::vector<int> src;
  src.reserve(static_cast<size_t>(RowCount() + aCount));
  // Four rows with aRow 1 and aCount 2 give src {0,-1,-1,1,2,3}.
  for (int r = 0; r < aRow; ++r) src.push_back(r);
  for (int i = 0; i < aCount; ++i) src.push_back(-1);
  for (int r = aRow; r < RowCount(); ++r) src.push_back(r);
  ApplyRowPlan(src);
  // Skipped while the grid is being destroyed.
  if (!IsDestroying()) CellsChanged(Rect(0, aRow, ColCount() - 1, aRow + aCount));
  if (updateControls && FCellControlCount > 0) CellControlsUpdate();
}

void TZidAdorezErav::AddRow() {
  if (FFloatingFooter->Visible()) {
    // The footer row stays last: the new row goes in just above it.
    InsertRows(RowCount() - 1, 1, true);
  } else {
    InsertRows(RowCount(), 1, true);
  }
}

void TZidAdorezErav::DoInsertRow(int aRow) {
  // With nodes, the row's parent decides the kind of insert: a top-level row gets a normal row, a
  // child row gets a child row.
  if (!HasNodes()) InsertRows(aRow, 1, true);
  else if (GetParentRow(DisplRowIndex(aRow)) == -1) InsertNormalRow(aRow);
  else InsertChildRow(aRow, 0);
  if (OnAutoInsertRow) OnAutoInsertRow(this, aRow);
}

void TZidAdorezErav::DoDeleteRow(int aRow) {
  if (HasNodes()) {
    if (GetParentRow(aRow) == -1) RemoveNormalRow(aRow);
    else RemoveChildRow(aRow);
  } else if (RowCount() - FixedRows() - FFixedFooters == 1 && !FixedRowAlways) {
    ClearRows(aRow, 1);
  } else {
    RemoveRowsInternal(aRow, 1);
  }
  if (OnAutoDeleteRow) OnAutoDeleteRow(this, aRow);
}

void TZidAdorezErav::SwapRows(int aRow1, int aRow2) {
  if (aRow1 == aRow2 || aRow1 < 0 || aRow2 < 0 || aRow1 >= RowCount() || aRow2 >= RowCount()) return;
  // Store rows and heights are exchanged by displayed row.
  FStore.ExchangeRows(aRow1, aRow2);
  int h1 = RowHeights(aRow1), h2 = RowHeights(aRow2);
  SetRowHeights(aRow1, h2);
  SetRowHeights(aRow2, h1);
  // Controls are kept by real row, so the displayed rows are turned into real ones before
  // matching.
  int r1 = RealRowIndex(aRow1), r2 = RealRowIndex(aRow2);
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->Y == r1) it->Y = r2;
    else if (it->Y == r2) it->Y = r1;
  }
  CellControlsUpdate();
  Invalidate();
}

void TZidAdorezErav::SortSwapRows(int aRow1, int aRow2) {
  // Counts every call, including swaps of a row with itself.
  ++FSortSwaps;
  if (aRow1 == aRow2) return;
  // The cross-reference entries are swapped only when both rows lie inside it.
  if (aRow1 >= 0 && aRow2 >= 0 && aRow1 < FSortXRef->Count() && aRow2 < FSortXRef->Count()) {
    int a = FSortXRef->GetInteger(aRow1);
    FSortXRef->SetInteger(aRow1, FSortXRef->GetInteger(aRow2));
    FSortXRef->SetInteger(aRow2, a);
  }
  // A single-column sort moves only that column's text and object; the rest of each row stays.
  if (FSortSettings->SingleColumn) {
    const int c = FSortSettings->Column;
    AnsiString t = GetGridCell(c, aRow1);
    SetGridCell(c, aRow1, GetGridCell(c, aRow2));
    SetGridCell(c, aRow2, t);
    TObject* o = FStore.GetObject(c, aRow1);
    FStore.SetObject(c, aRow1, FStore.GetObject(c, aRow2));
    FStore.SetObject(c, aRow2, o);
    return;
  }
  FStore.ExchangeRows(aRow1, aRow2);
  // Heights are exchanged only when they differ.
  if (aRow1 < RowCount() && aRow2 < RowCount() && RowHeights(aRow1) != RowHeights(aRow2)) {
    int h = RowHeights(aRow1);
    SetRowHeights(aRow1, RowHeights(aRow2));
    SetRowHeights(aRow2, h);
  }
  // Selection flags follow the rows only with disjunct row select and MoveRowOnSort. When rows are
  // hidden, the flags are read by real row.
  if (FMouseActions->GetDisjunctRowSelect() && FNavigation->MoveRowOnSort) {
    int r1 = NumHiddenRows() > 0 ? RealRowIndex(aRow1) : aRow1;
    int r2 = NumHiddenRows() > 0 ? RealRowIndex(aRow2) : aRow2;
    bool s1 = GetRowSelect(r1), s2 = GetRowSelect(r2);
    if (s1 != s2) {
      SetRowSelect(r1, s2);
      SetRowSelect(r2, s1);
    }
  }
  if (FShowModified->Enabled) {
    bool m1 = GetRowModified(aRow1), m2 = GetRowModified(aRow2);
    SetRowModified(aRow1, m2);
    SetRowModified(aRow2, m1);
  }
  // The tracked row follows whichever of the two rows it names.
  if (FSortTrackRow == aRow1) FSortTrackRow = aRow2;
  else if (FSortTrackRow == aRow2) FSortTrackRow = aRow1;
  // The edit cell, stored by real row, moves to the real row of the other displayed row.
  if (const int e = EditCellDisplRow(); e == aRow1 || e == aRow2) FEditCell.Y = RemapRowInv(e == aRow1 ? aRow2 : aRow1);
}

// ---- columns ------------------------------------------------------------------------------------------

void TZidAdorezErav::ColsInserted(int at, int count, const std::function<void(int, TGridRowData&)>& each) {
  FStore.InsertCols(at, count, each);
  // Hidden rows are not in FStore. Each is moved into a one-row store, changed there, and moved
  // back.
  for (TGridItem& it : FHiddenRows.Items()) {
    TCellStore one;
    one.PutRow(0, std::move(it.Data));
    one.InsertCols(at, count);
    it.Data = one.TakeRow(0);
  }
  FHiddenCols.ColsInserted(at, count);
}

void TZidAdorezErav::ColsRemoved(int at, int count) {
  FStore.DeleteCols(at, count);
  for (TGridItem& it : FHiddenRows.Items()) {
    TCellStore one;
    one.PutRow(0, std::move(it.Data));
    one.DeleteCols(at, count);
    it.Data = one.TakeRow(0);
  }
}

// Splits merged areas that columns from..to would cut; an area covers columns c to c + CellSpanX.
// With inside, a base at 2 with span 3 is hit for from 3 to 5 but not for 2, since an insert
// before the base leaves the area whole. Otherwise any overlap hits.
void TZidAdorezErav::SplitAreasAcross(int from, int to, bool inside) {
  if (!MayHaveMerges()) return;
  for (int r = 0; r < FStore.RowSlots() && r < RowCount(); ++r) {
    // A row without objects holds no merged base.
    if (!FStore.RowData(r).Objects) continue;
    for (int c = 0; c < TotalColCount(); ++c) {
      TCellProperties* p = Props(c, r);
      if (!p || !p->IsBaseCell || p->CellSpanX <= 0) continue;
      const int last = c + p->CellSpanX;
      const bool hit = inside ? (from > c && from <= last) : (from <= last && to >= c);
      if (hit) SplitCells(c, r);
    }
  }
}

void TZidAdorezErav::InsertCols(int aCol, int aCount) { InsertColsThen(aCol, aCount, {}); }

void TZidAdorezErav::InsertColsThen(int aCol, int aCount, const std::function<void(int, TGridRowData&)>& each) {
  if (aCount <= 0) return;
  aCol = std::clamp(aCol, 0, TotalColCount());
  // Columns coming in inside a merged area would leave its cells pointing at
  // the wrong base: the area is split first.
  SplitAreasAcross(aCol, aCol, true);
  // The displayed position for the new grid columns; past the last real column they are appended
  // at ColCount.
  int displ = RemapColInv(aCol);
  if (aCol >= TotalColCount()) displ = ColCount();
  ColsInserted(aCol, aCount, each);
  // Controls at or right of aCol shift right by aCount.
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->X >= aCol) it->X += aCount;
  }
  InsertGridCols(displ, aCount, DefaultColWidth());
  FStore.SetColHint(TotalColCount());
  CellsChanged(Rect(aCol, 0, aCol + aCount, RowCount() - 1));
  Invalidate();
}

void TZidAdorezErav::RemoveCols(int aCol, int aCount) {
  // Invalid arguments do nothing, and the count is clipped to the columns that exist.
  if (aCol < 0 || aCol >= TotalColCount() || aCount <= 0) return;
  aCount = std::min(aCount, TotalColCount() - aCol);
  // Never the last shown column: the host grid keeps one.
  int shown = 0;
  // Counts the shown columns among those to remove. With 3 shown columns, removing all 3 is
  // refused.
  for (int c = aCol; c < aCol + aCount; ++c) shown += !IsHiddenColumn(c);
  if (shown >= ColCount()) return;
  // An area that loses columns is split, so no cell keeps an offset to a
  // base that moved or went.
  SplitAreasAcross(aCol, aCol + aCount - 1, false);
  // Cells are cleared before any column is deleted.
  ClearCols(aCol, aCount);
  // Walks backwards, so the displayed indices of lower columns stay valid. Hidden columns have no
  // host column; they are taken off the hidden list instead.
  for (int c = aCol + aCount - 1; c >= aCol; --c) {
    if (IsHiddenColumn(c)) FHiddenCols.Show(c);
    else DeleteGridCols(RemapColInv(c), 1);
  }
  ColsRemoved(aCol, aCount);
  FHiddenCols.ColsRemoved(aCol, aCount);
  // Controls right of the removed block shift left by aCount.
  for (int i = FCellControls->Count() - 1; i >= 0; --i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->X >= aCol + aCount) it->X -= aCount;
  }
  CellsChanged(Rect(aCol, 0, aCol + aCount, RowCount() - 1));
  Invalidate();
}

void TZidAdorezErav::MergeCols(int aCol1, int aCol2, const AnsiString& separator) {
  // Hidden rows are merged too: the removed column would take their texts.
  for (int r = FixedRows(); r < TotalRowCount(); ++r)
    SetCellsEx(aCol1, r, Trim(GetGridCellsEx(aCol1, r) + separator + GetGridCellsEx(aCol2, r)));
  RemoveCols(aCol2, 1);
}

void TZidAdorezErav::SwapColumns(int aCol1, int aCol2) {
  if (aCol1 == aCol2 || aCol1 < 0 || aCol2 < 0 || aCol1 >= TotalColCount() || aCol2 >= TotalColCount()) return;
  auto swapIn = [&](TCellStore& st, int row) {
    AnsiString t1 = st.GetText(aCol1, row), t2 = st.GetText(aCol2, row);
    TObject* o1 = st.GetObject(aCol1, row);
    TObject* o2 = st.GetObject(aCol2, row);
    st.SetText(aCol1, row, t2);
    st.SetText(aCol2, row, t1);
    st.SetObject(aCol1, row, o2);
    st.SetObject(aCol2, row, o1);
  };
  // Runs over every store row slot, fixed rows included.
  for (int r = 0; r < FStore.RowSlots(); ++r) swapIn(FStore, r);
  for (TGridItem& it : FHiddenRows.Items()) {
    TCellStore one;
    one.PutRow(0, std::move(it.Data));
    swapIn(one, 0);
    it.Data = one.TakeRow(0);
  }
  // Widths are swapped by all-column index, so hidden columns are counted.
  int w1 = GetAllColWidths(aCol1), w2 = GetAllColWidths(aCol2);
  SetAllColWidths(aCol1, w2);
  SetAllColWidths(aCol2, w1);
  if (FSortSettings->Column == aCol1) FSortSettings->Column = aCol2;
  else if (FSortSettings->Column == aCol2) FSortSettings->Column = aCol1;
  for (int i = 0; i < FCellControls->Count(); ++i) {
    TControlItem* it = FCellControls->GetControl(i);
    if (it->X == aCol1) it->X = aCol2;
    else if (it->X == aCol2) it->X = aCol1;
  }
  CellControlsUpdate();
  Invalidate();
}

// ---- clearing --------------------------------------------------------------------------------------

void TZidAdorezErav::ClearRect(int aCol1, int aRow1, int aCol2, int aRow2) {
  // Rows are clipped to the store's row slots; columns are not clipped above.
  for (int r = std::max(aRow1, 0); r <= aRow2 && r < FStore.RowSlots(); ++r) {
    for (int c = std::max(aCol1, 0); c <= aCol2; ++c) {
      // With AppendHiddenColumns, the displayed column is mapped to its store column.
      int sc = AppendHiddenColumns ? RemapCol(c) : c;
      if (Props(sc, r)) {
        // With FKeepCellObjects the object is only detached; otherwise ClearPropCell handles the
        // cell.
        if (FKeepCellObjects) FStore.SetObject(sc, r, nullptr);
        else ClearPropCell(sc, r);
      }
      if (!IsDestroying() && !GetGridCell(sc, r).empty()) {
        FStore.SetText(sc, r, AnsiString());
        // The displayed cell is repainted when the store column differs from it.
        if (sc != c) RepaintCell(c, r);
      }
    }
  }
  // One CellsChanged covers the whole rectangle, unless the grid is being destroyed or the notice
  // is suppressed.
  if (!IsDestroying() && !FNoCellsChanged)
    CellsChanged(Rect(RemapCol(aCol1), aRow1, RemapCol(aCol2), aRow2));
  Invalidate();
}

void TZidAdorezErav::ClearRows(int aRow, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  ClearRect(0, aRow, TotalColCount() - 1, aRow + aCount - 1);
}

void TZidAdorezErav::ClearNormalRows(int aRow, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  // Spares the fixed columns on both sides.
  ClearRect(FixedCols(), aRow, TotalColCount() - FFixedRightCols - 1, aRow + aCount - 1);
}

void TZidAdorezErav::ClearCols(int aCol, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  ClearRect(aCol, 0, aCol + aCount - 1, RowCount() - 1);
}

void TZidAdorezErav::ClearNormalCols(int aCol, int aCount) {
  if (RowCount() == 0 || ColCount() == 0 || aCount <= 0) return;
  // Spares fixed and footer rows.
  ClearRect(aCol, FixedRows(), aCol + aCount - 1, RowCount() - FFixedFooters - 1);
}

void TZidAdorezErav::ClearNormalCells() {
  // Nodes are removed first only when there is no fixed column.
  if (FixedCols() == 0 && HasNodes()) RemoveAllNodes();
  ClearRect(FixedCols(), FixedRows(), TotalColCount() - FFixedRightCols - 1, RowCount() - FFixedFooters - 1);
}

void TZidAdorezErav::ClearSelection() {
  // Disjunct rows take precedence, then disjunct columns, then the rectangle.
  if (FMouseActions->GetDisjunctRowSelect()) {
    for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r)
      if (GetRowSelect(r)) ClearRows(r, 1);
  } else if (FMouseActions->GetDisjunctColSelect()) {
    for (int c = FixedCols(); c < ColCount() - FFixedRightCols; ++c)
      if (GetColSelect(c)) ClearCols(c, 1);
  } else {
    TGridRect s = Selection();
    ClearRect(s.Left, s.Top, s.Right, s.Bottom);
  }
}

// Clears every cell, headers included, and resets the type-ahead text.
void TZidAdorezErav::Clear() {
  if (!IsDestroying() && HasNodes()) RemoveAllNodes();
  ClearRect(0, 0, TotalColCount() - 1, RowCount() - 1);
  FTypeAheadText.clear();
  if (NumHiddenColumns() > 0) Invalidate();
}

void TZidAdorezErav::RemoveSelectedCols() {
  TUpdateLock<TZidAdorezErav> lock(*this);
  if (FMouseActions->GetDisjunctColSelect()) {
    // Walks backwards, so deleting from FColSelect keeps lower indices valid.
    for (int c = ColCount() - 1; c >= FixedCols(); --c)
      if (GetColSelect(c)) {
        RemoveCols(RemapCol(c), 1);
        if (c < FColSelect->Count()) FColSelect->Delete(c);
      }
    return;
  }
  TGridRect s = Selection();
  int l = std::min(s.Left, s.Right), r = std::max(s.Left, s.Right);
  // Selection Left 2, Right 4 removes RemapCol(4) - RemapCol(2) + 1 store columns, so hidden
  // columns between them go too.
  RemoveCols(RemapCol(l), RemapCol(r) - RemapCol(l) + 1);
}

void TZidAdorezErav::RemoveUnSelectedCols() {
  {
    TUpdateLock<TZidAdorezErav> lock(*this);
    if (FMouseActions->GetDisjunctColSelect()) {
      for (int c = ColCount() - 1; c >= FixedCols(); --c)
        if (!GetColSelect(c)) RemoveCols(RemapCol(c), 1);
    } else {
      TGridRect s = Selection();
      int l = std::min(s.Left, s.Right), r = std::max(s.Left, s.Right);
      // Right of the selection first, then left of it; hidden columns stay.
      for (int c = ColCount() - 1; c > r; --c) RemoveCols(RemapCol(c), 1);
      for (int c = l - 1; c >= FixedCols(); --c) RemoveCols(RemapCol(c), 1);
    }
  }
  // Column flags are cleared in both modes.
  ClearColSelect();
}

// ---- finding -----------------------------------------------------------------------------------------

bool TZidAdorezErav::IsCell(const AnsiString& text, int& aCol, int& aRow) {
  // Scans rows top to bottom and columns left to right with exact comparison. The out parameters
  // get displayed indices and are set only on a match.
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < ColCount(); ++c)
      if (GetGridCell(RemapCol(c), r) == text) {
        aCol = c;
        aRow = r;
        return true;
      }
  return false;
}

bool TZidAdorezErav::IsWideCell(int aCol, int aRow) const {
  const AnsiString& s = GetGridCell(aCol, aRow);
  // A cell counts as wide when its text begins with the two characters | and \.
  return s.size() >= 2 && s[0] == '|' && s[1] == '\\';
}

// ---- merging by equal text ------------------------------------------------------------------------

void TZidAdorezErav::MergeColumnCells(int aCol, bool mainMerge) {
  // Rows 1 to 5 holding a, a, b, b, b merge 1-2 and 3-5. A run needs at least two rows to be
  // merged.
  const int last = RowCount() - FFixedFooters - 1;
  int start = FixedRows();
  auto close = [&](int from, int to) {
    if (to - from + 1 >= 2) MergeCells(aCol, from, 1, to - from + 1);
  };
  for (int r = FixedRows() + 1; r <= last; ++r) {
    bool same = GetGridCell(aCol, r) == GetGridCell(aCol, r - 1);
    // For a column other than the main one, a run also breaks where RowSpanIdentical says the two
    // rows differ.
    if (same && !mainMerge && !RowSpanIdentical(r - 1, r)) same = false;
    if (!same) {
      close(start, r - 1);
      start = r;
    }
  }
  if (start <= last) close(start, last);
}

void TZidAdorezErav::MergeRowCells(int aRow, bool mainMerge) {
  const int last = ColCount() - FFixedRightCols - 1;
  int start = FixedCols();
  for (int c = FixedCols() + 1; c <= last; ++c) {
    bool same = GetGridCell(c, aRow) == GetGridCell(c - 1, aRow);
    if (same && !mainMerge && !ColSpanIdentical(c - 1, c)) same = false;
    if (!same) {
      // Every run ended here is passed to MergeCells, a single cell with width 1 included.
      MergeCells(start, aRow, c - start, 1);
      start = c;
    }
  }
  if (last - start + 1 >= 2) MergeCells(start, aRow, last - start + 1, 1);
}

void TZidAdorezErav::SplitColumnCells(int aCol) {
  for (int r = FixedRows(); r < RowCount() - FFixedFooters; ++r) {
    if (!IsYMergedCell(aCol, r)) continue;
    // The span is read before the split, and the index then moves on past it.
    int span = CellSpan(aCol, r).Y;
    SplitCells(aCol, r);
    r += span;
  }
}

void TZidAdorezErav::SplitRowCells(int aRow) {
  for (int c = FixedCols(); c < ColCount() - FFixedRightCols; ++c) {
    if (!IsXMergedCell(c, aRow)) continue;
    int span = CellSpan(c, aRow).X;
    SplitCells(c, aRow);
    c += span;
  }
}

void TZidAdorezErav::SplitAllCells() {
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < TotalColCount(); ++c)
      if (IsMergedCell(c, r) && IsBaseCell(c, r)) SplitCells(c, r);
}

void TZidAdorezErav::UndoColumnMerge() {
  for (int c = 0; c < ColCount(); ++c) SplitColumnCells(c);
}

void TZidAdorezErav::ApplyColumnMerge() {
  // The first listed column is the main merge; the others also break runs where row spans differ.
  for (int i = 0; i < FMergedColumns->Count(); ++i) MergeColumnCells(FMergedColumns->GetInteger(i), i == 0);
}

void TZidAdorezErav::MergedColumnsChanged() {
  // Merging is rebuilt from scratch after any change to the list.
  UndoColumnMerge();
  ApplyColumnMerge();
}

// ---- headers -------------------------------------------------------------------------------------------

void TZidAdorezErav::SetColumnHeaders(TStringList* value) {
  FColumnHeaders->Assign(value);
  // The old headers are cleared only when a fixed row exists.
  if (FixedRows() > 0) ClearColumnHeaders();
  ShowColumnHeaders();
}

void TZidAdorezErav::ShowColumnHeaders() {
  if (FixedRows() <= 0) return;
  for (int i = 0; i < FColumnHeaders->Count() && i < TotalColCount(); ++i)
    SetGridCell(i, 0, common::CLFToLF(FColumnHeaders->Get(i)));
  Invalidate();
}

void TZidAdorezErav::ClearColumnHeaders() {
  // Clears the store column of every displayed column.
  for (int c = 0; c < ColCount(); ++c) SetGridCell(RemapCol(c), 0, AnsiString());
  Invalidate();
}

void TZidAdorezErav::SetRowHeaders(TStringList* value) {
  FRowHeaders->Assign(value);
  // The old row headers are cleared only at design time.
  if ((ComponentState & csDesigning) && FixedCols() > 0) ClearRowHeaders();
  ShowRowHeaders();
}

void TZidAdorezErav::ShowRowHeaders() {
  if (FixedCols() <= 0) return;
  for (int i = 0; i < FRowHeaders->Count() && i < RowCount(); ++i)
    SetGridCell(0, i, common::CLFToLF(FRowHeaders->Get(i)));
  Invalidate();
}

void TZidAdorezErav::ClearRowHeaders() {
  for (int r = 0; r < RowCount(); ++r) SetGridCell(0, r, AnsiString());
  Invalidate();
}

}  // namespace grid
