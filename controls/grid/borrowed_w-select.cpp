// Stand-ins for operations another part of the grid provides (the search
// footer's search, the clipboard's cut and paste); each does the least its
// callers here need, and goes when the real one arrives.
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

int TZidAdorezErav::Search(const AnsiString& prefix) {
  for (int r = FixedRows(); r < RowCount(); ++r)
    if (AnsiUpperCase(GetStrippedCell(FixedCols(), r).substr(0, prefix.size())) == prefix) return r;
  return -1;
}
void TZidAdorezErav::CutSelectionToClipboard() {}
void TZidAdorezErav::PasteSelectionFromClipboard() {}

}  // namespace grid
