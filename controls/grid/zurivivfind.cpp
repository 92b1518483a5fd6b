// The grid's find, replace, prefix search and highlighting, as adapters
// over the find collaborator (gridfind.h) and the markup's HiLight and
// UnHiLight. They read and write a cell's stored text: the display hooks
// would otherwise be written back into the cells, and a covered cell of a
// merged area (which shows its base cell's text) is never matched, marked
// or overwritten.
#include <algorithm>

#include "controls/common/htmlengine.h"
#include "controls/common/textutils.h"
#include "controls/grid/zuriviv.h"
#include "host/rtl/sysutils.h"

namespace grid {

using namespace host;

namespace {
// Hilight and UnHilight methods wrap and strip text with the first tag, Mark and UnMark methods
// with the second, so removing one kind of marking leaves the other in place.
const AnsiString kHiTag = "hi", kMarkTag = "e";
}

// A cell is covered when its base cell is some other cell. For example, in an area based at (2,3)
// that spans two columns, (3,3) has base (2,3) and is covered, while (2,3) is not. Without
// possible merges no cell is covered.
bool TZidAdorezErav::IsCoveredCell(int aCol, int aRow) const {
  if (!MayHaveMerges()) return false;
  const TPoint b = BaseCell(aCol, aRow);
  return b.X != aCol || b.Y != aRow;
}

// Tests one cell against the search state that FindInternal stored in FFindParams, FFindText and
// FFindWideText. With fnIncludeHiddenColumns, aCol is used as a stored column as it is; otherwise
// it is first remapped from the displayed column.
bool TZidAdorezErav::MatchCell(int aCol, int aRow, bool aWide) {
  const int c = Has(FFindParams, fnIncludeHiddenColumns) ? aCol : RemapCol(aCol);
  AnsiString t;
  if (Has(FFindParams, fnIncludeHiddenRows)) {
    TGridCellStore store(*this);
    // Coverage is checked only for a shown row, at its remapped index. A hidden row's stored text
    // is tested without the merge check.
    if (!IsHiddenRow(aRow) && IsCoveredCell(c, RemapRow(aRow))) return false;
    t = store.CellText(c, aRow);
  } else {
    if (IsCoveredCell(c, aRow)) return false;
    t = GetGridCell(c, aRow);
  }
  if (!aWide) return MatchFindText(t, FFindText, FFindParams);
  const WideString w = common::DecodeWideStr(t);
  // A wide search text of just two double quotes matches only an empty cell.
  if (FFindWideText == u"\"\"") return w.empty();
  const int p = common::StrPosWide(FFindWideText, w);
  // p is a 1-based position, and 0 means no match. Searching "bc" in "abc" gives 2, which
  // fnMatchStart rejects.
  if (p == 0 || (Has(FFindParams, fnMatchStart) && p != 1)) return false;
  return !Has(FFindParams, fnMatchFull) || w == FFindWideText;
}

// Sets the search state, builds the rectangle to scan and hands each cell to MatchCell. Hidden
// columns and hidden rows widen the right and bottom edges by their counts. For example, ColCount
// 5 and FixedCols 1 give columns 1..4, or 1..6 with two hidden columns included.
TPoint TZidAdorezErav::FindInternal(TPoint aStart, const AnsiString& aText, const WideString& aWideText, bool aWide,
                                    TFindParameters aParams, bool wrap) {
  // These must be set before ScanCells runs, because MatchCell reads them for each cell.
  FFindParams = aParams;
  FFindText = FindTextFor(aText, aParams);
  FFindWideText = aWideText;
  // With no normal column or no normal row there is nothing to search, and the not-found point is
  // returned.
  if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() <= FixedRows() + FixedFooters()) return {-1, -1};
  TFindScan scan;
  scan.Params = aParams;
  scan.Wrap = wrap;
  if (Has(aParams, fnIncludeFixed)) {
    scan.Col0 = 0, scan.Col1 = ColCount() - 1, scan.Row0 = 0, scan.Row1 = RowCount() - 1;
  } else {
    scan.Col0 = FixedCols(), scan.Col1 = ColCount() - FixedRightCols() - 1;
    scan.Row0 = FixedRows(), scan.Row1 = RowCount() - FixedFooters() - 1;
  }
  // The selection replaces the rectangle chosen above, even when fixed cells were asked for.
  if (Has(aParams, fnSelectedCells)) {
    const TGridRect s = Selection();
    scan.Col0 = s.Left, scan.Col1 = s.Right, scan.Row0 = s.Top, scan.Row1 = s.Bottom;
  }
  if (Has(aParams, fnIncludeHiddenColumns)) scan.Col1 += NumHiddenColumns();
  if (Has(aParams, fnIncludeHiddenRows) && FNodeCount > 0) scan.Row1 += NumHiddenRows();
  scan.Start = aStart;
  scan.CurCol = Col();
  scan.CurRow = Row();
  scan.PresetCol = FFindPresetCol;
  scan.PresetRow = FFindPresetRow;
  const TPoint found = ScanCells(
      scan, [&](int c, int r) { return MatchCell(c, r, aWide); }, [&](int c) { return IsIgnoredColumn(c); },
      [&](int r) { ExportNotification(esExportNewRow, r); });
  // On a miss FFindPos keeps its earlier value.
  if (found.X < 0) return found;
  FFindPos = found;
  if (Has(aParams, fnAutoGoto)) GotoFound(found, aParams);
  return found;
}

// Moves the cursor to a found cell. A row hidden inside a contracted node first has that node
// expanded, then is converted to its displayed index; a row still outside the grid is ignored.
void TZidAdorezErav::GotoFound(TPoint found, TFindParameters aParams) {
  int row = found.Y;
  if (Has(aParams, fnIncludeHiddenRows) && NumHiddenRows() > 0 && FNodeCount > 0 && IsHiddenRow(row)) {
    // The contracted node that hides the row: the nearest node row above it
    // whose span reaches it.
    TGridCellStore store(*this);
    for (int n = row - 1; n >= 0; --n) {
      const int span = store.NodeSpan(n);
      // A node at row n covers rows n+1..n+span-1. A node at 10 with span 4 reaches row 13 (4 > 3)
      // but not row 14 (4 > 4 fails).
      if (span > row - n && store.NodeContracted(n)) {
        ExpandNode(n);
        break;
      }
    }
    row = DisplRowIndex(found.Y);
  }
  if (row < 0 || row >= RowCount()) return;
  // Under disjunct row selection only the found row is selected; otherwise the found cell is
  // focused.
  if (FMouseActions->GetDisjunctRowSelect()) {
    ClearRowSelect();
    SetRowSelect(row, true);
    SetRow(row);
  } else if (found.X >= 0 && found.X < ColCount()) {
    FocusCell(found.X, row, true);
  }
}

// Brackets a wrapping search with start and end export notifications, while ScanCells reports each
// new row.
TPoint TZidAdorezErav::Find(TPoint aStart, const AnsiString& aText, TFindParameters aParams) {
  ExportNotification(esExportStart, -1);
  const TPoint p = FindInternal(aStart, aText, WideString(), false, aParams, true);
  ExportNotification(p.X < 0 ? esExportDone : esExportFail, -1);
  return p;
}

TPoint TZidAdorezErav::FindWide(TPoint aStart, const WideString& aText, TFindParameters aParams) {
  ExportNotification(esExportStart, -1);
  const TPoint p = FindInternal(aStart, AnsiString(), aText, true, aParams, true);
  ExportNotification(p.X < 0 ? esExportDone : esExportFail, -1);
  return p;
}

// The start {-1,-1} lies before every cell, and the result is kept for FindNext.
TPoint TZidAdorezErav::FindFirst(const AnsiString& aText, TFindParameters aParams) {
  FFindPos = Find({-1, -1}, aText, aParams);
  return FFindPos;
}

// After a failed search FFindPos is {-1,-1}, so the next call begins again from the first cell.
TPoint TZidAdorezErav::FindNext() {
  // FFindText is kept upper-cased without fnMatchCase; upper-casing it again
  // changes nothing.
  FFindPos = Find(FFindPos, FFindText, FFindParams);
  return FFindPos;
}

// Returns the number of cells rewritten. Each pass starts from the previous hit, so the scan moves
// on past it.
int TZidAdorezErav::Replace(const AnsiString& aText, const AnsiString& aNewText, TFindParameters aParams) {
  // One pass over the cells: the scan does not go round from the first
  // cell again, so a new text that holds the searched one (or still
  // matches the expression) is not found and replaced for ever.
  int count = 0;
  TPoint pos{-1, -1};
  for (;;) {
    ExportNotification(esExportStart, -1);
    // The parameters are a bit set, and clearing fnAutoGoto keeps the cursor from jumping to every
    // hit while replacing.
    pos = FindInternal(pos, aText, WideString(), false, aParams & ~(1u << fnAutoGoto), false);
    ExportNotification(pos.X < 0 ? esExportDone : esExportFail, -1);
    if (pos.X < 0) break;
    const int c = Has(aParams, fnIncludeHiddenColumns) ? pos.X : RemapCol(pos.X);
    // A hidden row has no displayed cell, so its stored text is rewritten directly in the store
    // and it is not marked modified.
    if (Has(aParams, fnIncludeHiddenRows) && IsHiddenRow(pos.Y)) {
      TGridCellStore store(*this);
      store.SetCellText(c, pos.Y, StringReplaceAll(store.CellText(c, pos.Y), aText, aNewText, true));
    } else {
      // With hidden rows included, pos.Y is remapped the same way MatchCell remaps a shown row.
      const int r = Has(aParams, fnIncludeHiddenRows) ? RemapRow(pos.Y) : pos.Y;
      SetCellEx(c, r, StringReplaceAll(GetGridCell(c, r), aText, aNewText, true));
      if (FShowModified->Enabled) SetRowModified(r, true);
    }
    ++count;
  }
  return count;
}

// Returns the first normal row whose stripped text in the search column starts with aPrefix, or
// -1. The column is the first normal one, or the sort column when sorting is shown. Only the cell
// text is upper-cased, so aPrefix must already be upper-case to match.
int TZidAdorezErav::Search(const AnsiString& aPrefix) {
  if (RowCount() <= 1) return -1;
  int col = FixedCols();
  if (FSortSettings->GetShow()) {
    if (!FSortSettings->IndexShow) col = FSortSettings->Column;
    else if (FSortIndexes->Count() > 0) col = FSortIndexes->GetSortColumns(0);
  }
  if (col < 0) return -1;
  for (int r = FixedRows(); r < RowCount(); ++r) {
    const AnsiString t = GetStrippedCell(col, r);
    // A prefix longer than the text gives the whole text back, which cannot equal it.
    if (AnsiUpperCase(t.substr(0, aPrefix.size())) == aPrefix) return r;
  }
  return -1;
}

// ---- highlighting --------------------------------------------------------------------

void TZidAdorezErav::ChangeCells(int fromCol, int fromRow, int toCol, int toRow,
                                 const std::function<AnsiString(const AnsiString&)>& change) {
  // Bounds are inclusive, and covered cells are skipped so the base cell's text is changed only
  // once.
  for (int r = fromRow; r <= toRow; ++r)
    for (int c = fromCol; c <= toCol; ++c) {
      if (IsCoveredCell(c, r)) continue;
      const AnsiString& old = GetGridCell(c, r);
      AnsiString now = change(old);
      // Writing only changed texts spares SetCellEx, and its modified marks, on cells where
      // nothing was found.
      if (now != old) SetCellEx(c, r, now);
    }
}

void TZidAdorezErav::MarkCells(const AnsiString& aText, const AnsiString& aTag, bool doCase, int fromCol, int fromRow,
                               int toCol, int toRow) {
  ChangeCells(fromCol, fromRow, toCol, toRow,
              [&](const AnsiString& t) { return common::HiLight(t, aText, aTag, doCase); });
}

void TZidAdorezErav::UnMarkCells(const AnsiString& aTag, int fromCol, int fromRow, int toCol, int toRow) {
  ChangeCells(fromCol, fromRow, toCol, toRow, [&](const AnsiString& t) { return common::UnHiLight(t, aTag); });
}

// With doFixed the whole grid is covered, and hidden columns are added only with hiddenAlways;
// otherwise only normal cells, with hidden columns added when hiddenCols is set. For example,
// ColCount 6, FixedCols 1, FixedRightCols 1 and two hidden columns give columns 1..6 for normal
// cells, or 0..7 for the whole grid.
TGridRect TZidAdorezErav::MarkRange(bool doFixed, bool hiddenCols, bool hiddenAlways) const {
  const int hidden = hiddenCols ? NumHiddenColumns() : 0;
  if (doFixed) return {0, 0, ColCount() - 1 + (hiddenAlways ? hidden : 0), RowCount() - 1};
  return {FixedCols(), FixedRows(), ColCount() - FixedRightCols() - 1 + hidden, RowCount() - FixedFooters() - 1};
}

void TZidAdorezErav::HilightInCell(bool doCase, int aCol, int aRow, const AnsiString& aText) {
  MarkCells(aText, kHiTag, doCase, aCol, aRow, aCol, aRow);
}
void TZidAdorezErav::MarkInCell(bool doCase, int aCol, int aRow, const AnsiString& aText) {
  MarkCells(aText, kMarkTag, doCase, aCol, aRow, aCol, aRow);
}
void TZidAdorezErav::HilightInCol(bool doFixed, bool doCase, int aCol, const AnsiString& aText) {
  const TGridRect g = MarkRange(doFixed, false, false);
  MarkCells(aText, kHiTag, doCase, aCol, g.Top, aCol, g.Bottom);
}
void TZidAdorezErav::MarkInCol(bool doFixed, bool doCase, int aCol, const AnsiString& aText) {
  const TGridRect g = MarkRange(doFixed, false, false);
  MarkCells(aText, kMarkTag, doCase, aCol, g.Top, aCol, g.Bottom);
}
void TZidAdorezErav::HilightInRow(bool doFixed, bool doCase, int aRow, const AnsiString& aText) {
  const TGridRect g = MarkRange(doFixed, false, false);
  MarkCells(aText, kHiTag, doCase, g.Left, aRow, g.Right, aRow);
}
void TZidAdorezErav::MarkInRow(bool doFixed, bool doCase, int aRow, const AnsiString& aText) {
  const TGridRect g = MarkRange(doFixed, false, false);
  MarkCells(aText, kMarkTag, doCase, g.Left, aRow, g.Right, aRow);
}
void TZidAdorezErav::HilightInGrid(bool doFixed, bool doCase, const AnsiString& aText) {
  const TGridRect g = MarkRange(doFixed, true, false);
  MarkCells(aText, kHiTag, doCase, g.Left, g.Top, g.Right, g.Bottom);
}
void TZidAdorezErav::MarkInGrid(bool doFixed, bool doCase, const AnsiString& aText) {
  const TGridRect g = MarkRange(doFixed, false, false);
  MarkCells(aText, kMarkTag, doCase, g.Left, g.Top, g.Right, g.Bottom);
}
void TZidAdorezErav::UnHilightInCell(int aCol, int aRow) { UnMarkCells(kHiTag, aCol, aRow, aCol, aRow); }
void TZidAdorezErav::UnMarkInCell(int aCol, int aRow) { UnMarkCells(kMarkTag, aCol, aRow, aCol, aRow); }
void TZidAdorezErav::UnHilightInCol(bool doFixed, int aCol) {
  const TGridRect g = MarkRange(doFixed, false, false);
  UnMarkCells(kHiTag, aCol, g.Top, aCol, g.Bottom);
}
void TZidAdorezErav::UnMarkInCol(bool doFixed, int aCol) {
  const TGridRect g = MarkRange(doFixed, false, false);
  UnMarkCells(kMarkTag, aCol, g.Top, aCol, g.Bottom);
}
// Removal reaches the hidden columns both with and without fixed cells.
void TZidAdorezErav::UnHilightInRow(bool doFixed, int aRow) {
  const TGridRect g = MarkRange(doFixed, true, true);
  UnMarkCells(kHiTag, g.Left, aRow, g.Right, aRow);
}
void TZidAdorezErav::UnMarkInRow(bool doFixed, int aRow) {
  const TGridRect g = MarkRange(doFixed, true, true);
  UnMarkCells(kMarkTag, g.Left, aRow, g.Right, aRow);
}
void TZidAdorezErav::UnHilightInGrid(bool doFixed) {
  const TGridRect g = MarkRange(doFixed, true, true);
  UnMarkCells(kHiTag, g.Left, g.Top, g.Right, g.Bottom);
}
void TZidAdorezErav::UnMarkInGrid(bool doFixed) {
  const TGridRect g = MarkRange(doFixed, true, true);
  UnMarkCells(kMarkTag, g.Left, g.Top, g.Right, g.Bottom);
}
// These work on a given text only and touch no cell.
AnsiString TZidAdorezErav::HilightText(bool doCase, const AnsiString& aText, const AnsiString& aHighlight) {
  return common::HiLight(aText, aHighlight, kHiTag, doCase);
}
AnsiString TZidAdorezErav::MarkText(bool doCase, const AnsiString& aText, const AnsiString& aHighlight) {
  return common::HiLight(aText, aHighlight, kMarkTag, doCase);
}
AnsiString TZidAdorezErav::UnHilightText(const AnsiString& aText) { return common::UnHiLight(aText, kHiTag); }
AnsiString TZidAdorezErav::UnMarkText(const AnsiString& aText) { return common::UnHiLight(aText, kMarkTag); }

}  // namespace grid
