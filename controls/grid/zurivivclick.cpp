// What a press, a release, a double click and a right click do in the
// grid beyond the cell controls and node buttons of zurivivevents.cpp:
// links, whole rows and columns from the fixed cells, the select-all
// corner, sorting by a header click and sizing a column to its contents by
// a double click on its header edge.
#include <algorithm>

#include "controls/common/htmlengine.h"
#include "controls/common/texttype.h"
#include "controls/edit/loredit.h"
#include "controls/grid/zuriviv.h"

namespace grid {

using namespace host;

namespace {
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
}  // namespace

bool TZidAdorezErav::InCellEdgeZone(int aCol, int aRow, int x) const {
  const TRect r = CellRect(aCol, aRow);
  return x - r.Left <= DragThreshold || r.Right - x <= DragThreshold;
}

// ---- links ----------------------------------------------------------------------------------------

AnsiString TZidAdorezErav::AnchorAt(int aCol, int aRow, int x, int y) {
  const int rc = RemapCol(aCol);
  const AnsiString text = GetCellEx(rc, aRow);
  if (!IsMarkup(text, EnableHTML)) return FURLShow && common::IsURL(text) ? text : AnsiString();
  TMarkupHit hit;
  MarkupHitAt(aCol, aRow, text, x, y, hit);
  return hit.Anchor;
}

// Only web and mail addresses go to the desktop: a link is data, and a
// "file:" address, a program path or a shell command in a cell must never
// start anything.
void TZidAdorezErav::FollowLink(const AnsiString& anchor) {
  if (UpperCase(anchor).find("CELL://") != AnsiString::npos) {
    TPoint cell{};
    const size_t at = UpperCase(anchor).find("CELL://");
    if (!common::NameToCell(std::string_view(anchor).substr(at + 7), cell)) return;
    if (cell.Y < 0 || cell.Y >= RowCount() || cell.X < 0 || cell.X >= ColCount()) return;
    SetRow(cell.Y);
    SetCol(cell.X);
    ScrollInView(cell.X, cell.Y);
    return;
  }
  if (edit::OpenableURL(anchor) && edit::TLorEdit::OpenURLHook) edit::TLorEdit::OpenURLHook(anchor);
}

bool TZidAdorezErav::PressLink(int aCol, int aRow, int x, int y) {
  const AnsiString text = GetCellEx(RemapCol(aCol), aRow);
  if (!FURLShow && !IsMarkup(text, EnableHTML)) return false;
  if (PressFormControl(aCol, aRow, x, y)) return true;
  const AnsiString anchor = AnchorAt(aCol, aRow, x, y);
  if (anchor.empty()) return false;
  bool autoHandle = true;
  if (OnAnchorClick) OnAnchorClick(this, aRow, aCol, anchor, autoHandle);
  if (autoHandle) FollowLink(anchor);
  return true;
}

// ---- whole rows, whole columns and everything from the fixed cells ---------------------------------

bool TZidAdorezErav::PressFixedSelect(int aCol, int aRow, TShiftState shift, TGridRect s0) {
  const bool range = (Options() & goRangeSelect) != 0;
  const bool fixedRow = aRow < FixedRows(), fixedCol = aCol < FixedCols();
  if (fixedRow && fixedCol && FMouseActions->AllSelect && range && FCursorZone == 3) {
    if (CanFocus()) SetFocus();
    HideSelection();
    TGridRect all{FixedCols(), FixedRows(), ColCount() - 1, RowCount() - 1};
    UpdateSelectionRect(all);
    SetSelection(all);
    FSelectionHidden = false;
    return true;
  }
  if (fixedCol && !fixedRow && FMouseActions->RowSelect && range && FCursorZone == 2) {
    if (FEditorShown && CanFocus()) SetFocus();
    HideSelection();
    if (FMouseActions->GetDisjunctCellSelect()) FSelectedCells.Clear();
    const int top = (shift & ssShift) ? s0.Top : aRow;
    SetSelection(TGridRect{FixedCols(), std::min(top, aRow), ColCount() - 1, std::max(top, aRow)});
    FSelectionHidden = false;
    FSelectAnchor = aRow;
    return true;
  }
  if (fixedRow && !fixedCol && FMouseActions->ColSelect && range && FCursorZone == 1) {
    if (CanFocus()) SetFocus();
    HideSelection();
    if (FMouseActions->GetDisjunctCellSelect()) FSelectedCells.Clear();
    int l = aCol, r = aCol;
    if (shift & ssShift) {
      if (aCol < s0.Left) r = s0.Right;
      else l = s0.Left;
    }
    SetSelection(TGridRect{l, FixedRows(), r, RowCount() - 1});
    FSelectionHidden = false;
    FSelectAnchor = aCol;
    return true;
  }
  return false;
}

// The steps of a press after the cell controls had their say; true when the
// press ends without the host's press.
bool TZidAdorezErav::PressCell(int aCol, int aRow, int x, int y, TShiftState shift) {
  const TGridRect s0 = Selection();
  const bool fixed = IsFixedCell(aCol, aRow);
  if (fixed) HideInplaceEdit();
  // A press on a selected cell of a drag source may become a drag; the
  // selection stays for it.
  const bool dragSource = FDragDropSettings && FDragDropSettings->OleDropSource;
  if (dragSource && !(Options() & goEditing) && (IsSelected(aCol, aRow) || (aRow < FixedRows() && !EnhRowColMove)) &&
      !HasButton(RemapCol(aCol), aRow) && !HasCheckBox(RemapCol(aCol), aRow) &&
      !(aRow < FixedRows() && (FMouseActions->ColSelect || FMouseActions->AllSelect)) && aCol >= FixedCols() &&
      (!InCellEdgeZone(aCol, aRow, x) || !(Options() & goColSizing))) {
    if (CanFocus()) SetFocus();
    if (OnMouseDown) OnMouseDown(this, mbLeft, shift, x, y);
    FDragMayStart = true;
    if (OnClickCell) OnClickCell(this, aRow, aCol);
    return true;
  }
  if (aRow >= RowCount()) return false;
  PressDisjunct(aCol, aRow, shift);
  if (PressLink(aCol, aRow, x, y)) return true;
  FMoveFrom = -1;
  if (PressFixedSelect(aCol, aRow, shift, s0)) return true;
  if (aRow < FixedRows() && aCol >= FixedCols()) FMoveFrom = aCol;
  else if (aCol < FixedCols() && aRow >= FixedRows()) FMoveFrom = aRow;
  const TRect r = CellRect(aCol, aRow);
  FCellPressOffset = TPoint{x - r.Left, y - r.Top};
  // A normal cell the grid reports fixed takes the click but no selection.
  if (fixed && aRow >= FixedRows() && aCol >= FixedCols()) {
    if (OnClickCell) OnClickCell(this, aRow, aCol);
    return true;
  }
  return false;
}

// ---- disjunct rows and columns -------------------------------------------------------------------
//
// Ctrl adds a row (column) to the disjunct selection or, on one already in
// it, takes it out at the release; a plain click starts the selection anew;
// Shift extends the rectangle, whose rows the release adds.

void TZidAdorezErav::PressDisjunct(int aCol, int aRow, TShiftState shift) {
  FUnselectOnUp = false;
  const bool hotmailCheck = aCol == 0 && FMouseActions->GetHotmailRowSelect();
  if (FMouseActions->GetDisjunctRowSelect() && aRow >= FixedRows() && !hotmailCheck && !(shift & ssShift)) {
    if ((shift & ssCtrl) || FMouseActions->DisjunctRowSelectNoCtrl) {
      const int idx = FMouseActions->RowSelectPersistent ? RemapRowInv(aRow) : aRow;
      if (GetRowSelect(idx)) FUnselectOnUp = true;
    } else {
      FDisjunctCleared = true;
      if (!(shift & ssAlt)) ClearRowSelect();
    }
  }
  if (FMouseActions->GetDisjunctColSelect() && aCol >= FixedCols()) {
    if (shift & ssCtrl) {
      if (GetColSelect(aCol)) FUnselectOnUp = true;
    } else {
      FDisjunctCleared = true;
      ClearColSelect();
    }
  }
}

void TZidAdorezErav::ReleaseDisjunct(int aCol, int aRow) {
  FDisjunctCleared = false;
  if (FMouseActions->GetDisjunctRowSelect() && !(aCol == 0 && IsNode(aRow))) {
    if (!(aCol == 0 && FMouseActions->GetHotmailRowSelect())) SelectToRowSelect(false);
    if (aRow >= FixedRows() && aRow < RowCount() - FFixedFooters && FUnselectOnUp)
      SetRowSelect(FMouseActions->RowSelectPersistent ? RemapRowInv(aRow) : aRow, false);
  }
  if (FMouseActions->GetDisjunctColSelect()) {
    SelectToColSelect(false);
    if (aCol >= FixedCols() && aCol < ColCount() - FFixedRightCols && FUnselectOnUp) SetColSelect(aCol, false);
  }
  FUnselectOnUp = false;
  Invalidate();
}

// ---- the double click -----------------------------------------------------------------------------

void TZidAdorezErav::WMLButtonDblClk(TMessage& m) {
  const int x = m.XPos(), y = m.YPos();
  int c = -1, r = -1;
  MouseToCell(x, y, c, r);
  if (c < 0) {
    if (FixedRowAlways) {
      TBaseGrid::WMLButtonDblClk(m);
      return;
    }
    c = ColCount() - 1;
    r = 0;
  }
  // A double click on a header's edge sizes the column left of that edge to
  // its contents and is no sort.
  if (r >= 0 && r < FixedRows() && (Options() & goColSizing) && FMouseActions->AutoSizeColOnDblClick) {
    const TRect cr = CellRect(c, r);
    int sized = -1;
    if (x - cr.Left <= DragThreshold) sized = c - 1;
    else if (cr.Right - x <= DragThreshold && c >= FixedCols()) sized = c;
    if (sized >= 0 || x - cr.Left <= DragThreshold) {
      FNoSortOnUp = true;
      if (sized >= FixedCols()) {
        bool allow = true;
        if (OnColumnSize) OnColumnSize(this, sized, allow);
        if (allow) {
          AutoSizeCol(sized, 0);
          if (OnEndColumnSize) OnEndColumnSize(this, sized);
        }
      }
      TBaseGrid::WMLButtonDblClk(m);
      return;
    }
  }
  if (r >= 0 && r < RowCount() && c < ColCount() && HasButton(RemapCol(c), r)) {
    const TRect b = ButtonRect(c, r);
    if (x >= b.Left && x < b.Right && y >= b.Top && y < b.Bottom) return;
  }
  TBaseGrid::WMLButtonDblClk(m);
  // The double click's own handler may have taken the row away.
  MouseToCell(x, y, c, r);
  if (c >= 0 && r >= 0 && OnDblClickCell) OnDblClickCell(this, r, c);
}

// ---- the right click ------------------------------------------------------------------------------

void TZidAdorezErav::WMRButtonDown(TMessage& m) {
  TBaseGrid::WMRButtonDown(m);
  const int x = m.XPos(), y = m.YPos();
  int c = -1, r = -1;
  MouseToCell(x, y, c, r);
  if (c < 0 || r < 0) return;
  if (FMouseActions->SelectOnRightClick && !IsFixedCell(c, r)) {
    MouseDown(mbLeft, 0, x, y);
    MouseUp(mbLeft, 0, x, y);
    MouseToCell(x, y, c, r);
    if (c < 0 || r < 0) return;
    if (!IsSelected(c, r)) {
      const TPoint b = BaseCell(RemapCol(c), r);
      MoveColRow(RemapColInv(b.X), b.Y, true, true);
    }
  }
  if (OnRightClickCell) OnRightClickCell(this, r, c);
  MouseToCell(x, y, c, r);
  if (c < 0 || r < 0) return;
  if (FURLShow && URLEdit && common::IsURL(GetCellEx(RemapCol(c), r))) {
    MoveColRow(c, r, true, true);
    ShowEditor();
  }
}

void TZidAdorezErav::WMRButtonUp(TMessage& m) {
  const TCursor cur = Screen->Cursor();
  if (EnhRowColMove && (cur == crDrag || cur == crNoDrop) && (FGridState == gsColMoving || FGridState == gsRowMoving)) {
    m.Result = 0;
    return;
  }
  TBaseGrid::WMRButtonUp(m);
}

// ---- sorting by a header click --------------------------------------------------------------------

void TZidAdorezErav::ReleaseSort(int aCol, int aRow, int x, int y, TShiftState shift) {
  (void)y;
  if (FNoSortOnUp) {
    FNoSortOnUp = false;
    return;
  }
  if (aRow == 0 && (Options() & goColSizing) && InCellEdgeZone(aCol, aRow, x)) return;
  const TRect cr = CellRect(aCol, aRow);
  // The header's drop-down and filter buttons take their own clicks.
  if (x > cr.Right - 16 && (FControlLook->FixedDropDownButton || ColumnHasFilter(RemapCol(aCol)))) return;
  const TGridCoord press = MouseCoord(FMouseDownPos.X, FMouseDownPos.Y);
  const int sortRow = FSortSettings->GetRow();
  const int rc = RemapCol(aCol);
  if (aRow != sortRow || press.Y != sortRow || FixedRows() <= 0 || !FSortSettings->GetShow() || RowCount() <= 2)
    return;
  if (HasCheckBox(rc, aRow) && IsInCheckBox(rc, aRow, x, y)) return;
  if (FColumnMoved) return;
  bool doSort = !IsIgnoredColumn(rc);
  if (OnCanSort) OnCanSort(this, rc, doSort);
  if (!doSort) {
    RepaintCell(aCol, sortRow);
    return;
  }
  HideInplaceEdit();
  // Made anew only for a changed row count: the cross-reference is what
  // takes the rows back to their order before the first click.
  if (FSortXRef->Count() != RowCount()) InitSortXRef();
  SortOnHeaderClick(rc, shift);
  if (OnClickSort) OnClickSort(this, FSortSettings->Column);
}

}  // namespace grid
