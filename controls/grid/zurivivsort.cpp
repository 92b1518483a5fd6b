// The grid's sorts as adapters over the sort collaborator (gridsort.h): the
// collaborator decides the order from the cells, the grid moves its rows
// into it with SortSwapRows (which keeps the cross reference, the row
// heights, the selection, the modified marks and the tracked row in step)
// and keeps its frame: the update lock, column 0, the top row, the current
// row and the events.
#include <algorithm>

#include "controls/grid/zuriviv.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

namespace {

// The grid's answers to the sort: display texts, kinds, check states,
// images, wide texts and the events, by real row of the cell store.
class TGridSortSource final : public TSortSource {
public:
  // The sort reads the virtual cells only when the grid's SortOnVirtualCells setting asks for it.
  TGridSortSource(TZidAdorezErav& grid, const ICellStore& store) : TSortSource(store), FGrid(grid) {
    VirtualCells = grid.SortSettings()->SortOnVirtualCells;
  }
  // The sort asks by real row of the cell store, and D turns that into the displayed row the
  // grid's getters expect. Text gives the display text through GetCellEx, while StoredText gives
  // the stored cell through GetGridCell.
  AnsiString Text(int col, int row) const override { return FGrid.GetCellEx(col, D(row)); }
  AnsiString StoredText(int col, int row) const override { return FGrid.GetGridCell(col, D(row)); }
  // Four cell types count as check boxes for sorting; every other type is sorted as text.
  bool IsCheckBox(int col, int row) const override {
    switch (FGrid.GetCellType(col, D(row))) {
      case ctCheckBox: case ctDataCheckBox: case ctVirtCheckBox: case ctRowCheckBox: return true;
      default: return false;
    }
  }
  // A cell whose state cannot be read sorts as unchecked.
  bool Checked(int col, int row) const override {
    bool state = false;
    return FGrid.GetCheckBoxState(col, D(row), state) && state;
  }
  int ImageIndex(int col, int row) const override { return FGrid.GetCellImageIdx(col, D(row)); }
  WideString WideText(int col, int row) const override { return FGrid.GetWideCells(col, D(row)); }
  void Format(int col, TSortStyle& style, AnsiString& prefix, AnsiString& suffix) const override {
    FGrid.GetColFormat(col, style, prefix, suffix);
  }
  // Without an OnCustomCompare handler every pair compares as equal (0); the handler writes its
  // answer into res.
  int CustomCompare(const AnsiString& a, const AnsiString& b) const override {
    int res = 0;
    if (FGrid.OnCustomCompare) FGrid.OnCustomCompare(&FGrid, a, b, res);
    return res;
  }
  // The handler gets displayed rows, not the real rows the sort works with; without a handler the
  // answer is 0.
  int RawCompare(int col, int row1, int row2) const override {
    int res = 0;
    if (FGrid.OnRawCompare) FGrid.OnRawCompare(&FGrid, col, D(row1), D(row2), res);
    return res;
  }
  bool Ignored(int col) const override { return FGrid.IsIgnoredColumn(col); }

private:
  int D(int realRow) const { return FGrid.RemapRow(realRow); }
  TZidAdorezErav& FGrid;
};

// Only the four shared options are copied; the keys and the row range are filled in by the caller.
TSortRequest SortOptionsOf(const TSortSettings& s) {
  TSortRequest r;
  r.IgnoreBlanks = s.IgnoreBlanks;
  r.BlankPos = s.BlankPos;
  r.AutoFormat = s.AutoFormat;
  r.IgnoreCase = s.IgnoreCase;
  return r;
}

// Column 0 kept in place while the other columns move (NormalCellsOnly).
class TColumnZeroKeeper {
public:
  // Takes a snapshot of column 0's text and object for every row only when keep is set. The
  // destructor writes them back by row number, up to the smaller of the snapshot and the current
  // row count, and it also runs when an exception passes.
  TColumnZeroKeeper(TZidAdorezErav& grid, bool keep) : FGrid(grid) {
    if (!keep) return;
    for (int r = 0; r < grid.RowCount(); ++r) FCells.push_back({grid.GetGridCell(0, r), grid.GetObjectsEx(0, r)});
  }
  ~TColumnZeroKeeper() {
    for (size_t r = 0; r < FCells.size() && static_cast<int>(r) < FGrid.RowCount(); ++r) {
      FGrid.SetGridCell(0, static_cast<int>(r), FCells[r].first);
      FGrid.SetObjectsEx(0, static_cast<int>(r), FCells[r].second);
    }
  }

private:
  TZidAdorezErav& FGrid;
  std::vector<std::pair<AnsiString, TObject*>> FCells;
};

}  // namespace

// The frame every full sort shares: the cross reference brought to the row
// count, column 0 kept with NormalCellsOnly, the top row kept with
// KeepScrollOnSort, the update lock; all undone also when an exception
// passes.
class TSortFrame {
public:
  // FColumnZero is built before BeginUpdate. Members are destroyed after the destructor body, so
  // column 0 is put back after EndUpdate.
  explicit TSortFrame(TZidAdorezErav& g)
      : FGrid(g),
        FColumnZero(g, g.SortSettings()->NormalCellsOnly && g.FixedCols() > 0),
        FTopRow(g.TopRow()) {
    g.BeginUpdate();
  }
  ~TSortFrame() {
    // The old top row is restored only if it still exists.
    if (FGrid.Navigation()->KeepScrollOnSort && FTopRow < FGrid.RowCount()) FGrid.SetTopRow(FTopRow);
    FGrid.EndUpdate();
  }

private:
  TZidAdorezErav& FGrid;
  TColumnZeroKeeper FColumnZero;
  int FTopRow;
};

void TZidAdorezErav::GetColFormat(int aCol, TSortStyle& style, AnsiString& prefix, AnsiString& suffix) {
  if (OnGetFormat) OnGetFormat(this, aCol, style, prefix, suffix);
}

// The cross reference starts as the identity: entry i holds i.
void TZidAdorezErav::InitSortXRef() {
  FSortXRef->Clear();
  for (int i = 0; i < RowCount(); ++i) FSortXRef->Add(i);
}

// Moves displayed rows into order (entry i goes to from + i) with at most
// one exchange per row.
void TZidAdorezErav::MoveRowsInto(const std::vector<int>& order, int from) {
  const size_t n = order.size();
  std::vector<int> at(n), where(n);   // slot -> original row, original row -> slot (both from-based)
  for (size_t i = 0; i < n; ++i) at[i] = where[i] = static_cast<int>(i);
  for (size_t i = 0; i < n; ++i) {
    const int want = order[i] - from;
    const int cur = where[static_cast<size_t>(want)];
    if (cur == static_cast<int>(i)) continue;
    SortSwapRows(from + static_cast<int>(i), from + cur);
    const int other = at[i];
    at[static_cast<size_t>(cur)] = other;
    where[static_cast<size_t>(other)] = cur;
    at[i] = want;
    where[static_cast<size_t>(want)] = static_cast<int>(i);
  }
}

// An empty or one-row range is left alone. The order from SortOrder is applied with MoveRowsInto,
// so each swap goes through SortSwapRows.
void TZidAdorezErav::SortRows(std::vector<TSortKey> keys, int from, int to) {
  if (to <= from) return;
  TGridCellStore store(*this);
  TGridSortSource source(*this, store);
  TSortRequest req = SortOptionsOf(*FSortSettings);
  req.Keys = std::move(keys);
  req.FromRow = from;
  req.ToRow = to;
  MoveRowsInto(SortOrder(source, req), from);
}

// A negative index starts at 0. A stored direction of false becomes a descending key. Without Full
// only the first index from aIndex is used, and no keys come back when none lies past it.
std::vector<TSortKey> TZidAdorezErav::IndexedSortKeys(int aIndex) const {
  std::vector<TSortKey> keys;
  for (int i = std::max(aIndex, 0); i < FSortIndexes->Count(); ++i) {
    keys.push_back({FSortIndexes->GetSortColumns(i), !FSortIndexes->GetSortDirections(i)});
    if (!FSortSettings->Full) break;
  }
  return keys;
}

// Displayed rows become real rows with RemapRowInv, and the source maps them back with RemapRow
// for each cell it reads.
int TZidAdorezErav::Compare(int aCol, int aRow1, int aRow2, TSortDirection direction) {
  TGridCellStore store(*this);
  TGridSortSource source(*this, store);
  return CompareCells(source, SortOptionsOf(*FSortSettings), aCol, RemapRowInv(aRow1), RemapRowInv(aRow2),
                      direction == sdDescending);
}

// Columns are compared from aCol rightwards until one differs, and ignored columns count as equal.
// Without Full only aCol decides, and a negative aCol gives 0.
int TZidAdorezErav::CompareLine(int aCol, int aRow1, int aRow2) {
  for (int c = aCol; c >= 0 && c < TotalColCount(); ++c) {
    const int r = IsIgnoredColumn(c) ? 0 : Compare(c, aRow1, aRow2, FSortSettings->Direction);
    if (r != 0 || !FSortSettings->Full) return r;
  }
  return 0;
}

// Indexes are tried from aIndex in order, and an ignored column counts as equal. Without Full the
// first index tried decides, even when it gives 0.
int TZidAdorezErav::CompareLineIndexed(int aIndex, int aRow1, int aRow2) {
  for (int i = std::max(aIndex, 0); i < FSortIndexes->Count(); ++i) {
    const int c = FSortIndexes->GetSortColumns(i);
    const bool descending = !FSortIndexes->GetSortDirections(i);
    int r = IsIgnoredColumn(c) ? 0 : Compare(c, aRow1, aRow2, descending ? sdDescending : sdAscending);
    if (r != 0) return descending ? -r : r;
    if (!FSortSettings->Full) return 0;
  }
  return 0;
}

// Rows are swapped only when CompareLine returns exactly 1 for ascending or exactly -1 for
// descending. Example: ascending with a result of 1 swaps the rows and returns true.
bool TZidAdorezErav::SortLine(int aCol, int aRow1, int aRow2) {
  const int dir = FSortSettings->Direction == sdAscending ? 1 : -1;
  if (CompareLine(aCol, aRow1, aRow2) != dir) return false;
  SortSwapRows(aRow1, aRow2);
  return true;
}

// Builds the keys for aCol from the current direction and the Full setting, then sorts the range
// with them.
void TZidAdorezErav::QuickSortRows(int aCol, int aLeft, int aRight) {
  TGridCellStore store(*this);
  SortRows(ColumnSortKeys(store, aCol, FSortSettings->Direction == sdDescending, FSortSettings->Full), aLeft,
           aRight);
}

void TZidAdorezErav::QuickSortRowsIndexed(int aIndex, int aLeft, int aRight) {
  SortRows(IndexedSortKeys(aIndex), aLeft, aRight);
}

// The range is clamped to the rows and to the cross reference. UnSortOrder works from 0, so each
// entry is shifted by aLeft: with aLeft 2, entry 0 becomes row 2.
void TZidAdorezErav::QuickSortRowsRef(int aCol, int aLeft, int aRight) {
  (void)aCol;
  aLeft = std::max(aLeft, 0);
  aRight = std::min({aRight, RowCount() - 1, FSortXRef->Count() - 1});
  if (aRight <= aLeft) return;
  std::vector<int> xref;
  for (int r = aLeft; r <= aRight; ++r) xref.push_back(FSortXRef->GetInteger(r));
  std::vector<int> order = UnSortOrder(xref);
  for (int& r : order) r += aLeft;
  MoveRowsInto(order, aLeft);
}

// A negative column does nothing, and a column sort clears any indexes. Fixed rows at the top and
// fixed footers at the bottom stay in place. The inner block ends the frame, with EndUpdate and
// the top row, before OnRowUpdate and SortDone run.
void TZidAdorezErav::QSort() {
  const int col = FSortSettings->Column;
  if (col < 0) return;
  if (FSortXRef->Count() != RowCount()) InitSortXRef();
  FSortIndexes->Clear();
  const int rowBefore = Row();
  {
    TSortFrame frame(*this);
    FSortTrackRow = Row();
    QuickSortRows(col, FixedRows(), RowCount() - FixedFooters() - 1);
    // FSortTrackRow follows its row through the swaps. Setting FLastRowUpdate to -1 makes the next
    // SetRowEx report a row change.
    if (!FMouseActions->GetDisjunctRowSelect() && FNavigation->MoveRowOnSort) {
      if (FSortTrackRow >= 0 && FSortTrackRow < RowCount()) SetRow(FSortTrackRow);
      FLastRowUpdate = -1;
    }
  }
  // When the sort does not move the current row, the event is fired here from the saved row
  // instead.
  if (OnRowUpdate && !FNavigation->MoveRowOnSort) OnRowUpdate(this, rowBefore, Row());
  SortDone();
}

// The exception comes before the frame exists, so no update lock is taken. This path fires neither
// OnRowUpdate nor SortDone.
void TZidAdorezErav::QSortIndexed() {
  if (FSortXRef->Count() != RowCount()) InitSortXRef();
  if (FSortIndexes->Count() == 0) throw EZurIvivError("No indexes specified for indexed sort");
  TSortFrame frame(*this);
  FSortTrackRow = Row();
  QuickSortRowsIndexed(0, FixedRows(), RowCount() - FixedFooters() - 1);
  if (FNavigation->MoveRowOnSort && FSortTrackRow >= 0 && FSortTrackRow < RowCount()) {
    SetRow(FSortTrackRow);
    FLastRowUpdate = -1;
  }
}

// Only nodes at the deepest level are sorted, and within each only its child rows r+1..r+span-1,
// clamped to the last normal row. Example: a node at row 5 with span 4 sorts rows 6 to 8. A span
// of 2 or less, or a contracted node, is skipped. With no nodes the method returns early, but the
// frame still unwinds.
void TZidAdorezErav::QSortGroupInt(bool indexed) {
  if (FSortXRef->Count() != RowCount()) InitSortXRef();
  TSortFrame frame(*this);
  FSortTrackRow = Row();
  TGridCellStore store(*this);
  const int first = FixedRows(), last = RowCount() - FixedFooters() - 1;
  int deepest = -1;
  for (int r = first; r <= last; ++r) {
    const int real = RemapRowInv(r);
    if (store.NodeSpan(real) > 0) deepest = std::max(deepest, store.NodeLevel(real));
  }
  if (deepest < 0) return;
  for (int r = first; r <= last; ++r) {
    const int real = RemapRowInv(r);
    const int span = store.NodeSpan(real);
    if (span <= 2 || store.NodeLevel(real) != deepest || store.NodeContracted(real)) continue;
    const int to = std::min(r + span - 1, last);
    if (indexed) QuickSortRowsIndexed(0, r + 1, to);
    else if (FSortSettings->Column >= 0) QuickSortRows(FSortSettings->Column, r + 1, to);
  }
  if (FNavigation->MoveRowOnSort && FSortTrackRow >= 0 && FSortTrackRow < RowCount()) {
    SetRow(FSortTrackRow);
    FLastRowUpdate = -1;
  }
}

// The keeper is declared before BeginUpdate, so column 0 is restored after EndUpdate on both
// paths. The catch ends the update lock before rethrowing. All rows are restored, fixed rows
// included.
void TZidAdorezErav::QUnSort() {
  TColumnZeroKeeper columnZero(*this, FSortSettings->NormalCellsOnly && FixedCols() > 0);
  BeginUpdate();
  try {
    QuickSortRowsRef(0, 0, RowCount() - 1);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Both the column and the direction are saved in the settings before sorting.
void TZidAdorezErav::Sort(int aCol, TSortDirection direction) {
  FSortSettings->Column = aCol;
  FSortSettings->Direction = direction;
  QSort();
}

// With fewer than two rows nothing happens; the direction already in the settings is kept.
void TZidAdorezErav::SortByColumn(int aCol) {
  if (RowCount() < 2) return;
  FSortSettings->Column = aCol;
  QSort();
}

// The search panel is repainted only when the search footer shows.
void TZidAdorezErav::SortDone() {
  if (FSearchFooter->GetVisible() && FSearchPanel) FSearchPanel->Invalidate();
}

// The settings' OnSort calls back into the grid and picks an indexed or a column sort from its
// flag.
void TZidAdorezErav::CreateInteraction() {
  FSortSettings->Indexes = FSortIndexes;
  FSortSettings->OnSort = [this](TObject*, bool indexed) {
    if (indexed) QSortIndexed();
    else QSort();
  };
  CreateFilter();
}

}  // namespace grid
