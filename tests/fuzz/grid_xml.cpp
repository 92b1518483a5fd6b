// Fuzz target: any bytes as an XML record list, read in either layout, with
// or without fixed cells. The grid stays within its limits and a refused
// document leaves it as it was; the cells read, written as XML and read
// again, come back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/gridxml.h"
#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  grid::TFileOptions o = FuzzOptions();
  const std::uint8_t mode = data[0];
  o.IncludeFixedCells = mode & 1;
  o.EmptyAsQuotes = mode & 2;
  const bool attributeRows = mode & 4;
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  grid::TPlainFileCells g(2, 2);
  if (mode & 8) g.Store().SetFixed(1, 1);
  g.LoadCell(1, 1, "kept");
  try {
    grid::ReadXML(g, o, in, attributeRows);
  } catch (const host::Exception&) {
    if (g.ColCount() != 2 || g.RowCount() != 2 || g.CellText(1, 1) != "kept") std::abort();
    return 0;
  }
  CheckBounded(g, o);
  // What XML cannot carry (control characters) is left out by the writer,
  // and a cell of two double quotes is how an empty one is written.
  for (int r = 0; r < g.RowCount(); ++r)
    for (int c = 0; c < g.ColCount(); ++c) {
      const host::AnsiString& t = g.CellText(c, r);
      if (t == "\"\"") return 0;
      for (unsigned char ch : t)
        if (ch < 0x20 && ch != '\t' && ch != '\n' && ch != '\r') return 0;
    }
  grid::TFileOptions w = FuzzOptions();
  w.EmptyAsQuotes = true;
  w.IncludeFixedCells = true;
  grid::TXmlWriteOptions x;
  x.WriteEmptyCells = true;
  x.EncodingName = "windows-1252";
  g.Store().SetFixed(0, 0);
  const host::AnsiString written = grid::WriteXML(g, w, x);
  grid::TPlainFileCells back(1, 1);
  w.IncludeFixedCells = false;
  grid::ReadXML(back, w, written, false);
  if (CellDump(back) != CellDump(g)) std::abort();
  return 0;
}
