// The cell store interface: the plain in-memory store, the grid's own
// store agreeing with it query for query, and the copy collaborator
// (cellcopy.h) on both.
#include <gtest/gtest.h>

#include <string>

#include "controls/grid/cellcopy.h"
#include "controls/grid/zuriviv.h"
#include "tests/support/HeadlessForm.h"

using namespace host;
using namespace grid;

namespace {

// Every query of the interface over every cell, one line per row.
std::string Dump(const ICellStore& s) {
  std::string out = "cols " + std::to_string(s.ColCount()) + " rows " + std::to_string(s.RowCount()) + "/" +
                    std::to_string(s.TotalRowCount()) + " fixed " + std::to_string(s.FixedRows()) + "," +
                    std::to_string(s.FixedCols()) + "," + std::to_string(s.FixedFooters()) + "," +
                    std::to_string(s.FixedRightCols()) + "\n";
  for (int r = 0; r < s.TotalRowCount(); ++r) {
    out += std::to_string(r) + (s.IsHiddenRow(r) ? " hidden" : "") + " displ " + std::to_string(s.RealToDispl(r)) +
           " span " + std::to_string(s.NodeSpan(r)) + (s.NodeContracted(r) ? " shut" : "") + " lv " +
           std::to_string(s.NodeLevel(r)) + (s.IsSummaryRow(r) ? " S" : "") + ":";
    for (int c = 0; c < s.ColCount(); ++c) {
      out += " [" + std::string(s.CellText(c, r)) + "]";
      TPoint b = s.BaseCell(c, r), span = s.CellSpan(c, r);
      if (b.X != c || b.Y != r || span.X || span.Y)
        out += "@" + std::to_string(b.X) + "," + std::to_string(b.Y) + "+" + std::to_string(span.X) + "," +
               std::to_string(span.Y);
    }
    out += "\n";
  }
  for (int d = 0; d < s.RowCount(); ++d) out += std::to_string(s.DisplToReal(d)) + " ";
  return out;
}

TEST(PlainCellStore, HiddenRowsMapLikeTheGridsAndOutsideReadsEmpty) {
  TPlainCellStore s(3, 7);
  for (int r = 0; r < 7; ++r) s.SetCellText(1, r, "r" + std::to_string(r));
  s.HideRow(2);
  s.HideRow(3);
  s.HideRow(6);
  EXPECT_EQ(s.RowCount(), 4);
  const int displToReal[] = {0, 1, 4, 5};
  for (int d = 0; d < 4; ++d) EXPECT_EQ(s.DisplToReal(d), displToReal[d]) << d;
  EXPECT_EQ(s.RealToDispl(3), 2) << "a hidden row maps to the displayed row after it";
  EXPECT_EQ(s.CellText(1, 3), "r3") << "a hidden row keeps its cells";
  EXPECT_EQ(s.CellText(3, 0), "");
  EXPECT_EQ(s.CellText(0, -1), "");
  s.SetCellText(5, 5, "x");   // outside: left alone
  EXPECT_EQ(s.CellText(5, 5), "");
  s.Merge(1, 4, 1, 1);
  EXPECT_EQ(s.BaseCell(2, 5).X, 1);
  EXPECT_EQ(s.BaseCell(2, 5).Y, 4);
  EXPECT_EQ(s.CellSpan(2, 5).X, 1);
  EXPECT_THROW(s.SetNode(7, 2), EListError);
  s.SetSize(3, 4);
  EXPECT_EQ(s.TotalRowCount(), 4);
  EXPECT_EQ(s.RowCount(), 2) << "hidden rows past the new size go with their rows";
}

class GridCells : public testsupport::THeadlessFormTest<> {};

// The grid's store answers every query as a plain store holding the same
// cells does: texts, a merged area, nodes with their levels (one
// contracted, its rows hidden), a summary row, a filtered row.
TEST_F(GridCells, TheGridAnswersAsThePlainStore) {
  auto* g = New<TZidAdorezErav>(Form);
  g->SetColCount(4);
  g->SetRowCount(9);
  g->SetFixedRows(1);
  g->SetFixedFooters(1);
  TPlainCellStore p(4, 9);
  p.SetFixed(1, 1, 1);
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 4; ++c) {
      const std::string t = std::to_string(c) + ":" + std::to_string(r);
      g->SetCells(c, r, t);
      p.SetCellText(c, r, t);
    }
  g->MergeCells(2, 1, 2, 1);
  p.Merge(2, 1, 1, 0);
  g->AddNode(2, 4);
  g->AddNode(3, 2);
  p.SetNode(2, 4);
  p.SetNode(3, 2, true);
  for (int r : {2, 3, 4, 5}) p.SetNodeLevel(r, 1);
  for (int r : {3, 4}) p.SetNodeLevel(r, 2);
  g->AddSummary(6);
  p.SetSummary(6);
  g->ContractNode(3);
  p.HideRow(4);
  g->HideRow(7);
  p.HideRow(7);
  EXPECT_EQ(Dump(TGridCellStore(*g)), Dump(p));
  // Written through the interface: a hidden cell and a displayed one.
  TGridCellStore cells(*g);
  cells.SetCellText(1, 4, "hidden");
  cells.SetCellText(1, 8, "shown");
  EXPECT_EQ(g->GetGridCellsEx(1, 4), "hidden");
  EXPECT_EQ(g->GetGridCell(1, g->RemapRow(8)), "shown");
  TObject o;
  cells.SetCellObject(2, 4, &o);
  EXPECT_EQ(g->GetObjectsEx(2, 4), &o);
  EXPECT_EQ(cells.CellObject(2, 4), &o);
  cells.SetCellObject(2, 4, nullptr);
}

// The copy takes the source's displayed rows into the target's displayed
// rows: a hidden source row stays behind, a hidden target row is passed
// over (and keeps its text).
TEST_F(GridCells, CopyCellsGoesByDisplayedRowsOnEitherStore) {
  TPlainCellStore from(2, 4);
  for (int r = 0; r < 4; ++r) from.SetCellText(1, r, "f" + std::to_string(r));
  from.HideRow(1);
  TPlainCellStore to(3, 5);
  for (int r = 0; r < 5; ++r) to.SetCellText(2, r, "keep");
  to.SetCellText(1, 2, "hidden");
  to.HideRow(2);
  CopyCells(from, to);
  const char* want[] = {"f0", "f2", "hidden", "f3", ""};
  for (int r = 0; r < 5; ++r) {
    EXPECT_EQ(to.CellText(1, r), want[r]) << r;
    EXPECT_EQ(to.CellText(2, r), "keep") << "columns the source has not stay as they are";
  }

  // The same copy into a grid, and the grid's AssignCells over it.
  auto* g = New<TZidAdorezErav>(Form);
  g->SetColCount(3);
  g->SetRowCount(5);
  g->SetCells(1, 2, "hidden");
  g->HideRow(2);
  TGridCellStore cells(*g);
  CopyCells(from, cells);
  for (int r = 0; r < 5; ++r) EXPECT_EQ(g->GetGridCellsEx(1, r), want[r]) << r;
  auto* h = New<TZidAdorezErav>(Form);
  h->SetColCount(3);
  h->SetRowCount(4);
  h->AssignCells(g);
  const char* copied[] = {"f0", "f2", "f3", ""};
  for (int r = 0; r < 4; ++r) EXPECT_EQ(h->Cells(1, r), copied[r]) << r;
}

}  // namespace
