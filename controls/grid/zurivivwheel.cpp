// The grid's window procedure: it sees every message before the host grid
// does, for the wheel (moving the current row, scrolling, zooming with
// Ctrl), middle-button panning on a 10 ms timer, and ending a move when the
// capture is cancelled.
#include <cmath>

#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace grid {

using namespace host;

namespace {
// The host's wheel question to the parent: a parent that answers it takes
// the wheel itself.
constexpr UINT CM_PARENTWHEEL = 0xB043;

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void TZidAdorezErav::WndProc(TMessage& m) {
  if (ComponentState & csDestroying) {
    TBaseGrid::WndProc(m);
    return;
  }
  const TGridRect s0 = Selection();
  switch (m.Msg) {
    case WM_DESTROY:
      // A window going away while panning takes its timer and capture along.
      if (FPanning) PanEnd();
      BalloonPop();
      break;
    case WM_CANCELMODE:
      CancelColRowMove();
      break;
    case WM_TIMER:
      if (m.WParam == BalloonShowTimerId) {
        BalloonShowNow();
        return;
      }
      if (m.WParam == BalloonHideTimerId) {
        BalloonPop();
        return;
      }
      if (FPanning && FWheelMsg && IntelliPan != ipNone) PanStep(s0);
      break;
    case CM_MOUSELEAVE:
      FCursorZone = 0;
      BalloonPop();
      FBalloonArmed = TGridCoord{-1, -1};
      break;
    case WM_MBUTTONDOWN:
      if (!FWheelMsg) break;
      if (!FPanning) {
        if (IntelliPan != ipNone && FixedRows() < RowCount()) PanStart(m);
        break;
      }
      PanEnd();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_KEYDOWN:
      if (FPanning && FWheelMsg) PanEnd();
      break;
    default:
      // The end of an edit, posted by DoneEditing: the grid may be freed by
      // its handler, so GridEditDone is the last thing done with it here.
      if (WM_GRIDEDITDONE && m.Msg == WM_GRIDEDITDONE) {
        GridEditDone(static_cast<int>(m.WParam), static_cast<int>(m.LParam));
        return;
      }
      if (FWheelMsg && m.Msg == static_cast<UINT>(FWheelMsg) && !FPanning) {
        if (WheelMessage(m, s0)) return;
        // The host sees the message too (its wheel events), but the grid has
        // already stepped: its wheel methods must not step again.
        TScopedValue<bool> taken(FWheelStepTaken, true);
        const LRESULT result = m.Result;
        TBaseGrid::WndProc(m);
        if (result) m.Result = result;
        return;
      }
      break;
  }
  TBaseGrid::WndProc(m);
}

// True when the message ends here; false sends it on to the host.
bool TZidAdorezErav::WheelMessage(TMessage& m, TGridRect s0) {
  bool handled = true;
  if (Parent() && Parent()->Perform(CM_PARENTWHEEL, m.WParam, m.LParam) != 0) {
    // The parent scrolls: the grid takes no step of its own.
    FWheelStepTaken = false;
    TBaseGrid::WndProc(m);
    return true;
  }
  const bool towardsUser = m.WheelDelta() < 0;
  if ((m.WParamLo() & MK_CONTROL) && IntelliZoom) {
    Zoom(towardsUser ? FWheelLines : -FWheelLines);
    AutoSizeCells(true, 4, 4);
    return false;
  }
  if (!EnableWheel) return false;
  if (FixedRowAlways && RowCount() == 1) return true;
  const bool scroll = FMouseActions->GetWheelAction() == waScroll;
  const int increment = FMouseActions->WheelIncrement;
  int inc = increment >= 1 ? increment : FWheelLines;
  int n = Row();
  if (scroll) {
    if (towardsUser) {
      if (TopRow() < RowCount() - VisibleRowCount() && TopRow() + inc >= FixedRows())
        SetTopRow(std::min(TopRow() + inc, MaxTopRow()));
    } else {
      if (TopRow() - inc < FixedRows()) inc = TopRow() - FixedRows();
      if (TopRow() > FixedRows()) SetTopRow(TopRow() - inc);
    }
  } else {
    n = towardsUser ? Row() + inc : Row() - inc;
  }
  n = std::max(FixedRows(), std::min(n, RowCount() - FFixedFooters - 1));
  if (Col() > ColCount() - 1) SetCol(ColCount() - 1);
  if (Col() < FixedCols() && FixedCols() < ColCount()) SetCol(FixedCols());
  int delta = 0;
  if (n >= 0 && n < RowCount()) {
    const int left = LeftCol();
    if (FMouseActions->GetDisjunctRowSelect() && !scroll) ClearRowSelect();
    delta = n - Row();
    if (!scroll) SetRow(n);
    // A row the selection hook refused: the grid goes half way.
    if (Row() != n) {
      SetRow(Row() + RoundHalfEven((n - Row()) / 2.0));
      if (!towardsUser && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
    }
    if ((Options() & goRowSelect) && FNavigation->KeepHorizScroll) SetLeftCol(left);
    // The active-row look leaves the old row as the wheel's own step did.
    RepaintActiveRows(n - delta);
  }
  DirectWheelChange(delta, handled);
  if ((increment != 0 || FMouseActions->GetDisjunctRowSelect()) && handled) m.Result = 1;
  if (Selection() != s0) {
    const TGridRect s = Selection();
    SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
  }
  return increment != 0 && handled;
}

bool TZidAdorezErav::DoMouseWheelDown(TShiftState shift, TPoint mousePos) { return HostWheel(true, shift, mousePos); }
bool TZidAdorezErav::DoMouseWheelUp(TShiftState shift, TPoint mousePos) { return HostWheel(false, shift, mousePos); }

// The host's own wheel step, when the window procedure left one to it.
bool TZidAdorezErav::HostWheel(bool down, TShiftState shift, TPoint mousePos) {
  if (FWheelStepTaken) return true;
  if (FMouseActions->GetWheelAction() == waScroll) return false;
  auto base = [&] {
    return down ? TBaseGrid::DoMouseWheelDown(shift, mousePos) : TBaseGrid::DoMouseWheelUp(shift, mousePos);
  };
  if ((Options() & goRowSelect) && FNavigation->KeepHorizScroll) {
    const int left = LeftCol();
    const bool res = base();
    SetLeftCol(left);
    return res;
  }
  const bool editor = FEditorShown;
  bool res = true;
  if (down || (Row() < RowCount() && Col() < ColCount())) res = base();
  if (editor && CanFocus()) SetFocus();
  return res;
}

void TZidAdorezErav::DoHeaderButtonClick(TObject*, int buttonIndex) {
  if (OnDropDownHeaderButtonClick) OnDropDownHeaderButtonClick(this, Col(), Row(), buttonIndex);
}

void TZidAdorezErav::DoFooterButtonClick(TObject*, int buttonIndex) {
  if (OnDropDownFooterButtonClick) OnDropDownFooterButtonClick(this, Col(), Row(), buttonIndex);
}

// ---- panning ------------------------------------------------------------------------------------

// The program's panning cursor pictures: at the origin, then one for each
// way the grid moves.
constexpr TCursor PanOriginCursor = 8000;

void TZidAdorezErav::PanStart(TMessage& m) {
  FPanCursor = PanOriginCursor;
  FPanOldCursor = Screen->Cursor();
  Screen->SetCursor(FPanCursor);
  FPanning = true;
  FPanTimer = SetTimer(Handle(), PanTimerId, PanTimerMs);
  // The press point's coordinates are taken as unsigned 16-bit values.
  FPanOrigin = TPoint{static_cast<int>(m.LParamLo()), static_cast<int>(m.LParamHi())};
  SetCapture(Handle());
  SetShowHint(false);
  DrawIntelliFocusPoint();
}

void TZidAdorezErav::PanEnd() {
  ReleaseCapture();
  if (FPanTimer) KillTimer(Handle(), PanTimerId);
  FPanTimer = 0;
  Screen->SetCursor(FPanOldCursor);
  SetShowHint(true);
  FPanning = false;
  EraseIntelliFocusPoint();
}

void TZidAdorezErav::PanStep(TGridRect s0) {
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  int dx = p.X < FPanOrigin.X - PanDeadZone ? -1 : p.X > FPanOrigin.X + PanDeadZone ? 1 : 0;
  int dy = p.Y < FPanOrigin.Y - PanDeadZone ? -1 : p.Y > FPanOrigin.Y + PanDeadZone ? 1 : 0;
  if (IntelliPan == ipHorizontal) dy = 0;
  if (IntelliPan == ipVertical) dx = 0;
  // The program's cursor pictures, one for each way the grid moves.
  const TCursor cursor = dx == 0 && dy == 0 ? FPanCursor
                         : dx == 0          ? (dy > 0 ? 8001 : 8004)
                         : dy == 0          ? (dx > 0 ? 8003 : 8002)
                         : dy < 0           ? (dx > 0 ? 8005 : 8006)
                                            : (dx > 0 ? 8007 : 8008);
  if (Row() > RowCount() - FFixedFooters - 1) SetRow(RowCount() - FFixedFooters - 1);
  if (Row() < FixedRows()) SetRow(FixedRows());
  if (Col() > ColCount() - FFixedRightCols - 1) SetCol(ColCount() - FFixedRightCols - 1);
  if (Col() < FixedCols()) SetCol(FixedCols());
  if (FMouseActions->GetWheelAction() == waScroll) {
    if (dx < 0 && LeftCol() > FixedCols()) { EraseIntelliFocusPoint(); SetLeftCol(LeftCol() - 1); }
    if (dx > 0 && LeftCol() < ColCount() - VisibleColCount()) { EraseIntelliFocusPoint(); SetLeftCol(LeftCol() + 1); }
    if (dy < 0 && TopRow() > FixedRows()) { EraseIntelliFocusPoint(); SetTopRow(TopRow() - 1); }
    if (dy > 0 && TopRow() < RowCount() - VisibleRowCount()) { EraseIntelliFocusPoint(); SetTopRow(TopRow() + 1); }
  } else {
    auto outsideCols = [&](int c) { return c < LeftCol() || c >= LeftCol() + VisibleColCount(); };
    auto outsideRows = [&](int r) { return r < TopRow() || r >= TopRow() + VisibleRowCount(); };
    if (dx < 0 && Col() > FixedCols()) { if (outsideCols(Col() - 1)) EraseIntelliFocusPoint(); SetCol(Col() - 1); }
    if (dx > 0 && Col() < std::min(ColCount() - FFixedRightCols - 1, ColCount() - 1)) {
      if (outsideCols(Col() + 1)) EraseIntelliFocusPoint();
      SetCol(Col() + 1);
    }
    if (dy < 0 && Row() > FixedRows()) { if (outsideRows(Row() - 1)) EraseIntelliFocusPoint(); SetRow(Row() - 1); }
    if (dy > 0 && Row() < std::min(RowCount() - FFixedFooters - 1, RowCount() - 1)) {
      if (outsideRows(Row() + 1)) EraseIntelliFocusPoint();
      SetRow(Row() + 1);
    }
  }
  Screen->SetCursor(cursor);
  DrawIntelliFocusPoint();
  if (Selection() != s0) {
    const TGridRect s = Selection();
    SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
  }
}

// The origin marker: a white disc with arrows for the directions panning
// takes, 32 x 32 with its top-left corner at the origin.
void TZidAdorezErav::DrawIntelliFocusPoint() {
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  const int x = FPanOrigin.X, y = FPanOrigin.Y;
  c->Brush->SetColor(clWhite);
  c->Pen->SetColor(clBlack);
  c->Ellipse(x + 1, y + 1, x + 31, y + 31);
  c->Brush->SetColor(clBlack);
  c->Ellipse(x + 14, y + 14, x + 18, y + 18);
  const bool vert = IntelliPan == ipVertical || IntelliPan == ipBoth;
  const bool horz = IntelliPan == ipHorizontal || IntelliPan == ipBoth;
  if (vert) {
    c->Polygon({TPoint{x + 16, y + 4}, TPoint{x + 12, y + 9}, TPoint{x + 20, y + 9}});
    c->Polygon({TPoint{x + 16, y + 27}, TPoint{x + 12, y + 22}, TPoint{x + 20, y + 22}});
  }
  if (horz) {
    c->Polygon({TPoint{x + 4, y + 16}, TPoint{x + 9, y + 12}, TPoint{x + 9, y + 20}});
    c->Polygon({TPoint{x + 27, y + 16}, TPoint{x + 22, y + 12}, TPoint{x + 22, y + 20}});
  }
}

void TZidAdorezErav::EraseIntelliFocusPoint() {
  if (!HandleAllocated()) return;
  TRect r{FPanOrigin.X, FPanOrigin.Y, FPanOrigin.X + 32, FPanOrigin.Y + 32};
  ::host::InvalidateRect(Handle(), &r, FALSE_);
}

}  // namespace grid
