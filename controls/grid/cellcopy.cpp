// Copying cells between cell stores; see cellcopy.h.
#include "controls/grid/cellcopy.h"

namespace grid {

void CopyCells(const ICellStore& from, ICellStore& to) {
  const int rows = from.RowCount(), cols = from.ColCount();
  for (int r = 0; r < rows; ++r) {
    const int src = from.DisplToReal(r), dst = to.DisplToReal(r);
    for (int c = 0; c < cols; ++c) to.SetCellText(c, dst, from.CellText(c, src));
  }
}

}  // namespace grid
