// The cell checker: its text operations, the capitalising checker, and the
// grid's check runs over stored texts.
#include <gtest/gtest.h>

#include "controls/grid/lgrcheck.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// HiLight wraps each match in the given tag, and its last argument makes the match case-sensitive.
// The expected results show a match may cross a tag, text after an unclosed '<' is not matched,
// and a match directly after the previous one is skipped.
TEST(CellChecker, TextOperations) {
  using C = TZidAdorezEravCheck;
  EXPECT_EQ(C::HiLight("a <b>word</b> b", "word", "e", true), "a <e><b>word</e></b> b");
  EXPECT_EQ(C::HiLight("Word wORD", "WORD", "e", false), "<e>Word</e> <e>wORD</e>");
  EXPECT_EQ(C::HiLight("Word wORD", "WORD", "e", true), "Word wORD");
  EXPECT_EQ(C::HiLight("aaaa", "a", "e", true), "<e>a</e>a<e>a</e>a");
  EXPECT_EQ(C::HiLight("x <a x", "x", "e", true), "<e>x</e> <a x");
  EXPECT_EQ(C::ReplaceOnce("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(C::ReplaceOnce("abc", "x", "+"), "abc");
  TCapitalCheck cap(nullptr);
  // A word is capitalised only when it follows ". ", "! " or "? " or opens the text. The word
  // after two spaces and the text after "6. " keep their case.
  EXPECT_EQ(cap.Correct(0, 0, "one. two! three? four.  five 6. \xe9t\xe9"), "One. Two! Three? Four.  five 6. \xe9t\xe9");
}

class CheckGridTest : public testsupport::THeadlessFormTest<> {};

// Column 0, row 0 and footer row 4 are fixed, so the normal cells are columns 1 to 3 of rows 1 to
// 3.
TEST_F(CheckGridTest, RunsCheckOnlyTheNormalCellsAndReturnToTheCurrentCell) {
  auto* g = New<TZidAdorezErav>(Form);
  auto* c = New<TCapitalCheck>(Form);
  g->SetColCount(4);
  g->SetRowCount(5);
  g->SetFixedRows(1);
  g->SetFixedCols(1);
  g->SetFixedFooters(1);
  for (int r = 0; r < 5; ++r)
    for (int k = 0; k < 4; ++k) g->SetCells(k, r, "x y");
  EXPECT_TRUE(g->CheckGrid(false)) << "no checker: nothing to change";
  g->SetCellChecker(c);
  EXPECT_TRUE(g->CheckGrid(false)) << "neither Use flag: every cell as it was";
  c->UseCorrect = true;
  c->GotoCell = true;
  g->FocusCell(2, 2, true);
  g->SetCells(3, 3, "");
  // Cell (2,3) is merged over (3,3), which was set to empty above.
  g->MergeCells(2, 3, 2, 1);
  g->OnGetDisplText = [](TObject*, int col, int row, AnsiString& v) {
    if (col == 1 && row == 1) v = "hook: " + v;
  };
  // CheckGrid returns false once a cell's text changes. With GotoCell the check visits cells, yet
  // focus must come back to (2,2).
  EXPECT_FALSE(g->CheckGrid(false));
  EXPECT_EQ(g->GetGridCell(1, 1), "X y") << "the stored text, not the hook's";
  EXPECT_EQ(g->GetGridCell(3, 3), "") << "a covered cell keeps its own text";
  EXPECT_EQ(g->GetGridCell(2, 3), "X y");
  EXPECT_EQ(g->GetGridCell(0, 1), "x y");
  EXPECT_EQ(g->GetGridCell(1, 0), "x y");
  EXPECT_EQ(g->GetGridCell(1, 4), "x y");
  EXPECT_EQ(g->Col(), 2);
  EXPECT_EQ(g->Row(), 2);
  EXPECT_TRUE(g->CheckCell(1, 2)) << "already capitalised";
}

}  // namespace
