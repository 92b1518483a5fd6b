/*
 * Builds an edit control with a push button inside its right edge, and a unit edit whose button
 * picks a unit from a popup menu. TDazEditBtn owns a TDazEditButton holder as a child, and the
 * holder owns one TDodIzadoZoruvu speed button that it stretches over its whole area. A left press
 * on that button runs the holder's ClickCallback, which the edit routes to its virtual BtnClick,
 * and then moves focus back to the edit. On each resize the edit keeps at least EditMinHeight,
 * places the holder with PlaceEditButton and narrows the text area with EM_SETRECTNP, so typed
 * text stays clear of the button and of any unit space. TDazUnitEditBtn rebuilds and opens its
 * menu in BtnClick, takes the choice back through WM_COMMAND and paints the chosen unit in
 * UnitRect.
 */
#include "controls/grid/lgredit.h"

#include <algorithm>

#include "host/gdi/gdi.h"

using namespace host;

namespace grid {

// Measures on the canvas of a 1 × 1 bitmap: first with a default TFont, standing for the screen
// font, then with the given font. For a 16-pixel font and a 13-pixel screen font the result is 16
// + 13/4 = 19, the division truncating.
int EditMinHeight(TFont* font) {
  TBitmap probe;
  probe.SetSize(1, 1);
  TEXTMETRICA s{}, f{};
  TFont screenFont;
  probe.GetCanvas()->Font->Assign(&screenFont);
  GetTextMetricsA(probe.GetCanvas()->GetHandle(), &s);
  probe.GetCanvas()->Font->Assign(font);
  GetTextMetricsA(probe.GetCanvas()->GetHandle(), &f);
  return f.tmHeight + std::min(s.tmHeight, f.tmHeight) / 4;
}

// The host draws its controls the new style, with 3D borders: the button
// covers the edit's right border and stands 5 pixels in from the outer
// edge; without a border it takes that room back.
void PlaceEditButton(TWinControl* edit, TControl* button, int buttonWidth, bool border) {
  // Example with an edit 100 wide, a button 18 wide and edit height h: with a border the button
  // sits at x 77 and is h − 5 high; without one it sits at x 81 and is h − 1 high.
  int extra = border ? 0 : 4;
  button->SetBounds(edit->Width() - buttonWidth - 5 + extra, 0, buttonWidth, edit->Height() - 5 + extra);
}

// ---- the speed button -------------------------------------------------------------

void TDodIzadoZoruvu::CMMouseEnter(TMessage& m) {
  TSpeedButton::CMMouseEnter(m);
  // FHot records the hover for Hot(), and Invalidate repaints the button.
  FHot = true;
  Invalidate();
}

void TDodIzadoZoruvu::CMMouseLeave(TMessage& m) {
  TSpeedButton::CMMouseLeave(m);
  FHot = false;
  Invalidate();
}

// The visual style is absent on this platform, so the unthemed faces apply.
void TDodIzadoZoruvu::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  c->Font->Assign(Font());
  TRect r = ClientRect();
  // A button held down and one latched down in the exclusive state both draw pressed.
  bool down = FState == bsDown || FState == bsExclusive;
  if (Flat()) {
    c->Brush->SetColor(clBtnFace);
    DrawEdge(c->GetHandle(), &r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
    // The edge keeps a one-pixel ring, so the glyph and caption are laid out in the rectangle
    // shrunk by one on each side.
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  } else {
    // DFCS_ADJUSTRECT shrinks r to the face inside the frame, so the glyph and caption use the
    // inner area in this branch as well.
    DrawFrameControl(c->GetHandle(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? UINT(DFCS_PUSHED) : 0u));
  }
  // When pressed, the glyph and caption move one pixel right and down, which gives the sunken
  // look.
  int shift = down ? 1 : 0;
  DrawGlyph(r, shift);
  AnsiString caption = Caption();
  if (!caption.empty()) {
    // A clear brush leaves the face just drawn behind the text.
    c->Brush->SetStyle(bsClear);
    TRect t = Rect(r.Left + shift, r.Top + shift, r.Right + shift, r.Bottom + shift);
    DrawTextA(c->GetHandle(), caption.c_str(), int(caption.size()), &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
}

// ---- the button holder ------------------------------------------------------------

void TDazEditButton::Create() {
  TWinControl::Create();
  // The holder takes no other child controls and carries no caption; it is opaque because
  // AdjustSize stretches the button over all of it.
  ControlStyle &= ~(csAcceptsControls | csSetCaption);
  ControlStyle |= csOpaque;
  FButton = New<TDodIzadoZoruvu>(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(true);
  FButton->SetCaption("");
  // The OnClick handler does nothing; the work runs from OnMouseDown, so the edit reacts on the
  // press.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState st, int x, int y) {
    BtnMouseDown(s, b, st, x, y);
  };
  FButton->SetParent(this);
  FButton->SetGlyph(nullptr);
  // Going through SetBounds runs AdjustSize, which stretches the button over the holder's 20 × 25.
  SetBounds(FLeft, FTop, 20, 25);
}

void TDazEditButton::AdjustSize(int& w, int& h) {
  // Nothing happens before Create makes the button or while loading; Loaded runs this once loading
  // has ended.
  if (!FButton || (ComponentState & csLoading)) return;
  FButton->SetBounds(0, 0, w, h);
}

void TDazEditButton::SetBounds(int left, int top, int width, int height) {
  AdjustSize(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

void TDazEditButton::Loaded() {
  TWinControl::Loaded();
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
}

void TDazEditButton::WMSize(TMessage& m) {
  TWinControl::WMSize(m);
  int w = Width(), h = Height();
  AdjustSize(w, h);
  if (w != Width() || h != Height()) SetBounds(Left(), Top(), w, h);
  m.Result = 0;
}

void TDazEditButton::SetFocusControl(TWinControl* c) {
  FFocusControl = c;
  // Free notification lets Notification clear FFocusControl when that control goes away; the
  // parent is not registered.
  if (c && c != Parent()) c->FreeNotification(this);
}

void TDazEditButton::Notification(TComponent* comp, TOperation op) {
  TWinControl::Notification(comp, op);
  if (op == opRemove && comp == FFocusControl) FFocusControl = nullptr;
}

// The edit's BtnClick runs on the press, before the release.
void TDazEditButton::BtnMouseDown(TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
  (void)s, (void)x, (void)y;
  // Only the left button acts; the right and middle buttons neither click nor move focus.
  if (b != mbLeft) return;
  if (sender == FButton && ClickCallback) ClickCallback(this);
  // Focus goes to the focus control when it can take it, is a tab stop and lacks focus; otherwise
  // to the holder itself if it is a focusable tab stop.
  if (FFocusControl && FFocusControl->CanFocus() && FFocusControl->TabStop() && !FFocusControl->Focused())
    FFocusControl->SetFocus();
  else if (TabStop() && !Focused() && CanFocus())
    SetFocus();
}

// ---- the edit with a button -------------------------------------------------------

void TDazEditBtn::Create() {
  TCustomEdit::Create();
  FButton = New<TDazEditButton>(this);
  // The width of 18 becomes ButtonWidth(); WMSize later sets the height from the edit's height
  // through PlaceEditButton.
  FButton->SetWidth(18);
  FButton->SetHeight(18);
  FButton->SetVisible(true);
  FButton->SetParent(this);
  // With the edit as focus control, a press on the button returns focus to the edit.
  FButton->SetFocusControl(this);
  // The callback goes through the virtual BtnClick, so TDazUnitEditBtn's override runs for unit
  // edits.
  FButton->ClickCallback = [this](TObject*) { BtnClick(this); };
  SetText("0");
  ControlStyle &= ~csSetCaption;
}

// The holder is a child and goes with the edit; it is only forgotten here.
TDazEditBtn::~TDazEditBtn() { FButton = nullptr; }

void TDazEditBtn::CreateParams(TCreateParams& params) {
  TCustomEdit::CreateParams(params);
  // Win32 edits honour EM_SETRECTNP only with ES_MULTILINE, which SetEditRect needs to keep text
  // off the button; WS_CLIPCHILDREN keeps the edit's painting off the child holder.
  params.Style |= ES_MULTILINE | WS_CLIPCHILDREN;
  // Styles are read when the window is made, which is why SetRightAlign recreates the window.
  if (FRightAlign) params.Style |= ES_RIGHT;
}

void TDazEditBtn::CreateWnd() {
  TCustomEdit::CreateWnd();
  // SetEditRect needs a handle, so the text rectangle is set again for each new window.
  SetEditRect();
}

void TDazEditBtn::SetEditRect() {
  if (!HandleAllocated() || !FButton) return;
  // m is 1 with a single border and 3 without. Example: client width 96, button 18 and no unit
  // space give right = 96 − 18 − 0 − 5 = 73; with 20 of unit space right = 96 − 18 − 20 − 5 − 3 =
  // 50.
  int m = FBorderStyle == bsSingle ? 1 : 3;
  int right = ClientWidth() - ButtonWidth() - FUnitWidth - 5 - (FUnitWidth > 0 ? 3 : 0);
  TRect r = Rect(m, m, right, ClientHeight() + 1);
  Perform(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&r));
}

int TDazEditBtn::GetMinHeight() { return EditMinHeight(Font()); }

void TDazEditBtn::WMSize(TMessage& m) {
  TCustomEdit::WMSize(m);
  int min = GetMinHeight();
  // Below the least height only the height is raised; this call returns without placing the button
  // or the text rectangle.
  if (Height() < min) {
    SetHeight(min);
    return;
  }
  if (FButton) PlaceEditButton(this, FButton, ButtonWidth(), FBorderStyle == bsSingle);
  SetEditRect();
}

void TDazEditBtn::SetButtonWidth(int w) {
  // FButton must already exist, so this works only after Create.
  FButton->SetWidth(w);
  if (HandleAllocated()) {
    PlaceEditButton(this, FButton, ButtonWidth(), FBorderStyle == bsSingle);
    SetEditRect();
  }
}

void TDazEditBtn::SetIsWinXP(bool v) {
  FIsWinXP = v;
  FButton->Button()->IsWinXP = v;
}

void TDazEditBtn::SetRightAlign(bool v) {
  if (v == FRightAlign) return;
  FRightAlign = v;
  if (HandleAllocated()) RecreateWnd();
}

void TDazEditBtn::BtnClick(TObject* sender) {
  if (OnClickBtn) OnClickBtn(sender);
}

void TDazEditBtn::KeyDown(WORD& key, TShiftState shift) {
  TCustomEdit::KeyDown(key, shift);
  // F4 without Ctrl or Alt acts like pressing the button; Shift does not block it.
  if (key == VK_F4 && !(shift & ssCtrl) && !(shift & ssAlt)) BtnClick(this);
}

void TDazEditBtn::WMChar(TMessage& m) {
  // With EditorEnabled false typed characters are dropped here, and paste and cut are blocked
  // below.
  if (EditorEnabled) TCustomEdit::WMChar(m);
}

void TDazEditBtn::WMPaste(TMessage& m) {
  if (EditorEnabled && !ReadOnly()) TCustomEdit::WMPaste(m);
}

void TDazEditBtn::WMCut(TMessage& m) {
  if (EditorEnabled && !ReadOnly()) TCustomEdit::WMCut(m);
}

void TDazEditBtn::CMEnter(TMessage& m) {
  // The high bit of GetKeyState is set while the left mouse button is down, so entering by click
  // keeps the clicked caret and only keyboard entry selects all.
  if (AutoSelect && !(GetKeyState(VK_LBUTTON) & 0x8000)) SelectAll();
  TCustomEdit::CMEnter(m);
}

// ---- the unit edit ----------------------------------------------------------------

void TDazUnitEditBtn::Create() {
  TDazEditBtn::Create();
  // Gives the unit 20 pixels left of the button; SetEditRect subtracts it plus 3 more from the
  // text area.
  FUnitWidth = 20;
  FUnits = new TStringList;
  FMenu = new TPopupMenu(nullptr);
  // Right alignment keeps the number next to the unit drawn left of the button.
  SetRightAlign(true);
}

TDazUnitEditBtn::~TDazUnitEditBtn() {
  // Both were made with new in Create and have no owner, so they are freed here.
  delete FMenu;
  delete FUnits;
}

void TDazUnitEditBtn::SetUnits(TStrings* s) {
  // A null list is ignored; otherwise its strings are assigned into FUnits.
  if (s) FUnits->Assign(s);
}

void TDazUnitEditBtn::SetUnitID(const AnsiString& s) {
  FUnitID = s;
  Invalidate();
}

void TDazUnitEditBtn::SetUnitSpace(int w) {
  FUnitWidth = w;
  // The text rectangle follows the new unit space before the repaint.
  SetEditRect();
  Invalidate();
}

// The menu lists the units in order with the commands 1, 2, …; it opens
// under the button's left part, and the choice comes back as WM_COMMAND.
void TDazUnitEditBtn::BtnClick(TObject* sender) {
  TDazEditBtn::BtnClick(sender);
  // The menu is rebuilt on each press, so changes to Units show the next time it opens; the base
  // BtnClick has already fired OnClickBtn.
  FMenu->Items.clear();
  for (int i = 0; i < FUnits->Count(); ++i) FMenu->Add(FUnits->Get(i), UINT(i + 1));
  TPoint p = ClientToScreen(Point(ClientWidth() - 15, ClientHeight()));
  FMenu->Popup(p.X, p.Y, Handle());
}

void TDazUnitEditBtn::WMCommand(TMessage& m) {
  if (m.WParamHi() != EN_CHANGE && m.LParam == 0) {
    int id = m.WParamLo();
    // Menus send WM_COMMAND with LParam 0 and the item id in the low word. Id 3 with five units
    // picks Get(2). A menu id out of range is consumed without reaching the base handler.
    if (id >= 1 && id <= FUnits->Count()) SetUnitID(FUnits->Get(id - 1));
    return;
  }
  TDazEditBtn::WMCommand(m);
}

TRect TDazUnitEditBtn::UnitRect() const {
  int left = ClientWidth() - ButtonWidth() - FUnitWidth - 3;
  // Example: client width 96, button 18 and unit space 20 give a rectangle from x 55 to 75, from y
  // 2 to the client bottom.
  return Rect(left, 2, left + FUnitWidth, ClientHeight());
}

void TDazUnitEditBtn::Paint() {
  TDazEditBtn::Paint();
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  c->Font->Assign(Font());
  // The unit is drawn after the base paint with a clear brush, so the edit background stays.
  c->Brush->SetStyle(bsClear);
  TRect r = UnitRect();
  DrawTextA(c->GetHandle(), FUnitID.c_str(), int(FUnitID.size()), &r, DT_EDITCONTROL);
}

}  // namespace grid
