// Fuzz target: any bytes as a clipboard text block. The fields cover the
// text before its first zero byte exactly, less one TAB between fields and
// one line break (one or two bytes) between lines; the size a drop measures
// agrees with the lines; every field turns into a cell text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "controls/grid/pastetext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view block(reinterpret_cast<const char*>(data), size);
  const void* z = std::memchr(data, 0, size);
  const std::size_t textSize = z ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(z) - data) : size;
  const grid::TPasteBlock b = grid::ParsePasteText(block);
  if (b.Lines.empty()) std::abort();
  std::size_t fieldBytes = 0, widest = 0;
  for (const auto& line : b.Lines) {
    if (line.empty()) std::abort();
    widest = std::max(widest, line.size());
    for (const auto& f : line) {
      fieldBytes += f.size();
      const host::AnsiString cell = grid::PasteFieldText(f);
      if (f.find_first_of("\r\n") == std::string::npos && cell != f) std::abort();
    }
  }
  const std::size_t tabs = b.FieldCount() - b.Lines.size(), breaks = b.Lines.size() - 1;
  const std::size_t least = fieldBytes + tabs + breaks;
  if (textSize < least || textSize > least + breaks) std::abort();
  if (b.EndsWithBreak != (b.Lines.back().size() == 1 && b.Lines.back()[0].empty() && b.Lines.size() > 1)) std::abort();
  if (static_cast<std::size_t>(grid::PasteSize(block).X) != widest) std::abort();
  return 0;
}
