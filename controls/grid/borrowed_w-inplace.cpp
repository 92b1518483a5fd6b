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



}  // namespace grid
