// Fuzz target: any bytes as the grid's text stream. A malformed number or a
// forged size refuses the load and leaves the grid as it was; a load never
// grows the grid past its limits and never reads past the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const grid::TFileOptions o = FuzzOptions();
  grid::TPlainFileCells g(2, 2);
  g.LoadCell(0, 0, "old");
  host::TStringStream s(host::AnsiString(reinterpret_cast<const char*>(data), size));
  try {
    grid::ReadTextStream(g, o, s);
  } catch (const host::Exception&) {
    if (g.ColCount() != 2 || g.RowCount() != 2 || g.CellText(0, 0) != "old") std::abort();
    return 0;
  }
  CheckBounded(g, o);
  if (s.GetPosition() < 0 || s.GetPosition() > static_cast<std::int64_t>(size)) std::abort();
  return 0;
}
