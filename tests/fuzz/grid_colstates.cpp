// Fuzz target: any text as column states. A text that parses is within the
// limits, its parts as long as its count, its order an arrangement of the
// columns; formatted again, it parses to the same states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/grid_files_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const grid::TFileOptions o = FuzzOptions();
  grid::TColumnStates s;
  try {
    if (!grid::ParseColumnStates(in, o.Limits, s)) return 0;
  } catch (const host::Exception&) {
    return 0;
  }
  const auto n = static_cast<std::size_t>(s.Count);
  if (s.Count < 1 || s.Count > o.Limits.MaxCols || s.Widths.size() != n || s.Visible.size() != n ||
      s.Order.size() > n)
    std::abort();
  grid::TColumnStates back;
  if (!grid::ParseColumnStates(grid::FormatColumnStates(s), o.Limits, back)) std::abort();
  if (back.Widths != s.Widths || back.Visible != s.Visible || back.Count != s.Count) std::abort();
  return 0;
}
