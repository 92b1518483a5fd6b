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
    return;
  }
  if (!EnhRowColMove || (x == FMouseDownPos.X && y == FMouseDownPos.Y)) return;
  bool canDrop = true;
  if (cols && OnColumnMoving) OnColumnMoving(this, aCol, canDrop);
  if (!cols && OnRowMoving) OnRowMoving(this, aRow, canDrop);
  if (Screen) Screen->SetCursor(canDrop ? crDrag : crNoDrop);
}

// The end of a move shown with the drag cursors: true when the drop was
// refused, the move then ends here without moving anything.
bool TZidAdorezErav::ReleaseColRowMove() {
  if (!Screen || !EnhRowColMove || (FGridState != gsColMoving && FGridState != gsRowMoving)) return false;
  const TCursor cur = Screen->Cursor();
  if (cur != crDrag && cur != crNoDrop) return false;
  Screen->SetCursor(crDefault);
  if (cur == crDrag) return false;
  const bool cols = FGridState == gsColMoving;
  FGridState = gsNormal;
  // A release on the move is no click on a header: no sort.
  FNoSortOnUp = true;
  if (cols) RepaintRow(0);
  else RepaintCol(0);
  return true;
}

}  // namespace grid
