// Filtering rows over the cell store (cellstore.h), without the grid: the
// row test of a list of filter conditions, the rows a filter hides, and the
// value list of a column's filter drop-down. The grid's MatchFilter,
// ApplyFilter and GetFilter (zurivivfilter.cpp) are adapters over it.
#pragma once
#include <functional>
#include <string_view>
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
  // The same text as a view: of the stored text itself where the condition
  // tests it as it stands, so that a pass over 10^6 rows copies none; else
  // of scratch, which it fills.
  virtual std::string_view TextView(const TFilterCondition& c, int row, AnsiString& scratch) const;

private:
  const ICellStore& FStore;
};

// The conditions made ready for a pass over many rows: each one's literal
// form and upper-cased text read once, not once per row. The verdict is
// MatchConditions's.
class TFilterTest {
public:
  explicit TFilterTest(const std::vector<TFilterCondition>& conditions);
  // view(condition, scratch) gives the text the condition tests, as a view
  // that holds until the next call.
  template <class View>
  bool Passes(View&& view) const {
    bool result = true;
    for (const TReady& r : FReady)
      if (!Combine(r.C.Operation, Match(r, view(r.C, FScratch)), result)) return false;
    return result;
  }

private:
  struct TReady {
    TFilterCondition C;
    bool Literal = false;
    AnsiString Value;   // the literal value, or for fcRow the upper-cased condition
  };
  static bool Match(const TReady& r, std::string_view text);
  // Folds match into result as the operation says; false when the test
  // ends here (a failing foSHORT condition).
  static bool Combine(TFilterOperation op, bool match, bool& result) {
    switch (op) {
      case foSHORT:
        result = match;
        return match;
      case foNONE: result = match; break;
      case foAND: result = result && match; break;
      case foXOR: result = result != match; break;
      case foOR: result = result || match; break;
    }
    return true;
  }
  std::vector<TReady> FReady;
  mutable AnsiString FScratch;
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
// The same for the conditions over a text source, each text read as a view.
std::vector<int> FailingRows(const std::vector<TFilterCondition>& conditions, const TFilterSource& source);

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
