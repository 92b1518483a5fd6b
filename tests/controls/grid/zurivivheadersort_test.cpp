// Sorting by a click on the sort row's header, under the real mouse on a
// headless form: the indexed sort's list grown with Shift and restarted
// without, the column sort turned back to the unsorted rows, column merges
// made again over the sorted rows, and a row-selecting grid's horizontal
// scroll kept. Each order is checked against a plain sort of the same rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using Strs = std::vector<std::string>;

class GridHeaderSort : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    Form->SetBounds(40, 40, 640, 420);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 600, 300);
    G->SetColCount(4);
    G->SetRowCount(Rows.size() + 1);
    G->SetColWidths(0, 40);
    for (int r = 0; r <= static_cast<int>(Rows.size()); ++r) G->SetRowHeights(r, 20);
    for (size_t i = 0; i < Rows.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      G->SetCells(0, r, std::to_string(i));
      G->SetCells(1, r, std::get<0>(Rows[i]));
      G->SetCells(2, r, std::get<1>(Rows[i]));
    }
    G->SortSettings()->SetShow(true);
    G->OnClickSort = [&](TObject*, int c) { Sorts.push_back(c); };
    Form->Show();
    D->Flush();
  }
  void ClickHeader(int c, bool shift = false) {
    D->Advance(2000);
    const TRect r = G->CellRect(c, 0);
    const int x = (r.Left + r.Right) / 2, y = (r.Top + r.Bottom) / 2;
    D->MouseMove(G->Handle(), x, y);
    if (shift) D->KeyDown(VK_SHIFT);
    D->Click(G->Handle(), x, y);
    if (shift) D->KeyUp(VK_SHIFT);
    D->Flush();
  }
  // The row ids as the grid shows them.
  Strs Shown() {
    Strs v;
    for (int r = 1; r < G->RowCount(); ++r) v.push_back(G->Cells(0, r));
    return v;
  }
  // The row ids sorted by column 1 then column 2 (numbers), each ascending
  // or not, ties kept in their first order.
  Strs Expected(bool up1, bool byCol2, bool up2) {
    std::vector<size_t> ids(Rows.size());
    for (size_t i = 0; i < ids.size(); ++i) ids[i] = i;
    std::stable_sort(ids.begin(), ids.end(), [&](size_t a, size_t b) {
      const auto& [a1, a2] = Rows[a];
      const auto& [b1, b2] = Rows[b];
      if (a1 != b1) return up1 ? a1 < b1 : b1 < a1;
      if (!byCol2) return false;
      const int n = std::stoi(a2), m = std::stoi(b2);
      return up2 ? n < m : m < n;
    });
    Strs v;
    for (size_t i : ids) v.push_back(std::to_string(i));
    return v;
  }
  const std::vector<std::tuple<std::string, std::string>> Rows{
      {"pear", "3"}, {"apple", "12"}, {"pear", "1"}, {"fig", "7"}, {"apple", "2"}, {"fig", "30"}, {"pear", "20"}};
  TZidAdorezErav* G = nullptr;
  std::vector<int> Sorts;
};

TEST_F(GridHeaderSort, WithTheIndexShownShiftGrowsTheListAndAPlainClickStartsIt) {
  G->SortSettings()->IndexShow = true;
  struct {
    int Col;
    bool Shift;
    const char* Settings;
    Strs Order;
  } steps[] = {
      {1, false, "i;u1", Expected(true, false, true)},
      {2, true, "i;u1;u2", Expected(true, true, true)},
      {2, true, "i;u1;d2", Expected(true, true, false)},
      {1, true, "i;d1;d2", Expected(false, true, false)},
      {1, false, "i;u1", Expected(true, false, true)},   // not this column alone: starts anew
      {1, false, "i;d1", Expected(false, false, true)},  // this column alone: turns
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Settings);
    ClickHeader(s.Col, s.Shift);
    EXPECT_EQ(G->SortSettings()->SaveToString(), s.Settings);
    // Compared by the listed columns only: rows equal on all of them may
    // stand in either order.
    Strs got = Shown(), want = s.Order;
    auto key = [&](const std::string& id) {
      const auto& row = Rows[std::stoul(id)];
      return std::get<0>(row) + (std::string(s.Settings).find("2") != std::string::npos ? "|" + std::get<1>(row) : "");
    };
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(key(got[i]), key(want[i])) << "row " << i;
    EXPECT_EQ(G->SortSettings()->Column, 1) << "the first index column";
  }
  EXPECT_EQ(Sorts, (std::vector<int>{1, 1, 1, 1, 1, 1}));
}

TEST_F(GridHeaderSort, UndoSortGivesBackTheRowsAsTheyWereBeforeTheFirstClick) {
  G->SortSettings()->UndoSort = true;
  const Strs first = Shown();
  ClickHeader(1);
  EXPECT_EQ(Shown(), Expected(true, true, true));
  ClickHeader(1);
  EXPECT_EQ(Shown(), Expected(false, true, false));
  ClickHeader(1);
  EXPECT_EQ(Shown(), first);
  EXPECT_EQ(G->SortSettings()->Column, -1);
}

TEST_F(GridHeaderSort, ColumnMergesAreMadeAgainOverTheSortedRows) {
  G->SortSettings()->AutoColumnMerge = true;
  ClickHeader(1);   // groups the equal texts of column 1
  G->MergedColumns()->Add(1);
  auto spans = [&] {
    std::vector<int> v;
    for (int r = 1; r < G->RowCount(); ++r) v.push_back(G->CellSpan(1, r).Y);
    return v;
  };
  const std::vector<int> before = spans();
  ASSERT_GT(*std::max_element(before.begin(), before.end()), 0) << "column 1 merged nothing";
  for (int c : {2, 1, 1}) {
    SCOPED_TRACE(c);
    ClickHeader(c);
    const std::vector<int> got = spans();
    // Every merged area holds one text.
    for (int r = 1; r < G->RowCount(); ++r)
      for (int k = 1; G->IsBaseCell(1, r) && k <= got[static_cast<size_t>(r - 1)]; ++k)
        EXPECT_EQ(G->GetGridCell(1, r + k), G->GetGridCell(1, r)) << "row " << r;
    G->UndoColumnMerge();
    G->ApplyColumnMerge();
    EXPECT_EQ(got, spans()) << "the merges differ from those made afresh over the sorted rows";
  }
}

TEST_F(GridHeaderSort, ARowSelectingGridKeepsItsHorizontalScroll) {
  G->SetColCount(14);
  for (int c = 1; c < 14; ++c) G->SetColWidths(c, 80);
  for (int r = 1; r < G->RowCount(); ++r) G->SetCells(8, r, G->Cells(1, r));
  G->SetOptions(G->Options() | goRowSelect);
  G->Navigation()->MoveRowOnSort = true;
  // The current row moves with the sort and is scrolled into view, its
  // first column with it, unless the scroll is kept.
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    G->Navigation()->KeepHorizScroll = keep;
    G->SetRow(1);
    G->SetLeftCol(6);
    D->Flush();
    const int left = G->LeftCol();
    ASSERT_EQ(left, 6);
    ClickHeader(8);
    ASSERT_NE(G->Row(), 1) << "the current row did not move";
    if (keep) EXPECT_EQ(G->LeftCol(), left);
    else EXPECT_NE(G->LeftCol(), left) << "the sort does not scroll sideways: this case shows nothing";
  }
  EXPECT_EQ(Sorts, (std::vector<int>{8, 8}));
}

}  // namespace
