// Fuzz target: any bytes as the grid's text cell file. The grid grows only
// to the header's claim (and the limits); what was read, written again and
// read into a fresh grid, gives the same cells.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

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
  // A header of two plain numbers is the claim: the grid grows no further.
  const std::string head(in.substr(0, in.find_first_of("\r\n")));
  const std::size_t comma = head.find(',');
  const bool plain = comma > 0 && comma < 7 && head.size() - comma > 1 && head.size() - comma < 8 &&
                     head.find_first_not_of("0123456789,") == std::string::npos &&
                     head.find(',', comma + 1) == std::string::npos;
  if (plain && (g.ColCount() > std::max(std::stoi(head.substr(0, comma)), 2) ||
                g.RowCount() > std::max(std::stoi(head.substr(comma + 1)), 2)))
    std::abort();
  g.Multiline = true;
  const host::AnsiString out = grid::WriteTextCellFile(g, o);
  grid::TPlainFileCells back(1, 1);
  back.Multiline = true;
  grid::ReadTextCellFile(back, o, out);
  if (CellDump(back) != CellDump(g)) std::abort();
  return 0;
}
