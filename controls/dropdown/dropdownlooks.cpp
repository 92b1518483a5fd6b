#include "controls/dropdown/dropdownlooks.h"

#include <algorithm>
#include <cmath>

namespace dropdown {

using namespace host;

void DrawGradient(TCanvas* cv, TColor fromColor, TColor toColor, int steps, TRect r, bool horizontal) {
  if (horizontal) --r.Right;
  else --r.Bottom;
  if (steps <= 0) steps = 1;
  COLORREF a = ColorToRGB(fromColor), b = ColorToRGB(toColor);
  double stepR = (double(GetRValue(b)) - GetRValue(a)) / steps;
  double stepG = (double(GetGValue(b)) - GetGValue(a)) / steps;
  double stepB = (double(GetBValue(b)) - GetBValue(a)) / steps;
  double band = (horizontal ? r.Width() : r.Height()) / double(steps);
  auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  for (int i = 0; i < steps; ++i) {
    TColor c = static_cast<TColor>(RGB(GetRValue(a) + round(i * stepR), GetGValue(a) + round(i * stepG),
                                       GetBValue(a) + round(i * stepB)));
    cv->Pen->SetColor(c);
    cv->Brush->SetColor(c);
    int ofs = round(i * band);
    int size = round(band) + 1;
    if (horizontal) cv->Rectangle(r.Left + ofs, r.Top, r.Left + ofs + size, r.Bottom);
    else cv->Rectangle(r.Left, r.Top + ofs, r.Right, r.Top + ofs + size);
  }
}

// ---- buttons ------------------------------------------------------------------------

void THeaderButton::SetCaption(const AnsiString& v) {
  if (v == FCaption) return;
  FCaption = v;
  Changed(false);
}

void THeaderButton::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  Changed(false);
}

void THeaderButton::SetWidth(int v) {
  if (v == FWidth) return;
  FWidth = v;
  Changed(false);
}

void THeaderButton::Assign(TPersistent* source) {
  auto* s = dynamic_cast<THeaderButton*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  SetCaption(s->FCaption);
  ImageIndex = s->ImageIndex;
  SetEnabled(s->FEnabled);
  Height = s->Height;
  SetWidth(s->FWidth);
}

void TFooterButton::Assign(TPersistent* source) {
  THeaderButton::Assign(source);
  if (auto* s = dynamic_cast<TFooterButton*>(source)) ModalResult = s->ModalResult;
}

namespace {
class TButtonsOf : public TBandButtons {
public:
  using TBandButtons::TBandButtons;
protected:
  void Update(TCollectionItem* item) override {
    (void)item;
    ItemChanged();
  }
};
}  // namespace

TBandButtons::TBandButtons(TPersistent* owner, bool footer)
    : TCollection(footer ? TItemFactory([](TCollection* c) -> TCollectionItem* { return new TFooterButton(c); })
                         : TItemFactory([](TCollection* c) -> TCollectionItem* { return new THeaderButton(c); })) {
  Owner = owner;
}

// ---- looks ----------------------------------------------------------------------------

THeaderAppearance::THeaderAppearance(TPersistent* owner) : THeaderAppearance(owner, false) {
  FFont->SetName("Tahoma");
}

THeaderAppearance::THeaderAppearance(TPersistent* owner, bool footer)
    : FOwner(owner), FFont(new TFont()), FButtons(new TButtonsOf(owner, footer)) {
  FButtons->OnChange = [this](TObject*) {
    if (OnButtonChange) OnButtonChange(this);
  };
}

THeaderAppearance::~THeaderAppearance() {
  delete FButtons;
  delete FFont;
}

void THeaderAppearance::SetVisible(bool v) {
  if (v == FVisible) return;
  FVisible = v;
  if (OnChange) OnChange(this);
}

void THeaderAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<THeaderAppearance*>(source);
  if (!s || dynamic_cast<TFooterAppearance*>(source) || dynamic_cast<TFooterAppearance*>(this)) return;
  ColorTo = s->ColorTo;
  Color = s->Color;
  BorderColor = s->BorderColor;
  Caption = s->Caption;
  FFont->Assign(s->FFont);
  ImageIndex = s->ImageIndex;
  BorderWidth = s->BorderWidth;
  GradientDirection = s->GradientDirection;
  Height = s->Height;
  SetVisible(s->FVisible);
  ButtonAlignment = s->ButtonAlignment;
  FButtons->Assign(s->FButtons);
}

void THeaderAppearance::AssignColors(TPersistent* source) {
  auto* s = dynamic_cast<THeaderAppearance*>(source);
  if (!s || dynamic_cast<TFooterAppearance*>(source)) return;
  ColorTo = s->ColorTo;
  Color = s->Color;
  BorderColor = s->BorderColor;
  FFont->Assign(s->FFont);
  GradientDirection = s->GradientDirection;
}

TFooterAppearance::TFooterAppearance(TPersistent* owner) : THeaderAppearance(owner, true) {}

void TFooterAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFooterAppearance*>(source);
  if (!s) return;
  BorderColor = s->BorderColor;
  Color = s->Color;
  ColorTo = s->ColorTo;
  GradientDirection = s->GradientDirection;
  FFont->Assign(s->FFont);
  Caption = s->Caption;
  SizeGrip = s->SizeGrip;
  BorderWidth = s->BorderWidth;
  Height = s->Height;
  ImageIndex = s->ImageIndex;
  SetVisible(s->FVisible);
  ButtonAlignment = s->ButtonAlignment;
  FButtons->Assign(s->FButtons);
}

void TFooterAppearance::AssignColors(TPersistent* source) {
  auto* s = dynamic_cast<TFooterAppearance*>(source);
  if (!s) return;
  BorderColor = s->BorderColor;
  Color = s->Color;
  ColorTo = s->ColorTo;
  GradientDirection = s->GradientDirection;
  FFont->Assign(s->FFont);
}

}  // namespace dropdown

namespace dropdown {

namespace {
int BrightChannel(int channel, int percent) {
  double v = channel != 0 ? std::min(100, percent + 100) / 100.0 * channel : std::max(0, percent);
  return std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255);
}
}  // namespace

TColor BrightnessColor(TColor color, int percent) { return BrightnessColor(color, percent, percent, percent); }

TColor BrightnessColor(TColor color, int percentR, int percentG, int percentB) {
  host::COLORREF c = host::ColorToRGB(color);
  return static_cast<TColor>(RGB(BrightChannel(GetRValue(c), percentR), BrightChannel(GetGValue(c), percentG),
                                 BrightChannel(GetBValue(c), percentB)));
}

}  // namespace dropdown
