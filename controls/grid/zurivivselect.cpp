// The selection model: the host's rectangle and the three disjunct
// selections (rows, columns, cells) with the questions asked of them, the
// selection as text, and the per-row modified flags.
//
// The row flags keep one entry per row and an ordered list of the set rows
// beside them. The list holds the rows in the order they were set; a bulk
// change (the rectangle copied into the flags) takes the cleared rows out of
// it in one pass at its end instead of one search of the list per row.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "controls/common/textutils.h"

namespace grid {

using namespace host;

namespace {

bool InRows(const TGridRect& s, int r) { return r >= s.Top && r <= s.Bottom; }

// Opens a bulk change of the row flags and closes it, also when a handler
// raises; the outermost close tidies the ordered list.
class TRowListBatch {
public:
  TRowListBatch(int& depth, std::function<void()> done) : FDepth(depth), FDone(std::move(done)) { ++FDepth; }
  ~TRowListBatch() {
    if (--FDepth == 0) FDone();
  }
  TRowListBatch(const TRowListBatch&) = delete;
  TRowListBatch& operator=(const TRowListBatch&) = delete;

private:
  int& FDepth;
  std::function<void()> FDone;
};

}  // namespace

// ---- the rectangle -----------------------------------------------------------------------------

void TZidAdorezErav::SetSelectionEx(TGridRect r) {
  SetSelection(r);
  if (ActiveCellShow) {
    RepaintRow(0);
    RepaintCol(0);
  }
}

void TZidAdorezErav::SelectCells(int fromCol, int fromRow, int toCol, int toRow) {
  SetSelection(TGridRect{fromCol, fromRow, toCol, toRow});
}

void TZidAdorezErav::SelectRange(int fromCol, int toCol, int fromRow, int toRow) {
  SetRow(toRow);
  SetCol(toCol);
  SetSelection(TGridRect{fromCol, fromRow, toCol, toRow});
}

void TZidAdorezErav::GotoCell(int aCol, int aRow) { MoveColRow(aCol, aRow, true, true); }

void TZidAdorezErav::UpdateEditMode() { (void)SelectCell(Col(), Row()); }

void TZidAdorezErav::SwapCells(TGridCoord cell1, TGridCoord cell2) {
  const AnsiString t1 = GetGridCell(cell1.X, cell1.Y);
  const AnsiString t2 = GetGridCell(cell2.X, cell2.Y);
  TObject* o1 = GetGridObject(cell1.X, cell1.Y);
  TObject* o2 = GetGridObject(cell2.X, cell2.Y);
  SetGridCell(cell1.X, cell1.Y, t2);
  SetGridCell(cell2.X, cell2.Y, t1);
  SetGridObject(cell1.X, cell1.Y, o2);
  SetGridObject(cell2.X, cell2.Y, o1);
}

// ---- disjunct rows -----------------------------------------------------------------------------

void TZidAdorezErav::CheckSelectRow(int aRow) const {
  if (aRow < 0 || aRow >= TotalRowCount()) throw EZurIvivError("Invalid row accessed");
}

bool TZidAdorezErav::GetRowSelect(int aRow) const {
  CheckSelectRow(aRow);
  // The row check boxes show the flags themselves, with or without the
  // disjunct mode: a box must read back what its click stored.
  if (FMouseActions->GetDisjunctRowSelect() || FMouseActions->GetHotmailRowSelect()) {
    if (FRowSelect->Count() <= aRow) FRowSelect->SetCount(aRow + 1);
    return RowFlag(aRow);
  }
  return InRows(Selection(), aRow);
}

void TZidAdorezErav::SetRowSelect(int aRow, bool v) {
  CheckSelectRow(aRow);
  bool allow = true;
  if (OnRowDisjunctSelect) OnRowDisjunctSelect(this, aRow, v, allow);
  if (!allow) return;
  // The handler may have removed rows: a flag past the rows would select a
  // row that is not there.
  if (aRow >= TotalRowCount()) return;
  if (FRowSelect->Count() <= aRow) FRowSelect->SetCount(aRow + 1);
  const bool was = RowFlag(aRow);
  if (v && !was) {
    RepaintRow(aRow);
    FRowSelect->SetInteger(aRow, 1);
    if (!FRowListStale || !FSelectedRows->HasValue(aRow)) FSelectedRows->Add(aRow);
  } else if (!v && was) {
    RepaintRow(aRow);
    FRowSelect->SetInteger(aRow, 0);
    if (FRowListDeferred > 0) FRowListStale = true;
    else FSelectedRows->DeleteValue(aRow);
  }
  if (OnRowDisjunctSelected) OnRowDisjunctSelected(this, aRow);
}

void TZidAdorezErav::CompactSelectedRows() {
  FRowListStale = false;
  std::vector<int> kept;
  kept.reserve(static_cast<size_t>(FSelectedRows->Count()));
  for (int i = 0; i < FSelectedRows->Count(); ++i) {
    const int r = FSelectedRows->GetInteger(i);
    if (RowFlag(r)) kept.push_back(r);
  }
  if (static_cast<int>(kept.size()) == FSelectedRows->Count()) return;
  FSelectedRows->Clear();
  for (int r : kept) FSelectedRows->Add(r);
}

void TZidAdorezErav::ClearRowSelect() {
  // Only set rows are in the list, so clearing costs the selected rows, not
  // all rows; past a screenful the whole grid is repainted once.
  const bool many = FSelectedRows->Count() > VisibleRowCount() + 1;
  for (int i = 0; i < FSelectedRows->Count(); ++i) {
    const int r = FSelectedRows->GetInteger(i);
    if (!RowFlag(r)) continue;
    if (!many) RepaintRow(r);
    FRowSelect->SetInteger(r, 0);
  }
  FSelectedRows->Clear();
  FRowListStale = false;
  if (many) Invalidate();
}

void TZidAdorezErav::SelectRows(int aRow, int aCount) {
  if (!FMouseActions->GetDisjunctRowSelect()) {
    SetSelection(TGridRect{FixedCols(), aRow, ColCount() - 1, aRow + aCount - 1});
    return;
  }
  for (int r = aRow; r < aRow + aCount; ++r) {
    const int i = FMouseActions->RowSelectPersistent ? RemapRowInv(r) : r;
    if (i >= 0 && i < RowCount()) SetRowSelect(i, true);
  }
}

void TZidAdorezErav::UnSelectRows(int aRow, int aCount) {
  if (!FMouseActions->GetDisjunctRowSelect()) return;
  TRowListBatch batch(FRowListDeferred, [this] { if (FRowListStale) CompactSelectedRows(); });
  for (int r = aRow; r < aRow + aCount; ++r) {
    const int i = FMouseActions->RowSelectPersistent ? RemapRowInv(r) : r;
    if (i >= 0 && i < RowCount()) SetRowSelect(i, false);
  }
}

void TZidAdorezErav::SelectToRowSelect(bool clearOthers) {
  const TGridRect s = Selection();
  TRowListBatch batch(FRowListDeferred, [this] { if (FRowListStale) CompactSelectedRows(); });
  // Without clearOthers only the rectangle's rows change.
  const int from = clearOthers ? FixedRows() : std::max(FixedRows(), s.Top);
  for (int i = from; i < RowCount() && (clearOthers || i <= s.Bottom); ++i) {
    const int idx = FMouseActions->RowSelectPersistent ? RemapRowInv(i) : i;
    SetRowSelect(idx, InRows(s, i));
  }
}

int TZidAdorezErav::GetRowSelectCount() const {
  if (!FMouseActions->GetDisjunctRowSelect()) {
    const TGridRect s = Selection();
    return s.Bottom - s.Top + 1;
  }
  const int n = std::min(TotalRowCount(), FRowSelect->Count());
  int count = 0;
  for (int i = 0; i < n; ++i) count += RowFlag(i);
  return count;
}

int TZidAdorezErav::GetSelectedRowCount() const {
  if (FMouseActions->GetDisjunctRowSelect()) return FSelectedRows->Count();
  const TGridRect s = Selection();
  if (IsMergedCell(s.Left, s.Top) && s.Top + CellSpan(s.Left, s.Top).Y > s.Bottom)
    return CellSpan(s.Left, s.Top).Y + 1;
  if (IsMergedCell(s.Left, s.Bottom)) return s.Bottom - s.Top + CellSpan(s.Left, s.Bottom).Y + 1;
  return s.Bottom - s.Top + 1;
}

int TZidAdorezErav::GetSelectedRow(int index) const {
  if (index < 0) return -1;
  if (FMouseActions->GetDisjunctRowSelect())
    return index < FSelectedRows->Count() ? FSelectedRows->GetInteger(index) : -1;
  const TGridRect s = Selection();
  return s.Top + index > s.Bottom ? -1 : s.Top + index;
}

// ---- disjunct columns --------------------------------------------------------------------------

namespace {
void CheckSelectCol(int aCol, int colCount) {
  if (aCol < 0 || aCol >= colCount) throw EZurIvivError("Invalid column accessed");
}
}  // namespace

bool TZidAdorezErav::GetColSelect(int aCol) const {
  CheckSelectCol(aCol, ColCount());
  if (FColSelect->Count() <= aCol) FColSelect->SetCount(aCol + 1);
  return FColSelect->GetInteger(aCol) != 0;
}

void TZidAdorezErav::SetColSelect(int aCol, bool v) {
  CheckSelectCol(aCol, ColCount());
  if (FColSelect->Count() <= aCol) FColSelect->SetCount(aCol + 1);
  if ((FColSelect->GetInteger(aCol) != 0) != v) RepaintCol(aCol);
  FColSelect->SetInteger(aCol, v ? 1 : 0);
}

void TZidAdorezErav::ClearColSelect() {
  for (int c = 0; c < FColSelect->Count(); ++c) {
    if (FColSelect->GetInteger(c) == 0) continue;
    if (c < ColCount()) RepaintCol(c);
    FColSelect->SetInteger(c, 0);
  }
}

void TZidAdorezErav::SelectCols(int aCol, int aCount) {
  if (!FMouseActions->GetDisjunctColSelect()) {
    SetSelection(TGridRect{aCol, FixedRows(), aCol + aCount - 1, RowCount() - 1});
    return;
  }
  for (int c = aCol; c < aCol + aCount && c < ColCount(); ++c) SetColSelect(c, true);
}

void TZidAdorezErav::UnSelectCols(int aCol, int aCount) {
  if (!FMouseActions->GetDisjunctColSelect()) return;
  for (int c = aCol; c < aCol + aCount && c < ColCount(); ++c) SetColSelect(c, false);
}

void TZidAdorezErav::SelectToColSelect(bool clearOthers) {
  const TGridRect s = Selection();
  for (int c = FixedCols(); c < ColCount(); ++c) {
    const bool in = c >= s.Left && c <= s.Right;
    if (clearOthers || in) SetColSelect(c, in);
  }
}

int TZidAdorezErav::GetColSelectCount() const {
  if (!FMouseActions->GetDisjunctColSelect()) {
    const TGridRect s = Selection();
    return s.Right - s.Left + 1;
  }
  int count = 0;
  for (int c = 0; c < FColSelect->Count(); ++c) count += FColSelect->GetInteger(c) != 0;
  return count;
}

int TZidAdorezErav::GetSelectedColCount() const {
  if (FMouseActions->GetDisjunctColSelect()) return GetColSelectCount();
  const TGridRect s = Selection();
  if (IsMergedCell(s.Left, s.Top) && s.Left + CellSpan(s.Left, s.Top).X > s.Right)
    return CellSpan(s.Left, s.Top).X + 1;
  if (IsMergedCell(s.Right, s.Top)) return s.Right - s.Left + CellSpan(s.Right, s.Top).X + 1;
  return s.Right - s.Left + 1;
}

// ---- disjunct cells ----------------------------------------------------------------------------

void TZidAdorezErav::SetSelectedCells(int aCol, int aRow, bool value) {
  const bool changed = value ? FSelectedCells.Add(aCol, aRow) : FSelectedCells.Remove(aCol, aRow);
  if (changed) RepaintCell(aCol, aRow);
}

bool TZidAdorezErav::GetSelectedCells(int aCol, int aRow) const {
  if (FMouseActions->GetDisjunctCellSelect()) return FSelectedCells.Has(aCol, aRow);
  const TGridRect s = Selection();
  return aCol >= s.Left && aCol <= s.Right && aRow >= s.Top && aRow <= s.Bottom;
}

TGridCoord TZidAdorezErav::GetSelectedCell(int index) const {
  const TCellPos p = FSelectedCells.Get(index);
  return TGridCoord{p.Col, p.Row};
}

int TZidAdorezErav::GetSelectedCellsCount() {
  if (!FMouseActions->GetDisjunctCellSelect()) FSelectedCells.Clear();
  const TGridRect s = Selection();
  if (s.Left == s.Right && s.Top == s.Bottom) {
    FSelectedCells.Add(Col(), Row());
  } else {
    for (int c = s.Left; c <= s.Right; ++c)
      for (int r = s.Top; r <= s.Bottom; ++r) FSelectedCells.Add(c, r);
  }
  return FSelectedCells.Count();
}

void TZidAdorezErav::ClearSelectedCells() {
  SetSelection(TGridRect{FixedCols(), FixedRows(), FixedCols(), FixedRows()});
  FSelectedCells.Clear();
  Invalidate();
}

// ---- reading the selection ---------------------------------------------------------------------

bool TZidAdorezErav::IsSelected(int aCol, int aRow) const {
  if (aRow < FixedRows() || aCol < FixedCols()) return false;
  if (FMouseActions->GetDisjunctRowSelect()) {
    const int i = FMouseActions->RowSelectPersistent ? RemapRowInv(aRow) : aRow;
    return i < TotalRowCount() && GetRowSelect(i);
  }
  if (FMouseActions->GetDisjunctColSelect()) return aCol < ColCount() && GetColSelect(aCol);
  return TBaseGrid::IsSelected(aCol, aRow);
}

AnsiString TZidAdorezErav::SelectedText() {
  const TGridRect s = Selection();
  std::vector<int> rows;
  if (FMouseActions->GetDisjunctRowSelect()) {
    for (int i = FixedRows(); i < RowCount(); ++i) {
      const int idx = FMouseActions->RowSelectPersistent ? RemapRowInv(i) : i;
      if (GetRowSelect(idx)) rows.push_back(i);
    }
  } else {
    for (int i = s.Top; i <= s.Bottom; ++i) rows.push_back(i);
  }
  AnsiString out;
  for (size_t k = 0; k < rows.size(); ++k) {
    if (k) out += "\r\n";
    for (int c = s.Left; c <= s.Right; ++c) {
      AnsiString text = GetCellEx(c, rows[k]);
      if (text.find("{\\") != AnsiString::npos) {
        CellToRich(c, rows[k], &FRichEdit);
        text = FRichEdit.Text();
      }
      if (FCopyLineBreaksAsCSV && common::LinesInText(text, Multilinecells) > 1) common::LineFeedsToCSV(text);
      if (c > s.Left) out += '\t';
      out += text;
    }
  }
  return out;
}

// ---- modified rows -----------------------------------------------------------------------------

void TZidAdorezErav::SetRowModified(int aRow, bool v) {
  if (aRow < 0) return;
  if (FModifiedRows->Count() <= aRow) FModifiedRows->SetCount(aRow + 1);
  FModifiedRows->SetInteger(aRow, v ? 1 : 0);
  RepaintCell(0, aRow);
}

bool TZidAdorezErav::GetRowModified(int aRow) const {
  return aRow >= 0 && aRow < FModifiedRows->Count() && FModifiedRows->GetInteger(aRow) == 1;
}

int TZidAdorezErav::ModifiedRowCount() const {
  int n = 0;
  for (int i = 0; i < FModifiedRows->Count(); ++i) n += FModifiedRows->GetInteger(i) == 1;
  return n;
}

void TZidAdorezErav::ClearModifiedRows() {
  FModifiedRows->Clear();
  Invalidate();
}

}  // namespace grid
