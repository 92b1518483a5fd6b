/*
 * Draws twelve pie paths with a central region cut out, rebuilt by CalculateSegmentSize whenever
 * bounds change or loading ends. Each timer tick advances the current segment through
 * IncreaseByOne and invalidates only the part of the parent it touches; Paint then asks
 * SegmentColor for each segment, and GetProgressSegment turns Position within Min and Max into a
 * count of filled segments.
 */
#include "controls/edit/lorcircularprogress.h"

#include "host/forms/Graphics.h"

namespace edit {

using namespace host;
using namespace common;

// Index 0 to 5 follows the getters in the header; an unchanged colour raises no OnChange and so no
// repaint.
void TProgressAppearance::Set(int i, TColor c) {
  if (FColors[size_t(i)] == c) return;
  FColors[size_t(i)] = c;
  if (OnChange) OnChange(this);
}

// All six colours are copied in one step and OnChange is not raised, so this does not invalidate
// the owner.
void TProgressAppearance::Assign(TPersistent* source) {
  if (auto* a = dynamic_cast<TProgressAppearance*>(source)) FColors = a->FColors;
  else TPersistent::Assign(source);
}

void TLorCircularProgress::Create() {
  TGraphicControl::Create();
  FAppearance = new TProgressAppearance();
  FAppearance->OnChange = [this](TObject*) { Invalidate(); };
  FTimer = New<TTimer>(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(100);
  FTimer->OnTimer = [this](TObject* s) { OnTimer(s); };
  // Enabled from creation, it spins: a control made in code gets no Loaded
  // to start its timer. A stored form's Enabled false stops it again.
  FTimer->SetEnabled(!(ComponentState & csDesigning) && Enabled());
  SetBounds(Left(), Top(), 60, 60);
}

TLorCircularProgress::~TLorCircularProgress() {
  delete FAppearance;
  FreeShapes();
}

// Shapes are rebuilt for the streamed size and the timer follows the streamed Enabled, except at
// design time where it stays stopped.
void TLorCircularProgress::Loaded() {
  TGraphicControl::Loaded();
  CalculateSegmentSize();
  if (!(ComponentState & csDesigning)) FTimer->SetEnabled(Enabled());
}

void TLorCircularProgress::CMEnabledChanged(TMessage& m) {
  TGraphicControl::CMEnabledChanged(m);
  if (FTimer) FTimer->SetEnabled(Enabled());
}

void TLorCircularProgress::CMMouseEnter(TMessage& m) {
  TGraphicControl::CMMouseEnter(m);
  if (OnMouseEnter) OnMouseEnter(this);
}

void TLorCircularProgress::CMMouseLeave(TMessage& m) {
  TGraphicControl::CMMouseLeave(m);
  if (OnMouseLeave) OnMouseLeave(this);
}

void TLorCircularProgress::SetBounds(int left, int top, int width, int height) {
  TGraphicControl::SetBounds(left, top, width, height);
  CalculateSegmentSize();
}

void TLorCircularProgress::SetInterval(unsigned ms) {
  if (FTimer && FTimer->Interval() != ms) FTimer->SetInterval(ms);
}

void TLorCircularProgress::SetPosition(int v) {
  if (v < FMin || v > FMax) return;
  FPosition = v;
  FCurrent = v;
  FLap = true;
  Invalidate();
}

void TLorCircularProgress::SetMin(int v) {
  if (v == FMin || v < 0 || v > FMax) return;
  FMin = v;
  if (FPosition < v) FPosition = v;
  Invalidate();
}

// A maximum below the minimum is refused: kept, it would leave no position
// valid and turn the progress share negative.
void TLorCircularProgress::SetMax(int v) {
  if (v == FMax || v < 0 || v < FMin) return;
  FMax = v;
  if (FPosition > v) FPosition = v;
  Invalidate();
}

// Clamping to Max makes an overshoot land on Max: Position 95 with Step 10 gives 100, where
// SetPosition alone would refuse 105.
void TLorCircularProgress::StepBy(int delta) { SetPosition(std::min(FMax, FPosition + delta)); }

int TLorCircularProgress::GetProgressSegment() const {
  // Testing Max first also keeps Min equal to Max from dividing by zero. Example: Min 0, Max 100,
  // Position 50 gives per about 8.33 and segment 6; Position 99 gives 11.
  if (FPosition == FMax) return 12;
  if (FPosition <= FMin) return -1;
  float per = float(FMax - FMin) / 12.0f;
  return int(float(FPosition - FMin) / per);
}

void TLorCircularProgress::FreeShapes() {
  for (auto& p : FSegments) p.reset();
  FInner.reset();
}

void TLorCircularProgress::CalculateSegmentSize() {
  FreeShapes();
  int w = Width(), h = Height(), big = std::max(w, h);
  // Each slot is 30 degrees and the sweep stays below that, leaving a gap; a 60 by 60 control gets
  // 24.
  FSweep = big < 40 ? 22 : big < 60 ? 23 : big < 100 ? 24 : big < 200 ? 25 : 26;
  if (FAppearance && FAppearance->BorderColor() != clNone) --w, --h;
  for (int i = 1; i <= 12; ++i) {
    auto path = std::make_unique<TGPGraphicsPath>();
    // Start angles step by 30: segment 1 at -90, segment 4 at 0, segment 12 at 240.
    path->AddPie(0, 0, float(w), float(h), float(i * 30 - 120), FSweep);
    FSegments[size_t(i - 1)] = std::move(path);
  }
  TGPGraphicsPath inner;
  // The centre is inset by 7/30 of the size on each side: a 60-wide control gives an inner circle
  // starting at 14 and spanning 32.
  int il = int(7.0 * w / 30), it = int(7.0 * h / 30);
  int iw = int(w - 14.0 * w / 30), ih = int(h - 14.0 * h / 30);
  inner.AddPie(float(il), float(it), float(iw), float(ih), 0, 360);
  FInner = std::make_unique<TGPRegion>(&inner);
}

TColor TLorCircularProgress::SegmentColor(int i) const {
  const TProgressAppearance& a = *FAppearance;
  int p = GetProgressSegment();
  // Example with Lap true, current 5 and progress segment 6: segments 1 to 4 are active, 5
  // transition, 6 progress and 7 to 12 inactive.
  TColor behind = FLap ? a.ActiveSegmentColor() : (i <= p ? a.ProgressSegmentColor() : a.InActiveSegmentColor());
  TColor ahead = FLap ? (i <= p ? a.ProgressSegmentColor() : a.InActiveSegmentColor()) : a.ActiveSegmentColor();
  if (i == FCurrent) return a.TransitionSegmentColor();
  return i < FCurrent ? behind : ahead;
}

void TLorCircularProgress::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  {
    TCanvasSaver saved(c);
    if (FAppearance->BackGroundColor() != clNone) {
      c->Brush->SetColor(FAppearance->BackGroundColor());
      c->Pen->SetColor(FAppearance->BackGroundColor());
      c->Rectangle(r);
    }
    if (FAppearance->BorderColor() != clNone) {
      c->Brush->SetStyle(bsClear);
      c->Pen->SetColor(FAppearance->BorderColor());
      c->Rectangle(r);
    }
  }
  if (!FInner) return;
  TGPGraphics g(c->GetHandle());
  g.ExcludeClip(FInner.get());
  g.SetSmoothingMode(4);
  for (int i = 1; i <= 12; ++i) {
    TColor col = SegmentColor(i);
    if (col == clNone) continue;
    TGPSolidBrush brush(ColorToARGB(col) | 0xFF000000u);
    g.FillPath(&brush, FSegments[size_t(i - 1)].get());
  }
}

void TLorCircularProgress::OnTimer(TObject*) {
  // OnProgressUpdate fires on every tick, even when the control is disabled and the segment does
  // not move.
  if (Enabled()) IncreaseByOne();
  if (OnProgressUpdate) OnProgressUpdate(this);
}

// Rectangles are in the parent's coordinates because they go to the parent's window; any s outside
// 1 to 12 gives the whole control.
TRect TLorCircularProgress::ChangeRect(int s) const {
  int l = Left(), t = Top(), w = Width(), h = Height(), hw = w / 2, hh = h / 2;
  switch (s) {
    case 1: return Rect(l, t, l + w, t + hh);
    case 2: case 3: return Rect(l + hw, t, l + w, t + hh);
    case 4: return Rect(l + hw, t, l + w, t + h);
    case 5: case 6: return Rect(l + hw, t + hh, l + w, t + h);
    case 7: return Rect(l, t + hh, l + w, t + h);
    case 8: case 9: return Rect(l, t + hh, l + hw + 4, t + h);
    case 10: return Rect(l, t, l + hw, t + h);
    case 11: case 12: return Rect(l, t, l + hw, t + hh + 4);
    default: return Rect(l, t, l + w, t + h);
  }
}

void TLorCircularProgress::IncreaseByOne() {
  // After segment 12 the ring wraps to 1 and flips the lap, which swaps the colours behind and
  // ahead.
  if (FCurrent >= 12) {
    FCurrent = 1;
    FLap = !FLap;
  } else {
    ++FCurrent;
  }
  // A graphic control paints on its parent, so only the parent's rectangle is invalidated, and
  // nothing happens while the parent has no window.
  if (Parent() && Parent()->HandleAllocated()) {
    TRect r = ChangeRect(FCurrent);
    ::host::InvalidateRect(Parent()->Handle(), &r, TRUE_);
  }
}

}  // namespace edit
