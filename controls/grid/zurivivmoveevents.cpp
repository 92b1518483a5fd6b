// The application's say over a column or row moved with the mouse: asked at
// every move, it may end the move or, with EnhRowColMove, refuse a drop
// where the mouse is (the no-drop cursor shows it, and a release there
// moves nothing).
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

void TZidAdorezErav::MoveColRowEvents(int aCol, int aRow, int x, int y) {
  if (ComponentState & csDesigning) return;
  const bool cols = FGridState == gsColMoving;
  if (!cols && FGridState != gsRowMoving) return;
  bool allow = true;
  if (cols && OnColumnMove) OnColumnMove(this, FMoveFrom, allow);
  if (!cols && OnRowMove) OnRowMove(this, FMoveFrom, allow);
  if (!allow) {
    FGridState = gsNormal;
    if (Screen && (Screen->Cursor() == crDrag || Screen->Cursor() == crNoDrop)) Screen->SetCursor(crDefault);
    EndMoveLook();
    return;
  }
  if (!EnhRowColMove || (x == FMouseDownPos.X && y == FMouseDownPos.Y)) return;
  MoveLookTarget(aCol, aRow, x, y);
  bool canDrop = true;
  if (cols && OnColumnMoving) OnColumnMoving(this, aCol, canDrop);
  if (!cols && OnRowMoving) OnRowMoving(this, aRow, canDrop);
  // The handler may have ended the move.
  if (FGridState != gsColMoving && FGridState != gsRowMoving) return;
  MoveLookScroll(x, y);
  if (Screen) Screen->SetCursor(canDrop ? crDrag : crNoDrop);
}

// The end of a move shown with the drag cursors: the markers go, and the
// moved column or row lands where they pointed (the cell under the release)
// unless the drop was refused there. True when the release ended such a
// move: it is then no click on the cell it lands on (no sort).
bool TZidAdorezErav::ReleaseColRowMove(int x, int y) {
  if (!(ComponentState & csDesigning)) HideMoveMarkers();
  if (!Screen || !EnhRowColMove || (FGridState != gsColMoving && FGridState != gsRowMoving)) return false;
  const TCursor cur = Screen->Cursor();
  if (cur != crDrag && cur != crNoDrop) return false;
  EndMoveLook();
  Screen->SetCursor(crDefault);
  const bool cols = FGridState == gsColMoving;
  // The host grid's own release then moves nothing.
  FGridState = gsNormal;
  FNoSortOnUp = true;
  if (cur == crNoDrop) {
    if (cols) RepaintRow(0);
    else RepaintCol(0);
    return true;
  }
  const TGridCoord at = MouseCoord(x, y);
  FMoveTarget = cols ? TGridCoord{at.X, 0} : TGridCoord{0, at.Y};
  if (cols && FMoveTarget.X >= FixedCols() && FMoveTarget.X < ColCount() && FMoveTarget.X != FMoveFrom &&
      FMoveFrom >= FixedCols() && FMoveFrom < ColCount())
    MoveColumn(FMoveFrom, FMoveTarget.X);
  if (!cols && FMoveTarget.Y >= FixedRows() && FMoveTarget.Y < RowCount() && FMoveTarget.Y != FMoveFrom &&
      FMoveFrom >= FixedRows() && FMoveFrom < RowCount())
    MoveRow(FMoveFrom, FMoveTarget.Y);
  return true;
}

}  // namespace grid
