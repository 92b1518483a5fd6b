// Structural row changes as one plan over the cell store, written without
// the grid: removing, inserting, grouping and ungrouping rows all become a
// list "new displayed row i is old displayed row Src[i], or a new empty row
// (-1)", applied in one pass to the row handles, the row heights and the
// hidden rows. The companions that live in the property objects (node
// spans, node levels, merged areas) are kept in step by the same plan.
//
// Hidden rows keep their place among the displayed rows: a hidden row sits
// before the displayed row that followed it, and before any new rows put in
// directly ahead of that row.
#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "controls/grid/cellprops.h"
#include "controls/grid/cellgraphic.h"
#include "controls/grid/indexmaps.h"

namespace grid {

struct TRowPlanResult {
  std::vector<int> NewPos;        // old displayed row -> new displayed row, -1 removed
  std::vector<int> RealMap;       // old real row -> new real row, -1 removed; may be left
                                  // empty when no row is hidden (it would equal NewPos)
  const std::vector<int>& Real() const { return RealMap.empty() ? NewPos : RealMap; }
  std::vector<int> Boundary;      // old displayed slot s (0..old count) -> new rows before it;
                                  // empty when no hidden row or merged area needed it
};

class TRowPlan {
public:
  // The rows the plan starts from: the store's row handles (rows past
  // oldCount are kept after the plan's rows), the displayed heights and the
  // hidden rows.
  TRowPlan(std::vector<host::TGridRowData>& rows, std::vector<int> heights, int oldCount,
           THiddenRows& hidden)
      : FRows(rows), FHeights(std::move(heights)), FOldCount(oldCount), FHidden(hidden) {}

  // Handed each row the plan leaves out, before its handle is dropped, so
  // that its property objects and kinds are freed.
  std::function<void(int oldRow, host::TGridRowData& data)> OnDropRow;
  // Makes the column-0 property object of a new row (its level is raised
  // when it lands inside a node).
  std::function<TCellProperties*(int newRow)> OnNewProps;
  int DefaultHeight = 24;
  // What the plan must look for in the rows' property objects; a grid
  // without nodes or merged areas skips the survey of every row.
  bool SurveyNodes = true;
  bool SurveyMerges = true;
  // Height of new rows by position (DefaultHeight when not set).
  std::function<int(int newRow)> NewHeight;

  // src: one entry per new displayed row. Old rows may appear at most once.
  TRowPlanResult Apply(const std::vector<int>& src);

  const std::vector<int>& Heights() const { return FHeights; }
  std::vector<int> TakeHeights() { return std::move(FHeights); }

private:
  struct TNodeMark { TCellGraphic* Node; int Real, Span; };   // Real: old real row
  struct TMergeMark { TCellProperties* Base; int Col, Row, SpanX, SpanY; };
  void Survey(const std::vector<int>& oldRealOf, std::vector<TNodeMark>& nodes,
              std::vector<TMergeMark>& merges) const;
  void FixMerges(const std::vector<TMergeMark>& merges, const TRowPlanResult& res);
  TCellProperties* PropsAt(int col, int row) const;
  // Hands the rows set aside to OnDropRow and frees their handles.
  void DropSetAside();
  TRowPlanResult Plan(const std::vector<int>& src);

  std::vector<host::TGridRowData>& FRows;
  std::vector<int> FHeights;
  int FOldCount;
  THiddenRows& FHidden;
  std::vector<std::pair<int, host::TGridRowData>> FDropped;   // old row, its data
};

// A node in column 0 of a row's data, if any.
TCellGraphic* RowNode(const host::TGridRowData& row);

}  // namespace grid
