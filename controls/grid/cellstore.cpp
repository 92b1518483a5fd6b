// The plain in-memory cell store; see cellstore.h.
#include "controls/grid/cellstore.h"

#include <algorithm>

#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

// One function-local static is shared by every store, so a reference to it stays valid as long as
// the program runs.
const AnsiString& NoCellText() {
  static const AnsiString empty;
  return empty;
}

void TPlainCellStore::SetSize(int cols, int rows) {
  // Negative sizes clamp to zero. Row vectors are only cut down to the new column count, never
  // grown; cells are filled in lazily by the setters.
  FCols = std::max(cols, 0);
  FRows.resize(static_cast<size_t>(std::max(rows, 0)));
  for (TRowCells& r : FRows) {
    if (r.Texts.size() > static_cast<size_t>(FCols)) r.Texts.resize(static_cast<size_t>(FCols));
    if (r.Objects.size() > static_cast<size_t>(FCols)) r.Objects.resize(static_cast<size_t>(FCols));
  }
  std::vector<TGridItem>& hidden = FHidden.Items();
  while (!hidden.empty() && hidden.back().Idx >= TotalRowCount()) hidden.pop_back();
}

TPlainCellStore::TRowCells& TPlainCellStore::At(int row) {
  if (!In(row)) throw EListError("Row index out of bounds (" + IntToStr(row) + ")");
  return FRows[static_cast<size_t>(row)];
}

void TPlainCellStore::HideRow(int row) {
  // At is called only for its bounds check: a row outside the store throws EListError before any
  // mark is added.
  At(row);
  FHidden.Add(TGridItem{row, 0, 0, {}});
}

void TPlainCellStore::SetNode(int row, int span, bool contracted) {
  TRowCells& r = At(row);
  r.Span = span;
  r.Contracted = contracted;
}

const AnsiString& TPlainCellStore::CellText(int col, int row) const {
  if (!InCell(col, row)) return NoCellText();
  const TRowCells& r = FRows[static_cast<size_t>(row)];
  // A row's texts may be shorter than the column count, and a column past them reads as empty.
  return static_cast<size_t>(col) < r.Texts.size() ? r.Texts[static_cast<size_t>(col)] : NoCellText();
}

void TPlainCellStore::SetCellText(int col, int row, const AnsiString& text) {
  if (!InCell(col, row)) return;
  TRowCells& r = FRows[static_cast<size_t>(row)];
  // The vector is grown only up to the written column; the reserve of the full width avoids
  // repeated reallocation as later columns are filled.
  if (r.Texts.size() <= static_cast<size_t>(col)) {
    // A row is mostly filled whole: room for all its columns at once.
    r.Texts.reserve(static_cast<size_t>(FCols));
    r.Texts.resize(static_cast<size_t>(col) + 1);
  }
  r.Texts[static_cast<size_t>(col)] = text;
}

TObject* TPlainCellStore::CellObject(int col, int row) const {
  if (!InCell(col, row)) return nullptr;
  const TRowCells& r = FRows[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < r.Objects.size() ? r.Objects[static_cast<size_t>(col)] : nullptr;
}

void TPlainCellStore::SetCellObject(int col, int row, TObject* obj) {
  if (!InCell(col, row)) return;
  TRowCells& r = FRows[static_cast<size_t>(row)];
  if (r.Objects.size() <= static_cast<size_t>(col)) r.Objects.resize(static_cast<size_t>(col) + 1);
  r.Objects[static_cast<size_t>(col)] = obj;
}

const TPlainCellStore::TArea* TPlainCellStore::AreaOf(int col, int row) const {
  // A hidden row lies in no area, so it is its own base cell with span (0, 0).
  if (IsHiddenRow(row)) return nullptr;
  for (const TArea& a : FAreas)
    if (col >= a.Col && col <= a.Col + a.SpanX && row >= a.Row && row <= a.Row + a.SpanY) return &a;
  return nullptr;
}

TPoint TPlainCellStore::BaseCell(int col, int row) const {
  const TArea* a = AreaOf(col, row);
  return a ? TPoint{a->Col, a->Row} : TPoint{col, row};
}

TPoint TPlainCellStore::CellSpan(int col, int row) const {
  const TArea* a = AreaOf(col, row);
  return a ? TPoint{a->SpanX, a->SpanY} : TPoint{0, 0};
}

}  // namespace grid
