/*
 * Draws a panel from the outside in: the outer bevel, a plain border of FBorderWidth, the inner
 * bevel, then the caption in what is left. FrameWidth adds up the same parts and AdjustClientRect
 * subtracts them, so aligned children sit inside the frame. Each layout setter ends in Changed,
 * which realigns and repaints.
 */
#include "host/forms/ExtCtrls.h"

#include "host/gdi/gdi.h"

namespace host {

// Each pass first pulls Right and Bottom in by one. It draws the top-left edge in topColor and the
// bottom-right edge in bottomColor, then pulls Left and Top in. Width 2 on (0,0,10,10) leaves r at
// (2,2,8,8). The bottom line runs to Left-1 so it reaches the left column.
void Frame3D(TCanvas* canvas, TRect& r, TColor topColor, TColor bottomColor, int width) {
  canvas->Pen->SetWidth(1);
  canvas->Pen->SetStyle(psSolid);
  for (int i = 0; i < width; ++i) {
    --r.Right;
    --r.Bottom;
    canvas->Pen->SetColor(topColor);
    TPoint top[] = {Point(r.Left, r.Bottom), Point(r.Left, r.Top), Point(r.Right, r.Top)};
    canvas->Polyline(top, 3);
    canvas->Pen->SetColor(bottomColor);
    TPoint bottom[] = {Point(r.Right, r.Top), Point(r.Right, r.Bottom), Point(r.Left - 1, r.Bottom)};
    canvas->Polyline(bottom, 3);
    ++r.Left;
    ++r.Top;
  }
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {}

void TCustomPanel::Create() {
  TCustomControl::Create();
  // csAcceptsControls lets the panel hold child controls.
  ControlStyle |= csAcceptsControls | csSetCaption | csOpaque;
  SetBounds(0, 0, 185, 41);
}

int TCustomPanel::FrameWidth() const {
  int w = FBorderWidth;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return w;
}

void TCustomPanel::Changed() {
  TCustomControl::Changed();
  Realign();
  Invalidate();
}

void TCustomPanel::SetBevelInner(TBevelCut b) {
  if (b == FBevelInner) return;
  FBevelInner = b;
  if (!IsLoadingOrDestroying()) Changed();
}

void TCustomPanel::SetBevelOuter(TBevelCut b) {
  if (b == FBevelOuter) return;
  FBevelOuter = b;
  if (!IsLoadingOrDestroying()) Changed();
}

void TCustomPanel::SetBevelWidth(int w) {
  // A bevel width below 1 or a border width below 0 is ignored. While loading or destroying, only
  // the field changes and nothing is realigned.
  if (w < 1 || w == FBevelWidth) return;
  FBevelWidth = w;
  if (!IsLoadingOrDestroying()) Changed();
}

void TCustomPanel::SetBorderWidth(int w) {
  if (w < 0 || w == FBorderWidth) return;
  FBorderWidth = w;
  if (!IsLoadingOrDestroying()) Changed();
}

void TCustomPanel::SetAlignment(TAlignment a) {
  if (a == FAlignment) return;
  FAlignment = a;
  // Alignment moves only the caption, so a repaint is enough.
  Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) {
  TCustomControl::AdjustClientRect(rect);
  int w = FrameWidth();
  // For example, a raised outer bevel, a lowered inner bevel, bevel width 2 and border 3 shrink
  // each side by 7.
  rect = Rect(rect.Left + w, rect.Top + w, rect.Right - w, rect.Bottom - w);
}

void TCustomPanel::CMTextChanged(TMessage& m) {
  TCustomControl::CMTextChanged(m);
  Invalidate();
}

void TCustomPanel::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush->SetStyle(bsSolid);
  c->Brush->SetColor(Color());
  c->FillRect(r);
  auto bevel = [&](TBevelCut cut) {
    if (cut == bvNone) return;
    if (cut == bvSpace) {
      // bvSpace keeps the room of a bevel without drawing it, matching the count in FrameWidth.
      r = Rect(r.Left + FBevelWidth, r.Top + FBevelWidth, r.Right - FBevelWidth, r.Bottom - FBevelWidth);
      return;
    }
    TColor hi = clBtnHighlight, lo = clBtnShadow;
    if (cut == bvLowered) std::swap(hi, lo);
    Frame3D(c, r, hi, lo, FBevelWidth);
  };
  bevel(FBevelOuter);
  // The border is left in the fill colour between the two bevels.
  r = Rect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth);
  bevel(FBevelInner);
  // The caption is one line, drawn in the rect left inside the inner bevel.
  if (FText.empty()) return;
  c->Font->Assign(Font());
  if (!Enabled()) c->Font->SetColor(clGrayText);
  c->Brush->SetStyle(bsClear);
  UINT flags = DT_SINGLELINE | DT_EXPANDTABS;
  flags |= FAlignment == taCenter ? DT_CENTER : FAlignment == taRightJustify ? DT_RIGHT : DT_LEFT;
  flags |= VerticalAlignment == tlCenter ? DT_VCENTER : VerticalAlignment == tlBottom ? DT_BOTTOM : DT_TOP;
  DrawTextA(c->GetHandle(), FText.c_str(), static_cast<int>(FText.size()), &r, flags);
}

}  // namespace host
