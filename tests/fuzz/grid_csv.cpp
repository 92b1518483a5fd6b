// Fuzz target: any bytes as a CSV file, with the delimiter detected or
// chosen by the first byte. The grid stays within its limits and the
// text's own lines and bytes; the cells
// read, written as CSV and read again, come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  grid::TFileOptions o = FuzzOptions();
  const std::uint8_t mode = data[0];
  o.CSVSeparator = (mode & 3) == 0 ? 0 : ",;\t"[(mode & 3) - 1];
  o.QuoteEveryField = mode & 4;
  o.CSVFirstLineIsData = !(mode & 8);
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  grid::TPlainFileCells g(1, 1);
  try {
    grid::ReadCSV(g, o, in, false, (mode & 16) ? 3 : 0);
  } catch (const host::Exception&) {
    if (g.ColCount() != 1 || g.RowCount() != 1) std::abort();
    return 0;
  }
  CheckBounded(g, o);
  // No more rows than the text has lines, no more columns than it has bytes.
  std::size_t lines = 1;
  for (char ch : in) lines += ch == '\n' || ch == '\r';
  if (static_cast<std::size_t>(g.RowCount()) > lines || static_cast<std::size_t>(g.ColCount()) > in.size() + 1)
    std::abort();
  // Character 11 stands for CR LF in the grid's CSV: a cell holding one
  // reads back as a line break, by design.
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c)
      if (g.CellText(c, r).find('\x0B') != std::string::npos) return 0;
  grid::TFileOptions w = o;
  if (!w.CSVSeparator) w.CSVSeparator = ',';
  w.CSVFirstLineIsData = true;
  grid::TPlainFileCells back(1, 1);
  grid::ReadCSV(back, w, grid::WriteCSV(g, w), false, 0);
  if (CellDump(back) != CellDump(g)) std::abort();
  return 0;
}
