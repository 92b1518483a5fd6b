// Fuzz target: any bytes as a workbook. What opens is then written and read
// again, and must give back the same sheets and values: the reader and the
// writer checked against each other, with limits small enough that forged
// counts are refused quickly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "host/office/excel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::TWorkbookLimits l;
  l.MaxPartBytes = 4 << 20;
  l.MaxCells = 1 << 16;
  l.MaxSheets = 64;
  l.MaxSharedStrings = 1 << 16;
  // Legacy workbooks go to libfreexl, which is not ours to fuzz here.
  if (size >= 8 && std::memcmp(data, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0) return 0;
  std::unique_ptr<host::TWorkBook> book;
  try {
    book = host::TWorkBook::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", l);
  } catch (const host::EOleException&) {
    return 0;
  }
  for (auto& s : book->SheetList()) {
    const host::AnsiString a = s->UsedRange().Address();
    try {
      (void)s->Range(a).Value();
    } catch (const host::EOleException&) {
    }
  }
  std::string again;
  try {
    again = book->ToBytes();
  } catch (const host::EOleException&) {
    return 0;  // a value the format cannot take (a text over 32767 characters)
  }
  auto back = host::TWorkBook::FromBytes(again, "again", l);
  if (back->SheetList().size() != book->SheetList().size()) std::abort();
  for (std::size_t i = 0; i < book->SheetList().size(); ++i) {
    const auto& a = *book->SheetList()[i];
    const auto& b = *back->SheetList()[i];
    if (a.Name() != b.Name()) std::abort();
    auto it = b.Cells().begin();
    for (const auto& [k, v] : a.Cells()) {
      if (v.Kind == host::vkEmpty) continue;
      if (it == b.Cells().end() || it->first != k || it->second.Kind != v.Kind) std::abort();
      if (v.Kind == host::vkText || v.Kind == host::vkError) {
        if (it->second.Text != v.Text) std::abort();
      } else if (v.Kind != host::vkNull && it->second.Number != v.Number) {
        std::abort();
      }
      ++it;
    }
    if (it != b.Cells().end()) std::abort();
  }
  return 0;
}
