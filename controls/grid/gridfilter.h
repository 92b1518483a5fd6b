// Filtering rows over the cell store (cellstore.h), without the grid: the
// row test of a list of filter conditions, the rows a filter hides, and the
// value list of a column's filter drop-down. The grid's MatchFilter,
// ApplyFilter and GetFilter (zurivivfilter.cpp) are adapters over it.
#pragma once
#include <functional>
#include <vector>

#include "controls/grid/cellstore.h"

namespace grid {

enum TFilterCells { fcVirtual, fcNormal, fcStripHTML, fcCalculated, fcRow };
enum TFilterOperation { foSHORT, foNONE, foAND, foXOR, foOR };

// One condition, as the grid's TFilterData holds it.
struct TFilterCondition {
  int Column = 0;                 // real column
  AnsiString Condition;           // a filter expression; empty passes every row
  bool CaseSensitive = true;
  TFilterCells Data = fcVirtual;
  AnsiString Prefix, Suffix;
  TFilterOperation Operation = foSHORT;
};

// The text a condition tests, by real row. The defaults read the store's
// stored text; fcRow joins a row's cells, each ending CR LF.
class TFilterSource {
public:
  explicit TFilterSource(const ICellStore& store) : FStore(store) {}
  virtual ~TFilterSource() = default;
  const ICellStore& Store() const { return FStore; }
  virtual AnsiString Text(const TFilterCondition& c, int row) const;

private:
  const ICellStore& FStore;
};

// The conditions' verdict on a text source: each condition's match combined
// with the result so far by its operation; a failing foSHORT condition ends
// the test. A matcher that raises counts as no match.
bool MatchConditions(const std::vector<TFilterCondition>& conditions,
                     const std::function<AnsiString(const TFilterCondition&)>& text);

// The normal displayed rows (between the fixed rows and the footers) that
// fail the test, ascending. progress, when set, is told after each row how
// many were tested out of how many.
std::vector<int> FailingRows(const ICellStore& store, const std::function<bool(int displRow)>& passes,
                             const std::function<void(int done, int total)>& progress = {});

// The value list of a column: every normal row's text (hidden rows
// included), trimmed, sorted and without case-blind duplicates, each as a
// drop-down entry (FilterValueEntry).
std::vector<AnsiString> ColumnFilterEntries(const ICellStore& store, int col,
                                            const std::function<AnsiString(int col, int row)>& text);

// A listed value as a drop-down entry: a plain value as it stands; a value
// with blanks as "value" = the value in double quotes; a value that holds
// "=" or a character with a meaning in filter expressions (or is empty) as
// "value=" and its literal condition (LiteralCondition).
AnsiString FilterValueEntry(const AnsiString& value);

// The condition that passes exactly the cells whose text is value (case as
// the condition's flag says): "=" and the value in double quotes, its own
// quotes doubled. The filter expressions have no escape for their wildcard,
// negation and comparison characters, so the grid's filter tests this form
// before it hands a condition to the matcher.
AnsiString LiteralCondition(const AnsiString& value);
bool ReadLiteral(const AnsiString& condition, AnsiString& value);

// An entry split into the name the list shows and its condition: at the
// first "=", or, for an entry whose condition is quoted, at the "=" that
// opens the quoted condition (so a listed value may itself hold "=").
void SplitFilterEntry(const AnsiString& entry, AnsiString& name, AnsiString& condition);

}  // namespace grid
