// The drop-down button: the area at the edit's right edge and the speed
// button in it, which opens the popup as the mouse button goes down.
#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/gdi/gdi.h"

namespace dropdown {

using namespace host;

// The base creation runs first, then Themed is cleared again.
void TLorDropDownSpeedButton::Create() {
  TSpeedButton::Create();
  // No theme library here: the plain look draws.
  Themed = false;
}

// Repaints only when the value changes; SetFocused works the same way.
void TLorDropDownSpeedButton::SetEtched(bool v) {
  if (v == FEtched) return;
  FEtched = v;
  Invalidate();
}

void TLorDropDownSpeedButton::SetFocused(bool v) {
  if (v == FFocused) return;
  FFocused = v;
  Invalidate();
}

// Unlike the other setters, this one has no equality check and repaints on every call.
void TLorDropDownSpeedButton::SetButtonStyle(TButtonStyle v) {
  FButtonStyle = v;
  Invalidate();
}

// Hot follows the pointer across the button, and each change repaints it.
void TLorDropDownSpeedButton::CMMouseEnter(TMessage& m) {
  TSpeedButton::CMMouseEnter(m);
  Hot = true;
  Invalidate();
}

void TLorDropDownSpeedButton::CMMouseLeave(TMessage& m) {
  TSpeedButton::CMMouseLeave(m);
  Hot = false;
  Invalidate();
}

// Before drawing, the button's enabled state is made to follow its edit: it is enabled only while
// the edit is enabled and not read-only.
void TLorDropDownSpeedButton::Paint() {
  if (DropDown) {
    bool en = DropDown->Enabled() && !DropDown->ReadOnly();
    if (en != Enabled()) FEnabled = en;   // no change notice: this paint shows it
  }
  // ForceUp, set by TDropDownEditButton::Setup, keeps a held-down or exclusive button drawn as up.
  bool pressed = (FState == bsDown || FState == bsExclusive) && !ForceUp;
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  // The drop-down style, and any non-flat button, uses the base paint. The non-flat drop-down
  // style then adds an inner edge on the top and left: a button-face line on the outer row and a
  // white line one pixel inside it.
  if (FButtonStyle == bsDropDown || !FFlat) {
    TSpeedButton::Paint();
    if (FButtonStyle == bsDropDown && !FFlat) {
      c->Pen->SetColor(clBtnFace);
      c->MoveTo(Width() - 2, 0);
      c->LineTo(0, 0);
      c->LineTo(0, Height() - 1);
      c->Pen->SetColor(clWhite);
      c->MoveTo(Width() - 3, 1);
      c->LineTo(1, 1);
      c->LineTo(1, Height() - 2);
    }
    return;
  }
  // bsButton, flat: an etched or raised edge, the glyph at the top left.
  TRect r = ClientRect();
  c->Brush->SetColor(clBtnFace);
  c->FillRect(r);
  // The rectangle is one pixel larger at the right and bottom, so the edge's right and bottom
  // lines sit one pixel further out than the client rectangle.
  TRect e = Rect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
  DrawEdge(c->GetHandle(), &e, FEtched ? EDGE_ETCHED : EDGE_RAISED, BF_RECT | (pressed ? UINT(BF_FLAT) : 0u));
  // A pressed button moves its glyph and caption one pixel down and right.
  int shift = pressed ? 1 : 0;
  if (FGlyph && !FGlyph->Empty()) {
    // The glyph gets an area inset by 3 pixels, and its source is cut to fit that area. For
    // example, a 16x16 glyph on a 17x21 button gets an 11x15 area and a source of 11x15. The
    // glyph's top-left pixel colour is treated as transparent.
    TRect g = Rect(r.Left + 3 + shift, r.Top + 3 + shift, r.Right - 3 + shift, r.Bottom - 3 + shift);
    TRect src = Rect(0, 0, std::min(FGlyph->GetWidth(), g.Width()), std::min(FGlyph->GetHeight(), g.Height()));
    c->BrushCopy(Rect(g.Left, g.Top, g.Left + src.Width(), g.Top + src.Height()), FGlyph, src,
                 FGlyph->GetCanvas()->GetPixel(0, 0));
  }
  AnsiString caption = Caption();
  if (!caption.empty()) {
    c->Brush->SetStyle(host::bsClear);
    // The caption uses the edit's font when the button belongs to an edit.
    c->Font->Assign(DropDown ? DropDown->Font() : Font());
    TRect t = Rect(r.Left + 3 + shift, r.Top + 1 + shift, r.Right - 3 + shift, r.Bottom - 1 + shift);
    DrawTextA(c->GetHandle(), caption.c_str(), int(caption.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

void TDropDownEditButton::Create() {
  TWinControl::Create();
  // The area takes no child controls and no caption. It is opaque.
  ControlStyle = (ControlStyle & ~(csAcceptsControls | csSetCaption)) | csOpaque;
  FButton = New<TLorDropDownSpeedButton>(this);
  FButton->SetParent(this);
  FButton->SetVisible(true);
  FButton->SetEnabled(Enabled());
  FButton->SetText("");
  // Clicks do nothing. Opening hangs on the mouse press, routed through BtnMouseDown.
  FButton->OnClick = [](TObject*) {};
  FButton->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
    BtnMouseDown(s, b, sh, x, y);
  };
  FButton->SetButtonStyle(bsDropDown);
  SetTabStop(false);
  FButtonWidth = 16;
  // The requested width of 16 is ignored here as well: SetBounds always uses FButtonWidth.
  SetBounds(Left(), Top(), 16, 25);
}

void TDropDownEditButton::BtnMouseDown(TObject* sender, TMouseButton b, TShiftState, int, int) {
  // Only a left press on this area's own speed button fires OnClick, and OnClick gets the area,
  // not the button, as its sender.
  if (b == mbLeft && OnClick && sender == FButton) OnClick(this);
}

void TDropDownEditButton::Setup() { FButton->SetUp(); }

void TDropDownEditButton::SetBounds(int left, int top, int width, int height) {
  (void)width;
  // The width argument is discarded, so the area is always FButtonWidth wide. While loading, the
  // inner button is left unsized until Loaded.
  TWinControl::SetBounds(left, top, FButtonWidth, height);
  if (FButton && !IsLoading()) FButton->SetBounds(0, 0, FButtonWidth, height);
}

void TDropDownEditButton::Loaded() {
  TWinControl::Loaded();
  if (FButton) FButton->SetBounds(0, 0, FButtonWidth, Height());
}

void TDropDownEditButton::WMSize(TMessage& m) {
  TWinControl::WMSize(m);
  // The inner button is resized only when its size differs, so it always matches the area's
  // height.
  if (FButton && (FButton->Width() != FButtonWidth || FButton->Height() != Height()))
    FButton->SetBounds(0, 0, FButtonWidth, Height());
  m.Result = 0;
}

void TDropDownEditButton::Notification(TComponent* c, TOperation op) {
  TWinControl::Notification(c, op);
  // Drops the focus target when that component is removed, so no dangling pointer is kept.
  if (op == opRemove && c == FocusControl) FocusControl = nullptr;
}

}  // namespace dropdown
