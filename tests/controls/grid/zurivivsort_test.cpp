// The grid's sorts over the sort collaborator: the frame (fixed rows and
// footers, column 0, the current row, the events), the way back to the
// unsorted order with hidden rows and nodes, group sorts and the settings'
// text form.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

using Strs = std::vector<std::string>;

class GridSortTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  // Row 0 is the header; column c of row r + 1 holds rows[r][c].
  void Fill(const std::vector<Strs>& rows) {
    G->SetColCount(static_cast<int>(rows.front().size()));
    G->SetRowCount(static_cast<int>(rows.size()) + 1);
    G->SetFixedRows(1);
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) G->SetCells(static_cast<int>(c), static_cast<int>(r) + 1, rows[r][c]);
  }
  Strs Column(int c) {
    Strs v;
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) v.push_back(G->Cells(c, r));
    return v;
  }
  TZidAdorezErav* G = nullptr;
};

TEST_F(GridSortTest, ColumnSortKeepsFixedRowsAndFootersAndBreaksTies) {
  Fill({{"1", "b", "2"}, {"2", "a", "9"}, {"3", "b", "1"}, {"4", "a", "3"}, {"F", "0", "0"}});
  G->SetFixedFooters(1);
  G->SetCells(1, 0, "hdr");
  G->Sort(1, sdAscending);
  EXPECT_EQ(Column(0), (Strs{"4", "2", "3", "1", "F"})) << "ties on column 1 fall to column 2";
  EXPECT_EQ(G->Cells(1, 0), "hdr");
  G->Sort(1, sdDescending);
  EXPECT_EQ(Column(0), (Strs{"1", "3", "2", "4", "F"}));
}

TEST_F(GridSortTest, NothingHappensWithoutAColumnOrRows) {
  Fill({{"b"}, {"a"}});
  G->SortSettings()->Column = -1;
  G->QSort();
  EXPECT_EQ(Column(0), (Strs{"b", "a"}));
  G->SetRowCount(1);
  G->SortByColumn(0);
  EXPECT_EQ(G->SortSettings()->Column, -1);
  EXPECT_THROW(G->QSortIndexed(), EZurIvivError);
}

TEST_F(GridSortTest, FormatEventGivesStyleAndPrefix) {
  Fill({{"$10"}, {"$9"}, {""}});
  int asked = 0;
  G->OnGetFormat = [&](TObject*, int, TSortStyle& style, AnsiString& prefix, AnsiString&) {
    style = ssNumeric;
    prefix = "$";
    ++asked;
  };
  G->Sort(0, sdAscending);
  EXPECT_EQ(Column(0), (Strs{"", "$9", "$10"}));
  EXPECT_EQ(asked, 1) << "the style is decided once for the column";
}

TEST_F(GridSortTest, NormalCellsOnlyKeepsColumnZeroAndTheCurrentRowFollows) {
  Fill({{"1", "c"}, {"2", "a"}, {"3", "b"}});
  G->SetFixedCols(1);
  G->SortSettings()->NormalCellsOnly = true;
  G->Navigation()->MoveRowOnSort = true;
  G->SetRow(1);   // "c"
  G->Sort(1, sdAscending);
  EXPECT_EQ(Column(0), (Strs{"1", "2", "3"}));
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c"}));
  EXPECT_EQ(G->Row(), 3);
  std::vector<std::pair<int, int>> updates;
  G->Navigation()->MoveRowOnSort = false;
  G->OnRowUpdate = [&](TObject*, int o, int n) { updates.push_back({o, n}); };
  G->Sort(1, sdDescending);
  EXPECT_EQ(G->Row(), 3);
  EXPECT_EQ(updates, (std::vector<std::pair<int, int>>{{3, 3}}));
}

TEST_F(GridSortTest, UnSortReturnsTheFirstOrderAlsoWithHiddenRowsAndNodes) {
  std::mt19937 rng(11);
  for (int round = 0; round < 12; ++round) {
    const int n = 6 + static_cast<int>(rng() % 20);
    std::vector<Strs> rows;
    for (int r = 0; r < n; ++r) rows.push_back({std::to_string(r), std::to_string(rng() % 5), std::to_string(rng() % 3)});
    Fill(rows);
    if (round % 3 == 1) G->HideRow(2 + static_cast<int>(rng() % (n - 2)));
    if (round % 3 == 2) G->AddNode(2, 3);
    const Strs before = Column(0);
    G->Sort(1, sdAscending);
    G->Sort(2, sdDescending);
    G->QUnSort();
    EXPECT_EQ(Column(0), before) << "round " << round;
    G->UnHideRowsAll();
  }
}

TEST_F(GridSortTest, IndexedSortFollowsEachEntrysDirection) {
  Fill({{"1", "a", "1"}, {"2", "b", "2"}, {"3", "a", "2"}, {"4", "b", "1"}});
  EXPECT_THROW(G->SortSettings()->LoadFromString("i;"), EZurIvivError) << "an empty index list";
  TSortIndexList* list = G->SortSettings()->Indexes;
  list->AddIndex(1, false);
  list->AddIndex(2, true);
  G->QSortIndexed();
  EXPECT_EQ(Column(0), (Strs{"4", "2", "1", "3"}));
  const AnsiString text = G->SortSettings()->SaveToString();
  EXPECT_EQ(text.substr(0, 2), "i;");
  G->Sort(0, sdAscending);
  G->SortSettings()->LoadFromString(text);
  EXPECT_EQ(Column(0), (Strs{"4", "2", "1", "3"})) << "the text form sorts along the index list again";
}

TEST_F(GridSortTest, SettingsTextForm) {
  Fill({{"b", "2"}, {"a", "1"}, {"c", "3"}});
  G->SortSettings()->LoadFromString("d1");
  EXPECT_TRUE(G->SortSettings()->GetShow());
  EXPECT_EQ(Column(1), (Strs{"3", "2", "1"}));
  EXPECT_EQ(G->SortSettings()->SaveToString(), "d1");
  G->Sort(0, sdAscending);
  EXPECT_EQ(G->SortSettings()->SaveToString(), "u0");
  EXPECT_THROW(G->SortSettings()->LoadFromString("x"), Exception);
  G->SortSettings()->Remove();
  EXPECT_EQ(G->SortSettings()->SaveToString(), "u-1");
  EXPECT_EQ(Column(0), (Strs{"a", "b", "c"})) << "Remove moves no row";
}

TEST_F(GridSortTest, GroupSortSortsOnlyTheChildrenOfOpenDeepestNodes) {
  Fill({{"N1"}, {"c"}, {"a"}, {"b"}, {"N2"}, {"z"}, {"y"}, {"x"}});
  G->AddNode(1, 4);
  G->AddNode(5, 4);
  G->ContractNode(5);
  G->SortSettings()->Column = 0;
  G->QSortGroup();
  EXPECT_EQ(G->Cells(0, 2), "a");
  EXPECT_EQ(G->Cells(0, 3), "b");
  EXPECT_EQ(G->Cells(0, 4), "c");
  G->ExpandNode(5);
  EXPECT_EQ(G->Cells(0, 6), "z") << "a contracted node's rows stay";
}

}  // namespace
