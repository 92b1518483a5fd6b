// lorcircularprogress: a ring of 12 pie segments about an empty centre. While
// enabled, a timer moves the highlighted segment clockwise; the sides behind
// and ahead of it swap colours each lap, and segments within Position show
// the progress colour. Drawn antialiased through the GDI+ object layer.
#pragma once
#include <array>
#include <memory>

#include "controls/common/lorgdip.h"
#include "host/forms/Controls.h"
#include "host/forms/Timer.h"

namespace edit {

using host::TColor;

class TProgressAppearance : public host::TPersistent {
public:
  host::TNotifyEvent OnChange;
  void Assign(host::TPersistent* source) override;
  TColor BorderColor() const { return FColors[0]; }
  void SetBorderColor(TColor c) { Set(0, c); }
  TColor BackGroundColor() const { return FColors[1]; }
  void SetBackGroundColor(TColor c) { Set(1, c); }
  TColor ActiveSegmentColor() const { return FColors[2]; }
  void SetActiveSegmentColor(TColor c) { Set(2, c); }
  TColor TransitionSegmentColor() const { return FColors[3]; }
  void SetTransitionSegmentColor(TColor c) { Set(3, c); }
  TColor InActiveSegmentColor() const { return FColors[4]; }
  void SetInActiveSegmentColor(TColor c) { Set(4, c); }
  TColor ProgressSegmentColor() const { return FColors[5]; }
  void SetProgressSegmentColor(TColor c) { Set(5, c); }
private:
  void Set(int i, TColor c);
  std::array<TColor, 6> FColors{host::clNone, host::clNone, 16752543, 10485760, host::clSilver, 4194432};
};

class TLorCircularProgress : public host::TGraphicControl {
public:
  explicit TLorCircularProgress(host::TComponent* owner) : host::TGraphicControl(owner) {}
  void Create() override;
  ~TLorCircularProgress() override;
  void Loaded() override;
  void SetBounds(int left, int top, int width, int height) override;

  TProgressAppearance* Appearance() const { return FAppearance; }
  void SetAppearance(TProgressAppearance* a) { FAppearance->Assign(a); }
  unsigned Interval() const { return FTimer ? FTimer->Interval() : 0; }
  void SetInterval(unsigned ms);
  int Min() const { return FMin; }
  void SetMin(int v);
  int Max() const { return FMax; }
  void SetMax(int v);
  int Position() const { return FPosition; }
  void SetPosition(int v);
  int Step = 10;
  void StepBy(int delta);
  void Stepit() { StepBy(Step); }
  unsigned GetVersionNr() const { return 0x01000101; }
  host::AnsiString Version() const { return "1.0.1.1"; }
  void SetVersion(const host::AnsiString&) {}
  host::TNotifyEvent OnProgressUpdate, OnMouseEnter, OnMouseLeave;

  // What the ring shows, for its painting and for tests.
  int GetProgressSegment() const;
  float SegmentSweep() const { return FSweep; }
  int CurrentSegment() const { return FCurrent; }
  bool Lap() const { return FLap; }
  TColor SegmentColor(int i) const;   // segment 1 to 12
  // The part of the control, on its parent, that a move to segment s changes.
  host::TRect ChangeRect(int s) const;
  host::TTimer* Timer() const { return FTimer; }

protected:
  void Paint() override;
  void CMEnabledChanged(host::TMessage& m) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  void CalculateSegmentSize();
  void OnTimer(host::TObject*);
  void IncreaseByOne();
  void FreeShapes();

private:
  TProgressAppearance* FAppearance = nullptr;
  host::TTimer* FTimer = nullptr;
  std::array<std::unique_ptr<common::TGPGraphicsPath>, 12> FSegments;
  std::unique_ptr<common::TGPRegion> FInner;
  float FSweep = 0;
  int FPosition = 0, FMin = 0, FMax = 100, FCurrent = 1;
  bool FLap = true;
};

}  // namespace edit
