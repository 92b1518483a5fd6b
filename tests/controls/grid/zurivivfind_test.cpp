// Finding, replacing and highlighting: the scan's order and wrap, the find
// parameters, Replace against Python's re.sub over the same cells, stored
// texts rather than display texts, merged areas, and the highlight tags.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "controls/grid/gridfind.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace grid;

namespace {

// Each test gets a fresh grid that is owned by the form but given no parent, so the searches work
// on cell data alone.
class GridFindTest : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  // A grid of rows.size() + 1 rows (row 0 fixed) and one fixed column.
  void Fill(const std::vector<std::vector<std::string>>& rows) {
    // rows must not be empty, and each row should be as long as the first. The first row's length,
    // plus one for the fixed column 0, sets the column count.
    G->SetColCount(static_cast<int>(rows.front().size()) + 1);
    G->SetRowCount(static_cast<int>(rows.size()) + 1);
    G->SetFixedRows(1);
    G->SetFixedCols(1);
    // Text rows[r][c] goes to grid column c + 1 and row r + 1, past the fixed column and row; for
    // example, rows[1][0] lands in cell (1, 2).
    for (size_t r = 0; r < rows.size(); ++r)
      for (size_t c = 0; c < rows[r].size(); ++c) G->SetCells(static_cast<int>(c) + 1, static_cast<int>(r) + 1, rows[r][c]);
  }
  TZidAdorezErav* G = nullptr;
};

// Found cells come back as a point with X the column and Y the row, and as (-1, -1) when nothing
// matches.
bool At(TPoint p, int c, int r) { return p.X == c && p.Y == r; }

TEST_F(GridFindTest, ScanOrderParametersAndWrap) {
  // The cells are (1, 1) abc, (2, 1) cab, (1, 2) ABC and (2, 2) ab; without fnMatchCase all four
  // hold ab.
  Fill({{"abc", "cab"}, {"ABC", "ab"}});
  EXPECT_TRUE(At(G->FindFirst("ab", 0), 1, 1)) << "column by column from the first cell";
  EXPECT_TRUE(At(G->FindNext(), 1, 2));
  EXPECT_TRUE(At(G->FindNext(), 2, 1));
  EXPECT_TRUE(At(G->FindNext(), 2, 2));
  EXPECT_TRUE(At(G->FindNext(), 1, 1)) << "wraps to the first cell";
  EXPECT_TRUE(At(G->FindFirst("ab", FindSet({fnDirectionLeftRight})), 1, 1));
  EXPECT_TRUE(At(G->FindNext(), 2, 1));
  // With fnMatchStart and fnMatchCase, only abc at (1, 1) and ab at (2, 2) qualify.
  EXPECT_TRUE(At(G->FindFirst("ab", FindSet({fnMatchStart, fnDirectionLeftRight, fnMatchCase})), 1, 1));
  EXPECT_TRUE(At(G->FindNext(), 2, 2)) << "cab and ABC do not start with ab";
  // fnMatchFull needs the whole text to equal the pattern, which only ab at (2, 2) does.
  EXPECT_TRUE(At(G->FindFirst("ab", FindSet({fnMatchFull})), 2, 2));
  EXPECT_TRUE(At(G->FindFirst("ab", FindSet({fnBackward})), 2, 2)) << "the last cell is tested first";
  EXPECT_TRUE(At(G->FindFirst("ABC", FindSet({fnMatchCase})), 1, 2));
  EXPECT_TRUE(At(G->FindFirst("xyz", 0), -1, -1));
  G->SetCells(2, 1, "");
  EXPECT_TRUE(At(G->FindFirst("\"\"", 0), 2, 1)) << "two quotes find an empty cell";
  EXPECT_TRUE(At(G->FindFirst("a*c", FindSet({fnMatchRegular})), 1, 1));
  G->FFindPresetCol = 2;
  // fnFindInPresetCol limits the scan to FFindPresetCol. (2, 1) is empty by now, so the first hit
  // is (2, 2).
  EXPECT_TRUE(At(G->FindFirst("ab", FindSet({fnFindInPresetCol})), 2, 2));
}

TEST_F(GridFindTest, AnEmptyGridFindsNothingAndTheHookSeesStartAndDone) {
  // A subclass that logs each ExportNotification call with its state and row, to see what a search
  // reports.
  class THooked : public TZidAdorezErav {
  public:
    using TZidAdorezErav::TZidAdorezErav;
    void ExportNotification(TGridExportState s, int r) override { Log.push_back({s, r}); }
    std::vector<std::pair<TGridExportState, int>> Log;
  };
  auto* h = New<THooked>(Form);
  h->SetRowCount(2);
  h->SetFixedRows(1);
  h->SetFixedFooters(1);   // no normal row between the header and the footer
  EXPECT_TRUE(At(h->FindFirst("a", 0), -1, -1));
  // There are exactly two calls, a start and a done, with nothing for rows between them.
  ASSERT_EQ(h->Log.size(), 2u);
  EXPECT_EQ(h->Log[0].first, esExportStart);
  EXPECT_EQ(h->Log[1].first, esExportDone);
}

TEST_F(GridFindTest, ReplaceAgreesWithPythonAndEndsWhenTheNewTextHoldsTheOld) {
  // The reference result comes from running python3, so the test is skipped where python3 can't
  // start.
  if (std::system("python3 -c 'pass' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  testsupport::TTempFolder tmp;
  // A fixed seed gives the same 120 cells on every run.
  std::mt19937 rng(8);
  std::vector<std::vector<std::string>> rows;
  std::string in;
  for (int r = 0; r < 30; ++r) {
    rows.push_back({});
    for (int c = 0; c < 4; ++c) {
      std::string t;
      // Each cell gets 0 to 6 characters from the six-character set, so empty cells and ab in
      // either case both occur.
      for (int k = static_cast<int>(rng() % 7); k > 0; --k) t += "aAbB x"[rng() % 6];
      rows.back().push_back(t);
      in += t + "\n";
    }
  }
  Fill(rows);
  // The result is compared with the script's count of cells holding ab in any case, so Replace
  // returns cells changed, not occurrences. The replacement holds ab again, so the call must not
  // keep finding its own output.
  const int n = G->Replace("ab", "X<ab>", 0);
  // The script splits on newlines and drops the piece after the last one. It replaces every
  // case-insensitive ab with the literal X<ab>, then writes the count followed by one cell per
  // line.
  const std::string script = tmp.Write(
      "r.py",
      "import re,sys\n"
      "cells=open(sys.argv[1]).read().split('\\n')[:-1]\n"
      "n=sum(1 for c in cells if 'AB' in c.upper())\n"
      "out=[re.sub('ab','X<ab>',c,flags=re.I) for c in cells]\n"
      "open(sys.argv[2],'w').write(str(n)+'\\n'+'\\n'.join(out)+'\\n')\n");
  const std::string inFile = tmp.Write("in.txt", in), outFile = tmp.Path("out.txt");
  ASSERT_EQ(std::system(("python3 " + script + " " + inFile + " " + outFile).c_str()), 0);
  std::ifstream f(outFile);
  int peer = 0;
  f >> peer;
  std::string line;
  std::getline(f, line);
  EXPECT_EQ(n, peer);
  // Cells are read back in the order they were written: row by row, four per row.
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 4; ++c) {
      std::getline(f, line);
      EXPECT_EQ(G->Cells(c + 1, r + 1), line) << r << "," << c;
    }
  // 30 rows times 4 columns gives 120 cells, each counted once even though * matches its own
  // replacement.
  EXPECT_EQ(G->Replace("*", "*", FindSet({fnMatchRegular})), 120) << "an expression matching every cell: one pass";
}

TEST_F(GridFindTest, StoredTextsAreReadAndWrittenAndCoveredCellsLeftAlone) {
  Fill({{"ab", "x"}, {"1", "y"}});
  // The hook changes only the shown text of (1, 2), to ab-1. Replace works on stored texts, so it
  // neither matches nor rewrites that cell.
  G->OnGetDisplText = [](TObject*, int c, int r, AnsiString& v) {
    if (c == 1 && r == 2) v = "ab-" + v;
  };
  EXPECT_EQ(G->Replace("ab", "cd", 0), 1);
  EXPECT_EQ(G->GetGridCell(1, 1), "cd");
  EXPECT_EQ(G->GetGridCell(1, 2), "1") << "the display hook's text is not written into the cell";
  G->OnGetDisplText = nullptr;
  G->SetCells(1, 1, "ab ab");
  G->SetCells(2, 1, "keep");
  // Merging (1, 1) to (2, 1) makes (2, 1) a covered cell, so only (1, 1)'s text is highlighted and
  // replaced.
  G->MergeCells(1, 1, 2, 1);
  G->HilightInGrid(false, false, "ab");
  EXPECT_EQ(G->GetGridCell(1, 1), "<hi>ab</hi> <hi>ab</hi>");
  EXPECT_EQ(G->GetGridCell(2, 1), "keep") << "a covered cell keeps its own text";
  // hi now occurs only in the tags of (1, 1), which turn into lo tags; the count is per cell,
  // hence 1.
  EXPECT_EQ(G->Replace("hi", "lo", 0), 1);
  EXPECT_EQ(G->GetGridCell(2, 1), "keep");
  // Removing the lo tags over columns and rows 0 to 2 gives back the text from before the
  // highlight.
  G->UnMarkCells("lo", 0, 0, 2, 2);
  EXPECT_EQ(G->GetGridCell(1, 1), "ab ab");
}

TEST_F(GridFindTest, HighlightsAndThePrefixSearch) {
  Fill({{"Hello", "bob"}, {"apple", "Banana"}});
  G->HilightInCell(false, 1, 1, "lo");
  EXPECT_EQ(G->GetGridCell(1, 1), "Hel<hi>lo</hi>");
  G->UnHilightInCell(1, 1);
  EXPECT_EQ(G->GetGridCell(1, 1), "Hello");
  // Marks use e tags where highlights use hi tags; both lower-case b's of bob are marked for the
  // pattern B.
  G->MarkInCol(false, false, 2, "B");
  EXPECT_EQ(G->GetGridCell(2, 1), "<e>b</e>o<e>b</e>");
  G->UnMarkInGrid(false);
  EXPECT_EQ(G->GetGridCell(2, 1), "bob");
  // MarkText returns the marked string without writing any cell.
  EXPECT_EQ(G->MarkText(true, "abc", "b"), "a<e>b</e>c");
  EXPECT_EQ(G->UnHilightText("<hi>x</hi>"), "x");
  // Search returns a row: apple in row 2 of column 1 starts with A, matched regardless of case.
  EXPECT_EQ(G->Search("A"), 2) << "the first normal column without a shown sort";
  G->SortSettings()->SetShow(true);
  G->SortSettings()->Column = 2;
  // With the sort shown on column 2, bob in row 1 is the first text there starting with B.
  EXPECT_EQ(G->Search("B"), 1);
  EXPECT_EQ(G->Search("Z"), -1);
}

}  // namespace

namespace {

// The scan steps from cell to cell; each visit order must be the one its
// index gives (by rows or by columns, forwards or backwards, from every
// start), including the turns from one row or column to the next.
TEST(ScanCellsOrder, EveryStartAndDirectionVisitsTheIndexOrder) {
  // The scan area is columns 1 to 4 by rows 2 to 4, so w = 4, h = 3 and n = 12 cells.
  const int c0 = 1, c1 = 4, r0 = 2, r1 = 4;
  const int w = c1 - c0 + 1, h = r1 - r0 + 1, n = w * h;
  for (bool byRows : {false, true})
    for (bool back : {false, true})
      for (int start = -1; start < n; ++start) {
        TFindScan scan;
        scan.Col0 = c0, scan.Col1 = c1, scan.Row0 = r0, scan.Row1 = r1;
        scan.Params = (byRows ? FindSet({fnDirectionLeftRight}) : 0) | (back ? FindSet({fnBackward}) : 0);
        auto cellOf = [&](int i) {
          // By rows, index 5 is column 1 + 5 % 4 = 2 and row 2 + 5 / 4 = 3. By columns, it is
          // column 1 + 5 / 3 = 2 and row 2 + 5 % 3 = 4.
          return byRows ? TPoint{c0 + i % w, r0 + i / w} : TPoint{c0 + i / h, r0 + i % h};
        };
        scan.Start = start < 0 ? TPoint{-1, -1} : cellOf(start);
        std::vector<std::pair<int, int>> seen, want;
        // Returning false never stops the scan early, so every visited cell is recorded.
        ScanCells(scan, [&](int c, int r) {
          seen.emplace_back(c, r);
          return false;
        });
        // The expected walk begins at the cell after the start in the scan's direction. Without a
        // start, it begins at the first cell, or the last when going backward.
        int i = start < 0 ? (back ? n - 1 : 0) : start + (back ? -1 : 1);
        if (i < 0 || i >= n) i = back ? n - 1 : 0;   // the scan goes round once from a start at an end
        // From a middle start the walk stops at the area's end without wrapping: forward from
        // index 5 expects 6 to 11, while forward from 11 expects 0 to 11.
        for (; i >= 0 && i < n; i += back ? -1 : 1) want.emplace_back(cellOf(i).X, cellOf(i).Y);
        EXPECT_EQ(seen, want) << "byRows " << byRows << " back " << back << " start " << start;
      }
}

}  // namespace
