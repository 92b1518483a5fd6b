// Scrolling: the window's scroll bars with their show, hide and enable rules
// and the proportional thumb, the flat bar settings, the scroll hints and
// scroll messages, drag auto-scroll, the columns that follow the grid's
// width, the resize and scale answers, and the geometry queries.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "controls/grid/scrollthumb.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"
#include "host/forms/ScrollBar.h"

namespace grid {

using namespace host;

namespace {
bool HasVert(TScrollStyle s) { return s == ssVertical || s == ssBoth; }
bool HasHorz(TScrollStyle s) { return s == ssHorizontal || s == ssBoth; }
bool AlwaysVert(TScrollBarAlways a) { return a == saVert || a == saBoth; }
bool AlwaysHorz(TScrollBarAlways a) { return a == saHorz || a == saBoth; }
// a * b / c rounded half away from zero, as the platform's MulDiv.
int MulDiv(int a, int b, int c) {
  const long long p = static_cast<long long>(a) * b;
  const long long q = (std::llabs(p) * 2 + std::llabs(c)) / (2 * std::llabs(c));
  return static_cast<int>((p < 0) != (c < 0) ? -q : q);
}

// Puts the proportional thumb on a shown bar of the window.
void SetThumb(HWND wnd, int bar, const TThumbInfo& t) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = t.Max;
  si.nPage = static_cast<UINT>(t.Page);
  si.nPos = t.Pos;
  SetScrollInfo(wnd, bar, &si, TRUE_);
}
}  // namespace

// ---- flat scroll bars ------------------------------------------------------------------------
//
// Flat bars are drawn by functions of the common-controls library, looked up
// each time they are used; this platform has no such library, so every
// lookup fails and the bars stay the window's own, as on a system without
// it. The settings are kept all the same, for stored forms and Assign.

void TZidAdorezErav::FlatInit() { FFlatInitialized = false; }

void TZidAdorezErav::FlatDone() { FFlatInitialized = false; }

bool TZidAdorezErav::FlatShowScrollBar(int bar, bool show) {
  (void)bar;
  (void)show;
  return FFlatInitialized;
}

void TZidAdorezErav::FlatUpdate() {
  if (!FFlatInitialized) return;
  FlatShowScrollBar(SB_VERT, VisibleRowCount() + FixedRows() < RowCount());
  FlatShowScrollBar(SB_HORZ, VisibleColCount() + FixedCols() < ColCount());
}

void TZidAdorezErav::UpdateVScrollBar() {}
void TZidAdorezErav::UpdateHScrollBar() {}

void TZidAdorezErav::SetScrollType(TScrollType v) {
  if (v == FScrollType) return;
  FScrollType = v;
  if (v == ssNormal) FlatDone();
  else {
    FlatInit();
    FlatUpdate();
  }
}

void TZidAdorezErav::SetScrollColor(TColor v) { FScrollColor = v; }

void TZidAdorezErav::SetScrollWidth(int v) { FScrollWidth = v; }

void TZidAdorezErav::SetScrollBarsEx(TScrollStyle v) { SetScrollBars(v); }

void TZidAdorezErav::SetScrollBarAlways(TScrollBarAlways v) {
  ScrollBarAlways = v;
  UpdateScrollBars(true);
}

void TZidAdorezErav::SetScrollProportional(bool v) {
  if (v == FScrollProportional) return;
  FScrollProportional = v;
  if (!v && FFlatInitialized && FScrollType == ssNormal) FlatDone();
  // The bars change scale: positions read back from them must be on the
  // scale the thumb messages are read by.
  UpdateScrollBars(true);
}

// ---- the window's scroll bars ------------------------------------------------------------------

namespace {
// The extent of [from, to) of a size tree, each item with a grid line of lw
// after it. The host's own line width is 0 under the base grid, which draws
// its lines itself; what the host adds is taken out again.
long long Extent(const TSizeTree& t, int from, int to, int hostExtra, int lw) {
  if (to <= from) return 0;
  return t.Prefix(to) - t.Prefix(from) + static_cast<long long>(lw - hostExtra) * (to - from);
}
}  // namespace

// One decision per bar, so that showing one bar (which narrows the client
// area and may call for the other) never hides what the same pass showed.
// The host grid's own rule (a bar only while not everything fits) is the
// saNone case; ScrollBarAlways keeps a bar, disabled, while all fits.
void TZidAdorezErav::UpdateScrollBars(bool force) {
  if (!HandleAllocated()) return;
  auto one = [&](int bar, bool wanted, bool always, bool fits, int first, int count, int visible, int pos) {
    if (!wanted) return;
    if (fits) {
      if (always) ShowScrollBar(Handle(), bar, TRUE_);
      else if (force || ScrollBarAlways != saNone) ShowScrollBar(Handle(), bar, FALSE_);
      if (ScrollBarAlways != saNone) EnableScrollBar(Handle(), bar, ESB_DISABLE_BOTH);
      return;
    }
    if (ScrollBarAlways != saNone) EnableScrollBar(Handle(), bar, ESB_ENABLE_BOTH);
    if (FScrollProportional) {
      // The proportional scrollers set the range; the bar only has to show.
      ShowScrollBar(Handle(), bar, TRUE_);
      return;
    }
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = count - first - 1;
    si.nPage = static_cast<UINT>(std::max(visible, 1));
    si.nPos = pos - first;
    SetScrollInfo(Handle(), bar, &si, TRUE_);
    ShowScrollBar(Handle(), bar, TRUE_);
  };
  const TScrollStyle bars = ScrollBars();
  const int vr = VisibleRowCount(), vc = VisibleColCount();
  // The proportional horizontal scroller hides its bar while the columns do
  // not reach the grid's width; deciding the same here keeps the two from
  // showing and hiding the bar in turn (each change resizes the client area
  // and comes back here).
  const bool colsFit = vc >= ColCount() - FixedCols() ||
                       (FScrollProportional && !AlwaysHorz(ScrollBarAlways) &&
                        Extent(FColW, 0, ColCount(), TCustomGrid::GridLineWidth(), 0) < Width());
  one(SB_VERT, HasVert(bars), AlwaysVert(ScrollBarAlways), vr >= RowCount() - FixedRows(), FixedRows(), RowCount(),
      vr, TopRow());
  one(SB_HORZ, HasHorz(bars), AlwaysHorz(ScrollBarAlways), colsFit, FixedCols(), ColCount(), vc, LeftCol());
  if (FScrollProportional) {
    UpdateVScroller();
    UpdateHScroller();
  }
}


void TZidAdorezErav::UpdateHScroller() {
  if (IsLoading() || (ComponentState & csDesigning) || !FScrollProportional || FScrollerLocked) return;
  if (!HandleAllocated()) return;
  const int lw = GridLineWidth(), extra = TCustomGrid::GridLineWidth();
  const long long f = lw + Extent(FColW, 0, FixedCols(), extra, lw);
  const long long s = lw + Extent(FColW, FixedCols(), ColCount(), extra, lw);
  const long long l = lw + Extent(FColW, FixedCols(), LeftCol(), extra, lw);
  const TThumbInfo t = ProportionalThumb(Width(), f, s, l, GetScrollPos(Handle(), SB_HORZ), false);
  // Whether a bar shows is UpdateScrollBars' decision; the thumb only sets a
  // shown bar, since setting a range shows a hidden one.
  if (t.Changed && (GetWindowLong(Handle(), GWL_STYLE) & WS_HSCROLL)) {
    SetThumb(Handle(), SB_HORZ, t);
    UpdateHScrollBar();
  }
  if (AlwaysHorz(ScrollBarAlways)) return;
  const bool reaches = Extent(FColW, 0, ColCount(), extra, 0) >= Width();
  if (!(reaches && HasHorz(ScrollBars()))) ShowScrollBar(Handle(), SB_HORZ, FALSE_);
}

void TZidAdorezErav::UpdateVScroller() {
  if (IsLoading() || (ComponentState & csDesigning) || !FScrollProportional || FScrollerLocked) return;
  if (!HandleAllocated()) return;
  const int lw = GridLineWidth(), extra = TCustomGrid::GridLineWidth();
  const long long f = lw + Extent(FRowH, 0, FixedRows(), extra, lw);
  const long long s = lw + Extent(FRowH, FixedRows(), RowCount(), extra, lw);
  const long long l = lw + Extent(FRowH, FixedRows(), TopRow(), extra, lw);
  const TThumbInfo t = ProportionalThumb(Height(), f, s, l, GetScrollPos(Handle(), SB_VERT), true);
  if (!t.Changed || !(GetWindowLong(Handle(), GWL_STYLE) & WS_VSCROLL)) return;
  SetThumb(Handle(), SB_VERT, t);
  UpdateVScrollBar();
}

// The host's bars count rows (columns) from the first scrolling one; the
// proportional bars run on the 0..127 scale, which stands for the rows
// (columns) in between by equal steps.
int TZidAdorezErav::ThumbTarget(bool vertical, int pos) {
  if (vertical) {
    if (FScrollProportional) return ThumbToIndex(pos, RowCount(), VisibleRowCount(), FixedRows());
    return std::min(FixedRows() + pos, RowCount() - 1);
  }
  if (FScrollProportional) return ThumbToIndex(pos, ColCount(), VisibleColCount(), FixedCols());
  return std::min(FixedCols() + pos, ColCount() - 1);
}

// ---- scroll messages -------------------------------------------------------------------------

void TZidAdorezErav::ShowScrollHint(const AnsiString& text) {
  if (!FScrollHintWnd) FScrollHintWnd = New<THintWindow>(this);
  FScrollHintWnd->SetColor(HintColor);
  TRect r = FScrollHintWnd->CalcHintRect(100, text);
  TPoint p;
  GetCursorPos(&p);
  r = TRect{p.X + 10, p.Y, p.X + 10 + r.Width(), p.Y + r.Height()};
  FScrollHintWnd->ActivateHint(r, text);
  FScrollHintShown = true;
}

void TZidAdorezErav::HideScrollHint() {
  if (FScrollHintWnd && FScrollHintShown) FScrollHintWnd->ReleaseHandle();
  FScrollHintShown = false;
}

namespace {
// The 16-bit position of a thumb message cannot carry a large count, so the
// position comes from the bar's track, as the host reads it.
int ThumbPosOf(HWND wnd, int bar, const TMessage& m) {
  SCROLLINFO si;
  si.fMask = SIF_POS | SIF_TRACKPOS;
  if (!GetScrollInfo(wnd, bar, &si)) return m.ScrollPos();
  return si.nTrackPos;
}
}  // namespace

bool TZidAdorezErav::ThumbScroll(bool vertical, TMessage& m) {
  const int code = m.ScrollCode();
  if (code != SB_THUMBTRACK && code != SB_THUMBPOSITION) return false;
  const int target = ThumbTarget(vertical, ThumbPosOf(Handle(), vertical ? SB_VERT : SB_HORZ, m));
  const bool hints = vertical ? (ScrollHints == shVertical || ScrollHints == shBoth)
                              : (ScrollHints == shHorizontal || ScrollHints == shBoth);
  if (code == SB_THUMBTRACK && hints) {
    AnsiString text = AnsiString(vertical ? "Row : " : "Col : ") + IntToStr(target);
    if (OnScrollHint) OnScrollHint(this, target, text);
    ShowScrollHint(text);
  }
  if (!vertical && FixedCols() == 0 && target >= Col()) HideEditor();
  // On its own row scale the host moves the grid (on thumb track only with
  // goThumbTracking); the proportional scale only the grid can read.
  if (!FScrollProportional && (code == SB_THUMBPOSITION || (Options() & goThumbTracking))) return false;
  if (code == SB_THUMBPOSITION || ScrollSynch || (Options() & goThumbTracking))
    vertical ? SetTopRow(target) : SetLeftCol(target);
  return true;
}

void TZidAdorezErav::WMHScroll(TMessage& m) {
  if (m.ScrollCode() == SB_ENDSCROLL) HideScrollHint();
  if (!ThumbScroll(false, m)) TBaseGrid::WMHScroll(m);
  UpdateHScrollBar();
  UpdateVScrollBar();
  if (HasCheckBox(RemapCol(Col()), Row())) HideEditor();
}

void TZidAdorezErav::WMVScroll(TMessage& m) {
  if (ComponentState & csDesigning) {
    TBaseGrid::WMVScroll(m);
    return;
  }
  if (FCellScrollBar && FCellScrollBar->HandleAllocated() &&
      m.LParam == reinterpret_cast<LPARAM>(FCellScrollBar->Handle())) {
    CellScroll(m);
    return;
  }
  if (m.ScrollCode() == SB_ENDSCROLL) HideScrollHint();
  if (!ThumbScroll(true, m)) TBaseGrid::WMVScroll(m);
  UpdateVScrollBar();
  UpdateHScrollBar();
  if (HasCheckBox(RemapCol(Col()), Row())) HideEditor();
}

// ---- the cell scroll bar -----------------------------------------------------------------------

void TZidAdorezErav::ShowCellScrollBar(int aCol, int aRow) {
  if (ComponentState & csDesigning) return;
  if (FCellScrollBar) FCellScrollBar->SetVisible(false);
  if (!HasScrollBar(aCol, aRow)) return;
  FCellScrollCol = aCol;
  FCellScrollRow = aRow;
  // The cell's two scroll properties are its page and its range, in that
  // order.
  const TScrollProp prop = GetScrollProp(aCol, aRow);
  const int page = prop.Range, range = prop.PageSize;
  if (page >= range) return;
  if (!FCellScrollBar) {
    FCellScrollBar = New<TScrollBar>(this);
    FCellScrollBar->SetKind(sbVertical);
    FCellScrollBar->SetTabStop(false);
    FCellScrollBar->SetVisible(false);
    FCellScrollBar->SetParent(this);
  }
  FCellScrollBar->SetParams(0, 0, range);
  FCellScrollBar->SetPageSize(page);
  FCellScrollBar->SetPosition(GetScrollPosition(aCol, aRow));
  FCellScrollBar->SetVisible(true);
  PlaceCellScrollBar();
}

void TZidAdorezErav::PlaceCellScrollBar() {
  if (!FCellScrollBar || !FCellScrollBar->Visible()) return;
  const int col = RemapColInv(FCellScrollCol);
  const TRect r = CellRect(col, FCellScrollRow);
  const int lw = GridLineWidth();
  // The host's rectangle is empty for a cell out of view; the grid's own
  // gives every cell its size.
  const TRect inView = TStringGrid::CellRect(col, FCellScrollRow);
  if (inView.Width() <= 0 || inView.Height() <= 0) {
    FCellScrollBar->SetBounds(FCellScrollBar->Left(), FCellScrollBar->Top(), 17, 0);
    return;
  }
  FCellScrollBar->SetBounds(r.Right - 17 - lw, r.Top + lw, 17, r.Bottom - r.Top - 2 * lw);
}

// In-cell controls and the cell scroll bar move with the cells.
void TZidAdorezErav::TopLeftChanged() {
  TBaseGrid::TopLeftChanged();
  // A control editor does not move with its cell: the edit ends instead.
  if (FEditorShown && FCellEditorType != edNormal) HideInplaceEdit();
  PlaceCellScrollBar();
  CellControlsUpdate();
}

void TZidAdorezErav::CellScroll(TMessage& m) {
  TScrollBar* bar = FCellScrollBar;
  int pos = bar->Position();
  switch (m.ScrollCode()) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= 10; break;
    case SB_PAGEDOWN: pos += 10; break;
    case SB_THUMBTRACK: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      pos = GetScrollInfo(bar->Handle(), SB_VERT, &si) ? si.nTrackPos : m.ScrollPos();
      break;
    }
    default: break;
  }
  const int old = GetScrollPosition(FCellScrollCol, FCellScrollRow);
  bar->SetPosition(pos);
  m.Result = 1;
  if (bar->Position() != old) SetScrollPosition(FCellScrollCol, FCellScrollRow, bar->Position());
  if (OnScrollCell) OnScrollCell(this, FCellScrollCol, FCellScrollRow, bar->Position(), bar->Min(), bar->Max());
}

// ---- drag auto-scroll ------------------------------------------------------------------------
//
// The timer belongs to the grid rather than to its parent: a grid freed
// before its parent must not leave a timer behind that calls it.

void TZidAdorezErav::FreeDragScrollTimer() {
  if (!FDragScrollTimer) return;
  Free(FDragScrollTimer);
  FDragScrollTimer = nullptr;
}

void TZidAdorezErav::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
  (void)source;
  (void)accept;
  if (!FDragScrollOptions->Active || state == dsDragLeave) {
    FreeDragScrollTimer();
    FDragScrollDirs = 0;
    return;
  }
  const TDragScrollMargins* mg = FDragScrollOptions->Margins();
  TDragScrollDirections dirs = 0;
  if (y < mg->TopMargin) dirs |= sdUp;
  if (y > Height() - mg->BottomMargin) dirs |= sdDown;
  if (x < mg->LeftMargin) dirs |= sdLeft;
  if (x > Width() - mg->RightMargin) dirs |= sdRight;
  if (!dirs) {
    FreeDragScrollTimer();
  } else if (!FDragScrollTimer) {
    FDragScrollTimer = New<TTimer>(this);
    FDragScrollTimer->SetInterval(static_cast<UINT>(FDragScrollOptions->Delays()->InitialDelay));
    FDragScrollTimer->SetOnTimer([this](TObject* s) { DragTimerProc(s); });
  } else if (FDragScrollDirs) {
    // Once repeating, a moving drag waits the first delay again (setting
    // the interval it already has restarts nothing).
    FDragScrollTimer->SetInterval(static_cast<UINT>(FDragScrollOptions->Delays()->InitialDelay));
  }
  FDragScrollDirs = dirs;
}

void TZidAdorezErav::DragTimerProc(TObject* sender) {
  (void)sender;
  if (!FDragScrollTimer) return;
  if (!FDragScrollOptions->Active) {
    // Stopped here, freed by the next drag or with the grid: the timer is
    // still running the call that got here.
    FDragScrollTimer->SetEnabled(false);
    return;
  }
  FDragScrollTimer->SetInterval(static_cast<UINT>(FDragScrollOptions->Delays()->RepeatDelay));
  TDragScrollDirections dirs = FDragScrollDirs;
  bool canScroll = true;
  if (OnDragScroll) OnDragScroll(this, TopRow(), LeftCol(), dirs, canScroll);
  if (!canScroll) return;
  if ((dirs & sdUp) && TopRow() > FixedRows()) SetTopRow(TopRow() - 1);
  if ((dirs & sdDown) && TopRow() + VisibleRowCount() < RowCount()) SetTopRow(TopRow() + 1);
  if ((dirs & sdLeft) && LeftCol() > FixedCols()) SetLeftCol(LeftCol() - 1);
  if ((dirs & sdRight) && VisibleColCount() + LeftCol() < ColCount()) SetLeftCol(LeftCol() + 1);
}

// ---- sizes that follow the window --------------------------------------------------------------

void TZidAdorezErav::InitOrigColSizes() {
  FOrigColSizes->Clear();
  for (int c = 0; c < ColCount(); ++c) FOrigColSizes->Add(ColWidths(c));
  FOrigWidth = Width();
}

void TZidAdorezErav::WMSize(TMessage& m) {
  TBaseGrid::WMSize(m);
  if (FOrigWidth > 0 && FColumnSize->SynchWithGrid && !IsLoading() && !IsDestroying()) {
    HideEditor();
    // The width the columns were recorded against is the window's; the
    // message gives the client's, so the frame is added back (a scroll bar
    // that comes and goes must not scale the columns).
    int frame = Width() - ClientWidth();
    if (HandleAllocated() && (GetWindowLong(Handle(), GWL_STYLE) & WS_VSCROLL))
      frame -= GetSystemMetrics(SM_CXVSCROLL);
    const double factor = static_cast<double>(ClientWidth() + std::max(frame, 0)) / FOrigWidth;
    const int first = FColumnSize->SynchNormalCellsOnly ? FixedCols() : 0;
    const int last = FColumnSize->SynchNormalCellsOnly ? ColCount() - FFixedRightCols - 1 : ColCount() - 1;
    for (int c = first; c <= last && c < FOrigColSizes->Count(); ++c)
      SetColWidths(c, static_cast<int>(std::trunc(FOrigColSizes->GetInteger(c) * factor)));
  }
  if (!StretchWanted() || (ScrollBarAlways != saNone && ScrollBarAlways != saVert)) return;
  int col = FColumnSize->StretchColumn == -1 ? ColCount() - 1 : FColumnSize->StretchColumn;
  int others = 0;
  for (int c = 0; c < ColCount(); ++c)
    if (c != col) others += ColWidths(c);
  if (others < Width()) StretchColumn(col);
}

void TZidAdorezErav::Resize() {
  TBaseGrid::Resize();
  // The host sizes the window while the grid is still being made.
  if (!FBackGround) return;
  if (FBackGround->GetDisplay() == bdGradientHorz || FBackGround->GetDisplay() == bdGradientVert) Invalidate();
  UpdateScrollBars(false);
  CellControlsUpdate();
}

void TZidAdorezErav::ChangeScale(int m, int d) {
  TBaseGrid::ChangeScale(m, d);
  if (m == d || d == 0) return;
  FFixedFont->SetSize(MulDiv(FFixedFont->GetSize(), m, d));
  FActiveCellFont->SetSize(MulDiv(FActiveCellFont->GetSize(), m, d));
}

void TZidAdorezErav::UpdateAutoColSize(int aCol, int& aWidth) {
  if (OnUpdateColumnSize) OnUpdateColumnSize(this, aCol, aWidth);
}

// ---- geometry queries ------------------------------------------------------------------------

void TZidAdorezErav::ScreenToCell(TPoint p, int& aCol, int& aRow) {
  TPoint c = ScreenToClient(p);
  MouseToCell(c.X, c.Y, aCol, aRow);
}

bool TZidAdorezErav::InSizeZone(int x, int y) {
  int c = -1, r = -1;
  MouseToCell(x, y, c, r);
  if (c < 0 || r < 0) return false;
  const TRect cr = CellRect(c, r);
  bool res = false;
  if (r <= FixedRows() && (Options() & goColSizing)) res = std::abs(x - cr.Left) < 4 || std::abs(x - cr.Right) < 4;
  if (c <= FixedCols() && (Options() & goRowSizing)) res = std::abs(y - cr.Top) < 4 || std::abs(y - cr.Bottom) < 4;
  return res;
}

}  // namespace grid
