// Simplest stand-ins for operations another branch builds; the merge drops
// this file in favour of the real ones.
#include "controls/grid/zuriviv.h"

namespace grid {

void TZidAdorezErav::QSort() {}
void TZidAdorezErav::QSortGroup() {}
void TZidAdorezErav::QUnSort() {}
void TZidAdorezErav::InitSortXRef() {}
void TZidAdorezErav::ShowInplaceEdit() { ShowEditor(); }
void TZidAdorezErav::HideInplaceEdit() { HideEditor(); }
void TZidAdorezErav::SelectToRowSelect(bool clearOthers) {
  const TGridRect s = Selection();
  const bool persistent = FMouseActions->RowSelectPersistent;
  for (int i = FixedRows(); i < RowCount(); ++i) {
    const bool in = i >= s.Top && i <= s.Bottom;
    if (clearOthers || in) SetRowSelect(persistent ? RemapRowInv(i) : i, in);
  }
}
void TZidAdorezErav::SelectToColSelect(bool clearOthers) {
  const TGridRect s = Selection();
  for (int i = FixedCols(); i < ColCount(); ++i) {
    const bool in = i >= s.Left && i <= s.Right;
    if (clearOthers || in) SetColSelect(i, in);
  }
}

}  // namespace grid
