#include "host/forms/StdCtrls.h"

#include <algorithm>

#include "host/forms/Clipbrd.h"
#include "host/forms/ToolTip.h"
#include "host/gdi/gdi.h"

namespace host {

namespace {

bool PtInside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

// Word characters for double-click selection and Ctrl+arrow moves.
bool IsWordChar(unsigned char c) { return c > ' ' && c != ',' && c != ';' && c != '.'; }

}  // namespace

// ---- TCustomLabel ------------------------------------------------------------------

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {}

void TCustomLabel::Create() {
  TGraphicControl::Create();
  ControlStyle |= csReplicatable;
  SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment a) {
  if (a == FAlignment) return;
  FAlignment = a;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout l) {
  if (l == FLayout) return;
  FLayout = l;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool v) {
  if (v == FWordWrap) return;
  FWordWrap = v;
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool v) {
  if (v == FTransparent) return;
  FTransparent = v;
  Invalidate();
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  AdjustBounds();
}

UINT TCustomLabel::DrawTextFlags() const {
  UINT f = DT_EXPANDTABS;
  if (FAlignment == taCenter) f |= DT_CENTER;
  if (FAlignment == taRightJustify) f |= DT_RIGHT;
  if (FWordWrap) f |= DT_WORDBREAK;
  if (!ShowAccelChar) f |= DT_NOPREFIX;
  return f;
}

// A label that sizes itself keeps its width when it wraps, and grows
// downwards; otherwise it takes the width of its text.
void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || IsLoadingOrDestroying() || !Parent()) return;
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  TRect r = Rect(0, 0, FWordWrap ? Width() : 0x7FFF, 0);
  AnsiString text = FText.empty() ? AnsiString(" ") : FText;
  DrawTextA(c->GetHandle(), text.c_str(), static_cast<int>(text.size()), &r, DrawTextFlags() | DT_CALCRECT);
  int left = Left();
  if (!FWordWrap && FAlignment == taRightJustify) left += Width() - r.Width();
  if (!FWordWrap && FAlignment == taCenter) left += (Width() - r.Width()) / 2;
  SetBounds(left, Top(), FWordWrap ? Width() : r.Width(), r.Height());
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  if (!FTransparent) {
    c->Brush->SetColor(Color());
    c->Brush->SetStyle(bsSolid);
    c->FillRect(r);
  }
  c->Brush->SetStyle(bsClear);
  c->Font->Assign(Font());
  if (!Enabled()) c->Font->SetColor(clGrayText);
  HDC dc = c->GetHandle();
  UINT flags = DrawTextFlags();
  // Vertical placement needs the text's height first, as DrawText centres
  // only single lines by itself.
  if (FLayout != tlTop) {
    TRect calc = Rect(0, 0, r.Width(), 0);
    DrawTextA(dc, FText.c_str(), static_cast<int>(FText.size()), &calc, flags | DT_CALCRECT);
    int dy = FLayout == tlCenter ? (r.Height() - calc.Height()) / 2 : r.Height() - calc.Height();
    r.Top += dy;
  }
  DrawTextA(dc, FText.c_str(), static_cast<int>(FText.size()), &r, flags);
}

void TCustomLabel::CMTextChanged(TMessage& m) {
  TGraphicControl::CMTextChanged(m);
  AdjustBounds();
  Invalidate();
}

void TCustomLabel::CMFontChanged(TMessage& m) {
  TGraphicControl::CMFontChanged(m);
  AdjustBounds();
  Invalidate();
}

// ---- TButtonControl ----------------------------------------------------------------

TButtonControl::TButtonControl(TComponent* owner) : TCustomControl(owner) {}

void TButtonControl::Create() {
  TCustomControl::Create();
  FTabStop = true;
  ControlStyle |= csClickEvents | csSetCaption;
  ControlStyle &= ~csDoubleClicks;
}

void TButtonControl::CMFocusChanged(TMessage& m) {
  TCustomControl::CMFocusChanged(m);
  Invalidate();
}

void TButtonControl::CMEnabledChanged(TMessage& m) {
  TCustomControl::CMEnabledChanged(m);
  Invalidate();
}

void TButtonControl::CMTextChanged(TMessage& m) {
  TCustomControl::CMTextChanged(m);
  Invalidate();
}

void TButtonControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case BM_CLICK: BMClick(m); return;
    case BM_GETCHECK: BMGetCheck(m); return;
    case BM_SETCHECK: BMSetCheck(m); return;
    case BM_GETSTATE: BMGetState(m); return;
    case BM_SETSTATE: BMSetState(m); return;
  }
  TCustomControl::Dispatch(m);
}

void TButtonControl::BMClick(TMessage& m) {
  m.Result = 0;
  if (Enabled()) Click();
}

void TButtonControl::BMGetState(TMessage& m) { m.Result = FPressed ? 0x0004 : 0; }

void TButtonControl::BMSetState(TMessage& m) {
  FPressed = m.WParam != 0;
  Invalidate();
}

void TButtonControl::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft && Enabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    FPressed = FTracking = true;
    Invalidate();
  }
  TCustomControl::MouseDown(b, s, x, y);
}

// The button shows pressed only while the held mouse is over it, as a
// release outside it is no click.
void TButtonControl::MouseMove(TShiftState s, int x, int y) {
  if (FTracking) {
    bool in = PtInside(ClientRect(), Point(x, y));
    if (in != FPressed) {
      FPressed = in;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(s, x, y);
}

void TButtonControl::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft && FTracking) {
    FTracking = false;
    FPressed = false;
    Invalidate();
  }
  TCustomControl::MouseUp(b, s, x, y);
}

void TButtonControl::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == VK_SPACE && !FPressed) {
    FPressed = true;
    Invalidate();
  }
}

void TButtonControl::KeyUp(WORD& key, TShiftState shift) {
  TCustomControl::KeyUp(key, shift);
  if (key == VK_SPACE && FPressed) {
    FPressed = false;
    Invalidate();
    if (Enabled()) Click();
  }
}

// An accelerator in the caption ("&Open") presses the button from anywhere
// on its form.
void TButtonControl::CMDialogChar(TMessage& m) {
  size_t amp = FText.find('&');
  if (amp != AnsiString::npos && amp + 1 < FText.size() && Enabled() && Showing() &&
      AnsiUpperChar(static_cast<unsigned char>(FText[amp + 1])) ==
          AnsiUpperChar(static_cast<unsigned char>(m.WParam))) {
    if (CanFocus()) SetFocus();
    Click();
    m.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(m);
}

// ---- TButton -----------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TButtonControl(owner) {}

void TButton::Create() {
  TButtonControl::Create();
  ControlStyle |= csOpaque;  // the face and frame cover every pixel
  SetBounds(0, 0, 75, 25);
}

void TButton::Click() {
  if (TCustomForm* f = GetParentForm(); f && ModalResult != mrNone) f->SetModalResult(ModalResult);
  TButtonControl::Click();
}

void TButton::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  HDC dc = c->GetHandle();
  bool focused = Focused();
  if (Default || focused) {
    c->Brush->SetColor(cl3DDkShadow);
    c->FrameRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (FPressed ? UINT(DFCS_PUSHED) : 0u));
  c->Font->Assign(Font());
  c->Brush->SetStyle(bsClear);
  TRect tr = ClientRect();
  if (FPressed) tr = Rect(tr.Left + 1, tr.Top + 1, tr.Right + 1, tr.Bottom + 1);
  UINT flags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  if (!Enabled()) {
    c->Font->SetColor(clBtnHighlight);
    TRect sh = Rect(tr.Left + 1, tr.Top + 1, tr.Right + 1, tr.Bottom + 1);
    DrawTextA(c->GetHandle(), FText.c_str(), static_cast<int>(FText.size()), &sh, flags);
    c->Font->SetColor(clGrayText);
  }
  DrawTextA(c->GetHandle(), FText.c_str(), static_cast<int>(FText.size()), &tr, flags);
  if (focused) {
    TRect fr = Rect(4, 4, Width() - 4, Height() - 4);
    c->DrawFocusRect(fr);
  }
}

void TButton::WMGetDlgCode(TMessage& m) {
  m.Result = DLGC_BUTTON | (Default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

void TButton::CMDialogKey(TMessage& m) {
  WORD k = static_cast<WORD>(m.WParam);
  bool mine = (k == VK_RETURN && (Default || Focused())) || (k == VK_ESCAPE && Cancel);
  if (mine && Enabled() && Showing()) {
    Click();
    m.Result = 1;
    return;
  }
  TButtonControl::CMDialogKey(m);
}

// ---- TCustomCheckBox -----------------------------------------------------------------

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {}

void TCustomCheckBox::Create() {
  TButtonControl::Create();
  ControlStyle |= csOpaque;  // Paint fills the client first
  SetBounds(0, 0, 97, 17);
}

void TCustomCheckBox::SetState(TCheckBoxState s) {
  if (s == FState) return;
  FState = s;
  Invalidate();
  // Setting the state by code fires OnClick, as on the platform; a click
  // that toggles has fired it already.
  if (!FClicksDisabled) TButtonControl::Click();
}

void TCustomCheckBox::Toggle() {
  switch (FState) {
    case cbUnchecked: FState = AllowGrayed ? cbGrayed : cbChecked; break;
    case cbChecked: FState = cbUnchecked; break;
    case cbGrayed: FState = cbChecked; break;
  }
  Invalidate();
}

void TCustomCheckBox::Click() {
  Toggle();
  TButtonControl::Click();
}

void TCustomCheckBox::BMGetCheck(TMessage& m) {
  m.Result = FState == cbChecked ? BST_CHECKED : FState == cbGrayed ? BST_INDETERMINATE : BST_UNCHECKED;
}

void TCustomCheckBox::BMSetCheck(TMessage& m) {
  FClicksDisabled = true;
  SetState(m.WParam == BST_CHECKED ? cbChecked : m.WParam == BST_INDETERMINATE ? cbGrayed : cbUnchecked);
  FClicksDisabled = false;
}

void TCustomCheckBox::WMGetDlgCode(TMessage& m) { m.Result = DLGC_BUTTON; }

void TCustomCheckBox::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush->SetColor(Color());
  c->Brush->SetStyle(bsSolid);
  c->FillRect(r);
  const int box = 13;
  int top = (r.Height() - box) / 2;
  bool boxLeft = Alignment == taRightJustify;
  TRect b = boxLeft ? Rect(0, top, box, top + box) : Rect(r.Right - box, top, r.Right, top + box);
  UINT state = DFCS_BUTTONCHECK;
  if (FState == cbChecked) state |= DFCS_CHECKED;
  if (FState == cbGrayed) state |= DFCS_CHECKED | DFCS_INACTIVE;
  if (FPressed) state |= DFCS_PUSHED;
  if (!Enabled()) state |= DFCS_INACTIVE;
  DrawFrameControl(c->GetHandle(), &b, DFC_BUTTON, state);
  c->Font->Assign(Font());
  if (!Enabled()) c->Font->SetColor(clGrayText);
  c->Brush->SetStyle(bsClear);
  TRect tr = boxLeft ? Rect(box + 4, 0, r.Right, r.Bottom) : Rect(0, 0, r.Right - box - 4, r.Bottom);
  TRect calc = tr;
  DrawTextA(c->GetHandle(), FText.c_str(), static_cast<int>(FText.size()), &calc,
            DT_SINGLELINE | DT_CALCRECT);
  DrawTextA(c->GetHandle(), FText.c_str(), static_cast<int>(FText.size()), &tr,
            DT_SINGLELINE | DT_VCENTER | (boxLeft ? 0u : UINT(DT_RIGHT)));
  if (Focused()) {
    int h = calc.Height();
    int y = (r.Height() - h) / 2;
    TRect fr = boxLeft ? Rect(tr.Left - 1, y - 1, tr.Left + calc.Width() + 1, y + h + 1)
                       : Rect(tr.Right - calc.Width() - 1, y - 1, tr.Right + 1, y + h + 1);
    c->DrawFocusRect(fr);
  }
}

// ---- TCustomEdit ---------------------------------------------------------------------

TCustomEdit::TCustomEdit(TComponent* owner) : TCustomControl(owner) {}

void TCustomEdit::Create() {
  TCustomControl::Create();
  FTabStop = true;
  FParentColor = false;
  FColor = clWindow;
  FCursor = crIBeam;
  // Opaque: Paint (the memo's too) fills the client before the text.
  ControlStyle |= csClickEvents | csDoubleClicks | csCaptureMouse | csOpaque;
  SetBounds(0, 0, 121, 25);
}

TCustomEdit::~TCustomEdit() {
  if (FHasCaret) DestroyCaret();
}

void TCustomEdit::CreateParams(TCreateParams& params) {
  TCustomControl::CreateParams(params);
  if (FBorderStyle == bsSingle) params.ExStyle |= WS_EX_CLIENTEDGE;
  params.Style |= ES_AUTOHSCROLL;
  if (FAlignment == taRightJustify) params.Style |= ES_RIGHT;
  if (FAlignment == taCenter) params.Style |= ES_CENTER;
  if (FPasswordChar) params.Style |= ES_PASSWORD;
}

// The window style decides, so a derived edit that changes the style bits
// in its CreateParams gets the alignment it asked for.
void TCustomEdit::CreateWnd() {
  TCustomControl::CreateWnd();
  if (FWide) SetWindowUnicode(FHandle, true);
  DWORD style = static_cast<DWORD>(GetWindowLong(FHandle, GWL_STYLE));
  FStyleAlignment = (style & ES_RIGHT) ? taRightJustify : (style & ES_CENTER) ? taCenter : taLeftJustify;
  FHasFormatRect = false;
}

void TCustomEdit::SetTextAlignment(TAlignment a) {
  if (a == FAlignment) return;
  FAlignment = a;
  if (HandleAllocated()) RecreateWnd();
  else FStyleAlignment = a;
}

AnsiString TCustomEdit::GetText() const { return FValue; }
int TCustomEdit::TextLength() const { return static_cast<int>(FValue.size()); }

AnsiString TCustomEdit::TextRange(int start, int end) const {
  return FValue.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

void TCustomEdit::ReplaceRange(int start, int end, const AnsiString& s) {
  if (FWide) {
    ReplaceRangeW(start, end, AnsiToWide(s));
    return;
  }
  FValue.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), s);
  FSumValidTo = std::min(FSumValidTo, start);
}

// ---- wide-text mode ----

AnsiString TCustomEdit::AnsiView(std::u16string_view s) {
  AnsiString a(s.size(), '?');
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t u = s[i];
    int b = (u >= 0xD800 && u <= 0xDFFF) ? -1 : UnicodeToAnsiChar(u);
    if (b >= 0) a[i] = static_cast<char>(b);
  }
  return a;
}

WideString TCustomEdit::WideTextRange(int start, int end) const {
  if (!FWide) return AnsiToWide(TextRange(start, end));
  return FWideValue.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
}

// In 8-bit mode the text 1252 can hold is stored, one "?" for each
// character it lacks: never a byte of some other character.
void TCustomEdit::ReplaceRangeW(int start, int end, const WideString& s) {
  if (!FWide) {
    ReplaceRange(start, end, WideToAnsi(s));
    return;
  }
  FWideValue.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), s);
  FValue.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), AnsiView(s));
  FSumValidTo = std::min(FSumValidTo, start);
}

void TCustomEdit::SetWideMode(bool v) {
  if (v == FWide) return;
  if (v) {
    if (auto* memo = dynamic_cast<TCustomMemo*>(this)) {
      memo->FRowsW.clear();
      for (const AnsiString& r : memo->FRows) memo->FRowsW.push_back(AnsiToWide(r));
    } else {
      FWideValue = AnsiToWide(FValue);
    }
    FUndoWide = AnsiToWide(FUndoText);
  } else {
    if (auto* memo = dynamic_cast<TCustomMemo*>(this)) memo->FRowsW.clear();
    FWideValue.clear();
    FUndoWide.clear();
  }
  FWide = v;
  if (HandleAllocated()) SetWindowUnicode(FHandle, v);
  FSumValidTo = 0;
  FAdvanceW.clear();
  Invalidate();
}

void TCustomEdit::SetWideText(const WideString& s) {
  if (!FWide) {
    SetText(WideToAnsi(s));
    return;
  }
  if (s == GetWideText()) return;
  ReplaceRangeW(0, TextLength(), s);
  FAnchor = FCaret = 0;
  FScrollX = 0;
  FCanUndo = false;
  FModified = false;
  if (!MultiLine()) FText = FValue;
  Perform(CM_TEXTCHANGED, 0, 0);
  TextChanged();
}

void TCustomEdit::SetWideSelText(const WideString& s, bool canUndo) {
  bool oldReadOnly = FReadOnly;
  FReadOnly = false;   // code may replace what the user may not
  UserReplaceW(s);
  FReadOnly = oldReadOnly;
  if (!canUndo) FCanUndo = false;
}

bool TCustomEdit::InsidePair(int pos) const {
  if (!FWide || pos <= 0 || pos >= TextLength()) return false;
  WideString two = WideTextRange(pos - 1, pos + 1);
  return two.size() == 2 && two[0] >= 0xD800 && two[0] <= 0xDBFF && two[1] >= 0xDC00 && two[1] <= 0xDFFF;
}

int TCustomEdit::WideAdvance(int pos) {
  char16_t u = FWideValue[size_t(pos)];
  if (u >= 0xDC00 && u <= 0xDFFF && InsidePair(pos)) return 0;
  TCanvas* c = Canvas();
  // Measured in the edit's font; the colour a paint has set stays.
  auto measure = [&](std::u16string_view t) {
    TColor keep = c->Font->GetColor();
    c->Font->Assign(Font());
    c->Font->SetColor(keep);
    return c->TextWidthW(t);
  };
  if (u >= 0xD800 && u <= 0xDBFF && InsidePair(pos + 1))
    return measure(std::u16string_view(FWideValue).substr(size_t(pos), 2));
  if (FAdvanceW.empty()) FAdvanceW.assign(0x10000, -1);
  int& a = FAdvanceW[u];
  if (a < 0) a = measure(std::u16string_view(&u, 1));
  return a;
}

// Each unit typed into a wide edit goes through the key events as its 1252
// byte, or as 255 when 1252 has none, so handlers written for 8-bit keys
// work; when the key comes back unchanged the real character goes in. A
// character beyond the first plane comes as two units and goes in whole
// when the second arrives.
void TCustomEdit::WMChar(TMessage& m) {
  if (!FWide || m.WParam < 0x80) {
    FPendingHigh = 0;
    TCustomControl::WMChar(m);
    return;
  }
  char16_t u = static_cast<char16_t>(m.WParam);
  if (u >= 0xD800 && u <= 0xDBFF) {
    FPendingHigh = u;
    return;
  }
  WideString typed;
  if (u >= 0xDC00 && u <= 0xDFFF) {
    if (!FPendingHigh) return;   // a lone second half is no character
    typed = {FPendingHigh, u};
  } else {
    typed = WideString(1, u);
  }
  FPendingHigh = 0;
  int stand = typed.size() == 1 ? UnicodeToAnsiChar(u) : -1;
  FTypedWide = typed;
  FTypedStandIn = static_cast<char>(stand >= 0 ? stand : 255);
  m.WParam = static_cast<unsigned char>(FTypedStandIn);
  TCustomControl::WMChar(m);
  FTypedWide.clear();
}

// The running sums of the characters' advances: text is drawn glyph by glyph
// at whole-pixel advances, so the width of any stretch is a difference of two
// sums, and typing at the end of a long value costs no more than in a short
// one. The advances are taken once per font.
const std::vector<int>& TCustomEdit::AdvanceSums() {
  if (!FAdvValid) {
    FAdvanceW.clear();
    TCanvas* c = Canvas();
    c->Font->Assign(Font());
    for (int b = 0; b < 256; ++b) {
      char ch = static_cast<char>(b);
      FAdvance[b] = c->TextWidth(std::string_view(&ch, 1));
    }
    FAdvValid = true;
    FSumValidTo = 0;
  }
  int n = TextLength();
  FSum.resize(static_cast<size_t>(n) + 1);
  FSum[0] = 0;
  int from = std::clamp(FSumValidTo, 0, n);
  if (FWide && !FPasswordChar) {
    // The first unit of a pair is measured again when its second arrives.
    if (from > 0 && InsidePair(from)) --from;
    for (int i = from; i < n; ++i) FSum[size_t(i) + 1] = FSum[size_t(i)] + WideAdvance(i);
  } else {
    for (int i = from; i < n; ++i) {
      unsigned char ch = FPasswordChar ? static_cast<unsigned char>(FPasswordChar) : static_cast<unsigned char>(FValue[size_t(i)]);
      FSum[size_t(i) + 1] = FSum[size_t(i)] + FAdvance[ch];
    }
  }
  FSumValidTo = n;
  return FSum;
}

// Setting the text by code replaces it whole, puts the caret at the start
// and, like the platform's edit, reports the change at once. Setting the
// same text again changes nothing and reports nothing.
void TCustomEdit::SetText(const AnsiString& s) {
  if (FWide) {
    SetWideText(AnsiToWide(s));
    return;
  }
  if (s == WindowText()) return;
  ReplaceRange(0, TextLength(), s);
  FAnchor = FCaret = 0;
  FScrollX = 0;
  FCanUndo = false;
  FModified = false;
  if (!MultiLine()) FText = FValue;
  Perform(CM_TEXTCHANGED, 0, 0);
  TextChanged();
}

void TCustomEdit::WMSetText(TMessage& m) {
  // The window's own text, whatever a derived SetText makes of a value.
  const AnsiString* t = reinterpret_cast<const AnsiString*>(m.LParam);
  TCustomEdit::SetText(t ? *t : AnsiString());
  m.Result = 1;
}

void TCustomEdit::TextChanged() {
  if (!MultiLine()) FText = FValue;
  Invalidate();
  UpdateCaret();
  // As the platform's edit: EN_CHANGE goes to the parent window at once,
  // which reflects it back as CN_COMMAND, so the parent and a derived
  // edit's CNCommand each see the change before Change runs.
  HWND parent = HandleAllocated() ? GetParent(FHandle) : nullptr;
  if (parent)
    SendMessage(parent, WM_COMMAND, MakeLong(static_cast<WORD>(GetDlgCtrlID(FHandle)), EN_CHANGE),
                reinterpret_cast<LPARAM>(FHandle));
  else
    Perform(CN_COMMAND, MakeLong(0, EN_CHANGE), 0);
}

void TCustomEdit::CNCommand(TMessage& m) {
  if (HiWord(static_cast<DWORD>(m.WParam)) == EN_CHANGE) Change();
  else DefaultHandler(m);
}

void TCustomEdit::Change() {
  if (OnChange) OnChange(this);
}

int TCustomEdit::SelStart() const { return std::min(FAnchor, FCaret); }
int TCustomEdit::SelLength() const { return std::abs(FCaret - FAnchor); }

void TCustomEdit::SetSelStart(int v) { SetSelection(v, v); }

void TCustomEdit::SetSelLength(int v) {
  int s = SelStart();
  SetSelection(s, s + std::max(v, 0));
}

void TCustomEdit::SetSelection(int anchor, int caret) {
  int n = TextLength();
  anchor = std::clamp(anchor, 0, n);
  caret = std::clamp(caret, 0, n);
  // Never between the two halves of a character.
  if (InsidePair(anchor)) ++anchor;
  if (InsidePair(caret)) caret += caret < anchor ? -1 : 1;
  if (anchor == FAnchor && caret == FCaret) return;
  FAnchor = anchor;
  FCaret = caret;
  Invalidate();
  UpdateCaret();
}

AnsiString TCustomEdit::SelText() const { return TextRange(SelStart(), SelStart() + SelLength()); }

void TCustomEdit::SaveUndo() {
  FUndoText = WindowText();
  if (FWide) FUndoWide = GetWideText();
  FUndoAnchor = FAnchor;
  FUndoCaret = FCaret;
  FCanUndo = true;
}

int TCustomEdit::StepLeft(int pos) const {
  if (pos <= 0) return 0;
  return InsidePair(pos - 1) ? pos - 2 : pos - 1;
}

int TCustomEdit::StepRight(int pos) const {
  if (pos >= TextLength()) return pos;
  return InsidePair(pos + 1) ? pos + 2 : pos + 1;
}

void TCustomEdit::SetSelText(const AnsiString& s) {
  int start = SelStart();
  SaveUndo();
  int before = TextLength() - SelLength();
  ReplaceRange(start, start + SelLength(), s);
  FAnchor = FCaret = start + (TextLength() - before);
  FModified = true;
  TextChanged();
}

void TCustomEdit::SelectAll() { SetSelection(0, TextLength()); }

void TCustomEdit::ClearSelection() {
  if (SelLength() > 0 && !FReadOnly) UserReplace("");
}

void TCustomEdit::CopyToClipboard() {
  // A password never leaves the edit.
  if (SelLength() > 0 && !FPasswordChar) {
    if (FWide) Clipboard()->SetAsWideText(WideSelText());
    else Clipboard()->SetAsText(SelText());
  }
}

void TCustomEdit::CutToClipboard() {
  if (FReadOnly || FPasswordChar) return;
  CopyToClipboard();
  ClearSelection();
}

void TCustomEdit::PasteFromClipboard() {
  if (FReadOnly) return;
  if (FWide) {
    // The text whole: an 8-bit detour would leave a "?" for every character
    // 1252 lacks.
    WideString w = Clipboard()->AsWideText();
    size_t cut = MultiLine() ? WideString::npos : w.find_first_of(u"\r\n");
    if (cut != WideString::npos) w.resize(cut);
    UserReplaceW(w);
    return;
  }
  AnsiString t = Clipboard()->AsText();
  if (!MultiLine()) {
    // One line only: the first line of what was copied.
    size_t cut = t.find_first_of("\r\n");
    if (cut != AnsiString::npos) t.resize(cut);
  }
  UserReplace(t);
}

void TCustomEdit::Undo() {
  if (!FCanUndo) return;
  AnsiString redo = WindowText();
  WideString redoWide = FWide ? GetWideText() : WideString();
  int a = FAnchor, c = FCaret;
  if (FWide) ReplaceRangeW(0, TextLength(), FUndoWide);
  else ReplaceRange(0, TextLength(), FUndoText);
  FAnchor = FUndoAnchor;
  FCaret = FUndoCaret;
  FUndoText = redo;
  FUndoWide = redoWide;
  FUndoAnchor = a;
  FUndoCaret = c;
  FModified = true;
  TextChanged();
}

void TCustomEdit::SetMaxLength(int v) { FMaxLength = std::max(v, 0); }

void TCustomEdit::SetReadOnly(bool v) {
  FReadOnly = v;
  Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
  FCharCase = c;
  if (c == ecNormal) return;
  if (FWide) {
    WideString t = c == ecUpperCase ? WideUpperCase(GetWideText()) : WideLowerCase(GetWideText());
    if (t != GetWideText()) {
      int a = FAnchor, cp = FCaret;
      SetWideText(t);
      SetSelection(a, cp);
    }
    return;
  }
  AnsiString t = c == ecUpperCase ? AnsiUpperCase(WindowText()) : AnsiLowerCase(WindowText());
  if (t != WindowText()) {
    int a = FAnchor, cp = FCaret;
    SetText(t);
    SetSelection(a, cp);
  }
}

void TCustomEdit::SetPasswordChar(char c) {
  FPasswordChar = c;
  FSumValidTo = 0;
  Invalidate();
}

void TCustomEdit::SetBorderStyle(TBorderStyle b) {
  if (b == FBorderStyle) return;
  FBorderStyle = b;
  if (HandleAllocated()) RecreateWnd();
}

void TCustomEdit::UserReplaceW(const WideString& sIn) {
  if (!FWide) {
    UserReplace(WideToAnsi(sIn));
    return;
  }
  if (FReadOnly) return;
  WideString s = sIn;
  if (FCharCase == ecUpperCase) s = WideUpperCase(s);
  if (FCharCase == ecLowerCase) s = WideLowerCase(s);
  int start = SelStart(), len = SelLength();
  if (FMaxLength > 0) {
    int room = FMaxLength - (TextLength() - len);
    if (room <= 0 && !s.empty()) {
      MessageBeep(0);
      return;
    }
    if (static_cast<int>(s.size()) > room) {
      size_t keep = static_cast<size_t>(std::max(room, 0));
      // A character is kept whole or not at all.
      if (keep > 0 && s[keep - 1] >= 0xD800 && s[keep - 1] <= 0xDBFF) --keep;
      s.resize(keep);
    }
  }
  if (s.empty() && len == 0) return;
  SaveUndo();
  ReplaceRangeW(start, start + len, s);
  FAnchor = FCaret = start + static_cast<int>(s.size());
  FModified = true;
  TextChanged();
}

void TCustomEdit::UserReplace(const AnsiString& sIn) {
  if (FWide) {
    UserReplaceW(AnsiToWide(sIn));
    return;
  }
  if (FReadOnly) return;
  AnsiString s = sIn;
  if (FCharCase == ecUpperCase) s = AnsiUpperCase(s);
  if (FCharCase == ecLowerCase) s = AnsiLowerCase(s);
  int start = SelStart(), len = SelLength();
  if (FMaxLength > 0) {
    int room = FMaxLength - (TextLength() - len);
    if (room <= 0 && !s.empty()) {
      MessageBeep(0);
      return;
    }
    if (static_cast<int>(s.size()) > room) s.resize(static_cast<size_t>(std::max(room, 0)));
  }
  if (s.empty() && len == 0) return;
  SaveUndo();
  ReplaceRange(start, start + len, s);
  FAnchor = FCaret = start + static_cast<int>(s.size());
  FModified = true;
  TextChanged();
}

void TCustomEdit::MoveCaret(int pos, bool extend) {
  SetSelection(extend ? FAnchor : pos, pos);
}

int TCustomEdit::WordStart(int pos) const {
  AnsiString t = WindowText();
  while (pos > 0 && !IsWordChar(static_cast<unsigned char>(t[size_t(pos - 1)]))) --pos;
  while (pos > 0 && IsWordChar(static_cast<unsigned char>(t[size_t(pos - 1)]))) --pos;
  return pos;
}

int TCustomEdit::WordEnd(int pos) const {
  AnsiString t = WindowText();
  int n = static_cast<int>(t.size());
  while (pos < n && IsWordChar(static_cast<unsigned char>(t[size_t(pos)]))) ++pos;
  while (pos < n && !IsWordChar(static_cast<unsigned char>(t[size_t(pos)]))) ++pos;
  return pos;
}

void TCustomEdit::Dispatch(TMessage& m) {
  if ((m.Msg >= EM_GETSEL && m.Msg <= EM_CHARFROMPOS) || m.Msg == WM_CLEAR || m.Msg == WM_UNDO ||
      m.Msg == WM_GETTEXTLENGTH) {
    EMMessage(m);
    return;
  }
  if (m.Msg == EM_SHOWBALLOONTIP || m.Msg == EM_HIDEBALLOONTIP) {
    EMBalloon(m);
    return;
  }
  if (FBalloon.Shown && (m.Msg == WM_KEYDOWN || m.Msg == WM_KILLFOCUS)) {
    TMessage hide{};
    hide.Msg = EM_HIDEBALLOONTIP;
    EMBalloon(hide);
  }
  if (m.Msg == CN_CTLCOLOREDIT) {
    CNCtlColorEdit(m);
    return;
  }
  if (m.Msg == CN_CTLCOLORSTATIC) {
    CNCtlColorStatic(m);
    return;
  }
  TCustomControl::Dispatch(m);
}

void TCustomEdit::EMMessage(TMessage& m) {
  m.Result = 0;
  switch (m.Msg) {
    case EM_GETSEL: {
      if (m.WParam) *reinterpret_cast<DWORD*>(m.WParam) = static_cast<DWORD>(SelStart());
      if (m.LParam) *reinterpret_cast<DWORD*>(m.LParam) = static_cast<DWORD>(SelStart() + SelLength());
      m.Result = static_cast<LRESULT>(MakeLong(static_cast<WORD>(std::min(SelStart(), 0xFFFF)),
                                               static_cast<WORD>(std::min(SelStart() + SelLength(), 0xFFFF))));
      break;
    }
    case EM_SETSEL: {
      int a = static_cast<int>(m.WParam), c = static_cast<int>(m.LParam);
      // -1 as the start removes the selection; -1 as the end selects to the end.
      if (a == -1) {
        SetSelection(FCaret, FCaret);
        break;
      }
      if (c == -1) c = TextLength();
      SetSelection(a, c);
      break;
    }
    case EM_REPLACESEL: {
      if (FWide) {
        // A Unicode window's text messages carry UTF-16.
        const char16_t* w = reinterpret_cast<const char16_t*>(m.LParam);
        SetWideSelText(w ? WideString(w) : WideString(), m.WParam != 0);
        break;
      }
      const char* s = reinterpret_cast<const char*>(m.LParam);
      bool oldReadOnly = FReadOnly;
      FReadOnly = false;   // code may replace what the user may not
      UserReplace(s ? s : "");
      FReadOnly = oldReadOnly;
      if (!m.WParam) FCanUndo = false;
      break;
    }
    case EM_SCROLLCARET: ScrollCaret(); m.Result = 1; break;
    case EM_GETRECT: {
      if (m.LParam) *reinterpret_cast<TRect*>(m.LParam) = TextRect();
      break;
    }
    case EM_SETRECT:
    case EM_SETRECTNP: {
      // A null rectangle gives the default back.
      const TRect* r = reinterpret_cast<const TRect*>(m.LParam);
      FHasFormatRect = r != nullptr;
      if (r) FFormatRect = *r;
      FScrollX = 0;
      if (m.Msg == EM_SETRECT) Invalidate();
      UpdateCaret();
      break;
    }
    case EM_LIMITTEXT: SetMaxLength(static_cast<int>(m.WParam)); break;
    case EM_SETREADONLY: SetReadOnly(m.WParam != 0); m.Result = 1; break;
    case EM_GETMODIFY: m.Result = FModified; break;
    case EM_SETMODIFY: FModified = m.WParam != 0; break;
    case EM_CANUNDO: m.Result = FCanUndo; break;
    case EM_UNDO:
    case WM_UNDO: m.Result = FCanUndo; Undo(); break;
    case EM_EMPTYUNDOBUFFER: FCanUndo = false; break;
    case EM_GETLINECOUNT: m.Result = LineCount(); break;
    case EM_LINEINDEX: {
      int line = static_cast<int>(m.WParam);
      m.Result = LineIndex(line == -1 ? LineFromChar(FCaret) : line);
      break;
    }
    case EM_LINELENGTH: {
      int pos = static_cast<int>(m.WParam);
      m.Result = LineLength(LineFromChar(pos == -1 ? FCaret : pos));
      break;
    }
    case EM_LINEFROMCHAR: {
      int pos = static_cast<int>(m.WParam);
      m.Result = LineFromChar(pos == -1 ? FCaret : pos);
      break;
    }
    case EM_GETFIRSTVISIBLELINE: {
      auto* memo = dynamic_cast<TCustomMemo*>(this);
      m.Result = memo ? memo->TopLine() : 0;
      break;
    }
    case EM_SETPASSWORDCHAR: SetPasswordChar(static_cast<char>(m.WParam)); break;
    case EM_GETPASSWORDCHAR: m.Result = static_cast<unsigned char>(FPasswordChar); break;
    case EM_POSFROMCHAR: {
      TPoint p = PosToClient(static_cast<int>(m.WParam));
      m.Result = static_cast<LRESULT>(MakeLong(static_cast<WORD>(p.X), static_cast<WORD>(p.Y)));
      break;
    }
    case EM_CHARFROMPOS: {
      TPoint p = Point(static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi()));
      int pos = ClientToPos(p);
      m.Result = static_cast<LRESULT>(MakeLong(static_cast<WORD>(pos), static_cast<WORD>(LineFromChar(pos))));
      break;
    }
    case EM_GETLINE: {
      // The buffer's first word holds its size on the way in.
      char* buf = reinterpret_cast<char*>(m.LParam);
      int line = static_cast<int>(m.WParam);
      if (!buf || line < 0 || line >= LineCount()) break;
      int cap = static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8);
      int start = LineIndex(line);
      AnsiString t = TextRange(start, start + LineLength(line));
      int n = std::min(cap, static_cast<int>(t.size()));
      std::copy_n(t.data(), n, buf);
      m.Result = n;
      break;
    }
    case WM_CLEAR: ClearSelection(); break;
    case WM_GETTEXTLENGTH: m.Result = TextLength(); break;
    default: DefaultHandler(m); break;
  }
}

void TCustomEdit::EMBalloon(TMessage& m) {
  m.Result = 0;
  if (m.Msg == EM_HIDEBALLOONTIP) {
    if (FBalloonWindow) FBalloonWindow->HideBalloon();
    m.Result = FBalloon.Shown ? 1 : 0;
    FBalloon.Shown = false;
    return;
  }
  // The record says how much of itself there is: a short one is refused.
  const auto* tip = reinterpret_cast<const EDITBALLOONTIP*>(m.LParam);
  if (!tip || tip->cbStruct < sizeof(EDITBALLOONTIP)) return;
  FBalloon.Title = tip->pszTitle ? WideString(tip->pszTitle) : WideString();
  FBalloon.Text = tip->pszText ? WideString(tip->pszText) : WideString();
  FBalloon.Icon = tip->ttiIcon;
  FBalloon.Shown = true;
  if (HandleAllocated()) {
    // The balloon window draws the icon beside the title itself.
    if (!FBalloonWindow) FBalloonWindow = New<TToolTipWindow>(this);
    FBalloonWindow->ShowBalloon(ClientToScreen(TPoint{ClientWidth() / 2, ClientHeight()}), WideToAnsi(FBalloon.Title),
                                WideToAnsi(FBalloon.Text), FBalloon.Icon);
  }
  m.Result = 1;
}

void TCustomEdit::WMCut(TMessage& m) {
  (void)m;
  CutToClipboard();
}

void TCustomEdit::WMCopy(TMessage& m) {
  (void)m;
  CopyToClipboard();
}

void TCustomEdit::WMPaste(TMessage& m) {
  (void)m;
  PasteFromClipboard();
}

void TCustomEdit::WMGetDlgCode(TMessage& m) {
  m.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
}

void TCustomEdit::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  // As the platform's edit: a new size gives the default rectangle back;
  // an edit that keeps its own sets it again after sizing.
  FHasFormatRect = false;
  FScrollX = 0;
  ScrollCaret();
}

void TCustomEdit::CMFontChanged(TMessage& m) {
  TCustomControl::CMFontChanged(m);
  FLineHeight = 0;
  FAdvValid = false;
  if (FHasCaret) {
    DestroyCaret();
    FHasCaret = false;
    if (Focused()) {
      CreateCaret(Handle(), nullptr, 1, LineHeight());
      FHasCaret = true;
      ShowCaret(Handle());
    }
  }
  Invalidate();
  UpdateCaret();
}

void TCustomEdit::CMEnabledChanged(TMessage& m) {
  TCustomControl::CMEnabledChanged(m);
  Invalidate();
}

void TCustomEdit::WMSetFocus(TMessage& m) {
  TCustomControl::WMSetFocus(m);
  if (!HandleAllocated()) return;
  CreateCaret(Handle(), nullptr, 1, LineHeight());
  FHasCaret = true;
  UpdateCaret();
  ShowCaret(Handle());
  Invalidate();
}

void TCustomEdit::WMKillFocus(TMessage& m) {
  TCustomControl::WMKillFocus(m);
  if (FHasCaret) {
    DestroyCaret();
    FHasCaret = false;
  }
  Invalidate();
}

// Entering by the keyboard selects the whole text when AutoSelect is set;
// a click places the caret instead (the mouse-down comes after).
void TCustomEdit::DoEnter() {
  if (AutoSelect && !MultiLine() && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomControl::DoEnter();
}

int TCustomEdit::LineHeight() {
  if (FLineHeight == 0) {
    TCanvas* c = Canvas();
    c->Font->Assign(Font());
    TEXTMETRICA tm{};
    GetTextMetricsA(c->GetHandle(), &tm);
    FLineHeight = std::max(1, static_cast<int>(tm.tmHeight));
  }
  return FLineHeight;
}

TRect TCustomEdit::TextRect() const {
  if (FHasFormatRect) return FFormatRect;
  TRect r = ClientRect();
  return Rect(r.Left + FMarginLeft, r.Top + 1, r.Right - FMarginRight, r.Bottom - 1);
}

// Aligned text that fits stands still; text wider than the rectangle
// scrolls as left-aligned text does, so the caret can reach every part.
int TCustomEdit::AlignShift(int textWidth) const {
  if (MultiLine() || FStyleAlignment == taLeftJustify) return 0;
  int room = TextRect().Width() - 1 - textWidth;
  if (room <= 0) return 0;
  return FStyleAlignment == taRightJustify ? room : room / 2;
}

AnsiString TCustomEdit::DisplayText(int start, int end) const {
  if (FPasswordChar) return AnsiString(static_cast<size_t>(end - start), FPasswordChar);
  return TextRange(start, end);
}

TPoint TCustomEdit::PosToClient(int pos) {
  TRect tr = TextRect();
  const std::vector<int>& sum = AdvanceSums();
  int x = sum[size_t(std::clamp(pos, 0, TextLength()))];
  int y = tr.Top + std::max(0, (tr.Height() - LineHeight()) / 2);
  int shift = FStyleAlignment == taLeftJustify ? 0 : AlignShift(sum.back());
  return Point(tr.Left + shift + x - FScrollX, y);
}

// The character boundary nearest to x: each character's middle decides.
int TCustomEdit::ClientToPos(TPoint p) {
  TRect tr = TextRect();
  const std::vector<int>& sum = AdvanceSums();
  int n = TextLength();
  int shift = FStyleAlignment == taLeftJustify ? 0 : AlignShift(sum.back());
  int x = p.X - tr.Left - shift + FScrollX;
  if (x <= 0) return 0;
  // The first character whose middle lies right of x.
  int lo = 0, hi = n;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    int a = sum[size_t(mid)], b = sum[size_t(mid) + 1];
    if (x < (a + b) / 2 + ((a + b) % 2)) hi = mid;
    else lo = mid + 1;
  }
  return lo;
}

void TCustomEdit::ScrollCaret() {
  if (!HandleAllocated()) return;
  TRect tr = TextRect();
  int x = AdvanceSums()[size_t(std::clamp(FCaret, 0, TextLength()))];
  int w = std::max(1, tr.Width() - 1);
  int old = FScrollX;
  // Jump by a quarter of the width so that typing at the edge does not
  // scroll on every key.
  if (x - FScrollX > w) FScrollX = x - w + w / 4;
  if (x < FScrollX) FScrollX = std::max(0, x - w / 4);
  FScrollX = std::max(0, FScrollX);
  if (old != FScrollX) Invalidate();
}

void TCustomEdit::UpdateCaret() {
  if (!HandleAllocated()) return;
  ScrollCaret();
  if (FHasCaret) {
    TPoint p = PosToClient(FCaret);
    SetCaretPos(p.X, p.Y);
  }
}

void TCustomEdit::CNCtlColorEdit(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  SetTextColor(dc, ColorToRGB(Font()->GetColor()));
  SetBkColor(dc, ColorToRGB(Color()));
  SetBkMode(dc, OPAQUE);
  m.Result = 1;
}

void TCustomEdit::CNCtlColorStatic(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  SetTextColor(dc, ColorToRGB(Enabled() ? Font()->GetColor() : clGrayText));
  SetBkColor(dc, ColorToRGB(Enabled() ? Color() : clBtnFace));
  SetBkMode(dc, OPAQUE);
  m.Result = 1;
}

void TCustomEdit::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Font->Assign(Font());
  HDC dc = c->GetHandle();
  Perform((FReadOnly || !Enabled()) ? CN_CTLCOLORSTATIC : CN_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
          reinterpret_cast<LPARAM>(FHandle));
  TColor textColor = static_cast<TColor>(GetTextColor(dc));
  TColor back = static_cast<TColor>(GetBkColor(dc));
  bool transparent = GetBkMode(dc) == TRANSPARENT;
  if (!transparent) {
    c->Brush->SetStyle(bsSolid);
    c->Brush->SetColor(back);
    c->FillRect(r);
  }
  c->Font->SetColor(textColor);
  TRect tr = TextRect();
  int save = SaveDC(c->GetHandle());
  IntersectClipRect(c->GetHandle(), tr.Left, tr.Top, tr.Right, tr.Bottom);
  int y = tr.Top + std::max(0, (tr.Height() - LineHeight()) / 2);
  const std::vector<int>& sum = AdvanceSums();
  int x = tr.Left - FScrollX;
  if (FStyleAlignment != taLeftJustify) x += AlignShift(sum.back());
  bool showSel = SelLength() > 0 && (Focused() || !HideSelection);
  int n = TextLength();
  // Only the characters that show are drawn: from the last one starting
  // left of the rectangle to the first one starting right of it.
  int first = static_cast<int>(std::upper_bound(sum.begin(), sum.end(), tr.Left - x) - sum.begin()) - 1;
  int last = static_cast<int>(std::lower_bound(sum.begin(), sum.end(), tr.Right - x) - sum.begin());
  first = std::clamp(first, 0, n);
  last = std::clamp(last, first, n);
  int s = std::clamp(SelStart(), first, last), e = std::clamp(SelStart() + SelLength(), first, last);
  if (!showSel) s = e = last;
  c->Brush->SetStyle(bsClear);
  auto draw = [&](int at, int from, int to) {
    if (FWide && !FPasswordChar) c->TextOutW(at, y, std::u16string_view(FWideValue).substr(size_t(from), size_t(to - from)));
    else c->TextOut(at, y, DisplayText(from, to));
  };
  draw(x + sum[size_t(first)], first, s);
  if (showSel) {
    int x1 = x + sum[size_t(s)], x2 = x + sum[size_t(e)];
    c->Brush->SetStyle(bsSolid);
    c->Brush->SetColor(clHighlight);
    c->FillRect(Rect(x1, y, x2, y + LineHeight()));
    c->Brush->SetStyle(bsClear);
    TColor old = c->Font->GetColor();
    c->Font->SetColor(clHighlightText);
    draw(x1, s, e);
    c->Font->SetColor(old);
    draw(x2, e, last);
  }
  RestoreDC(c->GetHandle(), save);
}

void TCustomEdit::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  if (key == 0) return;
  bool ext = shift & ssShift;
  bool ctrl = shift & ssCtrl;
  switch (key) {
    case VK_LEFT: {
      if (!ext && SelLength() > 0) MoveCaret(SelStart(), false);
      else MoveCaret(ctrl ? WordStart(FCaret) : StepLeft(FCaret), ext);
      break;
    }
    case VK_RIGHT: {
      if (!ext && SelLength() > 0) MoveCaret(SelStart() + SelLength(), false);
      else MoveCaret(ctrl ? WordEnd(FCaret) : StepRight(FCaret), ext);
      break;
    }
    case VK_HOME: {
      int line = LineFromChar(FCaret);
      MoveCaret(ctrl ? 0 : LineIndex(line), ext);
      break;
    }
    case VK_END: {
      int line = LineFromChar(FCaret);
      MoveCaret(ctrl ? TextLength() : LineIndex(line) + LineLength(line), ext);
      break;
    }
    case VK_DELETE: {
      if (FReadOnly) break;
      if (ext) {
        Perform(WM_CUT, 0, 0);
      } else {
        if (SelLength() == 0) SetSelection(FCaret, ctrl ? WordEnd(FCaret) : StepRight(FCaret));
        ClearSelection();
      }
      break;
    }
    case VK_INSERT: {
      if (ctrl) Perform(WM_COPY, 0, 0);
      else if (ext) Perform(WM_PASTE, 0, 0);
      break;
    }
    default: return;
  }
  key = 0;
}

void TCustomEdit::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  unsigned char k = static_cast<unsigned char>(key);
  switch (k) {
    case 0: return;
    case 1: SelectAll(); break;                 // Ctrl+A
    // The clipboard keys go out as messages, so a derived edit's WMCopy,
    // WMPaste or WMCut decides what happens.
    case 3: Perform(WM_COPY, 0, 0); break;      // Ctrl+C
    case 22: Perform(WM_PASTE, 0, 0); break;    // Ctrl+V
    case 24: Perform(WM_CUT, 0, 0); break;      // Ctrl+X
    case 26: Undo(); break;                     // Ctrl+Z
    case 8: {                                   // Backspace
      if (FReadOnly) break;
      if (SelLength() == 0) {
        bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
        SetSelection(ctrl ? WordStart(FCaret) : StepLeft(FCaret), FCaret);
      }
      ClearSelection();
      break;
    }
    case '\r': {
      if (MultiLine() && WantReturns()) UserReplace("\r\n");
      else return;   // the form's default button may want it
      break;
    }
    case '\t': {
      if (MultiLine() && dynamic_cast<TCustomMemo*>(this)->WantTabs) UserReplace("\t");
      else return;
      break;
    }
    default:
      if (k < 32 || k == 127) return;
      // The stand-in of a wide character that came back unchanged.
      if (!FTypedWide.empty() && key == FTypedStandIn) UserReplaceW(FTypedWide);
      else UserReplace(AnsiString(1, key));
      break;
  }
  key = 0;
}

void TCustomEdit::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft) {
    if (CanFocus() && !Focused()) SetFocus();
    SetMouseCapture(true);
    if (!(s & ssDouble)) {
      int pos = ClientToPos(Point(x, y));
      MoveCaret(pos, s & ssShift);
      FSelecting = true;
    }
  }
  TCustomControl::MouseDown(b, s, x, y);
}

void TCustomEdit::MouseMove(TShiftState s, int x, int y) {
  if (FSelecting && (s & ssLeft)) MoveCaret(ClientToPos(Point(x, y)), true);
  TCustomControl::MouseMove(s, x, y);
}

void TCustomEdit::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (b == mbLeft) {
    FSelecting = false;
    SetMouseCapture(false);
  }
  TCustomControl::MouseUp(b, s, x, y);
}

void TCustomEdit::DblClick() {
  FSelecting = false;
  AnsiString t = WindowText();
  int start = FCaret, end = FCaret;
  while (start > 0 && IsWordChar(static_cast<unsigned char>(t[size_t(start - 1)]))) --start;
  while (end < static_cast<int>(t.size()) && IsWordChar(static_cast<unsigned char>(t[size_t(end)]))) ++end;
  SetSelection(start, end);
  TCustomControl::DblClick();
}

// ---- TMemoStrings ----------------------------------------------------------------------

// The memo keeps one more row than it has lines when its text ends in a line
// break: that last, empty row is where the caret goes after the last line.
int TMemoStrings::Count() const {
  const auto& rows = FMemo->FRows;
  int n = static_cast<int>(rows.size());
  return rows.back().empty() ? n - 1 : n;
}

AnsiString TMemoStrings::Get(int i) const {
  if (i < 0 || i >= Count()) throw EStringListError("List index out of bounds (" + IntToStr(i) + ")");
  return FMemo->FRows[static_cast<size_t>(i)];
}

void TMemoStrings::Put(int i, const AnsiString& s) {
  if (i < 0 || i >= Count()) throw EStringListError("List index out of bounds (" + IntToStr(i) + ")");
  auto& row = FMemo->FRows[static_cast<size_t>(i)];
  FMemo->FTextLength += static_cast<int>(s.size()) - static_cast<int>(row.size());
  row = s;
  if (FMemo->FWide) FMemo->FRowsW[size_t(i)] = AnsiToWide(s);
  FMemo->LinesChanged(i);
}

void TMemoStrings::Insert(int i, const AnsiString& s) {
  int n = Count();
  if (i < 0 || i > n) throw EStringListError("List index out of bounds (" + IntToStr(i) + ")");
  auto& rows = FMemo->FRows;
  // A line break inside s would make more lines than one; keep it one line.
  AnsiString line = s;
  for (char& ch : line)
    if (ch == '\r' || ch == '\n') ch = ' ';
  auto& wide = FMemo->FRowsW;
  bool w = FMemo->FWide;
  if (i == n) {
    if (rows.back().empty()) {
      rows.back() = line;
      rows.emplace_back();
      if (w) {
        wide.back() = AnsiToWide(line);
        wide.emplace_back();
      }
      FMemo->FTextLength += static_cast<int>(line.size()) + 2;
    } else {
      rows.push_back(line);
      rows.emplace_back();
      if (w) {
        wide.push_back(AnsiToWide(line));
        wide.emplace_back();
      }
      FMemo->FTextLength += static_cast<int>(line.size()) + 4;
    }
  } else {
    rows.insert(rows.begin() + i, line);
    if (w) wide.insert(wide.begin() + i, AnsiToWide(line));
    FMemo->FTextLength += static_cast<int>(line.size()) + 2;
  }
  FMemo->LinesChanged(i);
  // The platform's memo inserts a line as a replaced selection at that
  // place: the caret ends after it and the pane scrolls to show it, so a
  // log's last line is in view without being asked for.
  if (FMemo->FUpdating == 0) {
    FMemo->FAnchor = FMemo->FCaret = std::min(FMemo->LineIndex(i) + FMemo->LineLength(i) + 2, FMemo->FTextLength);
    FMemo->ScrollCaret();
    FMemo->UpdateCaret();
  }
}

int TMemoStrings::Add(const AnsiString& s) {
  int n = Count();
  Insert(n, s);
  return n;
}

void TMemoStrings::Delete(int i) {
  if (i < 0 || i >= Count()) throw EStringListError("List index out of bounds (" + IntToStr(i) + ")");
  auto& rows = FMemo->FRows;
  int removed = static_cast<int>(rows[size_t(i)].size()) + 2;
  rows.erase(rows.begin() + i);
  if (FMemo->FWide) FMemo->FRowsW.erase(FMemo->FRowsW.begin() + i);
  if (rows.empty()) {
    rows.emplace_back();
    if (FMemo->FWide) FMemo->FRowsW.emplace_back();
    removed -= 2;
  }
  FMemo->FTextLength -= removed;
  if (FMemo->FTextLength < 0) FMemo->FTextLength = 0;
  FMemo->LinesChanged(i);
}

void TMemoStrings::Clear() {
  FMemo->FRows.assign(1, AnsiString());
  if (FMemo->FWide) FMemo->FRowsW.assign(1, WideString());
  FMemo->FTextLength = 0;
  FMemo->LinesChanged(0);
}

void TMemoStrings::SetUpdateState(bool updating) {
  if (updating) {
    ++FMemo->FUpdating;
  } else if (--FMemo->FUpdating == 0) {
    FMemo->LinesChanged(FMemo->LineCount());
  }
}

// ---- TCustomMemo ----------------------------------------------------------------------------

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner) {
  FRows.emplace_back();
  FStarts.push_back(0);
  FStartsValid = 1;
}

void TCustomMemo::Create() {
  TCustomEdit::Create();
  FLines = new TMemoStrings(this);
  SetBounds(0, 0, 185, 89);
}

TCustomMemo::~TCustomMemo() { delete FLines; }

void TCustomMemo::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) params.Style |= WS_VSCROLL;
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) params.Style |= WS_HSCROLL;
}

void TCustomMemo::CreateWnd() {
  TCustomEdit::CreateWnd();
  UpdateScrollBars();
}

void TCustomMemo::SetWordWrap(bool v) {
  if (v == FWordWrap) return;
  FWordWrap = v;
  FRowsFrom = 0;
  FScrollX = 0;
  UpdateScrollBars();
  Invalidate();
}

void TCustomMemo::SetScrollBars(TScrollStyle s) {
  if (s == FScrollBars) return;
  FScrollBars = s;
  if (HandleAllocated()) RecreateWnd();
}

AnsiString TCustomMemo::GetText() const {
  AnsiString t;
  t.reserve(static_cast<size_t>(FTextLength));
  for (size_t i = 0; i < FRows.size(); ++i) {
    if (i) t += "\r\n";
    t += FRows[i];
  }
  return t;
}

void TCustomMemo::EnsureStarts() const {
  FStarts.resize(FRows.size());
  for (int i = std::max(FStartsValid, 1); i < static_cast<int>(FRows.size()); ++i)
    FStarts[size_t(i)] = FStarts[size_t(i - 1)] + static_cast<int>(FRows[size_t(i - 1)].size()) + 2;
  FStarts[0] = 0;
  FStartsValid = static_cast<int>(FRows.size());
}

int TCustomMemo::LineIndex(int line) const {
  if (line < 0 || line >= LineCount()) return -1;
  EnsureStarts();
  return FStarts[size_t(line)];
}

int TCustomMemo::LineFromChar(int pos) const {
  EnsureStarts();
  auto it = std::upper_bound(FStarts.begin(), FStarts.end(), pos);
  return std::max(0, static_cast<int>(it - FStarts.begin()) - 1);
}

int TCustomMemo::LineLength(int line) const {
  if (line < 0 || line >= LineCount()) return 0;
  return static_cast<int>(FRows[size_t(line)].size());
}

int TCustomMemo::StepLeft(int pos) const {
  if (pos <= 0) return 0;
  int line = LineFromChar(pos);
  if (pos == LineIndex(line)) return pos - 2;
  return InsidePair(pos - 1) ? pos - 2 : pos - 1;
}

int TCustomMemo::StepRight(int pos) const {
  if (pos >= FTextLength) return FTextLength;
  int line = LineFromChar(pos);
  if (pos == LineIndex(line) + LineLength(line)) return pos + 2;
  return InsidePair(pos + 1) ? pos + 2 : pos + 1;
}

namespace {
// The text of [start, end) over a memo's lines, each break as CR LF; the
// same for the 8-bit lines and the wide ones.
template <class S>
S RangeOfRows(const std::vector<S>& rows, int l1, int c1, int l2, int c2) {
  using C = typename S::value_type;
  static constexpr C crlf[] = {C('\r'), C('\n'), C(0)};
  if (l1 == l2) return rows[size_t(l1)].substr(size_t(c1), size_t(c2 - c1));
  S t = rows[size_t(l1)].substr(size_t(c1));
  for (int l = l1 + 1; l < l2; ++l) t += crlf + rows[size_t(l)];
  t += crlf + rows[size_t(l2)].substr(0, size_t(c2));
  return t;
}

// The new text cut at CR LF, CR or LF with the head and tail of the lines
// it lands in; each break stores as CR LF.
template <class S>
std::vector<S> PiecesOf(const S& head, const S& s, const S& tail) {
  std::vector<S> pieces(1);
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' || s[i] == '\n') {
      if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
      pieces.emplace_back();
    } else {
      pieces.back() += s[i];
    }
  }
  pieces.front() = head + pieces.front();
  pieces.back() += tail;
  return pieces;
}
}  // namespace

AnsiString TCustomMemo::TextRange(int start, int end) const {
  if (end <= start) return {};
  int l1 = LineFromChar(start), l2 = LineFromChar(end);
  int c1 = std::min(start - FStarts[size_t(l1)], LineLength(l1));
  int c2 = std::min(end - FStarts[size_t(l2)], LineLength(l2));
  return RangeOfRows(FRows, l1, c1, l2, c2);
}

WideString TCustomMemo::WideTextRange(int start, int end) const {
  if (!FWide) return AnsiToWide(TextRange(start, end));
  if (end <= start) return {};
  int l1 = LineFromChar(start), l2 = LineFromChar(end);
  int c1 = std::min(start - FStarts[size_t(l1)], LineLength(l1));
  int c2 = std::min(end - FStarts[size_t(l2)], LineLength(l2));
  return RangeOfRows(FRowsW, l1, c1, l2, c2);
}

void TCustomMemo::ReplaceRangeW(int start, int end, const WideString& s) {
  if (!FWide) {
    ReplaceRange(start, end, WideToAnsi(s));
    return;
  }
  int l1 = LineFromChar(start), l2 = LineFromChar(end);
  int c1 = std::min(start - FStarts[size_t(l1)], LineLength(l1));
  int c2 = std::min(end - FStarts[size_t(l2)], LineLength(l2));
  std::vector<WideString> pieces =
      PiecesOf(FRowsW[size_t(l1)].substr(0, size_t(c1)), s, FRowsW[size_t(l2)].substr(size_t(c2)));
  std::vector<AnsiString> ansi;
  ansi.reserve(pieces.size());
  for (const WideString& p : pieces) ansi.push_back(AnsiView(p));
  int oldLen = 0;
  for (int l = l1; l <= l2; ++l) oldLen += static_cast<int>(FRows[size_t(l)].size()) + 2;
  int newLen = 0;
  for (const auto& p : pieces) newLen += static_cast<int>(p.size()) + 2;
  FRowsW.erase(FRowsW.begin() + l1, FRowsW.begin() + l2 + 1);
  FRowsW.insert(FRowsW.begin() + l1, pieces.begin(), pieces.end());
  FRows.erase(FRows.begin() + l1, FRows.begin() + l2 + 1);
  FRows.insert(FRows.begin() + l1, ansi.begin(), ansi.end());
  FTextLength += newLen - oldLen;
  FStartsValid = std::min(FStartsValid, l1 + 1);
  FRowsFrom = std::min(FRowsFrom, l1);
  UpdateScrollBars();
}

// The canvas holds the memo's font already.
int TCustomMemo::SpanWidth(int line, int from, int len) {
  TCanvas* c = Canvas();
  if (len <= 0) return 0;
  if (FWide) return c->TextWidthW(std::u16string_view(FRowsW[size_t(line)]).substr(size_t(from), size_t(len)));
  return c->TextWidth(std::string_view(FRows[size_t(line)]).substr(size_t(from), size_t(len)));
}

void TCustomMemo::DrawSpan(int x, int y, int line, int from, int len) {
  if (len <= 0) return;
  TCanvas* c = Canvas();
  if (FWide) c->TextOutW(x, y, std::u16string_view(FRowsW[size_t(line)]).substr(size_t(from), size_t(len)));
  else c->TextOut(x, y, std::string_view(FRows[size_t(line)]).substr(size_t(from), size_t(len)));
}

// dx[i]: the width of the span's first i + 1 units.
void TCustomMemo::SpanAdvances(int line, int from, int len, std::vector<int>& dx) const {
  dx.assign(size_t(len) + 1, 0);
  if (len <= 0) return;
  int fit = 0;
  SIZE sz{};
  HDC dc = const_cast<TCustomMemo*>(this)->Canvas()->GetHandle();
  if (FWide)
    GetTextExtentExPointW(dc, FRowsW[size_t(line)].data() + from, len, 0x7FFFFFFF, &fit, dx.data(), &sz);
  else
    GetTextExtentExPointA(dc, FRows[size_t(line)].data() + from, len, 0x7FFFFFFF, &fit, dx.data(), &sz);
}

void TCustomMemo::ReplaceRange(int start, int end, const AnsiString& s) {
  if (FWide) {
    ReplaceRangeW(start, end, AnsiToWide(s));
    return;
  }
  int l1 = LineFromChar(start), l2 = LineFromChar(end);
  int c1 = std::min(start - FStarts[size_t(l1)], LineLength(l1));
  int c2 = std::min(end - FStarts[size_t(l2)], LineLength(l2));
  std::vector<AnsiString> pieces =
      PiecesOf(FRows[size_t(l1)].substr(0, size_t(c1)), s, FRows[size_t(l2)].substr(size_t(c2)));
  int oldLen = 0;
  for (int l = l1; l <= l2; ++l) oldLen += static_cast<int>(FRows[size_t(l)].size()) + 2;
  int newLen = 0;
  for (const auto& p : pieces) newLen += static_cast<int>(p.size()) + 2;
  FRows.erase(FRows.begin() + l1, FRows.begin() + l2 + 1);
  FRows.insert(FRows.begin() + l1, pieces.begin(), pieces.end());
  FTextLength += newLen - oldLen;
  FStartsValid = std::min(FStartsValid, l1 + 1);
  FRowsFrom = std::min(FRowsFrom, l1);
  UpdateScrollBars();
}

// Every change of the lines lands here: the offsets from the first changed
// line on are stale, the caret must stay inside the text, and the memo
// reports the change as its edit would.
void TCustomMemo::LinesChanged(int fromLine) {
  FStartsValid = std::min(FStartsValid, std::max(fromLine, 0) + 1);
  FRowsFrom = std::min(FRowsFrom, std::max(fromLine, 0));
  if (FUpdating > 0) return;
  int n = FTextLength;
  FAnchor = std::min(FAnchor, n);
  FCaret = std::min(FCaret, n);
  UpdateScrollBars();
  TextChanged();
}

int TCustomMemo::VisibleLineCount() { return std::max(1, TextRect().Height() / LineHeight()); }

// Only the lines from the first changed one are broken again, so a log that
// grows by a line costs one line's measuring, not the whole log's.
void TCustomMemo::EnsureRows() const {
  int width = Wraps() ? std::max(1, TextRect().Width()) : 0;
  if (width != FRowsWidth) {
    FRowsWidth = width;
    FRowsFrom = 0;
  }
  int lines = static_cast<int>(FRows.size());
  if (FRowsFrom >= lines && !FVis.empty() && FVis.back().Line == lines - 1) return;
  FRowsFrom = std::min(FRowsFrom, lines);
  auto keep = std::lower_bound(FVis.begin(), FVis.end(), FRowsFrom,
                               [](const TScreenRow& r, int line) { return r.Line < line; });
  FVis.erase(keep, FVis.end());
  TCanvas* c = Canvas();
  if (width) c->Font->Assign(Font());
  std::vector<int> dx;
  for (int line = FRowsFrom; line < lines; ++line) {
    const AnsiString& t = FRows[size_t(line)];
    int n = static_cast<int>(t.size());
    if (!width || n == 0) {
      FVis.push_back({line, 0, n});
      continue;
    }
    SpanAdvances(line, 0, n, dx);
    int start = 0;
    while (start < n) {
      int base = start ? dx[size_t(start - 1)] : 0;
      int end = start;
      while (end < n && dx[size_t(end)] - base <= width) ++end;
      if (end < n) {
        // Back to the last blank that fits; the blanks stay at the end of
        // the row they follow. A word wider than the pane breaks inside.
        int brk = end;
        while (brk > start && t[size_t(brk)] != ' ') --brk;
        if (brk > start) {
          end = brk;
          while (end < n && t[size_t(end)] == ' ') ++end;
        } else if (end == start) {
          end = start + 1;
        }
      }
      FVis.push_back({line, start, end});
      start = end;
    }
  }
  FRowsFrom = lines;
}

// The row that shows pos: a position where a wrapped line breaks belongs to
// the row it begins.
int TCustomMemo::RowOfPos(int pos) const {
  EnsureRows();
  pos = std::clamp(pos, 0, FTextLength);
  int line = LineFromChar(pos);
  int col = std::min(pos - FStarts[size_t(line)], static_cast<int>(FRows[size_t(line)].size()));
  auto first = std::lower_bound(FVis.begin(), FVis.end(), line,
                                [](const TScreenRow& r, int l) { return r.Line < l; });
  int row = static_cast<int>(first - FVis.begin());
  while (row + 1 < static_cast<int>(FVis.size()) && FVis[size_t(row + 1)].Line == line &&
         FVis[size_t(row + 1)].Start <= col)
    ++row;
  return row;
}

void TCustomMemo::SetTopLine(int line) {
  int maxTop = std::max(0, RowCount() - VisibleLineCount());
  line = std::clamp(line, 0, maxTop);
  if (line == FTopLine) return;
  FTopLine = line;
  UpdateScrollBars();
  Invalidate();
  if (FHasCaret) {
    TPoint p = PosToClient(FCaret);
    SetCaretPos(p.X, p.Y);
  }
}

void TCustomMemo::UpdateScrollBars() {
  if (!HandleAllocated() || FUpdating > 0) return;
  if (FScrollBars == ssVertical || FScrollBars == ssBoth) {
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(0, RowCount() - 1);
    si.nPage = static_cast<UINT>(VisibleLineCount());
    si.nPos = FTopLine;
    SetScrollInfo(Handle(), SB_VERT, &si, TRUE_);
  }
  if (FScrollBars == ssHorizontal || FScrollBars == ssBoth) {
    SCROLLINFO si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    si.nMax = std::max(TextRect().Width(), FScrollX + TextRect().Width());
    si.nPage = static_cast<UINT>(std::max(1, TextRect().Width()));
    si.nPos = FScrollX;
    SetScrollInfo(Handle(), SB_HORZ, &si, TRUE_);
  }
}

void TCustomMemo::WMVScroll(TMessage& m) {
  int page = VisibleLineCount();
  switch (m.ScrollCode()) {
    case SB_LINEUP: SetTopLine(FTopLine - 1); break;
    case SB_LINEDOWN: SetTopLine(FTopLine + 1); break;
    case SB_PAGEUP: SetTopLine(FTopLine - page); break;
    case SB_PAGEDOWN: SetTopLine(FTopLine + page); break;
    case SB_TOP: SetTopLine(0); break;
    case SB_BOTTOM: SetTopLine(RowCount()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &si);
      SetTopLine(m.ScrollCode() == SB_THUMBTRACK ? si.nTrackPos : m.ScrollPos());
      break;
    }
  }
  m.Result = 0;
}

void TCustomMemo::WMHScroll(TMessage& m) {
  int w = TextRect().Width();
  int x = FScrollX;
  switch (m.ScrollCode()) {
    case SB_LINELEFT: x -= 8; break;
    case SB_LINERIGHT: x += 8; break;
    case SB_PAGELEFT: x -= w; break;
    case SB_PAGERIGHT: x += w; break;
    case SB_LEFT: x = 0; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = m.ScrollPos(); break;
  }
  x = std::max(0, x);
  if (x != FScrollX) {
    FScrollX = x;
    UpdateScrollBars();
    Invalidate();
  }
  m.Result = 0;
}

void TCustomMemo::WMSize(TMessage& m) {
  TCustomEdit::WMSize(m);
  SetTopLine(FTopLine);
  UpdateScrollBars();
}

bool TCustomMemo::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  if (TCustomEdit::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
  SetTopLine(FTopLine - 3 * wheelDelta / WHEEL_DELTA);
  return true;
}

void TCustomMemo::WMGetDlgCode(TMessage& m) {
  TCustomEdit::WMGetDlgCode(m);
  if (WantReturns_) m.Result |= DLGC_WANTALLKEYS;
  if (WantTabs) m.Result |= DLGC_WANTTAB;
}

TPoint TCustomMemo::PosToClient(int pos) {
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  TRect tr = TextRect();
  pos = std::clamp(pos, 0, FTextLength);
  int row = RowOfPos(pos);
  const TScreenRow& r = FVis[size_t(row)];
  int col = std::min(pos - FStarts[size_t(r.Line)], r.End);
  return Point(tr.Left + SpanWidth(r.Line, r.Start, col - r.Start) - FScrollX, tr.Top + (row - FTopLine) * LineHeight());
}

int TCustomMemo::ClientToPos(TPoint p) {
  TRect tr = TextRect();
  int dy = p.Y - tr.Top;
  int row = FTopLine + (dy >= 0 ? dy / LineHeight() : -1 - (-dy - 1) / LineHeight());
  return PosInRow(std::clamp(row, 0, RowCount() - 1), p.X);
}

// The character boundary of a row nearest to client x; in a wrapped row
// the blanks at its end take no place of their own.
int TCustomMemo::PosInRow(int row, int clientX) {
  EnsureRows();
  const TScreenRow& r = FVis[size_t(row)];
  int end = r.End;
  bool wrapped = row + 1 < static_cast<int>(FVis.size()) && FVis[size_t(row + 1)].Line == r.Line;
  if (wrapped && end > r.Start) --end;
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  int len = end - r.Start;
  int x = clientX - TextRect().Left + FScrollX;
  int col = 0;
  if (x > 0 && len > 0) {
    std::vector<int> dx;
    SpanAdvances(r.Line, r.Start, len, dx);
    int prev = 0;
    col = len;
    for (size_t i = 0; i < size_t(len); ++i) {
      if (x < (prev + dx[i] + 1) / 2) {
        col = static_cast<int>(i);
        break;
      }
      prev = dx[i];
    }
  }
  return LineIndex(r.Line) + r.Start + col;
}

void TCustomMemo::ScrollCaret() {
  if (!HandleAllocated()) return;
  int row = RowOfPos(FCaret);
  int page = VisibleLineCount();
  if (row < FTopLine) SetTopLine(row);
  else if (row >= FTopLine + page) SetTopLine(row - page + 1);
  if (Wraps()) return;
  int line = LineFromChar(FCaret);
  // Sideways as the single-line edit does, within the caret's line.
  TRect tr = TextRect();
  TCanvas* c = Canvas();
  c->Font->Assign(Font());
  int col = std::min(FCaret - LineIndex(line), LineLength(line));
  int x = SpanWidth(line, 0, col);
  int w = std::max(1, tr.Width() - 1);
  int old = FScrollX;
  if (x - FScrollX > w) FScrollX = x - w + w / 4;
  if (x < FScrollX) FScrollX = std::max(0, x - w / 4);
  if (old != FScrollX) {
    UpdateScrollBars();
    Invalidate();
  }
}

void TCustomMemo::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush->SetStyle(bsSolid);
  c->Brush->SetColor(Enabled() ? Color() : clBtnFace);
  c->FillRect(r);
  c->Font->Assign(Font());
  if (!Enabled()) c->Font->SetColor(clGrayText);
  TRect tr = TextRect();
  HDC dc = c->GetHandle();
  int save = SaveDC(dc);
  IntersectClipRect(dc, tr.Left, tr.Top, tr.Right, tr.Bottom);
  int lh = LineHeight();
  bool showSel = SelLength() > 0 && (Focused() || !HideSelection);
  int s = SelStart(), e = SelStart() + SelLength();
  TColor text = c->Font->GetColor();
  EnsureStarts();
  EnsureRows();
  // Only the rows that show are drawn, so a long log paints as fast as a
  // short one.
  int last = std::min(RowCount() - 1, FTopLine + tr.Height() / lh + 1);
  for (int vis = FTopLine; vis <= last; ++vis) {
    const TScreenRow& sr = FVis[size_t(vis)];
    const int L = sr.Line, n = sr.End - sr.Start;
    bool lineEnds = vis + 1 >= static_cast<int>(FVis.size()) || FVis[size_t(vis + 1)].Line != sr.Line;
    int y = tr.Top + (vis - FTopLine) * lh;
    int x = tr.Left - FScrollX;
    int ls = FStarts[size_t(sr.Line)] + sr.Start, le = ls + n;
    c->Brush->SetStyle(bsClear);
    if (!showSel || e <= ls || s > le) {
      DrawSpan(x, y, L, sr.Start, n);
      continue;
    }
    int a = std::max(s, ls) - ls, b = std::min(e, le) - ls;
    DrawSpan(x, y, L, sr.Start, a);
    int x1 = x + SpanWidth(L, sr.Start, a);
    int x2 = x1 + SpanWidth(L, sr.Start + a, b - a);
    // A selected line break shows as a little space after the line.
    if (e > le && lineEnds) x2 += c->TextWidth(" ");
    c->Brush->SetStyle(bsSolid);
    c->Brush->SetColor(clHighlight);
    c->FillRect(Rect(x1, y, x2, y + lh));
    c->Brush->SetStyle(bsClear);
    c->Font->SetColor(clHighlightText);
    DrawSpan(x1, y, L, sr.Start + a, b - a);
    c->Font->SetColor(text);
    DrawSpan(x2 - ((e > le && lineEnds) ? c->TextWidth(" ") : 0), y, L, sr.Start + b, n - b);
  }
  RestoreDC(dc, save);
}

void TCustomMemo::KeyDown(WORD& key, TShiftState shift) {
  if (key != VK_UP && key != VK_DOWN && key != VK_PRIOR && key != VK_NEXT) {
    TCustomEdit::KeyDown(key, shift);
    return;
  }
  if (OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return;
  int row = RowOfPos(FCaret);
  int page = VisibleLineCount();
  int target = row + (key == VK_UP ? -1 : key == VK_DOWN ? 1 : key == VK_PRIOR ? -page : page);
  target = std::clamp(target, 0, RowCount() - 1);
  // Up and down keep the caret's column on the screen, not in characters.
  int x = PosToClient(FCaret).X;
  if (key == VK_PRIOR) SetTopLine(FTopLine - page);
  if (key == VK_NEXT) SetTopLine(FTopLine + page);
  MoveCaret(PosInRow(target, x), shift & ssShift);
  key = 0;
}

}  // namespace host
