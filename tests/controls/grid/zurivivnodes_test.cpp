// Nodes of the row tree, expanding and contracting, grouping by a column,
// ungrouping, sub-grouping and the group calculations.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using Strs = std::vector<std::string>;

class Nodes : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  // Row 0 is the header row; each further row gets its cells from one string
  // of the form "a|b|c" (columns 1, 2, ...).
  void Fill(const Strs& rows, int cols = 4) {
    G->SetColCount(cols);
    G->SetRowCount(static_cast<int>(rows.size()) + 1);
    G->SetFixedRows(1);
    for (int c = 1; c < cols; ++c) G->SetCells(c, 0, "H" + std::to_string(c));
    for (size_t i = 0; i < rows.size(); ++i) {
      std::string s = rows[i];
      int c = 1;
      size_t start = 0;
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
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) v.push_back(G->Cells(c, r));
    return v;
  }
  // One letter per displayed normal row: N node, S summary, . other.
  std::string Shape() {
    std::string s;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) s += G->IsNode(r) ? 'N' : G->IsSummary(r) ? 'S' : '.';
    return s;
  }
  int Level(int r) {
    auto* p = static_cast<TCellProperties*>(G->GetGridObject(0, r));
    return p ? p->NodeLevel : 0;
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(Nodes, LevelsOfNestedNodes) {
  Fill({"a", "b", "c", "d", "e"});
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
  G->ContractNode(3);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "e", "f"}));
  G->ContractNode(1);
  EXPECT_EQ(Column(1), (Strs{"a", "f"}));
  EXPECT_FALSE(G->GetNodeState(3)) << "not shown now";
  G->ExpandNode(1);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d", "e", "f"}));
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
  G->HideRowList({4});   // a filter hides "f"
  EXPECT_EQ(Column(1), (Strs{"a", "b", "e"}));
  G->UnHideRowList();
  --G->FHideLevel;
  EXPECT_EQ(Column(1), (Strs{"a", "b", "e", "f"}));
  EXPECT_TRUE(G->GetNodeState(2));
  G->ExpandNode(2);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d", "e", "f"}));
}

TEST_F(Nodes, ChildRowsJoinAndLeaveTheirNode) {
  Fill({"a", "b", "c", "d"});
  G->AddNode(1, 3);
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
  EXPECT_EQ(G->RowCount(), 6);
}

TEST_F(Nodes, UnderTheRowCheckBoxNoRowIsANode) {
  Fill({"a", "b", "c"});
  G->AddNode(1, 2);
  G->MouseActions()->SetHotmailRowSelect(true);
  EXPECT_FALSE(G->IsNode(1));
  EXPECT_EQ(G->GetNodeSpan(1), -1);
  G->MouseActions()->SetHotmailRowSelect(false);
  EXPECT_TRUE(G->IsNode(1));
}

TEST_F(Nodes, GroupMakesHeadersNodesAndSummaries) {
  Fill({"A|1", "B|2", "A|3"});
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
  EXPECT_EQ(Shape(), "N..SN.S");
  G->GroupSum(1);
  EXPECT_EQ(G->Cells(1, 4), "4.00");
  EXPECT_EQ(G->Cells(1, 7), "2.00");
  G->GroupCount(2);
  EXPECT_EQ(G->Cells(2, 4), "2");
  G->ContractNode(G->RemapRowInv(5));
  G->SetCells(1, 4, "x");
  G->SetCells(1, 6, "");
  G->GroupAvg(1);
  EXPECT_EQ(G->Cells(1, 4), "2.00");
  EXPECT_EQ(G->Cells(1, 6), "") << "a contracted group is not calculated";
}

TEST_F(Nodes, GroupSumWithoutSummaryWritesTheHeaders) {
  Fill({"A|1", "A|2", "B|5"});
  G->Group(1);
  G->GroupSum(1);
  EXPECT_EQ(G->Cells(1, 1), "3.00");
  EXPECT_EQ(G->Cells(1, 4), "5.00");
  G->GroupMax(1);
  EXPECT_EQ(G->Cells(1, 1), "2.00");
}

// Ungrouping puts back the column at its place with its width, its header
// text and every row's value; header and summary rows and all node marks go.
TEST_F(Nodes, GroupAndUnGroupRoundTrip) {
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
    G->Clear();
  }
}

TEST_F(Nodes, GroupColumnSetter) {
  Fill({"A|1", "B|2"});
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
  EXPECT_EQ(Shape(), "NN..N.NN.");
  EXPECT_EQ(G->Cells(2, 2), "p");
  EXPECT_EQ(G->Cells(1, 7), "B") << "the next group's header keeps its value";
  EXPECT_EQ(G->GetNodeSpan(2), 3);
  G->SubUnGroup(1);
  EXPECT_EQ(Shape(), "N...N.");
  EXPECT_EQ(Column(1), (Strs{"A", "p", "p", "q", "B", "r"}));
}

}  // namespace
