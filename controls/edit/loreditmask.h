// TLorMaskEdit: the host's mask edit (its grammar is in host/forms/Mask.h)
// with the typed edit's look: an attached label, focus colours and focus
// label, flat and focus borders, disabled and modified colours, Return as
// Tab, an automatic Tab once the mask is filled, and text alignment.
#pragma once
#include <functional>

#include "controls/edit/loredit.h"
#include "host/forms/Mask.h"

namespace edit {

// Where a label of this size stands for an edit at these bounds.
host::TPoint LabelPlace(TLabelPosition pos, const host::TRect& edit, int labelWidth, int labelHeight,
                        int textWidth, int margin);

using TMaskCompleteEvent = std::function<void(host::TObject* sender, const host::AnsiString& value, bool& accept)>;

// Mask edit whose look is set by the public fields and the private F fields below; the Ex setters
// keep NormalColor in step with the colour shown.
class TLorMaskEdit : public host::TMaskEdit {
public:
  explicit TLorMaskEdit(host::TComponent* owner) : host::TMaskEdit(owner) {}
  void Create() override;
  ~TLorMaskEdit() override;
  void BeforeDestruction() override;
  void Loaded() override;
  void SetBounds(int left, int top, int width, int height) override;
  void SetParent(host::TWinControl* parent) override;
  void SetVisible(bool v) override;

  virtual host::DWORD GetVersionNr() const;
  host::AnsiString Version() const;
  void SetVersion(const host::AnsiString&) {}

  // Moves focus to the edit when the mouse enters it.
  bool AutoFocus = false;
  // Lets KeyUp post a Tab once the mask is filled and the caret reaches its end.
  bool AutoTab = true;
  bool CanUndo = false;
  // Return moves focus as Tab does; WMChar then drops the Return character.
  bool ReturnIsTab = true;
  // With a mask, selects the first position when focus arrives.
  bool SelectFirstChar = false;
  // Shows ModifiedColor as the font colour while the text is modified.
  bool ShowModified = false;
  // Bolds the label while the edit has focus.
  bool FocusLabel = false;
  // Draws the control border while hovered and, in the flat look, in place of the flat lines.
  bool FocusBorder = false;
  bool LabelAlwaysEnabled = false;
  // clNone leaves the background unchanged on focus.
  host::TColor FocusColor = host::clWindow;
  // Font colour on focus; clNone leaves the font colour unchanged.
  host::TColor FocusFontColor = 0;
  // clNone turns the focus border colour off; any other value makes painting and non-client
  // painting draw the border.
  host::TColor FocusBorderColor = host::clNone;
  host::TColor ModifiedColor = host::clRed;
  // Raised from KeyUp with the text once the mask is full; setting accept to false stops the
  // automatic Tab.
  TMaskCompleteEvent OnMaskComplete;

  host::TColor GetColorEx() const { return Color(); }
  void SetColorEx(host::TColor c);
  bool GetEnabledEx() const { return Enabled(); }
  void SetEnabledEx(bool v);
  host::TColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(host::TColor c);
  bool DisabledBorder() const { return FDisabledBorder; }
  void SetDisabledBorder(bool v);
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  host::TColor FlatLineColor() const { return FFlatLineColor; }
  void SetFlatLineColor(host::TColor c);
  bool FlatParentColor() const { return FFlatParentColor; }
  void SetFlatParentColor(bool v);
  bool SoftBorder() const { return FSoftBorder; }
  void SetSoftBorder(bool v);
  host::TAlignment Alignment() const { return FAlignmentEx; }
  void SetAlignment(host::TAlignment a);
  bool GetModified() const { return Modified(); }
  void SetModifiedEx(bool v);

  // The attached label, made when a caption is first set.
  host::TLabel* EditLabel() const { return FLabel; }
  host::AnsiString LabelCaption() const;
  void SetLabelCaption(const host::AnsiString& s);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition p);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int m);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool v);
  host::TFont* LabelFont() const { return FLabelFont; }
  void SetLabelFont(host::TFont* f);

  // State of the look, public as the typed edit's.
  host::TColor NormalColor = host::clWindow;
  // Colour read while loading, applied by Loaded.
  host::TColor LoadedColor = host::clWindow;
  // Font colour restored on focus loss and when the modified mark is cleared.
  host::TColor NormalFontColor = 0;
  host::AnsiString FocusText;
  // True while the mouse is over the enabled edit, kept by the mouse enter and leave messages.
  bool MouseInControl = false;
  // Makes every paint draw the border.
  bool Border3D = false;

protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void SetFlatRect(bool flat);
  void WMSetFocus(host::TMessage& m) override;
  void WMKillFocus(host::TMessage& m) override;
  void WMChar(host::TMessage& m) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMPaint(host::TMessage& m) override;
  void WMNCPaint(host::TMessage& m) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  void CMFontChanged(host::TMessage& m) override;
  void KeyUp(host::WORD& key, host::TShiftState shift) override;
  void DoEnter() override;
  void CreateLabel();
  void UpdateLabel();
  void LabelFontChanged();
  void PaintEdit();
  void DrawBorder();
  void DrawControlBorder(host::HDC dc);
  bool Is3DBorderButton();

private:
  // Owned by the edit and freed in BeforeDestruction; null until a caption is set.
  host::TLabel* FLabel = nullptr;
  // Owned by the edit and freed in the destructor.
  host::TFont* FLabelFont = nullptr;
  TLabelPosition FLabelPosition = lpLeftTop;
  // Gap in pixels between label and edit.
  int FLabelMargin = 4;
  bool FLabelTransparent = false;
  host::TColor FDisabledColor = host::clSilver;
  bool FDisabledBorder = true;
  bool FFlat = false;
  host::TColor FFlatLineColor = host::clBlack;
  bool FFlatParentColor = true;
  bool FSoftBorder = false;
  host::TAlignment FAlignmentEx = host::taLeftJustify;
  // Border style restored when the flat look ends; never bsNone.
  host::TBorderStyle FSavedBorderStyle = host::bsSingle;
};

}  // namespace edit
