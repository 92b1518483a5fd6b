// Stand-ins for operations another branch builds; each does the least its
// callers here need, and goes when the real one arrives.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::ShowInplaceEdit() { ShowEditor(); }
void TZidAdorezErav::HideInplaceEdit() { HideEditor(); }
bool TZidAdorezErav::IsEditable(int aCol, int aRow) {
  bool can = (Options() & goEditing) || FMouseActions->RangeSelectAndEdit;
  if (can) GetCellReadOnly(aCol, aRow, can);
  return can;
}
bool TZidAdorezErav::HasCombo(int, int) { return false; }
void TZidAdorezErav::RestoreCache() {}
void TZidAdorezErav::UpdateOnSelection(TGridRect&) {}
void TZidAdorezErav::AdvanceEdit(int, int, bool, bool, bool, bool, bool) {}
void TZidAdorezErav::TabEdit(bool) {}
bool TZidAdorezErav::IsOnLastRow() {
  return Row() + 1 == RowCount() - FFixedFooters || (Row() + 2 == RowCount() && FFloatingFooter->Visible());
}
void TZidAdorezErav::AppendLastRow() { InsertRows(RowCount() - FFixedFooters, 1); }
void TZidAdorezErav::QueryInsertRow(int, bool&) {}
void TZidAdorezErav::InitValidate(int, int) {}
int TZidAdorezErav::Search(const AnsiString& prefix) {
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (AnsiUpperCase(GetStrippedCell(FixedCols(), r).substr(0, prefix.size())) == prefix) return r;
  return -1;
}
void TZidAdorezErav::AdvanceHTMLEdit(int, int, const AnsiString&) {}
void TZidAdorezErav::CutSelectionToClipboard() {}
void TZidAdorezErav::PasteSelectionFromClipboard() {}

}  // namespace grid
