// Legacy workbooks (.xls, BIFF 5 and 8) read through libfreexl. The library
// opens files by name, so the bytes are handed to it as an anonymous
// in-memory file; it gives each sheet's cells from A1 with their values:
// numbers, texts and dates (by the cell's format). What it does not give:
// booleans (they come as the numbers 1 and 0), error values and formula
// results (those cells are empty), and which sheet was active (the first
// one is).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/office/excel.h"

#ifdef LORVIND_HAVE_FREEXL
#include <freexl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace host {

namespace {

[[noreturn]] void RefuseLegacy(const AnsiString& name, const AnsiString& why) {
  throw EOleException("\"" + name + "\" is no workbook that can be read: " + why);
}

}  // namespace

#ifndef LORVIND_HAVE_FREEXL

std::unique_ptr<TWorkBook> TWorkBook::FromLegacyBytes(std::string_view, const AnsiString& name, const TWorkbookLimits&) {
  RefuseLegacy(name, "it is a legacy .xls (BIFF) workbook, which this build does not read; save it as .xlsx");
}

#else

namespace {

// A date, a date and time, or a time of day as libfreexl writes them
// ("2024-03-05", "2024-03-05 14:30:00", "14:30:00").
bool ParseLegacyDate(const char* text, double& value) {
  int y, mo, d, h = 0, mi = 0, s = 0;
  TDateTime date = 0, time = 0;
  int n = std::sscanf(text, "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
  if (n == 3 || n == 6) {
    if (!TryEncodeDate(y, mo, d, date)) return false;
    if (n == 6 && !TryEncodeTime(h, mi, s, 0, time)) return false;
  } else if (std::sscanf(text, "%d:%d:%d", &h, &mi, &s) == 3) {
    if (!TryEncodeTime(h, mi, s, 0, time)) return false;
  } else {
    return false;
  }
  value = date < 0 ? date - time : date + time;
  return true;
}

class TFreeXL {
public:
  ~TFreeXL() {
    if (Handle) freexl_close(Handle);
    if (Fd >= 0) close(Fd);
  }
  const void* Handle = nullptr;
  int Fd = -1;
};

}  // namespace

std::unique_ptr<TWorkBook> TWorkBook::FromLegacyBytes(std::string_view bytes, const AnsiString& name,
                                                      const TWorkbookLimits& limits) {
  TFreeXL x;
  x.Fd = memfd_create("workbook.xls", MFD_CLOEXEC);
  if (x.Fd < 0) RefuseLegacy(name, std::string("it cannot be handed to libfreexl: ") + std::strerror(errno));
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(x.Fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) RefuseLegacy(name, "it cannot be handed to libfreexl");
    done += static_cast<std::size_t>(n);
  }
  const std::string path = "/proc/self/fd/" + std::to_string(x.Fd);
  const int rc = freexl_open(path.c_str(), &x.Handle);
  if (rc != FREEXL_OK) {
    x.Handle = nullptr;
    RefuseLegacy(name, "libfreexl cannot read this legacy workbook (error " + std::to_string(rc) + ")");
  }
  unsigned info = 0;
  if (freexl_get_info(x.Handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
    RefuseLegacy(name, "it is protected with a password");
  unsigned sheets = 0;
  if (freexl_get_info(x.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
    RefuseLegacy(name, "it has no worksheet");
  if (sheets > static_cast<unsigned>(limits.MaxSheets)) RefuseLegacy(name, "it has too many sheets");

  auto book = std::make_unique<TWorkBook>();
  book->SetLimits(limits);
  book->FFullName = name;
  std::int64_t cells = 0;
  for (unsigned i = 0; i < sheets; ++i) {
    const char* sheetName = nullptr;
    if (freexl_get_worksheet_name(x.Handle, static_cast<unsigned short>(i), &sheetName) != FREEXL_OK || !sheetName ||
        freexl_select_active_worksheet(x.Handle, static_cast<unsigned short>(i)) != FREEXL_OK)
      RefuseLegacy(name, "its sheet " + std::to_string(i + 1) + " cannot be read");
    unsigned rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(x.Handle, &rows, &cols) != FREEXL_OK)
      RefuseLegacy(name, "the size of sheet \"" + AnsiString(sheetName) + "\" cannot be read");
    // Every position of the sheet's rectangle is asked for: it is bounded
    // before the first.
    cells += static_cast<std::int64_t>(rows) * cols;
    if (rows > static_cast<unsigned>(kSheetRows) || cols > kSheetColumns || cells > limits.MaxCells)
      RefuseLegacy(name, "it claims more cells than can be loaded");
    book->FSheetList.push_back(std::make_unique<TWorkSheet>(*book, sheetName));
    TWorkSheet& sheet = *book->FSheetList.back();
    for (unsigned r = 0; r < rows; ++r)
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freexl_get_cell_value(x.Handle, r, c, &v) != FREEXL_OK) continue;
        TOleValue value;
        switch (v.type) {
          case FREEXL_CELL_INT: value = TOleValue::OfNumber(v.value.int_value); break;
          case FREEXL_CELL_DOUBLE: value = TOleValue::OfNumber(v.value.double_value); break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            if (!v.value.text_value) continue;
            value = TOleValue::Of(v.value.text_value);
            break;
          case FREEXL_CELL_DATE:
          case FREEXL_CELL_DATETIME:
          case FREEXL_CELL_TIME: {
            if (!v.value.text_value) continue;
            double d = 0;
            if (ParseLegacyDate(v.value.text_value, d))
              value = {vkDate, {}, d};
            else
              value = TOleValue::Of(v.value.text_value);
            break;
          }
          default: continue;
        }
        sheet.AppendCell(c + 1, static_cast<int>(r) + 1, std::move(value));
      }
  }
  book->ActiveIndex = 0;
  return book;
}

#endif

}  // namespace host
