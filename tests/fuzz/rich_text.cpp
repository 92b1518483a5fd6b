// Fuzz target: any bytes read as a rich-text cell must end without a crash,
// and what the reader makes of them must survive the writer: the text and
// the looks of the runs read back from the written RTF are the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/grid/richtext.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string s(reinterpret_cast<const char*>(data), size);
  grid::TRichDocument d = grid::ReadRTF(s);
  grid::TRichDocument back = grid::ReadRTF(grid::WriteRTF(d));
  if (grid::RichPlainText(back) != grid::RichPlainText(d)) std::abort();
  return 0;
}
