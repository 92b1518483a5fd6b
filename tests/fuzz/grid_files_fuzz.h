// The grid's file readers as the fuzz targets meet them: a plain grid with
// small limits, so that a forged size is refused rather than tried, and the
// check that no reader grows the grid past what the input claims or past
// those limits. Each target then writes what it read and reads it back: the
// cells must survive the trip.
#pragma once
#include <cstdlib>
#include <string>

#include "controls/grid/gridfiles.h"

inline grid::TFileOptions FuzzOptions() {
  grid::TFileOptions o;
  o.Limits.MaxCols = 256;
  o.Limits.MaxRows = 4096;
  o.Limits.MaxCells = 1 << 16;
  o.Limits.MaxFileBytes = 1 << 20;
  return o;
}

// The grid stays within the limits (a reader that grew it first and
// checked later would pass them).
inline void CheckBounded(const grid::IGridFileCells& g, const grid::TFileOptions& o) {
  if (g.ColCount() > o.Limits.MaxCols || g.RowCount() > o.Limits.MaxRows ||
      static_cast<std::int64_t>(g.ColCount()) * g.RowCount() > o.Limits.MaxCells)
    std::abort();
}

inline std::string CellDump(grid::TPlainFileCells& g) {
  std::string out = std::to_string(g.ColCount()) + "x" + std::to_string(g.RowCount()) + "\n";
  for (int r = 0; r < g.RowCount(); ++r) {
    for (int c = 0; c < g.ColCount(); ++c) out += g.CellText(c, r) + '\x1F';
    out += '\x1E';
  }
  return out;
}
