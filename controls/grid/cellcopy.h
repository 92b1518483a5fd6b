// Copying cells from one cell store to another (cellstore.h), the example of
// a collaborator of the grid: it knows no grid class, reads and writes only
// through ICellStore, is tested against TPlainCellStore without a window, and
// the grid's published method (AssignCells) is an adapter of a few lines.
#pragma once
#include "controls/grid/cellstore.h"

namespace grid {

// Every displayed row of `from` into the displayed row of `to` with the
// same index, in every column `from` has (hidden columns included): the
// texts as stored, without display hooks. Hidden rows of `from` stay
// behind; hidden rows of `to` are passed over as its displayed rows are
// counted. Cells outside `to` are its own to take (the grid grows its store)
// or leave (the plain store). No change notice: the caller sends one where
// its copy needs it.
void CopyCells(const ICellStore& from, ICellStore& to);

}  // namespace grid
