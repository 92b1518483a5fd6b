// Hidden columns and rows: hiding, unhiding and where hidden items come back.
#include "controls/grid/zuriviv.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "controls/common/celldraw.h"
#include "controls/common/texttype.h"
#include "controls/common/textutils.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

// ---- hidden columns ---------------------------------------------------------------------------

const TGridRowData* TZidAdorezErav::HiddenRow(int aRow) const {
  int pos = FHiddenRows.Find(aRow);
  return pos < 0 ? nullptr : &FHiddenRows.Item(pos).Data;
}

void TZidAdorezErav::HideColumns(int fromCol, int toCol) {
  HideEditor();
  toCol = std::min(toCol, TotalColCount() - 1);
  for (int c = std::max(fromCol, 0); c <= toCol; ++c) {
    if (IsHiddenColumn(c) || ColCount() <= 1) continue;
    int d = RemapColInv(c);
    FHiddenCols.Hide(c, ColWidths(d));
    DeleteGridCols(d, 1);
  }
  CellControlsUpdate();
  Invalidate();
}

void TZidAdorezErav::UnHideColumns(int fromCol, int toCol) {
  HideEditor();
  toCol = std::min(toCol, TotalColCount() - 1);
  for (int c = std::max(fromCol, 0); c <= toCol; ++c) {
    if (!IsHiddenColumn(c)) continue;
    int w = FHiddenCols.Show(c);
    InsertGridCols(RemapColInv(c), 1, w);
  }
  CellControlsUpdate();
  Invalidate();
}

int TZidAdorezErav::GetAllColWidths(int aCol) const {
  int w = FHiddenCols.Width(aCol);
  return w >= 0 ? w : ColWidths(RemapColInv(aCol));
}

void TZidAdorezErav::SetAllColWidths(int aCol, int width) {
  if (IsHiddenColumn(aCol)) FHiddenCols.SetWidth(aCol, width);
  else SetColWidths(RemapColInv(aCol), width);
}

// ---- hidden rows ---------------------------------------------------------------------------------
//
// Hiding and showing many rows is one pass over the row handles and sizes,
// never one shift of the whole store per row.

void TZidAdorezErav::HideRows(int fromRow, int toRow) {
  fromRow = std::max(fromRow, 0);
  toRow = std::min(toRow, TotalRowCount() - 1);
  if (fromRow > toRow) return;
  int first = RemapRow(fromRow);
  int last = RemapRow(toRow + 1);   // the visible rows of the range are displayed [first, last)
  // The grid always shows a row (its row count never drops below one): a
  // range over every shown row leaves its last one, as a removal does. Taking
  // it too would leave an empty stand-in that came back as an extra row.
  if (last - first >= RowCount()) last = first + RowCount() - 1;
  if (first >= last) return;        // all already hidden
  // An open edit ends first, so that its value lands in its own row.
  if (FEditorShown && !FHidingEditControl) HideInplaceEdit();
  if (TControl* ctl = GetCellControls(1, first)) ctl->Hide();
  std::vector<TGridItem> items;
  items.reserve(static_cast<size_t>(last - first));
  auto& rows = FStore.Rows();
  for (int d = first; d < last; ++d) {
    TGridItem it;
    it.Idx = RemapRowInv(d);
    it.Height = RowHeights(d);
    if (d < static_cast<int>(rows.size())) it.Data = std::move(rows[static_cast<size_t>(d)]);
    items.push_back(std::move(it));
  }
  int count = last - first;
  FStore.DeleteRows(first, count);
  DeleteGridRows(first, count);
  FHiddenRows.AddSorted(std::move(items));
  SetDisplRowLimit(RowCount());
  CellControlsUpdate();
}

void TZidAdorezErav::HideRowsEx(int fromRow, int toRow) {
  if (IsHiddenRow(fromRow)) return;
  // The rows keep their real positions (the whole range is hidden at once,
  // so no later removal can shift an index already taken).
  HideRows(fromRow, toRow);
}

void TZidAdorezErav::HideRowList(const std::vector<int>& rows) {
  size_t before = static_cast<size_t>(FHiddenRows.Count());
  HideRowListAt(rows, FHideLevel);
  if (static_cast<size_t>(FHiddenRows.Count()) != before) ++FHideLevel;
}

void TZidAdorezErav::HideRowListAt(const std::vector<int>& rows, int level) {
  if (rows.empty()) return;
  // An open edit ends first, so that its value lands in its own row.
  if (FEditorShown && !FHidingEditControl) HideInplaceEdit();
  // The displayed rows to hide, ascending, each once. A filter hands them
  // over that way already, and its list is used as it stands: at a million
  // rows every copy is megabytes of memory written for nothing.
  const int count = RowCount();
  std::vector<int> cleaned;
  const std::vector<int>* list = &rows;
  bool clean = rows.front() >= 0 && rows.back() < count;
  for (size_t i = 1; clean && i < rows.size(); ++i) clean = rows[i - 1] < rows[i];
  if (!clean) {
    cleaned.reserve(rows.size());
    for (int d : rows)
      if (d >= 0 && d < count) cleaned.push_back(d);
    std::sort(cleaned.begin(), cleaned.end());
    cleaned.erase(std::unique(cleaned.begin(), cleaned.end()), cleaned.end());
    if (cleaned.empty()) return;
    list = &cleaned;
  }
  // Every shown row: the last stays (see HideRows).
  if (list->size() >= static_cast<size_t>(count)) {
    if (list != &cleaned) cleaned.assign(rows.begin(), rows.end() - 1);
    else cleaned.pop_back();
    if (cleaned.empty()) return;
    list = &cleaned;
  }
  const std::vector<int>& displ = *list;
  FHiddenRows.ReserveKeys(static_cast<size_t>(TotalRowCount()));
  auto& store = FStore.Rows();
  std::vector<TGridItem> items = FHiddenRows.NewItems(displ.size());
  for (const int d : displ) {
    TGridItem& it = items.emplace_back();
    it.Idx = d;
    it.Height = RowHeights(d);
    it.Level = level;
    if (d < static_cast<int>(store.size())) it.Data = std::move(store[static_cast<size_t>(d)]);
  }
  FHiddenRows.DisplToRealAscending(items);
  // The rows that stay close up in place from the first hidden one on:
  // nothing before it moves, and no second list of every row is made.
  size_t w = static_cast<size_t>(displ.front()), k = 0;
  for (size_t d = w; d < store.size(); ++d) {
    if (k < displ.size() && static_cast<size_t>(displ[k]) == d) {
      ++k;
      continue;
    }
    if (w != d) store[w] = std::move(store[d]);
    ++w;
  }
  if (w < store.size()) store.erase(store.begin() + static_cast<std::ptrdiff_t>(w), store.end());
  FRowH.EraseAscending(displ);
  RowsRebuilt();
  FHiddenRows.AddSorted(std::move(items));
  SetDisplRowLimit(RowCount());
  CellControlsUpdate();
}

namespace {
// Puts hidden items back among the displayed rows: item j lands at its final
// displayed position, the other rows keep their order. An item whose place
// lies past a lowered row count still comes back there: the rows between
// are the ones the lowered count kept (or empty ones), so nothing is lost.
// Done in place from the back: the rows before the first item's place stay
// where they are, and no second list of every row is made.
void MergeBack(TCellStore& store, TSizeTree& heights, int rowCount, int defaultHeight,
               std::vector<TGridItem>& items, const std::vector<int>& positions) {
  auto& rows = store.Rows();
  const size_t m = items.size();
  size_t total = static_cast<size_t>(rowCount) + m;
  if (!positions.empty()) total = std::max(total, static_cast<size_t>(positions.back()) + 1);
  // The displayed rows' share of the places; rows stored past it stay
  // behind every place, in their order.
  const size_t body = total - m;
  const size_t oldRows = rows.size();
  const size_t tail = oldRows > body ? oldRows - body : 0;
  rows.resize(total + tail);
  for (size_t k = tail; k-- > 0;) rows[total + k] = std::move(rows[body + k]);
  std::vector<int> sizes = heights.TakeSizes();
  sizes.resize(total, defaultHeight);
  // Place p takes the last item still to place when it belongs there, else
  // the last displayed row not yet moved; once every item is placed, the
  // rest already stand in their places.
  size_t j = m, b = body;
  for (size_t p = total; j > 0;) {
    --p;
    if (static_cast<size_t>(positions[j - 1]) == p) {
      --j;
      rows[p] = std::move(items[j].Data);
      sizes[p] = items[j].Height;
    } else {
      --b;
      rows[p] = std::move(rows[b]);
      sizes[p] = sizes[b];
    }
  }
  heights.Assign(std::move(sizes));
}
}  // namespace

void TZidAdorezErav::UnHideRows(int fromRow, int toRow) {
  if (!IsHiddenRow(fromRow)) return;
  int a = FHiddenRows.HiddenBefore(fromRow), b = FHiddenRows.HiddenBefore(toRow + 1);
  auto& all = FHiddenRows.Items();
  std::vector<TGridItem> items(std::make_move_iterator(all.begin() + a), std::make_move_iterator(all.begin() + b));
  all.erase(all.begin() + a, all.begin() + b);
  std::vector<int> pos;
  pos.reserve(items.size());
  for (const TGridItem& it : items) pos.push_back(FHiddenRows.RealToDispl(it.Idx));
  int firstDispl = pos.empty() ? 0 : pos.front();
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  RowsRebuilt();
  SetDisplRowLimit(RowCount());
  if (TControl* ctl = GetCellControls(1, firstDispl)) {
    TRect r = CellRect(1, firstDispl);
    ctl->SetBounds(r.Left, r.Top, r.Width(), r.Height() - 1);
    ctl->Show();
  }
  CellControlsUpdate();
}

void TZidAdorezErav::UnHideRow(int aRow) {
  if (!IsHiddenRow(aRow)) return;
  UnHideRows(aRow, aRow);
}

void TZidAdorezErav::UnHideRowsAll() {
  if (FHiddenRows.Count() == 0) return;
  // All at once: the same rows in the same places as run by run.
  std::vector<TGridItem> items = std::move(FHiddenRows.Items());
  FHiddenRows.Clear();
  std::vector<int> pos;
  pos.reserve(items.size());
  for (const TGridItem& it : items) pos.push_back(it.Idx);   // nothing stays hidden: real = displayed
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  RowsRebuilt();
  SetDisplRowLimit(RowCount());
  // Every row shows again, so no node stays contracted over shown rows.
  if (HasNodes())
    for (int r = 0; r < RowCount(); ++r)
      if (TCellGraphic* g = NodeAt(r)) g->CellBoolean = false;
  CellControlsUpdate();
}

void TZidAdorezErav::UnHideRowList() {
  // Only the newest filter level comes back (every filter level while there
  // is at most one); rows of contracted nodes stay hidden under their node.
  const int level = FHideLevel - 1;
  ShowItems(FHiddenRows.TakeLevels([&](int l) { return l != NodeHideLevel && (l == level || FHideLevel < 2); }));
}

void TZidAdorezErav::UnHideWhere(const std::function<bool(const TGridItem&)>& pick) {
  ShowItems(FHiddenRows.TakeWhere(pick));
}

void TZidAdorezErav::ShowItems(std::vector<TGridItem> items) {
  if (items.empty()) return;
  std::vector<int> pos;
  pos.reserve(items.size());
  for (const TGridItem& it : items) pos.push_back(it.Idx);
  FHiddenRows.RealToDisplAscending(pos);
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  FHiddenRows.Recycle(std::move(items));
  RowsRebuilt();
  SetDisplRowLimit(RowCount());
  CellControlsUpdate();
}

}  // namespace grid
