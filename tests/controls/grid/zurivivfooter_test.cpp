// The floating footer's settings and the column calculations of its row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Column 1 holds 1, 2 and text in rows 1 to 3; row 4 is the footer row once the footer is shown.
class Footer : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
    G->SetColCount(4);
    G->SetRowCount(5);   // header, three normal rows, the footer row
    const char* v[] = {"1", "2", "text"};
    for (int r = 1; r <= 3; ++r) G->SetCells(1, r, v[r - 1]);
    G->FloatingFooter()->SetVisible(true);
  }
  int Last() const { return G->RowCount() - 1; }
  TZidAdorezErav* G = nullptr;
};

TEST_F(Footer, ShowingTheLastRowMakesItAFixedFooter) {
  EXPECT_EQ(G->FixedFooters(), 1);
  EXPECT_TRUE(G->FixedLastRow());
  // The preview style doesn't use the last row, so that row stops being a fixed footer.
  G->FloatingFooter()->SetFooterStyle(fsColumnPreview);
  EXPECT_EQ(G->FixedFooters(), 0);
  EXPECT_FALSE(G->FixedLastRow());
  G->FloatingFooter()->SetFooterStyle(fsFixedLastRow);
  G->FloatingFooter()->SetVisible(false);
  EXPECT_EQ(G->FixedFooters(), 0);
  // This footer setting is tied to no grid. Assign copies its column and visibility, and the grid
  // fixes its last row again.
  TFloatingFooter copy;
  copy.SetColumn(3);
  copy.SetVisible(true);
  G->FloatingFooter()->Assign(&copy);
  EXPECT_TRUE(G->FloatingFooter()->Visible());
  EXPECT_EQ(G->FloatingFooter()->Column(), 3);
  EXPECT_EQ(G->FixedFooters(), 1);
}

TEST_F(Footer, ColumnCalculations) {
  G->SetColumnCalc(1, acSUM);
  // The sum is 1 + 2, with the non-numeric text left out, written with two decimals.
  EXPECT_EQ(G->Cells(1, Last()), "3.00");
  EXPECT_EQ(G->GetColumnCalc(1), acSUM);
  EXPECT_EQ(G->GetColumnCalc(2), acNONE);
  // Column 2 holds no texts yet counts 3, one per normal row, and the count has no decimals.
  G->SetColumnCalc(2, acCOUNT);
  EXPECT_EQ(G->Cells(2, Last()), "3");
  G->SetCells(3, Last(), "stale");
  G->SetColumnCalc(3, acCUSTOM);
  EXPECT_EQ(G->Cells(3, Last()), "") << "no handler: emptied";
  // The handler gets the column and the footer row, which is 4 here.
  G->OnFooterCalc = [](TObject*, int c, int r, AnsiString& v) { v = "c" + std::to_string(c) + "r" + std::to_string(r); };
  G->CalcFooter(3);
  EXPECT_EQ(G->Cells(3, Last()), "c3r4");
  G->SetColumnCalc(0, acMAX);
  // The footer follows cells written after the calculation was set: it shows the largest of 5, -1
  // and 9.
  G->SetCells(0, 1, "5");
  G->SetCells(0, 2, "-1");
  G->SetCells(0, 3, "9");
  EXPECT_EQ(G->Cells(0, Last()), "9.00");
  // With calculation off, CalcFooter(-1), which covers every column, leaves the footer cell's text
  // alone.
  G->FloatingFooter()->SetEnableCalculation(false);
  G->SetCells(1, Last(), "kept");
  G->CalcFooter(-1);
  EXPECT_EQ(G->Cells(1, Last()), "kept");
}

TEST_F(Footer, HiddenRowsCountWhenAsked) {
  G->SetColumnCalc(1, acSUM);
  G->SetColumnCalc(2, acCOUNT);
  G->HideRow(2);   // "2"
  G->CalcFooter(-1);
  EXPECT_EQ(G->Cells(1, Last()), "3.00") << "one hidden row: still counted among all rows";
  EXPECT_EQ(G->Cells(2, Last()), "3");
  // Leaving hidden rows out drops the 2 from the sum and one row from the count, giving 1.00 and
  // 2.
  G->FloatingFooter()->CalculateHiddenRows = false;
  G->CalcFooter(-1);
  EXPECT_EQ(G->Cells(1, Last()), "1.00");
  EXPECT_EQ(G->Cells(2, Last()), "2");
}

TEST_F(Footer, AverageOfNoRowsIsZero) {
  G->SetRowCount(2);   // the header and the footer row
  G->SetColumnCalc(1, acAVG);
  EXPECT_EQ(G->Cells(1, Last()), "0.00");
}

// The footer row is the grid's last row whatever the row count does; its
// column calculations live in that row's property objects and must stay.
TEST_F(Footer, TheFooterRowSurvivesRowCountChangesAndInserts) {
  G->SetColumnCalc(1, acSUM);
  // Seven rows move the footer to row 6, and the calculation moves with it.
  G->SetRowCount(7);
  EXPECT_EQ(G->GetColumnCalc(1), acSUM);
  EXPECT_EQ(G->Cells(1, Last()), "3.00");
  EXPECT_EQ(G->Cells(1, 4), "") << "the old footer place is a plain row now";
  G->SetCells(1, 4, "10");
  EXPECT_EQ(G->Cells(1, Last()), "13.00") << "a changed cell is summed again";
  // A row inserted at 2 sits above the footer, so its 100 joins the sum: 1 + 2 + 10 + 100 = 113.
  G->InsertRows(2, 1);
  G->SetCells(1, 2, "100");
  EXPECT_EQ(G->GetColumnCalc(1), acSUM);
  EXPECT_EQ(G->Cells(1, Last()), "113.00");
  // AddRow puts the new empty row above the footer, which stays last.
  G->AddRow();
  EXPECT_EQ(G->GetColumnCalc(1), acSUM);
  EXPECT_EQ(G->Cells(1, Last() - 1), "");
  G->SetRowCount(4);
  EXPECT_EQ(G->GetColumnCalc(1), acSUM);
  EXPECT_EQ(G->Cells(1, Last()), "101.00") << "rows 1 and 100 are left above it";
  G->RemoveRows(1, 1);
  EXPECT_EQ(G->Cells(1, Last()), "100.00");
}

// A fill ends with the footer calculated again, once: not after each of the
// cells it writes into a calculated column.
TEST_F(Footer, FillsRecalculateTheFooterOnceAtTheirEnd) {
  G->SetColumnCalc(1, acSUM);
  int custom = 0;
  // The handler counts its own calls and writes the count, so column 2's footer shows how many
  // times it ran during one fill.
  G->OnFooterCalc = [&](TObject*, int, int, AnsiString& v) { v = std::to_string(++custom); };
  G->SetColumnCalc(2, acCUSTOM);
  struct Case {
    const char* What;
    std::function<void()> Fill;
    const char* Sum;
  } cases[] = {
      {"text", [&] { G->TextFill(false, "2"); }, "6.00"},
      {"format", [&] { G->FormatFill(false, "%1:d"); }, "6.00"},   // the row numbers 1, 2, 3
      {"random below 1", [&] { G->RandomFill(false, 1); }, "0.00"},
  };
  for (const Case& c : cases) {
    // The counter is reset for each case so that every fill is judged alone.
    custom = 0;
    c.Fill();
    // Three rows of 2 make 6, the row numbers 1 + 2 + 3 also make 6, and random values below 1
    // make 0.
    EXPECT_EQ(G->Cells(1, Last()), c.Sum) << c.What;
    EXPECT_EQ(custom, 1) << c.What;
    EXPECT_EQ(G->Cells(2, Last()), "1") << c.What;
  }
}

TEST(FooterTemplate, PlaceholdersTakeTheColumnsOfTheRow) {
  std::vector<int> asked;
  // The replacer records each column it is asked for and returns that column in brackets.
  auto cell = [&](int c) { asked.push_back(c); return "[" + std::to_string(c) + "]"; };
  EXPECT_EQ(HTMLColReplace("<b><#1></b> and <#2>", 3, cell), "<b>[1]</b> and [2]");
  EXPECT_EQ(HTMLColReplace("a<#x>b", 3, cell), "ab") << "no integer: dropped";
  EXPECT_EQ(HTMLColReplace("a<#1>b<#2 c", 3, cell), "a[1]b<#2 c") << "an open one ends the replacing";
  EXPECT_EQ(HTMLColReplace("plain", 3, cell), "plain");
  asked.clear();
  // Columns -1, 3 and the largest int fall outside 0 to 2 of a three-column row, so they are
  // dropped without a read; only 0 is kept.
  EXPECT_EQ(HTMLColReplace("<#-1>|<#3>|<#0>|<#2147483647>", 3, cell), "||[0]|") << "no such column: dropped";
  EXPECT_EQ(asked, std::vector<int>{0}) << "only columns of the row are read";
}

}  // namespace
