// The drop-down family's looks and drawing routines: the gradient and colour
// routines, button content and text measuring, markup drawing over an image
// list, the looks of the header and footer bands with their button items,
// and the look of the band buttons. The grid uses the gradient routine and
// the two band looks as well.
#pragma once
#include <cstdint>
#include <functional>

#include "controls/common/htmlengine.h"
#include "host/forms/Graphics.h"
#include "host/forms/ImgList.h"

namespace dropdown {

using host::AnsiString;
using host::TColor;

enum TGradientDirection { gdHorizontal, gdVertical };
enum TButtonAlignment { baLeft, baRight };

// The drop-down's band events (the drop-down publishes them and hands them
// on to its bands).
using TDropDownButtonItemClick = std::function<void(host::TObject* Sender, int ButtonIndex)>;
using TDrawBackGroundEvent = std::function<void(host::TObject* Sender, host::TCanvas* ACanvas, host::TRect ARect)>;
using TGetTextEvent = std::function<void(host::TObject* Sender, AnsiString& Text)>;

// ---- routines ---------------------------------------------------------------------------

// Both colours resolved to RGB (clNone reads as white here: there is no
// plain-fill shortcut as in the cell routine); steps bands (0 counts as 1),
// band i in from + round(i * (to - from) / steps) per channel, over the
// rectangle less one pixel in the direction of travel. Drawn by the one
// banded-gradient routine of controls/common.
void DrawGradient(host::TCanvas* canvas, TColor fromColor, TColor toColor, int steps, host::TRect r,
                  bool horizontal);

// Each channel of the resolved colour scaled by (100 + percent) / 100 (never
// above its own value) and, when it is 0, raised to percent. Channels are
// clamped to 0..255: a percentage below -100 or above 255 would otherwise
// wrap into a channel of the opposite brightness.
TColor BrightnessColor(TColor color, int percent);
TColor BrightnessColor(TColor color, int percentR, int percentG, int percentB);
// percent % of color1 and the rest of color2, per channel, rounded.
TColor BlendColor(TColor color1, TColor color2, int percent);
// A gradient (colorTo not clNone) or plain fill (color not clNone), then an
// outline when borderColor is not clNone and borderWidth > 0.
void DrawColoredRect(host::TCanvas* canvas, host::TRect r, TColor color, TColor colorTo, TColor borderColor,
                     int borderWidth, TGradientDirection direction);
// A button's picture (4 pixels in, vertically centred) and caption (beside
// the picture, else centred), one line with an ellipsis when too long.
void DrawButtonContent(host::TCanvas* canvas, host::TRect r, const AnsiString& caption,
                       host::TCustomImageList* images, int imageIndex);
// What DrawText measures for one line; (0, 0) for an empty text.
host::TSize GetTextSize(host::TCanvas* canvas, const AnsiString& text);
// The text when it fits in width; else the longest text cut from the end
// (with "..." when ellipsis) narrower than width; else the text itself.
AnsiString GetTextOfSize(host::TCanvas* canvas, const AnsiString& text, int width, bool ellipsis);
// Markup text measured (draw false) or drawn in r with the pictures of
// images; its extent, (0, 0) for an empty text.
host::TSize DrawHTMLEX(host::TCanvas* canvas, const AnsiString& text, host::TRect r,
                       host::TCustomImageList* images, bool draw, void* themeWindow = nullptr);
// The high 32 bits of a file's fixed version (major in the upper half), or
// 0xFFFFFFFF. No file carries a version resource under this host: only
// "COMCTL32.DLL" answers, with the common-controls version the platform
// facts report (see controls/common/lorstyleif.h).
std::uint32_t GetFileVersionNumber(const AnsiString& fileName);
// The text as it is when case-sensitive, else upper-cased (Windows-1252).
AnsiString CaseFold(const AnsiString& text, bool caseSensitive);

// The pictures of an image list as markup sees them ("IDX:n").
class TImageListPictures : public common::IHTMLPictureProvider {
public:
  explicit TImageListPictures(host::TCustomImageList* images);
  ~TImageListPictures() override;
  common::IHTMLPicture* FindPicture(common::THTMLPictureKind kind, std::string_view value) override;

private:
  struct TImpl;
  TImpl* FImpl;
};

// ---- band button items -------------------------------------------------------------------

// Caption, Enabled and Width tell their collection (OnChange) of a change;
// ImageIndex and Height (and a footer item's ModalResult) only store.
class TBandButton : public host::TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& v);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool v);
  int GetWidth() const { return FWidth; }
  void SetWidth(int v);
  int ImageIndex = -1;
  int Height = 0;
protected:
  void PropChanged();
  void AssignCommon(TBandButton* s);
  AnsiString FCaption;
  bool FEnabled = true;
  int FWidth = 0;
};

class THeaderButton : public TBandButton {
public:
  using TBandButton::TBandButton;
  // From another header item only; anything else meets the inherited
  // conversion error.
  void Assign(host::TPersistent* source) override;
};

class TFooterButton : public TBandButton {
public:
  using TBandButton::TBandButton;
  void Assign(host::TPersistent* source) override;
  int ModalResult = 0;
};

// A band's button items. OnChange fires on an item's Caption, Enabled or
// Width change only: adding, deleting, moving or clearing items fires
// nothing.
template <class TItem>
class TBandButtonsOf : public host::TCollection {
public:
  explicit TBandButtonsOf(host::TPersistent* owner)
      : TCollection([](TCollection* c) -> host::TCollectionItem* { return new TItem(c); }) {
    Owner = owner;
  }
  TItem* Add() { return static_cast<TItem*>(TCollection::Add()); }
  TItem* Insert(int i) { return static_cast<TItem*>(TCollection::Insert(i)); }
  TItem* Items(int i) const { return static_cast<TItem*>(TCollection::Items(i)); }
  TItem* GetItem(int i) const { return Items(i); }
  void SetItem(int i, TItem* v) { Items(i)->Assign(v); }
  host::TPersistent* GetOwner() const { return Owner; }
  void Change() {
    if (OnChange) OnChange(this);
  }
  host::TNotifyEvent OnChange;
};

using THeaderButtons = TBandButtonsOf<THeaderButton>;
using TFooterButtons = TBandButtonsOf<TFooterButton>;

// ---- band looks ---------------------------------------------------------------------------

// What both band looks hold. Only Visible notifies (OnChange); Font and
// Buttons copy into the owned objects; the rest are plain fields that take
// effect at the next showing of the popup.
template <class TButtons>
class TBandAppearanceOf : public host::TPersistent {
public:
  ~TBandAppearanceOf() override {
    delete FButtons;
    delete FFont;
  }
  host::TPersistent* GetOwner() const { return FOwner; }
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool v) {
    if (v == FVisible) return;
    FVisible = v;
    Changed();
  }
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f) { FFont->Assign(f); }
  TButtons* Buttons() const { return FButtons; }
  void SetButtons(TButtons* b) { FButtons->Assign(b); }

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
  explicit TBandAppearanceOf(host::TPersistent* owner)
      : FOwner(owner), FFont(new host::TFont()), FButtons(new TButtons(owner)) {
    FButtons->OnChange = [this](host::TObject*) {
      if (OnButtonChange) OnButtonChange(this);
    };
  }
  void Changed() {
    if (OnChange) OnChange(this);
  }
  host::TPersistent* FOwner;
  bool FVisible = true;
  host::TFont* FFont;
  TButtons* FButtons;
};

class THeaderAppearance : public TBandAppearanceOf<THeaderButtons> {
public:
  explicit THeaderAppearance(host::TPersistent* owner);
  // From a header look only; anything else changes nothing.
  void Assign(host::TPersistent* source) override;
  void AssignColors(host::TPersistent* source);
};

class TFooterAppearance : public TBandAppearanceOf<TFooterButtons> {
public:
  explicit TFooterAppearance(host::TPersistent* owner);
  void Assign(host::TPersistent* source) override;
  void AssignColors(host::TPersistent* source);
  bool SizeGrip = true;
};

// ---- band button look ----------------------------------------------------------------------

// The one look every header and footer button of a drop-down paints with.
// Each colour and Gradient notifies (OnChange) when it changes; the font
// copies in and notifies nobody.
class TLorButtonAppearance : public host::TPersistent {
public:
  TLorButtonAppearance();
  ~TLorButtonAppearance() override;
  // From a button look, through the writers; the font is not copied.
  // Anything else meets the inherited conversion error.
  void Assign(host::TPersistent* source) override;

  host::TNotifyEvent OnChange;

#define LOR_BUTTON_COLOR(Name)                    \
  TColor Get##Name() const { return F##Name; }           \
  void Set##Name(TColor v) { SetColorField(F##Name, v); }
  LOR_BUTTON_COLOR(BorderColor)
  LOR_BUTTON_COLOR(BorderColorHot)
  LOR_BUTTON_COLOR(BorderColorDown)
  LOR_BUTTON_COLOR(BorderColorDisabled)
  LOR_BUTTON_COLOR(BorderColorChecked)
  LOR_BUTTON_COLOR(Color)
  LOR_BUTTON_COLOR(ColorTo)
  LOR_BUTTON_COLOR(ColorDown)
  LOR_BUTTON_COLOR(ColorDownTo)
  LOR_BUTTON_COLOR(ColorHot)
  LOR_BUTTON_COLOR(ColorHotTo)
  LOR_BUTTON_COLOR(ColorCheckedTo)
  LOR_BUTTON_COLOR(ColorDisabled)
  LOR_BUTTON_COLOR(ColorDisabledTo)
  LOR_BUTTON_COLOR(ColorChecked)
#undef LOR_BUTTON_COLOR
  TGradientDirection GetGradient() const { return FGradient; }
  void SetGradient(TGradientDirection v);
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f) { FFont->Assign(f); }

private:
  void SetColorField(TColor& field, TColor v);
  void Changed() {
    if (OnChange) OnChange(this);
  }
  TColor FBorderColor = host::clNone;
  TColor FBorderColorHot = 0x808080;
  TColor FBorderColorDown = 0x800000;
  TColor FBorderColorDisabled = 0x808080;
  TColor FBorderColorChecked = 0xFF0000;
  TColor FColor = host::clNone;
  TColor FColorTo = host::clNone;
  TColor FColorDown = 0xF5D8CA;
  TColor FColorDownTo = 0xF9BDA0;
  TColor FColorHot = 0xF5F0E1;
  TColor FColorHotTo = 0xF9D2B2;
  TColor FColorCheckedTo;
  TColor FColorDisabled = 0xF2F2F2;
  TColor FColorDisabledTo = host::clNone;
  TColor FColorChecked;
  TGradientDirection FGradient = gdVertical;
  host::TFont* FFont;
};

// ---- what the bands need of their drop-down -----------------------------------------------

class TLorButtonAppearance;

// The drop-down edit (TDorIreruvUvovAzer) as its header and footer bands and
// their buttons see it: the looks the bands copy at every binding, the popup
// frame they leave out of their own border, the click events they report to,
// and the close a footer button's modal result asks for. The drop-down
// implements it; tests give the bands a small stand-in. Like IQORStyle it is
// not an owning reference.
class IDropDownBandHost {
public:
  // The drop-down itself, the Sender of the button click events.
  virtual host::TObject* BandSender() = 0;
  virtual THeaderAppearance* BandHeaderLook() = 0;
  virtual TFooterAppearance* BandFooterLook() = 0;
  virtual TLorButtonAppearance* BandButtonLook() = 0;
  virtual host::TCustomImageList* BandImages() = 0;
  virtual bool BandSizeable() = 0;           // DropDownSizeable
  virtual int BandPopupBorderWidth() = 0;    // DropDownBorderWidth
  virtual TColor BandPopupBorderColor() = 0; // DropDownBorderColor
  virtual TDropDownButtonItemClick BandHeaderButtonClick() = 0;  // OnDropDownHeaderButtonClick
  virtual TDropDownButtonItemClick BandFooterButtonClick() = 0;  // OnDropDownFooterButtonClick
  // DoHideDropDown(Cancelled).
  virtual void BandHideDropDown(bool cancelled) = 0;

protected:
  ~IDropDownBandHost() = default;
};

}  // namespace dropdown
