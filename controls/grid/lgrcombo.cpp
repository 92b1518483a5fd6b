#include "controls/grid/lgrcombo.h"

#include "host/forms/Guards.h"
#include "host/gdi/gdi.h"

using namespace host;

namespace grid {

namespace {
// A one-pixel frame in a colour on a DC.
void Frame(HDC dc, const TRect& r, TColor color) {
  HBRUSH b = CreateSolidBrush(ColorToRGB(color));
  FrameRect(dc, &r, b);
  DeleteObject(b);
}
}  // namespace

void TLgrCustomCombo::Create() {
  TCustomComboBox::Create();
  FButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 4;
  FOldColor = Color();
  FOldParentColor = ParentColor();
  FFlat = true;
  SetCtl3D(false);
  FHot = false;
}

int TLgrCustomCombo::GetVersionNr() const { return (1 << 24) | (2 << 16) | (0 << 8) | 1; }

AnsiString TLgrCustomCombo::Version() const {
  unsigned v = unsigned(GetVersionNr());
  return IntToStr(int(v >> 24)) + "." + IntToStr(int((v >> 16) & 0xFF)) + "." + IntToStr(int((v >> 8) & 0xFF)) +
         "." + IntToStr(int(v & 0xFF));
}

void TLgrCustomCombo::SetButtonWidth(int w) {
  if (w < 14 || w > 32) return;
  FButtonWidth = w;
  PlaceEdit();
  Invalidate();
}

void TLgrCustomCombo::SetFlat(bool v) {
  if (v == FFlat) return;
  FFlat = v;
  SetCtl3D(!v);
  Invalidate();
}

void TLgrCustomCombo::SetEtched(bool v) {
  if (v == FEtched) return;
  FEtched = v;
  Invalidate();
}

void TLgrCustomCombo::SetDropWidth(int w) {
  FDropWidth = w;
  if (w > 0) Perform(CB_SETDROPPEDWIDTH, WPARAM(w), 0);
}

bool TLgrCustomCombo::IsActive() const {
  TWinControl* a = Screen ? Screen->ActiveControl() : nullptr;
  return a && (a == this || a == static_cast<const TWinControl*>(EditControl()));
}

bool TLgrCustomCombo::Is3DBorderControl() const {
  return FocusBorder && !(ComponentState & csDesigning) && (FHot || IsActive());
}

bool TLgrCustomCombo::Is3DBorderButton() const {
  if (ComponentState & csDesigning) return Enabled();
  return FHot || IsActive();
}

void TLgrCustomCombo::Paint() {
  if (FNativeLook || !FFlat) {
    TCustomComboBox::Paint();
    return;
  }
  TCanvas* c = Canvas();
  HDC dc = c->GetHandle();
  int cw = ClientWidth(), ch = ClientHeight();
  int save = SaveDC(dc);
  if (FStyle != csSimple) {
    c->Brush->SetColor(Enabled() ? Color() : clBtnFace);
    c->FillRect(ClientRect());
    // The plain drop button, where the style would draw a themed one.
    TRect b = Rect(cw - FButtonWidth, 0, cw, ch);
    b = Rect(b.Left - 2, b.Top + 2, b.Right - 2, b.Bottom);
    DrawFrameControl(dc, &b, DFC_SCROLL,
                     DFCS_SCROLLCOMBOBOX | DFCS_FLAT | (FDroppedDown ? UINT(DFCS_PUSHED) : 0u));
    ExcludeClipRect(dc, cw - FButtonWidth - 4, 0, cw + 2, ch);
  }
  TCustomComboBox::Paint();
  RestoreDC(dc, save);
  DrawBorders();
}

void TLgrCustomCombo::DrawBorders() {
  if (!FFlat || FNativeLook || !HandleAllocated()) return;
  TWindowDC wdc(Handle());
  DrawControlBorder(wdc.DC());
  if (FStyle != csSimple) DrawButtonBorder(wdc.DC());
}

void TLgrCustomCombo::DrawControlBorder(HDC dc) {
  TColor a = Is3DBorderControl() ? clBtnFace : (Parent() ? Parent()->Color() : clBtnFace);
  TColor b = Enabled() ? Color() : clBtnFace;
  TRect r = Rect(0, 0, Width(), Height());
  if (Is3DBorderControl()) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    Frame(dc, r, a);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    Frame(dc, r, b);
  } else {
    // Without the style the common controls are the old ones: two frames.
    Frame(dc, r, a);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    Frame(dc, r, a);
  }
}

void TLgrCustomCombo::DrawButtonBorder(HDC dc) {
  if (FThemed) return;
  int cw = ClientWidth(), ch = ClientHeight();
  int save = SaveDC(dc);
  ExcludeClipRect(dc, cw - FButtonWidth + 4, 4, cw - 4, ch - 4);
  TRect r = Rect(cw - FButtonWidth - 4 + 2, 2, Width() - 2, Height() - 2);
  r.Bottom += 2;
  r.Right += 1;
  DrawEdge(dc, &r, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT);
  RestoreDC(dc, save);
}

void TLgrCustomCombo::WMNCPaint(TMessage& m) {
  TCustomComboBox::WMNCPaint(m);
  if (FFlat) DrawBorders();
}

void TLgrCustomCombo::CMEnter(TMessage& m) {
  TCustomComboBox::CMEnter(m);
  if (!(ComponentState & csDesigning)) DrawBorders();
}

void TLgrCustomCombo::CMExit(TMessage& m) {
  TCustomComboBox::CMExit(m);
  if (!(ComponentState & csDesigning)) DrawBorders();
}

void TLgrCustomCombo::CMMouseEnter(TMessage& m) {
  if (FMouseInControl) return;
  TCustomComboBox::CMMouseEnter(m);
  if (!FHot && Enabled()) {
    FHot = true;
    DrawBorders();
  }
  if (AutoFocus && CanFocus() && !Focused()) SetFocus();
}

void TLgrCustomCombo::CMMouseLeave(TMessage& m) {
  if (!FMouseInControl || PointerInside()) return;
  TCustomComboBox::CMMouseLeave(m);
  if (FHot && Enabled()) {
    FHot = false;
    DrawBorders();
  }
}

// A disabled flat combo takes its parent's colour and gets its own back.
void TLgrCustomCombo::CMEnabledChanged(TMessage& m) {
  if (FFlat) {
    if (Enabled()) {
      SetParentColor(FOldParentColor);
      SetColor(FOldColor);
    } else {
      FOldParentColor = ParentColor();
      FOldColor = Color();
      SetParentColor(true);
    }
  }
  TCustomComboBox::CMEnabledChanged(m);
}

void TLgrCustomCombo::CNCommand(TMessage& m) {
  TCustomComboBox::CNCommand(m);
  WORD code = m.WParamHi();
  if ((code == CBN_DROPDOWN || code == CBN_CLOSEUP) && HandleAllocated()) {
    TRect r = Rect(ClientWidth() - FButtonWidth, 0, ClientWidth(), ClientHeight());
    InvalidateRect(r);
  }
}

}  // namespace grid
