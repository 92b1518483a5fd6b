// The header's filter button under the real mouse on a headless form: the
// button drawn where a column has values, the list it opens (items, size,
// place), a value chosen in the list with the mouse filtering the rows,
// the list closed by other clicks, and the sort leaving the button's
// clicks alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using Strs = std::vector<std::string>;

class GridFilterDrop : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 480, 320);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 440, 280);
    const char* rows[][2] = {{"City", "Count"}, {"Oslo", "12"}, {"Bergen", "5"}, {"Oslo", "40"},
                             {"New York", "3"}, {"", "7"},      {"bergen", "1"}, {"Trondheim", "25"}};
    G->SetColCount(3);
    G->SetRowCount(8);
    G->SetColWidths(0, 30);
    G->SetColWidths(1, 160);
    G->SetColWidths(2, 120);
    for (int r = 0; r < 8; ++r) {
      G->SetRowHeights(r, 24);
      G->SetCells(1, r, rows[r][0]);
      G->SetCells(2, r, rows[r][1]);
    }
    G->FilterDropDownAuto = true;
    G->FilterDropDown()->AutoSize = true;
    G->SortSettings()->SetShow(true);
    G->OnClickSort = [&](TObject*, int c) { Sorts.push_back(c); };
    Form->Show();
    D->Flush();
  }
  void ClickAt(HWND w, int x, int y) {
    D->Advance(2000);
    D->MouseMove(w, x, y);
    D->Click(w, x, y);
    D->Flush();
  }
  // A release on header cell c's filter button.
  void ClickButton(int c) {
    const TRect r = G->CellRect(c, 0);
    ClickAt(G->Handle(), r.Right - 10, r.Top + 10);
  }
  Strs Items() {
    Strs v;
    for (int i = 0; i < G->FFilterList->Items()->Count(); ++i) v.push_back(G->FFilterList->Items()->Get(i));
    return v;
  }
  Strs Shown() {
    Strs v;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) v.push_back(G->Cells(1, r));
    return v;
  }
  // Black pixels in the 18 pixels at the right of header cell c.
  int InkAtRight(int c) {
    const TRect r = G->CellRect(c, 0);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Right - 18; x < r.Right; ++x) n += (Pixel(G, x, y) & 0xFFFFFF) == 0;
    return n;
  }
  TZidAdorezErav* G = nullptr;
  std::vector<int> Sorts;
};

TEST_F(GridFilterDrop, TheButtonOpensTheValuesAndAValueClickedFiltersTheRows) {
  const Strs all{"(All)", "", "Bergen", "New York", "Oslo", "Trondheim"};
  ClickButton(1);
  TDropList* list = G->FFilterList;
  ASSERT_TRUE(list->Visible()) << "the button opened no list";
  EXPECT_EQ(G->FFilterColumn, 1);
  EXPECT_EQ(Items(), all);
  EXPECT_EQ(list->ItemIndex(), 0);
  const TRect r = G->CellRect(1, 0);
  EXPECT_EQ(list->Left(), r.Right - 16);
  EXPECT_EQ(list->Top(), r.Top + 16);
  EXPECT_EQ(list->Height(), 6 * list->ItemHeight() + 2 * GetSystemMetrics(SM_CYEDGE));
  EXPECT_EQ(list->ClientWidth(), list->Width() - 2 * GetSystemMetrics(SM_CXEDGE))
      << "a scroll bar takes the room sized for the widest entry";
  EXPECT_TRUE(Sorts.empty()) << "the button's click sorted the column";

  // Oslo, with the mouse.
  const TRect item = list->ItemRect(4);
  ClickAt(list->Handle(), item.Left + 10, (item.Top + item.Bottom) / 2);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(G->FFilterColumn, -1);
  EXPECT_EQ(Shown(), (Strs{"Oslo", "Oslo"}));

  // The empty value, then the clear entry.
  ClickButton(1);
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(Items(), all) << "the list holds the hidden rows' values too";
  ClickAt(list->Handle(), 10, (list->ItemRect(1).Top + list->ItemRect(1).Bottom) / 2);
  EXPECT_EQ(Shown(), (Strs{""}));
  ClickButton(1);
  ClickAt(list->Handle(), 10, (list->ItemRect(0).Top + list->ItemRect(0).Bottom) / 2);
  EXPECT_EQ(Shown(), (Strs{"Oslo", "Bergen", "Oslo", "New York", "", "bergen", "Trondheim"}));
  EXPECT_TRUE(Sorts.empty());
}

TEST_F(GridFilterDrop, AValueHoldingFilterSyntaxShowsAndFiltersAsItself) {
  G->SetCells(1, 7, "x=y*");
  ClickButton(1);
  TDropList* list = G->FFilterList;
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(Items(), (Strs{"(All)", "", "Bergen", "New York", "Oslo", "x=y*"}));
  ClickAt(list->Handle(), 10, (list->ItemRect(5).Top + list->ItemRect(5).Bottom) / 2);
  EXPECT_EQ(Shown(), (Strs{"x=y*"}));
}

TEST_F(GridFilterDrop, OtherClicksCloseTheListAndTheHeaderStillSorts) {
  TDropList* list = G->FFilterList;
  struct {
    const char* Name;
    TPoint At;   // in the grid; the list is opened on column 1 first
    bool Sorts;
  } cases[] = {
      {"the open column's button again", {G->CellRect(1, 0).Right - 10, 10}, false},
      {"a normal cell", {60, 60}, false},
      {"the header away from the button", {60, 10}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Sorts.clear();
    ClickButton(1);
    ASSERT_TRUE(list->Visible());
    ClickAt(G->Handle(), c.At.X, c.At.Y);
    EXPECT_FALSE(list->Visible());
    EXPECT_EQ(G->FFilterColumn, -1);
    EXPECT_EQ(Sorts.size(), c.Sorts ? 1u : 0u);
  }
  // A list wider than the room right of the last column's button ends at
  // the column's right edge.
  G->FilterDropDown()->AutoSize = false;
  ClickButton(2);
  ASSERT_TRUE(list->Visible());
  EXPECT_EQ(list->Left(), G->CellRect(2, 0).Right - 150);
  EXPECT_EQ(list->Width(), 150);
  // The fixed column has no values and no button.
  ClickButton(0);
  EXPECT_FALSE(list->Visible());
}

// The open list under the keyboard: Escape closes it choosing nothing and
// gives the focus back to the grid; Enter chooses the selected value.
TEST_F(GridFilterDrop, EscapeClosesTheListWithoutChoosingAndEnterChooses) {
  TDropList* list = G->FFilterList;
  const Strs all = Shown();
  int done = 0;
  G->OnFilterDone = [&](TObject*) { ++done; };
  ClickButton(1);
  ASSERT_TRUE(list->Visible());
  ASSERT_TRUE(list->Focused());
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  ASSERT_EQ(list->ItemIndex(), 2);
  D->PressKey(VK_ESCAPE);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(G->FFilterColumn, -1);
  EXPECT_TRUE(G->Focused());
  EXPECT_EQ(Shown(), all);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(G->Filter()->Count(), 0) << "Escape made a condition";

  ClickButton(1);
  ASSERT_TRUE(list->Visible());
  D->PressKey(VK_DOWN);
  D->PressKey(VK_DOWN);
  D->PressKey(VK_RETURN);
  EXPECT_FALSE(list->Visible());
  EXPECT_EQ(G->FFilterColumn, -1);
  EXPECT_EQ(Shown(), (Strs{"Bergen"}));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Sorts.empty());
}

TEST_F(GridFilterDrop, TheButtonIsDrawnWhereAColumnHasValues) {
  EXPECT_EQ(InkAtRight(0), 0) << "the fixed column has no values";
  EXPECT_GT(InkAtRight(1), 20);
  EXPECT_GT(InkAtRight(2), 20);
  G->FilterDropDownAuto = false;
  G->Invalidate();
  D->Flush();
  EXPECT_EQ(InkAtRight(1), 0);
  // A handler's values give a button too, with the setting's own glyph.
  G->OnGetColumnFilter = [](TObject*, int c, TStrings* s) {
    if (c == 2) s->Add("x");
  };
  TBitmap glyph;
  glyph.SetSize(12, 12);
  glyph.GetCanvas()->Brush->SetColor(clFuchsia);
  glyph.GetCanvas()->FillRect(TRect{0, 0, 12, 12});
  glyph.GetCanvas()->Brush->SetColor(clBlack);
  glyph.GetCanvas()->FillRect(TRect{2, 2, 10, 10});
  G->FilterDropDown()->SetGlyph(&glyph);
  D->Flush();
  EXPECT_EQ(InkAtRight(1), 0);
  EXPECT_EQ(InkAtRight(2), 64);
}

}  // namespace
