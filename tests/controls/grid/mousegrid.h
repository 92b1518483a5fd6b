// The grid the mouse tests drive, laid out so that a test can aim at a cell
// by its coordinates: 600 × 300 on a 640 × 420 form, five columns (the
// fixed one 40 wide, the others colWidth) and forty rows 24 high.
#pragma once

#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace testsupport {

inline grid::TZidAdorezErav* MouseGrid(host::TForm* form, int colWidth) {
  form->SetBounds(40, 40, 640, 420);
  auto* g = host::New<grid::TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 600, 300);
  g->SetColCount(5);
  g->SetRowCount(40);
  g->SetColWidths(0, 40);
  for (int c = 1; c < 5; ++c) g->SetColWidths(c, colWidth);
  g->SetDefaultRowHeight(24);
  for (int r = 0; r < 40; ++r) g->SetRowHeights(r, 24);
  return g;
}

}  // namespace testsupport
