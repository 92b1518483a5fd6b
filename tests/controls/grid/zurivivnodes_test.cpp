// Nodes of the row tree, expanding and contracting, grouping by a column,
// ungrouping, sub-grouping and the group calculations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using Strs = std::vector<std::string>;

// Each test builds its own grid on the fixture's headless form. The grid is created here but is
// not given a parent or a size, so these tests work only on its cells and rows.
class Nodes : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  // Row 0 is the header row; each further row gets its cells from one string
  // of the form "a|b|c" (columns 1, 2, ...).
  void Fill(const Strs& rows, int cols = 4) {
    // Row 0 becomes the single fixed header row, holding "H1", "H2", … above columns 1 and up.
    // Column 0 stays without text.
    G->SetColCount(cols);
    G->SetRowCount(static_cast<int>(rows.size()) + 1);
    G->SetFixedRows(1);
    for (int c = 1; c < cols; ++c) G->SetCells(c, 0, "H" + std::to_string(c));
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string s = rows[i];
      int c = 1;
      size_t start = 0;
      // Splits the string at each '|'. For "A|1", the first pass puts "A" in column 1 and moves
      // start to 2. The second pass finds no bar, so substr(2, npos - 2) takes the rest, "1", into
      // column 2, and the loop stops. A row string with more parts than cols - 1 writes past the
      // column count the fixture set.
      for (;;) {
        size_t bar = s.find('|', start);
        G->SetCells(c++, static_cast<int>(i) + 1, s.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
      }
    }
  }
  Strs Column(int c) {
    Strs v;
    // Lists the displayed normal rows only, from the first row after the fixed rows. Rows hidden
    // by a contracted node or a filter are not in it.
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) v.push_back(G->Cells(c, r));
    return v;
  }
  // One letter per displayed normal row: N node, S summary, . other.
  std::string Shape() {
    std::string s;
    // A row that is both a node and a summary prints as 'N', because the node test comes first.
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) s += G->IsNode(r) ? 'N' : G->IsSummary(r) ? 'S' : '.';
    return s;
  }
  int Level(int r) {
    auto* p = static_cast<TCellProperties*>(G->GetGridObject(0, r));
    // A row with no properties object counts as level 0, the same as a row outside every node.
    return p ? p->NodeLevel : 0;
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(Nodes, LevelsOfNestedNodes) {
  Fill({"a", "b", "c", "d", "e"});
  // The node spans rows 1 to 3, so those rows get level 1. Row 2 then opens a node of span 2
  // inside it, which lifts rows 2 and 3 to level 2.
  G->AddNode(1, 3);
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(Level(3), 1);
  EXPECT_EQ(Level(4), 0);
  G->AddNode(2, 2);
  EXPECT_EQ(Level(1), 1);
  EXPECT_EQ(Level(2), 2);
  EXPECT_EQ(Level(3), 2);
  EXPECT_EQ(G->GetParentRow(3), 2);
  EXPECT_EQ(G->GetParentRow(2), 1);
  EXPECT_EQ(G->GetParentRow(4), -1);
  EXPECT_EQ(G->GetNodeSpanType(3), 1) << "the last row of a span";
  // The last normal row counts as a span's end even though it belongs to no node.
  EXPECT_EQ(G->GetNodeSpanType(G->RowCount() - 1), 1) << "the last normal row, whatever its level";
  G->RemoveNode(2);
  EXPECT_EQ(Level(2), 1);
  EXPECT_EQ(Level(3), 1);
  EXPECT_EQ(G->NodeCount(), 1);
  G->CellNode()->SetNodeIndent(10);
  EXPECT_EQ(G->NodeIndent(2), 10);
}

TEST_F(Nodes, ContractingOverAContractedNodeAndExpandingShowsAll) {
  Fill({"a", "b", "c", "d", "e", "f"});
  G->AddNode(1, 5);
  G->AddNode(3, 2);
  // Node 3 covers "c" and "d", so contracting it hides "d". Contracting node 1 as well, which
  // spans rows 1 to 5, hides "b" to "e", leaving "a" and "f".
  G->ContractNode(3);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "e", "f"}));
  G->ContractNode(1);
  EXPECT_EQ(Column(1), (Strs{"a", "f"}));
  EXPECT_FALSE(G->GetNodeState(3)) << "not shown now";
  G->ExpandNode(1);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d", "e", "f"}));
  // A false node state is what the test reads as expanded, and a true one as contracted.
  EXPECT_FALSE(G->GetNodeState(3)) << "the inner node comes back expanded";
  G->ContractAll();
  EXPECT_EQ(Column(1), (Strs{"a", "f"}));
  EXPECT_TRUE(G->GetNodeState(1));
  G->ExpandAll();
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(Nodes, ExpandOneContractsTheOthers) {
  Fill({"a", "b", "c", "d", "e", "f"});
  G->AddNode(1, 3);
  G->AddNode(4, 3);
  // After ContractAll, only "a" and "d" show. With ExpandOne set, expanding the node at displayed
  // row 4 ("d") contracts the node at row 1 again.
  G->ContractAll();
  G->CellNode()->ExpandOne = true;
  G->ExpandNode(1);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d"}));
  G->ExpandNode(4);
  EXPECT_EQ(Column(1), (Strs{"a", "d", "e", "f"}));
}

// Rows of a contracted node are the node's: removing a filter level must
// not show them, and they come back in their places when it expands.
TEST_F(Nodes, RemovingAFilterLevelLeavesContractedNodesContracted) {
  Fill({"a", "b", "c", "d", "e", "f"});
  G->AddNode(2, 3);
  G->ContractNode(2);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "e", "f"}));
  // The index is a displayed row. With node 2 contracted, the rows are a(1), b(2), e(3), f(4), so
  // 4 is "f".
  G->HideRowList({4});   // a filter hides "f"
  EXPECT_EQ(Column(1), (Strs{"a", "b", "e"}));
  G->UnHideRowList();
  // The hide level is lowered directly after the unhide. The check that follows therefore sees the
  // grid with that filter level gone.
  --G->FHideLevel;
  EXPECT_EQ(Column(1), (Strs{"a", "b", "e", "f"}));
  EXPECT_TRUE(G->GetNodeState(2));
  G->ExpandNode(2);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(Nodes, ChildRowsJoinAndLeaveTheirNode) {
  Fill({"a", "b", "c", "d"});
  G->AddNode(1, 3);
  // An empty row goes in before "b", so the node's span grows from 3 to 4. The second insert,
  // after "b", makes the column read a, "", b, "", c, d.
  G->InsertChildRow(2, 0);
  EXPECT_EQ(G->GetNodeSpan(1), 4);
  EXPECT_EQ(G->GetSubNodeCount(1), 1);
  EXPECT_EQ(Level(2), 1);
  G->InsertChildRow(3, 1);   // after the last child: the span still grows
  EXPECT_EQ(G->GetNodeSpan(1), 5);
  EXPECT_EQ(Level(4), 1);
  EXPECT_EQ(Column(1), (Strs{"a", "", "b", "", "c", "d"}));
  G->RemoveChildRow(2);
  EXPECT_EQ(G->GetNodeSpan(1), 4);
  EXPECT_EQ(G->GetSubNodeCount(1), 1);
  // A header row plus five data rows.
  EXPECT_EQ(G->RowCount(), 6);
}

TEST_F(Nodes, UnderTheRowCheckBoxNoRowIsANode) {
  Fill({"a", "b", "c"});
  G->AddNode(1, 2);
  // While the row check-box option of the mouse actions is on, row 1 is not reported as a node and
  // its span reads -1. Turning the option off brings the node back unchanged.
  G->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_FALSE(G->IsNode(1));
  EXPECT_EQ(G->GetNodeSpan(1), -1);
  G->MouseActions()->SetHotmailRowSelect(false);
  EXPECT_TRUE(G->IsNode(1));
}

TEST_F(Nodes, GroupMakesHeadersNodesAndSummaries) {
  Fill({"A|1", "B|2", "A|3"});
  // Grouping on column 1 removes that column and sorts the rows by it. It puts a node row holding
  // the key before each group: N "A", "1", "3", N "B", "2".
  G->Group(1);
  EXPECT_EQ(G->GroupColumn(), 1);
  EXPECT_EQ(Shape(), "N..N.");
  EXPECT_EQ(Column(1), (Strs{"A", "1", "3", "B", "2"})) << "sorted by the column, the value in the header";
  EXPECT_EQ(G->GetNodeSpan(1), 3);
  EXPECT_EQ(G->GetNodeSpan(4), 2);
  EXPECT_EQ(G->ColCount(), 3) << "the grouped column is gone";
  EXPECT_EQ(Level(2), 1);
  G->UnGroup();
  G->Grouping()->Summary = true;
  G->Group(1);
  // With Summary on, each group ends with a summary row. For "A" that is row 4 and for "B" row 7,
  // which gives "N..SN.S".
  EXPECT_EQ(Shape(), "N..SN.S");
  G->GroupSum(1);
  // The sum is written into the summary row: 1 + 3 = 4.00 for "A", and 2.00 for "B".
  EXPECT_EQ(G->Cells(1, 4), "4.00");
  EXPECT_EQ(G->Cells(1, 7), "2.00");
  G->GroupCount(2);
  EXPECT_EQ(G->Cells(2, 4), "2");
  // Contracts the node shown at displayed row 5, the "B" header. Displayed row 6 then is B's
  // summary.
  G->ContractNode(G->RemapRowInv(5));
  G->SetCells(1, 4, "x");
  G->SetCells(1, 6, "");
  G->GroupAvg(1);
  // The average over rows "1" and "3" is 2.00. It overwrites the "x" put there just before.
  EXPECT_EQ(G->Cells(1, 4), "2.00");
  EXPECT_EQ(G->Cells(1, 6), "") << "a contracted group is not calculated";
}

TEST_F(Nodes, GroupSumWithoutSummaryWritesTheHeaders) {
  Fill({"A|1", "A|2", "B|5"});
  G->Group(1);
  G->GroupSum(1);
  // With no summary rows, the result goes into the group's node row. For "A" that is (1 + 2) =
  // 3.00, and for "B", whose node is at row 4, it is 5.00.
  EXPECT_EQ(G->Cells(1, 1), "3.00");
  EXPECT_EQ(G->Cells(1, 4), "5.00");
  G->GroupMax(1);
  EXPECT_EQ(G->Cells(1, 1), "2.00");
}

// Ungrouping puts back the column at its place with its width, its header
// text and every row's value; header and summary rows and all node marks go.
TEST_F(Nodes, GroupAndUnGroupRoundTrip) {
  // Bit 0 of the variant switches summary rows on and bit 1 merged headers. Variants 2 and 3 shut
  // every group, and 0 and 1 shut only the first.
  for (int variant = 0; variant < 4; ++variant) {
    Fill({"x|b|1", "y|a|2", "z|b|3", "w|c|4", "v|a|5"});
    G->SetColWidths(2, 91);
    G->SetColWidths(3, 33);
    G->Grouping()->Summary = variant & 1;
    G->Grouping()->MergeHeader = variant & 2;
    G->Grouping()->HeaderColor = clYellow;
    G->SortSettings()->AutoSortForGrouping = false;
    Strs c1 = Column(1), c2 = Column(2), c3 = Column(3);
    G->Group(2);
    ASSERT_EQ(G->ColCount(), 3);
    if (variant >= 2) G->ContractAll();
    else G->ContractNode(1);   // one group shut
    G->UnGroup();
    EXPECT_EQ(G->GroupColumn(), -1);
    EXPECT_EQ(G->ColCount(), 4) << variant;
    EXPECT_EQ(G->ColWidths(2), 91) << variant;
    EXPECT_EQ(G->ColWidths(3), 33) << variant;
    EXPECT_EQ(G->Cells(2, 0), "H2") << variant;
    EXPECT_EQ(Column(1), c1) << variant;
    EXPECT_EQ(Column(2), c2) << variant;
    EXPECT_EQ(Column(3), c3) << variant;
    EXPECT_EQ(G->NodeCount(), 0) << variant;
    for (int r = 0; r < G->RowCount(); ++r) {
      EXPECT_FALSE(G->IsNode(r));
      EXPECT_EQ(Level(r), 0) << variant << " row " << r;
    }
    // Clear empties the grid so the next variant starts from a fresh Fill.
    G->Clear();
  }
}

TEST_F(Nodes, GroupColumnSetter) {
  Fill({"A|1", "B|2"});
  // Column 0 is fixed and cannot be grouped, so the setter leaves the grid ungrouped. Setting -1
  // undoes the grouping of column 1 and gives the data back in its order.
  G->SetGroupColumn(0);
  EXPECT_EQ(G->GroupColumn(), -1);
  G->SetGroupColumn(1);
  EXPECT_EQ(G->GroupColumn(), 1);
  G->SetGroupColumn(-1);
  EXPECT_EQ(G->GroupColumn(), -1);
  EXPECT_EQ(Column(1), (Strs{"A", "B"}));
}

TEST_F(Nodes, SubGroupAndSubUnGroup) {
  Fill({"A|p|1", "A|p|2", "A|q|3", "B|r|4"});
  G->SortSettings()->AutoSortForGrouping = false;
  G->Group(1);
  EXPECT_EQ(Shape(), "N...N.");
  G->SubGroup(1);
  // The sub-keys p, p, q and r each get a node inside their group: N A, N p, 1, 2, N q, 3, N B, N
  // r, 4. The sub-header's value sits one column right of the sub-grouped column.
  EXPECT_EQ(Shape(), "NN..N.NN.");
  EXPECT_EQ(G->Cells(2, 2), "p");
  EXPECT_EQ(G->Cells(1, 7), "B") << "the next group's header keeps its value";
  // The "p" sub-header plus its two data rows.
  EXPECT_EQ(G->GetNodeSpan(2), 3);
  G->SubUnGroup(1);
  EXPECT_EQ(Shape(), "N...N.");
  EXPECT_EQ(Column(1), (Strs{"A", "p", "p", "q", "B", "r"}));
}

}  // namespace

namespace {

// Sub-grouping row by row, as a reference: each sub-header is put in with
// InsertChildRow where the walk meets it. The one-pass SubGroup must leave
// the grid exactly as this does.
class TStepGrid : public TZidAdorezErav {
public:
  using TZidAdorezErav::TZidAdorezErav;
  void SubGroupStepwise(int aCol) {
    // A fixed column cannot be sub-grouped, and the call then changes nothing.
    if (aCol < FixedCols()) return;
    BeginUpdate();
    // Column, width, header text and footer text are kept so that a later ungroup can put the
    // column back.
    FGroupColumn = aCol;
    FGroupColWidth = GetAllColWidths(aCol);
    if (FixedRows() > 0) FGroupHeaderText = GetGridCell(aCol, 0);
    if (FFixedFooters > 0) FGroupFooterText = GetGridCell(aCol, RowCount() - 1);
    // The column just right of aCol receives each sub-header's value and the colours of the
    // header.
    const int t = aCol + 1;
    TGrouping* g = Grouping();
    const AnsiString sentinel("\xFF\xFE", 2);
    AnsiString prev = sentinel;
    // s is the row of the sub-header still open, or -1 before the first one.
    int s = -1;
    bool endedOnSummary = false;
    // Group node rows and summary rows end any run. They are stepped over, never blanked or
    // sub-grouped.
    auto isMark = [&](int r) { return IsNode(r) || IsSummary(r); };
    auto rgb = [](TColor c) { return static_cast<TColor>(ColorToRGB(c)); };
    // With conv set, each colour goes through ColorToRGB first. The headers made during the walk
    // use it, and the last sub-group closed after the walk does not.
    auto colourHeader = [&](int r, bool conv) {
      auto cv = [&](TColor c) { return conv ? rgb(c) : c; };
      if (g->MergeHeader) {
        MergeCells(t, r, ColCount() - t, 1);
        if (g->HeaderColor != clNone) SetColors(t, r, cv(g->HeaderColor));
        if (g->HeaderColorTo != clNone) SetColorsTo(t, r, cv(g->HeaderColorTo));
        if (g->HeaderTextColor != clNone) SetFontColors(t, r, cv(g->HeaderTextColor));
      } else {
        CopyRowColors(r, g->HeaderColor, g->HeaderColorTo, g->HeaderTextColor, conv);
      }
    };
    // The walk starts one row past the first normal row, and stops before any fixed footer rows.
    int p = FixedRows() + 1;
    while (p < RowCount() - FFixedFooters) {
      // A key that differs from prev, or a mark row, ends the open run.
      if (GetGridCell(aCol, p) != prev || isMark(p)) {
        endedOnSummary = IsSummary(p);
        // The open run is closed as a node from s up to p - 1, which is p - s rows, and tagged
        // with aCol. A mark row in s is never made a node here.
        if (s != -1 && !isMark(s)) {
          AddNode(RemapRowInv(s), p - s);
          NodeAt(s)->CellTag = aCol;
        }
        if (!isMark(p)) {
          AnsiString value = GetGridCell(aCol, p);
          // An empty row is inserted before p, and the key is copied into column t. p then steps
          // onto the data row, which the insert moved down by one.
          InsertChildRow(RemapRowInv(p), 0);
          SetGridCell(t, p, value);
          colourHeader(p, true);
          s = p;
          ++p;
        }
      }
      // The data row's key is remembered in prev and then blanked, so only the sub-header shows
      // the value. Next to a mark row the run is broken instead.
      if (p < RowCount() && !isMark(p - 1) && !isMark(p)) {
        prev = GetGridCell(aCol, p);
        SetGridCell(aCol, p, AnsiString());
        ++p;
      } else {
        prev = sentinel;
        if (p < RowCount() && isMark(p)) ++p;
      }
    }
    // When the last row that ended a run was a summary row, the groups already end there. No final
    // node or second summary row is added (see EndingOnTheFinalSummaryRow).
    if (!endedOnSummary) {
      // No sub-header was made during the walk. One is inserted at p with a node of span 2 over it
      // and the row after it, taking that row's key and blanking it.
      if (s == -1) {
        if (p < RowCount()) {
          InsertChildRow(RemapRowInv(p), 0);
          AddNode(RemapRowInv(p), 2);
          SetGridCell(t, p, GetGridCell(aCol, p + 1));
          ++p;
          SetGridCell(aCol, p, AnsiString());
        }
      } else if (!isMark(s)) {
        AddNode(RemapRowInv(s), p - s);
        NodeAt(s)->CellTag = aCol;
        colourHeader(s, false);
      }
      // Blanks the key of the last row when it follows a data row.
      if (p <= RowCount() - 1 && !isMark(p - 1)) {
        SetGridCell(aCol, p, AnsiString());
        ++p;
      }
      // The summary row goes in at p, after the last sub-group, coloured merged or row-wide like
      // the headers.
      if (g->Summary) {
        InsertRows(p, 1, true);
        AddSummary(RemapRowInv(p));
        if (g->MergeSummary) {
          MergeCells(t, p, ColCount() - t, 1);
          if (g->SummaryColor != clNone) SetColors(t, p, g->SummaryColor);
          if (g->SummaryColorTo != clNone) SetColorsTo(t, p, g->SummaryColorTo);
          if (g->SummaryTextColor != clNone) SetFontColors(t, p, g->SummaryTextColor);
        } else {
          CopyRowColors(p, g->SummaryColor, g->SummaryColorTo, g->SummaryTextColor, false);
        }
      }
    }
    // Focus moves to the first normal row. The current column is clamped into the range from
    // FixedCols() to ColCount() - 1.
    if (FixedRows() < RowCount()) FocusCell(std::min(std::max(Col(), FixedCols()), ColCount() - 1), FixedRows(), true);
    EndUpdate();
  }
  // Ungrouping as a walk over the cells, with a plan that finds the nodes
  // and their levels itself.
  void UnGroupPlain() {
    // Nothing is grouped when the column is -1. Column 0 cannot be grouped either.
    if (FGroupColumn <= 0) return;
    BeginUpdate();
    // Expanding first makes every row of every node visible to the walk below.
    ExpandAll();
    // The header rows keep their key in column 1. When the column goes back in at 1, that key
    // moves to column 2.
    const int t = FGroupColumn == 1 ? 2 : 1;
    InsertCols(FGroupColumn, 1);
    SetColWidths(FGroupColumn, FGroupColWidth);
    if (FixedRows() > 0) SetGridCell(FGroupColumn, 0, FGroupHeaderText);
    if (FFixedFooters > 0) SetGridCell(FGroupColumn, RowCount() - 1, FGroupFooterText);
    const int f = FixedRows(), l = RowCount() - FFixedFooters - 1;
    // src lists, in order, the rows to keep: fixed and footer rows, and every data row. Node and
    // summary rows are left out.
    std::vector<int> src;
    AnsiString v;
    for (int r = 0; r < RowCount(); ++r) {
      if (r < f || r > l) {
        src.push_back(r);
        continue;
      }
      TCellType kind = GetCellType(0, r);
      // A node row sets the key v that the data rows after it get back in the restored column.
      if (kind == ctNode) {
        v = GetGridCell(t, r);
        continue;
      }
      if (kind == ctSummary) continue;
      SetGridCell(FGroupColumn, r, v);
      src.push_back(r);
    }
    ApplyRowPlan(src);
    FGroupColumn = -1;
    EndUpdate();
  }
};

// Everything a user or a later operation can tell apart, row by row.
std::string Snapshot(TZidAdorezErav* g) {
  // The first line holds the counts. Each further line is one row: text and three colours per
  // cell, merge spans, level, summary and node marks with the node's graphic fields as stored, and
  // the height.
  std::string s = "rows " + std::to_string(g->RowCount()) + " hidden " + std::to_string(g->NumHiddenRows()) +
                  " nodes " + std::to_string(g->NodeCount()) + " group " + std::to_string(g->GroupColumn()) + "\n";
  for (int r = 0; r < g->RowCount(); ++r) {
    s += std::to_string(r) + ":";
    for (int c = 0; c < g->ColCount(); ++c) {
      s += " [" + std::string(g->Cells(c, r)) + "]";
      s += std::to_string(g->GetColors(c, r)) + "/" + std::to_string(g->GetColorsTo(c, r)) + "/" +
           std::to_string(g->GetFontColors(c, r));
      TPoint span = g->CellSpan(c, r);
      if (g->IsMergedCell(c, r)) s += "m" + std::to_string(span.X) + "," + std::to_string(span.Y);
    }
    auto* p = static_cast<TCellProperties*>(g->GetGridObject(0, r));
    s += " lv" + std::to_string(p ? p->NodeLevel : 0);
    if (g->IsSummary(r)) s += " S";
    if (g->IsNode(r)) {
      TCellGraphic* n = g->GetCellGraphic(0, r);
      s += " N span " + std::to_string(n->CellIndex) + " sub " + std::to_string(n->CellErrFrom) + " tag " +
           std::to_string(n->CellTag) + " at " + std::to_string(n->CellAngle) + (n->CellBoolean ? " shut" : "");
    }
    s += " h" + std::to_string(g->RowHeights(r)) + "\n";
  }
  return s;
}

class SubGrouping : public testsupport::THeadlessFormTest<> {
protected:
  // A grid of `rows` data rows in three columns: a group key, a sub-group
  // key (runs of equal values, sometimes repeated across the groups) and a
  // number.
  TStepGrid* Make(unsigned seed, int rows, int variant) {
    auto* g = New<TStepGrid>(Form);
    g->SetColCount(4);
    g->SetRowCount(rows + 1);
    g->SetFixedRows(1);
    for (int c = 1; c < 4; ++c) g->SetCells(c, 0, "H" + std::to_string(c));
    // The state depends only on seed. Both grids of a pair draw the same sequence in the same
    // order, so a and b start identical.
    unsigned x = seed * 2654435761u + 1;
    // Each call advances the state and returns bits 16 to 30 of it, a value from 0 to 32767.
    auto next = [&] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7fff; };
    int sub = 0;
    for (int r = 1; r <= rows; ++r) {
      // About one row in three picks a new sub-key from 0 to 3, so the sub-keys come in runs. The
      // group key is drawn afresh for each row, and column 3 holds the row number.
      if (next() % 3 == 0) sub = static_cast<int>(next() % 4);
      g->SetCells(1, r, "k" + std::to_string(next() % 4));
      g->SetCells(2, r, "s" + std::to_string(sub));
      g->SetCells(3, r, std::to_string(r));
    }
    g->SetColWidths(2, 70);
    // Bit 0 of the variant sets automatic sorting, bit 1 summary rows, bit 2 merged headers and
    // bit 3 merged summaries.
    g->SortSettings()->AutoSortForGrouping = variant & 1;
    g->Grouping()->Summary = variant & 2;
    g->Grouping()->MergeHeader = variant & 4;
    g->Grouping()->MergeSummary = variant & 8;
    g->Grouping()->HeaderColor = clYellow;
    g->Grouping()->HeaderColorTo = clBtnFace;
    g->Grouping()->SummaryColor = clAqua;
    return g;
  }
};

TEST_F(SubGrouping, OnePassLeavesTheGridAsRowByRowDoes) {
  for (unsigned seed = 1; seed <= 12; ++seed)
    for (int variant = 0; variant < 16; ++variant) {
      // Seeds that are multiples of 5 give tiny grids: seed 5 gives 5 % 3 = 2 rows and seed 10
      // gives 1. The other seeds give 5 + 3 * seed rows, for example 8 for seed 1.
      const int rows = static_cast<int>(seed % 5 == 0 ? seed % 3 : 5 + seed * 3);
      TStepGrid* a = Make(seed, rows, variant);
      TStepGrid* b = Make(seed, rows, variant);
      // Seeds 1 and 7 add a fixed footer, and then only when there are more than two rows.
      if (seed % 6 == 1 && rows > 2) {
        a->SetFixedFooters(1);
        b->SetFixedFooters(1);
      }
      a->Group(1);
      b->Group(1);
      if (seed % 6 == 2 && a->RowCount() > 4) {
        // A filter hides a row the walk would meet.
        a->HideRow(3);
        b->HideRow(3);
      }
      if (seed % 4 == 3 && a->NodeCount() > 1) {
        // A shut group is not sub-grouped; its rows stay with it.
        int at = a->FixedRows();
        while (at < a->RowCount() && !a->IsNode(at)) ++at;
        a->ContractNode(a->RemapRowInv(at));
        b->ContractNode(b->RemapRowInv(at));
      }
      int changes = 0;
      const int before = a->RowCount();
      // Only grid a is watched. Any change in its row count must come with at least one
      // cells-changed event.
      a->OnCellsChanged = [&](TObject*, TRect) { ++changes; };
      a->SubGroup(1);
      b->SubGroupStepwise(1);
      ASSERT_EQ(Snapshot(a), Snapshot(b)) << "seed " << seed << " variant " << variant;
      if (a->RowCount() != before) EXPECT_GT(changes, 0) << "rows came in unannounced";
      // Seeds 3, 6, 9 and 12 sub-group again on column 2, one level deeper.
      if (seed % 3 == 0) {
        // A third level: sub-headers inside sub-groups.
        a->SubGroup(2);
        b->SubGroupStepwise(2);
        ASSERT_EQ(Snapshot(a), Snapshot(b)) << "third level, seed " << seed << " variant " << variant;
      }
      a->ExpandAll();
      b->ExpandAll();
      ASSERT_EQ(Snapshot(a), Snapshot(b)) << "expanded, seed " << seed << " variant " << variant;
      // Both grids use the same SubUnGroup from here on, so the state compared is the one the
      // sub-grouping left.
      a->SubUnGroup(1);
      b->SubUnGroup(1);
      ASSERT_EQ(Snapshot(a), Snapshot(b)) << "sub-ungrouped, seed " << seed << " variant " << variant;
      // Once more, ungrouped this time: the one pass that takes the levels
      // itself against the plan that finds the nodes.
      a->SubGroup(1);
      b->SubGroup(1);
      a->UnGroup();
      b->UnGroupPlain();
      ASSERT_EQ(Snapshot(a), Snapshot(b)) << "ungrouped, seed " << seed << " variant " << variant;
      // Unhiding at the end checks that no row went missing while it was hidden during the
      // changes.
      a->UnHideRowsAll();
      b->UnHideRowsAll();
      ASSERT_EQ(Snapshot(a), Snapshot(b)) << "all shown, seed " << seed << " variant " << variant;
      Free(a);
      Free(b);
    }
}

// With summary rows the walk ends on the groups' final summary row: the
// last sub-group is made a node once, and no second summary row follows.
TEST_F(SubGrouping, EndingOnTheFinalSummaryRow) {
  // Variant 2 means summary rows without automatic sorting. The cells are then overwritten so that
  // the groups are A(p, q) and B(r, r).
  TStepGrid* g = Make(0, 4, 2);
  const char* rows[] = {"A|p|1", "A|q|2", "B|r|3", "B|r|4"};
  for (int r = 1; r <= 4; ++r) {
    std::string s = rows[r - 1];
    g->SetCells(1, r, s.substr(0, 1));
    g->SetCells(2, r, s.substr(2, 1));
    g->SetCells(3, r, s.substr(4));
  }
  g->Group(1);
  g->SubGroup(1);
  std::string shape;
  int nodes = 0;
  for (int r = 1; r < g->RowCount(); ++r) {
    shape += g->IsNode(r) ? 'N' : g->IsSummary(r) ? 'S' : '.';
    nodes += g->IsNode(r);
    auto* p = static_cast<TCellProperties*>(g->GetGridObject(0, r));
    EXPECT_LE(p ? p->NodeLevel : 0, 2) << "row " << r;
  }
  // N A, N p, 1, N q, 2, S, N B, N r, 3, 4, S. The walk ends on B's summary row, and no summary
  // row is added after it.
  EXPECT_EQ(shape, "NN.N.SNN..S");
  EXPECT_EQ(g->NodeCount(), nodes);
  // Row 8 is the "r" sub-header: itself and its two rows.
  EXPECT_EQ(g->GetNodeSpan(8), 3);
}

}  // namespace

namespace {

using Row = std::vector<std::string>;

// Each row's texts and the kinds of its cells, with a check box's state.
Row RowOf(TZidAdorezErav* g, int r) {
  Row row;
  for (int c = 1; c < g->ColCount(); ++c) {
    // Each cell reads as its text, '#', and its cell type. A check box also gets '+' or '-' for
    // its state.
    std::string cell = std::string(g->Cells(c, r)) + "#" + std::to_string(g->GetCellType(c, r));
    if (g->GetCellType(c, r) == ctCheckBox) cell += g->IsChecked(c, r) ? "+" : "-";
    row.push_back(cell);
  }
  return row;
}

std::vector<Row> RowsOf(TZidAdorezErav* g) {
  std::vector<Row> rows;
  for (int r = g->FixedRows(); r < g->RowCount(); ++r) rows.push_back(RowOf(g, r));
  return rows;
}

// Grouping and ungrouping, with sub-groups made and undone between them and
// groups shut, give back every row with its values and its cell kinds, the
// grouped column at its place with its width and header; the kinds the grid
// owns are freed exactly once on the way (LeakSanitizer and AddressSanitizer
// watch the run), and a shared picture is never freed by the grid.
TEST_F(SubGrouping, RoundTripsGiveBackEveryRowWithItsKinds) {
  // The shared bitmap belongs to the test and outlives every grid built in the loop.
  TBitmap shared;
  for (int variant = 0; variant < 32; ++variant) {
    const int rows = 30 + variant;
    // Bits 0 to 3 choose the grouping settings. Bit 4 chooses whether sub-groups are made and
    // undone.
    TStepGrid* g = Make(static_cast<unsigned>(variant) + 7, rows, variant & 15);
    g->SetColCount(5);
    g->SetCells(4, 0, "H4");
    g->SetColWidths(1, 55);
    g->SetColWidths(4, 41);
    for (int r = 1; r <= rows; ++r) {
      // Column 4 gets a kind on four rows out of five, one after another: r % 5 == 0 gives a check
      // box, checked when r % 3 == 0, 1 a bitmap the grid creates, 2 the shared bitmap, and 3 a
      // comment in column 3. A remainder of 4 leaves the row without one.
      switch (r % 5) {
        case 0: g->AddCheckBox(4, r, r % 3 == 0, false); break;
        case 1: g->CreateBitmap(4, r, false, haLeft, vaTop)->SetSize(2, 2); break;
        case 2: g->AddBitmap(4, r, &shared, false, haLeft, vaTop); break;
        case 3: g->AddComment(3, r, "c" + std::to_string(r)); break;
        default: break;
      }
    }
    std::vector<Row> before = RowsOf(g);
    // With automatic sorting, grouping orders the rows by key and keeps rows of equal key in their
    // order. A stable sort gives the same expected order.
    if (g->SortSettings()->AutoSortForGrouping)
      std::stable_sort(before.begin(), before.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
    g->Group(1);
    if (variant & 16) {
      g->SubGroup(1);
      g->ContractAll();
      g->SubUnGroup(1);
    } else if (g->NodeCount() > 1) {
      // Shuts the group whose header is the first normal row.
      g->ContractNode(g->RemapRowInv(g->FixedRows()));
    }
    g->UnGroup();
    EXPECT_EQ(g->ColCount(), 5) << variant;
    EXPECT_EQ(g->ColWidths(4), 41) << variant;
    if (!(variant & 16)) {
      // (A sub-grouping keeps its own column's width and header for the
      // ungrouping, in place of the grouped column's.)
      EXPECT_EQ(g->ColWidths(1), 55) << variant;
      EXPECT_EQ(g->Cells(1, 0), "H1") << variant;
    }
    EXPECT_EQ(g->NodeCount(), 0) << variant;
    EXPECT_EQ(g->NumHiddenRows(), 0) << variant;
    EXPECT_EQ(RowsOf(g), before) << variant;

    // Removing rows by what they hold frees their kinds with them.
    g->RemoveCheckedRows(4, true);
    g->MouseActions()->SetDisjunctRowSelect(true);
    // Selects every fourth row, starting at the first normal row.
    for (int r = g->FixedRows(); r < g->RowCount(); r += 4) g->SetRowSelect(r, true);
    g->RemoveSelectedRows();
    // Keeps the first row of each value in column 1.
    g->RemoveDuplicates(1, false);
    std::vector<Row> after = RowsOf(g);
    std::vector<Row> expect;
    {
      // The expected rows follow the same three steps on the list before: drop checked rows
      // (row[3] is column 4), then drop list indices 0, 4, 8 and so on, then keep the first row
      // per key in row[0].
      std::vector<Row> kept;
      for (const Row& row : before)
        if (row[3] != "#" + std::to_string(ctCheckBox) + "+") kept.push_back(row);
      for (size_t i = 0; i < kept.size(); ++i)
        if (i % 4 != 0) expect.push_back(kept[i]);
      std::vector<Row> unique;
      for (const Row& row : expect) {
        bool seen = false;
        for (const Row& u : unique) seen = seen || u[0] == row[0];
        if (!seen) unique.push_back(row);
      }
      expect = unique;
    }
    EXPECT_EQ(after, expect) << variant;
    Free(g);
  }
}

}  // namespace
