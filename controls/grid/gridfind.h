// Finding cells without the grid: the find parameters, the test of one
// cell's text against a search text, and the scan over a range of cells by
// rows or by columns, forwards or backwards. The grid's Find, FindNext,
// Replace and MatchCell (zurivivfind.cpp) are adapters over it.
#pragma once
#include <functional>
#include <string_view>

#include "controls/grid/gridtypes.h"
#include "host/rtl/strings.h"

namespace grid {

enum TFindParameter {
  fnMatchCase, fnMatchFull, fnMatchRegular, fnDirectionLeftRight, fnMatchStart, fnFindInCurrentRow,
  fnFindInCurrentCol, fnIncludeFixed, fnAutoGoto, fnIgnoreHTMLTags, fnBackward, fnIncludeHiddenColumns,
  fnFindInPresetCol, fnFindInPresetRow, fnSelectedCells, fnIncludeHiddenRows
};
// A set of TFindParameter, bit n for member n.
using TFindParameters = unsigned;
constexpr TFindParameters FindSet(std::initializer_list<TFindParameter> l) {
  TFindParameters s = 0;
  for (TFindParameter p : l) s |= 1u << p;
  return s;
}
constexpr bool Has(TFindParameters s, TFindParameter p) { return (s >> p) & 1u; }

// The search text as a scan keeps it: upper-cased (by the locale) unless
// fnMatchCase.
AnsiString FindTextFor(const AnsiString& text, TFindParameters params);

// One cell's text against the search text of FindTextFor: "" (two
// double-quote characters) finds empty cells; with fnMatchRegular the text
// is a filter expression; otherwise the search text must occur (at the
// start with fnMatchStart, as the whole text with fnMatchFull).
bool MatchFindText(std::string_view cellText, const AnsiString& findText, TFindParameters params);

// The scan. Range and restrictions as the caller worked them out; current
// and preset cells for the fnFindIn... restrictions.
struct TFindScan {
  int Col0 = 0, Col1 = -1, Row0 = 0, Row1 = -1;
  TPoint Start{-1, -1};
  TFindParameters Params = 0;
  int CurCol = 0, CurRow = 0, PresetCol = 0, PresetRow = 0;
  // Without wrap the scan ends at the end of the range instead of going
  // round from its first cell (a replace passes over the cells once).
  bool Wrap = true;
};

// The first cell from the start (the start itself when it is (-1, -1),
// else one step after it) that matches; (-1, -1) when none. newCell is told
// of each row before a cell is tested; ignored columns are passed over in a
// scan by rows.
TPoint ScanCells(const TFindScan& scan, const std::function<bool(int col, int row)>& matches,
                 const std::function<bool(int col)>& ignored = {},
                 const std::function<void(int row)>& newCell = {});

}  // namespace grid
