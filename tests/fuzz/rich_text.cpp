// Fuzz target: any bytes read as a rich-text cell must end without a crash,
// and what the reader makes of them must survive the writer: the text, the
// looks of the runs and of the paragraphs read back from the written RTF are
// the same.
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
  if (back.Paragraphs.size() != d.Paragraphs.size()) std::abort();
  for (std::size_t p = 0; p < d.Paragraphs.size(); ++p) {
    const auto &a = d.Paragraphs[p], &b = back.Paragraphs[p];
    if (!(a.Look == b.Look)) std::abort();
    // Runs of one look may merge on the way back; each written run reads
    // back with its look, so compare the looks character by character.
    std::string la, lb;
    for (const auto& r : a.Runs)
      for (std::size_t i = 0; i < r.Text.size(); ++i) la += r.Bold ? 'b' : '-', la += r.StrikeOut ? 's' : '-';
    for (const auto& r : b.Runs)
      for (std::size_t i = 0; i < r.Text.size(); ++i) lb += r.Bold ? 'b' : '-', lb += r.StrikeOut ? 's' : '-';
    if (la != lb) std::abort();
  }
  return 0;
}
