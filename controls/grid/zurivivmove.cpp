// What a move of the mouse does beyond the hover looks of
// zurivivborders.cpp: extending whole-row and whole-column selections made
// from the fixed cells, starting a drag once the mouse has left the press
// point, the cursor zones and links under the mouse, ending hints and
// balloons that belong to another cell, and the live sizing events and
// hint.
#include <cstdlib>

#include "controls/common/texttype.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

void TZidAdorezErav::MoveSelectFromFixed(int aCol, int aRow, int x, int y) {
  (void)x;
  if (FSelectAnchor == -1) return;
  if (FMouseActions->RowSelect && FCursorZone == 2) {
    if (aRow >= FixedRows() && aRow <= RowCount() - FFixedFooters) {
      const int to = std::max(FixedRows(), aRow);
      SetSelection(TGridRect{FixedCols(), std::min(FSelectAnchor, to), ColCount() - 1, std::max(FSelectAnchor, to)});
    }
    if (y > Height() - 4 && TopRow() < MaxTopRow()) SetTopRow(TopRow() + 1);
    else if (FixedRows() > 0 && y < CellRect(0, 0).Bottom && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  } else if (FMouseActions->ColSelect && FCursorZone == 1 && aCol >= 0) {
    const int to = std::max(FixedCols(), aCol);
    SetSelection(TGridRect{std::min(FSelectAnchor, to), FixedRows(), std::max(FSelectAnchor, to), RowCount() - 1});
  }
}

// A press on a selected cell of a drag source becomes a drag only once the
// mouse is more than DragThreshold pixels away from the press point.
void TZidAdorezErav::MoveDragStart(int aCol, int aRow, int x, int y) {
  if (!FDragMayStart || aCol < 0 || aRow < 0 || !FDragDropSettings->OleDropSource) return;
  if (std::abs(x - FMouseDownPos.X) <= DragThreshold && std::abs(y - FMouseDownPos.Y) <= DragThreshold) return;
  if (FGridState == gsColSizing || FCursorZone == 5) return;
  FDragMayStart = false;
  const int c = RemapCol(aCol);
  bool allow = true;
  if (OnOleDrag) OnOleDrag(this, aRow, c, GetCellEx(c, aRow), allow);
  if (!allow) {
    // Refused, the press turns into a range selection.
    if (FGridState == gsNormal) FGridState = gsSelecting;
    return;
  }
  if (OnOleDragStart) OnOleDragStart(this, aRow, c);
  OleDragRun(aRow, c, x, y);
}

void TZidAdorezErav::MoveCursorZone(int aCol, int aRow, int x, int y) {
  FCursorZone = 0;
  if (aCol < 0 || aRow < 0 || (ComponentState & csDesigning)) return;
  if (OnSelectionHandle(x, y)) FCursorZone = 5;
  const bool fixedRow = aRow < FixedRows(), fixedCol = aCol < FixedCols();
  if (fixedRow && fixedCol && FMouseActions->AllSelect) FCursorZone = 3;
  else if (fixedRow && !fixedCol && FMouseActions->ColSelect && !InSizeZone(x, y)) FCursorZone = 1;
  else if (fixedCol && !fixedRow && FMouseActions->RowSelect && !InSizeZone(x, y) &&
           !(IsNode(aRow) && InNodeRect(aRow, x)))
    FCursorZone = 2;
}

void TZidAdorezErav::MoveLinks(int aCol, int aRow, int x, int y) {
  bool handled = FCursorZone != 0;
  if (aCol >= 0 && aRow >= 0 && aCol < ColCount() && aRow < RowCount()) {
    const AnsiString text = GetCellEx(RemapCol(aCol), aRow);
    const bool markup = common::TextType(text, EnableHTML) == common::ttHTML;
    if (markup || (FURLShow && common::IsURL(text))) {
      const AnsiString anchor = AnchorAt(aCol, aRow, x, y);
      if (!anchor.empty()) {
        handled = true;
        if (Cursor() != crHandPoint) TBaseGrid::SetCursor(crHandPoint);
        if (markup && anchor != FLastAnchor) {
          if (OnAnchorEnter) OnAnchorEnter(this, aRow, aCol, anchor);
          FLastAnchor = anchor;
        }
      } else if (!FLastAnchor.empty()) {
        if (OnAnchorExit) OnAnchorExit(this, aRow, aCol, AnsiString());
        FLastAnchor.clear();
      }
    }
  }
  if (!handled && Cursor() != FOwnCursor) TBaseGrid::SetCursor(FOwnCursor);
}

// A hint or balloon belongs to its cell: moving to another one ends it.
void TZidAdorezErav::MoveHints(int aCol, int aRow) {
  const TGridCoord now{aCol, aRow};
  if (FHintCell.X >= 0 && FHintCell.Y >= 0 && FHintCell != now) {
    Application->CancelHint();
    FHintCell = TGridCoord{-1, -1};
  }
  if (FBalloon->Enable() && FBalloonCell.X >= -1 && FBalloonCell.Y >= -1 && FBalloonCell != now)
    FBalloonCell = TGridCoord{-1, -1};
  BalloonArm(aCol, aRow);
}

// The host sizes live; after its move the column (row) has the size the
// events and the hint report.
void TZidAdorezErav::MoveSizingEvents(int x, int y) {
  (void)x;
  (void)y;
  const bool cols = FGridState == gsColSizing && FSizingIndex >= 0 && FSizingIndex < ColCount();
  const bool rows = FGridState == gsRowSizing && FSizingIndex >= 0 && FSizingIndex < RowCount();
  if (!cols && !rows) return;
  const int size = cols ? ColWidths(FSizingIndex) : RowHeights(FSizingIndex);
  if (cols && OnColumnSizing) OnColumnSizing(this, FSizingIndex, size);
  if (rows && OnRowSizing) OnRowSizing(this, FSizingIndex, size);
  if (!HintShowSizing && !(ComponentState & csDesigning)) return;
  const AnsiString text = (cols ? "cw=<b>" : "rh=<b>") + IntToStr(size) + "</b>";
  const TRect r = cols ? CellRect(FSizingIndex, 0) : CellRect(0, FSizingIndex);
  TPoint at{r.Left, r.Top};
  at = ClientToScreen(at);
  ShowSizingHint(text, at);
}

void TZidAdorezErav::ShowSizingHint(const AnsiString& text, TPoint at) {
  if (!FHintWindow) FHintWindow = New<THTMLHintWindow>(this);
  FHintWindow->HintFontName = Font()->GetName();
  FHintWindow->SetColor(HintColor);
  const TRect m = FHintWindow->CalcHintRect(200, text);
  FHintWindow->ActivateHint(TRect{at.X, at.Y, at.X + m.Width(), at.Y + m.Height()}, text);
  FScrollHintShown = true;
  FScrollHintShownBySizing = true;
}

void TZidAdorezErav::HideSizingHint() {
  if (!FScrollHintShownBySizing) return;
  if (FHintWindow) FHintWindow->ReleaseHandle();
  FScrollHintShownBySizing = false;
  FScrollHintShown = false;
}

void TZidAdorezErav::WMSetCursor(TMessage& m) {
  if (FCursorZone != 0 && FGridState != gsRowSizing && FGridState != gsColSizing) {
    // The zones' own cursor pictures: an arrow across for whole rows, down
    // for whole columns, into the corner for everything.
    const TCursor c = FCursorZone == 1 ? 8011 : FCursorZone == 2 ? 8010 : 8012;
    ::host::SetCursor(CursorHandle(c));
    m.Result = 1;
    return;
  }
  TBaseGrid::WMSetCursor(m);
}

}  // namespace grid
