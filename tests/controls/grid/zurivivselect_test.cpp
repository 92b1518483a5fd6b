// The selection model: the disjunct rows, columns and cells with their
// stores, the questions asked of them under every mode, the selection as
// text, the hidden rectangle and the modified rows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "controls/grid/selectionstore.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Every test starts from this 6-column, 10-row grid. The expectations never count column 0 or row
// 0 as selected, so a full-row rectangle spans columns 1 to 5.
class Selecting : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 400, 300);
    G->SetColCount(6);
    G->SetRowCount(10);
  }
  // Reads the disjunct row list by index, so the result is in the order the rows were added, not
  // in row order. The tests compare it against that order.
  std::vector<int> SelectedRows() {
    std::vector<int> v;
    for (int i = 0; i < G->GetSelectedRowCount(); ++i) v.push_back(G->GetSelectedRow(i));
    return v;
  }
  TZidAdorezErav* G = nullptr;
};

using Ints = std::vector<int>;

// Random adds and removes over a 5 by 40 cell space, checked against a vector that keeps insertion
// order. Add must return true only for a cell not yet present, and Remove only for a present one.
// Seed 7 makes each run the same.
TEST(CellSelection, KeepsOrderAndEachCellOnceThroughRemovals) {
  // Against a plain list: the store's holes and closing-up must never show.
  std::mt19937 rnd(7);
  TCellSelection s;
  std::vector<TCellPos> model;
  for (int step = 0; step < 20000; ++step) {
    const int c = static_cast<int>(rnd() % 5), r = static_cast<int>(rnd() % 40);
    auto it = std::find(model.begin(), model.end(), TCellPos{c, r});
    if (rnd() % 3 == 0) {
      EXPECT_EQ(s.Remove(c, r), it != model.end());
      if (it != model.end()) model.erase(it);
    } else {
      EXPECT_EQ(s.Add(c, r), it == model.end());
      if (it == model.end()) model.push_back(TCellPos{c, r});
    }
    // The full comparison runs every 97th step, which is often enough to catch order drift after
    // many removals.
    if (step % 97 == 0) {
      ASSERT_EQ(s.Count(), static_cast<int>(model.size()));
      for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(s.Get(static_cast<int>(i)), model[i]) << i;
    }
  }
}

// 1000000 mod 65536 is 16960, and 65537 mod 65536 is 1. A store that kept only 16 bits of the row
// would report (1, 16960) and (1, 1) as selected.
TEST_F(Selecting, CellsOfAMillionRowGridAreKeptApart) {
  // Rows above 65535 do not fit beside the column in one 32-bit entry:
  // (1, 65537) packed that way is (1, 1).
  G->SetRowCount(1000001);
  G->MouseActions()->SetDisjunctCellSelect(true);
  G->SetSelectedCells(1, 65537, true);
  G->SetSelectedCells(1, 1000000, true);
  EXPECT_FALSE(G->GetSelectedCells(1, 1));
  EXPECT_FALSE(G->GetSelectedCells(1, 16960));   // 1000000 mod 65536
  EXPECT_TRUE(G->GetSelectedCells(1, 65537));
  // (1, 1) is selected last, so it comes third in the list. The list follows insertion order, not
  // row order.
  G->SetSelectedCells(1, 1, true);
  ASSERT_EQ(G->GetSelectedCellsCount(), 3) << "the current cell (1, 1) is listed once";
  EXPECT_EQ(G->GetSelectedCell(0), (TGridCoord{1, 65537}));
  EXPECT_EQ(G->GetSelectedCell(1), (TGridCoord{1, 1000000}));
  EXPECT_EQ(G->GetSelectedCell(2), (TGridCoord{1, 1}));
}

// The veto handler logs every request and refuses only row 8. The done handler logs only changes
// that were allowed.
TEST_F(Selecting, RowFlagsAndTheirOrderedList) {
  G->MouseActions()->SetDisjunctRowSelect(true);
  std::vector<std::string> log;
  G->OnRowDisjunctSelect = [&](TObject*, int r, bool v, bool& allow) {
    log.push_back("ask " + std::to_string(r) + (v ? "+" : "-"));
    allow = r != 8;
  };
  G->OnRowDisjunctSelected = [&](TObject*, int r) { log.push_back("done " + std::to_string(r)); };
  EXPECT_FALSE(G->GetRowSelect(9)) << "reading beyond the flags lengthens them, silently";
  EXPECT_TRUE(log.empty());
  // Row 5 is set twice. The second call still asks and fires, but the list keeps row 5 once.
  for (int r : {5, 2, 7, 5}) G->SetRowSelect(r, true);
  EXPECT_EQ(SelectedRows(), (Ints{5, 2, 7}));
  G->SetRowSelect(8, true);   // vetoed
  EXPECT_FALSE(G->GetRowSelect(8));
  G->SetRowSelect(2, false);
  EXPECT_EQ(SelectedRows(), (Ints{5, 7}));
  // An index past the end of the list gives -1 rather than an exception.
  EXPECT_EQ(G->GetSelectedRow(2), -1);
  EXPECT_EQ(G->GetRowSelectCount(), 2);
  // Each allowed call logs an ask followed by a done. The vetoed row 8 logs only its ask.
  EXPECT_EQ(log, (std::vector<std::string>{"ask 5+", "done 5", "ask 2+", "done 2", "ask 7+", "done 7", "ask 5+",
                                           "done 5", "ask 8+", "ask 2-", "done 2"}));
  // Indices are checked against RowCount 10 and ColCount 6. Ten and six are one past the last
  // valid index, and -1 is below the first. The message says whether a row or a column was out of
  // range.
  EXPECT_THROW(G->GetRowSelect(10), EZurIvivError);
  EXPECT_THROW(G->SetRowSelect(-1, true), EZurIvivError);
  try {
    G->GetColSelect(6);
    ADD_FAILURE();
  } catch (const EZurIvivError& e) {
    EXPECT_EQ(e.Message, "Invalid column accessed");
  }
  try {
    G->SetRowSelect(10, true);
    ADD_FAILURE();
  } catch (const EZurIvivError& e) {
    EXPECT_EQ(e.Message, "Invalid row accessed");
  }
  // Hidden rows still have flags.
  G->HideRow(3);
  EXPECT_NO_THROW(G->SetRowSelect(9, true));
  // Clearing keeps the flags' length and fires nothing.
  log.clear();
  G->ClearRowSelect();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(G->GetSelectedRowCount(), 0);
  EXPECT_FALSE(G->GetRowSelect(5));
}

// Without disjunct row mode, SelectRows(3, 2) makes the rectangle cover rows 3 to 4 and columns 1
// to 5. With the mode on, the rows go to the flag list and the rectangle stays on the focused cell
// (2, 6).
TEST_F(Selecting, SelectRowsAndColsByMode) {
  G->SelectRows(3, 2);
  EXPECT_EQ(G->Selection(), (TGridRect{1, 3, 5, 4}));
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->FocusCell(2, 6);
  G->SelectRows(3, 2);
  EXPECT_EQ(SelectedRows(), (Ints{3, 4}));
  EXPECT_EQ(G->Selection(), (TGridRect{2, 6, 2, 6}));
  G->UnSelectRows(3, 1);
  EXPECT_EQ(SelectedRows(), (Ints{4}));

  // Disjunct row mode is still on here, yet SelectCols(2, 2) sets a rectangle of columns 2 to 3
  // over rows 1 to 9. Only the column mode sends columns to the column flags.
  G->SelectCols(2, 2);
  EXPECT_EQ(G->Selection(), (TGridRect{2, 1, 3, 9}));
  G->MouseActions()->SetDisjunctColSelect(true);
  G->SelectCols(1, 4);
  G->SetColSelect(2, false);
  G->SetColSelect(3, false);
  EXPECT_EQ(G->GetSelectedColCount(), 2);
  EXPECT_EQ(G->GetColSelectCount(), 2);
  G->ClearColSelect();
  EXPECT_EQ(G->GetColSelectCount(), 0);
}

// Rows 8, 2 and 5 are flagged before the rectangle covers rows 4 to 6. With false, only 4 and 6
// are appended, because 5 is already listed. With true, rows outside 4 to 6 are dropped and the
// remaining rows keep their list order.
TEST_F(Selecting, RectangleIntoRowFlags) {
  G->MouseActions()->SetDisjunctRowSelect(true);
  for (int r : {8, 2, 5}) G->SetRowSelect(r, true);
  G->SelectCells(1, 4, 3, 6);
  G->SelectToRowSelect(false);   // adds 4 and 6, keeps the others
  EXPECT_EQ(SelectedRows(), (Ints{8, 2, 5, 4, 6}));
  G->SelectToRowSelect(true);    // only the rectangle's rows stay
  EXPECT_EQ(SelectedRows(), (Ints{5, 4, 6}));
  for (int r = 1; r < 10; ++r) EXPECT_EQ(G->GetRowSelect(r), r >= 4 && r <= 6) << r;
}

// The mode is chosen by turning the two disjunct flags on or off. The rect cases test the
// rectangle (1,2)-(2,3), the rows cases test row flag 5, and the cols cases test column flag 4.
TEST_F(Selecting, IsSelectedUnderEveryMode) {
  G->SelectCells(1, 2, 2, 3);
  struct Case {
    const char* mode;
    int col, row;
    bool want;
  } cases[] = {{"rect", 1, 2, true}, {"rect", 3, 2, false}, {"rect", 0, 2, false},
               {"rows", 4, 5, true}, {"rows", 1, 2, false}, {"rows", 0, 5, false},
               {"cols", 4, 8, true}, {"cols", 1, 2, false}, {"cols", 4, 0, false}};
  // The flags are set while neither disjunct mode is on. The loop still expects them to be read
  // once a mode is switched on.
  G->SetRowSelect(5, true);
  G->SetColSelect(4, true);
  for (const Case& k : cases) {
    G->MouseActions()->SetDisjunctRowSelect(std::string(k.mode) == "rows");
    G->MouseActions()->SetDisjunctColSelect(std::string(k.mode) == "cols");
    EXPECT_EQ(G->IsSelected(k.col, k.row), k.want) << k.mode << " " << k.col << "," << k.row;
  }
}

// The focused cell alone counts as one selected cell. ClearSelectedCells drops the toggled cells
// and collapses the rectangle to (1, 1).
TEST_F(Selecting, CellCountsAndClearing) {
  G->FocusCell(2, 3);
  EXPECT_EQ(G->GetSelectedCellsCount(), 1);
  EXPECT_EQ(G->GetSelectedCell(0), (TGridCoord{2, 3}));
  G->SelectCells(1, 1, 2, 2);
  EXPECT_EQ(G->GetSelectedCellsCount(), 4) << "without disjunct cells the list is the rectangle";
  G->MouseActions()->SetDisjunctCellSelect(true);
  G->SetSelectedCells(5, 8, true);
  EXPECT_EQ(G->GetSelectedCellsCount(), 5) << "toggled cells stay beside the rectangle's";
  EXPECT_TRUE(G->GetSelectedCells(5, 8));
  G->ClearSelectedCells();
  EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 1, 1}));
  EXPECT_FALSE(G->GetSelectedCells(5, 8));
}

// Cells within a row are joined with a tab and rows with CRLF. In disjunct row mode the flagged
// rows 2 and 5 are written in ascending order.
TEST_F(Selecting, SelectedText) {
  G->SetCells(1, 2, "a");
  G->SetCells(2, 2, "b");
  G->SetCells(1, 3, "c");
  G->SetCells(2, 3, "d");
  G->SetCells(1, 5, "e");
  G->SetCells(2, 5, "two\r\nlines");
  G->SelectCells(1, 2, 2, 3);
  EXPECT_EQ(G->SelectedText(), "a\tb\r\nc\td");
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->SetRowSelect(5, true);
  G->SetRowSelect(2, true);
  G->SelectCells(1, 5, 2, 5);
  EXPECT_EQ(G->SelectedText(), "a\tb\r\ne\ttwo\r\nlines") << "rows ascending, whatever order they were set in";
  // With both switches on, the CRLF inside the cell becomes \x0b and the cell is wrapped in
  // quotes, so CRLF is left only as the row separator.
  G->FCopyLineBreaksAsCSV = true;
  G->Multilinecells = true;
  EXPECT_EQ(G->SelectedText(), "a\tb\r\ne\t\"two\x0blines\"");
  // With no row flags left, disjunct row mode gives empty text even though a rectangle is still
  // set.
  G->ClearRowSelect();
  EXPECT_EQ(G->SelectedText(), "");
}

// Hiding moves the rectangle to (6, 10), one past the last column and row of the 6 by 10 grid. The
// original rectangle is kept so it can be restored.
TEST_F(Selecting, HiddenRectangleComesBack) {
  G->SelectCells(2, 3, 4, 7);
  G->HideSelection();
  EXPECT_TRUE(G->FSelectionHidden);
  EXPECT_EQ(G->Selection(), (TGridRect{6, 10, 6, 10}));
  G->UnHideSelection();
  EXPECT_EQ(G->Selection(), (TGridRect{2, 3, 4, 7}));
  G->SelectCells(2, 8, 2, 8);
  G->HideSelection();
  // After shrinking to 6 rows, the saved top row 8 no longer exists.
  G->SetRowCount(6);
  G->UnHideSelection();
  EXPECT_EQ(G->Selection(), (TGridRect{1, 1, 1, 1})) << "a saved top past the rows gives the first normal cell";
}

// Row 4 is set and then cleared, which leaves only row 2. Asking about row 100, past RowCount,
// returns false rather than throwing.
TEST_F(Selecting, ModifiedRows) {
  G->SetRowModified(4, true);
  G->SetRowModified(2, true);
  G->SetRowModified(4, false);
  EXPECT_EQ(G->ModifiedRowCount(), 1);
  EXPECT_TRUE(G->GetRowModified(2));
  EXPECT_FALSE(G->GetRowModified(100));
  G->ClearModifiedRows();
  EXPECT_EQ(G->ModifiedRowCount(), 0);
}

// While asking about row 9, the veto handler removes rows 5 to 8, which leaves 6 rows. The set
// must then write nothing, so no row ends up selected.
TEST_F(Selecting, AFlagVetoHandlerThatRemovesRowsWritesNoFlagPastThem) {
  G->MouseActions()->SetDisjunctRowSelect(true);
  G->OnRowDisjunctSelect = [&](TObject*, int, bool, bool&) { G->RemoveRows(5, 4); };
  G->SetRowSelect(9, true);
  EXPECT_EQ(G->RowCount(), 6);
  EXPECT_EQ(G->GetSelectedRowCount(), 0);
}

}  // namespace
