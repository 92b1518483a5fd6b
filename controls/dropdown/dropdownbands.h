// The header and footer bands of a drop-down's popup: a background, a
// border, a picture, a caption in markup and a row of TLorButtons whose
// clicks reach the drop-down's events; the footer also has the size grip
// that resizes the popup.
//
// The popup uses a band like this: New<TLorHeader>(popup), SetParent(popup),
// SetHeight(look's Height), SetLorDropDown(drop-down), Initialize(),
// SetAlign(alTop) (the footer alBottom); at every later showing
// SetLorDropDown and Initialize again.
#pragma once
#include <type_traits>
#include <utility>

#include "controls/dropdown/dropdownlooks.h"
#include "controls/dropdown/lorbutton.h"
#include "host/forms/Controls.h"

namespace dropdown {

// A list of pointers whose indexed access past its end raises instead of
// reading or writing beyond it.
class TDbgList : public host::TList {
public:
  // Index >= Count: Exception "Index out of bounds in list read access";
  // a negative index meets the list's own range check.
  void* GetItemsEx(int index) const;
  // Index >= Count: Exception "Index out of bounds in list write access".
  void SetItemsEx(int index, void* item);
  void AssignList(host::TList* list);
};

// What the header and footer share; the look class and the few places the
// two differ (border side, button margins, the grip) follow IsFooter.
template <class TLook, bool IsFooter>
class TLorBandOf : public host::TCustomControl {
public:
  using TButtons = std::remove_pointer_t<decltype(std::declval<TLook>().Buttons())>;
  explicit TLorBandOf(host::TComponent* owner);
  void Create() override;
  ~TLorBandOf() override;

  TLook* Appearance() const { return FAppearance; }
  void SetAppearance(TLook* v) { FAppearance->Assign(v); }
  host::TCustomImageList* Images() const { return FImages; }
  void SetImages(host::TCustomImageList* v);
  IDropDownBandHost* LorDropDown() const { return FLorDropDown; }
  // Binds the band and copies the drop-down's look of this band into its own.
  void SetLorDropDown(IDropDownBandHost* v);
  // The bound drop-down's button items of this band; none when unbound.
  TButtons* Buttons() const { return GetButtons(); }
  TButtons* GetButtons() const;
  TDbgList* ButtonList() const { return FButtonList; }
  TLorButton* Button(int i) const { return static_cast<TLorButton*>(FButtonList->GetItemsEx(i)); }
  // Creates the buttons when bound.
  void Initialize();

  TDrawBackGroundEvent OnDrawBackGround;
  TGetTextEvent OnGetText;

  virtual void CreateButtons();
  virtual void DestroyButtons();
  virtual void ArrangeButtons();
  virtual void UpdateButtons();
  host::TRect GetButtonsRect();
  int GetMaxButtonHeight() { return GetButtonsRect().Height(); }
  host::TRect GetButtonsCoveredRect();

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;
  void Paint() override;
  void WMSize(host::TMessage& m) override;
  void AppearanceChanged(host::TObject* sender);
  void OnButtonClick(host::TObject* sender);
  virtual bool HasGrip() { return false; }
  virtual void PaintGrip(const host::TRect& r) { (void)r; }

  TLook* FAppearance = nullptr;
  host::TCustomImageList* FImages = nullptr;
  IDropDownBandHost* FLorDropDown = nullptr;
  TDbgList* FButtonList = nullptr;

private:
  void PaintBorder(host::TCanvas* cv, const host::TRect& r);
  void PaintCaption(host::TCanvas* cv, host::TRect t);
};

class TLorHeader : public TLorBandOf<THeaderAppearance, false> {
public:
  using TLorBandOf::TLorBandOf;
};

class TLorFooter : public TLorBandOf<TFooterAppearance, true> {
public:
  using TLorBandOf::TLorBandOf;
  // The look asks for a grip, the band is bound and its drop-down sizeable.
  bool HasSizeGrip();
  // Twelve 2 x 2 dots in a staircase in the bottom-right corner of g.
  void DrawSizeGrip(const host::TRect& g);
  // Where a press starts resizing the popup.
  bool InGripArea(int x, int y) const { return x > Width() - 12 && y > Height() - 15; }
  host::TCursor SavedCursor = 0;

protected:
  bool HasGrip() override { return HasSizeGrip(); }
  void PaintGrip(const host::TRect& r) override { DrawSizeGrip(r); }
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;

private:
  void RestoreCursor();
  void SizeParentTo(host::TPoint cursor);
  // While the grip is dragged: where the press was (screen) and the
  // parent's rectangle then (screen for a top-level parent).
  bool FSizing = false;
  host::TPoint FSizeFrom{};
  host::TRect FSizeStart{};
};

}  // namespace dropdown
