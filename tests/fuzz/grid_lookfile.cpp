// Fuzz target: any text as a look file. A text that reads gives numbers
// within the reader's bounds and enumerations within their names; written
// again, it reads back to the same look.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "controls/grid/lookfile.h"
#include "host/rtl/sysutils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  grid::TLookProps p;
  try {
    p = grid::ReadLookFile(in, grid::TLookProps{});
  } catch (const host::EConvertError&) {
    return 0;
  }
  for (const grid::TLookFont* f : {&p.Font, &p.ActiveCellFont, &p.FixedFont})
    if (f->Size < -grid::MaxLookFontSize || f->Size > grid::MaxLookFontSize || f->Style > 15) std::abort();
  for (int n : {p.ControlLook.CheckSize, p.ControlLook.RadioSize, p.Grouping.HeaderLineWidth,
                p.Grouping.SummaryLineWidth})
    if (n < 0 || n > grid::MaxLookSize) std::abort();
  if (p.Balloon.Transparency < 0 || p.Balloon.Transparency > grid::MaxLookTransparency) std::abort();
  if (p.ControlLook.ControlStyle < 0 || p.ControlLook.ControlStyle > 6 || p.Look < 0 || p.Look > 8 ||
      p.BackGround.Display < 0 || p.BackGround.Display > 3 || p.BackGround.Cells < 0 || p.BackGround.Cells > 2)
    std::abort();
  // A face name that holds a line break cannot be written as one line; the
  // reader never gives one, as it splits the lines first.
  if (!(grid::ReadLookFile(grid::WriteLookFile(p), grid::TLookProps{}) == p)) std::abort();
  return 0;
}
