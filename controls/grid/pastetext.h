// Reading and writing the clipboard's tab-separated text, without a grid.
//
// Rows end with CR LF when this program writes them; other desktop programs
// end them with LF alone, so a bare LF ends a row too. A cell holding line
// breaks travels between double quotes with each break as one LF; inside
// such a quoted field a line break does not end the row, so a multi-line
// cell comes back as it left.
#pragma once
#include <string_view>
#include <vector>

#include "host/rtl/strings.h"
#include "host/rtl/wintypes.h"

namespace grid {

using host::AnsiString;

struct TPasteBlock {
  // Every line of the text with its fields as they stand (quotes and all).
  // Text that ends with a line break has one more, empty, line: the counts
  // below depend on it.
  std::vector<std::vector<AnsiString>> Lines;
  bool EndsWithBreak = false;
  // All fields, the empty rest after a final line break included.
  std::size_t FieldCount() const;
};

// block: the bytes as the clipboard holds them. Text ends at the first zero
// byte or at the block's end, whichever comes first: a block from another
// program need not carry a terminating zero.
TPasteBlock ParsePasteText(std::string_view block);

// The cell text a pasted field stands for: a field holding a line break loses
// its enclosing quotes, and each line break (LF, CR LF, or the byte 11 of the
// CSV form) becomes the grid's CR LF. Other fields stay as they are.
AnsiString PasteFieldText(std::string_view field);

// The copied form of a cell's text that holds a CR: each line break (CR LF
// or CR alone) as one LF, the whole between double quotes.
AnsiString CopyLineBreaks(std::string_view text);

// X: the most TAB-separated fields in a line; Y: the number of CR line breaks
// less the number of empty lines.
host::TPoint PasteSize(std::string_view block);

}  // namespace grid
