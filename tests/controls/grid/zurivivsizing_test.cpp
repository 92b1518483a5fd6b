// A column or row sized with the real mouse on a headless form: the end
// events fire once, at the release, with the sized index; a column's width
// passes OnUpdateColumnSize; AllColumnSize and AllRowSize scale the others;
// a release outside the grid takes the sizing back. And the cell scroll bar
// that follows the mouse over the cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/ScrollBar.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

class MouseSizing : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 600, 400);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 560, 300);
    G->SetColCount(5);
    G->SetRowCount(8);
    G->SetOptions(G->Options() | goColSizing | goRowSizing);
    G->SetColWidths(0, 40);
    for (int c = 1; c < 5; ++c) G->SetColWidths(c, 80);
    for (int r = 0; r < 8; ++r) G->SetRowHeights(r, 24);
    G->OnEndColumnSize = [&](TObject* s, int c) {
      EXPECT_EQ(s, G);
      ends.push_back("col " + std::to_string(c) + " " + std::to_string(G->ColWidths(c)));
    };
    G->OnEndRowSize = [&](TObject* s, int r) {
      EXPECT_EQ(s, G);
      ends.push_back("row " + std::to_string(r) + " " + std::to_string(G->RowHeights(r)));
    };
    Form->Show();
    D->Flush();
  }
  // Grabs the right edge of a column in the header row and drags it by dx;
  // released there, or at releaseX when given. Each press comes well after
  // the last, so that none is taken for a double click.
  void DragColumnEdge(int col, int dx, int releaseX = -1) {
    D->Advance(2000);
    const int x = G->CellRect(col, 0).Right, y = G->CellRect(col, 0).Top + 10;
    D->MouseMove(G->Handle(), x, y);
    D->MouseDown(G->Handle(), x, y);
    D->MouseMove(G->Handle(), x + dx / 2, y);
    D->MouseMove(G->Handle(), x + dx, y);
    D->MouseUp(G->Handle(), releaseX >= 0 ? releaseX : x + dx, y);
    D->Flush();
  }
  void DragRowEdge(int row, int dy, int releaseY = -1) {
    D->Advance(2000);
    const int x = G->CellRect(0, row).Left + 10, y = G->CellRect(0, row).Bottom;
    D->MouseMove(G->Handle(), x, y);
    D->MouseDown(G->Handle(), x, y);
    D->MouseMove(G->Handle(), x, y + dy / 2);
    D->MouseMove(G->Handle(), x, y + dy);
    D->MouseUp(G->Handle(), x, releaseY >= 0 ? releaseY : y + dy);
    D->Flush();
  }
  std::vector<int> Widths() {
    std::vector<int> v;
    for (int c = 0; c < G->ColCount(); ++c) v.push_back(G->ColWidths(c));
    return v;
  }
  TZidAdorezErav* G = nullptr;
  std::vector<std::string> ends;
};

TEST_F(MouseSizing, TheReleaseEndsAColumnSizingOnce) {
  struct Case {
    const char* What;
    bool All;
    int Hook;                      // OnUpdateColumnSize's width, 0: none
    std::vector<int> Widths;
    std::string End;
  };
  const std::vector<Case> cases = {
      {"plain", false, 0, {40, 80, 120, 80, 80}, "col 2 120"},
      {"the hook has the last word", false, 100, {40, 80, 100, 80, 80}, "col 2 120"},
      {"AllColumnSize scales the other normal columns", true, 0, {40, 120, 120, 120, 120}, "col 2 120"},
  };
  for (const Case& k : cases) {
    for (int c = 1; c < 5; ++c) G->SetColWidths(c, 80);
    ends.clear();
    G->MouseActions()->AllColumnSize = k.All;
    std::vector<std::vector<int>> hooked;
    G->OnUpdateColumnSize = [&](TObject*, int c, int& w) {
      hooked.push_back({c, w});
      if (k.Hook) w = k.Hook;
    };
    DragColumnEdge(2, 40);
    EXPECT_EQ(Widths(), k.Widths) << k.What;
    EXPECT_EQ(ends, std::vector<std::string>{k.End}) << k.What << ": once, at the release";
    EXPECT_EQ(hooked, (std::vector<std::vector<int>>{{2, 120}})) << k.What;
    EXPECT_EQ(G->FSizeProbe.X, -1) << k.What;
    EXPECT_EQ(G->GridState(), gsNormal) << k.What;
  }
  G->MouseActions()->AllColumnSize = false;
  G->OnUpdateColumnSize = nullptr;
  // Narrowing by a quarter scales the others down by a quarter, rounded.
  G->MouseActions()->AllColumnSize = true;
  for (int c = 1; c < 5; ++c) G->SetColWidths(c, 80);
  G->SetColWidths(3, 70);
  DragColumnEdge(1, -20);
  EXPECT_EQ(Widths(), (std::vector<int>{40, 60, 60, 53, 60}));
  G->MouseActions()->AllColumnSize = false;
  // A plain click in a cell is no sizing.
  ends.clear();
  D->Click(G->Handle(), G->CellRect(2, 3).Left + 10, G->CellRect(2, 3).Top + 5);
  EXPECT_TRUE(ends.empty());
}

TEST_F(MouseSizing, TheReleaseEndsARowSizingOnce) {
  DragRowEdge(2, 16);
  EXPECT_EQ(G->RowHeights(2), 40);
  EXPECT_EQ(G->RowHeights(3), 24);
  EXPECT_EQ(ends, std::vector<std::string>{"row 2 40"});
  ends.clear();
  G->MouseActions()->AllRowSize = true;
  G->SetRowHeights(2, 24);
  DragRowEdge(3, 12);
  EXPECT_EQ(ends, std::vector<std::string>{"row 3 36"});
  EXPECT_EQ(G->RowHeights(0), 24) << "the fixed row keeps its height";
  for (int r = 1; r < G->RowCount(); ++r) EXPECT_EQ(G->RowHeights(r), 36) << "row " << r;
}

// Let go past the grid's right (bottom) edge, the user gave the edge up:
// the live width goes back and nothing ends.
TEST_F(MouseSizing, AReleaseOutsideTheGridTakesTheSizingBack) {
  DragColumnEdge(3, 40, G->Width() + 20);
  EXPECT_EQ(G->ColWidths(3), 80);
  EXPECT_EQ(G->GridState(), gsNormal);
  DragRowEdge(2, 30, G->Height() + 20);
  EXPECT_EQ(G->RowHeights(2), 24);
  EXPECT_TRUE(ends.empty());
  DragColumnEdge(3, 10);
  EXPECT_EQ(ends, std::vector<std::string>{"col 3 90"}) << "the next sizing ends as usual";
}

TEST_F(MouseSizing, TheCellScrollBarFollowsTheMouse) {
  G->SetRowHeights(2, 90);
  G->AddScrollBar(2, 2, false);
  G->SetScrollProp(2, 2, TScrollProp{10, 50});
  G->AddScrollBar(3, 4, false);
  G->SetScrollProp(3, 4, TScrollProp{20, 20});   // all of it in view: no bar
  const TRect cell = G->CellRect(2, 2);
  D->MouseMove(G->Handle(), cell.Left + 5, cell.Top + 5);
  D->Flush();
  TScrollBar* bar = G->CellScrollBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Left(), cell.Right - 17 - G->GridLineWidth());
  EXPECT_EQ(bar->Height(), cell.Height() - 2 * G->GridLineWidth());
  D->MouseMove(G->Handle(), cell.Left + 9, cell.Top + 30);
  EXPECT_TRUE(bar->Visible()) << "moving inside its cell";
  const TRect other = G->CellRect(1, 5);
  D->MouseMove(G->Handle(), other.Left + 5, other.Top + 5);
  EXPECT_FALSE(bar->Visible()) << "another cell";
  D->MouseMove(G->Handle(), cell.Left + 5, cell.Top + 5);
  EXPECT_TRUE(bar->Visible());
  const TRect fits = G->CellRect(3, 4);
  D->MouseMove(G->Handle(), fits.Left + 5, fits.Top + 5);
  EXPECT_FALSE(bar->Visible()) << "a cell whose page holds its range";
  // Columns hidden before it: the bar serves the real column.
  G->HideColumn(1);
  const TRect moved = G->CellRect(1, 2);
  D->MouseMove(G->Handle(), moved.Left + 5, moved.Top + 5);
  EXPECT_TRUE(bar->Visible());
  EXPECT_EQ(bar->Left(), moved.Right - 17 - G->GridLineWidth());
}

}  // namespace
