/*
 * Gives the header and footer band buttons their behaviour. Create sets a 23 by 22 size, the click
 * styles and a disabled 1 ms timer. Mouse enter, leave, move and that timer keep FMouseInside and
 * FMouseInControl up to date for the hot look. MouseDown, MouseMove and MouseUp track FState while
 * a press is being dragged, and on release they toggle Down for grouped or check buttons. SetDown,
 * SetGroupIndex and SetAllowAllUp broadcast CM_BUTTONPRESSED to the parent, so that only a sibling
 * TLorButton of the same group reacts. Paint sets FState from Enabled and the check style, then
 * draws the parent's background and the appearance colours.
 */
#include "controls/dropdown/lorbutton.h"

#include <algorithm>
#include <cctype>

#include "host/forms/ControlCanvas.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace dropdown {

using namespace host;

TLorButton::TLorButton(TComponent* owner) : TCustomControl(owner) {}

void TLorButton::Create() {
  TCustomControl::Create();
  Appearance = nullptr;
  SetBounds(0, 0, 23, 22);
  ControlStyle = csCaptureMouse | csClickEvents | csDoubleClicks;
  ImageIndex = -1;
  FStyle = tasButton;
  FGroupIndex = 0;
  // Stays disabled until CMMouseEnter turns it on. It is stopped on leave or when its handler
  // finds the cursor outside.
  FUnHotTimer = New<TTimer>(this);
  FUnHotTimer->SetInterval(1);
  FUnHotTimer->SetEnabled(false);
  FUnHotTimer->SetOnTimer([this](TObject* s) { UnHotTimerOnTime(s); });
  SetShowHint(false);
  ModalResult = 0;
  DoubleBuffered = true;
}

TLorButton::~TLorButton() = default;  // the timer goes with the owned components

// Counts how deep the button is in its own messages, so that whoever wants
// it gone (a band making its buttons anew from a click handler) can tell it
// must wait.
void TLorButton::WndProc(TMessage& m) {
  TScopedValue busy(FBusy, FBusy + 1);
  TCustomControl::WndProc(m);
}

void TLorButton::Loaded() {
  TCustomControl::Loaded();
  // While loading, SetDown records the requested value in FDownAtLoad before its own rules apply.
  // For example, a plain button with group 0 is forced up. If FDown came out different, it is
  // applied again here, once every loaded property is in place.
  if (FDown != FDownAtLoad) SetDown(FDownAtLoad);
}

void TLorButton::Notification(TComponent* comp, TOperation op) {
  TCustomControl::Notification(comp, op);
  // Drops the pointer when the image list is freed, unless the button itself is being destroyed.
  if (op == opRemove && comp == FImages && !IsDestroying()) SetImages(nullptr);
}

void TLorButton::SetImages(TCustomImageList* v) {
  if (FImages == v) return;
  // The free notification moves from the old list to the new one, so Notification hears only about
  // the list in use.
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = v;
  if (FImages) FImages->FreeNotification(this);
}

// ---- down, groups --------------------------------------------------------------------------

void TLorButton::SetDown(bool v) {
  if (IsLoading()) FDownAtLoad = v;
  // A plain button outside any group can never stay down.
  if (FStyle == tasButton && FGroupIndex == 0) v = false;
  // A check button takes any value and repaints at once. It skips the AllowAllUp and group rules
  // below.
  if (FStyle == tasCheck) {
    FDown = v;
    FState = v ? absDown : absUp;
    Repaint();
    return;
  }
  // Refuses both a value that is no change and the release of a down button whose group forbids
  // all-up.
  if (v == FDown || (FDown && !FAllowAllUp)) return;
  FDown = v;
  if (v) {
    if (FState == absUp) Invalidate();
    FState = absExclusive;
    // Makes the other buttons of the group release.
    UpdateExclusive();
  } else {
    FState = absUp;
    Repaint();
  }
}

void TLorButton::SetGroupIndex(int v) {
  if (v == FGroupIndex) return;
  FGroupIndex = v;
  UpdateExclusive();
}

void TLorButton::SetAllowAllUp(bool v) {
  if (v == FAllowAllUp) return;
  FAllowAllUp = v;
  UpdateExclusive();
}

void TLorButton::UpdateExclusive() {
  // Group 0 means no group. Without a parent there is no one to tell.
  if (FGroupIndex == 0 || !Parent()) return;
  // WParam carries the group and LParam this button, so receivers can find the sender.
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  Parent()->Broadcast(m);
}

void TLorButton::CMButtonPressed(TMessage& m) {
  if (static_cast<int>(m.WParam) != FGroupIndex || !Parent()) return;
  // Other buttons (the grid's among them) announce their groups with the
  // same message; only a sibling TLorButton is read as one.
  TLorButton* sender = nullptr;
  // The LParam pointer is only compared with the parent's children, never cast. A value sent by
  // another kind of control therefore matches nothing.
  for (int i = 0; i < Parent()->ControlCount() && !sender; ++i) {
    auto* b = dynamic_cast<TLorButton*>(Parent()->Controls(i));
    if (b && reinterpret_cast<LPARAM>(b) == m.LParam) sender = b;
  }
  // The sender ignores its own announcement.
  if (!sender || sender == this) return;
  if (sender->FDown && FDown) {
    FDown = false;
    FState = absUp;
    Invalidate();
  }
  // Every button follows the AllowAllUp of whichever one last announced itself. SetAllowAllUp and
  // SetGroupIndex both announce.
  FAllowAllUp = sender->FAllowAllUp;
}

// ---- click ----------------------------------------------------------------------------------

void TLorButton::Click() {
  if (TCustomForm* form = GetParentForm()) form->SetModalResult(ModalResult);
  // Every standard result but none and retry closes the popup; the ones
  // that refuse or abandon close it cancelled.
  if (FLorDropDown && ModalResult >= mrOk && ModalResult <= mrYesToAll && ModalResult != mrRetry) {
    const bool cancelled = ModalResult == mrCancel || ModalResult == mrAbort || ModalResult == mrIgnore ||
                           ModalResult == mrNo || ModalResult == mrNoToAll;
    FLorDropDown->BandHideDropDown(cancelled);
  }
  // Keyboard clicks skip the base Click. OnClick therefore fires for mouse clicks and for
  // CMDialogChar accelerators, which leave FKeyboardClick false.
  if (!FKeyboardClick) TCustomControl::Click();
}

// ---- mouse ----------------------------------------------------------------------------------

bool TLorButton::Inside(int x, int y) const {
  // The bottom edge counts as inside, the right edge does not.
  return x >= 0 && x < ClientWidth() && y >= 0 && y <= ClientHeight();
}

void TLorButton::CMMouseEnter(TMessage& m) {
  (void)m;
  // Nothing tracks the hot state at design time.
  if (ComponentState & csDesigning) return;
  FMouseInControl = true;
  FMouseInside = true;
  if (Enabled()) Invalidate();
  FUnHotTimer->SetEnabled(true);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLorButton::CMMouseLeave(TMessage& m) {
  (void)m;
  if (ComponentState & csDesigning) return;
  FUnHotTimer->SetEnabled(false);
  FMouseInControl = false;
  FMouseInside = false;
  if (Enabled()) Invalidate();
  if (OnMouseLeave) OnMouseLeave(this);
}

// The leave notice does not always come (the pointer may leave through a
// window that takes the capture); the 1 ms check ends the hot look anyway.
void TLorButton::UnHotTimerOnTime(TObject* sender) {
  (void)sender;
  TPoint p;
  GetCursorPos(&p);
  p = ScreenToClient(p);
  // Cursor still inside, so the timer keeps running. Unlike Inside, a point with y equal to
  // ClientHeight counts as outside here.
  if (p.X >= 0 && p.Y >= 0 && p.X < ClientWidth() && p.Y < ClientHeight()) return;
  FUnHotTimer->SetEnabled(false);
  FMouseInside = false;
  FMouseInControl = false;
  if (Enabled()) Invalidate();
}

void TLorButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  if (ComponentState & csDesigning) return;
  // The base handler has already run. Only the left button on an enabled control starts a press.
  if (button != mbLeft || !Enabled()) return;
  FMouseIsDown = true;
  ButtonDown();
  // A button that is already down keeps its exclusive look while pressed, and an up one shows
  // pressed. A check button always shows pressed.
  if (!FDown) {
    FState = absDown;
    Invalidate();
  }
  if (FStyle == tasCheck) {
    FState = absDown;
    Repaint();
  }
  // Marks that the press began on this button. MouseMove and MouseUp act only while it is set.
  FDragging = true;
}

void TLorButton::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  if (ComponentState & csDesigning) return;
  if (FDragging) {
    // Dragging out shows the resting state and dragging back in shows pressed. For example, an up
    // button dragged out shows absUp and back in shows absDown, while a down button stays
    // absExclusive. A down check button stays absDown either way.
    TLorButtonState s = FDown ? absExclusive : absUp;
    if (Inside(x, y)) s = FDown ? absExclusive : absDown;
    if (FStyle == tasCheck && FDown) s = absDown;
    if (s != FState) {
      FState = s;
      Invalidate();
    }
  } else if (!FMouseInside) {
    // Without a press, a move over a button not yet marked inside checks again for the control
    // under the cursor. This catches an enter that was missed.
    UpdateTracking();
  }
}

void TLorButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  if (ComponentState & csDesigning) return;
  FMouseIsDown = false;
  Invalidate();
  // A release whose press did not start here only repaints.
  if (!FDragging) return;
  FDragging = false;
  const bool inside = Inside(x, y);
  if (FGroupIndex != 0) {
    if (inside) {
      // In a group, a release inside toggles Down. SetDown still refuses to release the button
      // when AllowAllUp is false.
      SetDown(!FDown);
      if (FDown) Repaint();
    } else {
      if (FDown) FState = absExclusive;
      Repaint();
    }
  } else {
    // Outside a group the button returns to up. A check button toggles, and Paint then shows
    // absDown if it is now down.
    FState = absUp;
    FMouseInside = false;
    if (FStyle == tasCheck) {
      SetDown(!FDown);
      FState = absUp;
    }
    if (inside && FState != absDown && FState != absExclusive) Invalidate();
  }
  // Hover is checked again after release, since the cursor may now be over a different control.
  UpdateTracking();
}

void TLorButton::UpdateTracking() {
  if (!Enabled()) return;
  TPoint p;
  GetCursorPos(&p);
  // Sends itself enter or leave, depending on whether it is the control under the cursor.
  if (FindDragTarget(p, true) == this) Perform(CM_MOUSEENTER, 0, 0);
  else Perform(CM_MOUSELEAVE, 0, 0);
}

// ---- keys and messages ----------------------------------------------------------------------

void TLorButton::WMKeyDown(TMessage& m) {
  // Enter and Space show the press and run Click. The key still reaches the base handler
  // afterwards.
  if (m.WParam == VK_RETURN || m.WParam == VK_SPACE) {
    if (!FDown) {
      FState = absDown;
      Invalidate();
    }
    if (FStyle == tasCheck) {
      FState = absDown;
      Repaint();
    }
    // A key press applies the modal result without reporting a click.
    FKeyboardClick = true;
    Click();
    FKeyboardClick = false;
  }
  TCustomControl::WMKeyDown(m);
}

void TLorButton::CMDialogChar(TMessage& m) {
  // A caption accelerator clicks the button, and Result 1 marks the character as handled.
  if (Enabled() && IsAccel(static_cast<WORD>(m.WParam), Caption())) {
    Click();
    m.Result = 1;
    return;
  }
  TCustomControl::CMDialogChar(m);
}

void TLorButton::CMEnabledChanged(TMessage& m) {
  TCustomControl::CMEnabledChanged(m);
  Invalidate();
}

void TLorButton::CMFocusChanged(TMessage& m) {
  TCustomControl::CMFocusChanged(m);
  Invalidate();
}

// A caption change alone does not repaint: the band sizes and paints its
// buttons after setting them up.
void TLorButton::CMTextChanged(TMessage& m) { DefaultHandler(m); }

void TLorButton::WMEraseBkgnd(TMessage& m) {
  // Reports the background as erased on both sides of the base call, whatever the base sets. Paint
  // draws the parent's background itself.
  m.Result = 1;
  TCustomControl::WMEraseBkgnd(m);
  m.Result = 1;
}

// ---- painting -------------------------------------------------------------------------------

void TLorButton::SetAutoSizeEx() {
  if (!Appearance) return;
  TCanvasSaver saver(Canvas());
  Canvas()->SetFont(Appearance->Font());
  TSize s = GetTextSize(Canvas(), Caption());
  int w = s.cx, h = s.cy;
  // Picture and caption are measured as if they overlapped.
  if (FImages && ImageIndex >= 0) {
    w = std::max(w, FImages->Width());
    h = std::max(h, FImages->Height());
  }
  // Example: a 40 by 13 caption with 16 by 16 images gives max(40,16)+8 = 48 by max(13,16)+4 = 20.
  SetBounds(Left(), Top(), w + 8, h + 4);
}

void TLorButton::PaintParentBackground() {
  TWinControl* parent = Parent();
  // Nothing can be copied before the parent has a window handle.
  if (!parent || !parent->HandleAllocated()) return;
  HDC dc = Canvas()->GetHandle();
  int saved = SaveDC(dc);
  TRect r = ClientRect();
  IntersectClipRect(dc, r.Left, r.Top, r.Right, r.Bottom);
  // Moves the origin by the button's position so the parent paints in its own coordinates. The
  // clip keeps the painting to the button's area.
  OffsetViewportOrgEx(dc, -Left(), -Top(), nullptr);
  parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  // When the parent is a TWinCtrl, its windowless children are painted behind the button as well.
  if (auto* w = dynamic_cast<TWinCtrl*>(parent)) w->PaintCtrls(dc, nullptr);
  RestoreDC(dc, saved);
  Canvas()->Refresh();
}

void TLorButton::Paint() {
  // A button enabled again leaves absDisabled. It becomes exclusive if it is down in a group,
  // otherwise up.
  if (Enabled() && FState == absDisabled) FState = FDown && FGroupIndex != 0 ? absExclusive : absUp;
  if (!Enabled()) {
    FState = absDisabled;
    // Disabling ends any press in progress.
    FDragging = false;
  }
  if (FStyle == tasCheck && FDown) FState = absDown;
  PaintParentBackground();
  DrawButton(Canvas());
}

void TLorButton::DrawButton(TCanvas* cv) {
  if (!Appearance) return;
  TLorButtonAppearance* a = Appearance;
  TColor fill, fillTo, border;
  // Colours are picked in this order: disabled, pressed with the mouse over it, down, hot or
  // focused, then normal. Only the disabled and normal looks pass a separate To colour.
  if (!Enabled()) {
    fill = a->GetColorDisabled(), fillTo = a->GetColorDisabledTo(), border = a->GetBorderColorDisabled();
  } else if (FMouseIsDown && FMouseInside) {
    fill = fillTo = a->GetColorDown(), border = a->GetBorderColorDown();
  } else if (FDown) {
    fill = fillTo = a->GetColorChecked(), border = a->GetBorderColorChecked();
  } else if (FMouseInside || Focused()) {
    fill = fillTo = a->GetColorHot(), border = a->GetBorderColorHot();
  } else {
    fill = a->GetColor(), fillTo = a->GetColorTo(), border = a->GetBorderColor();
  }
  TRect r = ClientRect();
  DrawColoredRect(cv, r, fill, fillTo, border, 1, a->GetGradient());
  cv->Brush->SetStyle(bsClear);
  cv->SetFont(a->Font());
  DrawButtonContent(cv, r, Caption(), FImages, ImageIndex);
}

}  // namespace dropdown
