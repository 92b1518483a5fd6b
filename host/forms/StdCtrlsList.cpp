// The list box, and the item list it shares with the combo box.
#include <algorithm>

#include "host/forms/StdCtrls.h"
#include "host/gdi/gdi.h"

namespace host {

// ---- the item list ----------------------------------------------------------------

int TListControlItems::Add(const AnsiString& s) {
  // The base Add can return without adding a row, so OnInserted fires only when the count actually
  // grew.
  int before = Count();
  int i = TStringList::Add(s);
  if (Count() > before && OnInserted) OnInserted(i);
  return i;
}

void TListControlItems::Insert(int i, const AnsiString& s) {
  TStringList::Insert(i, s);
  if (OnInserted) OnInserted(i);
}

void TListControlItems::Delete(int i) {
  TStringList::Delete(i);
  if (OnDeleted) OnDeleted(i);
}

// Clear and Exchange report a reset rather than per-row events, so the list box drops its
// selection, anchor and scroll position through ItemsReset.
void TListControlItems::Clear() {
  TStringList::Clear();
  if (OnReset) OnReset();
}

void TListControlItems::Put(int i, const AnsiString& s) {
  // Put changes only the text of a row, so every stored index stays valid and a repaint is enough.
  TStringList::Put(i, s);
  if (OnRepaint) OnRepaint();
}

void TListControlItems::Exchange(int a, int b) {
  TStringList::Exchange(a, b);
  if (OnReset) OnReset();
}

void DrawListRow(TCanvas* c, const TRect& r, const AnsiString& text, TOwnerDrawState state,
                 TColor back, TColor fore) {
  // Fills the row with the highlight colour when selected, otherwise with back, then draws the
  // text transparently 2 pixels in from the left, centred vertically on one line; DT_NOPREFIX
  // keeps '&' as a literal character.
  bool sel = state & odSelected;
  c->Brush->SetStyle(bsSolid);
  c->Brush->SetColor(sel ? clHighlight : back);
  c->FillRect(r);
  c->Font->SetColor(sel ? clHighlightText : fore);
  c->Brush->SetStyle(bsClear);
  TRect t = r;
  t.Left += 2;
  DrawTextA(c->GetHandle(), text.c_str(), int(text.size()), &t,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (state & odFocused) {
    // The brush goes back to solid before the focus rectangle, which covers the whole row.
    c->Brush->SetStyle(bsSolid);
    c->DrawFocusRect(r);
  }
}

int ListRowHeight(TFont* font) {
  // Measures on a 1 x 1 bitmap's canvas, so no window handle is needed; "Wg" spans both ascent and
  // descent, and 2 pixels are added as row spacing.
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.GetCanvas()->Font->Assign(font);
  return measure.GetCanvas()->TextHeight("Wg") + 2;
}

// ---- the list box -----------------------------------------------------------------

TCustomListBox::TCustomListBox(TComponent* owner) : TCustomControl(owner) {}

void TCustomListBox::Create() {
  TCustomControl::Create();
  // The default size is 121 x 97; FItems belongs to the list box and is deleted in the destructor,
  // and its four callbacks route list changes back into this control.
  SetBounds(FLeft, FTop, 121, 97);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  ControlStyle &= ~csClickEvents;   // OnClick comes from LBN_SELCHANGE
  FItems = new TListControlItems;
  FItems->OnInserted = [this](int i) { ItemInserted(i); };
  FItems->OnDeleted = [this](int i) { ItemDeleted(i); };
  FItems->OnReset = [this] { ItemsReset(); };
  FItems->OnRepaint = [this] { Invalidate(); };
}

TCustomListBox::~TCustomListBox() { delete FItems; }

void TCustomListBox::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  // The vertical bar is always requested; UpdateScrollBar sets its range and page, which decide
  // whether it shows.
  params.Style |= WS_VSCROLL;
  params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomListBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // UpdateScrollBar does nothing without a handle, so the range is set here once the window
  // exists.
  UpdateScrollBar();
}

int TCustomListBox::ItemHeight() const {
  // An explicit height wins; otherwise the font-derived height is cached in FFontRowHeight until
  // CMFontChanged sets it back to 0.
  if (FItemHeight > 0) return FItemHeight;
  if (FFontRowHeight == 0) FFontRowHeight = ListRowHeight(FFont);
  return FFontRowHeight;
}

void TCustomListBox::SetItemHeight(int h) {
  // Zero and negative heights are ignored, so this setter never returns the list to font-derived
  // heights.
  if (h <= 0 || h == FItemHeight) return;
  FItemHeight = h;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::CMFontChanged(TMessage& m) {
  TCustomControl::CMFontChanged(m);
  FFontRowHeight = 0;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle s) {
  if (s == FStyle) return;
  FStyle = s;
  Invalidate();
}

// Counts only whole rows, and never fewer than 1; for example, ClientHeight 90 with ItemHeight 17
// gives 5.
int TCustomListBox::VisibleRows() const { return std::max(1, ClientHeight() / ItemHeight()); }

TRect TCustomListBox::ItemRect(int i) const {
  int h = ItemHeight();
  // Rows above the top row get a negative y; for example, i 7, top 5 and h 17 give y 34 to 51.
  int y = (i - FTopIndex) * h;
  return Rect(0, y, ClientWidth(), y + h);
}

int TCustomListBox::ItemAtPos(TPoint p, bool existing) const {
  // Y is not bounded by the client height; with existing false, a point below the last row returns
  // Count, which LB_ITEMFROMPOINT treats as outside.
  if (p.X < 0 || p.X >= ClientWidth() || p.Y < 0) return -1;
  int i = FTopIndex + p.Y / ItemHeight();
  if (i < FItems->Count()) return i;
  return existing ? -1 : FItems->Count();
}

void TCustomListBox::SetMultiSelect(bool v) {
  if (v == FMultiSelect) return;
  FMultiSelect = v;
  // FSelected is kept in step with the rows only in multi-select mode, so each switch rebuilds it
  // with every entry false; turning the mode on carries FItemIndex over as the only selected row.
  FSelected.assign(size_t(FItems->Count()), false);
  if (v && FItemIndex >= 0) FSelected[size_t(FItemIndex)] = true;
  Invalidate();
}

bool TCustomListBox::Selected(int i) const {
  if (i < 0 || i >= FItems->Count()) throw EListError("List index out of bounds (" + IntToStr(i) + ")");
  // In single-select mode a row is selected only when it is FItemIndex.
  return FMultiSelect ? bool(FSelected[size_t(i)]) : i == FItemIndex;
}

void TCustomListBox::SetSelected(int i, bool v) {
  if (i < 0 || i >= FItems->Count()) throw EListError("List index out of bounds (" + IntToStr(i) + ")");
  // In single-select mode, clearing a row has an effect only when that row is current.
  if (FMultiSelect) FSelected[size_t(i)] = v;
  else if (v) FItemIndex = i;
  else if (FItemIndex == i) FItemIndex = -1;
  Invalidate();
}

int TCustomListBox::SelCount() const {
  // -1 means single-select mode, where no count is kept.
  if (!FMultiSelect) return -1;
  return int(std::count(FSelected.begin(), FSelected.end(), true));
}

void TCustomListBox::ClearSelection() {
  if (FMultiSelect) std::fill(FSelected.begin(), FSelected.end(), false);
  else FItemIndex = -1;
  Invalidate();
}

void TCustomListBox::SelectAll() {
  if (!FMultiSelect) return;
  std::fill(FSelected.begin(), FSelected.end(), true);
  Invalidate();
}

void TCustomListBox::SetItemIndex(int i) {
  // An out-of-range index becomes -1, meaning no selection, instead of throwing; in multi-select
  // mode the whole selection is replaced.
  if (i < -1 || i >= FItems->Count()) i = -1;
  if (FMultiSelect) {
    std::fill(FSelected.begin(), FSelected.end(), false);
    if (i >= 0) FSelected[size_t(i)] = true;
  }
  FItemIndex = i;
  // The anchor follows, so the next Shift extension starts from this row.
  FAnchor = i;
  if (i >= 0) MakeVisible(i);
  Invalidate();
}

void TCustomListBox::SetTopIndex(int i) {
  // The clamp keeps the last page full; for example, 20 rows with 5 visible gives a highest top of
  // 15.
  int last = std::max(0, FItems->Count() - VisibleRows());
  i = std::clamp(i, 0, last);
  if (i == FTopIndex) return;
  FTopIndex = i;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::MakeVisible(int index) {
  // Scrolls the least distance: a row above becomes the top row, and a row below becomes the last
  // visible one; for example, top 0, 5 rows and index 8 give top 4.
  if (index < FTopIndex) SetTopIndex(index);
  else if (index >= FTopIndex + VisibleRows()) SetTopIndex(index - VisibleRows() + 1);
}

void TCustomListBox::UpdateScrollBar() {
  if (!HandleAllocated()) return;
  SCROLLINFO si;
  // The bar shows only while some items lie outside: a list sized to its
  // items gives its whole width to them.
  si.fMask = SIF_ALL;
  si.nMin = 0;
  // For example, 3 rows with 5 visible give nMax 2 and nPage 5, so every row fits.
  si.nMax = std::max(0, FItems->Count() - 1);
  si.nPage = static_cast<UINT>(VisibleRows());
  si.nPos = FTopIndex;
  SetScrollInfo(Handle(), SB_VERT, &si, TRUE_);
}

void TCustomListBox::ItemInserted(int index) {
  // Entries and indexes at or after the new row move down one.
  if (FMultiSelect) FSelected.insert(FSelected.begin() + index, false);
  if (FItemIndex >= index) ++FItemIndex;
  if (FAnchor >= index) ++FAnchor;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::ItemDeleted(int index) {
  // The size check covers a selection vector that is shorter than the row count.
  if (FMultiSelect && index < int(FSelected.size())) FSelected.erase(FSelected.begin() + index);
  if (FItemIndex == index) FItemIndex = -1;
  else if (FItemIndex > index) --FItemIndex;
  // An anchor on the deleted row is cleared, and one below it moves up one.
  if (FAnchor >= index) FAnchor = FAnchor == index ? -1 : FAnchor - 1;
  // The list shrank, so the top row is clamped again to keep the last page full.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems->Count() - VisibleRows()));
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::ItemsReset() {
  // Every row's selection, the current row, the anchor and the scroll position start over.
  FSelected.assign(size_t(FItems->Count()), false);
  FItemIndex = FAnchor = -1;
  FTopIndex = 0;
  UpdateScrollBar();
  Invalidate();
}

void TCustomListBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  // Owner-draw styles hand drawing to OnDrawItem only when a handler is set; without one, the
  // standard row is drawn.
  if (FStyle != lbStandard && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  DrawListRow(Canvas(), rect, FItems->Get(index), state, FColor, FFont->GetColor());
}

void TCustomListBox::Paint() {
  TCanvas* c = Canvas();
  // Canvas state is restored here and also after each row, so a drawing handler's changes do not
  // carry into the next row.
  TCanvasSaver saved(c);
  c->Font->Assign(Font());
  c->Brush->SetColor(FColor);
  c->FillRect(ClientRect());
  // One extra row paints the partly visible row at the bottom.
  int rows = VisibleRows() + 1;
  for (int i = FTopIndex; i < FItems->Count() && i < FTopIndex + rows; ++i) {
    TOwnerDrawState st = 0;
    if (Selected(i)) st |= odSelected;
    if (i == FItemIndex && Focused()) st |= odFocused;
    if (!Enabled()) st |= odDisabled;
    TCanvasSaver one(c);
    DrawItem(i, ItemRect(i), st);
  }
  // An empty list that has the focus still shows a focus rectangle where the first row would be.
  if (FItems->Count() == 0 && Focused()) c->DrawFocusRect(Rect(0, 0, ClientWidth(), ItemHeight()));
}

void TCustomListBox::Notify(WORD code) {
  // With a parent window, the notification goes to it as WM_COMMAND carrying the control id and
  // code; without one, CN_COMMAND is performed on this control so that CNCommand still runs.
  HWND parent = HandleAllocated() ? GetParent(FHandle) : nullptr;
  if (parent)
    SendMessage(parent, WM_COMMAND, MakeLong(static_cast<WORD>(GetDlgCtrlID(FHandle)), code),
                reinterpret_cast<LPARAM>(FHandle));
  else
    Perform(CN_COMMAND, MakeLong(0, code), 0);
}

void TCustomListBox::CNCommand(TMessage& m) {
  // Only selection changes and double-clicks turn into events; other codes go to the default
  // handler.
  switch (m.WParamHi()) {
    case LBN_SELCHANGE: Click(); break;
    case LBN_DBLCLK: DblClick(); break;
    default: DefaultHandler(m);
  }
}

void TCustomListBox::UserSelect(int index, TShiftState shift, bool toggle) {
  if (index < 0 || index >= FItems->Count()) return;
  // A snapshot of the selection and current row, so LBN_SELCHANGE is sent only on a real change.
  std::vector<bool> before = FSelected;
  int oldIndex = FItemIndex;
  if (!FMultiSelect) {
    FItemIndex = index;
  } else if (toggle) {
    // Toggle comes from Space or from a click in plain multi-select; it flips the row and moves
    // both the focus and the anchor there.
    FSelected[size_t(index)] = !FSelected[size_t(index)];
    FItemIndex = FAnchor = index;
  } else if (ExtendedSelect && (shift & ssShift) && FAnchor >= 0) {
    if (!(shift & ssCtrl)) std::fill(FSelected.begin(), FSelected.end(), false);
    // Selects the span from the anchor to the clicked row; for example, anchor 2 and index 5
    // select 2 to 5, and the anchor stays 2. Ctrl keeps the rows already selected.
    for (int i = std::min(FAnchor, index); i <= std::max(FAnchor, index); ++i) FSelected[size_t(i)] = true;
    FItemIndex = index;
  } else if (ExtendedSelect && (shift & ssCtrl)) {
    FSelected[size_t(index)] = !FSelected[size_t(index)];
    FItemIndex = FAnchor = index;
  } else if (ExtendedSelect) {
    // An unmodified click in extended mode leaves this row as the only one selected.
    std::fill(FSelected.begin(), FSelected.end(), false);
    FSelected[size_t(index)] = true;
    FItemIndex = FAnchor = index;
  } else {
    FItemIndex = index;   // plain multiple selection: only Space or a click toggles
  }
  // In single-select mode the anchor tracks the current row.
  if (!FMultiSelect) FAnchor = index;
  MakeVisible(index);
  Invalidate();
  if (FItemIndex != oldIndex || FSelected != before) Notify(LBN_SELCHANGE);
}

void TCustomListBox::KeyDown(WORD& key, TShiftState shift) {
  // The base handler runs first and may set key to 0, which ends handling.
  TCustomControl::KeyDown(key, shift);
  int n = FItems->Count();
  if (key == 0 || n == 0) return;
  int cur = FItemIndex < 0 ? -1 : FItemIndex;
  int to;
  switch (key) {
    // With nothing selected, cur is -1, so Up and Down both go to row 0.
    case VK_UP: to = cur <= 0 ? 0 : cur - 1; break;
    case VK_DOWN: to = cur < 0 ? 0 : std::min(n - 1, cur + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_PRIOR: to = std::max(0, cur - (VisibleRows() - 1)); break;
    // PgDn moves one page less one row; for example, cur 3 with 5 rows gives 7.
    case VK_NEXT: to = std::min(n - 1, std::max(0, cur) + VisibleRows() - 1); break;
    case VK_SPACE:
      if (FMultiSelect && cur >= 0) {
        UserSelect(cur, 0, true);
        key = 0;
      }
      return;
    default: return;
  }
  // Plain multiple selection moves the focus only; Space selects.
  if (FMultiSelect && !ExtendedSelect) {
    FItemIndex = to;
    MakeVisible(to);
    Invalidate();
  } else {
    // Only the Shift flag is passed on, so Ctrl never takes part in keyboard range selection.
    UserSelect(to, shift & ssShift, false);
  }
  key = 0;
}

// A typed character selects the next item that begins with it.
void TCustomListBox::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  unsigned char k = static_cast<unsigned char>(key);
  // Control characters and space are ignored, and the key is left unconsumed.
  if (k <= 32) return;
  int n = FItems->Count();
  AnsiString want = AnsiUpperCase(AnsiString(1, key));
  for (int step = 1; step <= n; ++step) {
    // The search starts after the current row and wraps around; for example, with n 4 and
    // FItemIndex 2 it checks 3, 0, 1, 2, and with no current row it starts at 0.
    int i = (std::max(FItemIndex, -1) + step) % n;
    AnsiString s = FItems->Get(i);
    if (!s.empty() && AnsiUpperCase(s.substr(0, 1)) == want) {
      UserSelect(i, 0, false);
      break;
    }
  }
  // The key is consumed even when nothing matches.
  key = 0;
}

void TCustomListBox::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft) {
    // The control takes the focus before selecting, so the current row is drawn focused.
    if (CanFocus() && !Focused()) SetFocus();
    int i = ItemAtPos(Point(x, y), true);
    if (i >= 0) UserSelect(i, s, FMultiSelect && !ExtendedSelect);
    // Dragging moves the selection only in single-select mode; capture keeps move messages
    // arriving when the pointer leaves the control.
    FTracking = !FMultiSelect;
    SetMouseCapture(true);
  }
  TCustomControl::MouseDown(b, s, x, y);
}

void TCustomListBox::MouseMove(TShiftState s, int x, int y) {
  if (FTracking) {
    int i = ItemAtPos(Point(x, std::max(0, y)), true);
    // Below the client area, the row just past the visible ones is chosen, so MakeVisible scrolls
    // by one; above it, y is clamped to 0, which picks the top row.
    if (y >= ClientHeight()) i = std::min(FItems->Count() - 1, FTopIndex + VisibleRows());
    if (i >= 0 && i != FItemIndex) UserSelect(i, 0, false);
  }
  TCustomControl::MouseMove(s, x, y);
}

void TCustomListBox::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft) {
    // Releasing the left button ends tracking and frees the capture.
    FTracking = false;
    SetMouseCapture(false);
  }
  TCustomControl::MouseUp(b, s, x, y);
}

void TCustomListBox::WMLButtonDblClk(TMessage& m) {
  TCustomControl::WMLButtonDblClk(m);
  // A double-click sends its notification only when it lands on a row.
  if (ItemAtPos(m.Pos(), true) >= 0) Notify(LBN_DBLCLK);
}

bool TCustomListBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // Each WHEEL_DELTA notch scrolls three rows, and a positive delta scrolls up; integer division
  // drops partial deltas, so 60 gives 0.
  SetTopIndex(FTopIndex - wheelDelta / WHEEL_DELTA * 3);
  return true;
}

// Asks for arrow keys and characters so that dialog navigation leaves them for KeyDown and
// KeyPress.
void TCustomListBox::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomListBox::WMVScroll(TMessage& m) {
  int page = VisibleRows();
  switch (m.ScrollCode()) {
    case SB_LINEUP: SetTopIndex(FTopIndex - 1); break;
    case SB_LINEDOWN: SetTopIndex(FTopIndex + 1); break;
    case SB_PAGEUP: SetTopIndex(FTopIndex - page); break;
    case SB_PAGEDOWN: SetTopIndex(FTopIndex + page); break;
    case SB_TOP: SetTopIndex(0); break;
    // Passing Count relies on SetTopIndex clamping it to the last full page.
    case SB_BOTTOM: SetTopIndex(FItems->Count()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &si);
      // While the thumb is dragged, the live position comes from SIF_TRACKPOS; the final position
      // comes from the message.
      SetTopIndex(m.ScrollCode() == SB_THUMBTRACK ? si.nTrackPos : m.ScrollPos());
      break;
    }
  }
  m.Result = 0;
}

void TCustomListBox::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  // After a resize a different number of rows may fit, so the top is clamped again to keep the
  // last page full.
  FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems->Count() - VisibleRows()));
  UpdateScrollBar();
}

void TCustomListBox::WMSetFocus(TMessage& m) {
  TCustomControl::WMSetFocus(m);
  Invalidate();
  Notify(LBN_SETFOCUS);
}

void TCustomListBox::WMKillFocus(TMessage& m) {
  TCustomControl::WMKillFocus(m);
  Invalidate();
  // The kill-focus notification is sent only while the handle exists.
  if (HandleAllocated()) Notify(LBN_KILLFOCUS);
}

void TCustomListBox::Dispatch(TMessage& m) {
  // Every code in the LB_ADDSTRING to LB_ITEMFROMPOINT range goes to LBMessage, which passes codes
  // it does not handle to DefaultHandler.
  if (m.Msg >= LB_ADDSTRING && m.Msg <= LB_ITEMFROMPOINT) {
    LBMessage(m);
    return;
  }
  TCustomControl::Dispatch(m);
}

void TCustomListBox::LBMessage(TMessage& m) {
  int n = FItems->Count();
  // The index comes from WParam and the text pointer from LParam; a null text is treated as empty.
  int i = static_cast<int>(m.WParam);
  bool valid = i >= 0 && i < n;
  const char* text = reinterpret_cast<const char*>(m.LParam);
  switch (m.Msg) {
    case LB_ADDSTRING: m.Result = FItems->Add(text ? text : ""); return;
    case LB_INSERTSTRING:
      // An index of -1 appends; any other index must lie between 0 and n.
      if (i == -1) i = n;
      if (i < 0 || i > n) { m.Result = LB_ERR; return; }
      FItems->Insert(i, text ? text : "");
      m.Result = i;
      return;
    case LB_DELETESTRING:
      if (!valid) { m.Result = LB_ERR; return; }
      FItems->Delete(i);
      // The result is the number of rows left.
      m.Result = FItems->Count();
      return;
    case LB_RESETCONTENT: FItems->Clear(); m.Result = 0; return;
    case LB_GETCOUNT: m.Result = n; return;
    case LB_GETCURSEL: m.Result = FItemIndex; return;
    // SetItemIndex turns an invalid index into no selection, so -1 clears the selection while the
    // result is still LB_ERR.
    case LB_SETCURSEL: SetItemIndex(i); m.Result = valid ? i : LB_ERR; return;
    case LB_GETTEXTLEN: m.Result = valid ? LRESULT(FItems->Get(i).size()) : LB_ERR; return;
    case LB_GETTEXT: {
      if (!valid) { m.Result = LB_ERR; return; }
      AnsiString s = FItems->Get(i);
      char* out = reinterpret_cast<char*>(m.LParam);
      // Copies the text and a terminating zero into the caller's buffer, which must hold
      // LB_GETTEXTLEN plus 1 characters.
      std::copy(s.begin(), s.end(), out);
      out[s.size()] = 0;
      m.Result = LRESULT(s.size());
      return;
    }
    case LB_GETTOPINDEX: m.Result = FTopIndex; return;
    case LB_SETTOPINDEX: SetTopIndex(i); m.Result = 0; return;
    case LB_GETSEL: m.Result = valid ? LRESULT(Selected(i)) : LB_ERR; return;
    case LB_SETSEL: {
      // WParam is the new state and LParam the row, where -1 means every row; single-select lists
      // answer LB_ERR.
      int at = static_cast<int>(m.LParam);
      if (!FMultiSelect) { m.Result = LB_ERR; return; }
      if (at == -1) std::fill(FSelected.begin(), FSelected.end(), bool(m.WParam));
      else if (at >= 0 && at < n) FSelected[size_t(at)] = bool(m.WParam);
      Invalidate();
      m.Result = 0;
      return;
    }
    case LB_GETSELCOUNT: m.Result = FMultiSelect ? SelCount() : LB_ERR; return;
    case LB_GETITEMHEIGHT: m.Result = ItemHeight(); return;
    // The height is read from LParam; SetItemHeight ignores values of 0 or less.
    case LB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(m.LParam)); m.Result = 0; return;
    case LB_GETITEMRECT:
      if (!valid) { m.Result = LB_ERR; return; }
      *reinterpret_cast<TRect*>(m.LParam) = ItemRect(i);
      m.Result = 1;
      return;
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT: {
      // Comparison ignores case; the search starts after WParam (or at row 0 for -1) and wraps.
      // LB_FINDSTRING matches a prefix, so "ab" finds "ABC", and an empty text matches the first
      // row searched.
      AnsiString want = AnsiUpperCase(text ? text : "");
      for (int step = 1; step <= n; ++step) {
        int at = (std::max(i, -1) + step) % n;
        AnsiString s = AnsiUpperCase(FItems->Get(at));
        bool hit = m.Msg == LB_FINDSTRINGEXACT ? s == want : s.compare(0, want.size(), want) == 0;
        if (hit) { m.Result = at; return; }
      }
      m.Result = LB_ERR;
      return;
    }
    case LB_ITEMFROMPOINT: {
      // Both coordinates are read from LParam as signed 16-bit values.
      TPoint p{short(LoWord(DWORD(m.LParam))), short(HiWord(DWORD(m.LParam)))};
      int at = ItemAtPos(p, false);
      // The nearest item, with the high word set for a point outside the items.
      bool outside = at < 0 || at >= n;
      // A point left of, right of or above the rows maps to the top row, and one below them maps
      // to the last row; for example, 3 rows and a point below give 2 with the high word set to 1.
      if (outside) at = std::clamp(at < 0 ? FTopIndex : n - 1, 0, std::max(0, n - 1));
      m.Result = LRESULT(MakeLong(WORD(at), outside ? 1 : 0));
      return;
    }
  }
  // Range codes without a case above get the default handling.
  DefaultHandler(m);
}

}  // namespace host
