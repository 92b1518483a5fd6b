// What a column or row moved within the grid with the mouse shows
// (EnhRowColMove): a floating copy of its header that keeps the place the
// mouse grabbed it at, and arrows on either side of the border the column
// or row would land at. They are the popup windows an OLE drag shows
// (zurivivdndmarks.cpp), so taking them away leaves the grid's picture as
// it was. Past the grid's edge the grid scrolls a column or row per move.
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

// Before the application hears of the place: the header follows the mouse
// and the target becomes the column or row under it. The arrows mark the
// target's left border when it lies before the moved one (the move puts it
// there), its right border otherwise; a target out of sight shows none.
void TZidAdorezErav::MoveLookTarget(int aCol, int aRow, int x, int y) {
  const bool cols = FGridState == gsColMoving;
  TPopupButton* b = PopupButton();
  if (cols && FMoveFrom >= FixedCols() && FMoveFrom < ColCount() && aRow >= 0) {
    b->Caption = GetCellEx(RemapCol(FMoveFrom), 0);
    b->SetBounds(b->Left(), b->Top(), ColWidths(FMoveFrom), RowHeights(aRow));
    b->Invalidate();
  } else if (!cols && FMoveFrom >= FixedRows() && FMoveFrom < RowCount() && aCol >= 0) {
    b->Caption = GetCellEx(0, FMoveFrom);
    b->SetBounds(b->Left(), b->Top(), ColWidths(aCol), RowHeights(FMoveFrom));
    b->Invalidate();
  }
  if (!FDragDropSettings->ShowCells()) {
    const TPoint p = ClientToScreen(TPoint{x - FCellPressOffset.X, y - FCellPressOffset.Y});
    b->SetBounds(p.X, p.Y, b->Width(), b->Height());
  }
  // The arrows mark the target of this very move: a release here drops
  // where they point. A place where nothing would land shows none.
  if (cols) {
    FMoveTarget = TGridCoord{aCol, 0};
    const int t = FMoveTarget.X;
    if (t < FixedCols() || t >= ColCount()) {
      OleHideArrows({arrUp, arrDown});
      return;
    }
    const TRect cr = CellRect(t, 0);
    const TPoint tl = ClientToScreen(TPoint{cr.Left, cr.Top}), br = ClientToScreen(TPoint{cr.Right, cr.Bottom});
    const int ax = t < FMoveFrom ? tl.X - 5 : tl.X + ColWidths(t) - 5;
    if (t - LeftCol() < VisibleColCount()) {
      OleShowArrow(arrUp, TPoint{ax, br.Y});
      OleShowArrow(arrDown, TPoint{ax, tl.Y - 8});
    } else {
      OleHideArrows({arrUp, arrDown});
    }
    return;
  }
  FMoveTarget = TGridCoord{0, aRow};
  const int t = FMoveTarget.Y;
  // The footer shown as the grid's last row is never marked.
  if (FFloatingFooter->Visible() && FFloatingFooter->FooterStyle() == fsFixedLastRow && t == RowCount() - 1) return;
  if (t < FixedRows() || t >= RowCount()) {
    OleHideArrows({arrLeft, arrRight});
    return;
  }
  const TRect cr = CellRect(0, t);
  const TPoint tl = ClientToScreen(TPoint{cr.Left, cr.Top}), br = ClientToScreen(TPoint{cr.Right, cr.Bottom});
  const int ay = t < FMoveFrom ? tl.Y - 5 : tl.Y + RowHeights(t) - 5;
  if (t - TopRow() < VisibleRowCount()) {
    OleShowArrow(arrLeft, TPoint{tl.X - 10, ay});
    OleShowArrow(arrRight, TPoint{br.X, ay});
  } else {
    OleHideArrows({arrLeft, arrRight});
  }
}

// After the application's say: the mouse beside the fixed columns (rows)
// or past the far edge scrolls one column (row) towards it, and the header
// shows from the first move on.
void TZidAdorezErav::MoveLookScroll(int x, int y) {
  if (FGridState == gsColMoving && VisibleColCount() < ColCount() - FixedCols()) {
    int fixedWidth = 0;
    for (int c = 0; c < FixedCols(); ++c) fixedWidth += ColWidths(c);
    if (x < fixedWidth && LeftCol() > FixedCols()) {
      SetLeftCol(LeftCol() - 1);
      Repaint();
    } else if (x > Width() && LeftCol() + VisibleColCount() < ColCount()) {
      SetLeftCol(LeftCol() + 1);
      Repaint();
    }
  }
  if (FGridState == gsRowMoving && VisibleRowCount() < RowCount() - FixedRows()) {
    int fixedHeight = 0;
    for (int r = 0; r < FixedRows(); ++r) fixedHeight += RowHeights(r);
    if (y < fixedHeight && TopRow() > FixedRows()) {
      SetTopRow(TopRow() - 1);
      Repaint();
    } else if (y > Height() && TopRow() + VisibleRowCount() < RowCount()) {
      SetTopRow(TopRow() + 1);
      Repaint();
    }
  }
  TPopupButton* b = PopupButton();
  if (!b->Visible()) {
    PopupButtonHeaderLook();
    if (!FDragDropSettings->ShowCells()) {
      b->HandleNeeded();
      b->SetVisible(true);
      SetWindowPos(b->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (!b->Enabled()) b->SetEnabled(true);
}

void TZidAdorezErav::HideMoveMarkers() { OleHideArrows({arrUp, arrDown, arrLeft, arrRight}); }

void TZidAdorezErav::EndMoveLook() {
  if (FPopupButton) {
    FPopupButton->SetEnabled(false);
    FPopupButton->SetVisible(false);
  }
  HideMoveMarkers();
}

// The capture taken away (a window disabled, a dialog): the move ends
// without a drop, also over a place that refused it, or the floating
// header and the arrows would stay on the screen with no release to come.
void TZidAdorezErav::CancelColRowMove() {
  if (!Screen || !EnhRowColMove || (FGridState != gsRowMoving && FGridState != gsColMoving)) return;
  const TCursor cur = Screen->Cursor();
  if (cur != crDrag && cur != crNoDrop) return;
  Screen->SetCursor(crDefault);
  EndMoveLook();
  FGridState = gsNormal;
}

}  // namespace grid
