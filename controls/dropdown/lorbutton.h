// The push buttons of a drop-down's header and footer bands: TLorButton with
// its hot, pressed, checked and disabled looks, toggle buttons and exclusive
// groups, and, as a footer button, the modal result that closes the popup.
// TWinCtrl lets a button paint the windowless children of its parent behind
// itself.
#pragma once
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Controls.h"
#include "host/forms/Timer.h"

namespace dropdown {

// A window control whose windowless children others may paint.
class TWinCtrl : public host::TWinControl {
public:
  using TWinControl::TWinControl;
  void PaintCtrls(host::HDC DC, host::TControl* First) { PaintControls(DC, First); }
};

enum TLorButtonStyle { tasButton, tasCheck };
// No operation enters absDropDown.
enum TLorButtonState { absUp, absDisabled, absDown, absDropDown, absExclusive };

class TLorButton : public host::TCustomControl {
public:
  explicit TLorButton(host::TComponent* owner);
  void Create() override;
  ~TLorButton() override;
  void Loaded() override;
  void Click() override;

  virtual void DrawButton(host::TCanvas* canvas);
  // Sizes the button to its caption or picture, whichever is larger, plus
  // 8 pixels across and 4 down.
  void SetAutoSizeEx();

  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int v);
  bool Down() const { return FDown; }
  void SetDown(bool v);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool v);
  bool MouseInControl() const { return FMouseInside; }
  TLorButtonStyle Style() const { return FStyle; }
  void SetStyle(TLorButtonStyle v) { FStyle = v; }
  TLorButtonState State() const { return FState; }
  void SetState(TLorButtonState v) { FState = v; }
  bool MouseIsDown() const { return FMouseIsDown; }
  bool Dragging() const { return FDragging; }
  host::TTimer* UnHotTimer() const { return FUnHotTimer; }
  // The Down given while loading, applied by Loaded.
  bool DownAtLoad() const { return FDownAtLoad; }
  // Click is running from Enter or Space: OnClick is not fired then.
  bool KeyboardClick() const { return FKeyboardClick; }
  host::TCustomImageList* Images() const { return FImages; }
  void SetImages(host::TCustomImageList* v);
  IDropDownBandHost* LorDropDown() const { return FLorDropDown; }
  void SetLorDropDown(IDropDownBandHost* v) { FLorDropDown = v; }
  // A message is being handled by the button (its click may be running).
  bool Busy() const { return FBusy > 0; }
  void WndProc(host::TMessage& m) override;

  // Written directly by the band; the look is the drop-down's, not owned.
  TLorButtonAppearance* Appearance = nullptr;
  int ImageIndex = -1;
  int ModalResult = 0;

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;
  void Paint() override;
  // Called when the left button goes down on the button; nothing here.
  virtual void ButtonDown() {}
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  void CMButtonPressed(host::TMessage& m) override;
  void CMEnabledChanged(host::TMessage& m) override;
  void CMFocusChanged(host::TMessage& m) override;
  void CMTextChanged(host::TMessage& m) override;
  void CMDialogChar(host::TMessage& m) override;
  void WMEraseBkgnd(host::TMessage& m) override;
  void WMKeyDown(host::TMessage& m) override;

private:
  void UnHotTimerOnTime(host::TObject* sender);
  void UpdateTracking();
  void UpdateExclusive();
  void PaintParentBackground();
  bool Inside(int x, int y) const;

  int FGroupIndex = 0;
  bool FDown = false;
  bool FAllowAllUp = false;
  bool FMouseInside = false;
  TLorButtonStyle FStyle = tasButton;
  TLorButtonState FState = absUp;
  bool FMouseIsDown = false;
  bool FDragging = false;
  host::TTimer* FUnHotTimer = nullptr;
  bool FDownAtLoad = false;
  bool FKeyboardClick = false;
  host::TCustomImageList* FImages = nullptr;
  IDropDownBandHost* FLorDropDown = nullptr;
  int FBusy = 0;
};

}  // namespace dropdown
