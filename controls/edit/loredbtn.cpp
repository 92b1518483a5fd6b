/*
 * Builds an edit with a button inside its right edge. TLorEditBtn owns a TEditButton window, which
 * holds one TDodIzadoZoruvu speed button. A left press on that button runs the holder's OnClick,
 * which the edit routes to its virtual BtnClick, and then focus moves to the edit; F4 also reaches
 * BtnClick. Size changes pass through WMSize and ResizeControl, which place the button and narrow
 * the text area with SetEditRect. TUnitLorEditBtn adds a unit text before the button and a popup
 * menu whose choice returns as WM_COMMAND.
 */
#include "controls/edit/loredbtn.h"

#include <algorithm>

#include "host/forms/Forms.h"
#include "host/gdi/gdi.h"
#include "host/rtl/sysutils.h"

namespace edit {

using namespace host;

// ---- TDodIzadoZoruvu ----------------------------------------------------------------

// The themed flag stays false: the theme library is absent here, so the
// button always takes its plain look.
TDodIzadoZoruvu::TDodIzadoZoruvu(TComponent* owner) : TSpeedButton(owner) {}

void TDodIzadoZoruvu::Create() { TSpeedButton::Create(); }

// These setters do nothing when the value is unchanged; otherwise they repaint.
void TDodIzadoZoruvu::SetEtched(bool v) {
  if (FEtched == v) return;
  FEtched = v;
  Invalidate();
}

void TDodIzadoZoruvu::SetFocused(bool v) {
  if (FFocused == v) return;
  FFocused = v;
  Invalidate();
}

void TDodIzadoZoruvu::CMMouseEnter(TMessage& m) {
  TSpeedButton::CMMouseEnter(m);
  FHot = true;
  Invalidate();
}

void TDodIzadoZoruvu::CMMouseLeave(TMessage& m) {
  TSpeedButton::CMMouseLeave(m);
  FHot = false;
  Invalidate();
}

// The speed button's parent is the TEditButton holder, and the holder's parent is the edit;
// without that chain this answers nullptr and PaintButton uses the host's painting.
TLorEditBtn* TDodIzadoZoruvu::OwningEdit() const {
  return Parent() ? dynamic_cast<TLorEditBtn*>(Parent()->Parent()) : nullptr;
}

// After SetUp sets FNeverPressed, the button never paints as pressed, whatever its state.
bool TDodIzadoZoruvu::Pressed() const {
  return (State() == bsDown || State() == bsExclusive) && !FNeverPressed;
}

void TDodIzadoZoruvu::Paint() {
  TLorEditBtn* e = OwningEdit();
  if (e && e->ButtonStyle() == bsDropDown) PaintDropDown();
  else PaintButton();
}

void TDodIzadoZoruvu::PaintButton() {
  TLorEditBtn* e = OwningEdit();
  // Only a flat button inside a TLorEditBtn is drawn here; a raised one keeps the host's look.
  if (!e || !Flat()) {
    TSpeedButton::Paint();
    return;
  }
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  c->Font->Assign(e->Font());
  // The caption is greyed when the edit is read-only as well as when it is disabled.
  bool usable = e->Enabled() && !e->ReadOnly();
  bool down = Pressed();
  TRect r = ClientRect();
  c->Brush->SetColor(clBtnFace);
  c->FillRect(r);
  TRect edge = Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
  DrawEdge(c->GetHandle(), &edge, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (down ? BF_FLAT : 0));
  int shift = down ? 1 : 0;
  if (!Glyph()->Empty()) {
    TRect g = Rect(r.Left + 3, r.Top + 3, r.Right - 3, r.Bottom - 3);
    Glyph()->TransparentMode = tmFixed;
    // The glyph's top-left pixel becomes its transparent colour.
    Glyph()->SetTransparentColor(Glyph()->GetCanvas()->GetPixel(0, 0));
    int w = Glyph()->GetWidth(), h = Glyph()->GetHeight();
    Glyph()->SetTransparent(true);
    // The glyph is centred in a 3-pixel inset but never placed left of or above it. A 12-wide
    // inset with an 8-wide glyph starts 2 pixels in, plus 1 when pressed; a 14-wide glyph starts
    // at the inset's edge.
    c->Draw(g.Left + std::max(0, (g.Width() - w) / 2) + shift, g.Top + std::max(0, (g.Height() - h) / 2) + shift,
            Glyph());
  }
  AnsiString caption = Caption();
  if (!caption.empty()) {
    c->Brush->SetStyle(bsClear);
    c->Font->SetColor(usable ? e->Font()->GetColor() : TColor(0x808080));
    TRect t = Rect(r.Left + 3 + shift, r.Top + 1 + shift, r.Right - 3 + shift, r.Bottom - 1 + shift);
    DrawTextA(c->GetHandle(), caption.c_str(), int(caption.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TDodIzadoZoruvu::PaintDropDown() {
  TSpeedButton::Paint();
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  int w = Width(), h = Height();
  // An arrow in place of a caption: the drop-down look without a theme.
  c->Pen->SetColor(clBtnText);
  // Row i runs from cx-3+i up to, not including, cx+4-i. The four rows are therefore 7, 5, 3 and 1
  // pixels wide, making a downward arrow just above the middle.
  int cx = w / 2, cy = h / 2 - 1;
  for (int i = 0; i < 4; ++i) {
    c->MoveTo(cx - 3 + i, cy + i);
    c->LineTo(cx + 4 - i, cy + i);
  }
  // On top of the host's picture, a face-coloured outer line and a white inner line are drawn
  // along the top and left edges.
  c->Pen->SetColor(clBtnFace);
  c->MoveTo(w - 2, 0);
  c->LineTo(0, 0);
  c->LineTo(0, h - 1);
  c->Pen->SetColor(clWhite);
  c->MoveTo(w - 3, 1);
  c->LineTo(1, 1);
  c->LineTo(1, h - 2);
}

// ---- TEditButton --------------------------------------------------------------------

void TEditButton::Create() {
  TWinControl::Create();
  // The holder accepts no child controls, takes no caption from its name, and paints its whole
  // area.
  ControlStyle = (ControlStyle & ~(csAcceptsControls | csSetCaption)) | csOpaque;
  CreateButton();
  SetBounds(Left(), Top(), 16, 25);
}

void TEditButton::CreateButton() {
  FButton = New<TDodIzadoZoruvu>(this);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(Enabled());
  FButton->SetCaption("");
  // The speed button's own click does nothing; the action comes from the press, through
  // BtnMouseDown.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    BtnMouseDown(s, b, sh, x, y);
  };
}

void TEditButton::AdjustWinSize() {
  // This is skipped while a stored form loads; Loaded runs it afterwards.
  if (ComponentState & csLoading) return;
  // The base SetBounds is called because this class's SetBounds would call AdjustWinSize again.
  // The width is forced to FButtonWidth, so the 16 set in Create becomes whatever width was
  // chosen, and the speed button then fills the holder.
  if (Width() != FButtonWidth) TWinControl::SetBounds(Left(), Top(), FButtonWidth, Height());
  if (FButton) FButton->SetBounds(0, 0, FButtonWidth, Height());
}

void TEditButton::SetButtonWidth(int w) {
  FButtonWidth = w;
  AdjustWinSize();
}

void TEditButton::SetBounds(int left, int top, int width, int height) {
  TWinControl::SetBounds(left, top, width, height);
  AdjustWinSize();
}

void TEditButton::Loaded() {
  TWinControl::Loaded();
  AdjustWinSize();
}

void TEditButton::WMSize(TMessage& m) {
  TWinControl::WMSize(m);
  AdjustWinSize();
  m.Result = 0;
}

void TEditButton::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  // Clearing the pointer when the focus target goes away keeps BtnMouseDown from touching a freed
  // control.
  if (op == opRemove && c == FocusControl) FocusControl = nullptr;
}

// The click acts on the press, so that the edit's own work (a dialog) runs
// before the button is released; the focus follows afterwards.
void TEditButton::BtnMouseDown(TObject*, TMouseButton b, TShiftState, int, int) {
  if (b != mbLeft) return;
  if (OnClick) OnClick(this);
  // Focus moves to FocusControl only when it is a tab stop, can take focus and does not already
  // have it. Without a FocusControl, the holder focuses itself if it is a tab stop.
  if (FocusControl) {
    if (FocusControl->TabStop() && FocusControl->CanFocus() && !FocusControl->Focused()) FocusControl->SetFocus();
  } else if (TabStop() && CanFocus()) {
    SetFocus();
  }
}

// ---- TLorEditBtn --------------------------------------------------------------------

void TLorEditBtn::Create() {
  TLorEdit::Create();
  FButton = New<TEditButton>(this);
  FButton->SetBounds(0, 0, 17, 17);
  FButton->SetVisible(true);
  // Because the edit is the holder's FocusControl, pressing the button puts focus back into the
  // text.
  FButton->FocusControl = this;
  // Going through the virtual BtnClick lets derived edits replace the action; the unit edit, for
  // example, shows its menu.
  FButton->OnClick = [this](TObject*) { BtnClick(); };
  FButton->SetParent(this);
  SetText("");
  ControlStyle &= ~csSetCaption;
  EditorEnabled = true;
  FUnitSpace = 0;
  RightTextInset = 18;
  LeftTextInset = 0;
}

TLorEditBtn::~TLorEditBtn() = default;

void TLorEditBtn::CreateParams(TCreateParams& params) {
  TLorEdit::CreateParams(params);
  // Only multiline edits accept the formatting rectangle that SetEditRect sends; password edits
  // stay single-line.
  if (FEditType != etPassword) params.Style |= ES_MULTILINE;
}

void TLorEditBtn::CreateWnd() {
  TLorEdit::CreateWnd();
  // Narrowing by one pixel and widening back leaves the width as it was, but runs the new window
  // through its size handling before the rectangle is set.
  SetBounds(Left(), Top(), Width() - 1, Height());
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetEditRect();
  ResizeControl();
}

void TLorEditBtn::Loaded() {
  TLorEdit::Loaded();
  // This runs the holder's AdjustWinSize, which skipped every call made during loading.
  FButton->Loaded();
  SetEditRect();
  ResizeControl();
  UpdateButtonEnabled();
}

void TLorEditBtn::UpdateButtonEnabled() {
  // The holder and the speed button inside it are both enabled only for an enabled, writable edit;
  // SetReadOnly and CMEnabledChanged also update the speed button.
  if (FButton) FButton->SetEnabled(Enabled() && !ReadOnly());
}

void TLorEditBtn::SetReadOnly(bool v) {
  TLorEdit::SetReadOnly(v);
  UpdateButtonEnabled();
  if (FButton) FButton->Button()->SetEnabled(Enabled() && !v);
}

void TLorEditBtn::CMEnabledChanged(TMessage& m) {
  TLorEdit::CMEnabledChanged(m);
  UpdateButtonEnabled();
  if (FButton) FButton->Button()->SetEnabled(Enabled() && !ReadOnly());
}

void TLorEditBtn::SetButtonStyle(TButtonStyle v) {
  FButtonStyle = v;
  if (FButton) FButton->Button()->Invalidate();
}

// Before the holder exists this answers 17, the holder's starting width.
int TLorEditBtn::GetButtonWidth() const { return FButton ? FButton->Width() : 17; }

void TLorEditBtn::SetButtonWidth(int w) {
  FButton->SetButtonWidth(w);
  // Typed text keeps 3 pixels clear of the button. The layout is redone only once a window exists.
  RightTextInset = w + 3;
  if (HandleAllocated()) ResizeControl();
}

void TLorEditBtn::SetButtonHint(const AnsiString& s) {
  if (s == FButtonHint) return;
  FButtonHint = s;
  FButton->Hint = s;
  FButton->SetShowHint(!s.empty());
}

void TLorEditBtn::SetFlat(bool v) {
  if (v == FFlatBtn) return;
  FFlatBtn = v;
  FButton->Button()->SetFlat(v);
  TLorEdit::SetFlat(v);
  // Growing by one pixel and shrinking back reruns the size handling, which places the button with
  // the flat or raised offsets.
  SetBounds(Left(), Top(), Width() + 1, Height());
  SetBounds(Left(), Top(), Width() - 1, Height());
}

void TLorEditBtn::SetEtched(bool v) {
  if (v == FEtched) return;
  FEtched = v;
  FButton->Button()->SetEtched(v);
  Invalidate();
}

void TLorEditBtn::SetUnitSpace(int v) {
  FUnitSpace = v;
  SetEditRect();
  Invalidate();
}

AnsiString TLorEditBtn::Version() const {
  // Each byte is one part, highest first: 0x01030207 reads as 1.3.2.7.
  unsigned v = GetVersionNr();
  return IntToStr(v >> 24) + "." + IntToStr((v >> 16) & 0xFF) + "." + IntToStr((v >> 8) & 0xFF) + "." +
         IntToStr(v & 0xFF);
}

void TLorEditBtn::BtnClick() {
  if (OnClickBtn) OnClickBtn(this);
}

// The formatting rectangle ends 3 pixels before the button and the unit
// text, so typed text never runs under them.
void TLorEditBtn::SetEditRect() {
  if (!HandleAllocated()) return;
  TRect r;
  SendMessage(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  r.Bottom = ClientHeight() + 1;
  // With a 96-pixel client width, a 17-pixel button and 20 pixels of unit space, text ends at 96 -
  // 17 - 20 - 3 = 56.
  r.Right = ClientWidth() - GetButtonWidth() - FUnitSpace - 3;
  if (BorderStyle() == bsNone) {
    r.Top = 4;
    r.Left = 2;
  } else {
    r.Top = 1;
    r.Left = 1;
  }
  // This sets the rectangle without redrawing; ResizeControl and SetUnitSpace invalidate
  // afterwards.
  SendMessage(Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int TLorEditBtn::GetMinHeight() {
  // A 1-by-1 bitmap gives a device context on which to measure fonts.
  TBitmap probe;
  probe.SetSize(1, 1);
  TEXTMETRICA s{}, f{};
  TFont screenFont;
  probe.GetCanvas()->Font->Assign(&screenFont);
  GetTextMetricsA(probe.GetCanvas()->GetHandle(), &s);
  probe.GetCanvas()->Font->Assign(Font());
  GetTextMetricsA(probe.GetCanvas()->GetHandle(), &f);
  // The result is the edit's font height plus a quarter of the smaller of that height and a
  // default font's height. Heights of 16 and 13 give 16 + 13 / 4 = 19.
  return f.tmHeight + std::min(s.tmHeight, f.tmHeight) / 4;
}

void TLorEditBtn::ResizeControl() {
  int min = GetMinHeight();
  // A too-short edit is only grown here. Placing the button and the rectangle waits for the next
  // call, which WMSize makes after a size change.
  if (Height() < min) {
    SetHeight(min);
    return;
  }
  if (FButton) {
    int bw = GetButtonWidth();
    // The button's offset from the right, and its loss of height, is 3 for a flat button (which
    // also sits 2 pixels down), 4 with a border and 1 without. A bordered edit 100 pixels wide
    // with a 17-pixel button puts the button at x = 79.
    int b = FFlatBtn ? 3 : (BorderStyle() != bsNone ? 4 : 1);
    FButton->SetBounds(Width() - bw - b, FFlatBtn ? 2 : 0, bw, Height() - b);
  }
  SetEditRect();
  Invalidate();
}

void TLorEditBtn::KeyDown(WORD& key, TShiftState shift) {
  TLorEdit::KeyDown(key, shift);
  // F4 alone or with Shift triggers the button's action; F4 with Ctrl or Alt does not.
  if (key == VK_F4 && !(shift & ssCtrl) && !(shift & ssAlt)) BtnClick();
}

void TLorEditBtn::WMKeyDown(TMessage& m) {
  // When the editor is disabled, Delete is swallowed here, just as typing, cut and paste are
  // below; the text then changes only through code or the button.
  if (!EditorEnabled && m.WParam == VK_DELETE) {
    m.WParam = 0;
    m.Result = 1;
    return;
  }
  TLorEdit::WMKeyDown(m);
  // The high bit of GetKeyState means Ctrl is held. For Ctrl+Enter, an Up key is posted to the
  // edit itself and arrives after this message is finished.
  if (m.WParam == VK_RETURN && (GetKeyState(VK_CONTROL) & 0x8000) && HandleAllocated()) PostMessage(Handle(), WM_KEYDOWN, VK_UP, 0);
}

void TLorEditBtn::WMChar(TMessage& m) {
  if (EditorEnabled) TLorEdit::WMChar(m);
}

void TLorEditBtn::WMCut(TMessage& m) {
  if (EditorEnabled && !ReadOnly()) TLorEdit::WMCut(m);
}

void TLorEditBtn::WMPaste(TMessage& m) {
  if (EditorEnabled && !ReadOnly()) TLorEdit::WMPaste(m);
}

void TLorEditBtn::WMSize(TMessage& m) {
  TLorEdit::WMSize(m);
  ResizeControl();
}

void TLorEditBtn::CMEnter(TMessage& m) {
  // Select-all is skipped while the left button is down, so entering the edit with a click keeps
  // the caret where it was placed.
  if (AutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TLorEdit::CMEnter(m);
  DrawBorders();
}

void TLorEditBtn::CMExit(TMessage& m) {
  TLorEdit::CMExit(m);
  DrawBorders();
}

void TLorEditBtn::DoEnter() {
  TLorEdit::DoEnter();
  SetEditRect();
}

void TLorEditBtn::CMMouseEnter(TMessage& m) {
  TLorEdit::CMMouseEnter(m);
  if (Enabled()) {
    FHot = true;
    DrawBorders();
  }
}

void TLorEditBtn::CMMouseLeave(TMessage& m) {
  TLorEdit::CMMouseLeave(m);
  if (Enabled()) {
    FHot = false;
    DrawBorders();
  }
}

void TLorEditBtn::CMFontChanged(TMessage& m) {
  TLorEdit::CMFontChanged(m);
  SetEditRect();
}

void TLorEditBtn::DrawBorders() {
  if (!FFlatBtn || !FButton) return;
  // Only a flat button follows this state: it is marked focused while the mouse is over the edit
  // or the edit is the screen's active control.
  bool threeD = FHot || (Screen && Screen->ActiveControl() == this);
  FButton->Button()->SetFocused(threeD);
}

// ---- TUnitLorEditBtn ----------------------------------------------------------------

void TUnitLorEditBtn::Create() {
  TLorEditBtn::Create();
  // Set after the base Create, which sets it to 0.
  FUnitSpace = 20;
  FUnits = new TStringList();
}

TUnitLorEditBtn::~TUnitLorEditBtn() { delete FUnits; }

void TUnitLorEditBtn::SetUnitID(const AnsiString& s) {
  FUnitID = s;
  Invalidate();
}

// The menu's items carry the commands 1, 2, … in list order; the choice
// comes back as WM_COMMAND to the edit.
void TUnitLorEditBtn::BtnClick() {
  TLorEditBtn::BtnClick();
  // The menu is created on the first click and refilled on every click, so any change to Units
  // shows up.
  if (!FMenu) FMenu = New<TPopupMenu>(this);
  FMenu->Items.clear();
  for (int i = 0; i < FUnits->Count(); ++i) FMenu->Add(FUnits->Get(i), UINT(i + 1));
  // The menu opens at the edit's bottom, 15 pixels left of its right edge, and sends its choice to
  // this edit's window.
  TPoint p = ClientToScreen(Point(ClientWidth() - 15, ClientHeight()));
  FMenu->Popup(p.X, p.Y, Handle());
}

void TUnitLorEditBtn::WMCommand(TMessage& m) {
  // Command 3 gives index 2, the third unit. Command 0 and ids beyond the list go to the base
  // handler.
  int index = int(m.WParam & 0xFFFF) - 1;
  if (index < 0 || index >= FUnits->Count()) {
    TLorEditBtn::WMCommand(m);
    return;
  }
  FUnitID = FUnits->Get(index);
  Invalidate();
  if (OnUnitChanged) OnUnitChanged(this, FUnitID);
}

// The unit text goes over the edit's own picture, in the room the
// formatting rectangle leaves before the button.
void TUnitLorEditBtn::Paint() {
  TLorEditBtn::Paint();
  if (FUnitID.empty()) return;
  TCanvas* c = Canvas();
  TCanvasSaver guard(c);
  c->Font->Assign(Font());
  if (!Enabled()) c->Font->SetColor(clGrayText);
  c->Brush->SetStyle(bsClear);
  // The unit text starts where SetEditRect ends the typed text and is FUnitSpace wide; TextRect
  // clips it to that box.
  int left = ClientWidth() - GetButtonWidth() - FUnitSpace - 3;
  TRect r = Rect(left, 2, left + FUnitSpace, ClientHeight());
  c->TextRect(r, r.Left, r.Top, FUnitID);
}

}  // namespace edit
