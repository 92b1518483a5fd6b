// The grid component without a window: cells and their property objects,
// merged areas, hidden rows and columns with their maps, row removal, the
// update lock, the owner form's resize chain and the option objects.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/StdCtrls.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Fixture for the grid tests: the base class supplies a headless Form, and each test gets a fresh
// grid owned by that form, so G is never freed by hand.
class GridModel : public testsupport::THeadlessFormTest<> {
protected:
  void SetUp() override {
    // The base SetUp runs first because it creates the Form that owns the grid.
    THeadlessFormTest::SetUp();
    G = New<TZidAdorezErav>(Form);
  }
  // Column 0 of every row holds "R<real row>".
  void Label(int rows, int cols = 5) {
    // Label sets the column count before the row count and writes "R<r>C<c>" into every cell, so
    // after a move, hide or removal each cell names the real row and column it came from; it
    // touches nothing but the two counts and the texts.
    G->SetColCount(cols);
    G->SetRowCount(rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) G->SetCells(c, r, "R" + std::to_string(r) + "C" + std::to_string(c));
  }
  TZidAdorezErav* G = nullptr;
};

// Reading an untouched cell must not create a property object: each getter answers its neutral
// default (empty text, no object, clNone, not read-only, the grid's own WordWrap), and
// HasCellProps is still false after all of those reads.
TEST_F(GridModel, UntouchedCellsCostNothing) {
  EXPECT_EQ(G->Cells(3, 7), "");
  EXPECT_EQ(G->GetObjectEx(3, 7), nullptr);
  EXPECT_FALSE(G->HasCellProperties(3, 7));
  EXPECT_EQ(G->GetColors(3, 7), clNone);
  EXPECT_FALSE(G->GetReadOnly(3, 7));
  EXPECT_EQ(G->GetWordWraps(3, 7), G->WordWrap());
  EXPECT_FALSE(G->HasCellProps());
  G->ClearProps();  // nothing to do, nothing to break
  // Giving an empty cell an object does not give it any text.
  G->SetObjectEx(2, 2, G);
  EXPECT_EQ(G->Cells(2, 2), "") << "an empty cell stays empty";
  EXPECT_EQ(G->GetObjectEx(2, 2), G);
}

// Base (1,1), three columns wide and two rows high: the area covers columns 1 to 3 and rows 1 to
// 2.
TEST_F(GridModel, MergedAreaReadsAndWritesItsBaseCell) {
  Label(6);
  G->MergeCells(1, 1, 3, 2);
  // The far corner (3,2) reads the text of the base cell.
  EXPECT_EQ(G->GetCellEx(3, 2), "R1C1");
  // Writing through any cell of the area lands in the base cell.
  G->SetCellEx(2, 2, "x");
  EXPECT_EQ(G->GetGridCell(1, 1), "x");
  // CellSpan counts the cells beyond the base (three columns give 2, two rows give 1), and a
  // non-base cell answers the same span as the base.
  EXPECT_EQ(G->CellSpan(3, 2), Point(2, 1));
  // (1,1) matches the columns and rows from (2,1) to the far corner (3,2) of the area.
  EXPECT_EQ(G->CellExt(2, 1), Point(1, 1));
  EXPECT_TRUE(G->IsMergedCell(1, 1));
  EXPECT_TRUE(G->IsMergedNonBaseCell(3, 2));
  EXPECT_FALSE(G->ColSpanIdentical(0, 4));
  // Every cell of the area answers the area's rectangle: three columns and
  // two rows (the grid lines lie inside the cells, not between them).
  const TRect area = G->CellRect(2, 1);
  EXPECT_EQ(area.Width(), G->ColWidths(1) + G->ColWidths(2) + G->ColWidths(3));
  EXPECT_EQ(area.Height(), G->RowHeights(1) + G->RowHeights(2));
  EXPECT_EQ(G->CellRect(1, 1), area);
  EXPECT_EQ(G->CellRect(3, 2), area);
  // Splitting through a non-base cell splits the whole area, as the loop over all six cells
  // checks.
  G->SplitCells(3, 2);
  for (int c = 1; c <= 3; ++c)
    for (int r = 1; r <= 2; ++r) {
      EXPECT_FALSE(G->IsMergedCell(c, r));
      EXPECT_TRUE(G->HasCellProperties(c, r)) << "split keeps the property objects";
    }
}

// The area has base (0,0) and covers columns 0 to 1 and rows 0 to 1.
TEST_F(GridModel, StaleSpanNeverReadsANegativeCell) {
  Label(6);
  G->MergeCells(0, 0, 2, 2);
  // A span left behind by structure changes can point before the grid.
  G->GetCellProperties(1, 1)->CellSpanX = 5;
  // With a span that leads off the grid the cell is read as its own base, so it answers its own
  // text rather than a cell at a negative column.
  EXPECT_EQ(G->GetCellEx(1, 1), "R1C1");
  EXPECT_EQ(G->BaseCell(1, 1), Point(1, 1));
}

// A merged area that moves as a whole (rows removed, hidden or inserted
// above it, a column moved before it) stays the same area at its new place.
TEST_F(GridModel, MergedAreaMovesWithItsRowsAndColumns) {
  // Ten rows of five columns; the area has base (2,5) and covers columns 2 to 3, rows 5 to 6.
  Label(10);
  G->MergeCells(2, 5, 2, 2);
  // The steps run in turn on the same grid, so the expected base accumulates: removing row 1 takes
  // row 5 to 4, hiding row 2 takes it to displayed row 3, two rows inserted at 1 take it to 5,
  // moving row 8 above it takes it to 6, and moving column 4 before it takes the base column from
  // 2 to 3.
  struct Step {
    const char* What;
    std::function<void()> Do;
    int Col, Row;   // where the base cell is afterwards
  } steps[] = {
      {"row removed above", [&] { G->RemoveRows(1, 1); }, 2, 4},
      {"row hidden above", [&] { G->HideRow(2); }, 2, 3},
      {"rows inserted above", [&] { G->InsertRows(1, 2); }, 2, 5},
      {"row moved across", [&] { G->MoveRow(8, 1); }, 2, 6},
      {"column moved across", [&] { G->MoveColumn(4, 1); }, 3, 6},
  };
  for (const Step& s : steps) {
    s.Do();
    // The trace is set after the step has run; it labels the expectations that follow in this
    // pass.
    SCOPED_TRACE(s.What);
    // The opposite corner (Col+1, Row+1) must still resolve to the base and read the base's first
    // text "R5C2".
    EXPECT_EQ(G->BaseCell(s.Col + 1, s.Row + 1), Point(s.Col, s.Row));
    EXPECT_EQ(G->GetCellEx(s.Col + 1, s.Row + 1), "R5C2");
    // The top-right cell of the area reports the whole area's span: one extra column and one extra
    // row.
    EXPECT_EQ(G->CellSpan(s.Col + 1, s.Row), Point(1, 1));
    // The rectangles of two opposite corners must coincide.
    TRect a = G->CellRect(s.Col, s.Row), z = G->CellRect(s.Col + 1, s.Row + 1);
    EXPECT_EQ(a, z) << "every cell of the area has the area's rectangle";
  }
}

TEST_F(GridModel, CopyRowsGivesTheCopyItsOwnPropertyObject) {
  Label(5);
  // The colour gives (2,1) a property object before the copy.
  G->SetColors(2, 1, clRed);
  // The copy goes onto row 3 from row 1, as the text "R1C2" in row 3 shows.
  G->CopyRows(3, 1);
  EXPECT_EQ(G->Cells(2, 3), "R1C2");
  EXPECT_EQ(G->GetColors(2, 3), clRed);
  // Distinct pointers: the copy owns its own property object rather than sharing the source's.
  EXPECT_NE(G->GetCellProperties(2, 3), G->GetCellProperties(2, 1));
  // Changing the source afterwards leaves the copy red, which a shared object would not.
  G->SetColors(2, 1, clBlue);
  EXPECT_EQ(G->GetColors(2, 3), clRed);
}  // both objects are freed once each when the grid goes (ASan watches)

TEST_F(GridModel, LoweredRowCountKeepsTexts) {
  Label(10);
  // Lowering the count drops rows 3 to 9 from the count but keeps their texts, so raising it again
  // brings "R8C1" back.
  G->SetRowCount(3);
  EXPECT_EQ(G->RowCount(), 3);
  G->SetRowCount(10);
  EXPECT_EQ(G->Cells(1, 8), "R8C1");
}

TEST_F(GridModel, HiddenColumnKeepsItsCellsAndWidth) {
  // Label(4) gives four rows of five columns; HideColumn takes the real column.
  Label(4);
  G->SetColWidths(2, 77);
  G->HideColumn(2);
  // One of five columns is hidden, so four are displayed.
  EXPECT_EQ(G->ColCount(), 4);
  // For columns RemapCol goes from displayed to real (displayed 2 is real 3) and RemapColInv back;
  // the row maps run the other way round, as HiddenRowsRoundTrip shows.
  EXPECT_EQ(G->RemapCol(2), 3);
  EXPECT_EQ(G->RemapColInv(3), 2);
  // GetCellsEx and GetAllColWidths take real columns and so still reach the hidden column.
  EXPECT_EQ(G->GetCellsEx(2, 1), "R1C2");
  EXPECT_EQ(G->GetAllColWidths(2), 77);
  G->UnHideColumn(2);
  EXPECT_EQ(G->ColCount(), 5);
  // The width set before hiding returns with the column.
  EXPECT_EQ(G->ColWidths(2), 77);
}

// The visibility flag of a real column, set either way in turn: after each
// step the displayed columns are the visible real ones in order, with their
// own cells and widths, and a hidden one keeps its width for its return.
TEST_F(GridModel, VisibleColFlagKeepsCellsWidthsAndIndexMapsInStep) {
  Label(3);
  // Three rows of five columns, each column with its own width from 30 to 34 so that a misplaced
  // width shows.
  for (int c = 0; c < 5; ++c) G->SetColWidths(c, 30 + c);
  // Model of which real columns are shown, updated after each step with the grid's rule.
  std::vector<bool> shown(5, true);
  // The steps repeat values and hide down to one column: before {4,false} only columns 1 and 4 are
  // shown, so 4 is hidden; the next {1,false} then meets a single shown column and leaves it
  // shown.
  const struct {
    int Col;
    bool Value;
  } steps[] = {{1, false}, {3, false}, {1, false}, {1, true}, {0, false}, {2, false}, {4, false},
               {1, false}, {3, true}, {2, true}, {0, true}, {4, true}, {3, true}};
  for (const auto& s : steps) {
    G->SetVisibleCol(s.Col, s.Value);
    // Counted before this step is applied to the model, so it is the count the grid had when
    // asked.
    int visible = 0;
    for (bool v : shown) visible += v;
    // The last displayed column is never hidden.
    if (s.Value || visible > 1) shown[static_cast<size_t>(s.Col)] = s.Value;
    int displ = 0;
    for (int c = 0; c < 5; ++c) {
      const std::string at = "column " + std::to_string(c) + " after " + std::to_string(s.Col) + "=" + std::to_string(s.Value);
      // Every real column, hidden or not, keeps its flag, its width and its texts at its real
      // index.
      ASSERT_EQ(G->GetVisibleCol(c), shown[static_cast<size_t>(c)]) << at;
      ASSERT_EQ(G->GetAllColWidths(c), 30 + c) << at;
      ASSERT_EQ(G->GetCellsEx(c, 2), "R2C" + std::to_string(c)) << at;
      if (!shown[static_cast<size_t>(c)]) continue;
      // Only shown columns get a displayed index, given out in real order through displ.
      ASSERT_EQ(G->RemapColInv(c), displ) << at;
      ASSERT_EQ(G->RemapCol(displ), c) << at;
      ASSERT_EQ(G->ColWidths(displ), 30 + c) << at;
      ++displ;
    }
    // The displayed count is exactly the number of shown real columns.
    ASSERT_EQ(G->ColCount(), displ);
  }
}

TEST_F(GridModel, HiddenRowsRoundTrip) {
  Label(10);
  // Rows 3 and 5 get heights that differ from the default, so their return can be checked.
  G->SetRowHeights(3, 40);
  G->SetRowHeights(5, 50);
  G->HideRow(3);
  // HideRow takes a real row: after row 3 is hidden this still hides the row labelled "R5", as
  // GetCellsEx(0,5) below confirms.
  G->HideRow(5);
  // For rows RemapRow goes from real to displayed: real 6 has two hidden rows before it and so is
  // displayed row 4; RemapRowInv goes back.
  EXPECT_EQ(G->RemapRow(6), 4);
  EXPECT_EQ(G->RemapRowInv(4), 6);
  EXPECT_TRUE(G->IsHiddenRow(5));
  // TotalRowCount counts hidden rows too, RowCount only the displayed ones.
  EXPECT_EQ(G->TotalRowCount(), G->RowCount() + 2);
  EXPECT_EQ(G->GetCellsEx(0, 5), "R5C0");
  // Cells takes a displayed row: displayed 3 is real 4 because real 3 is hidden.
  EXPECT_EQ(G->Cells(0, 3), "R4C0");
  G->UnHideRowsAll();
  // Unhiding everything gives all ten rows back in real order, each with its own height.
  EXPECT_EQ(G->RowCount(), 10);
  EXPECT_EQ(G->RowHeights(3), 40);
  EXPECT_EQ(G->RowHeights(5), 50);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(G->Cells(0, r), "R" + std::to_string(r) + "C0");
}

// A hidden row whose place lies past a lowered row count comes back at its
// place with its cells and look, behind the rows the lowered count kept.
TEST_F(GridModel, HiddenRowsPastALoweredRowCountComeBack) {
  // Both ways of unhiding run in turn on the same grid; Label at the start of each pass resets the
  // counts and texts.
  for (bool all : {true, false}) {
    SCOPED_TRACE(all ? "UnHideRowsAll" : "UnHideRows");
    Label(10);
    G->SetColors(1, 8, clRed);
    // Real row 8 is hidden while it still lies within the count, and then the count drops to 3.
    G->HideRow(8);
    G->SetRowCount(3);
    if (all) G->UnHideRowsAll();
    else G->UnHideRows(8, 8);
    EXPECT_EQ(G->NumHiddenRows(), 0);
    // Bringing back real row 8 raises the count to 9, so rows 3 to 7, dropped by the lowered
    // count, reappear with their kept texts at the default height.
    ASSERT_EQ(G->RowCount(), 9);
    EXPECT_EQ(G->Cells(0, 8), "R8C0");
    EXPECT_EQ(G->GetColors(1, 8), clRed);
    EXPECT_EQ(G->Cells(0, 5), "R5C0");
    EXPECT_EQ(G->RowHeights(5), G->DefaultRowHeight());
    // Row 9 was never hidden; it returns only when the count is raised, as in
    // LoweredRowCountKeepsTexts.
    G->SetRowCount(10);
    EXPECT_EQ(G->Cells(0, 9), "R9C0");
  }
}  // the property object of the hidden row is freed once (ASan watches)

TEST_F(GridModel, HidingARangeAroundAHiddenRow) {
  Label(10);
  G->HideRow(4);
  // The range over real rows 2 to 6 includes the already hidden row 4; it is counted once, so five
  // rows are hidden and five of ten displayed.
  G->HideRows(2, 6);
  EXPECT_EQ(G->NumHiddenRows(), 5);
  EXPECT_EQ(G->RowCount(), 5);
  G->UnHideRows(3, 6);  // first row visible? no: 3 is hidden, so this works
  // UnHideRows acts only when the first row of its range is hidden: row 2 still is, so this call
  // shows the rest of the range.
  G->UnHideRows(2, 6);
  for (int r = 0; r < 10; ++r) EXPECT_EQ(G->Cells(0, r), "R" + std::to_string(r) + "C0");
  G->UnHideRows(1, 3);  // 1 is visible: nothing happens
  EXPECT_EQ(G->RowCount(), 10);
}

TEST_F(GridModel, RemovedRowsMoveHiddenRowsByWhatWasRemovedBeforeThem) {
  Label(10);
  // HideRow takes a real row and RemoveRows a displayed one; with only real 5 hidden, displayed 2
  // is real 2.
  G->HideRow(5);
  G->RemoveRows(2, 1);                 // real row 2
  // Removing a row before the hidden one moves it from real 5 to real 4, still holding "R5C0".
  EXPECT_TRUE(G->IsHiddenRow(4));
  EXPECT_EQ(G->GetCellsEx(0, 4), "R5C0");
  G->HideRow(6);                       // real rows now: 0 1 3 4 (5h) 6 7 8 9 -> hide "R7"
  // Remove the displayed rows on both sides of the hidden real row 4.
  int d = G->RemapRow(3);
  G->RemoveRows(d, 2);                 // removes "R4" and "R6"
  EXPECT_EQ(G->GetCellsEx(0, 3), "R5C0") << "the hidden row keeps its place among the rest";
  EXPECT_TRUE(G->IsHiddenRow(3));
  // Three rows were removed in all, so seven remain, in real order.
  G->UnHideRowsAll();
  const char* want[] = {"R0C0", "R1C0", "R3C0", "R5C0", "R7C0", "R8C0", "R9C0"};
  ASSERT_EQ(G->RowCount(), 7);
  for (int r = 0; r < 7; ++r) EXPECT_EQ(G->Cells(0, r), want[r]);
}

// Rows in real order, each with its text, height and whether it is hidden;
// hidden rows keep their real places whatever happens to the rows around
// them, so inserts and moves only touch the visible slots.
struct RowModel {
  // Rows is indexed by real row; Visible lists the shown real rows in order, so Visible()[d] is
  // the real row of displayed row d.
  struct Row {
    std::string Text;
    int Height;
    bool Hidden;
  };
  std::vector<Row> Rows;
  std::vector<int> Visible() const {
    std::vector<int> v;
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r)
      if (!Rows[static_cast<size_t>(r)].Hidden) v.push_back(r);
    return v;
  }
};

// The grid never shows fewer than one row. Hiding every shown row, by any
// path, leaves the last of them shown; taking it too left an empty stand-in
// row behind, counted among the rows, that stayed as an extra row once the
// others came back.
TEST_F(GridModel, HidingEveryRowLeavesTheLastAndAddsNone) {
  // Each case hides all six rows by a different call and shows them again by its counterpart;
  // Label resets the grid to six rows of two columns before each.
  const int n = 6;
  struct TCase {
    const char* Name;
    std::function<void(TZidAdorezErav*)> Hide, Show;
  };
  // The fourth case repeats row 3 and adds 9, past the six rows; the filter case uses a condition
  // that no "R..." text matches.
  const TCase cases[] = {
      {"HideRows", [](TZidAdorezErav* g) { g->HideRows(0, n - 1); }, [](TZidAdorezErav* g) { g->UnHideRowsAll(); }},
      {"HideRowsEx", [](TZidAdorezErav* g) { g->HideRowsEx(0, n - 1); }, [](TZidAdorezErav* g) { g->UnHideRows(0, n - 1); }},
      {"HideRowList", [](TZidAdorezErav* g) { g->HideRowList({0, 1, 2, 3, 4, 5}); },
       [](TZidAdorezErav* g) { g->UnHideRowList(); }},
      {"HideRowList, any order and twice", [](TZidAdorezErav* g) { g->HideRowList({5, 3, 0, 1, 9, 2, 4, 3}); },
       [](TZidAdorezErav* g) { g->UnHideRowList(); }},
      {"a filter that matches nothing", [](TZidAdorezErav* g) {
         // The filter is rebuilt from empty with one item on column 0 before it is applied.
         g->Filter()->Clear();
         g->Filter()->Add()->Column = 0;
         g->Filter()->Items(0)->Condition = "nothing*";
         g->ApplyFilter();
       },
       [](TZidAdorezErav* g) { g->RemoveLastFilter(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Label(n, 2);
    // With no fixed rows, row 0 is a normal row and can be hidden like the others.
    G->SetFixedRows(0);
    c.Hide(G);
    EXPECT_EQ(G->RowCount(), 1);
    EXPECT_EQ(G->TotalRowCount(), n);
    // The row left shown is real row 5, the last of the rows the calls tried to hide.
    EXPECT_EQ(G->Cells(0, 0), "R5C0");
    c.Show(G);
    // Every row comes back and the total stays six, so no extra row was added.
    ASSERT_EQ(G->RowCount(), n);
    EXPECT_EQ(G->TotalRowCount(), n);
    for (int r = 0; r < n; ++r) EXPECT_EQ(G->Cells(0, r), "R" + std::to_string(r) + "C0");
  }
}

TEST_F(GridModel, RandomRowOperationsAgainstAModel) {
  // A fixed seed makes every run take the same operations, so a failing round/step can be
  // replayed.
  std::mt19937 rng(4711);
  for (int round = 0; round < 20; ++round) {
    // Each round starts with 12 to 31 rows of two columns.
    const int n = 12 + static_cast<int>(rng() % 20);
    Label(n, 2);
    RowModel m;
    for (int r = 0; r < n; ++r) {
      // Heights from 18 to 24 by r % 7 differ between neighbours, so a height that stays behind or
      // goes with the wrong row is caught.
      G->SetRowHeights(r, 18 + r % 7);
      m.Rows.push_back({"R" + std::to_string(r) + "C0", 18 + r % 7, false});
    }
    // Counter for the texts "N0", "N1" and so on of inserted rows, unique within the round.
    int fresh = 0;
    for (int step = 0; step < 30; ++step) {
      const int total = static_cast<int>(m.Rows.size());
      // a is a real row and b up to three rows after it, clamped to the last real row; cases 0 and
      // 1 use them as a real range.
      int a = static_cast<int>(rng() % total), b = std::min(total - 1, a + static_cast<int>(rng() % 4));
      switch (rng() % 7) {
        case 0:
          // The Ex form hides nothing when its first row is hidden already.
          if (rng() % 2) {
            G->HideRows(a, b);
          } else {
            G->HideRowsEx(a, b);
            if (m.Rows[a].Hidden) break;
          }
          {
            // The grid keeps one row shown: a range over every shown row
            // leaves the last of them.
            int lastShown = -1;
            // The model marks the whole range hidden, remembering the last row in it that was
            // shown.
            for (int r = a; r <= b; ++r) {
              if (!m.Rows[r].Hidden) lastShown = r;
              m.Rows[r].Hidden = true;
            }
            // If nothing is left shown, that last row is shown again, matching the grid's rule
            // that one row always stays.
            if (m.Visible().empty() && lastShown >= 0) m.Rows[lastShown].Hidden = false;
          }
          break;
        case 1:
          // Only called when the first row is hidden, the one case in which UnHideRows acts; then
          // the whole range shows.
          if (m.Rows[a].Hidden) {
            G->UnHideRows(a, b);
            for (int r = a; r <= b; ++r) m.Rows[r].Hidden = false;
          }
          break;
        case 2:
          G->UnHideRowsAll();
          for (auto& r : m.Rows) r.Hidden = false;
          break;
        case 3: {
          // Removal needs at least four displayed rows; d starts at 1, so displayed row 0 is never
          // removed.
          if (G->RowCount() < 4) break;
          int d = 1 + static_cast<int>(rng() % (G->RowCount() - 1));
          // The real row is taken before the removal changes the maps.
          int real = G->RemapRowInv(d);
          G->RemoveRows(d, 1);
          m.Rows.erase(m.Rows.begin() + real);
          break;
        }
        case 4: {
          // New rows go in before the displayed row they are inserted at,
          // after any hidden rows that precede it.
          int d = 1 + static_cast<int>(rng() % G->RowCount());
          int cnt = 1 + static_cast<int>(rng() % 2);
          int real = d < G->RowCount() ? G->RemapRowInv(d) : total;
          G->InsertRows(d, cnt);
          for (int i = 0; i < cnt; ++i) {
            std::string t = "N" + std::to_string(fresh++);
            // SetCells takes displayed rows, so the new rows are labelled at d, d+1.
            G->SetCells(0, d + i, t);
            // Each inserted row gets the default height in the model, as the grid gives it.
            m.Rows.insert(m.Rows.begin() + real + i, {t, G->DefaultRowHeight(), false});
          }
          break;
        }
        case 5: {
          if (G->RowCount() < 3) break;
          // from and to are displayed rows, never 0.
          int from = 1 + static_cast<int>(rng() % (G->RowCount() - 1));
          int to = 1 + static_cast<int>(rng() % (G->RowCount() - 1));
          G->MoveRow(from, to);
          // The model takes the shown rows out in order, moves one among them and writes them back
          // into the same real slots, so hidden rows keep their places.
          std::vector<int> vis = m.Visible();
          std::vector<RowModel::Row> shown;
          for (int r : vis) shown.push_back(m.Rows[r]);
          RowModel::Row moved = shown[from];
          shown.erase(shown.begin() + from);
          shown.insert(shown.begin() + to, moved);
          for (size_t i = 0; i < vis.size(); ++i) m.Rows[vis[i]] = shown[i];
          break;
        }
        default: {
          std::vector<int> list;
          // Every third displayed row from 1 on.
          for (int d = 1; d < G->RowCount(); d += 3) list.push_back(d);
          // Skipped when hiding the list would leave fewer than two displayed rows: with three or
          // four rows the list {1} is used, with two it is not.
          if (list.size() + 1 >= static_cast<size_t>(G->RowCount())) break;
          // The model is marked before HideRowList runs, while RemapRowInv still gives the real
          // rows of the listed displayed rows.
          for (int d : list) m.Rows[G->RemapRowInv(d)].Hidden = true;
          if (rng() % 2) {
            // Any order, twice over and out of range: each row in range
            // is hidden once.
            std::vector<int> messy = list;
            // A repeat, -1 and RowCount are added and the list shuffled; the model above already
            // holds the only rows that may be hidden.
            messy.push_back(list.front());
            messy.push_back(-1);
            messy.push_back(G->RowCount());
            std::shuffle(messy.begin(), messy.end(), rng);
            list = messy;
          }
          G->HideRowList(list);
          break;
        }
      }
      // After each step the whole grid is checked against the model, real row by real row.
      ASSERT_EQ(G->TotalRowCount(), static_cast<int>(m.Rows.size())) << round << "/" << step;
      int displ = 0;
      for (int r = 0; r < static_cast<int>(m.Rows.size()); ++r) {
        const RowModel::Row& want = m.Rows[r];
        // The hidden flag and the text are checked at every real row, hidden or not.
        ASSERT_EQ(G->IsHiddenRow(r), want.Hidden) << round << "/" << step << " row " << r;
        ASSERT_EQ(G->GetCellsEx(0, r), want.Text) << round << "/" << step << " row " << r;
        if (!want.Hidden) {
          // A shown row must map to its displayed index both ways and show its text and height
          // there.
          ASSERT_EQ(G->RemapRow(r), displ);
          ASSERT_EQ(G->RemapRowInv(displ), r);
          ASSERT_EQ(G->Cells(0, displ), want.Text);
          ASSERT_EQ(G->RowHeights(displ), want.Height) << round << "/" << step << " row " << r;
          ++displ;
        }
      }
      // The displayed count is exactly the number of shown rows in the model.
      ASSERT_EQ(G->RowCount(), displ);
    }
    G->UnHideRowsAll();
    // The hide level is reset by hand so that the next round's HideRowList calls start from level
    // 0.
    G->FHideLevel = 0;
    // With every row shown, displayed and real indices agree, so heights are compared by real row.
    for (int r = 0; r < static_cast<int>(m.Rows.size()); ++r)
      ASSERT_EQ(G->RowHeights(r), m.Rows[r].Height) << "every row comes back with its own height";
  }
}

// Columns in real order past the old limit of 512, each with its header and
// width; hiding, showing and moving (by displayed index) against that list.
TEST_F(GridModel, RandomColumnOperationsAgainstAModel) {
  // 700 columns, past 512, with three rows; row 0 holds each column's header "H<c>".
  const int n = 700;
  G->SetColCount(n);
  G->SetRowCount(3);
  struct Column {
    std::string Head;
    int Width;
    bool Hidden;
  };
  std::vector<Column> m;
  for (int c = 0; c < n; ++c) {
    G->SetCells(c, 0, "H" + std::to_string(c));
    // Widths from 20 to 30 by c % 11.
    G->SetColWidths(c, 20 + c % 11);
    m.push_back({"H" + std::to_string(c), 20 + c % 11, false});
  }
  auto visible = [&] {
    int v = 0;
    for (const Column& c : m) v += !c.Hidden;
    return v;
  };
  std::mt19937 rng(99);
  for (int step = 0; step < 300; ++step) {
    // a and b are real columns, b up to four after a.
    int a = static_cast<int>(rng() % n), b = std::min(n - 1, a + static_cast<int>(rng() % 5));
    switch (rng() % 4) {
      case 0:
        // The model hides the range column by column in order and skips each column once a single
        // one is shown, so of a range over all shown columns the last stays shown.
        G->HideColumns(a, b);
        for (int c = a; c <= b; ++c)
          if (!m[c].Hidden && visible() > 1) m[c].Hidden = true;
        break;
      case 1:
        // Unlike rows, columns need no hidden first column: every column of the range is shown.
        G->UnHideColumns(a, b);
        for (int c = a; c <= b; ++c) m[c].Hidden = false;
        break;
      default: {
        // from and to are displayed columns; rf and rt are their real columns before the move.
        int from = static_cast<int>(rng() % G->ColCount()), to = static_cast<int>(rng() % G->ColCount());
        int rf = G->RemapCol(from), rt = G->RemapCol(to);
        G->EnhRowColMove = rng() % 2;   // the hidden columns stay hidden either way
        // Without the enhanced move the shown widths keep their places.
        std::vector<int> shown;
        for (const Column& col : m)
          if (!col.Hidden) shown.push_back(col.Width);
        G->MoveColumn(from, to);
        // In real order the moved column is taken out at rf and put in at rt, so hidden columns
        // between the two shift one real place with the others.
        Column moved = m[rf];
        m.erase(m.begin() + rf);
        m.insert(m.begin() + rt, moved);
        // Without the enhanced move each shown width is written back to its displayed slot: the
        // widths stay put while the cells move.
        if (!G->EnhRowColMove) {
          size_t i = 0;
          for (Column& col : m)
            if (!col.Hidden) col.Width = shown[i++];
        }
        break;
      }
    }
    // The displayed count is exactly the number of shown columns in the model.
    ASSERT_EQ(G->ColCount(), visible()) << step;
    int displ = 0;
    for (int c = 0; c < n; ++c) {
      ASSERT_EQ(G->IsHiddenColumn(c), m[c].Hidden) << step << " column " << c;
      ASSERT_EQ(G->GetCellsEx(c, 0), m[c].Head) << step << " column " << c;
      ASSERT_EQ(G->GetAllColWidths(c), m[c].Width) << step << " column " << c;
      if (!m[c].Hidden) {
        ASSERT_EQ(G->RemapColInv(c), displ);
        ASSERT_EQ(G->RemapCol(displ), c);
        ++displ;
      }
    }
  }
  G->HideColumns(0, std::numeric_limits<int>::max());  // an open range ends at the last column
  // One column stays shown.
  EXPECT_EQ(G->ColCount(), 1);
  G->UnHideColumnsAll();
  EXPECT_EQ(G->ColCount(), n);
}

// Moves are asked for in displayed columns; cells live by real column, so a
// hidden column in between keeps its own cells and its place.
TEST_F(GridModel, MovedColumnsAndRowsTakeTheirCellsAndSizes) {
  // Four rows of six columns; column 1 gets width 70 and row 2 height 33.
  Label(4, 6);
  G->SetColWidths(1, 70);
  G->SetRowHeights(2, 33);
  G->HideColumn(2);
  // Displayed 3 is real 4, so real column 1 goes to real place 4: the real order becomes C0 C2 C3
  // C4 C1 C5, with C2 still hidden.
  G->MoveColumn(1, 3);
  // The width of 70 went with the column to displayed 3.
  EXPECT_EQ(G->ColWidths(3), 70);
  EXPECT_EQ(G->GetCellEx(G->RemapCol(3), 1), "R1C1");
  // Displayed 1 is now real 2, which holds the C3 texts.
  EXPECT_EQ(G->GetCellEx(G->RemapCol(1), 1), "R1C3");
  // ColumnByHeader finds the real column whose row-0 text is "R0C2" although it is hidden.
  EXPECT_EQ(G->GetCellsEx(G->ColumnByHeader("R0C2"), 3), "R3C2") << "the hidden column is untouched";
  G->UnHideColumnsAll();
  const char* order[] = {"C0", "C2", "C3", "C4", "C1", "C5"};
  // With every column shown the displayed order is the real order traced above.
  for (int c = 0; c < 6; ++c) EXPECT_EQ(G->Cells(c, 1), std::string("R1") + order[c]) << c;
  EXPECT_EQ(G->ColWidths(4), 70);

  // Row 2 goes to row 3 with its text and its height of 33, and row 3 moves up to 2.
  G->MoveRow(2, 3);
  EXPECT_EQ(G->Cells(0, 3), "R2C0");
  EXPECT_EQ(G->Cells(0, 2), "R3C0");
  EXPECT_EQ(G->RowHeights(3), 33);
}

// The sort column and the shown sort keys name columns; a moved column takes
// its sort key along and the columns it passes make room.
TEST_F(GridModel, SortKeysFollowMovedColumns) {
  // The subclass exposes the protected sort index list so the test can fill and read it.
  struct SortGrid : TZidAdorezErav {
    using TZidAdorezErav::TZidAdorezErav;
    TSortIndexList* Keys() { return FSortIndexes; }
  };
  auto* g = New<SortGrid>(Form);
  g->SetColCount(6);
  g->SortSettings()->Column = 4;
  g->SortSettings()->IndexShow = true;
  // Keys: column 1 up, column 4 down.
  g->Keys()->AddIndex(1, true);
  g->Keys()->AddIndex(4, false);
  // Column 1 passes columns 2 to 4, which each shift one place left: the key on 1 becomes 4, and
  // the key and sort column on 4 become 3.
  g->MoveColumn(1, 4);
  EXPECT_EQ(g->SortSettings()->Column, 3);
  EXPECT_EQ(g->Keys()->SaveToString(), "u4;d3");
  // The reverse move restores both.
  g->MoveColumn(4, 1);
  EXPECT_EQ(g->SortSettings()->Column, 4);
  EXPECT_EQ(g->Keys()->SaveToString(), "u1;d4");
  // With IndexShow off the keys are left alone.
  g->SortSettings()->IndexShow = false;
  g->MoveColumn(1, 4);
  EXPECT_EQ(g->Keys()->SaveToString(), "u1;d4") << "keys that are not shown stay as they are";
}

// Cells by their row before a sort, by their column before any move, and the
// current cell as the editor reaches it (real column, base of its area).
TEST_F(GridModel, AccessByUnsortedRowOriginalColumnAndTheEditedCell) {
  // The subclass exposes the sort cross reference and the protected edit text getter.
  struct SortGrid : TZidAdorezErav {
    using TZidAdorezErav::TZidAdorezErav;
    TIntList* XRef() { return FSortXRef; }
    AnsiString EditText(int c, int r) { return GetEditText(c, r); }
  };
  auto* g = New<SortGrid>(Form);
  g->SetColCount(4);
  g->SetRowCount(5);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 4; ++c) g->SetCells(c, r, "R" + std::to_string(r) + "C" + std::to_string(c));
  // After the loop the cross reference is 0 3 1 2.
  for (int v : {0, 3, 1, 2}) g->XRef()->Add(v);   // displayed row i held row XRef[i]
  // SortedRowIndex(r) is XRef[r] while r lies within it; UnSortedRowIndex(r) is the position that
  // holds r: row 1 is at position 2, row 2 at 3, row 3 at 1.
  struct { int Row, Sorted, UnSorted; const char* Cell; } rows[] = {
      {1, 3, 2, "R2C0"}, {2, 1, 3, "R3C0"}, {3, 2, 1, "R1C0"},
      {4, 4, 4, "R4C0"},   // past the cross reference: itself
      {9, 9, 4, nullptr},  // not in it: its length
  };
  for (const auto& c : rows) {
    EXPECT_EQ(g->SortedRowIndex(c.Row), c.Sorted) << c.Row;
    EXPECT_EQ(g->UnSortedRowIndex(c.Row), c.UnSorted) << c.Row;
    if (c.Cell) {
      // GetUnSortedCell reads displayed row UnSortedRowIndex(r): row 1 reads row 2, "R2C0".
      EXPECT_EQ(g->GetUnSortedCell(0, c.Row), c.Cell) << c.Row;
    }
  }
  // Likewise for writing: unsorted row 3 is displayed row 1.
  g->SetUnSortedCell(1, 3, "u");
  EXPECT_EQ(g->Cells(1, 1), "u");

  // After this move the real order is C0 C2 C3 C1, so the column that was 1 now sits at 3.
  g->MoveColumn(1, 3);
  // GetOriginalCells takes the column by its place before the move.
  EXPECT_EQ(g->GetOriginalCells(1, 2), "R2C1") << "column 1 by its place before the move";
  g->SetOriginalCells(1, 2, "o");
  EXPECT_EQ(g->Cells(3, 2), "o");

  g->HideColumn(2);                 // displayed column 2 is now real column 3
  // FocusCell takes displayed coordinates; the edit goes to the real column behind displayed
  // column 2.
  g->FocusCell(2, 4, true);
  g->SetEditCell("e");
  EXPECT_EQ(g->GetCellsEx(3, 4), "e");
  EXPECT_EQ(g->GetCellsEx(2, 4), "R4C3") << "the hidden column keeps its text";
  EXPECT_EQ(g->EditText(2, 4), "e");
  // Columns 0 to 1 of row 3 form an area with base (0,3); the focus goes to its non-base cell.
  g->MergeCells(0, 3, 2, 1);
  g->FocusCell(1, 3, true);
  g->SetEditCell("m");
  EXPECT_EQ(g->GetGridCell(0, 3), "m") << "an area keeps its text in its base cell";
  EXPECT_EQ(g->EditText(1, 3), "m");
}

// Access by real index reaches rows and columns the host does not show.
TEST_F(GridModel, RealIndexAccessReachesHiddenCells) {
  // Eight rows of five columns; real row 4 and real column 2 are hidden.
  Label(8);
  G->HideRow(4);
  G->HideColumn(2);
  EXPECT_EQ(G->GetCellsEx(1, 4), "R4C1");
  EXPECT_EQ(G->GetCellsEx(2, 4), "R4C2") << "a hidden column of a hidden row";
  EXPECT_EQ(G->GetCellsEx(2, 6), "R6C2");
  // Past the hidden row's stored columns: the row grows, the gap stays empty.
  G->SetCellsEx(7, 4, "far");
  EXPECT_EQ(G->GetCellsEx(7, 4), "far");
  EXPECT_EQ(G->GetCellsEx(6, 4), "");
  EXPECT_EQ(G->GetCellsEx(4, 4), "R4C4");
  G->SetCellsEx(3, 5, "x");  // displayed row 4
  EXPECT_EQ(G->Cells(3, 4), "x");
  // Negative real indices answer an empty text.
  EXPECT_EQ(G->GetCellsEx(-1, 3), "");
  EXPECT_EQ(G->GetCellsEx(1, -1), "");
  EXPECT_EQ(G->ColumnByHeader("R0C2"), 2) << "a hidden column is found";
  EXPECT_EQ(G->ColumnByHeader("r0c2"), -1) << "headers compare case-sensitively";
  G->UnHideRowsAll();
  G->UnHideColumnsAll();
  // With everything shown, the text written past the old columns and the write to real row 5 are
  // found at their real places.
  EXPECT_EQ(G->Cells(7, 4), "far");
  EXPECT_EQ(G->Cells(3, 5), "x");
  EXPECT_EQ(G->Cells(2, 4), "R4C2");
}

// An object given to a cell of a hidden row joins its property object, so
// the cell's look comes back with the row.
TEST_F(GridModel, ObjectOfAHiddenCellKeepsItsLook) {
  Label(6);
  // The colour gives (1,4) a property object before the row is hidden.
  G->SetColors(1, 4, clRed);
  G->HideRow(4);
  // Set on the hidden row by real index.
  G->SetObjectsEx(1, 4, G);
  G->SetObjectsEx(2, 4, G);   // no property object there: stored as it is
  EXPECT_EQ(G->GetObjectsEx(1, 4), G);
  EXPECT_EQ(G->GetObjectsEx(2, 4), G);
  // UnHideRow takes the real row; the cell returns with its colour and its object.
  G->UnHideRow(4);
  EXPECT_EQ(G->GetColors(1, 4), clRed);
  EXPECT_EQ(G->GetObjectEx(1, 4), G);
  G->SetGridObject(2, 4, nullptr);   // not a property object: the grid must not free it
}

TEST_F(GridModel, ClearedRowColourTakesEveryCellLookAndMerge) {
  Label(6);
  // Row 3 gets a coloured fixed cell, a coloured normal cell, a font style and an area over
  // columns 3 to 4.
  G->SetColors(0, 3, clRed);       // a fixed cell keeps its look
  G->SetColors(2, 3, clRed);
  G->SetFontStyles(4, 3, 1);
  G->MergeCells(3, 3, 2, 1);
  // Clearing the row colour with clNone drops the property objects of every normal cell in the row
  // and splits the area; the fixed column keeps its look.
  G->SetRowColor(3, clNone);
  EXPECT_EQ(G->GetColors(0, 3), clRed);
  for (int c = 1; c < 5; ++c) EXPECT_FALSE(G->HasCellProperties(c, 3)) << c;
  EXPECT_FALSE(G->IsMergedCell(3, 3));
  EXPECT_EQ(G->GetCellEx(4, 3), "R3C4") << "each cell reads its own text again";

  auto* edit = New<TEdit>(Form);
  auto* other = New<TEdit>(Form);
  G->SetCellControls(2, 2, edit);
  // A second control for the same cell replaces the first.
  G->SetCellControls(2, 2, other);
  EXPECT_EQ(G->GetCellControls(2, 2), other);
  // nullptr takes the control away; a second nullptr has nothing left to remove.
  G->SetCellControls(2, 2, nullptr);
  EXPECT_EQ(G->GetCellControls(2, 2), nullptr);
  G->SetCellControls(2, 2, nullptr);  // nothing left to take away
}  // both controls are freed by the form alone (ASan watches)

TEST_F(GridModel, RowOperationsOfTheListWindow) {
  G->SetColCount(4);
  G->SetRowCount(5);
  // One fixed row and four data rows; column 1 of rows 1 to 4 holds "book1" to "book4".
  G->SetFixedRows(1);
  for (int r = 1; r < 5; ++r) G->SetCells(1, r, "book" + std::to_string(r));
  // Removing displayed row 2 takes "book2", so "book3" moves up to row 2.
  G->RemoveRows(2, 1);
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->Cells(1, 2), "book3");
  // Column 0 of each data row is numbered from 1, row 1 getting "1".
  G->AutoNumberCol(0);
  EXPECT_EQ(G->Cells(0, 1), "1");
  EXPECT_EQ(G->Cells(0, 3), "3");
  // Rows(2) is the row's list of texts; clearing it empties every cell of the row, the number in
  // column 0 included.
  G->Rows(2)->Clear();
  EXPECT_EQ(G->Cells(1, 2), "");
  EXPECT_EQ(G->Cells(0, 2), "");
  G->AutoSizeColumns(true, 1);
  EXPECT_GT(G->ColWidths(1), G->ColWidths(2)) << "a column with text is wider than an empty one";
  // Removing the three data rows leaves only the fixed row.
  G->RemoveRows(1, 3);
  EXPECT_EQ(G->RowCount(), 1) << "the last normal row can go";
  G->RemoveRows(5, 1);  // past the end: nothing
  EXPECT_EQ(G->RowCount(), 1);
}

// The height of one text line in the given font, as GDI gives it.
int LineHeight(TFont* font) {
  // One line height in the given font, measured on a memory DC; the old object is selected back
  // before the DC is deleted.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font->GetHandle());
  SIZE size{};
  GetTextExtentPoint32A(dc, "gh", 2, &size);
  SelectObject(dc, old);
  DeleteDC(dc);
  return size.cy;
}

TEST_F(GridModel, AutoSizeWithoutWordWrapCountsLines) {
  // Row 1 holds one long line in a 30-pixel column, row 2 three lines split by CR LF; word wrap is
  // off.
  G->SetColCount(3);
  G->SetRowCount(3);
  G->SetWordWrap(false);
  G->SetCells(1, 1, "een heel lange regel die bij woordafbreking veel hoger zou worden");
  G->SetColWidths(1, 30);
  G->SetCells(2, 2, "een\r\ntwee\r\ndrie");
  // h is for normal cells, fixedH for fixed row 0, which uses the fixed font.
  const int h = LineHeight(G->Font()), fixedH = LineHeight(G->FixedFont());
  // Each line counts h + h/8 and Extra is added once: with h = 16, one line gives 1 + 16 + 2 = 19
  // and three lines with Multilinecells 1 + 3 * 18 = 55; the long row stays one line because
  // nothing wraps.
  struct {
    bool Multi;
    int Row, Extra, Height;
  } cases[] = {
      {false, 1, 1, 1 + h + h / 8},
      {false, 2, 1, 1 + h + h / 8},      // without Multilinecells every cell is one line
      {true, 2, 1, 1 + 3 * (h + h / 8)},
      {true, 2, 0, 3 * (h + h / 8)},
      {true, 0, 3, 3 + fixedH + fixedH / 8},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Row);
    // Multilinecells decides whether CR LF starts a new line when rows are sized.
    G->Multilinecells = c.Multi;
    G->AutoSizeRows(true, c.Extra);
    EXPECT_EQ(G->RowHeights(c.Row), c.Height);
  }
}

// Autosizing measures what a cell shows: markup as the renderer lays it
// out (bold wider, one pixel in), any other text whole.
TEST_F(GridModel, AutoSizeMeasuresTheShownText) {
  // A 2 by 2 grid; only cell (1,1) is measured.
  G->SetColCount(2);
  G->SetRowCount(2);
  // Width of a text in the grid's font with an optional style, measured the same way as
  // LineHeight.
  auto textWidth = [&](const AnsiString& s, TFontStyles style = 0) {
    TFont font;
    font.Assign(G->Font());
    font.SetStyle(style);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.GetHandle());
    SIZE size{};
    GetTextExtentPoint32A(dc, s.data(), static_cast<int>(s.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return static_cast<int>(size.cx);
  };
  // Writes the text into (1,1) and returns the width autosizing gives column 1.
  auto sized = [&](const AnsiString& cell) {
    G->SetCells(1, 1, cell);
    G->AutoSizeColumns(true, 0);
    return G->ColWidths(1);
  };
  // A plain word gives the margins the grid adds around its text; each case below is checked as
  // its shown width plus these margins.
  const int margins = sized("vet") - textWidth("vet");
  // Markup is measured piece by piece, the bold word in the bold font, plus one pixel; a "<" that
  // opens no tag and an unclosed tag leave the text measured whole.
  struct {
    AnsiString Cell;
    int Shown;
  } cases[] = {
      {"<b>vet</b> en meer", textWidth("vet", fsBold) + textWidth(" ") + textWidth("en ") + textWidth("meer") + 1},
      {"5 < 6 en nog veel meer tekst", textWidth("5 < 6 en nog veel meer tekst")},
      {"een <i>schuine", textWidth("een <i>schuine")},   // no closing tag: not markup
  };
  for (auto& c : cases) EXPECT_EQ(sized(c.Cell), c.Shown + margins) << c.Cell;
}

// Autosizing empty cells: a grid built at run time may go below its defaults, one that went
// through Loading and Loaded may not.
TEST_F(GridModel, LoadedGridKeepsItsAutoSizeMinimums) {
  // Built at run time: no lower limits.
  G->SetColCount(2);
  G->SetRowCount(2);
  G->SetWordWrap(false);
  G->SetDefaultRowHeight(60);
  G->AutoSizeColumns(true, 0);
  G->AutoSizeRows(true, 0);
  // An empty column sizes to its offsets and grid lines: twice XYOffset.X, twice GridLineWidth,
  // plus 2.
  EXPECT_EQ(G->ColWidths(1), 2 * G->XYOffset.X + 2 * G->GridLineWidth() + 2);
  EXPECT_LT(G->RowHeights(1), 60);
  // Loaded from a stored form: rows no lower than the default height when
  // loading ended, columns no narrower than 10.
  TZidAdorezErav* loaded = New<TZidAdorezErav>(Form);
  // Loading and Loaded bracket the load; 60, set in between, is the default height in force when
  // loading ends.
  loaded->Loading();
  loaded->SetColCount(2);
  loaded->SetRowCount(2);
  loaded->SetDefaultRowHeight(60);
  loaded->Loaded();
  // Both word wrap settings keep the same minimums.
  for (bool wrap : {false, true}) {
    loaded->SetWordWrap(wrap);
    loaded->AutoSizeColumns(true, 0);
    loaded->AutoSizeRows(true, 0);
    EXPECT_EQ(loaded->ColWidths(1), 10) << wrap;
    EXPECT_EQ(loaded->RowHeights(1), 60) << wrap;
  }
}

TEST_F(GridModel, RemovedRowsTakeTheirHeightsAlongAndTheCurrentRowStaysADataRow) {
  // Six rows, one of them fixed: removing row 1 leaves current row 4 as it is; removing the last
  // row while on it gives the new last row 4; removing rows 3 to 5 while on 5 leaves rows 0 to 2,
  // so the current row becomes 2.
  struct {
    int Current, From, Count, NewCurrent;
  } cases[] = {
      {4, 1, 1, 4},   // still a data row: kept
      {2, 2, 1, 2},
      {5, 5, 1, 4},   // the last row went: the new last one
      {5, 3, 3, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + "+" + std::to_string(c.Count));
    Label(6, 2);
    G->SetFixedRows(1);
    // Heights 20 to 25 mark each row.
    for (int r = 0; r < 6; ++r) G->SetRowHeights(r, 20 + r);
    G->FocusCell(1, c.Current, true);
    G->RemoveRows(c.From, c.Count);
    ASSERT_EQ(G->RowCount(), 6 - c.Count);
    EXPECT_EQ(G->Row(), c.NewCurrent);
    // The fixed row count survives the removal.
    EXPECT_EQ(G->FixedRows(), 1);
    for (int r = 0; r < G->RowCount(); ++r) {
      // A row at or after From shows what was Count rows below it: with From 3 and Count 3 only
      // rows 0 to 2 remain.
      int was = r < c.From ? r : r + c.Count;
      EXPECT_EQ(G->Cells(0, r), "R" + std::to_string(was) + "C0");
      EXPECT_EQ(G->RowHeights(r), 20 + was) << r;
    }
    // The rows that come back when the count is raised again are empty.
    G->SetRowCount(6);
    // Unlike a lowered count (LoweredRowCountKeepsTexts), removed rows leave no texts behind.
    for (int r = 6 - c.Count; r < 6; ++r) EXPECT_EQ(G->Cells(0, r), "") << r;
  }
}

TEST_F(GridModel, StretchColumn) {
  G->SetColCount(3);
  // With stretching on, StretchColumn(-1) widens the last column, 2, to the client width left by
  // the other columns, minus 1; a column past the last throws.
  G->ColumnSize()->SetStretch(true);
  G->StretchColumn(-1);
  EXPECT_EQ(G->ColWidths(2), G->ClientWidth() - G->ColWidths(0) - G->ColWidths(1) - 1);
  EXPECT_THROW(G->StretchColumn(3), Exception);
}

TEST_F(GridModel, UpdateLockNestsAndNeverSticks) {
  // The form is shown and the grid placed on it so that BeginUpdate can take the lock.
  Form->Show();
  G->SetParent(Form);
  G->BeginUpdate();
  // Two nested BeginUpdate calls need two EndUpdate calls before the lock goes.
  G->BeginUpdate();
  G->EndUpdate();
  EXPECT_TRUE(G->GetLockFlag());
  G->EndUpdate();
  EXPECT_FALSE(G->GetLockFlag());
  // An extra EndUpdate leaves the count at 0.
  G->EndUpdate();
  EXPECT_EQ(G->UpdateCount(), 0);
  // Hidden inside a batch: the closing EndUpdate still unlocks.
  G->BeginUpdate();
  // The grid is hidden while the batch is still open.
  G->SetVisible(false);
  G->EndUpdate();
  EXPECT_FALSE(G->GetLockFlag());
  G->BeginUpdate();  // invisible: no lock taken
  EXPECT_FALSE(G->GetLockFlag());
}

TEST(GridForm, ResizeChainSurvivesAnyDestructionOrder) {
  // Two passes free the two grids in opposite orders; OnResize is called by hand, and the test's
  // own handler must run exactly once per call whichever grid is left.
  for (int order = 0; order < 2; ++order) {
    // Each pass sets up the headless display before building its form.
    UseHeadlessDisplay();
    TForm* form = New<TForm>(nullptr);
    int own = 0;
    form->OnResize = [&](TObject*) { ++own; };
    auto* a = New<TZidAdorezErav>(form);
    auto* b = New<TZidAdorezErav>(form);
    // Pass 0 frees a first, pass 1 frees b first.
    Free(order == 0 ? static_cast<TObject*>(a) : b);
    form->OnResize(form);
    EXPECT_EQ(own, 1);
    Free(order == 0 ? static_cast<TObject*>(b) : a);
    form->OnResize(form);
    EXPECT_EQ(own, 2);
    Free(form);
  }
  UseHeadlessDisplay();
  TForm* form = New<TForm>(nullptr);
  auto* g = New<TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetColCount(3);
  g->ColumnSize()->StretchColumn = 7;  // names no column; stretching is off
  EXPECT_NO_THROW(form->OnResize(form)) << "resizing the form never trips over the stretch column";
  g->ColumnSize()->StretchColumn = 1;
  g->ColumnSize()->SetStretch(true);
  // The width is set to 10 so that the resize visibly stretches the column.
  g->SetColWidths(1, 10);
  form->OnResize(form);
  EXPECT_EQ(g->ColWidths(1), g->ClientWidth() - g->ColWidths(0) - g->ColWidths(2) - 1) << "a wanted stretch runs";
  g->ColumnSize()->StretchColumn = 7;
  EXPECT_NO_THROW(form->OnResize(form));
  Free(form);
  TForm* bare = New<TForm>(nullptr);
  // A grid on a form with no handler is created and freed at once.
  Free(New<TZidAdorezErav>(bare));
  EXPECT_FALSE(bare->OnResize) << "a form without a handler gets none back";
  Free(bare);
  // Removes what the forms left in the application.
  Application->Clear();
}

TEST_F(GridModel, ComponentFacts) {
  EXPECT_EQ(G->GetVersion(), "5.0.4.1");
  // The version cannot be set: SetVersion leaves it as it was.
  G->SetVersion("9.9");
  EXPECT_EQ(G->GetVersion(), "5.0.4.1");
  // Defaults of a new grid: ten rows, default row height 22, width 400.
  EXPECT_EQ(G->RowCount(), 10);
  EXPECT_EQ(G->DefaultRowHeight(), 22);
  EXPECT_EQ(G->Width(), 400);
  // n is never registered, so unregistering it has no effect on c.
  auto* n = New<TGridChangeNotifier>(Form);
  int heard = 0;
  struct Counter : TGridChangeNotifier {
    using TGridChangeNotifier::TGridChangeNotifier;
    int* Heard = nullptr;
    void CellsChanged(TRect) override { ++*Heard; }
  };
  auto* c = New<Counter>(Form);
  c->Heard = &heard;
  // Registering c twice still notifies it once per change, as heard == 1 after one CellsChanged
  // shows.
  G->RegisterNotifier(c);
  G->RegisterNotifier(c);
  G->UnRegisterNotifier(n);
  G->CellsChanged(Rect(0, 0, 1, 1));
  EXPECT_EQ(heard, 1);
  // SafeFormat applies the user format when it suits the value and otherwise returns the value as
  // plain text: "%d %s" with 1.5, "%.2f" with 3, a lone "%" and "%s" with 3 all give the plain
  // value.
  struct { const char* Fmt; TVarRec Value; const char* Want; } formats[] = {
      {"%.2f", 1.5, "1.50"},
      {" (%d)", 3, " (3)"},
      {"%d %s", 1.5, "1.5"},   // a bad user format shows the plain value
      {"%.2f", 3, "3"},
      {"%", 3, "3"},
      {"%s", 3, "3"},
  };
  for (const auto& f : formats) EXPECT_EQ(G->SafeFormat(f.Fmt, f.Value), f.Want) << f.Fmt;
}

TEST_F(GridModel, AssignTakesSettingsSizesAndCellsOfAnotherGridOnly) {
  // The source differs from the defaults in counts, sizes, a cell, a colour and several option
  // objects; Assign must carry each of them over.
  auto* src = New<TZidAdorezErav>(Form);
  src->SetColCount(3);
  src->SetRowCount(4);
  src->SetColWidths(2, 90);
  src->SetRowHeights(3, 40);
  src->SetCells(2, 3, "last");
  src->ActiveCellColor = clRed;
  src->Navigation()->KeepScrollOnSort = true;
  src->ColumnHeaders()->Add("Kop");
  src->SortSettings()->Column = 2;
  src->SearchFooter()->SetFindNextCaption("Volgende");
  G->Assign(src);
  EXPECT_EQ(G->ColCount(), 3);
  EXPECT_EQ(G->RowCount(), 4);
  EXPECT_EQ(G->ColWidths(2), 90);
  EXPECT_EQ(G->RowHeights(3), 40);
  EXPECT_EQ(G->Cells(2, 3), "last");
  EXPECT_EQ(G->ActiveCellColor, clRed);
  EXPECT_TRUE(G->Navigation()->KeepScrollOnSort);
  EXPECT_EQ(G->SortSettings()->Column, 2);
  EXPECT_EQ(G->SearchFooter()->GetFindNextCaption(), "Volgende");
  EXPECT_EQ(G->ColumnHeaders()->GetText(), src->ColumnHeaders()->GetText());
  auto other = std::make_unique<TStringList>();
  other->Add("x");
  // Assigning a string list leaves the grid as it was.
  G->Assign(other.get());
  EXPECT_EQ(G->ColCount(), 3) << "anything but a grid is ignored";
  EXPECT_EQ(G->Cells(2, 3), "last");
}

TEST_F(GridModel, OptionObjectDefaults) {
  EXPECT_EQ(G->ColumnSize()->StretchColumn, -1);
  EXPECT_EQ(G->CellNode()->GetNodeType(), cnXP);
  EXPECT_EQ(G->ControlLook()->GetControlStyle(), csTheme);
  EXPECT_EQ(G->ControlLook()->GetCheckSize(), 15);
  EXPECT_FALSE(G->Bands()->GetActive());
  EXPECT_EQ(G->ShowModified()->GetColor(), clYellow);
  EXPECT_EQ(G->ProgressAppearance()->GetSteps(), 11);
  EXPECT_EQ(G->DragScrollOptions()->Delays()->InitialDelay, 1000);
  EXPECT_EQ(G->ControlLook()->DropDownHeader()->Height, 22);
  EXPECT_TRUE(G->ControlLook()->DropDownFooter()->SizeGrip);
}

// One property of a settings object as the tests see it: its value as text,
// a change to a value other than the default, and whether Assign hands it on.
template <class T>
struct TPropCase {
  // Copied false means Assign leaves the receiving object's default in place.
  const char* Name;
  std::function<std::string(T&)> Get;
  std::string Default;
  std::function<void(T&)> Change;
  bool Copied;
};

template <class T>
void CheckDefaultsAndAssign(const std::vector<TPropCase<T>>& props, std::function<std::unique_ptr<T>()> make) {
  // Each property gets a fresh pair of objects, so one property's change cannot leak into
  // another's check; the ASSERT makes sure the change really differs from the default, without
  // which the Assign check would prove nothing.
  for (const auto& p : props) {
    auto a = make(), b = make();
    EXPECT_EQ(p.Get(*a), p.Default) << p.Name;
    p.Change(*b);
    ASSERT_NE(p.Get(*b), p.Default) << p.Name;
    a->Assign(b.get());
    // A copied property must read as in the source after Assign, any other as its default.
    EXPECT_EQ(p.Get(*a), p.Copied ? p.Get(*b) : p.Default) << p.Name;
  }
}

// Turns property values into text so every property can be compared as a string.
std::string Str(bool v) { return v ? "true" : "false"; }
std::string Str(int v) { return std::to_string(v); }

// Always the same static 3 by 2 bitmap; its width of 3 differs from the default glyph width of 0.
TBitmap* Glyph() {
  static TBitmap b;
  b.SetSize(3, 2);
  return &b;
}

TEST(GridSettings, SortSettingsDefaultsAndAssign) {
  using S = TSortSettings;
  // IgnoreCase and SortOnVirtualCells are the properties Assign does not carry over; every other
  // one here is copied.
  std::vector<TPropCase<S>> props = {
      {"Column", [](S& s) { return Str(s.Column); }, "-1", [](S& s) { s.Column = 2; }, true},
      {"Direction", [](S& s) { return Str(s.Direction); }, "0", [](S& s) { s.Direction = sdDescending; }, true},
      {"InitSortDirection", [](S& s) { return Str(s.InitSortDirection); }, "0",
       [](S& s) { s.InitSortDirection = sdDescending; }, true},
      {"Show", [](S& s) { return Str(s.GetShow()); }, "false", [](S& s) { s.SetShow(true); }, true},
      {"Row", [](S& s) { return Str(s.GetRow()); }, "0", [](S& s) { s.SetRow(2); }, true},
      {"IndexShow", [](S& s) { return Str(s.IndexShow); }, "false", [](S& s) { s.IndexShow = true; }, true},
      {"IndexColor", [](S& s) { return Str(s.IndexColor); }, "65535", [](S& s) { s.IndexColor = clRed; }, true},
      {"Full", [](S& s) { return Str(s.Full); }, "true", [](S& s) { s.Full = false; }, true},
      {"SingleColumn", [](S& s) { return Str(s.SingleColumn); }, "false", [](S& s) { s.SingleColumn = true; }, true},
      {"IgnoreBlanks", [](S& s) { return Str(s.IgnoreBlanks); }, "false", [](S& s) { s.IgnoreBlanks = true; }, true},
      {"BlankPos", [](S& s) { return Str(s.BlankPos); }, "0", [](S& s) { s.BlankPos = blLast; }, true},
      {"AutoFormat", [](S& s) { return Str(s.AutoFormat); }, "true", [](S& s) { s.AutoFormat = false; }, true},
      {"IgnoreCase", [](S& s) { return Str(s.IgnoreCase); }, "false", [](S& s) { s.IgnoreCase = true; }, false},
      {"FixedCols", [](S& s) { return Str(s.FixedCols); }, "false", [](S& s) { s.FixedCols = true; }, true},
      {"NormalCellsOnly", [](S& s) { return Str(s.NormalCellsOnly); }, "false",
       [](S& s) { s.NormalCellsOnly = true; }, true},
      {"UndoSort", [](S& s) { return Str(s.UndoSort); }, "false", [](S& s) { s.UndoSort = true; }, true},
      {"SortOnVirtualCells", [](S& s) { return Str(s.SortOnVirtualCells); }, "true",
       [](S& s) { s.SortOnVirtualCells = false; }, false},
      {"AutoSortForGrouping", [](S& s) { return Str(s.AutoSortForGrouping); }, "true",
       [](S& s) { s.AutoSortForGrouping = false; }, true},
      {"AutoColumnMerge", [](S& s) { return Str(s.AutoColumnMerge); }, "false",
       [](S& s) { s.AutoColumnMerge = true; }, true},
      {"UpGlyph", [](S& s) { return Str(s.UpGlyph()->GetWidth()); }, "0", [](S& s) { s.SetUpGlyph(Glyph()); }, true},
      {"DownGlyph", [](S& s) { return Str(s.DownGlyph()->GetWidth()); }, "0",
       [](S& s) { s.SetDownGlyph(Glyph()); }, true},
      {"IndexUpGlyph", [](S& s) { return Str(s.IndexUpGlyph()->GetWidth()); }, "0",
       [](S& s) { s.SetIndexUpGlyph(Glyph()); }, true},
      {"IndexDownGlyph", [](S& s) { return Str(s.IndexDownGlyph()->GetWidth()); }, "0",
       [](S& s) { s.SetIndexDownGlyph(Glyph()); }, true},
      {"HeaderColor", [](S& s) { return Str(s.GetHeaderColor()); }, Str(clNone),
       [](S& s) { s.SetHeaderColor(clRed); }, true},
      {"HeaderColorTo", [](S& s) { return Str(s.GetHeaderColorTo()); }, Str(clNone),
       [](S& s) { s.SetHeaderColorTo(clRed); }, true},
      {"HeaderMirrorColor", [](S& s) { return Str(s.GetHeaderMirrorColor()); }, Str(clNone),
       [](S& s) { s.SetHeaderMirrorColor(clRed); }, true},
      {"HeaderMirrorColorTo", [](S& s) { return Str(s.GetHeaderMirrorColorTo()); }, Str(clNone),
       [](S& s) { s.SetHeaderMirrorColorTo(clRed); }, true},
  };
  CheckDefaultsAndAssign<S>(props, [] { return std::make_unique<S>(); });
  // The glyphs are copies: the source may change or go.
  auto a = std::make_unique<S>(), b = std::make_unique<S>();
  b->SetUpGlyph(Glyph());
  a->Assign(b.get());
  b.reset();
  EXPECT_EQ(a->UpGlyph()->GetHeight(), 2);
  EXPECT_NE(a->UpGlyph(), Glyph());
  TNavigation other;
  a->Column = 4;
  // Assigning a navigation object leaves Column unchanged.
  a->Assign(&other);
  EXPECT_EQ(a->Column, 4) << "anything but sort settings is ignored";
}

TEST(GridSettings, SearchFooterDefaultsAssignAndNotices) {
  using F = TSearchFooter;
  // field is a plain member that never notices, onChange a setter that notices only when the value
  // changes, always a setter that notices on every call.
  enum TNotice { field, onChange, always };
  struct TCase {
    TPropCase<F> Prop;
    TNotice Notice;
  };
  // AutoSearch, AutoThemeAdapt and SearchFixedCells are the ones Assign does not carry over.
  std::vector<TCase> cases = {
      {{"Visible", [](F& f) { return Str(f.GetVisible()); }, "false", [](F& f) { f.SetVisible(true); }, true},
       onChange},
      {{"AutoSearch", [](F& f) { return Str(f.AutoSearch); }, "true", [](F& f) { f.AutoSearch = false; }, false},
       field},
      {{"Color", [](F& f) { return Str(f.GetColor()); }, "16777215", [](F& f) { f.SetColor(clRed); }, true}, always},
      {{"ColorTo", [](F& f) { return Str(f.GetColorTo()); }, Str(clBtnFace), [](F& f) { f.SetColorTo(clRed); },
        true},
       always},
      {{"Font", [](F& f) { return Str(f.Font()->GetSize()); }, Str(TFont().GetSize()),
        [](F& f) {
          TFont big;
          big.SetSize(20);
          f.SetFont(&big);
        },
        true},
       always},
      {{"FindNextCaption", [](F& f) { return f.GetFindNextCaption(); }, "Find &next",
        [](F& f) { f.SetFindNextCaption("Volgende"); }, true},
       always},
      {{"FindPrevCaption", [](F& f) { return f.GetFindPrevCaption(); }, "Find &previous",
        [](F& f) { f.SetFindPrevCaption("Vorige"); }, true},
       always},
      {{"HighLightCaption", [](F& f) { return f.GetHighLightCaption(); }, "Highlight",
        [](F& f) { f.SetHighLightCaption("Gekleurd"); }, true},
       always},
      {{"MatchCaseCaption", [](F& f) { return f.GetMatchCaseCaption(); }, "Match case",
        [](F& f) { f.SetMatchCaseCaption("Hoofdletter"); }, true},
       always},
      {{"HintClose", [](F& f) { return f.GetHintClose(); }, "Close", [](F& f) { f.SetHintClose("Sluit"); }, true},
       always},
      {{"HintFindNext", [](F& f) { return f.GetHintFindNext(); }, "Find next occurence",
        [](F& f) { f.SetHintFindNext("x"); }, true},
       always},
      {{"HintFindPrev", [](F& f) { return f.GetHintFindPrev(); }, "Find previous occurence",
        [](F& f) { f.SetHintFindPrev("x"); }, true},
       always},
      {{"HintHighlight", [](F& f) { return f.GetHintHighlight(); }, "Highlight occurences",
        [](F& f) { f.SetHintHighlight("x"); }, true},
       always},
      {{"ShowClose", [](F& f) { return Str(f.GetShowClose()); }, "true", [](F& f) { f.SetShowClose(false); }, true},
       always},
      {{"ShowFindNext", [](F& f) { return Str(f.GetShowFindNext()); }, "true",
        [](F& f) { f.SetShowFindNext(false); }, true},
       onChange},
      {{"ShowFindPrev", [](F& f) { return Str(f.GetShowFindPrev()); }, "true",
        [](F& f) { f.SetShowFindPrev(false); }, true},
       onChange},
      {{"ShowHighLight", [](F& f) { return Str(f.GetShowHighLight()); }, "true",
        [](F& f) { f.SetShowHighLight(false); }, true},
       onChange},
      {{"ShowMatchCase", [](F& f) { return Str(f.GetShowMatchCase()); }, "true",
        [](F& f) { f.SetShowMatchCase(false); }, true},
       onChange},
      {{"AutoThemeAdapt", [](F& f) { return Str(f.GetAutoThemeAdapt()); }, "false",
        [](F& f) { f.SetAutoThemeAdapt(true); }, false},
       always},
      {{"SearchColumn", [](F& f) { return Str(f.SearchColumn); }, "-1", [](F& f) { f.SearchColumn = 2; }, true},
       field},
      {{"SearchActiveColumnOnly", [](F& f) { return Str(f.SearchActiveColumnOnly); }, "false",
        [](F& f) { f.SearchActiveColumnOnly = true; }, true},
       field},
      {{"SearchMatchStart", [](F& f) { return Str(f.SearchMatchStart); }, "false",
        [](F& f) { f.SearchMatchStart = true; }, true},
       field},
      {{"SearchFixedCells", [](F& f) { return Str(f.SearchFixedCells); }, "false",
        [](F& f) { f.SearchFixedCells = true; }, false},
       field},
      {{"SearchHiddenRows", [](F& f) { return Str(f.SearchHiddenRows); }, "false",
        [](F& f) { f.SearchHiddenRows = true; }, true},
       field},
      {{"SearchDirection", [](F& f) { return Str(f.SearchDirection); }, "0",
        [](F& f) { f.SearchDirection = sdLeftRight; }, true},
       field},
  };
  std::vector<TPropCase<F>> props;
  for (const auto& c : cases) props.push_back(c.Prop);
  CheckDefaultsAndAssign<F>(props, [] { return std::make_unique<F>(); });

  // A change notices once; the same value again notices only where the
  // setter always does. Assign never notices.
  for (const auto& c : cases) {
    // Fresh objects for each case, so notices from one case never count for another.
    F f, changed;
    int notices = 0;
    // The notice names the footer it comes from.
    f.OnChange = [&](TObject* s) {
      EXPECT_EQ(s, &f);
      ++notices;
    };
    // The same value is set twice: 0 notices for a field, 1 for onChange, 2 for always.
    c.Prop.Change(f);
    c.Prop.Change(f);
    EXPECT_EQ(notices, c.Notice == field ? 0 : c.Notice == onChange ? 1 : 2) << c.Prop.Name;
    // changed gets the same change before it is assigned into f.
    c.Prop.Change(changed);
    notices = 0;
    f.Assign(&changed);
    EXPECT_EQ(notices, 0) << c.Prop.Name;
  }
}

TEST_F(GridModel, SortSettingsOfTheGrid) {
  // Two fixed rows, so sort rows 0 and 1 are allowed.
  G->SetFixedRows(2);
  TSortSettings* s = G->SortSettings();
  s->SetRow(1);
  // Row 2 equals the fixed row count and 5 is past it; each throws this message and leaves the row
  // at 1.
  for (int bad : {2, 5}) {
    try {
      s->SetRow(bad);
      ADD_FAILURE() << bad;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, "Sort row should be smaller than number of fixed rows");
    }
    EXPECT_EQ(s->GetRow(), 1) << "the old row stays";
  }
  // Assign hands on the row as it is; the receiving grid does not check it.
  auto* one = New<TZidAdorezErav>(Form);
  one->SetFixedRows(1);
  one->SortSettings()->Assign(s);
  EXPECT_EQ(one->SortSettings()->GetRow(), 1);
}

TEST_F(GridModel, OptionObjectsAssignAndNotify) {
  TNavigation a, b;
  b.TabAdvanceDirection = adTopBottom;
  b.KeepScrollOnSort = true;
  b.SetAdvanceDirection(adTopBottom);
  int notes = 0;
  a.OnChange = [&](TObject*) { ++notes; };
  // Assign copies all three navigation settings without a notice.
  a.Assign(&b);
  EXPECT_EQ(a.TabAdvanceDirection, adTopBottom);
  EXPECT_TRUE(a.KeepScrollOnSort);
  EXPECT_EQ(a.GetAdvanceDirection(), adTopBottom);
  EXPECT_EQ(notes, 0);

  TGridProgressAppearance p, q;
  q.SetColor(TGridProgressAppearance::pcLevel0Color, clRed);
  q.SetInt(TGridProgressAppearance::piSteps, 3);
  int changes = 0;
  p.OnChange = [&](TObject*) { ++changes; };
  // q differs in two settings, yet the whole Assign gives one notice.
  p.Assign(&q);
  EXPECT_EQ(changes, 1) << "one notice per assignment";
  p.SetInt(TGridProgressAppearance::piSteps, 3);
  EXPECT_EQ(changes, 1) << "no notice without a change";

  // The grid's fixed gradient starts from white, ends at the RGB value of clBtnFace and has no
  // mirror colour.
  EXPECT_EQ(G->FGrad[fgFrom], clWhite) << "the grid's own default";
  EXPECT_EQ(G->FGrad[fgTo], static_cast<TColor>(ColorToRGB(clBtnFace)));
  EXPECT_EQ(G->FGrad[fgMirrorFrom], clNone);
  // clNone is refused and the old value kept.
  G->ControlLook()->SetFixedGradient(fgFrom, clNone);
  EXPECT_EQ(G->FGrad[fgFrom], clWhite) << "clNone is not taken over";
  // A system colour is stored as its RGB value.
  G->ControlLook()->SetFixedGradient(fgFrom, clBtnFace);
  EXPECT_EQ(G->FGrad[fgFrom], static_cast<TColor>(ColorToRGB(clBtnFace)));

  TPrintSettings ps;
  // Unlike the other option objects, print settings throw when handed an object of another type.
  EXPECT_THROW(ps.Assign(&a), EConvertError);
}

// Settings objects know nothing of a grid: each tells its owner of a change
// through its events, and stays quiet where nothing shows differently.
TEST(GridSettings, ChangesAreToldThroughEventsWithoutAGrid) {
  // One counter for all objects; each case resets it, so Want is the number of notices a single
  // change gives.
  int told = 0;
  auto count = [&](TObject*) { ++told; };
  struct Case { const char* Name; std::function<void()> Change; int Want; };
  TBackGround back;
  back.OnChange = count;
  TBands bands;
  bands.OnChange = count;
  TCellNode node;
  node.OnChange = count;
  TSortSettings sort;
  sort.OnChange = count;
  sort.OnHeaderChange = count;
  TColumnSize size;
  size.OnChange = count;
  // Mouse actions built without a grid; both of its events count into told.
  TMouseActions mouse(nullptr);
  mouse.OnChange = count;
  mouse.OnEditOnDblClickOnly = count;
  // Band colours give no notice while bands are off; the same tree colour again gives none;
  // switching edit on double click on gives one, switching it off none.
  Case cases[] = {
      {"background colour", [&] { back.SetColor(clRed); }, 1},
      {"colour of inactive bands", [&] { bands.SetPrimaryColor(clRed); }, 0},
      {"bands switched on", [&] { bands.SetActive(true); }, 1},
      {"tree colour", [&] { node.SetTreeColor(clRed); }, 1},
      {"tree colour again", [&] { node.SetTreeColor(clRed); }, 0},
      {"sort indicator", [&] { sort.SetShow(true); }, 1},
      {"sorted header colour", [&] { sort.SetHeaderColor(clRed); }, 1},
      {"stretch", [&] { size.SetStretch(true); }, 1},
      {"edit on double click only", [&] { mouse.SetEditOnDblClickOnly(true); }, 1},
      {"edit on double click switched off", [&] { mouse.SetEditOnDblClickOnly(false); }, 0},
  };
  for (const Case& c : cases) {
    told = 0;
    c.Change();
    EXPECT_EQ(told, c.Want) << c.Name;
  }
}

TEST_F(GridModel, ControlLookGradientAndDoubleClickEditingReachTheGrid) {
  // Editing is switched on first so that its removal shows.
  G->SetOptions(G->Options() | goEditing);
  G->MouseActions()->SetEditOnDblClickOnly(true);
  // Edit on double click only takes goEditing out of the grid's options.
  EXPECT_FALSE(G->Options() & goEditing);
  G->ControlLook()->SetFixedGradient(fgFrom, clRed);
  EXPECT_EQ(G->ControlLook()->GetFixedGradient(fgFrom), clRed);
  // A sort row equal to the fixed row count is refused.
  EXPECT_THROW(G->SortSettings()->SetRow(G->FixedRows()), Exception);
}

}  // namespace

// ---- the row tree, filter levels and merged areas against brute-force models ----

namespace {

// Hidden value of a shown row in TreeModel; any value from -1 up means hidden.
constexpr int Shown = std::numeric_limits<int>::min();

// Rows in real order with everything that travels with a row: its text, its
// height, how it is hidden (Shown, a filter or plain level >= 0, or the
// node level -1), its tree level and, for a node row, span and state.
struct TreeModel {
  // One real row: Id is its column-1 text; Span counts the node row itself and its children, so a
  // node at 3 with span 4 covers rows 3 to 6.
  struct Row {
    std::string Id;
    int Height;
    int Hidden = Shown;
    int Level = 0;
    bool Node = false;
    int Span = 0;
    bool Contracted = false;
  };
  std::vector<Row> Rows;
  // The level the next filter takes; each HideRowList in the test raises it by one.
  int HideLevel = 0;

  std::vector<int> Visible() const {
    std::vector<int> v;
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r)
      if (Rows[r].Hidden == Shown) v.push_back(r);
    return v;
  }
  // Insert at real place p: every node that p falls strictly inside (after its own row, before its
  // end) grows by count, and the new rows get one level per such node; a node at 3 with span 4
  // grows to 6 for two rows at 5, while rows at 3 or 7 are not inside it.
  void Insert(int p, int count, int height, int& fresh) {
    int level = 0;
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r)
      if (Rows[r].Node && r < p && p < r + Rows[r].Span) {
        Rows[r].Span += count;
        ++level;
      }
    for (int i = 0; i < count; ++i) {
      Row n{"N" + std::to_string(fresh++), height};
      n.Level = level;
      Rows.insert(Rows.begin() + p + i, n);
    }
  }
  // A removed node lowers the level of its kept children by one, down to 0; a kept node loses the
  // removed rows within its span but keeps a span of at least 1; rows are erased from the back so
  // the indices still to be erased stay valid.
  void Remove(const std::vector<int>& reals) {
    std::vector<char> gone(Rows.size(), 0);
    for (int r : reals) gone[r] = 1;
    const int total = static_cast<int>(Rows.size());
    for (int r = 0; r < total; ++r) {
      if (!Rows[r].Node) continue;
      int end = std::min(r + Rows[r].Span, total);
      if (gone[r]) {
        for (int i = r + 1; i < end; ++i)
          if (!gone[i]) Rows[i].Level = std::max(0, Rows[i].Level - 1);
      } else {
        int n = 0;
        for (int i = r; i < end; ++i) n += gone[i];
        Rows[r].Span = std::max(1, Rows[r].Span - n);
      }
    }
    for (int r = total - 1; r >= 0; --r)
      if (gone[r]) Rows.erase(Rows.begin() + r);
  }
  // Contraction marks only the shown rows of the span with -1 and expands nested contracted nodes;
  // rows hidden by a filter or a plain hide keep their level.
  void Contract(int r) {
    int end = std::min(r + Rows[r].Span, static_cast<int>(Rows.size()));
    for (int i = r + 1; i < end; ++i) {
      if (Rows[i].Node && Rows[i].Contracted) Rows[i].Contracted = false;
      if (Rows[i].Hidden == Shown) Rows[i].Hidden = -1;
    }
    Rows[r].Contracted = true;
  }
  // Expansion looks at the rows from r+1 up to the next shown row and shows those hidden by a
  // node; rows hidden another way are passed over and stay hidden.
  void Expand(int r) {
    int next = r + 1;
    while (next < static_cast<int>(Rows.size()) && Rows[next].Hidden != Shown) ++next;
    for (int i = r + 1; i < next; ++i)
      if (Rows[i].Hidden == -1) Rows[i].Hidden = Shown;
    Rows[r].Contracted = false;
  }
  // The second loop runs after the first, so nodes that the first loop showed are marked expanded
  // too.
  void ExpandAll() {
    for (Row& row : Rows)
      if (row.Hidden == -1) row.Hidden = Shown;
    for (Row& row : Rows)
      if (row.Node && row.Hidden == Shown) row.Contracted = false;
  }
};

}  // namespace

// Inserts, removals, swaps, plain hides, filter levels and node contraction
// in random order; after every step each real row is where the model says,
// hidden the way it says, with its level, span and state, and its height.
TEST_F(GridModel, RandomTreeOperationsAgainstAModel) {
  // A fixed seed, as in the row test, so a failing round/step can be replayed.
  std::mt19937 rng(2718);
  for (int round = 0; round < 25; ++round) {
    const int n = 14 + static_cast<int>(rng() % 16);
    // Reset by hand each round, as the level carries over between rounds on the same grid.
    G->FHideLevel = 0;
    G->SetColCount(3);
    G->SetRowCount(n);
    TreeModel m;
    for (int r = 0; r < n; ++r) {
      G->SetCells(1, r, "R" + std::to_string(r));
      G->SetRowHeights(r, 18 + r % 5);
      // The model row takes Id and height; it starts shown, at level 0 and without a node.
      m.Rows.push_back({"R" + std::to_string(r), 18 + r % 5});
    }
    int fresh = 0;
    for (int step = 0; step < 40; ++step) {
      // vis is taken before the operation: vis[d] is the real row of displayed row d as the grid
      // had it when called.
      std::vector<int> vis = m.Visible();
      const int total = static_cast<int>(m.Rows.size());
      const int op = static_cast<int>(rng() % 13);
      switch (op) {
        case 0: {   // insert
          int d = 1 + static_cast<int>(rng() % G->RowCount());
          int c = 1 + static_cast<int>(rng() % 2);
          // New rows go in at the real place of displayed row d, or after every real row when d is
          // past the last displayed one.
          int p = d < static_cast<int>(vis.size()) ? vis[d] : total;
          G->InsertRows(d, c);
          // The cells are labelled with fresh + i before the model's Insert advances fresh, so
          // grid and model use the same texts.
          for (int i = 0; i < c; ++i) G->SetCells(1, d + i, "N" + std::to_string(fresh + i));
          m.Insert(p, c, G->DefaultRowHeight(), fresh);
          break;
        }
        case 1: {   // remove
          if (G->RowCount() < 5) break;
          int d = 1 + static_cast<int>(rng() % (G->RowCount() - 1));
          int c = std::min(1 + static_cast<int>(rng() % 3), G->RowCount() - d);
          // The real rows of the displayed range d to d + c - 1, collected before the removal.
          std::vector<int> reals(vis.begin() + d, vis.begin() + d + c);
          G->RemoveRows(d, c);
          m.Remove(reals);
          break;
        }
        case 2: {   // swap
          if (G->RowCount() < 3) break;
          int a = 1 + static_cast<int>(rng() % (G->RowCount() - 1));
          int b = 1 + static_cast<int>(rng() % (G->RowCount() - 1));
          G->SwapRows(a, b);
          // A swap exchanges the whole model rows, node data and level included.
          std::swap(m.Rows[vis[a]], m.Rows[vis[b]]);
          break;
        }
        case 3: {   // plain hide of a real range
          int a = 1 + static_cast<int>(rng() % (total - 1));
          int b = std::min(total - 1, a + static_cast<int>(rng() % 3));
          // Skipped when the range could leave fewer than two rows shown.
          if (static_cast<int>(vis.size()) - (b - a + 1) < 2) break;
          G->HideRows(a, b);
          // A plain hide marks shown rows with level 0; rows already hidden keep their reason.
          for (int r = a; r <= b; ++r)
            if (m.Rows[r].Hidden == Shown) m.Rows[r].Hidden = 0;
          break;
        }
        case 4: {   // a filter level
          std::vector<int> list;
          for (int d = 1 + static_cast<int>(rng() % 3); d < G->RowCount(); d += 3) list.push_back(d);
          // Skipped when the list is empty or would leave fewer than three displayed rows.
          if (list.empty() || list.size() + 2 >= vis.size()) break;
          // Each listed displayed row gets the current filter level, which then goes up by one.
          for (int d : list) m.Rows[vis[d]].Hidden = m.HideLevel;
          G->HideRowList(list);
          ++m.HideLevel;
          break;
        }
        case 5: {   // the newest filter level goes
          G->UnHideRowList();
          const int level = m.HideLevel - 1;
          // The rows of the newest level come back; while the model holds fewer than two levels,
          // every plain and filter hide comes back, level 0 included; rows hidden by a node stay
          // hidden.
          for (auto& row : m.Rows)
            if (row.Hidden != Shown && row.Hidden != -1 && (row.Hidden == level || m.HideLevel < 2))
              row.Hidden = Shown;
          // Both levels go down together, never below 0.
          if (G->FHideLevel > 0) --G->FHideLevel;
          if (m.HideLevel > 0) --m.HideLevel;
          break;
        }
        case 6: {   // a node, only while every row shows
          // Nodes are added only while no row is hidden and there are at least four rows.
          if (static_cast<int>(vis.size()) != total || total < 4) break;
          // The node row is real 1 to total - 2, and its span stays within the rows.
          int r = 1 + static_cast<int>(rng() % (total - 2));
          if (m.Rows[r].Node) break;
          int span = 1 + static_cast<int>(rng() % std::min(5, total - r));
          G->AddNode(r, span);
          m.Rows[r].Node = true;
          m.Rows[r].Span = span;
          // Every row of the span, the node row included, goes one level deeper.
          for (int i = r; i < r + span; ++i) ++m.Rows[i].Level;
          break;
        }
        case 7: case 8: {   // contract or expand a shown node
          std::vector<int> nodes;
          for (int r : vis)
            if (m.Rows[r].Node) nodes.push_back(r);
          if (nodes.empty()) break;
          int r = nodes[rng() % nodes.size()];
          // A contracted node is expanded, an expanded one contracted.
          if (m.Rows[r].Contracted) {
            G->ExpandNode(r);
            m.Expand(r);
          } else {
            G->ContractNode(r);
            m.Contract(r);
          }
          break;
        }
        case 9:
          G->ExpandAll();
          m.ExpandAll();
          break;
        case 10: {
          // The model starts from everything expanded, then walks the displayed rows from 1: each
          // node is contracted and hides the next Span - 1 displayed rows, and the walk resumes
          // after them, so nodes inside a contracted one stay as they are.
          G->ContractAll();
          m.ExpandAll();
          std::vector<int> v = m.Visible();
          for (size_t d = 1; d < v.size();) {
            TreeModel::Row& row = m.Rows[v[d]];
            if (!row.Node) {
              ++d;
              continue;
            }
            row.Contracted = true;
            size_t end = std::min(v.size(), d + static_cast<size_t>(row.Span));
            for (size_t i = d + 1; i < end; ++i) m.Rows[v[i]].Hidden = -1;
            d = std::max(end, d + 1);
          }
          break;
        }
        case 11: {
          int a = static_cast<int>(rng() % total);
          if (m.Rows[a].Hidden == Shown) break;
          int b = std::min(total - 1, a + static_cast<int>(rng() % 3));
          // Only when the first row is hidden; then every row of the range shows, whatever hid it.
          G->UnHideRows(a, b);
          for (int r = a; r <= b; ++r) m.Rows[r].Hidden = Shown;
          break;
        }
        default:
          G->UnHideRowsAll();
          // Every row shown and every node expanded.
          for (auto& row : m.Rows) {
            row.Hidden = Shown;
            row.Contracted = false;
          }
          break;
      }
      const std::string where = std::to_string(round) + "/" + std::to_string(step) + " op " + std::to_string(op);
      ASSERT_EQ(G->TotalRowCount(), static_cast<int>(m.Rows.size())) << where;
      int displ = 0;
      for (int r = 0; r < static_cast<int>(m.Rows.size()); ++r) {
        const TreeModel::Row& want = m.Rows[r];
        ASSERT_EQ(G->IsHiddenRow(r), want.Hidden != Shown) << where << " row " << r;
        ASSERT_EQ(G->GetCellsEx(1, r), want.Id) << where << " row " << r;
        // A hidden row's data comes from HiddenRow; a shown row's column-0 property object is read
        // at its displayed row.
        const TGridRowData* hidden = G->HiddenRow(r);
        TCellProperties* p = hidden ? (hidden->Objects && hidden->Count > 0
                                           ? static_cast<TCellProperties*>(hidden->Objects[0]) : nullptr)
                                    : static_cast<TCellProperties*>(G->GetGridObject(0, displ));
        // A row without a property object counts as level 0.
        ASSERT_EQ(p ? p->NodeLevel : 0, want.Level) << where << " row " << r;
        auto* node = p ? dynamic_cast<TCellGraphic*>(p->FCellGraphic) : nullptr;
        ASSERT_EQ(node != nullptr && node->CellType == ctNode, want.Node) << where << " row " << r;
        if (want.Node) {
          // The node's graphic keeps its span in CellIndex and its contracted state in
          // CellBoolean.
          ASSERT_EQ(node->CellIndex, want.Span) << where << " row " << r;
          ASSERT_EQ(node->CellBoolean, want.Contracted) << where << " row " << r;
        }
        if (want.Hidden == Shown) {
          // Heights are checked only at displayed rows.
          ASSERT_EQ(G->RowHeights(displ), want.Height) << where << " row " << r;
          ++displ;
        }
      }
      ASSERT_EQ(G->RowCount(), displ) << where;
    }
    // Everything is shown and the grid cleared before the next round.
    G->UnHideRowsAll();
    G->Clear();
  }
}

// Vertical merged areas through inserts and removals: an area loses the
// rows removed from it, is split when its base row goes or rows come in
// inside it, and every cell reads the text of its area's base.
TEST_F(GridModel, RandomMergedAreasAgainstAModel) {
  // A fixed seed, so a failing round/step can be replayed.
  std::mt19937 rng(1618);
  for (int round = 0; round < 30; ++round) {
    const int n = 12 + static_cast<int>(rng() % 12);
    G->SetColCount(3);
    G->SetRowCount(n);
    std::vector<std::string> ids;
    std::vector<int> base;   // per row: the row its area starts at, -1 none
    for (int r = 0; r < n; ++r) {
      ids.push_back("M" + std::to_string(r));
      G->SetCells(2, r, ids.back());
      base.push_back(-1);
    }
    int fresh = 0;
    // Returns the first row after the area that starts at b.
    auto areaEnd = [&](int b) {
      int e = b + 1;
      while (e < static_cast<int>(base.size()) && base[e] == b) ++e;
      return e;
    };
    for (int step = 0; step < 30; ++step) {
      const int rows = G->RowCount();
      switch (rng() % 3) {
        case 0: {   // merge free rows
          // An area of 2 to 4 rows in column 2, starting at row 1 or later, only where none of its
          // rows is in an area yet.
          int a = 1 + static_cast<int>(rng() % (rows - 1));
          int len = 2 + static_cast<int>(rng() % 3);
          if (a + len > rows) break;
          bool free = true;
          for (int r = a; r < a + len; ++r) free = free && base[r] == -1;
          if (!free) break;
          G->MergeCells(2, a, 1, len);
          for (int r = a; r < a + len; ++r) base[r] = a;
          break;
        }
        case 1: {   // insert
          int d = 1 + static_cast<int>(rng() % rows);
          // Inside an area (after its base) the area is split.
          if (d < rows && base[d] != -1 && base[d] != d) {
            int b = base[d], e = areaEnd(b);
            for (int r = b; r < e; ++r) base[r] = -1;
          }
          G->InsertRows(d, 1);
          std::string t = "I" + std::to_string(fresh++);
          G->SetCells(2, d, t);
          ids.insert(ids.begin() + d, t);
          base.insert(base.begin() + d, -1);
          // Every base at or after d moves one row down with its rows.
          for (int& b : base)
            if (b >= d) ++b;
          break;
        }
        default: {  // remove
          if (rows < 5) break;
          int d = 1 + static_cast<int>(rng() % (rows - 1));
          int c = std::min(1 + static_cast<int>(rng() % 3), rows - d);
          std::vector<int> areas;
          // The areas touched by the removed rows, each listed once.
          for (int r = d; r < d + c; ++r)
            if (base[r] != -1 && std::find(areas.begin(), areas.end(), base[r]) == areas.end()) areas.push_back(base[r]);
          for (int b : areas) {
            int e = areaEnd(b);
            // kept is the area's rows minus those removed: an area at 5 to 8 with rows 7 to 9
            // removed keeps 4 - 2 = 2 and stays as rows 5 to 6.
            int kept = (e - b) - (std::min(e, d + c) - std::max(b, d));
            bool baseGone = b >= d && b < d + c;
            // The area is split when its base goes or fewer than two of its rows would remain.
            if (baseGone || kept < 2)
              for (int r = b; r < e; ++r) base[r] = -1;
          }
          G->RemoveRows(d, c);
          ids.erase(ids.begin() + d, ids.begin() + d + c);
          base.erase(base.begin() + d, base.begin() + d + c);
          // Bases after the removed range move up by c; none can lie inside it, as those areas
          // were split above.
          for (int& b : base)
            if (b >= d + c) b -= c;
          break;
        }
      }
      for (int r = 0; r < G->RowCount(); ++r) {
        // A row outside any area is its own base.
        int b = base[r] == -1 ? r : base[r];
        ASSERT_EQ(G->GetCellEx(2, r), ids[b]) << round << "/" << step << " row " << r;
        ASSERT_EQ(G->BaseCell(2, r), Point(2, b)) << round << "/" << step << " row " << r;
        // The base row's span is the number of rows after it in the area.
        if (base[r] == r) {
          ASSERT_EQ(G->CellSpan(2, r).Y, areaEnd(r) - r - 1) << round << "/" << step;
        }
      }
    }
    G->Clear();
  }
}
