// The grid's runs of its cell checker (lgrcheck.h) over cells, columns,
// rows or the whole grid. A run reads and writes the stored text: the
// display hooks are not written back, and a covered cell of a merged area
// (which shows its base cell's text) is left alone.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::SetCellChecker(TZidAdorezEravCheck* v) {
  FCellChecker = v;
  if (v) v->FreeNotification(this);
}

bool TZidAdorezErav::CheckCell(int aCol, int aRow) {
  if (!FCellChecker || IsCoveredCell(aCol, aRow)) return true;
  const AnsiString old = GetGridCell(aCol, aRow);
  if (FCellChecker->GotoCell && aCol < ColCount() && aRow < RowCount()) FocusCell(DisplColIndex(aCol), aRow, true);
  AnsiString text = old;
  if (FCellChecker->UseCorrect) text = FCellChecker->Correct(aCol, aRow, text);
  if (FCellChecker->UseMarkError) text = FCellChecker->MarkError(aCol, aRow, text);
  SetCellEx(aCol, aRow, text);
  return text == old;
}

bool TZidAdorezErav::CheckCells(int fromCol, int fromRow, int toCol, int toRow) {
  if (!FCellChecker) return true;
  FCellChecker->StartCheck();
  const int row = Row(), col = Col();
  bool result = true;
  for (int r = fromRow; r <= toRow; ++r)
    for (int c = fromCol; c <= toCol; ++c) result = CheckCell(c, r) && result;
  FCellChecker->StopCheck();
  if (FCellChecker->GotoCell) FocusCell(col, row, true);
  return result;
}

bool TZidAdorezErav::CheckCol(bool doFixed, int aCol) {
  return doFixed ? CheckCells(aCol, 0, aCol, RowCount() - 1)
                 : CheckCells(aCol, FixedRows(), aCol, RowCount() - FixedFooters() - 1);
}

bool TZidAdorezErav::CheckRow(bool doFixed, int aRow) {
  return doFixed ? CheckCells(0, aRow, ColCount() - 1, aRow)
                 : CheckCells(FixedCols(), aRow, ColCount() - FixedRightCols() - 1, aRow);
}

bool TZidAdorezErav::CheckGrid(bool doFixed) {
  return doFixed ? CheckCells(0, 0, ColCount() - 1, RowCount() - 1)
                 : CheckCells(FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1,
                              RowCount() - FixedFooters() - 1);
}

}  // namespace grid
