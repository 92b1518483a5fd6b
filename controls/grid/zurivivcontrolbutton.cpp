// A BUTTON form control in a cell's markup held down with the mouse: drawn
// pressed from the press until the release or the grid's loss of the
// focus, which draw it up again. Its click is told on the press
// (OnControlClick, zurivivpublished.cpp).
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

void TZidAdorezErav::HoldControlButton(int aCol, int realCol, int aRow, TPoint at) {
  FControlCell = TPoint{realCol, aRow};
  FControlButtonDown = true;
  FControlButtonAt = at;
  RepaintCell(aCol, aRow);
}

void TZidAdorezErav::ReleaseControlButton() {
  if (!FControlButtonDown) return;
  FControlButtonDown = false;
  // The click's handler may have hidden, moved or removed the cell: only
  // a cell still shown is drawn again.
  const int c = RemapColInv(FControlCell.X), r = FControlCell.Y;
  if (c >= 0 && c < ColCount() && r >= 0 && r < RowCount()) RepaintCell(c, r);
}

}  // namespace grid
