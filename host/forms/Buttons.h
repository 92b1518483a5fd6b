// The speed button: a windowless push button with a caption and a glyph that
// acts on release inside it (or, through OnMouseDown, on the press).
#pragma once
#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"

namespace host {

enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

class TSpeedButton : public TGraphicControl {
public:
  explicit TSpeedButton(TComponent* owner) : TGraphicControl(owner) {}
  void Create() override;
  ~TSpeedButton() override;

  TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(TBitmap* b);
  int NumGlyphs = 1;
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  bool Down() const { return FDown; }
  void SetDown(bool v);
  TButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }

protected:
  void Paint() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  void CMEnabledChanged(TMessage& m) override;
  // The glyph's picture centred in r, transparent where its bottom-left
  // colour is.
  void DrawGlyph(const TRect& r, int shift);

  TBitmap* FGlyph = nullptr;
  bool FFlat = false, FDown = false, FMouseInControl = false;
  TButtonState FState = bsUp;
};

}  // namespace host
