// The host string grid on the headless display: geometry, the row and column
// string lists, keyboard moves and the inplace editor's life cycle.
#include <gtest/gtest.h>

#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/Grids.h"
#include "host/forms/Mask.h"
#include "tests/support/HeadlessForm.h"

using namespace host;

namespace {

class HostGrid : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(0, 0, 400, 300);
    G = New<TStringGrid>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 300, 200);   // 64 + 1 wide columns, 24 + 1 high rows
    G->SetScrollBars(ssNone);
    G->SetRowCount(50);
    Form->Show();
    D->Flush();
  }
  TStringGrid* G = nullptr;
};

// In each case the left edge is Col × 65 and the top is Row × 25, and a cell spans 64 × 24. For
// {4, 7} that gives 260..324 by 175..199, so the cell runs past the grid's 300-pixel width. The
// hit test 3 pixels inside the cell must name the same cell.
TEST_F(HostGrid, CellRectAndMouseToCellAgree) {
  struct Case { int Col, Row; TRect Want; } cases[] = {
      {0, 0, Rect(0, 0, 64, 24)}, {1, 1, Rect(65, 25, 129, 49)}, {4, 7, Rect(260, 175, 324, 199)}};
  for (const Case& c : cases) {
    EXPECT_EQ(G->CellRect(c.Col, c.Row), c.Want) << c.Col << "," << c.Row;
    TGridCoord hit = G->MouseCoord(c.Want.Left + 3, c.Want.Top + 3);
    EXPECT_EQ(hit, (TGridCoord{c.Col, c.Row}));
  }
  EXPECT_EQ(G->CellRect(1, 40), TRect{}) << "a row out of view has no rectangle";
  // 200 pixels hold 8 rows of 25. Row 0 stays fixed at the top, so 7 scrolling rows show; after
  // SetTopRow(40), row 40 sits right below it at top 25.
  EXPECT_EQ(G->VisibleRowCount(), 7);
  G->SetTopRow(40);
  EXPECT_EQ(G->TopRow(), 40);
  EXPECT_EQ(G->CellRect(1, 40), Rect(65, 25, 129, 49));
  G->SetTopRow(1000);
  // 50 rows minus 7 visible gives 43, the highest top row that still shows row 49.
  EXPECT_EQ(G->TopRow(), 43) << "the last row ends in view, no further";
  // x = 310 lies beyond the grid's 300-pixel width, so no cell is hit.
  EXPECT_EQ(G->MouseCoord(310, 10), (TGridCoord{-1, -1}));
}

TEST_F(HostGrid, SizingChangesTheGeometry) {
  G->SetColWidths(1, 100);
  // Column 1 now starts at 65 and is 100 wide, so column 2 starts at 65 + 100 + 1 = 166.
  EXPECT_EQ(G->CellRect(2, 0).Left, 166);
  G->SetRowHeights(0, 40);
  EXPECT_EQ(G->CellRect(0, 1).Top, 41);
  // Column 9 does not exist; the End key below stops at column 4. Fixed rows must stay fewer than
  // the 50 rows.
  EXPECT_THROW(G->SetColWidths(9, 10), EInvalidGridOperation);
  EXPECT_THROW(G->SetFixedRows(50), EInvalidGridOperation);
}

TEST_F(HostGrid, RowsAndColsAreViewsOfTheCells) {
  TStringList l;
  l.SetCommaText("a,b,c");
  G->SetRows(2, &l);
  EXPECT_EQ(G->Cells(1, 2), "b");
  EXPECT_EQ(G->Cells(4, 2), "");
  EXPECT_EQ(G->Cols(1)->Get(2), "b");
  G->Cols(3)->Put(5, "z");
  EXPECT_EQ(G->Cells(3, 5), "z");
  G->Rows(2)->Clear();
  EXPECT_EQ(G->Cells(0, 2), "");
  // After Clear the row list counts no strings, so Add returns index 0. Insert is refused because
  // it would shift the grid's cells.
  EXPECT_EQ(G->Rows(2)->Add("first"), 0);
  EXPECT_THROW(G->Rows(2)->Insert(0, "x"), EInvalidOperation);
}

// The cursor starts in the first cell past the fixed column and row, (1, 1). The third PressKey
// flag turns End into a move to the last row, which also scrolls to the top row of 43 worked out
// above.
TEST_F(HostGrid, KeysMoveAndShiftSelects) {
  G->SetFocus();
  D->PressKey(VK_RIGHT);
  D->PressKey(VK_DOWN);
  D->Flush();
  EXPECT_EQ(G->Col(), 2);
  EXPECT_EQ(G->Row(), 2);
  D->PressKey(VK_DOWN, true);
  D->Flush();
  EXPECT_EQ(G->Selection(), (TGridRect{2, 2, 2, 3}));
  D->PressKey(VK_END);
  D->Flush();
  EXPECT_EQ(G->Col(), 4);
  D->PressKey(VK_END, false, true);
  D->Flush();
  EXPECT_EQ(G->Row(), 49);
  EXPECT_EQ(G->TopRow(), 43);
}

// goEditing must be set first; without it F2 opens no editor.
TEST_F(HostGrid, EditorOpensEditsAndCloses) {
  G->SetOptions(G->Options() | goEditing);
  G->SetCells(1, 1, "old");
  G->SetFocus();
  D->PressKey(VK_F2);
  D->Flush();
  ASSERT_TRUE(G->EditorMode());
  ASSERT_NE(G->InplaceEditor(), nullptr);
  EXPECT_TRUE(G->InplaceEditor()->Visible());
  EXPECT_EQ(G->InplaceEditor()->Text(), "old");
  D->TypeText("new");
  D->PressKey(VK_RETURN);
  D->Flush();
  EXPECT_EQ(G->Cells(1, 1), "new");
  EXPECT_FALSE(G->InplaceEditor()->Visible());
  // Typing on a cell opens the editor with that character.
  D->TypeText("q");
  D->Flush();
  EXPECT_TRUE(G->InplaceEditor()->Visible());
  D->PressKey(VK_ESCAPE);
  D->Flush();
  EXPECT_EQ(G->Cells(1, 1), "new") << "Escape keeps the old text";
}

using MaskEdit = testsupport::THeadlessFormTest<>;

// In "00-LL", positions 0 and 1 take digits, 2 is the literal '-', and 3 and 4 take letters. So
// '-' fits only at 2, and '1' is refused at letter position 4.
TEST_F(MaskEdit, MaskTable) {
  auto* e = New<TInplaceEdit>(Form);
  e->SetEditMask("00-LL;1;_");
  struct Case { int Pos; char Ch; bool Ok; } cases[] = {
      {0, '5', true}, {0, 'x', false}, {2, '-', true}, {2, '7', false}, {3, 'q', true}, {4, '1', false}};
  for (const Case& c : cases) EXPECT_EQ(e->MaskAccepts(c.Pos, c.Ch), c.Ok) << c.Pos << c.Ch;
  EXPECT_TRUE(e->MaskComplete("12-ab"));
  EXPECT_FALSE(e->MaskComplete("12-a"));
  e->SetEditMask(">LL");
  EXPECT_EQ(e->MaskCase(0, 'a'), 'A');
}

}  // namespace
