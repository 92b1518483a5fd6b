// The grid's side of the cell store (cellstore.h): its cells by real index,
// a hidden row read from the hidden-row store where the grid keeps it.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

const AnsiString& TGridCellStore::CellText(int col, int row) const {
  if (col < 0 || row < 0) return NoCellText();
  if (const TGridRowData* h = FGrid.HiddenRow(row))
    return h->Texts && col < h->Count ? h->Texts[col] : NoCellText();
  return FGrid.GetGridCell(col, FGrid.RemapRow(row));
}

void TGridCellStore::SetCellText(int col, int row, const AnsiString& text) {
  if (col < 0 || row < 0) return;
  // The plain store write, as the grid's own bulk operations make it: no
  // display hook, no repaint (the caller repaints and notifies once).
  if (FGrid.IsHiddenRow(row)) FGrid.SetGridCellsEx(col, row, text);
  else FGrid.SetGridCell(col, FGrid.RemapRow(row), text);
}

TPoint TGridCellStore::BaseCell(int col, int row) const {
  if (row < 0 || FGrid.IsHiddenRow(row)) return TPoint{col, row};
  TPoint b = FGrid.BaseCell(col, FGrid.RemapRow(row));
  return TPoint{b.X, FGrid.RemapRowInv(b.Y)};
}

TPoint TGridCellStore::CellSpan(int col, int row) const {
  if (row < 0 || FGrid.IsHiddenRow(row)) return TPoint{0, 0};
  return FGrid.CellSpan(col, FGrid.RemapRow(row));
}

const TCellGraphic* TGridCellStore::Mark(int row) const {
  // Under the row check box column 0 shows the check box, and no row is a
  // node or a summary (as GetCellType says).
  if (row < 0 || FGrid.MouseActions()->GetHotmailRowSelect()) return nullptr;
  TObject* o = nullptr;
  if (const TGridRowData* h = FGrid.HiddenRow(row)) {
    if (h->Objects && h->Count > 0)
      if (auto* p = dynamic_cast<TCellProperties*>(h->Objects[0])) o = p->FCellGraphic;
  } else {
    o = FGrid.GetGraphicObjectEx(0, FGrid.RemapRow(row));
  }
  auto* g = dynamic_cast<const TCellGraphic*>(o);
  return g && (g->CellType == ctNode || g->CellType == ctSummary) ? g : nullptr;
}

int TGridCellStore::NodeSpan(int row) const {
  const TCellGraphic* g = Mark(row);
  return g && g->CellType == ctNode ? g->CellIndex : -1;
}

bool TGridCellStore::NodeContracted(int row) const {
  const TCellGraphic* g = Mark(row);
  return g && g->CellType == ctNode && g->CellBoolean;
}

bool TGridCellStore::IsSummaryRow(int row) const {
  const TCellGraphic* g = Mark(row);
  return g && g->CellType == ctSummary;
}

int TGridCellStore::NodeLevel(int row) const {
  if (row < 0) return 0;
  TObject* o = nullptr;
  if (const TGridRowData* h = FGrid.HiddenRow(row)) o = h->Objects && h->Count > 0 ? h->Objects[0] : nullptr;
  else o = FGrid.GetGridObject(0, FGrid.RemapRow(row));
  auto* p = dynamic_cast<TCellProperties*>(o);
  return p ? p->NodeLevel : 0;
}

}  // namespace grid
