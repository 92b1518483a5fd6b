// The hint the grid answers for the cell under the mouse (comment, link
// hint, whole text, text too large for its cell, the hint events) and the
// balloon's title, text and icon for that cell.
#include "controls/common/textutils.h"
#include "controls/common/texttype.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/Forms.h"

namespace grid {

using namespace host;

namespace {
// What a balloon event may hand back is kept, but not without end.
constexpr size_t MaxBalloonEventText = 4096;
}  // namespace

// Runs the three hint events in turn, each able to rewrite what the one before left. OnGridHint
// and OnGridWideHint receive row before column, and OnOfficeHint receives column before row. A
// non-empty wide hint is encoded over the narrow one, so it wins over OnGridHint.
void TZidAdorezErav::GetCellHint(int aCol, int aRow, AnsiString& hint, WideString& wideHint) {
  if (OnGridHint) {
    OnGridHint(this, aRow, aCol, hint);
    // The office hint's notes take the narrow hint as OnGridHint left it, before any wide hint can
    // replace it.
    FOfficeHint->Notes()->SetText(hint);
  }
  if (OnGridWideHint) {
    OnGridWideHint(this, aRow, aCol, wideHint);
    if (!wideHint.empty()) hint = common::EncodeWideStr(wideHint);
  }
  if (OnOfficeHint) OnOfficeHint(this, aCol, aRow, FOfficeHint.get());
}

// info points at the host's own hint data, so ShowHintProc edits it in place. A result of 0 lets
// the hint show and 1 suppresses it.
void TZidAdorezErav::CMHintShow(TMessage& m) {
  auto* info = reinterpret_cast<THintInfo*>(m.LParam);
  bool canShow = true;
  ShowHintProc(info->HintStr, canShow, *info);
  m.Result = canShow ? 0 : 1;
}

// Hint text and position are chosen in steps: comment, then link hint, then whole text, then text
// too large for its cell, then the events. Each later step that applies overrides the earlier
// ones.
void TZidAdorezErav::ShowHintProc(AnsiString& hintStr, bool& canShow, THintInfo& hintInfo) {
  (void)canShow;
  TPoint cursor = hintInfo.CursorPos;
  cursor = ScreenToClient(cursor);
  int c = -1, r = -1;
  MouseToCell(cursor.X, cursor.Y, c, r);
  // The colour is set before the range check, so a hint outside any cell still gets the grid's
  // hint colour.
  hintInfo.HintColor = HintColor;
  // Off the cells, MouseToCell leaves -1, and the host's own text and position stay.
  if (c < 0 || r < 0 || c >= ColCount() || r >= RowCount()) return;
  FHintCell = TGridCoord{c, r};
  const TRect rect = CellRect(c, r);
  // Cell data is read through the remapped column rc, while rectangles use the displayed column c.
  const int rc = RemapCol(c);
  const AnsiString text = GetCellEx(rc, r);
  const common::TTextType kind = common::TextType(text, EnableHTML);
  // By default the hint sits 6 pixels below the cell's bottom-left corner. A comment moves it to
  // the top-right corner instead.
  TPoint pos{rect.Left, rect.Bottom + 6};
  AnsiString comment;
  if (IsComment(rc, r, comment)) {
    hintStr = comment;
    pos = TPoint{rect.Right, rect.Top};
  }
  // Link hints apply only to HTML cells when AnchorHint is on. A non-empty title is shown in place
  // of the anchor, and OnAnchorHint may still rewrite it.
  if (kind == common::ttHTML && AnchorHint) {
    TMarkupHit hit;
    MarkupHitAt(c, r, text, cursor.X, cursor.Y, hit);
    const AnsiString& anchor = hit.Anchor;
    const AnsiString& title = hit.Title;
    if (!anchor.empty()) {
      AnsiString hint = title.empty() ? anchor : title;
      if (OnAnchorHint) OnAnchorHint(this, r, rc, hint);
      hintStr = hint;
      // A link hint follows the cursor, 8 pixels right and 16 up.
      pos = TPoint{cursor.X + 8, cursor.Y - 16};
    }
  }
  // Data cells exclude fixed columns on both sides and the footer rows.
  const bool dataCell = c >= FixedCols() && r >= FixedRows() && c < ColCount() - FFixedRightCols &&
                        r < RowCount() - FFixedFooters;
  if (HintShowCells && dataCell) {
    pos.Y = rect.Top;
    // Unicode cells show their wide text. With HTMLHint the raw markup is shown so the hint window
    // can render it; otherwise the markup is stripped.
    if (kind == common::ttUnicode) hintStr = WideToAnsi(GetWideCells(rc, r));
    else if (HTMLHint) hintStr = text;
    else hintStr = GetStrippedCell(rc, r);
  }
  if (HintShowLargeText) {
    const TSize need = GetCellTextSize(rc, r, false, true);
    // The hint appears only when the cell is smaller than its text in either direction. For
    // example, a cell 80 pixels wide whose text needs 120 gets the hint. Only an HTML cell without
    // HTMLHint is stripped; every other cell shows its stored text.
    if (rect.Width() < need.cx || rect.Height() < need.cy) {
      pos.Y = rect.Top;
      hintStr = kind == common::ttUnicode || HTMLHint || kind != common::ttHTML ? text : GetStrippedCell(rc, r);
    }
  }
  // The footer strip answers its own row's hints.
  if (!(FFloatingFooter->Visible() && r == RowCount() - 1)) {
    WideString wide;
    GetCellHint(c, r, hintStr, wide);
  }
  // The final text is typed with HTML always allowed. Markup or Unicode gets an HTML hint window
  // carrying the grid's font name, captured now by value.
  const common::TTextType shown = common::TextType(hintStr, true);
  if (shown == common::ttHTML || shown == common::ttUnicode) {
    const AnsiString fontName = Font()->GetName();
    hintInfo.HintWindowClass = [fontName]() {
      auto* w = New<THTMLHintWindow>(nullptr);
      w->HintFontName = fontName;
      return w;
    };
  }
  // Positions are built in client coordinates and converted to screen coordinates only here.
  pos = ClientToScreen(pos);
  hintInfo.HintPos = pos;
}

// ---- the balloon ----------------------------------------------------------------------------------

void TZidAdorezErav::BalloonInfo(int x, int y, AnsiString& title, AnsiString& text, int& icon) {
  // Builds the cell's plain text first. A balloon set on the cell then replaces title, text and
  // icon, and OnCellBalloon may override all three last.
  int c = -1, r = -1;
  MouseToCell(x, y, c, r);
  // Off the cells, rc stays -1, and that is what OnCellBalloon receives.
  const int rc = c >= 0 ? RealColIndex(c) : c;
  text.clear();
  if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount()) {
    const AnsiString stored = GetCellEx(rc, r);
    switch (common::TextType(stored, EnableHTML)) {
      case common::ttHTML: text = common::HTMLStrip(stored); break;
      case common::ttUnicode: text = WideToAnsi(GetWideCells(rc, r)); break;
      default: text = stored; break;
    }
  }
  // Only the cell's own text passes through BalloonShownText. Text from IsBalloon or from the
  // event does not.
  text = BalloonShownText(text);
  icon = biInfo;
  // Without a cell balloon, the title is a single space.
  title = " ";
  if (c >= 0 && r >= 0 && c < ColCount() && r < RowCount()) {
    AnsiString bt, bx;
    TBalloonIcon bi = biInfo;
    if (IsBalloon(rc, r, bt, bx, bi)) {
      title = bt;
      text = bx;
      icon = bi;
    }
  }
  if (OnCellBalloon) OnCellBalloon(this, rc, r, title, text, icon);
  // FBalloonCell records the cell actually under the mouse. BalloonShowNow compares it with the
  // armed cell.
  FBalloonCell = TGridCoord{c, r};
  // The tooltip reads the text from the grid; whatever the event handed
  // back, the grid keeps a bounded copy, never more than it can show.
  if (text.size() > MaxBalloonEventText) text = text.substr(0, MaxBalloonEventText - 3) + "...";
  FBalloonText = text;
  title = BalloonShownTitle(title);
  // An icon outside biNone to biError falls back to biNone.
  if (icon < biNone || icon > biError) icon = biNone;
}

// FInitialized makes repeated calls harmless, and the tooltip window is created only once.
void TZidAdorezErav::BalloonInit() {
  if (FBalloon->FInitialized) return;
  FBalloon->FInitialized = true;
  if (!FBalloonTip) FBalloonTip = New<TToolTipWindow>(this);
}

// Hides any balloon and stops both timers first. Clearing FInitialized lets a later BalloonInit
// run again.
void TZidAdorezErav::BalloonDone() {
  BalloonPop();
  if (FBalloon->Enable() && FBalloonTip) {
    Free(FBalloonTip);
    FBalloonTip = nullptr;
  }
  FBalloon->FInitialized = false;
}

// While the component is loading, changes are ignored.
void TZidAdorezErav::BalloonChange(TObject*) {
  if (ComponentState & csLoading) return;
  if (FBalloon->Enable()) BalloonInit();
  else BalloonDone();
}

// The mouse came to another cell: what showed goes, and the new cell's
// balloon waits for the initial delay.
void TZidAdorezErav::BalloonArm(int aCol, int aRow) {
  // SetTimer needs the window handle, and a balloon needs the tip window.
  if (!FBalloon->Enable() || !FBalloonTip || !HandleAllocated()) return;
  const TGridCoord now{aCol, aRow};
  // Moving within the same cell neither restarts the delay nor hides the balloon.
  if (now == FBalloonArmed) return;
  BalloonPop();
  FBalloonArmed = now;
  // A position outside the cells is still recorded as armed, so coming back into a cell restarts
  // the delay.
  if (aCol < 0 || aRow < 0) return;
  // A negative delay selects the default.
  const int delay = FBalloon->InitialDelay >= 0 ? FBalloon->InitialDelay : BalloonDefaultInitial;
  SetTimer(Handle(), BalloonShowTimerId, static_cast<UINT>(delay));
}

// Called when the show timer fires. Killing the timer first makes it fire only once.
void TZidAdorezErav::BalloonShowNow() {
  KillTimer(Handle(), BalloonShowTimerId);
  if (!FBalloon->Enable() || !FBalloonTip) return;
  TPoint p;
  GetCursorPos(&p);
  const TPoint client = ScreenToClient(p);
  AnsiString title, text;
  int icon = biInfo;
  BalloonInfo(client.X, client.Y, title, text, icon);
  // If the mouse left the armed cell before the timer fired, nothing is shown.
  if (FBalloonCell != FBalloonArmed) return;
  // clNone leaves the tip's own colours in place.
  if (FBalloon->TextColor != clNone) FBalloonTip->TextColor = FBalloon->TextColor;
  if (FBalloon->BackgroundColor != clNone) FBalloonTip->BackgroundColor = FBalloon->BackgroundColor;
  // The text shown is the bounded copy, and the balloon appears 20 pixels below the cursor in
  // screen coordinates.
  FBalloonTip->ShowBalloon(TPoint{p.X, p.Y + 20}, title, FBalloonText, icon);
  const int hide = FBalloon->AutoHideDelay >= 0 ? FBalloon->AutoHideDelay : BalloonDefaultAutoHide;
  // A hide delay of 0 keeps the balloon up until BalloonPop.
  if (hide > 0) SetTimer(Handle(), BalloonHideTimerId, static_cast<UINT>(hide));
}

// Timers exist only on an allocated handle, so they are killed only then.
void TZidAdorezErav::BalloonPop() {
  if (HandleAllocated()) {
    KillTimer(Handle(), BalloonShowTimerId);
    KillTimer(Handle(), BalloonHideTimerId);
  }
  if (FBalloonTip) FBalloonTip->HideBalloon();
}

}  // namespace grid
