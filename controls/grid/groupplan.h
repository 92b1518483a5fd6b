// Grouping and sub-grouping planned over the cell store (cellstore.h),
// without the grid: where the header, summary and sub-header rows go, as one
// row plan (rowplan.h) and the marks to set once it is applied. The grid's
// Group and SubGroup apply a plan to themselves (zurivivnodes.cpp): the row
// plan, then the nodes, levels, texts, colours and merges.
//
// Rows in a plan are displayed rows: "old" ones as the store stands when
// planned, "new" ones after the row plan.
#pragma once
#include <utility>
#include <vector>

#include "controls/grid/cellstore.h"

namespace grid {

struct TGroupPlan {
  // The row plan: new displayed row i is old row Src[i], or a new row (-1).
  std::vector<int> Src;
  // One group per run of equal values of the column: its header row (new),
  // the rows its node spans (the header's own included), and the value.
  struct TRun { int Header, Span; AnsiString Value; };
  std::vector<TRun> Runs;
  // The summary row after each group (new rows), when summaries are asked.
  std::vector<int> Summaries;
};

// Group(aCol): the normal rows (between the fixed rows and the footers),
// stably sorted by the column's text when sortByColumn, a header row before
// each run of equal values and a summary row after it when summary. No
// normal rows: an empty plan.
TGroupPlan PlanGroup(const ICellStore& cells, int aCol, bool sortByColumn, bool summary);

struct TSubGroupPlan {
  // The row plan; it puts rows in only when Heads or SummaryAt say so (an
  // identity plan otherwise).
  std::vector<int> Src;
  // Old rows whose cell of the column the walk empties (the value moves to
  // the sub-header), to be emptied before the row plan is applied.
  std::vector<int> Cleared;
  // A sub-header row put in (new row), the value it shows and the level of
  // the node it lies in (-1: none), which its own row takes.
  struct THead { int Pos, Level; AnsiString Value; };
  std::vector<THead> Heads;
  // An existing node (old row) that the rows put in inside or at the end of
  // its span join: its span as it stood and how many rows joined it. Once
  // the plan is applied its span is at least Span + Count (a row put in at a
  // span's end is not stretched over by the plan) and its child count grows
  // by Count.
  struct TGrow { int Node, Span, Count; };
  std::vector<TGrow> Grow;
  // The sub-group nodes to add (new row, span).
  std::vector<std::pair<int, int>> SubNodes;
  // The last sub-header, which takes the header colours without the RGB
  // conversion of the others; -1 when the walk closed none at its end.
  int LastHead = -1;
  // The summary row put in after the walk (new row); -1 for none.
  int SummaryAt = -1;
  // Where the walk ended (a new row), and whether it ended on the final
  // summary row of the groups or found no row to start a sub-group at:
  // then the caller makes the one group of two at WalkEnd itself.
  int WalkEnd = 0;
  bool EndedOnSummary = false;
  bool Started = false;
};

// SubGroup(aCol): a sub-header before each run of equal values of the
// column among the rows of the groups, the column's value moved into the
// next column of the sub-header and emptied in the rows; a summary row at
// the end when summary. Contracted nodes stay as they are.
TSubGroupPlan PlanSubGroup(const ICellStore& cells, int aCol, bool summary);

}  // namespace grid
