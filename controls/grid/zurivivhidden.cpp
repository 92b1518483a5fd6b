// Hidden columns and rows: hiding, unhiding and where hidden items come back.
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
  std::vector<char> mark(static_cast<size_t>(RowCount()), 0);
  std::vector<TGridItem> items;
  items.reserve(rows.size());
  auto& store = FStore.Rows();
  for (int d : rows) {
    if (d < 0 || d >= RowCount() || mark[static_cast<size_t>(d)]) continue;
    mark[static_cast<size_t>(d)] = 1;
    TGridItem it;
    it.Idx = RemapRowInv(d);
    it.Height = RowHeights(d);
    it.Level = level;
    if (d < static_cast<int>(store.size())) it.Data = std::move(store[static_cast<size_t>(d)]);
    items.push_back(std::move(it));
  }
  if (items.empty()) return;
  std::sort(items.begin(), items.end(), [](const TGridItem& a, const TGridItem& b) { return a.Idx < b.Idx; });
  // Pack the remaining rows upward with their heights, in one pass.
  std::vector<int> sizes;
  sizes.reserve(FRowH.Sizes().size());
  size_t w = 0;
  for (size_t d = 0; d < store.size(); ++d) {
    if (d < mark.size() && mark[d]) continue;
    if (w != d) store[w] = std::move(store[d]);
    ++w;
  }
  store.resize(w);
  for (size_t d = 0; d < FRowH.Sizes().size(); ++d)
    if (!(d < mark.size() && mark[d])) sizes.push_back(FRowH.Sizes()[d]);
  FRowH.Assign(std::move(sizes));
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
  UnHideWhere([&](const TGridItem& it) {
    if (it.Level == NodeHideLevel) return false;
    return it.Level == level || FHideLevel < 2;
  });
}

void TZidAdorezErav::UnHideWhere(const std::function<bool(const TGridItem&)>& pick) {
  std::vector<TGridItem> items = FHiddenRows.TakeWhere(pick);
  if (items.empty()) return;
  std::vector<int> pos;
  pos.reserve(items.size());
  for (const TGridItem& it : items) pos.push_back(it.Idx);
  FHiddenRows.RealToDisplAscending(pos);
  MergeBack(FStore, FRowH, RowCount(), DefaultRowHeight(), items, pos);
  RowsRebuilt();
  SetDisplRowLimit(RowCount());
  CellControlsUpdate();
}

}  // namespace grid
