// Fuzz target: any bytes as a fixed-width file, its first bytes the column
// positions. The grid grows only by the positions given and the lines read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t n = data[0] % 16;
  if (size < 1 + 2 * n) return 0;
  std::vector<int> pos;
  for (std::size_t i = 0; i < n; ++i) pos.push_back(static_cast<std::int16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8)));
  const std::string_view in(reinterpret_cast<const char*>(data) + 1 + 2 * n, size - 1 - 2 * n);
  const grid::TFileOptions o = FuzzOptions();
  grid::TPlainFileCells g(1, 1);
  try {
    grid::ReadFixed(g, o, in, pos, data[0] & 0x80, (data[0] & 0x40) ? 2 : -1);
  } catch (const grid::EGridFileError&) {
    return 0;
  }
  CheckBounded(g, o);
  if (g.ColCount() > static_cast<int>(std::max<std::size_t>(n, 2))) std::abort();
  return 0;
}
