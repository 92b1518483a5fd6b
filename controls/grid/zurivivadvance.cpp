// Tab and Enter advance: the grid picks the next cell itself, skipping
// cells that take no editor and cells inside merged areas, wrapping at the
// ends, and growing the grid by a row (or a column) past its end.
#include <algorithm>

#include "controls/grid/zuriviv.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

namespace {

// The last row that is neither a fixed footer nor the floating footer's.
int LastNormalRow(TZidAdorezErav* g) {
  // With a floating footer the footer is the very last row, so e.g. RowCount 10 gives 8; otherwise
  // RowCount 10 with 2 fixed footers gives 7.
  return g->FloatingFooter()->Visible() ? g->RowCount() - 2 : g->RowCount() - g->FixedFooters() - 1;
}

}  // namespace

// A cell takes the editor: editable while editing is on, not fixed while
// it is off.
static bool IsTabStopCell(TZidAdorezErav* g, int aCol, int aRow) {
  // Editability is checked on the remapped column, while fixedness is checked on the visual column
  // as passed in.
  if (g->Options() & goEditing) return g->IsEditable(g->RemapCol(aCol), aRow);
  return !g->IsFixed(aCol, aRow);
}

// Scans left to right over every column, fixed ones included; -1 when the row has no tab stop.
static int FirstTabStopCol(TZidAdorezErav* g, int aRow) {
  for (int c = 0; c < g->ColCount(); ++c)
    if (IsTabStopCell(g, c, aRow)) return c;
  return -1;
}

// Same scan as FirstTabStopCol but from the right end; -1 when none.
static int LastTabStopCol(TZidAdorezErav* g, int aRow) {
  for (int c = g->ColCount() - 1; c >= 0; --c)
    if (IsTabStopCell(g, c, aRow)) return c;
  return -1;
}

bool TZidAdorezErav::IsOnLastRow() {
  // E.g. RowCount 10 with 1 fixed footer is true on row 8; with a visible floating footer, row 8
  // also qualifies as the row just above it.
  return Row() + 1 == RowCount() - FixedFooters() || (Row() + 2 == RowCount() && FFloatingFooter->Visible());
}

void TZidAdorezErav::AppendLastRow() {
  bool canAdd = true;
  // The handler can veto the append by clearing canAdd.
  if (OnCanAddRow) OnCanAddRow(this, canAdd);
  if (!canAdd) return;
  const int cols = TotalColCount();
  if (FFloatingFooter->Visible()) {
    // The footer texts are saved first because the append moves the footer down one row; they are
    // rewritten into the new last row, and the new row just above it is blanked.
    std::vector<AnsiString> footer(static_cast<size_t>(cols));
    const int last = RowCount() - 1;
    for (int c = 0; c < cols; ++c) footer[static_cast<size_t>(c)] = GetGridCell(c, last);
    DoAppendRow();
    for (int c = 0; c < cols; ++c) {
      SetGridCell(c, RowCount() - 2, AnsiString());
      SetGridObject(c, RowCount() - 2, nullptr);
      SetGridCell(c, RowCount() - 1, footer[static_cast<size_t>(c)]);
    }
  } else {
    DoAppendRow();
    for (int c = 0; c < cols; ++c) {
      SetGridCell(c, RowCount() - 1, AnsiString());
      SetGridObject(c, RowCount() - 1, nullptr);
    }
  }
  // With footer rows present the current row is stepped down one.
  if (FFloatingFooter->Visible() || FixedFooters() > 0) SetRow(Row() + 1);
  if (FFloatingFooter->Visible()) CalcFooter(-1);
  // The handler receives the current row after the step above.
  if (OnAutoAddRow) OnAutoAddRow(this, Row());
}

// ---- Tab ----------------------------------------------------------------------------------------------

namespace {

// Posts Tab to the parent so that the focus moves on past the grid.
void PostTab(TZidAdorezErav* g) {
  // Posts only when there is a parent with an allocated handle and TabToNextAtEnd is set.
  if (g->Parent() && g->Navigation()->TabToNextAtEnd && g->Parent()->HandleAllocated())
    PostMessage(g->Parent()->Handle(), WM_KEYDOWN, VK_TAB, 0);
}

}  // namespace

void TZidAdorezErav::TabEdit(bool backward) {
  if (OnKeyDown) {
    WORD key = VK_TAB;
    // A handler that changes key away from VK_TAB consumes the keystroke and cancels the move.
    OnKeyDown(this, key, backward ? TShiftState(ssShift) : TShiftState(0));
    if (key != VK_TAB) return;
  }
  const TGridCoord cur{Col(), Row()};
  // A nested call that comes back to the cell the walk started from ends the walk.
  if (cur == FTabStart) return;
  // Each nested move goes one cell on; a grid larger than the stack allows
  // stops the walk where it is rather than overflowing.
  if (FTabDepth > 4096) return;
  // The depth is restored when this call returns, so it counts only live nesting.
  TScopedValue<int> depth(FTabDepth, FTabDepth + 1);
  // Only the outermost call records the start cell; FTabStart.X below 0 means no walk is running.
  const bool outer = FTabStart.X < 0;
  if (outer) FTabStart = cur;
  const int fcv = FixedColsVis(), nfr = NumFixedRightVis();
  const int lastNormal = LastNormalRow(this);
  // Skips MoveColRow when the target is already the current cell.
  auto moveTo = [&](int c, int r) {
    if (c == Col() && r == Row()) return;
    MoveColRow(c, r, true, true);
  };
  const TNavigation* nav = FNavigation;
  if (backward && nav->TabAdvanceDirection == adTopBottom) {
    // Goes up one row; at the top it wraps to the previous column (or the last non-right-fixed
    // one) on the last row before the footers.
    if (Row() > FixedRows()) moveTo(Col(), Row() - 1);
    else moveTo(Col() > fcv ? Col() - 1 : ColCount() - nfr - 1, RowCount() - FixedFooters() - 1);
  } else if (backward && Col() > fcv) {
    int c = Col() - 1;
    while (c >= fcv && !(IsTabStopCell(this, c, Row()) && IsBaseCell(RemapCol(c), Row()))) --c;
    if (c >= fcv) {
      moveTo(c, Row());
    } else {
      // No stop left in this row: wraps to the row above, or from the top to the last row before
      // the footers.
      const int targetRow = Row() > FixedRows() ? Row() - 1 : RowCount() - FixedFooters() - 1;
      const int t = LastTabStopCol(this, targetRow);
      if (t >= 0) {
        // FTabWrapMovesCell decides between a real move and only setting the selection.
        if (FTabWrapMovesCell) moveTo(t, targetRow);
        else SetSelection(TGridRect{t, targetRow, t, targetRow});
      }
    }
    const TPoint b = BaseCell(RemapCol(Col()), Row());
    // If the current cell lies inside a merged area, moves to that area's base cell.
    if (RemapColInv(b.X) != Col() || b.Y != Row()) moveTo(RemapColInv(b.X), b.Y);
  } else if (backward) {
    int i = 1;
    // Starts at the rightmost column left of the right-fixed ones and walks left; std::max falls
    // back to FixedCols when nothing is found.
    int c = ColCount() - nfr - i;
    while (c >= FixedCols() && !IsTabStopCell(this, c, Row())) c = ColCount() - nfr - ++i;
    const int r = Row() > FixedRows() ? Row() - 1 : RowCount() - FixedFooters() - 1;
    moveTo(std::max(c, FixedCols()), r);
  } else if (nav->TabAdvanceDirection == adTopBottom) {
    const int span = CellSpan(RemapCol(Col()), Row()).Y;
    // Steps past the cell's vertical span, e.g. Row 3 with span 1 targets row 5.
    if (Row() + span + 1 < RowCount() - FixedFooters()) {
      moveTo(Col(), Row() + span + 1);
    } else {
      TabToNextRowAtEnd();
      // At the bottom, moves one column right, or after the last one returns to the first visible
      // column and passes Tab to the parent.
      if (Col() < ColCount() - nfr - 1) {
        moveTo(Col() + 1, Row());
      } else {
        moveTo(fcv, Row());
        PostTab(this);
      }
    }
  } else {
    const int span = CellSpan(RemapCol(Col()), Row()).X;
    // Steps past the horizontal span, then past cells that take no editor.
    if (Col() + span + 1 < ColCount() - nfr) {
      int c = Col() + span + 1;
      while (c < ColCount() - nfr && !IsTabStopCell(this, c, Row())) ++c;
      if (c < ColCount() - nfr) {
        moveTo(c, Row());
        // Landing inside a merged area repeats the advance from there.
        if (!IsBaseCell(RemapCol(Col()), Row())) TabEdit(backward);
      } else {
        // FSelectCellBypass stays set only while the row change below is made.
        TScopedValue<bool> bypass(FSelectCellBypass, true);
        if (Row() < lastNormal) {
          const int t = FirstTabStopCol(this, Row() + 1);
          bool allow = true;
          // Any of these handlers can veto the row change by clearing allow.
          if (OnRowChanging) OnRowChanging(this, Row(), Row() + 1, allow);
          if (OnCellChanging) OnCellChanging(this, Row(), Col(), Row() + 1, t, allow);
          if (OnColChanging) OnColChanging(this, Col(), t, allow);
          // With no tab stop in the next row the first non-fixed column is used.
          if (allow) moveTo(t < 0 ? FixedCols() : t, Row() + 1);
        } else {
          // On the last normal row, wraps to the first tab stop of the top row and passes Tab to
          // the parent.
          const int t = FirstTabStopCol(this, FixedRows());
          if (t >= 0) {
            moveTo(t, FixedRows());
            SetSelection(TGridRect{t, FixedRows(), t, FixedRows()});
          }
          PostTab(this);
        }
      }
    } else if (Row() >= RowCount() - FixedFooters() - 1 || Row() >= lastNormal) {
      bool canAdd = true;
      // A new row is added only when TabToNextAtEnd is off, insertion is on and QueryAddRow
      // agrees.
      if (nav->TabToNextAtEnd || !nav->GetAdvanceInsert()) {
        TabToNextRowAtEnd();
      } else {
        QueryAddRow(canAdd);
        if (!canAdd) {
          TabToNextRowAtEnd();
        } else {
          int newRow;
          if (FFloatingFooter->Visible()) {
            // With a floating footer the row is inserted before the footer row, so the new row is
            // RowCount-2.
            InsertRows(RowCount() - 1, 1, true);
            newRow = RowCount() - 2;
          } else {
            SetRowCount(RowCount() + 1);
            newRow = RowCount() - 1;
          }
          moveTo(Col(), newRow);
          if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
        }
      }
      // After the end-of-grid handling the cursor goes to the first non-fixed column and Tab goes
      // to the parent.
      moveTo(FixedCols(), Row());
      PostTab(this);
    } else {
      int c = fcv;
      while (c < ColCount() && !(IsBaseCell(RemapCol(c), Row() + 1) && IsTabStopCell(this, c, Row() + 1))) ++c;
      if (c < ColCount()) {
        moveTo(c, Row() + 1);
      } else {
        // No such cell: lands on the first non-fixed column and advances again from there.
        moveTo(FixedCols(), Row() + 1);
        TabEdit(backward);
      }
    }
  }
  // While editing, a cell that cannot be edited is stepped past unless the walk is back in its
  // start column.
  if ((Options() & goEditing) && !IsEditable(RemapCol(Col()), Row()) && Col() != FTabStart.X) TabEdit(backward);
  // Nested calls end here; only the outermost opens the editor and resets the walk.
  if (!outer) return;
  if (nav->AdvanceAutoEdit && (Options() & goEditing) && IsEditable(RemapCol(Col()), Row())) {
    const TRect r = CellRect(Col(), Row());
    // A click is simulated 2 pixels inside the cell's top-left corner to open the editor there.
    TCustomGrid::MouseDown(mbLeft, 0, r.Left + 2, r.Top + 2);
    TCustomGrid::MouseUp(mbLeft, 0, r.Left + 2, r.Top + 2);
  }
  FTabStart = TGridCoord{-1, -1};
  if (nav->AlwaysEdit && CanFocus()) SetFocus();
}

// ---- Enter ----------------------------------------------------------------------------------------------

void TZidAdorezErav::AdvanceEdit(int aCol, int aRow, bool force, bool autoEdit, bool forward, bool recursed,
                                 bool continueEdit) {
  TNavigation* nav = FNavigation;
  // force makes the advance happen even when AdvanceOnEnter is off.
  if (!nav->AdvanceOnEnter && !force) return;
  if (FMouseActions->RangeSelectAndEdit && !(Options() & goEditing)) SetOptions(Options() | goEditing);
  // Recursive calls keep the first call's origin, which the events and a veto refer to.
  if (!recursed) FAdvanceOrigin = TGridCoord{aCol, aRow};
  FPendingChar = 0;
  const int fcv = FixedColsVis(), nfr = NumFixedRightVis();
  // A target that takes no editor is stepped past; when no cell of the grid
  // takes one, the walk ends after one pass over all of them instead of
  // going round for ever.
  const long long bound = static_cast<long long>(RowCount()) * ColCount() + 1;
  bool canEdit = false;
  // Each pass moves one cell; the loop ends once canEdit is still true after GetCellReadOnly.
  for (long long step = 0; !canEdit; ++step) {
    if (step > bound) return;
    const TPoint s = CellSpan(RemapCol(aCol), aRow);
    const bool leftRight = nav->GetAdvanceDirection() == adLeftRight;
    if (forward && leftRight) {
      // E.g. ColCount 8, one right-fixed column: from column 4 with span 1, 5 < 6, so the next
      // column is 6.
      if (aCol + s.X < ColCount() - nfr - 1) {
        aCol += s.X + 1;
      } else if (aRow + 1 != RowCount() - FixedFooters()) {
        ++aRow;
        aCol = fcv;
      } else if (nav->GetAdvanceInsert()) {
        bool canAdd = true;
        QueryAddRow(canAdd);
        aCol = fcv;
        if (canAdd) {
          AddRow();
          ++aRow;
          if (OnAutoAddRow) OnAutoAddRow(this, RowCount() - FixedFooters() - 1);
          bool any = false;
          for (int c = FixedCols(); c < ColCount() && !any; ++c) any = IsEditable(RemapCol(c), aRow);
          if (!any) return;
        }
      } else {
        aRow = FixedRows();
        aCol = fcv;
      }
    } else if (forward) {
      if (aRow + 1 != RowCount() - FixedFooters()) {
        ++aRow;
      } else if (aCol + 1 != ColCount() - FixedRightCols()) {
        aRow = FixedRows();
        aCol = aCol + 1 >= ColCount() ? fcv : aCol + 1;
        Invalidate();
      } else if (nav->GetAdvanceInsert()) {
        // Past the last column with insertion on, a column is appended and the handler gets the
        // new column's index.
        SetColCount(ColCount() + 1);
        aCol += s.X + 1;
        aRow = FixedRows();
        if (OnAutoInsertCol) OnAutoInsertCol(this, ColCount() - FixedRightCols() - 1);
        Invalidate();
      } else {
        aRow = FixedRows();
        aCol = fcv;
        Invalidate();
      }
    } else if (leftRight) {
      if (aCol > fcv) {
        --aCol;
      } else {
        // Backward past the first column: wraps to the last column of the row above, or from the
        // top row to the last row before the footers.
        aRow = aRow > FixedRows() ? aRow - 1 : RowCount() - FixedFooters() - 1;
        aCol = ColCount() - FixedRightCols() - 1;
      }
    } else {
      if (aRow > FixedRows()) {
        --aRow;
      } else {
        aCol = aCol > fcv ? aCol - 1 : ColCount() - FixedRightCols() - 1;
        aRow = RowCount() - FixedFooters() - 1;
      }
    }
    canEdit = true;
    GetCellReadOnly(RemapCol(aCol), aRow, canEdit);
  }
  bool allow = true;
  // Handlers get the origin and target as row, then column, and can veto with allow.
  if (OnAutoAdvance) OnAutoAdvance(this, FAdvanceOrigin.Y, FAdvanceOrigin.X, aRow, aCol, allow);
  if (allow && OnCellChanging) OnCellChanging(this, FAdvanceOrigin.Y, FAdvanceOrigin.X, aRow, aCol, allow);
  {
    // Cell-changing events are suppressed during the move or the return to the origin.
    TScopedValue<bool> noEvent(FNoCellChangingEvent, true);
    if (allow) {
      // Moves only to a target inside the grid that differs from the current cell.
      if (aCol >= 0 && aRow >= 0 && aCol < ColCount() && aRow < RowCount() && (aCol != Col() || aRow != Row()))
        MoveColRow(aCol, aRow, true, true);
    } else {
      // A vetoed advance reselects the origin cell.
      SelectCell(FAdvanceOrigin.X, FAdvanceOrigin.Y);
    }
  }
  if (!continueEdit) return;
  const bool staticCtl = HasStaticEdit(RemapCol(Col()), Row());
  // A cell with a static edit control gets the editor even without auto-edit, but only if
  // editable.
  if ((autoEdit && nav->AdvanceAutoEdit) || staticCtl) {
    if (!IsEditable(RemapCol(Col()), Row())) return;
    ShowEditor();
  }
  if (FMouseActions->GetDisjunctRowSelect()) {
    // With disjunct row selection, only the newly reached row stays selected.
    ClearRowSelect();
    SetRowSelect(Row(), true);
  }
}

}  // namespace grid
