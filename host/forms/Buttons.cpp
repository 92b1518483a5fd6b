#include "host/forms/Buttons.h"

#include "host/gdi/gdi.h"

namespace host {

void TSpeedButton::Create() {
  TGraphicControl::Create();
  // The button clicks itself on a release inside it (MouseUp); the
  // control's own click on release would make every click count twice.
  ControlStyle |= csCaptureMouse | csDoubleClicks;
  ControlStyle &= ~csClickEvents;
  FGlyph = new TBitmap();
  SetBounds(Left(), Top(), 23, 22);
}

TSpeedButton::~TSpeedButton() { delete FGlyph; }

void TSpeedButton::SetGlyph(TBitmap* b) {
  if (b) FGlyph->Assign(b);
  else FGlyph->SetSize(0, 0);
  Invalidate();
}

void TSpeedButton::SetFlat(bool v) {
  if (FFlat == v) return;
  FFlat = v;
  Invalidate();
}

void TSpeedButton::SetDown(bool v) {
  if (FDown == v) return;
  FDown = v;
  FState = v ? bsExclusive : bsUp;
  Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft && Enabled()) {
    FState = bsDown;
    Invalidate();
  }
  TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  bool wasDown = FState == bsDown;
  if (wasDown) {
    FState = FDown ? bsExclusive : bsUp;
    Invalidate();
  }
  TGraphicControl::MouseUp(button, shift, x, y);
  if (wasDown && button == mbLeft && x >= 0 && y >= 0 && x < Width() && y < Height()) Click();
}

void TSpeedButton::CMMouseEnter(TMessage& m) {
  TGraphicControl::CMMouseEnter(m);
  FMouseInControl = true;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMMouseLeave(TMessage& m) {
  TGraphicControl::CMMouseLeave(m);
  FMouseInControl = false;
  if (FFlat) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& m) {
  TGraphicControl::CMEnabledChanged(m);
  FState = Enabled() ? (FDown ? bsExclusive : bsUp) : bsDisabled;
  Invalidate();
}

void TSpeedButton::DrawGlyph(const TRect& r, int shift) {
  if (FGlyph->Empty()) return;
  int w = FGlyph->GetWidth() / std::max(1, NumGlyphs), h = FGlyph->GetHeight();
  int x = r.Left + (r.Width() - w) / 2 + shift, y = r.Top + (r.Height() - h) / 2 + shift;
  FGlyph->SetTransparent(true);
  Canvas()->Draw(x, y, FGlyph);
}

void TSpeedButton::Paint() {
  TCanvas* c = Canvas();
  TCanvasSaver saved(c);
  TRect r = ClientRect();
  bool pressed = FState == bsDown || FState == bsExclusive;
  c->Brush->SetColor(clBtnFace);
  c->FillRect(r);
  if (!FFlat || FMouseInControl || pressed) {
    TRect e = r;
    DrawEdge(c->GetHandle(), &e, pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  }
  int shift = pressed ? 1 : 0;
  DrawGlyph(r, shift);
  AnsiString caption = Caption();
  if (!caption.empty()) {
    c->Brush->SetStyle(bsClear);
    c->Font->Assign(Font());
    if (!Enabled()) c->Font->SetColor(clGrayText);
    TRect t = r;
    t.Left += shift, t.Right += shift, t.Top += shift, t.Bottom += shift;
    DrawTextA(c->GetHandle(), caption.c_str(), int(caption.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace host
