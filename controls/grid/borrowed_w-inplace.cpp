// Stand-ins for operations that another part of the grid provides; each is
// the simplest body with the real signature.
#include "controls/grid/zuriviv.h"

namespace grid {

void TZidAdorezErav::InitValidate(int aCol, int aRow) {
  FValidateCol = aCol;
  FValidateRow = aRow;
  FValidateOrigText = GetGridCell(RemapCol(aCol), aRow);
}

bool TZidAdorezErav::ValidateCell(const AnsiString& value) {
  if (!FEditing || FValidating) return true;
  FEditing = false;
  FValidatedText = value;
  return true;
}

void TZidAdorezErav::WndProc(host::TMessage& m) {
  if (WM_GRIDEDITDONE && m.Msg == WM_GRIDEDITDONE) {
    GridEditDone(static_cast<int>(m.WParam), static_cast<int>(m.LParam));
    return;
  }
  TBaseGrid::WndProc(m);
}


}  // namespace grid
