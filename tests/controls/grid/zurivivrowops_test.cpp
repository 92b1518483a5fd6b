// Row and column operations of the grid: removal and its selection rules,
// removal by content, inserting, swapping, columns, clearing, merging by
// text and the header lists.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Each test builds a new grid owned by the form but not parented to it, so only the tests that
// call SetParent get a window, painting and cell controls.
class RowOps : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  // Column 1 of row r holds texts[r - 1]; row 0 is the fixed header row.
  void Fill(const std::vector<std::string>& texts, int cols = 3) {
    G->SetColCount(cols);
    // One more row than there are texts, because row 0 becomes the fixed header row and the texts
    // start at row 1.
    G->SetRowCount(static_cast<int>(texts.size()) + 1);
    G->SetFixedRows(1);
    for (size_t i = 0; i < texts.size(); ++i) G->SetCells(1, static_cast<int>(i) + 1, texts[i]);
  }
  std::vector<std::string> Column(int c) {
    std::vector<std::string> v;
    // Reads displayed rows from the first non-fixed row to the last, skipping the header, so
    // hidden rows do not appear; the filter cases compare this against the list taken after
    // UnHideRowsAll.
    for (int r = G->FixedRows(); r < G->RowCount(); ++r) v.push_back(G->Cells(c, r));
    return v;
  }
  TZidAdorezErav* G = nullptr;
};

using Strs = std::vector<std::string>;

// A hidden selection leaves Row at RowCount: the list window's "WISSEN"
// then removes Row, which must remove nothing at all.
TEST_F(RowOps, RemovingAtOrPastTheEndRemovesNothingAndCountsAreCut) {
  Fill({"a", "b", "c", "d"});
  // With four data rows RowCount is 5, so index 5 and index 8 both lie past the last row and the
  // grid must stay unchanged.
  G->RemoveRows(G->RowCount(), 1);
  G->RemoveRows(G->RowCount() + 3, 2);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d"}));
  // Starting at row 3 of a five-row grid, only rows 3 and 4 exist, so 100 is cut to 2 and "a" and
  // "b" stay.
  G->RemoveRows(3, 100);
  EXPECT_EQ(Column(1), (Strs{"a", "b"})) << "the count is cut at the last row";
  G->FixedRowAlways = true;
  // With FixedRowAlways set, removing both data rows leaves only the header, and the current row
  // becomes RowCount (1), outside the grid.
  G->RemoveRows(1, 2);
  EXPECT_EQ(G->RowCount(), 1);
  EXPECT_EQ(G->Row(), G->RowCount()) << "no data row left: the selection is hidden outside the grid";
  EXPECT_FALSE(G->FSelectionHidden);
  G->SetCells(1, 0, "header");
  // Row() equals RowCount here, so this is the out-of-range removal that must leave the header row
  // and its text alone.
  G->RemoveRows(G->Row(), 1);
  EXPECT_EQ(G->RowCount(), 1);
  EXPECT_EQ(G->Cells(1, 0), "header") << "the last real row stays";
  // A grid whose selection lies outside paints, and takes a new row.
  G->SetParent(Form);
  ShowForm();
  // AddRow brings back one data row, so row 1 can be selected again after the selection sat
  // outside the grid.
  G->AddRow();
  G->SetRow(1);
  EXPECT_EQ(G->Row(), 1);
  Flush();
}

TEST_F(RowOps, RemovingTheLastCurrentRowMovesToTheNewLastRow) {
  Fill({"a", "b", "c", "d"});
  G->SetRow(4);
  // Row 4 was both current and last; after removal RowCount is 4, so the current row falls back to
  // the new last row, 3.
  G->RemoveRows(4, 1);
  EXPECT_EQ(G->Row(), 3);
  G->SetRow(2);
  // The current row 2 is still below the new RowCount of 4, so it keeps index 2, which now shows
  // "c".
  G->RemoveRows(1, 1);
  EXPECT_EQ(G->Row(), 2) << "a current row still below the count keeps its index";
}

TEST_F(RowOps, RemovalMovesHiddenRowsControlsAndFreesTheRemovedKinds) {
  Fill({"a", "b", "c", "d", "e", "f", "g"});
  auto* ctl2 = Add<TPanel>(0, 0, 10, 10);
  auto* ctl4 = Add<TPanel>(0, 0, 10, 10);
  G->SetParent(Form);
  G->SetCellControls(2, 4, ctl4);
  G->SetCellControls(2, 2, ctl2);
  // Hides real row 5 ("e"), so from here displayed rows and real rows differ from row 5 on.
  G->HideRow(5);
  TBitmap* owned = G->CreateBitmap(2, 3, false, haLeft, vaTop);
  owned->SetSize(4, 4);
  G->AddComment(2, 5, "kept");   // displayed 5 is real 6 ("f")
  // Real rows become a b d e f g with "e" hidden, so displayed rows read a b d f g; that is why
  // real row 4 reads "e" and displayed row 4 reads "f".
  G->RemoveRows(3, 1);           // displayed 3 is real 3
  EXPECT_TRUE(G->IsHiddenRow(4)) << "the hidden row 5 is now 4";
  EXPECT_EQ(G->GetCellsEx(1, 4), "e");
  EXPECT_EQ(G->GetCellControls(2, 3), ctl4) << "a control below moves up";
  EXPECT_EQ(G->GetCellControls(2, 2), ctl2) << "a control above stays";
  EXPECT_EQ(G->GetComment(2, 4), "kept") << "the kinds of moved rows go with their rows";
  EXPECT_EQ(G->Cells(1, 4), "f");
}

TEST_F(RowOps, RemovalByContentInOnePass) {
  Fill({"a", "A", "b", "a", "c", "B"});
  // Texts are compared without case and the first of each is kept: a A b a c B leaves a b c.
  G->RemoveDuplicates(1, false);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c"}));
  Fill({"a", "A", "b", "a"});
  G->RemoveDuplicates(1, true);
  EXPECT_EQ(Column(1), (Strs{"a", "b"})) << "case is ignored whatever the flag";

  Fill({"a", "b", "c", "d", "e"});
  // Check boxes go in column 2 and are checked on even rows, so "b" and "d" are the checked ones.
  for (int r = 1; r <= 5; ++r) G->AddCheckBox(2, r, r % 2 == 0, false);
  EXPECT_EQ(Column(1), (Strs{"a", "b", "c", "d", "e"}));
  G->RemoveCheckedRows(2, true);
  EXPECT_EQ(G->FixedRows(), 1);
  EXPECT_EQ(G->Cells(1, 0), "");
  EXPECT_EQ(Column(1), (Strs{"a", "c", "e"}));
  // With false the unchecked rows go, and here that is every data row, leaving only the header.
  G->RemoveCheckedRows(2, false);
  EXPECT_EQ(G->RowCount(), 1);

  Fill({"a", "b", "c", "d", "e"});
  // DisjunctRowSelect stays on for the rest of this test, because Fill reuses the same grid, so
  // the later RemoveUnSelectedRows also works on a disjunct selection.
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->SetRowSelect(2, true);
  G->SetRowSelect(4, true);
  G->SetShowModified(G->ShowModified());
  // Row 5 holds "e"; after rows 2 and 4 go, "e" is row 3, which is where the modified mark is
  // checked.
  G->SetRowModified(5, true);
  G->RemoveSelectedRows();
  EXPECT_EQ(Column(1), (Strs{"a", "c", "e"}));
  EXPECT_EQ(G->SelectedRowCount(), 0);
  EXPECT_TRUE(G->GetRowModified(3)) << "the modified mark went with row e";

  Fill({"a", "b", "c", "d"});
  G->SetRowSelect(1, true);
  G->SetRowSelect(3, true);
  G->RemoveUnSelectedRows();
  EXPECT_EQ(Column(1), (Strs{"a", "c"}));
}

// With rows hidden by a filter, the boxes read are those of the rows shown,
// the rows removed: the check box of a shown row is asked for by its real
// row, not by its place on screen.
TEST_F(RowOps, RemovingCheckedRowsUnderAFilterReadsTheShownRowsBoxes) {
  struct TCase {
    const char* name;
    std::vector<int> hidden;   // real rows hidden first
    bool checked;
    Strs shown, all;           // what is left shown, and with the filter gone
  };
  // Boxes are checked on real rows 2 and 4 ("b" and "d"). For example, with real rows 1 and 5
  // hidden the shown rows are b c d f; removing the unchecked ones takes c and f, which leaves b d
  // shown and a b d e once the filter is gone.
  const TCase cases[] = {
      {"none hidden", {}, true, {"a", "c", "e", "f"}, {"a", "c", "e", "f"}},
      {"one above hidden", {1}, true, {"c", "e", "f"}, {"a", "c", "e", "f"}},
      {"checked row hidden", {2}, true, {"a", "c", "e", "f"}, {"a", "b", "c", "e", "f"}},
      {"unchecked removed", {1, 5}, false, {"b", "d"}, {"a", "b", "d", "e"}},
  };
  for (const TCase& tc : cases) {
    Fill({"a", "b", "c", "d", "e", "f"});
    for (int r = 1; r <= 6; ++r) G->AddCheckBox(2, r, r == 2 || r == 4, false);
    // Rows are hidden by their real index before the removal. A hidden checked row, such as "b" in
    // the third case, is never removed.
    for (int r : tc.hidden) G->HideRow(r);
    G->RemoveCheckedRows(2, tc.checked);
    EXPECT_EQ(Column(1), tc.shown) << tc.name;
    G->UnHideRowsAll();
    EXPECT_EQ(Column(1), tc.all) << tc.name;
  }
  // A data check box is read through its text, the same way.
  Fill({"a", "b", "c", "d"});
  // The last argument makes these data check boxes; only row 3 ("c") is checked, and with row 1
  // hidden the shown rows are b c d.
  for (int r = 1; r <= 4; ++r) G->AddCheckBox(2, r, r == 3, true);
  G->HideRow(1);
  G->RemoveCheckedRows(2, true);
  EXPECT_EQ(Column(1), (Strs{"b", "d"}));
}

// Enough rows that their removal is freed in several batches: what the
// kept rows carry (texts, kinds, heights, controls) moves up with them.
TEST_F(RowOps, RemovingManyCheckedRowsCarriesWhatTheKeptRowsHold) {
  // 900 rows with every third one checked means 300 removals, which is enough for several batches,
  // and 600 data rows remain.
  const int n = 900;
  std::vector<std::string> texts;
  for (int i = 1; i <= n; ++i) texts.push_back(std::to_string(i));
  Fill(texts);
  G->SetParent(Form);
  for (int r = 1; r <= n; ++r) {
    G->AddCheckBox(2, r, r % 3 == 0, false);
    // Heights cycle through 20 to 26, so a kept row that lands in the wrong place shows up as a
    // wrong height.
    G->SetRowHeights(r, 20 + r % 7);
  }
  auto* kept = Add<TPanel>(0, 0, 10, 10);
  auto* gone = Add<TPanel>(0, 0, 10, 10);
  // The checked rows 3, 6, up to 300 number 100 and all lie above row 301, so its control should
  // end up at row 201. Row 300 is checked, so its control belongs to a removed row.
  G->SetCellControls(0, 301, kept);   // 100 checked rows above it
  G->SetCellControls(0, 300, gone);
  G->RemoveCheckedRows(2, true);
  ASSERT_EQ(G->RowCount(), 1 + n - n / 3);
  // nr is the index each kept row should have after removal, and it only advances on unchecked
  // rows.
  for (int r = 1, nr = 1; r <= n; ++r) {
    if (r % 3 == 0) continue;
    ASSERT_EQ(G->Cells(1, nr), std::to_string(r)) << nr;
    ASSERT_EQ(G->RowHeights(nr), 20 + r % 7) << nr;
    bool state = true;
    ASSERT_TRUE(G->GetCheckBoxState(2, nr, state)) << nr;
    ASSERT_FALSE(state) << nr;
    ++nr;
  }
  EXPECT_EQ(G->GetCellControls(0, 201), kept);
  EXPECT_FALSE(gone->Visible()) << "the removed row's control is hidden";
  // The rest go; the header row stays with its height.
  G->SetRowHeights(0, 33);
  G->RemoveCheckedRows(2, false);
  EXPECT_EQ(G->RowCount(), 1);
  EXPECT_EQ(G->RowHeights(0), 33);
}

TEST_F(RowOps, RemovingSelectedRowsKeepsTheSelectionListInStep) {
  Fill({"a", "b", "c", "d", "e"});
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->SetRowSelect(5, true);
  G->SetRowSelect(3, true);
  // Rows 5 and 3 were selected in that order; removing row 1 moves them to 4 and 2, and the list
  // keeps them in that order.
  G->RemoveRows(1, 1);
  ASSERT_EQ(G->SelectedRowCount(), 2);
  EXPECT_EQ(G->SelectedRow(0), 4) << "the list keeps the order the rows were selected in";
  EXPECT_EQ(G->SelectedRow(1), 2);
  EXPECT_TRUE(G->GetRowSelect(4));
  EXPECT_FALSE(G->GetRowSelect(3));
  // RowCount is now 5, so row 5 is out of range and GetRowSelect throws rather than returning
  // false.
  EXPECT_THROW(G->GetRowSelect(5), EZurIvivError) << "the last row went";
}

TEST_F(RowOps, DeleteHookClearsTheOnlyNormalRowAndTellsOfIt) {
  Fill({"only"});
  std::vector<int> deleted, inserted;
  G->OnAutoDeleteRow = [&](TObject*, int r) { deleted.push_back(r); };
  G->OnAutoInsertRow = [&](TObject*, int r) { inserted.push_back(r); };
  // Deleting the only normal row does not drop it: the count stays at 2, its cells are cleared and
  // the hook still receives row 1.
  G->DoDeleteRow(1);
  EXPECT_EQ(G->RowCount(), 2);
  EXPECT_EQ(G->Cells(1, 1), "");
  G->DoInsertRow(1);
  EXPECT_EQ(G->RowCount(), 3);
  // Now that there are two normal rows, deleting one really removes it.
  G->DoDeleteRow(2);
  EXPECT_EQ(G->RowCount(), 2);
  EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
  EXPECT_EQ(inserted, (std::vector<int>{1}));
}

TEST_F(RowOps, InsertSwapAndHideSelected) {
  Fill({"a", "b", "c"});
  G->SetRowHeights(1, 30);
  // Two empty rows go in before "b" with the default height, while row 1 keeps its height of 30.
  G->InsertRows(2, 2);
  EXPECT_EQ(Column(1), (Strs{"a", "", "", "b", "c"}));
  EXPECT_EQ(G->RowHeights(2), G->DefaultRowHeight());
  G->SwapRows(1, 5);
  EXPECT_EQ(Column(1), (Strs{"c", "", "", "b", "a"}));
  EXPECT_EQ(G->RowHeights(5), 30) << "heights are exchanged too";
  G->AddRow();
  EXPECT_EQ(G->RowCount(), 7);
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->SetRowSelect(1, true);
  G->SetRowSelect(4, true);
  // Hides displayed rows 1 ("c") and 4 ("b") of c, "", "", b, a, "", which leaves "", "", a, ""
  // shown.
  G->HideSelectedRows();
  EXPECT_EQ(Column(1), (Strs{"", "", "a", ""}));
  G->UnHideRowsAll();
  EXPECT_EQ(Column(1), (Strs{"c", "", "", "b", "a", ""}));
}

TEST_F(RowOps, SortSwapExchangesRowsAndWhatFollowsThem) {
  Fill({"a|1", "b|2", "c|3"});
  G->SetCells(2, 1, "x");
  G->SetRowHeights(1, 40);
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->Navigation()->MoveRowOnSort = true;
  G->SetRowSelect(1, true);
  // The tracked row is 3, so after rows 1 and 3 are swapped it should follow to row 1; FSortSwaps
  // counts one swap.
  G->FSortTrackRow = 3;
  G->SortSwapRows(1, 3);
  EXPECT_EQ(Column(1), (Strs{"c|3", "b|2", "a|1"}));
  EXPECT_EQ(G->Cells(2, 3), "x");
  EXPECT_EQ(G->RowHeights(3), 40);
  EXPECT_TRUE(G->GetRowSelect(3));
  EXPECT_FALSE(G->GetRowSelect(1));
  EXPECT_EQ(G->FSortTrackRow, 1);
  EXPECT_EQ(G->FSortSwaps, 1);
  G->SortSettings()->SingleColumn = true;
  G->SortSettings()->Column = 2;
  // With SingleColumn on only column 2 is exchanged, so "x" goes back from row 3 to row 1 and
  // column 1 stays as it was.
  G->SortSwapRows(1, 3);
  EXPECT_EQ(Column(1), (Strs{"c|3", "b|2", "a|1"})) << "only the sort column moves";
  EXPECT_EQ(G->Cells(2, 1), "x");
}

TEST_F(RowOps, ColumnsInsertRemoveSwapAndMergeWithHiddenOnes) {
  G->SetColCount(5);
  G->SetRowCount(3);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 3; ++r) G->SetCells(c, r, "c" + std::to_string(c) + "r" + std::to_string(r));
  G->SetColWidths(3, 77);
  G->HideColumn(2);
  G->HideRow(2);
  // Inserting at column 1 shifts every column from 1 on one place to the right, including the
  // hidden one and the hidden row; the width of 77 moves from column 3 to column 4.
  G->InsertCols(1, 1);
  EXPECT_EQ(G->GetCellsEx(2, 1), "c1r1");
  EXPECT_TRUE(G->IsHiddenColumn(3)) << "the hidden column moved right with its cells";
  EXPECT_EQ(G->GetCellsEx(3, 2), "c2r2") << "hidden rows take the new column too";
  EXPECT_EQ(G->GetAllColWidths(4), 77);
  // After the insert the hidden column's index is 3. Its removal leaves no hidden columns, and c3
  // slides down into index 3.
  G->RemoveCols(3, 1);   // the hidden column itself
  EXPECT_EQ(G->NumHiddenColumns(), 0);
  EXPECT_EQ(G->GetCellsEx(3, 1), "c3r1");
  EXPECT_EQ(G->GetCellsEx(3, 2), "c3r2");
  // The 77 width moved to column 3 with the removal, so swapping 0 and 3 brings it to column 0
  // together with c3's texts.
  G->SwapColumns(0, 3);
  EXPECT_EQ(G->GetCellsEx(0, 2), "c3r2");
  EXPECT_EQ(G->ColWidths(0), 77);
  // Column 2 holds c1 and column 4 holds c4; their texts are joined with the separator into column
  // 2 on every row, the hidden row included.
  G->MergeCols(2, 4, " + ");
  EXPECT_EQ(G->GetCellsEx(2, 1), "c1r1 + c4r1");
  EXPECT_EQ(G->GetCellsEx(2, 2), "c1r2 + c4r2") << "a hidden row's text is not lost with the column";
}

// A merged area cut by a column change is split; every cell then reads its
// own text and no base lies outside the grid.
TEST_F(RowOps, ColumnChangesSplitTheMergedAreasTheyCut) {
  G->SetColCount(6);
  G->SetRowCount(3);
  for (int c = 0; c < 6; ++c) G->SetCells(c, 1, "c" + std::to_string(c));
  // The first area covers columns 1 to 3 with its base at 1; the second covers 4 to 5.
  G->MergeCells(1, 1, 3, 1);
  G->MergeCells(4, 1, 2, 1);
  // The remaining c2 and c3 of the first area land at columns 1 and 2 and become single cells
  // again. The second area shifts to columns 3 and 4 with its base at 3, so cell 4 reads the
  // base's "c4".
  G->RemoveCols(1, 1);   // takes the first area's base
  for (int c = 0; c < 3; ++c) EXPECT_EQ(G->BaseCell(c, 1), Point(c, 1)) << c;
  EXPECT_EQ(G->Cells(1, 1), "c2");
  EXPECT_EQ(G->BaseCell(4, 1), Point(3, 1)) << "the other area moved whole";
  EXPECT_EQ(G->Cells(4, 1), "c4");
  G->MergeCells(1, 1, 2, 1);
  // Inserting at column 2 cuts the area over columns 1 and 2; the former column 2 (c3) moves to 3
  // as a cell of its own.
  G->InsertCols(2, 1);   // inside it
  EXPECT_EQ(G->BaseCell(3, 1), Point(3, 1));
  EXPECT_EQ(G->Cells(3, 1), "c3");
  G->MergeCells(4, 1, 2, 1);
  // The area over columns 4 and 5 lies wholly after the insertion point, so it shifts to 5 and 6
  // with its base at 5.
  G->InsertCols(4, 1);   // before it: the area moves whole
  EXPECT_EQ(G->BaseCell(6, 1), Point(5, 1));
}

TEST_F(RowOps, RemoveUnSelectedColsKeepsFixedSelectedAndHidden) {
  G->SetColCount(6);
  G->SetRowCount(3);
  for (int c = 0; c < 6; ++c) G->SetCells(c, 1, "c" + std::to_string(c));
  G->HideColumn(5);
  G->SetSelection(TGridRect{2, 1, 3, 1});
  // Column 0 is fixed, columns 2 and 3 are selected and column 5 is hidden. ColCount 3 counts the
  // shown c0, c2 and c3, while the hidden column stays, as NumHiddenColumns shows.
  G->RemoveUnSelectedCols();
  EXPECT_EQ(G->ColCount(), 3);
  EXPECT_EQ(G->Cells(0, 1), "c0");
  EXPECT_EQ(G->Cells(1, 1), "c2");
  EXPECT_EQ(G->Cells(2, 1), "c3");
  EXPECT_EQ(G->NumHiddenColumns(), 1);
}

TEST_F(RowOps, ClearingKeepsOrDropsCellObjects) {
  Fill({"a", "b"});
  G->AddComment(1, 1, "note");
  // With FKeepCellObjects set, clearing row 1 detaches the cell's object without dropping it, so
  // props can still be used.
  G->FKeepCellObjects = true;
  TObject* props = G->GetGridObject(1, 1);
  G->ClearRows(1, 1);
  EXPECT_EQ(G->Cells(1, 1), "");
  EXPECT_EQ(G->GetGridObject(1, 1), nullptr);
  G->FKeepCellObjects = false;
  G->SetGridObject(1, 1, props);   // back, to be freed by the next clear
  G->ClearNormalCells();
  EXPECT_EQ(G->GetGridObject(1, 1), nullptr);
  EXPECT_EQ(G->Cells(1, 2), "");
  int changed = 0;
  G->OnCellsChanged = [&](TObject*, TRect) { ++changed; };
  // FNoCellsChanged keeps ClearRect from firing OnCellsChanged.
  G->FNoCellsChanged = true;
  G->ClearRect(0, 0, 1, 1);
  EXPECT_EQ(changed, 0);
}

TEST_F(RowOps, MergingByEqualText) {
  Fill({"x", "x", "y", "y", "y", "z"});
  // Runs x x and y y y each merge from their first row downward, with spans (0,1) and (0,2). The
  // lone "z" at the end is not merged.
  G->MergeColumnCells(1, true);
  EXPECT_EQ(G->CellSpan(1, 1), Point(0, 1));
  EXPECT_EQ(G->CellSpan(1, 3), Point(0, 2));
  EXPECT_FALSE(G->IsMergedCell(1, 6));
  G->SplitColumnCells(1);
  EXPECT_FALSE(G->IsMergedCell(1, 4));

  G->SetColCount(5);
  for (int c = 1; c < 5; ++c) G->SetCells(c, 2, "v" + std::to_string(c));
  // v1 to v4 all differ, so each run is a single cell: columns 1 to 3, each closed by a break, get
  // CellSpanX 0, while the final column 4 keeps -1.
  G->MergeRowCells(2, true);
  // Every run closed by a break is merged, a single cell over one column;
  // the final run only with two cells or more.
  for (int c = 1; c < 4; ++c) EXPECT_EQ(G->GetCellProperties(c, 2)->CellSpanX, 0) << c;
  EXPECT_EQ(G->GetCellProperties(4, 2)->CellSpanX, -1);
  Fill({"p", "q", "r"});
  G->MergeColumnCells(1, true);
  for (int r = 1; r <= 3; ++r) EXPECT_FALSE(G->IsMergedCell(1, r));
}

TEST_F(RowOps, HeaderListsGoIntoTheFixedCells) {
  G->SetColCount(3);
  G->SetRowCount(4);
  auto* h = new TStringList();
  // The two characters backslash and n inside a line become a line break in the cell. "E" has no
  // fourth column, so it is dropped.
  for (const char* s : {"A", "B\\nC", "D", "E"}) h->Add(s);
  G->SetColumnHeaders(h);
  EXPECT_EQ(G->Cells(0, 0), "A");
  EXPECT_EQ(G->Cells(1, 0), "B\rC");
  EXPECT_EQ(G->Cells(2, 0), "D") << "lines past the columns are ignored";
  G->RowHeaders()->Add("r0");
  G->RowHeaders()->Add("r1");
  // Row header line i goes to row i of column 0, so "r1" lands at (0, 1).
  EXPECT_EQ(G->Cells(0, 1), "r1");
  delete h;
  int col = -1, row = -1;
  EXPECT_TRUE(G->IsCell("r1", col, row));
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 1);
  G->SetCells(2, 2, "|\\ab");
  EXPECT_TRUE(G->IsWideCell(2, 2));
}

}  // namespace
