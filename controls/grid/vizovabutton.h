// TZurIvivButton: the grid's small graphic button (the search bar's
// buttons): a glyph and a caption, hot, pressed and checked faces with
// optional gradients, a flat or rounded frame, an optional drop-down part,
// exclusive groups like a speed button, a glyph shadow and a generated
// disabled glyph, and seven colour looks.
#pragma once
#include <functional>

#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"
#include "host/forms/Menus.h"

namespace grid {

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TZurIvivButtonStyle { tasButton, tasCheck };
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

struct TButtonLayoutResult {
  host::TPoint GlyphPos;
  host::TRect TextBounds;
};

// Where glyph and caption go in a client area of size w x h: glyph gw x gh,
// caption tw x th (0 x 0 when absent), margin and spacing as the button
// holds them (-1: spread evenly).
TButtonLayoutResult CalcButtonLayout(int w, int h, int gw, int gh, int tw, int th, TButtonLayout layout, int margin,
                                     int spacing);

class TZurIvivButton : public host::TGraphicControl {
public:
  explicit TZurIvivButton(host::TComponent* owner);
  ~TZurIvivButton() override;
  void Create() override;

  host::TColor Color = host::clBtnFace, ColorTo = host::clNone;
  host::TColor ColorHot = 0xCAC7C7, ColorHotTo = host::clNone;
  host::TColor ColorDown = 0xD8D3D2, ColorDownTo = host::clNone;
  host::TColor ColorChecked = host::clGray, ColorCheckedTo = host::clNone;
  host::TColor BorderColor = host::clNone, BorderDownColor = host::clNone, BorderHotColor = host::clNone;
  host::TBitmap* Glyph() const { return FGlyph; }
  void SetGlyph(host::TBitmap* b);
  host::TBitmap* GlyphHot() const { return FGlyphHot; }
  host::TBitmap* GlyphDown() const { return FGlyphDown; }
  host::TBitmap* GlyphDisabled() const { return FGlyphDisabled; }
  TButtonLayout Layout = blGlyphLeft;
  int Margin() const { return FMargin; }
  void SetMargin(int v);
  int Spacing = 4;
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  bool Rounded = false;
  bool Shaded = true;
  bool ShowCaption = true;
  TZurIvivButtonStyle Style = tasButton;
  bool Down() const { return FDown; }
  void SetDown(bool v);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int v);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool v);
  bool DropDownButton = false;
  bool AutoThemeAdapt = false, AutoXPStyle = false;
  host::TNotifyEvent OnDropDown;
  // The menu the drop-down part opens under the button.
  host::TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(host::TPopupMenu* m);
  // The seven colour looks (0..6); other values change nothing.
  void SetLook(int value);
  void ThemeAdapt() { SetLook(1); }   // no theme here: the plain look
  TButtonState State() const { return FState; }
  // The glyph's silhouette in grey, drawn under the glyph while hot.
  void GenerateShade();
  host::TBitmap* Shade() const { return FShade; }
  bool Hot() const { return FHot; }

protected:
  void Paint() override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  void CMButtonPressed(host::TMessage& m) override;
  void UpdateExclusive();
  void DrawFace(host::TCanvas* cv, host::TRect r, host::TColor from, host::TColor to, host::TColor frame);
  void DrawButtonGlyph(host::TCanvas* cv, host::TBitmap* glyph, host::TPoint at, bool pressed);
  void DrawButtonText(host::TCanvas* cv, const host::AnsiString& caption, host::TRect r);
  void Notification(host::TComponent* comp, host::TOperation op) override;
  void Loaded() override;

private:
  host::TBitmap *FGlyph, *FGlyphHot, *FGlyphDown, *FGlyphDisabled;
  host::TPopupMenu* FDropDownMenu = nullptr;
  host::TBitmap* FShade;
  int FMargin = -1, FGroupIndex = 0;
  bool FFlat = true, FDown = false, FAllowAllUp = false, FHot = false, FDragging = false;
  bool FDisabledMade = false;
  TButtonState FState = bsUp;
};

}  // namespace grid
