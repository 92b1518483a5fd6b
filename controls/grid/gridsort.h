// Sorting rows over the cell store (cellstore.h), without the grid: the
// comparison of two cells by a column's sort style, and the order of a range
// of displayed rows by one column (with tie-breaks on the columns to its
// right) or by an index list of columns, each with its direction. The grid's
// QSort, QSortIndexed, QSortGroup and QUnSort (zurivivsort.cpp) ask for an
// order here and move their rows into it with SortSwapRows.
//
// Each column's style is decided once per sort, from the whole column, and
// every text is turned into its key once (a number, a date, a folded text):
// a comparison then costs a key comparison, the order is a strict weak
// ordering whatever the cells hold, and rows that compare equal keep their
// order (the sort is stable).
#pragma once
#include <functional>
#include <vector>

#include "controls/grid/cellstore.h"
#include "controls/grid/sortsettings.h"

namespace grid {

enum TSortStyle {
  ssAutomatic, ssAlphabetic, ssNumeric, ssDate, ssAlphaNoCase, ssAlphaCase, ssShortDateEU, ssShortDateUS,
  ssCustom, ssFinancial, ssAnsiAlphaCase, ssAnsiAlphaNoCase, ssRaw, ssHTML, ssImages, ssCheckBox, ssUnicode,
  ssAlphaNumeric, ssAlphaNumericNoCase
};

// What a sort reads of the cells. Rows are real rows of the store. The
// defaults answer from the store alone (stored text, no kinds, no events);
// the grid answers with its display texts, cell kinds and events.
class TSortSource {
public:
  explicit TSortSource(const ICellStore& store) : FStore(store) {}
  virtual ~TSortSource() = default;
  const ICellStore& Store() const { return FStore; }
  // The text a comparison reads (the grid's display text).
  virtual AnsiString Text(int col, int row) const { return FStore.CellText(col, row); }
  // The stored text, handed to a custom comparison when the display texts
  // are not to be used.
  virtual AnsiString StoredText(int col, int row) const { return FStore.CellText(col, row); }
  virtual bool IsCheckBox(int col, int row) const { (void)col; (void)row; return false; }
  virtual bool Checked(int col, int row) const { (void)col; (void)row; return false; }
  virtual int ImageIndex(int col, int row) const { (void)col; (void)row; return -1; }
  virtual WideString WideText(int col, int row) const;
  // The column's style, prefix and suffix (the grid's GetColFormat); style
  // comes in with the settings' default.
  virtual void Format(int col, TSortStyle& style, AnsiString& prefix, AnsiString& suffix) const {
    (void)col; (void)style; (void)prefix; (void)suffix;
  }
  // ssCustom and ssRaw: the application's answer, 0 when it gives none.
  virtual int CustomCompare(const AnsiString& a, const AnsiString& b) const { (void)a; (void)b; return 0; }
  virtual int RawCompare(int col, int row1, int row2) const { (void)col; (void)row1; (void)row2; return 0; }
  // A column that sorting ignores compares equal everywhere.
  virtual bool Ignored(int col) const { (void)col; return false; }
  // Whether ssCustom gets the texts of Text (else StoredText).
  bool VirtualCells = true;

private:
  const ICellStore& FStore;
};

struct TSortKey {
  int Col;
  bool Descending;
};

struct TSortRequest {
  // In priority order. A column sort lists its column and then, with Full,
  // every column to its right in the same direction.
  std::vector<TSortKey> Keys;
  bool IgnoreBlanks = false;
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;
  bool IgnoreCase = false;
  // The displayed rows to sort, both included.
  int FromRow = 0, ToRow = -1;
};

// The keys of a column sort on col: col, then with full each column to its
// right up to the store's last column (hidden ones included).
std::vector<TSortKey> ColumnSortKeys(const ICellStore& store, int col, bool descending, bool full);

// The new order of the displayed rows FromRow..ToRow: entry i is the
// displayed row that goes to FromRow + i. An empty range gives no entries.
std::vector<int> SortOrder(const TSortSource& source, const TSortRequest& request);

// The style the sort gives a column (ssAutomatic and the alpha-numeric
// styles resolved) over the displayed rows of the request.
TSortStyle ResolveStyle(const TSortSource& source, const TSortRequest& request, int col);

// One pair of cells as a sort compares them (1: the first is greater),
// the style decided from the two cells alike, so Compare(a, b) is always
// -Compare(b, a). Direction turns only the blank placement, which stays
// first or last whatever the direction.
int CompareCells(const TSortSource& source, const TSortRequest& options, int col, int row1, int row2,
                 bool descending);

// The number a text counts as for the numeric styles: prefix and suffix
// taken out (their first occurrence), with financial the thousand
// separators, the locale's decimal separator read as ".". A text that is not
// a number as a whole counts as the number it starts with ("12 kg" is 12,
// "-1.5x" is -1.5), or 0 when it starts with none.
double SortNumber(std::string_view text, std::string_view prefix, std::string_view suffix, bool financial);

// The order that puts rows back where a cross reference says they were:
// xref[i] is the original place of the row now at i; the result lists, for
// each place, the row now holding it.
std::vector<int> UnSortOrder(const std::vector<int>& xref);

}  // namespace grid
