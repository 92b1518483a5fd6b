// What the grid uses of the drop-down family: its gradient routine and the
// looks of a drop-down's header and footer bands with their button items.
#pragma once
#include "host/forms/Graphics.h"

namespace dropdown {

using host::AnsiString;
using host::TColor;

enum TGradientDirection { gdHorizontal, gdVertical };
enum TButtonAlignment { baLeft, baRight };

// Both colours resolved to RGB; steps bands (at least 1), band i in
// from + round(i * (to - from) / steps) per channel, over the rectangle less
// one pixel in the direction of travel. No clNone shortcut.
void DrawGradient(host::TCanvas* canvas, TColor fromColor, TColor toColor, int steps, host::TRect r,
                  bool horizontal);

class THeaderButton : public host::TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  void Assign(host::TPersistent* source) override;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& v);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool v);
  int GetWidth() const { return FWidth; }
  void SetWidth(int v);
  int ImageIndex = -1;
  int Height = 0;
protected:
  AnsiString FCaption;
  bool FEnabled = true;
  int FWidth = 0;
};

class TFooterButton : public THeaderButton {
public:
  using THeaderButton::THeaderButton;
  void Assign(host::TPersistent* source) override;
  int ModalResult = 0;
};

// The button collection of a band; OnChange tells the look of an item change.
class TBandButtons : public host::TCollection {
public:
  TBandButtons(host::TPersistent* owner, bool footer);
  host::TNotifyEvent OnChange;
  void ItemChanged() { if (OnChange) OnChange(this); }
};

class THeaderAppearance : public host::TPersistent {
public:
  explicit THeaderAppearance(host::TPersistent* owner);
  ~THeaderAppearance() override;
  void Assign(host::TPersistent* source) override;
  void AssignColors(host::TPersistent* source);
  host::TPersistent* GetOwner() const { return FOwner; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool v);
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f) { FFont->Assign(f); }
  TBandButtons* Buttons() const { return FButtons; }
  void SetButtons(TBandButtons* b) { FButtons->Assign(b); }

  int Height = 22;
  int BorderWidth = 1;
  int ImageIndex = -1;
  AnsiString Caption;
  TColor ColorTo = 0xFFFFFF;
  TColor Color = 0xC0C0C0;
  TColor BorderColor = 0;
  TGradientDirection GradientDirection = gdVertical;
  TButtonAlignment ButtonAlignment = baRight;
  host::TNotifyEvent OnChange;
  host::TNotifyEvent OnButtonChange;

protected:
  THeaderAppearance(host::TPersistent* owner, bool footer);
  host::TPersistent* FOwner;
  bool FVisible = true;
  host::TFont* FFont;
  TBandButtons* FButtons;
};

class TFooterAppearance : public THeaderAppearance {
public:
  explicit TFooterAppearance(host::TPersistent* owner);
  void Assign(host::TPersistent* source) override;
  void AssignColors(host::TPersistent* source);
  bool SizeGrip = true;
};

}  // namespace dropdown

namespace dropdown {

// Each channel of the resolved colour scaled by (100 + percent) / 100 (never
// above its own value) and, when it is 0, raised to percent. Channels are
// clamped to 0..255: a percentage below -100 or above 255 would otherwise
// wrap into a channel of the opposite brightness.
TColor BrightnessColor(TColor color, int percent);
TColor BrightnessColor(TColor color, int percentR, int percentG, int percentB);

}  // namespace dropdown
