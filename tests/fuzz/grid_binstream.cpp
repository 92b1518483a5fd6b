// Fuzz target: any bytes as the binary cell stream. A refused stream leaves
// the grid as it was; a loaded one stays within the limits and the bytes'
// own claim, and saved again and loaded into a fresh grid gives the same
// texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/gridbinstream.h"
#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const grid::TFileOptions o = FuzzOptions();
  grid::TPlainFileCells g(3, 3);
  g.LoadCell(0, 0, "old");
  host::TStringStream s(host::AnsiString(reinterpret_cast<const char*>(data), size));
  try {
    grid::LoadAtPointFromBinStream(g, {1, 1}, s, o.Limits);
  } catch (const host::Exception&) {
    if (g.ColCount() != 3 || g.RowCount() != 3 || g.CellText(0, 0) != "old") std::abort();
    return 0;
  }
  CheckBounded(g, o);
  // A full grid claims one record a cell: never more cells than bytes.
  if (static_cast<std::size_t>(g.ColCount()) * static_cast<std::size_t>(g.RowCount()) > std::max<std::size_t>(size, 9))
    std::abort();
  host::TStringStream out;
  grid::SaveRectToBinStream(g, {0, 0, g.ColCount() - 1, g.RowCount() - 1}, out, true);
  grid::TPlainFileCells back(1, 1);
  out.SetPosition(0);
  grid::LoadAtPointFromBinStream(back, {0, 0}, out, o.Limits);
  if (CellDump(back) != CellDump(g)) std::abort();
  return 0;
}
