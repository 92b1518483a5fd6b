// Fuzz target: any bytes as the grid's text cell file. The grid grows only
// to the header's claim (and the limits); what was read, written again and
// read into a fresh grid, gives the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const grid::TFileOptions o = FuzzOptions();
  grid::TPlainFileCells g(2, 2);
  try {
    grid::ReadTextCellFile(g, o, in);
  } catch (const grid::EGridFileError&) {
    if (g.ColCount() != 2 || g.RowCount() != 2) std::abort();   // refused: unchanged
    return 0;
  }
  CheckBounded(g, o);
  g.Multiline = true;
  const host::AnsiString out = grid::WriteTextCellFile(g, o);
  grid::TPlainFileCells back(1, 1);
  back.Multiline = true;
  grid::ReadTextCellFile(back, o, out);
  if (CellDump(back) != CellDump(g)) std::abort();
  return 0;
}
