/*
 * Implements a horizontal slider with a value range, a position and tick marks. The channel spans
 * the width less a margin and half a thumb on each side, and ValueToX and XToValue map values to
 * and from pixels along it. Every change of position goes through SetPosition, which clamps to the
 * range and fires OnChange through Changed only when the value moves. Keys step by FLineSize or
 * FPageSize; a press on the thumb starts a drag held by the mouse capture, and a press beside it
 * pages.
 */
#include <algorithm>
#include <cstdlib>

#include "host/forms/ComCtrls.h"
#include "host/forms/ExtCtrls.h"

namespace host {

namespace {
// Pixel sizes of the thumb and channel and the margin at each end.
constexpr int kThumbWidth = 11, kThumbHeight = 20, kMargin = 8, kChannelTop = 8, kChannelHeight = 4;
}

TTrackBar::TTrackBar(TComponent* owner) : TCustomControl(owner) {}

void TTrackBar::Create() {
  TCustomControl::Create();
  SetBounds(FLeft, FTop, 150, 45);
  FTabStop = true;
}

void TTrackBar::Changed() {
  Invalidate();
  if (OnChange) OnChange(this);
}

void TTrackBar::SetMin(int v) {
  // A new minimum above the maximum is rejected, so Min never exceeds Max; a position left below
  // the new minimum is pulled up, which fires OnChange.
  if (v == FMin || v > FMax) return;
  FMin = v;
  if (FPosition < FMin) SetPosition(FMin);
  Invalidate();
}

void TTrackBar::SetMax(int v) {
  if (v == FMax || v < FMin) return;
  FMax = v;
  if (FPosition > FMax) SetPosition(FMax);
  Invalidate();
}

void TTrackBar::SetPosition(int v) {
  // Out-of-range values are clamped, and an unchanged position fires nothing.
  v = std::clamp(v, FMin, FMax);
  if (v == FPosition) return;
  FPosition = v;
  Changed();
}

void TTrackBar::SetFrequency(int v) {
  if (v == FFrequency) return;
  FFrequency = v;
  Invalidate();
}

TRect TTrackBar::ChannelRect() const {
  // The channel runs between the thumb-centre positions at each end; a control narrower than twice
  // the margin gets a zero-width channel.
  int left = kMargin + kThumbWidth / 2;
  int right = std::max(left, Width() - kMargin - kThumbWidth / 2);
  return Rect(left, kChannelTop, right, kChannelTop + kChannelHeight);
}

int TTrackBar::ValueToX(int value) const {
  TRect c = ChannelRect();
  if (FMax <= FMin) return c.Left;
  long long span = FMax - FMin;
  // Linear mapping with truncation, in 64 bits so width times span cannot overflow. Example: width
  // 150 gives a channel from 13 to 137 (124 pixels); with range 0 to 10, value 5 maps to 13 + 62 =
  // 75.
  return c.Left + int((long long)(c.Right - c.Left) * (std::clamp(value, FMin, FMax) - FMin) / span);
}

// The value nearest to x, so a drag lands on the tick under the pointer.
int TTrackBar::XToValue(int x) const {
  TRect c = ChannelRect();
  int w = c.Right - c.Left;
  if (FMax <= FMin || w <= 0) return FMin;
  long long span = FMax - FMin;
  long long offset = std::clamp(x - c.Left, 0, w);
  // Rounds offset * span / w to the nearest value: with w 124 and span 10, offset 60 gives (1200 +
  // 124) / 248 = 5. An empty range or channel gives Min.
  return FMin + int((offset * span * 2 + w) / (2LL * w));
}

TRect TTrackBar::ThumbRect() const {
  int x = ValueToX(FPosition);
  // The thumb is centred on the channel's middle line; with these sizes the top is 0, and the max
  // keeps it inside the control.
  int top = kChannelTop + kChannelHeight / 2 - kThumbHeight / 2;
  return Rect(x - kThumbWidth / 2, std::max(0, top), x - kThumbWidth / 2 + kThumbWidth,
              std::max(0, top) + kThumbHeight);
}

void TTrackBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush->SetStyle(bsSolid);
  c->Brush->SetColor(Color());
  c->FillRect(ClientRect());
  TRect ch = ChannelRect();
  // The drawn groove is widened by half a thumb each side, so the thumb at either end still lies
  // on it.
  ch.Left -= kThumbWidth / 2;
  ch.Right += kThumbWidth / 2;
  c->Brush->SetColor(clWindow);
  c->FillRect(ch);
  TRect frame = ch;
  Frame3D(c, frame, clBtnShadow, clBtnHighlight, 1);
  // Ticks under the channel every Frequency values; a frequency that would
  // put them closer than two pixels draws only the ends.
  c->Pen->SetColor(clBlack);
  // Ticks start 2 pixels below the thumb's bottom edge.
  int tickTop = kChannelTop + kChannelHeight / 2 + kThumbHeight / 2 + 2;
  auto tick = [&](int v) {
    int x = ValueToX(v);
    c->MoveTo(x, tickTop);
    c->LineTo(x, tickTop + 3);
  };
  long long span = (long long)FMax - FMin;
  int w = ChannelRect().Right - ChannelRect().Left;
  // Intermediate ticks are drawn only if every interval gets at least two pixels: a span of 100
  // with frequency 1 over 124 pixels draws just the ends.
  if (FFrequency > 0 && span > 0 && span / FFrequency * 2 <= w)
    for (long long v = FMin; v <= FMax; v += FFrequency) tick(int(v));
  tick(FMin);
  tick(FMax);
  TRect th = ThumbRect();
  c->Brush->SetColor(Focused() ? clHighlight : clBtnFace);
  c->FillRect(th);
  TRect tf = th;
  Frame3D(c, tf, clBtnHighlight, clBtnShadow, 1);
}

// The base handler runs first, so OnKeyDown can change or clear the key.
void TTrackBar::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  switch (key) {
    case VK_LEFT:
    // Left and Up both decrease the position, Right and Down increase it.
    case VK_UP: SetPosition(FPosition - FLineSize); break;
    case VK_RIGHT:
    case VK_DOWN: SetPosition(FPosition + FLineSize); break;
    case VK_PRIOR: SetPosition(FPosition - FPageSize); break;
    case VK_NEXT: SetPosition(FPosition + FPageSize); break;
    case VK_HOME: SetPosition(FMin); break;
    case VK_END: SetPosition(FMax); break;
    default: return;
  }
  // A handled key is cleared, which ends its processing.
  key = 0;
}

void TTrackBar::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS; }

void TTrackBar::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
  TCustomControl::MouseDown(b, s, x, y);
  if (b != mbLeft) return;
  if (CanFocus() && !Focused()) SetFocus();
  TRect th = ThumbRect();
  if (x >= th.Left && x < th.Right && y >= th.Top && y < th.Bottom) {
    FDragging = true;
    // The pointer's offset from the thumb centre is kept so the thumb does not jump to the pointer
    // when the drag begins.
    FDragOffset = x - ValueToX(FPosition);
    SetMouseCapture(true);
    return;
  }
  // A click beside the thumb pages towards the click.
  if (x < th.Left) SetPosition(FPosition - FPageSize);
  else if (x >= th.Right) SetPosition(FPosition + FPageSize);
}

void TTrackBar::MouseMove(TShiftState s, int x, int y) {
  TCustomControl::MouseMove(s, x, y);
  // While dragging, moves outside the control still arrive through the capture, and XToValue
  // clamps them to the channel.
  if (FDragging) SetPosition(XToValue(x - FDragOffset));
}

void TTrackBar::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (FDragging && b == mbLeft) {
    // The release sets the final position, then ends the drag and releases the capture.
    SetPosition(XToValue(x - FDragOffset));
    FDragging = false;
    SetMouseCapture(false);
  }
  TCustomControl::MouseUp(b, s, x, y);
}

}  // namespace host
