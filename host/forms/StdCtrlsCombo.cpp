// The combo box: an edit (or the selected item, for the list styles) with a
// drop button, and the list it drops down.
#include <algorithm>

#include "host/forms/ControlCanvas.h"
#include "host/forms/StdCtrls.h"
#include "host/gdi/gdi.h"
#include "host/win/display.h"

namespace host {

namespace {
// Typed letters of the list styles search together while they come quickly.
constexpr std::uint32_t TypeAheadMs = 1000;
}  // namespace

// ---- the list window --------------------------------------------------------------

int TComboListWindow::RowAt(int y) const {
  // Rows start one pixel down because Paint draws a one-pixel frame around the window; a y on that
  // frame or below the last full row height gives -1. Example: item height 16, TopIndex 3, y = 20
  // gives row 3 + 19/16 = 4, kept only if the combo has more than 4 items.
  if (y < 1 || y >= ClientHeight() - 1) return -1;
  int i = TopIndex + (y - 1) / FCombo->ItemHeight();
  return i < FCombo->Items()->Count() ? i : -1;
}

void TComboListWindow::MakeVisible(int index) {
  // A negative index (no selection) leaves the scroll position alone.
  if (index < 0) return;
  // Scrolls by the least amount: an index above the view becomes the top row, and one below it
  // becomes the bottom row. Example: Rows 8, TopIndex 0, index 10 gives TopIndex 3, so rows 3 to
  // 10 show.
  if (index < TopIndex) TopIndex = index;
  else if (index >= TopIndex + Rows) TopIndex = index - Rows + 1;
  Invalidate();
}

void TComboListWindow::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  c->Font->Assign(FCombo->Font());
  c->Brush->SetColor(FCombo->Color());
  c->FillRect(ClientRect());
  int h = FCombo->ItemHeight();
  int n = FCombo->Items()->Count();
  // Paints only the Rows rows starting at TopIndex, each inset one pixel on both sides so the
  // frame drawn last stays clear.
  for (int i = TopIndex; i < n && i < TopIndex + Rows; ++i) {
    TRect r = Rect(1, 1 + (i - TopIndex) * h, ClientWidth() - 1, 1 + (i - TopIndex + 1) * h);
    // The rows are the combo's items: its DrawItem (and an owner-draw
    // handler) draws them on the combo's canvas, lent this window's DC.
    TCanvasPaintLease lease(*FCombo->FCanvas, c->GetHandle());
    TCanvas* cc = FCombo->Canvas();
    // Saves the combo canvas's state for each row, so one row's drawing or an owner-draw handler
    // cannot leak pens or colours into the next row.
    TCanvasSaver one(cc);
    cc->Font->Assign(FCombo->Font());
    // Only the keyboard or pointer highlight (HotIndex) is drawn as selected; the combo's
    // FItemIndex changes only when a row is chosen.
    FCombo->DrawItem(i, r, i == HotIndex ? TOwnerDrawState(odSelected | odFocused) : 0u);
  }
  c->Brush->SetColor(clWindowFrame);
  c->FrameRect(ClientRect());
}

void TComboListWindow::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  THintWindow::MouseDown(b, s, x, y);
  // The list holds the mouse capture while it shows, so it also gets presses made elsewhere on
  // screen; a press outside its own bounds closes it without choosing.
  bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (!inside) FCombo->ListCancel();
  else FArmed = true;
}

void TComboListWindow::MouseMove(TShiftState s, int x, int y) {
  // A pointer off to either side, or over the frame, yields -1; the highlight then stays on the
  // last row it was on.
  int i = x >= 0 && x < Width() ? RowAt(y) : -1;
  if (i >= 0 && i != HotIndex) {
    HotIndex = i;
    Invalidate();
  }
  THintWindow::MouseMove(s, x, y);
}

// The release of the press that dropped the list lands here too; it chooses
// only when it comes over a row after the pointer moved onto the list.
void TComboListWindow::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  THintWindow::MouseUp(b, s, x, y);
  // Only the left button chooses.
  if (b != mbLeft) return;
  int i = x >= 0 && x < Width() ? RowAt(y) : -1;
  if (i >= 0 && (FArmed || HotIndex == i)) FCombo->ListChoose(i);
}

bool TComboListWindow::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  (void)shift;
  (void)mousePos;
  // The last useful top row leaves a full page showing. Example: 20 items and 8 rows give a top of
  // at most 12.
  int last = std::max(0, FCombo->Items()->Count() - Rows);
  // One notch (WHEEL_DELTA) scrolls one row; a positive delta scrolls toward the first item, and
  // the clamp stops at both ends.
  TopIndex = std::clamp(TopIndex - wheelDelta / WHEEL_DELTA, 0, last);
  Invalidate();
  return true;
}

// No border of the window system's: a popup with one counts as a window
// with a caption, and a click on it would take the activation (and the
// focus) from the combo's form. Paint draws the frame instead.
void TComboListWindow::CreateParams(TCreateParams& params) {
  THintWindow::CreateParams(params);
  params.Style &= ~WS_BORDER;
}

// The whole window answers as client area, so every click reaches the client mouse handlers above
// in client coordinates.
void TComboListWindow::WMNCHitTest(TMessage& m) { m.Result = HTCLIENT; }

// ---- the edit part ----------------------------------------------------------------

void TComboBoxEdit::WndProc(TMessage& m) {
  // Every message to the edit goes through the combo, so its keys and focus pass through the
  // combo's handling; once the combo is being destroyed, the edit falls back to its default
  // handling.
  if (FCombo && !(FCombo->ComponentState & csDestroying)) FCombo->ComboWndProc(m, FHandle);
  else DefaultWndProc(m);
}

void TComboBoxEdit::Change() {
  TCustomEdit::Change();
  // FSettingText is set around every text change the combo makes itself, so only typing reaches
  // EditChanged, which may clear the selection and sends CBN_EDITCHANGE.
  if (FCombo && !FCombo->FSettingText) FCombo->EditChanged();
}

void TComboBoxEdit::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // Drops the edit's own sunken edge; the combo's Paint draws the single border around both.
  params.ExStyle &= ~WS_EX_CLIENTEDGE;
}

// ---- the combo box ----------------------------------------------------------------

TCustomComboBox::TCustomComboBox(TComponent* owner) : TCustomControl(owner) {}

void TCustomComboBox::Create() {
  TCustomControl::Create();
  // The default size is 145 by 21, at the current position.
  SetBounds(FLeft, FTop, 145, 21);
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  ControlStyle &= ~csClickEvents;   // OnClick comes from CBN_SELCHANGE
  FItems = new TListControlItems;
  // These callbacks keep FItemIndex and the dropped list in step with inserts, deletes and clears
  // made through Items.
  FItems->OnInserted = [this](int i) { ItemInserted(i); };
  FItems->OnDeleted = [this](int i) { ItemDeleted(i); };
  FItems->OnReset = [this] { ItemsReset(); };
  FItems->OnRepaint = [this] { Invalidate(); };
  // The edit gets the combo as its owner and as the combo it reports to; PlaceEdit then sizes it,
  // or hides it for the list styles.
  FEdit = New<TComboBoxEdit>(this, this);
  FEdit->SetParent(this);
  FEdit->AutoSelect = true;
  PlaceEdit();
}

TCustomComboBox::~TCustomComboBox() {
  // The list may still hold the capture given in SetDroppedDown, so the capture is released before
  // the list is freed.
  if (FList && GetCapture() == FList->Handle()) ReleaseCapture();
  Free(FList);
  delete FItems;
}

void TCustomComboBox::SetCtl3D(bool v) {
  if (v == FCtl3D) return;
  FCtl3D = v;
  Invalidate();
}

// The drop button is as wide as a standard vertical scroll bar.
int TCustomComboBox::DropButtonWidth() const { return GetSystemMetrics(SM_CXVSCROLL); }

void TCustomComboBox::CreateWnd() {
  TCustomControl::CreateWnd();
  // Once the window exists, the edit is placed again using the real client size.
  PlaceEdit();
}

HWND TCustomComboBox::EditHandle() const {
  // Returns null, rather than creating a handle, when the edit has none yet.
  return FEdit && FEdit->HandleAllocated() ? const_cast<TComboBoxEdit*>(FEdit)->Handle() : nullptr;
}

HWND TCustomComboBox::ListHandle() const {
  return FList && FList->HandleAllocated() ? FList->Handle() : nullptr;
}

int TCustomComboBox::ItemHeight() const {
  // An explicit item height wins; otherwise the height comes from the font, computed once and
  // cached until CMFontChanged clears the cache.
  if (FItemHeight > 0) return FItemHeight;
  if (FFontRowHeight == 0) FFontRowHeight = ListRowHeight(FFont);
  return FFontRowHeight;
}

void TCustomComboBox::SetItemHeight(int h) {
  // Zero or negative heights are ignored, so this setter cannot return the combo to the
  // font-derived height.
  if (h <= 0 || h == FItemHeight) return;
  FItemHeight = h;
  PlaceEdit();
  Invalidate();
}

TRect TCustomComboBox::ButtonRect() const {
  // The csSimple style has no drop button, so it gets an empty rectangle.
  if (FStyle == csSimple) return Rect(0, 0, 0, 0);
  // The combo draws its own border inside its window, as the platform's
  // does, so its client and window rectangles are one.
  return Rect(ClientWidth() - 2 - DropButtonWidth(), 2, ClientWidth() - 2, ClientHeight() - 2);
}

void TCustomComboBox::PlaceEdit() {
  if (!FEdit) return;
  FEdit->SetVisible(HasEdit());
  if (!HasEdit()) return;
  // For csSimple the edit is one row plus 2 pixels tall, and the item rows start below it at
  // ItemHeight + 6, which Paint and MouseDown also use. Otherwise it fills the client height less
  // 3 pixels on each side: 21 gives 15.
  int h = FStyle == csSimple ? ItemHeight() + 2 : ClientHeight() - 6;
  int right = FStyle == csSimple ? ClientWidth() - 3 : ButtonRect().Left - 1;
  // The clamps keep the width and height at zero or more when the combo is too small to hold the
  // edit.
  FEdit->SetBounds(3, 3, std::max(0, right - 3), std::max(0, h));
}

void TCustomComboBox::SetStyle(TComboBoxStyle s) {
  if (s == FStyle) return;
  // The list closes first, because a style without a drop button cannot keep one open.
  CloseList(false);
  // The text is read before the style changes, because GetText reads the edit or the selected item
  // depending on the style.
  AnsiString keep = GetText();
  FStyle = s;
  PlaceEdit();
  if (HasEdit()) ShowSelectedInEdit();
  // With no selected item, the edit gets back the text that showed before the switch; coming from
  // a list style, that text is empty.
  if (HasEdit() && FItemIndex < 0) {
    FSettingText = true;
    FEdit->SetText(keep);
    FSettingText = false;
  }
  Invalidate();
}

AnsiString TCustomComboBox::GetText() const {
  if (HasEdit()) return FEdit->GetText();
  return FItemIndex >= 0 ? FItems->Get(FItemIndex) : AnsiString();
}

// A list style shows only items: a text that is none selects nothing.
void TCustomComboBox::SetText(const AnsiString& s) {
  if (HasEdit()) {
    FSettingText = true;
    // Only the edit's copy is cut to FMaxLength; the item lookup below uses the full string.
    FEdit->SetText(FMaxLength > 0 && int(s.size()) > FMaxLength ? s.substr(0, size_t(FMaxLength)) : s);
    FSettingText = false;
    int i = FItems->IndexOf(s);
    // The selection is kept only when the item found equals s exactly; otherwise the edit holds
    // free text and nothing is selected.
    FItemIndex = i >= 0 && FItems->Get(i) == s ? i : -1;
  } else {
    // In a list style, a text that names no item selects nothing (-1).
    FItemIndex = FItems->IndexOf(s);
  }
  Invalidate();
  Perform(CM_TEXTCHANGED, 0, 0);
}

// The list styles have no caret, so the selection reads as 0 or empty and these setters do
// nothing.
int TCustomComboBox::SelStart() const { return HasEdit() ? FEdit->SelStart() : 0; }
void TCustomComboBox::SetSelStart(int v) { if (HasEdit()) FEdit->SetSelStart(v); }
int TCustomComboBox::SelLength() const { return HasEdit() ? FEdit->SelLength() : 0; }
void TCustomComboBox::SetSelLength(int v) { if (HasEdit()) FEdit->SetSelLength(v); }
AnsiString TCustomComboBox::SelText() const { return HasEdit() ? FEdit->SelText() : AnsiString(); }
void TCustomComboBox::SetSelText(const AnsiString& s) { if (HasEdit()) FEdit->SetSelText(s); }
void TCustomComboBox::SelectAll() { if (HasEdit()) FEdit->SelectAll(); }

void TCustomComboBox::SetMaxLength(int v) {
  // A negative limit becomes 0, which the rest of the code treats as "no limit" (it checks
  // FMaxLength > 0).
  FMaxLength = std::max(0, v);
  FEdit->SetMaxLength(FMaxLength);
}

void TCustomComboBox::ShowSelectedInEdit() {
  if (!HasEdit() || FItemIndex < 0) return;
  // The guard stops EditChanged from seeing this text as typing and clearing the selection just
  // made.
  FSettingText = true;
  FEdit->SetText(FItems->Get(FItemIndex));
  FSettingText = false;
  // The whole text is selected only when the edit has the focus, so typing then replaces it.
  if (FEdit->Focused()) FEdit->SelectAll();
}

void TCustomComboBox::SetItemIndex(int i) {
  // Any index out of range, including one past the end, clears the selection rather than failing.
  if (i < -1 || i >= FItems->Count()) i = -1;
  FItemIndex = i;
  if (HasEdit()) {
    // The edit follows the selection; with no selection it is emptied. No CBN_SELCHANGE is sent,
    // unlike with UserSelect.
    if (i >= 0) ShowSelectedInEdit();
    else {
      FSettingText = true;
      FEdit->SetText("");
      FSettingText = false;
    }
  }
  // The open list's highlight and scroll follow the new selection.
  if (FList) FList->HotIndex = i, FList->MakeVisible(i);
  Invalidate();
}

void TCustomComboBox::ItemInserted(int index) {
  // An insert at or before the selected item moves the selection down. Example: selected 3, insert
  // at 3 gives 4, so the same string stays selected.
  if (FItemIndex >= index) ++FItemIndex;
  if (FList && FDroppedDown) FList->Invalidate();
  Invalidate();
}

void TCustomComboBox::ItemDeleted(int index) {
  // Deleting the selected item leaves no selection, though the edit keeps showing its text; a
  // delete above the selection moves it up one.
  if (FItemIndex == index) FItemIndex = -1;
  else if (FItemIndex > index) --FItemIndex;
  // The list's highlight is reset to the adjusted selection, so it never points past the shortened
  // list.
  if (FList) FList->HotIndex = FItemIndex, FList->Invalidate();
  Invalidate();
}

// Clearing the list keeps the text the edit shows.
void TCustomComboBox::ItemsReset() {
  FItemIndex = -1;
  if (FList) FList->HotIndex = -1, FList->TopIndex = 0, FList->Invalidate();
  Invalidate();
}

int TCustomComboBox::FindPrefix(const AnsiString& prefix, int from) const {
  int n = FItems->Count();
  // An empty prefix or an empty list finds nothing.
  if (prefix.empty() || n == 0) return -1;
  AnsiString want = AnsiUpperCase(prefix);
  for (int step = 0; step < n; ++step) {
    // The search starts at from (negative counts as 0) and wraps around once, comparing without
    // regard to case. Example: 5 items, from 3 tries 3, 4, 0, 1, 2.
    int i = (std::max(from, 0) + step) % n;
    if (AnsiUpperCase(FItems->Get(i).substr(0, want.size())) == want) return i;
  }
  return -1;
}

void TCustomComboBox::Notify(WORD code) {
  // With a parent window, the code goes to it as WM_COMMAND carrying this control's ID and handle,
  // the way a platform combo reports.
  HWND parent = HandleAllocated() ? GetParent(FHandle) : nullptr;
  if (parent)
    SendMessage(parent, WM_COMMAND, MakeLong(static_cast<WORD>(GetDlgCtrlID(FHandle)), code),
                reinterpret_cast<LPARAM>(FHandle));
  else
    Perform(CN_COMMAND, MakeLong(0, code), 0);
}

void TCustomComboBox::EditChanged() {
  // What the user typed no longer names the item that was selected.
  if (FItemIndex >= 0 && FItems->Get(FItemIndex) != FEdit->GetText()) FItemIndex = -1;
  // Sends CBN_EDITCHANGE, which CNCommand turns into Change.
  Notify(CBN_EDITCHANGE);
}

void TCustomComboBox::CNCommand(TMessage& m) {
  switch (m.WParamHi()) {
    case CBN_SELCHANGE:
      // The edit shows the new item before the events run, so the handlers see the updated text.
      ShowSelectedInEdit();
      Click();
      Select();
      break;
    case CBN_EDITCHANGE: Change(); break;
    case CBN_DROPDOWN: DropDown(); break;
    case CBN_CLOSEUP: CloseUp(); break;
    // Codes with no event of their own, such as CBN_SELENDOK and CBN_SELENDCANCEL, go to the
    // default handler.
    default: DefaultHandler(m);
  }
}

void TCustomComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TCustomComboBox::Select() {
  // Without an OnSelect handler, a selection is reported as a change.
  if (OnSelect) OnSelect(this);
  else Change();
}

void TCustomComboBox::DropDown() {
  if (OnDropDown) OnDropDown(this);
}

void TCustomComboBox::CloseUp() {
  if (OnCloseUp) OnCloseUp(this);
}

void TCustomComboBox::UserSelect(int index) {
  // An index out of range, or the one already selected, does nothing and sends no notification.
  if (index < 0 || index >= FItems->Count() || index == FItemIndex) return;
  FItemIndex = index;
  if (FList && FDroppedDown) {
    FList->HotIndex = index;
    FList->MakeVisible(index);
  }
  Invalidate();
  // The selection comes from the user, so it is reported with CBN_SELCHANGE, unlike with
  // SetItemIndex.
  Notify(CBN_SELCHANGE);
}

// The list opens below the combo when it fits on the work area, else above
// it when there is more room there; it never reaches past either side.
void TCustomComboBox::SetDroppedDown(bool v) {
  if (v == FDroppedDown) return;
  if (!v) {
    CloseList(false);
    return;
  }
  // The list does not open for csSimple, for a disabled combo, or before the combo has a window.
  if (FStyle == csSimple || !Enabled() || !HandleAllocated()) return;
  Notify(CBN_DROPDOWN);   // a handler may fill the items first
  if (!FList) {
    // The list is created the first time it drops down and is kept for later drops; the destructor
    // frees it.
    FList = New<TComboListWindow>(nullptr, this);
    // The list keeps the capture it is given for as long as it shows.
    FList->ControlStyle &= ~csCaptureMouse;
  }
  int n = FItems->Count();
  // The list shows between 1 and DropDownCount rows. Example: 0 items give 1 row; 20 items with
  // DropDownCount 8 give 8.
  FList->Rows = std::clamp(n, 1, std::max(1, DropDownCount));
  FList->TopIndex = 0;
  FList->HotIndex = FItemIndex;
  FList->FArmed = false;
  FList->MakeVisible(FItemIndex);
  int w = std::max(Width(), FDroppedWidth);
  // Two pixels are added for the one-pixel frame at the top and bottom.
  int h = FList->Rows * ItemHeight() + 2;
  TRect wa = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1920, 1040);
  TRect wr;
  GetWindowRect(FHandle, &wr);
  int x = wr.Left, y = wr.Bottom;
  // Example: combo bottom at 1000, work area bottom at 1040, list height 130: the list does not
  // fit below, so if there is more room above, it opens above, stopping at the top of the work
  // area.
  if (y + h > wa.Bottom && wr.Top - wa.Top > wa.Bottom - wr.Bottom) y = std::max(wa.Top, wr.Top - h);
  // A list wider than the room to its right moves left, but never past the left edge of the work
  // area.
  x = std::max(wa.Left, std::min(x, wa.Right - w));
  FDropIndex = FItemIndex;
  // The dropped state is set before the list shows, so code reached while it activates already
  // sees the combo as open.
  FDroppedDown = true;
  FList->ActivateHint(Rect(x, y, x + w, y + h), "");
  // The capture sends every mouse press to the list, including presses outside it, which
  // TComboListWindow::MouseDown treats as cancelling.
  SetCapture(FList->Handle());
  Invalidate();
}

void TCustomComboBox::CloseList(bool accept) {
  // Closing a list that is not open does nothing, so it can be called again while closing or from
  // several places.
  if (!FDroppedDown) return;
  FDroppedDown = false;
  if (FList) {
    // The capture is released before the list is hidden, so the mouse goes back to normal windows.
    if (GetCapture() == FList->Handle()) ReleaseCapture();
    ShowWindow(FList->Handle(), SW_HIDE);
  }
  // The end-of-selection code is sent before CBN_CLOSEUP, and both are sent after the list is
  // hidden.
  Notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  Invalidate();
  Notify(CBN_CLOSEUP);
}

void TCustomComboBox::ListChoose(int index) {
  bool changed = index != FItemIndex;
  // The new selection is set before the list closes, so the close notifications already see it.
  if (changed) FItemIndex = index;
  CloseList(true);
  // CBN_SELCHANGE is sent after CBN_CLOSEUP; choosing the same item only puts its text back in the
  // edit.
  if (changed) Notify(CBN_SELCHANGE);
  else ShowSelectedInEdit();
}

void TCustomComboBox::ListCancel() { CloseList(false); }

bool TCustomComboBox::ComboKey(WORD key, TShiftState shift) {
  bool alt = shift & ssAlt;
  // F4 without Alt, or Alt with the up or down arrow, opens or closes the list.
  if (key == VK_F4 && !alt) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  if (alt && (key == VK_DOWN || key == VK_UP)) {
    SetDroppedDown(!FDroppedDown);
    return true;
  }
  int n = FItems->Count();
  if (FDroppedDown) {
    // While the list shows, the arrows move its highlight; Enter takes it.
    int hot = FList ? FList->HotIndex : FItemIndex;
    int to = hot;
    switch (key) {
      case VK_RETURN:
        if (hot >= 0) ListChoose(hot);
        else CloseList(false);
        DiscardTypedChar();
        return true;
      case VK_ESCAPE:
        CloseList(false);
        DiscardTypedChar();
        return true;
      case VK_UP: to = std::max(0, hot - 1); break;
      // Example: from no highlight (-1), Down goes to 0 and Up also goes to 0.
      case VK_DOWN: to = std::min(n - 1, hot + 1); break;
      // The page keys move by one page less one row. Example: Rows 8, highlight 10 gives 3 for
      // Page Up.
      case VK_PRIOR: to = std::max(0, hot - FList->Rows + 1); break;
      case VK_NEXT: to = std::min(n - 1, std::max(0, hot) + FList->Rows - 1); break;
      // Home and End stay with the edit's caret when there is an edit.
      case VK_HOME: if (HasEdit()) return false; to = 0; break;
      case VK_END: if (HasEdit()) return false; to = n - 1; break;
      default: return false;
    }
    // With no items, the computed index can be -1, so the highlight is left alone.
    if (n > 0 && FList) {
      FList->HotIndex = to;
      FList->MakeVisible(to);
    }
    return true;
  }
  int cur = FItemIndex;
  int to;
  switch (key) {
    // With the list closed, each move selects at once through UserSelect, which notifies; a page
    // here is DropDownCount rows.
    case VK_UP: to = cur <= 0 ? 0 : cur - 1; break;
    case VK_DOWN: to = cur < 0 ? 0 : std::min(n - 1, cur + 1); break;
    case VK_PRIOR: to = std::max(0, cur - DropDownCount + 1); break;
    case VK_NEXT: to = std::min(n - 1, std::max(0, cur) + DropDownCount - 1); break;
    case VK_HOME: if (HasEdit()) return false; to = 0; break;
    case VK_END: if (HasEdit()) return false; to = n - 1; break;
    default: return false;
  }
  if (n > 0) UserSelect(to);
  return true;
}

void TCustomComboBox::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // A key the combo handles is zeroed so that no later handler acts on it.
  if (key != 0 && ComboKey(key, shift)) key = 0;
}

void TCustomComboBox::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  unsigned char k = static_cast<unsigned char>(key);
  // Control characters, and any typing when AutoComplete is off, get no search or completion.
  if (k < 32 || !AutoComplete) return;
  if (!HasEdit()) {
    std::uint32_t now = GetTickCount();
    // Unsigned subtraction keeps the gap correct when the tick count wraps; a pause of more than a
    // second starts a new search.
    if (now - FTypedAt > TypeAheadMs) FTyped.clear();
    FTypedAt = now;
    FTyped += key;
    // The same letter again steps to the next item that begins with it.
    bool repeat = FTyped.size() > 1 && FTyped.find_first_not_of(FTyped[0]) == AnsiString::npos;
    // Example: typing "aa" searches for "a" from the item after the current one, cycling through
    // the items that start with "a"; "ab" searches from the current item, so the current item
    // stays if it still matches.
    int i = repeat ? FindPrefix(FTyped.substr(0, 1), FItemIndex + 1) : FindPrefix(FTyped, FItemIndex);
    if (i >= 0) UserSelect(i);
    // In the list styles the character is always consumed, whether or not an item matched.
    key = 0;
    return;
  }
  if (FEdit->ReadOnly()) return;
  AnsiString t = FEdit->GetText();
  int s = FEdit->SelStart(), l = FEdit->SelLength();
  // Completion only while typing at the end of the text.
  if (s + l != int(t.size())) return;
  // The typed character replaces the current selection, so the search uses the text before the
  // selection plus that character.
  AnsiString typed = t.substr(0, size_t(s)) + key;
  int i = FindPrefix(typed, 0);
  if (i < 0) return;
  // The item's own spelling replaces what was typed, the rest selected.
  AnsiString item = FItems->Get(i);
  // An item longer than the length limit is not offered.
  if (FMaxLength > 0 && int(item.size()) > FMaxLength) return;
  FEdit->SelectAll();
  FEdit->SetSelText(item);
  FItemIndex = i;
  // Example: the edit holds "Ap" with the caret at 2, the user types "p", and the item is "Apple":
  // the edit shows "Apple" with "le" selected (start 3, length 2).
  FEdit->SetSelStart(int(typed.size()));
  FEdit->SetSelLength(int(item.size() - typed.size()));
  key = 0;
}

void TCustomComboBox::EditWndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Key messages go first through the combo's key handling (KeyDown and KeyPress above); when
      // it reports them handled, the edit never sees them.
      if (DoKeyDown(m)) return;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (DoKeyUp(m)) return;
      break;
    case WM_CHAR:
      if (DoKeyPress(m)) return;
      break;
    case WM_KILLFOCUS:
      // The edit finishes losing the focus before the list closes.
      FEdit->DefaultWndProc(m);
      CloseList(false);
      return;
    // The pointer over the edit is over the combo: the combo hears of it
    // coming and going as if the edit were part of its own window.
    case CM_MOUSEENTER:
      FEdit->DefaultWndProc(m);
      Perform(CM_MOUSEENTER, 0, 0);
      return;
    case CM_MOUSELEAVE:
      FEdit->DefaultWndProc(m);
      Perform(CM_MOUSELEAVE, 0, 0);
      return;
    case WM_MOUSEWHEEL:
      // While the list is open, the wheel scrolls the list instead of the edit.
      if (!FDroppedDown) break;
      if (FList) FList->Perform(m.Msg, m.WParam, m.LParam);
      return;
  }
  FEdit->DefaultWndProc(m);
}

void TCustomComboBox::ComboWndProc(TMessage& m, HWND childWnd) {
  (void)childWnd;
  // The child handle is not used; every edit message takes the same path.
  EditWndProc(m);
}

void TCustomComboBox::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft) {
    // A left click first takes the focus, so the edit or the drawn selection shows it.
    if (CanFocus() && !Focused()) SetFocus();
    if (FStyle == csSimple) {
      // Example: item height 16 puts the rows at 22 and below, so y = 40 gives row 1. The y check
      // is needed because C++ division truncates toward zero, so y = 10 would also give row 0.
      int row = (y - (ItemHeight() + 6)) / ItemHeight();
      if (y >= ItemHeight() + 6 && row < FItems->Count()) UserSelect(row);
    } else if (!HasEdit() || x >= ButtonRect().Left) {
      SetDroppedDown(!FDroppedDown);
    }
  }
  TCustomControl::MouseDown(b, s, x, y);
}

bool TCustomComboBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  // An unhandled wheel scroll goes to the open list as WM_MOUSEWHEEL, with the delta packed into
  // the high word.
  if (FDroppedDown && FList) return FList->Perform(WM_MOUSEWHEEL, MakeLong(0, WORD(short(wheelDelta))), 0), true;
  return false;
}

bool TCustomComboBox::PointerInside() const {
  if (!HandleAllocated()) return false;
  TPoint p;
  GetCursorPos(&p);
  TRect r;
  GetWindowRect(FHandle, &r);
  // Both rectangles are in screen coordinates, and the right and bottom edges are exclusive.
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

void TCustomComboBox::CMMouseEnter(TMessage& m) {
  // The edit passes its own enter and leave messages up, so an enter while the pointer is already
  // counted as inside is dropped.
  if (FMouseInControl) return;
  TCustomControl::CMMouseEnter(m);
}

void TCustomComboBox::CMMouseLeave(TMessage& m) {
  // A leave reported while the pointer is still inside the window, for example on moving onto the
  // edit, is ignored.
  if (!FMouseInControl || PointerInside()) return;
  TCustomControl::CMMouseLeave(m);
}

// Tells dialog navigation to pass arrow keys and characters to the combo instead of using them to
// move between controls.
void TCustomComboBox::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS; }

void TCustomComboBox::WMSetFocus(TMessage& m) {
  TCustomControl::WMSetFocus(m);
  // In the edit style the focus moves on to the edit, with its text selected.
  if (HasEdit() && FEdit->HandleAllocated()) {
    ::host::SetFocus(FEdit->Handle());
    FEdit->SelectAll();
  }
  Invalidate();
}

void TCustomComboBox::WMKillFocus(TMessage& m) {
  TCustomControl::WMKillFocus(m);
  // Focus passing from the combo to its own edit does not close the list.
  if (!HasEdit() || GetFocus() != EditHandle()) CloseList(false);
  Invalidate();
}

void TCustomComboBox::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  PlaceEdit();
}

void TCustomComboBox::CMEnabledChanged(TMessage& m) {
  TCustomControl::CMEnabledChanged(m);
  // A combo that becomes disabled closes its list, and the edit follows its enabled state.
  if (!Enabled()) CloseList(false);
  FEdit->SetEnabled(Enabled());
  Invalidate();
}

void TCustomComboBox::CMFontChanged(TMessage& m) {
  TCustomControl::CMFontChanged(m);
  // Clearing the cache makes the next ItemHeight call measure the new font.
  FFontRowHeight = 0;
  FEdit->Font()->Assign(Font());
  PlaceEdit();
}

void TCustomComboBox::DrawItem(int index, TRect rect, TOwnerDrawState state) {
  // Owner drawing happens only when the combo is owner-draw and has a handler; otherwise the row
  // is drawn with the combo's colour and font colour.
  if (OwnerDraw() && OnDrawItem) {
    OnDrawItem(this, index, rect, state);
    return;
  }
  DrawListRow(Canvas(), rect, FItems->Get(index), state, FColor, FFont->GetColor());
}

void TCustomComboBox::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  c->Font->Assign(Font());
  // A disabled combo fills with the button face colour.
  c->Brush->SetColor(Enabled() ? FColor : clBtnFace);
  c->FillRect(ClientRect());
  TRect edge = ClientRect();
  if (FCtl3D) {
    DrawEdge(c->GetHandle(), &edge, EDGE_SUNKEN, BF_RECT);
  } else {
    c->Brush->SetColor(clWindowFrame);
    c->FrameRect(edge);
  }
  if (FStyle == csSimple) {
    int top = ItemHeight() + 6;
    // In csSimple, rows are drawn below the edit until one would start past the bottom; the
    // selected row is marked selected but not focused.
    for (int i = 0; i < FItems->Count() && top < ClientHeight(); ++i, top += ItemHeight()) {
      TCanvasSaver one(c);
      DrawItem(i, Rect(2, top, ClientWidth() - 2, top + ItemHeight()), i == FItemIndex ? TOwnerDrawState(odSelected) : 0u);
    }
    return;
  }
  if (!HasEdit()) {
    TRect r = Rect(3, 3, ButtonRect().Left - 1, ClientHeight() - 3);
    // A list style draws the selected item left of the button, flagged as the combo's edit area
    // and shown focused only while the combo has the focus and the list is closed.
    bool focused = Focused() && !FDroppedDown;
    TOwnerDrawState st = odComboBoxEdit | (focused ? TOwnerDrawState(odSelected | odFocused) : 0u);
    if (FItemIndex >= 0) {
      TCanvasSaver one(c);
      DrawItem(FItemIndex, r, st);
    } else if (focused) {
      c->DrawFocusRect(r);
    }
  }
  TRect b = ButtonRect();
  // The button is drawn pushed while the list is open, and greyed when the combo is disabled.
  DrawFrameControl(c->GetHandle(), &b, DFC_SCROLL,
                   DFCS_SCROLLCOMBOBOX | (FDroppedDown ? UINT(DFCS_PUSHED) : 0u) | (Enabled() ? 0u : UINT(DFCS_INACTIVE)));
}

void TCustomComboBox::Dispatch(TMessage& m) {
  // The range check relies on the CB_ message numbers running from CB_GETEDITSEL to
  // CB_SETDROPPEDWIDTH; numbers in that range that CBMessage does not handle go to DefaultHandler.
  if (m.Msg >= CB_GETEDITSEL && m.Msg <= CB_SETDROPPEDWIDTH) {
    CBMessage(m);
    return;
  }
  TCustomControl::Dispatch(m);
}

void TCustomComboBox::CBMessage(TMessage& m) {
  int n = FItems->Count();
  int i = static_cast<int>(m.WParam);
  bool valid = i >= 0 && i < n;
  const char* text = reinterpret_cast<const char*>(m.LParam);
  switch (m.Msg) {
    case CB_GETEDITSEL: {
      int s = SelStart(), e = s + SelLength();
      // Start and end are written through the pointers the caller passes, when they are given, and
      // are also packed into the result.
      if (m.WParam) *reinterpret_cast<DWORD*>(m.WParam) = DWORD(s);
      if (m.LParam) *reinterpret_cast<DWORD*>(m.LParam) = DWORD(e);
      m.Result = LRESULT(MakeLong(WORD(s), WORD(e)));
      return;
    }
    case CB_SETEDITSEL: {
      if (!HasEdit()) { m.Result = CB_ERR; return; }
      // The sign extension keeps a -1 from the caller as -1 when it reaches the edit.
      int s = short(LoWord(DWORD(m.LParam))), e = short(HiWord(DWORD(m.LParam)));
      FEdit->Perform(EM_SETSEL, WPARAM(s), LPARAM(e));
      m.Result = 1;
      return;
    }
    case CB_LIMITTEXT: SetMaxLength(i); m.Result = 1; return;
    case CB_ADDSTRING: m.Result = FItems->Add(text ? text : ""); return;
    case CB_INSERTSTRING:
      // An index of -1 appends the string at the end.
      if (i == -1) i = n;
      if (i < 0 || i > n) { m.Result = CB_ERR; return; }
      FItems->Insert(i, text ? text : "");
      m.Result = i;
      return;
    case CB_DELETESTRING:
      if (!valid) { m.Result = CB_ERR; return; }
      FItems->Delete(i);
      // On success the result is the number of items left.
      m.Result = FItems->Count();
      return;
    case CB_RESETCONTENT: FItems->Clear(); m.Result = 0; return;
    case CB_GETCOUNT: m.Result = n; return;
    case CB_GETCURSEL: m.Result = FItemIndex; return;
    // An out-of-range index, -1 included, clears the selection and returns CB_ERR.
    case CB_SETCURSEL: SetItemIndex(i); m.Result = valid ? i : CB_ERR; return;
    case CB_GETLBTEXTLEN: m.Result = valid ? LRESULT(FItems->Get(i).size()) : CB_ERR; return;
    case CB_GETLBTEXT: {
      if (!valid) { m.Result = CB_ERR; return; }
      AnsiString s = FItems->Get(i);
      char* out = reinterpret_cast<char*>(m.LParam);
      // The caller's buffer must hold the text plus a terminating zero.
      std::copy(s.begin(), s.end(), out);
      out[s.size()] = 0;
      m.Result = LRESULT(s.size());
      return;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      AnsiString want = AnsiUpperCase(text ? text : "");
      // The search starts after index i (from the start when i is -1) and wraps once, ignoring
      // case. Example: 5 items and i = 3 try 4, 0, 1, 2, 3. An empty list skips the loop, so there
      // is no modulo by zero.
      for (int step = 1; step <= n; ++step) {
        int at = (std::max(i, -1) + step) % n;
        AnsiString s = AnsiUpperCase(FItems->Get(at));
        bool hit = m.Msg == CB_FINDSTRINGEXACT ? s == want : s.compare(0, want.size(), want) == 0;
        if (hit) { m.Result = at; return; }
      }
      m.Result = CB_ERR;
      return;
    }
    case CB_SHOWDROPDOWN: SetDroppedDown(m.WParam != 0); m.Result = 1; return;
    case CB_GETDROPPEDSTATE: m.Result = FDroppedDown; return;
    case CB_SETITEMHEIGHT: SetItemHeight(static_cast<int>(m.LParam)); m.Result = 0; return;
    case CB_GETITEMHEIGHT: m.Result = ItemHeight(); return;
    // The reported dropped width is never less than the combo's own width.
    case CB_GETDROPPEDWIDTH: m.Result = std::max(Width(), FDroppedWidth); return;
    case CB_SETDROPPEDWIDTH:
      FDroppedWidth = std::max(0, i);
      m.Result = std::max(Width(), FDroppedWidth);
      return;
  }
  DefaultHandler(m);
}

}  // namespace host
