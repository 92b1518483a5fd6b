/*
 * Gives the drop-down's drawing helpers: colour blending and brightness, gradients and framed
 * rectangles, button content, and measuring, trimming and drawing text and markup. It also lets
 * markup name image-list pictures by index, keeping one picture object per index for as long as
 * the lookup object lives. The header and footer button items tell their owning collection when a
 * changed value is set. The band looks copy field by field through Assign, while AssignColors
 * copies only colours, font and gradient direction. The button look fires Changed when a colour or
 * the gradient really changes.
 */
#include "controls/dropdown/dropdownlooks.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

#include "controls/common/celldraw.h"
#include "controls/common/lorstyleif.h"
#include "host/rtl/sysutils.h"

namespace dropdown {

using namespace host;

// ---- routines ---------------------------------------------------------------------------

void DrawGradient(TCanvas* cv, TColor fromColor, TColor toColor, int steps, TRect r, bool horizontal) {
  if (!cv) return;
  // The far edge along the gradient direction is pulled in by one pixel before drawing.
  if (horizontal) --r.Right;
  else --r.Bottom;
  // Resolved here so that clNone blends as the white its bytes read as,
  // instead of taking the cell routine's plain-fill shortcut.
  auto rgb = [](TColor c) { return static_cast<TColor>(ColorToRGB(c) & 0xFFFFFF); };
  common::DrawGradient(cv, rgb(fromColor), rgb(toColor), steps, r, horizontal);
}

namespace {
int BrightChannel(int channel, int percent) {
  // The factor is capped at 1, so a nonzero channel can only darken. For example, channel 200 at
  // -10 gives 180, and at +20 it stays 200. A zero channel becomes the percent itself, never below
  // zero, so 0 at +20 gives 20.
  double v = channel != 0 ? std::min(100, percent + 100) / 100.0 * channel : std::max(0, percent);
  return std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255);
}
}  // namespace

TColor BrightnessColor(TColor color, int percent) { return BrightnessColor(color, percent, percent, percent); }

TColor BrightnessColor(TColor color, int percentR, int percentG, int percentB) {
  COLORREF c = ColorToRGB(color);
  return static_cast<TColor>(RGB(BrightChannel(GetRValue(c), percentR), BrightChannel(GetGValue(c), percentG),
                                 BrightChannel(GetBValue(c), percentB)));
}

TColor BlendColor(TColor color1, TColor color2, int percent) {
  // percent is the weight of color1. For example, 20 percent of a channel of 100 with 80 percent
  // of 255 gives 20 + 204 = 224.
  if (percent >= 100) return color1;
  if (percent <= 0) return color2;
  COLORREF a = ColorToRGB(color1), b = ColorToRGB(color2);
  const double f = percent / 100.0;
  auto mix = [&](int x, int y) { return static_cast<int>(std::nearbyint(f * x + (1 - f) * y)); };
  return static_cast<TColor>(
      RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b))));
}

void DrawColoredRect(TCanvas* cv, TRect r, TColor color, TColor colorTo, TColor borderColor, int borderWidth,
                     TGradientDirection direction) {
  if (!cv) return;
  if (colorTo != clNone) {
    DrawGradient(cv, color, colorTo, 80, r, direction == gdHorizontal);
  } else if (color != clNone) {
    cv->Brush->SetStyle(bsSolid);
    cv->Brush->SetColor(color);
    cv->FillRect(r);
  }
  // The frame is drawn with a clear brush, so it leaves the fill just drawn in place.
  if (borderColor != clNone && borderWidth > 0) {
    cv->Brush->SetStyle(bsClear);
    cv->Pen->SetStyle(psSolid);
    cv->Pen->SetWidth(borderWidth);
    cv->Pen->SetColor(borderColor);
    cv->Rectangle(r);
  }
}

void DrawButtonContent(TCanvas* cv, TRect r, const AnsiString& caption, TCustomImageList* images, int imageIndex) {
  if (!cv) return;
  UINT align = DT_CENTER;
  TRect t = r;
  // With a picture, it is drawn 4 pixels in and the text is left-aligned 4 pixels after it.
  // Without one, the text is centred. Either way it is a single line, vertically centred and cut
  // with an ellipsis.
  if (imageIndex >= 0 && images) {
    images->Draw(cv, r.Left + 4, r.Top + (r.Height() - images->Height()) / 2, imageIndex, true);
    t.Left = r.Left + 4 + images->Width() + 4;
    align = DT_LEFT;
  }
  if (caption.empty()) return;
  DrawTextA(cv->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &t,
            align | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

TSize GetTextSize(TCanvas* cv, const AnsiString& text) {
  if (!cv || text.empty()) return TSize{0, 0};
  // DT_CALCRECT only measures: the start rectangle is replaced by the size of the single line.
  TRect r{0, 0, 1000, 500};
  DrawTextA(cv->GetHandle(), text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE);
  return TSize{r.Width(), r.Height()};
}

AnsiString GetTextOfSize(TCanvas* cv, const AnsiString& text, int width, bool ellipsis) {
  if (!cv || text.empty() || cv->TextWidth(text) <= width) return text;
  // The candidates keep size - 1, size - 2, ... 0 characters; the wanted one
  // keeps the most while narrower than width. Widths grow with the kept
  // length, so it is found by halving instead of measuring every cut of a
  // long text in turn.
  auto cut = [&](size_t keep) { return text.substr(0, keep) + (ellipsis ? "..." : ""); };
  // If even the bare cut (nothing kept, plus the ellipsis when asked) is not narrower than width,
  // the whole text comes back unchanged.
  if (cv->TextWidth(cut(0)) >= width) return text;
  size_t lo = 0, hi = text.size() - 1;
  while (lo < hi) {
    // lo always fits and mid rounds up, so each step moves. For example, if "abc..." fits and
    // "abcd..." does not, lo ends at 3.
    size_t mid = lo + (hi - lo + 1) / 2;
    if (cv->TextWidth(cut(mid)) < width) lo = mid;
    else hi = mid - 1;
  }
  return cut(lo);
}

TSize DrawHTMLEX(TCanvas* cv, const AnsiString& text, TRect r, TCustomImageList* images, bool draw,
                 void* themeWindow) {
  if (!cv || text.empty()) return TSize{0, 0};
  TImageListPictures pictures(images);
  AnsiString anchor, stripped, focusedAnchor, anchorTitle, controlIdent, controlText, controlKind;
  int extentX = 0, extentY = 0, anchorCount = 0, anchorUnderMouse = 0;
  TRect anchorRect{}, controlBounds{};
  // When draw is false, measuring is passed as true, so only the extent is worked out.
  common::HTMLDrawEx(cv, text, r, images ? &pictures : nullptr, 0, 0, -1, 0, 1, false, !draw, false, true, true,
                     false, false, false, 0, 0xFF0000, clNone, clNone, 0x808080, anchor, stripped, focusedAnchor,
                     anchorTitle, extentX, extentY, anchorCount, anchorUnderMouse, anchorRect, controlBounds,
                     controlIdent, controlText, controlKind, nullptr, nullptr, themeWindow);
  return TSize{extentX, extentY};
}

std::uint32_t GetFileVersionNumber(const AnsiString& fileName) {
  // The version number is narrowed to 32 bits.
  return static_cast<std::uint32_t>(common::GetFileVersionNumber(fileName.c_str()));
}

AnsiString CaseFold(const AnsiString& text, bool caseSensitive) {
  // A case-insensitive compare works on the upper-case form.
  return caseSensitive ? text : AnsiUpperCase(text);
}

// ---- markup pictures of an image list ---------------------------------------------------

namespace {
// One picture of an image list, sized like the list and drawn from the bitmap the list gives for
// its index. Nothing is drawn when the list gives no bitmap.
class TListPicture : public common::IHTMLPicture {
public:
  TListPicture(TCustomImageList* list, int index) : FList(list), FIndex(index) {}
  int Width() const override { return FList->Width(); }
  int Height() const override { return FList->Height(); }
  void Draw(common::THTMLSurface& surface, const TRect& r) override {
    if (TBitmap* b = FList->GetImage(FIndex)) surface.DrawGraphic(b, r);
  }
private:
  TCustomImageList* FList;
  int FIndex;
};
}  // namespace

struct TImageListPictures::TImpl {
  TCustomImageList* List;
  // Pictures made so far, kept by index; the pointers FindPicture hands out live as long as this
  // object.
  std::map<int, std::unique_ptr<TListPicture>> Made;
};

TImageListPictures::TImageListPictures(TCustomImageList* images) : FImpl(new TImpl{images, {}}) {}

TImageListPictures::~TImageListPictures() { delete FImpl; }

common::IHTMLPicture* TImageListPictures::FindPicture(common::THTMLPictureKind kind, std::string_view value) {
  // Only index references resolve. The whole value must parse as an integer within 0..Count-1: "3"
  // with five images works, while "3a", "-1" and "5" give null.
  if (kind != common::THTMLPictureKind::Index || !FImpl->List) return nullptr;
  int index = -1;
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
  if (ec != std::errc() || end != value.data() + value.size()) return nullptr;
  if (index < 0 || index >= FImpl->List->Count()) return nullptr;
  auto& p = FImpl->Made[index];
  // A picture is made the first time its index is asked for and reused on every later call.
  if (!p) p = std::make_unique<TListPicture>(FImpl->List, index);
  return p.get();
}

// ---- button items -----------------------------------------------------------------------

void TBandButton::PropChanged() {
  // The change reaches the collection only when it is header or footer buttons; an item in any
  // other collection tells no one.
  if (auto* c = dynamic_cast<THeaderButtons*>(Collection())) c->Change();
  else if (auto* f = dynamic_cast<TFooterButtons*>(Collection())) f->Change();
}

void TBandButton::SetCaption(const AnsiString& v) {
  // Setting an equal value skips PropChanged.
  if (v == FCaption) return;
  FCaption = v;
  PropChanged();
}

void TBandButton::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  PropChanged();
}

void TBandButton::SetWidth(int v) {
  if (v == FWidth) return;
  FWidth = v;
  PropChanged();
}

void TBandButton::AssignCommon(TBandButton* s) {
  SetCaption(s->FCaption);
  // The caption goes through its setter and reports a change, while ImageIndex is copied without
  // one.
  ImageIndex = s->ImageIndex;
}

void THeaderButton::Assign(TPersistent* source) {
  auto* s = dynamic_cast<THeaderButton*>(source);
  // A source of another type is handed to TCollectionItem::Assign.
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  AssignCommon(s);
  SetEnabled(s->FEnabled);
  SetWidth(s->FWidth);
  Height = s->Height;
}

void TFooterButton::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TFooterButton*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  AssignCommon(s);
  ModalResult = s->ModalResult;
  SetEnabled(s->FEnabled);
  SetWidth(s->FWidth);
  Height = s->Height;
}

// ---- band looks ----------------------------------------------------------------------------

THeaderAppearance::THeaderAppearance(TPersistent* owner) : TBandAppearanceOf(owner) { FFont->SetName("Tahoma"); }

void THeaderAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<THeaderAppearance*>(source);
  // A source of any other type is ignored.
  if (!s) return;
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
  // The button items are copied as well, along with caption, sizes, visibility and alignment.
  FButtons->Assign(s->FButtons);
}

void THeaderAppearance::AssignColors(TPersistent* source) {
  auto* s = dynamic_cast<THeaderAppearance*>(source);
  if (!s) return;
  ColorTo = s->ColorTo;
  Color = s->Color;
  BorderColor = s->BorderColor;
  FFont->Assign(s->FFont);
  // Caption, picture, sizes, visibility and buttons stay as they are.
  GradientDirection = s->GradientDirection;
}

// The footer look keeps its base font; only the header sets one.
TFooterAppearance::TFooterAppearance(TPersistent* owner) : TBandAppearanceOf(owner) {}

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
  // The grip setting, caption, sizes and buttons are not copied here.
  FFont->Assign(s->FFont);
}

// ---- band button look -----------------------------------------------------------------------

TLorButtonAppearance::TLorButtonAppearance()
    : FColorCheckedTo(BrightnessColor(0xF9D2B2, -10, -10, 0)),
      FColorChecked(BrightnessColor(0xF5F0E1, -10, -10, 0)),
      FFont(new TFont()) {
  FFont->SetName("Tahoma");
}

TLorButtonAppearance::~TLorButtonAppearance() { delete FFont; }

void TLorButtonAppearance::SetColorField(TColor& field, TColor v) {
  // Changed fires only when the value really differs.
  if (field == v) return;
  field = v;
  Changed();
}

void TLorButtonAppearance::SetGradient(TGradientDirection v) {
  if (FGradient == v) return;
  FGradient = v;
  Changed();
}

void TLorButtonAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TLorButtonAppearance*>(source);
  // A source of another type is handed to TPersistent::Assign.
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  // Each field is copied through its setter rather than written directly.
  SetColor(s->FColor);
  SetColorTo(s->FColorTo);
  SetColorHot(s->FColorHot);
  SetColorHotTo(s->FColorHotTo);
  SetColorDown(s->FColorDown);
  SetColorDownTo(s->FColorDownTo);
  SetColorChecked(s->FColorChecked);
  SetColorCheckedTo(s->FColorCheckedTo);
  SetColorDisabled(s->FColorDisabled);
  SetColorDisabledTo(s->FColorDisabledTo);
  SetBorderColor(s->FBorderColor);
  SetBorderColorHot(s->FBorderColorHot);
  SetBorderColorDown(s->FBorderColorDown);
  SetBorderColorChecked(s->FBorderColorChecked);
  SetBorderColorDisabled(s->FBorderColorDisabled);
  SetGradient(s->FGradient);
}

}  // namespace dropdown
