// The popup form of the drop-down edit: its window, painting and sizing, and
// the life cycle of one drop-down (open, place, close).
#include <algorithm>

#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/dropdownbands.h"
#include "host/forms/ControlCanvas.h"
#include "host/rtl/sysutils.h"
#include "host/win/display.h"

namespace dropdown {

using namespace host;

// ---- the popup form ----

void TDropDownForm::Create() {
  TForm::Create();
  Shadow = true;
  CancelOnDeactivate = true;
}

void TDropDownForm::CreateParams(TCreateParams& params) {
  TForm::CreateParams(params);
  params.ExStyle |= WS_EX_TOPMOST;
  // Owned by the form holding the edit: it stays above that form and the
  // activation returns there when it hides.
  if (FLorDropDown) {
    if (TCustomForm* f = FLorDropDown->GetParentForm()) params.WndParent = f->Handle();
  }
  if (Shadow)
    params.WindowClassStyle |= CS_DROPSHADOW;
  else
    params.WindowClassStyle &= ~CS_DROPSHADOW;
}

void TDropDownForm::SetBounds(int left, int top, int width, int height) {
  if (MinWidth > 0) width = std::max(width, MinWidth);
  if (MinHeight > 0) height = std::max(height, MinHeight);
  TForm::SetBounds(left, top, width, height);
}

void TDropDownForm::AdjustClientRect(TRect& rect) {
  TForm::AdjustClientRect(rect);
  int b = FLorDropDown ? FLorDropDown->DropDownBorderWidth : 0;
  rect = Rect(rect.Left + b, rect.Top + b, rect.Right - b, rect.Bottom - b);
}

void TDropDownForm::PaintWindow(HDC dc) {
  TCanvasPaintLease lease(*FCanvas, dc);
  Paint();
}

void TDropDownForm::Paint() {
  TDorIreruvUvovAzer* dd = FLorDropDown;
  if (!dd) return;
  TCanvas* c = Canvas();
  TRect cr = GetClientRect();
  int b = dd->DropDownBorderWidth;
  TRect in = Rect(cr.Left + b, cr.Top + b, cr.Right - b, cr.Bottom - b);
  if (dd->DropDownColor() != clNone && dd->DropDownColorTo != clNone) {
    DrawGradient(c, dd->DropDownColor(), dd->DropDownColorTo, 80, in, dd->DropDownGradient == gdHorizontal);
  } else if (dd->DropDownColor() != clNone) {
    c->Brush->SetColor(dd->DropDownColor());
    c->FillRect(in);
  }
  if (b > 0) {
    c->Brush->SetStyle(host::bsClear);
    c->Pen->SetColor(dd->DropDownBorderColor);
    c->Pen->SetWidth(b);
    TRect o = Rect(cr.Left + b / 2, cr.Top + b / 2, cr.Right, cr.Bottom);
    c->Rectangle(o);
  }
}

void TDropDownForm::WMSize(TMessage& m) {
  TForm::WMSize(m);
  Invalidate();
}

void TDropDownForm::Dispatch(TMessage& m) {
  if (m.Msg == WM_SIZING) {
    WMSizing(m);
    return;
  }
  TForm::Dispatch(m);
}

void TDropDownForm::WMSizing(TMessage& m) {
  DefaultHandler(m);
  // The size the user drags to never goes below the popup's minimum.
  auto* r = reinterpret_cast<TRect*>(m.LParam);
  if (r) {
    if (MinWidth > 0 && r->Width() < MinWidth) r->Right = r->Left + MinWidth;
    if (MinHeight > 0 && r->Height() < MinHeight) r->Bottom = r->Top + MinHeight;
  }
  if (OnSizing) OnSizing(this);
}

void TDropDownForm::WMNCHitTest(TMessage& m) {
  TPoint p = ScreenToClient(Point(static_cast<short>(LoWord(static_cast<DWORD>(m.LParam))),
                                  static_cast<short>(HiWord(static_cast<DWORD>(m.LParam)))));
  m.Result = 0;
  if (Sizeable && p.X > Width() - 10 && p.Y > Height() - 10)
    m.Result = HTBOTTOMRIGHT;
  else
    m.Result = HTCLIENT;   // the host routes a 0 answer nowhere; the client takes it
}

void TDropDownForm::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void TDropDownForm::WMActivate(TMessage& m) {
  bool inactive = LoWord(static_cast<DWORD>(m.WParam)) == WA_INACTIVE;
  TForm::WMActivate(m);
  if (inactive) {
    if (!Visible()) return;
    HideTick = GetTickCount();
    if (FLorDropDown)
      FLorDropDown->DoHideDropDown(CancelOnDeactivate);
    else
      Hide();
    return;
  }
  // The keys go where the relays hear them: the centre control, else the
  // popup itself (a band taking the focus would swallow Enter and Escape).
  if (FLorDropDown && Visible()) {
    TWinControl* c = FLorDropDown->Control();
    if (c && c->Parent() == this && c->CanFocus()) {
      if (!c->Focused()) c->SetFocus();
    } else if (HandleAllocated()) {
      ::host::SetFocus(Handle());
    }
  }
  // The owning form keeps its active caption while its popup has the keys.
  if (FLorDropDown && FLorDropDown->HandleAllocated()) {
    HWND top = FLorDropDown->Handle();
    while (HWND p = GetParent(top)) top = p;
    SendMessage(top, WM_NCACTIVATE, 1, 0);
  }
}

// Bands are made the first time their look is visible and then kept: later
// showings re-bind, re-initialise and show or hide them.
void TDropDownForm::InitializeAndUpdate() {
  TDorIreruvUvovAzer* dd = FLorDropDown;
  if (!dd) return;
  THeaderAppearance* hl = dd->DropDownHeader();
  if (FHeader) {
    FHeader->SetLorDropDown(dd);
    FHeader->Initialize();
    FHeader->SetVisible(hl->GetVisible());
  } else if (hl->GetVisible()) {
    FHeader = New<TLorHeader>(this);
    FHeader->SetParent(this);
    FHeader->SetBounds(0, 0, Width(), hl->Height);
    FHeader->SetLorDropDown(dd);
    FHeader->Initialize();
    FHeader->SetAlign(alTop);
  }
  if (FHeader) {
    FHeader->OnDrawBackGround = dd->OnDrawHeader;
    FHeader->OnGetText = dd->OnGetHeaderText;
  }
  TFooterAppearance* fl = dd->DropDownFooter();
  if (FFooter) {
    FFooter->SetLorDropDown(dd);
    FFooter->Initialize();
    FFooter->SetVisible(fl->GetVisible());
  } else if (fl->GetVisible()) {
    FFooter = New<TLorFooter>(this);
    FFooter->SetParent(this);
    FFooter->SetBounds(0, Height() - fl->Height, Width(), fl->Height);
    FFooter->SetLorDropDown(dd);
    FFooter->Initialize();
    FFooter->SetAlign(alBottom);
  }
  if (FFooter) {
    FFooter->OnDrawBackGround = dd->OnDrawFooter;
    FFooter->OnGetText = dd->OnGetFooterText;
  }
}

// ---- the drop-down's life cycle ----

void TDorIreruvUvovAzer::CreateDropDownForm() {
  if (FDropDownForm) return;
  FDropDownForm = New<TDropDownForm>(this);
  FDropDownForm->Shadow = true;
  FDropDownForm->CancelOnDeactivate = true;
  FDropDownForm->SetLorDropDown(this);
  FDropDownForm->SetBorderStyle(bsNone);
  FDropDownForm->SetVisible(false);
  FDropDownForm->SetBounds(0, 0, std::max(1, FDropDownWidth), std::max(1, FDropDownHeight));
  FDropDownForm->OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  FDropDownForm->OnHide = [this](TObject* s) { OnFormHide(s); };
  FDropDownForm->OnKeyPress = [this](TObject* s, char& k) { OnFormKeyPress(s, k); };
  FDropDownForm->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { OnFormKeyDown(s, k, sh); };
  FDropDownForm->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { OnFormKeyUp(s, k, sh); };
  FDropDownForm->OnMouseWheel = [this](TObject* s, TShiftState sh, int delta, TPoint p, bool& handled) {
    if (delta < 0)
      OnFormMouseWheelDown(s, sh, p, handled);
    else
      OnFormMouseWheelUp(s, sh, p, handled);
  };
  FDropDownForm->OnDestroy = [this](TObject* s) { OnFormDestroy(s); };
  FDropDownForm->OnSizing = [this](TObject* s) { DropDownSizing(s); };
  FDropDownForm->DoubleBuffered = true;
}

void TDorIreruvUvovAzer::OnFormDestroy(TObject*) { OnDestroyDropDownForm(); }

void TDorIreruvUvovAzer::BeforeDropDown() {
  if (OnBeforeDropDown) OnBeforeDropDown(this);
}

void TDorIreruvUvovAzer::AfterDropDown() {
  TWinControl* f = DropDownFocusControl;
  if (f && f->TabStop() && f->CanFocus() && !f->Focused()) f->SetFocus();
}

void TDorIreruvUvovAzer::UpdateDropDownSize() {
  if (!FDropDownForm) return;
  int w, h;
  if (FDropDownWidth > 0)
    w = FDropDownWidth;
  else if (FControl && FControl->Visible())
    w = FControl->Width();
  else
    w = Width();
  if (FDropDownHeight > 0) {
    h = FDropDownHeight;
  } else {
    h = 2 * DropDownBorderWidth;
    if (FDropDownHeader->GetVisible()) h += FDropDownHeader->Height;
    if (FDropDownFooter->GetVisible()) h += FDropDownFooter->Height;
    if (FControl && FControl->Visible()) h += FControl->Height();
  }
  FDropDownForm->SetBounds(FDropDownForm->Left(), FDropDownForm->Top(), w, h);
}

void TDorIreruvUvovAzer::SetCenterControl() {
  if (!FDropDownForm || !FControl || !FDropDownHeader) return;
  FControl->SetParent(FDropDownForm);
  FControl->SetTop(FDropDownHeader->GetVisible() ? FDropDownHeader->Height + 2 : DropDownBorderWidth);
  FControl->SetAlign(alClient);
}

// Where the popup goes. The edit's own height counts when deciding whether
// it fits below: testing only the popup's height against the screen let it
// run past the bottom by up to an edit's height. Every edge is kept inside
// the work area (not only the right one), so an edit partly off the left of
// the screen, or a popup taller than the room on either side, still shows
// the whole popup.
TRect TDorIreruvUvovAzer::PlacePopup(TPoint p, int w, int h) const {
  TRect work = Display().WorkArea();
  int below = p.Y + Height() - 1;
  int above = p.Y - h;
  int top;
  switch (DropPosition) {
    case dpDown: top = below; break;
    case dpUp: top = above; break;
    default:
      if (below + h <= work.Bottom)
        top = below;
      else if (above >= work.Top)
        top = above;
      else   // room on neither side: the larger one, clamped below
        top = (work.Bottom - below >= p.Y - work.Top) ? below : above;
      break;
  }
  int left = p.X;
  left = std::max(work.Left, std::min(left, work.Right - w));
  top = std::max(work.Top, std::min(top, work.Bottom - h));
  return Rect(left, top, left + w, top + h);
}

void TDorIreruvUvovAzer::DoShowDropDown() {
  if ((ComponentState & csDesigning) || !FDropDownForm || FDropDownForm->Visible() || !Enabled() || ReadOnly())
    return;
  // What a cancelled close gives back: the value shown now, whether it came
  // through SetText, SetTextDirect or typing.
  FOpenText = GetText();
  BeforeDropDown();
  FDropDownForm->Shadow = DropDownShadow;
  FDropDownForm->InitializeAndUpdate();
  if (FDropDownForm->HandleAllocated()) {
    // Only this popup's own window: nothing process-wide changes.
    DWORD cs = GetClassLong(FDropDownForm->Handle(), GCL_STYLE);
    SetClassLong(FDropDownForm->Handle(), GCL_STYLE, DropDownShadow ? (cs | CS_DROPSHADOW) : (cs & ~CS_DROPSHADOW));
  }
  FDropDownForm->SetBounds(Left(), Top(), FDropDownForm->Width(), FDropDownForm->Height());
  UpdateDropDownSize();
  SetCenterControl();
  FDropDownForm->MinWidth = DropDownMinWidth;
  FDropDownForm->MinHeight = DropDownMinHeight;
  FDropDownForm->Sizeable = DropDownSizeable;
  if (FControl) {
    FControl->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { OnControlKeyDown(s, k, sh); };
    FControl->OnKeyUp = [this](TObject* s, WORD& k, TShiftState sh) { OnControlKeyUp(s, k, sh); };
    FControl->OnKeyPress = [this](TObject* s, char& k) { OnControlKeyPress(s, k); };
  }
  TPoint p = Parent() ? Parent()->ClientToScreen(Point(Left(), Top())) : ClientToScreen(Point(0, 0));
  bool accept = true;
  if (OnDropDown) OnDropDown(this, accept);
  if (!accept) return;
  int w = UserDropWidth != -1 ? UserDropWidth : FDropDownForm->Width();
  int h = UserDropHeight != -1 ? UserDropHeight : FDropDownForm->Height();
  w = std::max(w, DropDownMinWidth);
  h = std::max(h, DropDownMinHeight);
  TRect place = PlacePopup(p, w, h);
  FDropDownForm->SetBounds(place.Left, place.Top, place.Width(), place.Height());
  FDropDownForm->Show();
  FDroppedDown = true;
  FDropDownForm->SetBounds(place.Left, place.Top, place.Width(), place.Height());
  AfterDropDown();
}

void TDorIreruvUvovAzer::DoHideDropDown(bool Cancelled) {
  if ((ComponentState & csDesigning) || !FDropDownForm || !FDropDownForm->Visible()) return;
  UserDropWidth = FDropDownForm->Width();
  UserDropHeight = FDropDownForm->Height();
  FHidingCancelled = Cancelled;
  FDropDownForm->Hide();
  if (Application) Application->CancelHint();
  // The value from the opening, not RevertText: a picker that wrote its
  // text directly, or committed one in OnHideDropDown, left RevertText
  // behind what the user saw, and Escape must take all of it back.
  if (Cancelled) SetText(FOpenText);
  FHidingCancelled = false;
  if (OnDropUp) OnDropUp(this, Cancelled);
}

void TDorIreruvUvovAzer::OnFormHide(TObject*) { OnHideDropDown(); }

void TDorIreruvUvovAzer::OnHideDropDown() {
  FDroppedDown = false;
  if (TabStop() && CanFocus() && !Focused() && !IsDestroying()) SetFocus();
}

void TDorIreruvUvovAzer::MouseButtonDown(TObject*) {
  if ((ComponentState & csDesigning) || !FDropDownForm || FDropDownForm->Visible()) return;
  // Unsigned difference: a tick count that wrapped still measures right.
  std::uint32_t since = GetTickCount() - FDropDownForm->HideTick;
  if (since > DropDownReopenGuardMs) DoShowDropDown();
}

void TDorIreruvUvovAzer::ToggleDropDown() {
  if (FDropDownForm && FDropDownForm->Visible())
    DoHideDropDown(false);
  else
    DoShowDropDown();
}

// ---- relays from the popup and its centre control ----

void TDorIreruvUvovAzer::OnDropDownFormMouseWheelDown(TShiftState, TPoint, bool&) { HandleMouseWheelDown(); }
void TDorIreruvUvovAzer::OnDropDownFormMouseWheelUp(TShiftState, TPoint, bool&) { HandleMouseWheelUp(); }

void TDorIreruvUvovAzer::OnDropDownFormKeyPress(char& Key) {
  SendMessage(Handle(), WM_CHAR, static_cast<unsigned char>(Key), 0);
}
void TDorIreruvUvovAzer::OnDropDownFormKeyDown(WORD& Key, TShiftState) {
  SendMessage(Handle(), WM_KEYDOWN, Key, 0);
}
void TDorIreruvUvovAzer::OnDropDownFormKeyUp(WORD& Key, TShiftState) { SendMessage(Handle(), WM_KEYUP, Key, 0); }
void TDorIreruvUvovAzer::OnDropDownControlKeyDown(TObject*, WORD& Key, TShiftState) {
  SendMessage(Handle(), WM_KEYDOWN, Key, 0);
}
void TDorIreruvUvovAzer::OnDropDownControlKeyUp(TObject*, WORD& Key, TShiftState) {
  SendMessage(Handle(), WM_KEYUP, Key, 0);
}
void TDorIreruvUvovAzer::OnDropDownControlKeyPress(TObject*, char& Key) {
  SendMessage(Handle(), WM_CHAR, static_cast<unsigned char>(Key), 0);
}

}  // namespace dropdown
