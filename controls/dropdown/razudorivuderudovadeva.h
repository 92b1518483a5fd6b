// The image picker: a drop-down whose value is one item of a list of
// pictures. The edit area shows the chosen picture; the popup holds an item
// selector that shows the items in columns, each with its picture and
// caption.
#pragma once
#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/itemselector.h"
#include "controls/dropdown/razudorivuderudovadevaitems.h"

namespace dropdown {

using TOnDrawSelectedItem = std::function<void(host::TObject* Sender, TCanvas* Canvas, TRect R)>;

class TRazUdoriVuderuDovaDeva : public TDorIreruvUvovAzer {
public:
  explicit TRazUdoriVuderuDovaDeva(host::TComponent* owner);
  void Create() override;
  ~TRazUdoriVuderuDovaDeva() override;

  TImageItems* Items() const { return FItems; }
  void SetItems(TImageItems* v) { FItems->Assign(v); }
  TItemAppearance* ItemAppearance() const { return FItemAppearance; }
  void SetItemAppearance(TItemAppearance* v) { FItemAppearance->Assign(v); }
  int ItemIndex() const { return FItemIndex; }
  // Ignores an unchanged index or one at or past the item count, and fires OnSelect on each real
  // change.
  void SetItemIndex(int i);
  int GetImageIndex() const;
  // Chooses the first item showing image list index n, or no item when none does.
  void SetImageIndex(int n);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void AddImagesFromImageList();
  int AddImagesFromFolder(const AnsiString& mask, bool withCaptions, const TFolderImageLimits& limits = {});
  TLorCustomItemSelector* Selector() const { return FSelector; }

  // The selector's column count, and the step of Up and Down while the popup is open.
  int Columns = 1;
  TItemLayout Layout = ilCaptionRight;
  host::TNotifyEvent OnSelect;
  // When set, this draws the edit area's picture in place of the chosen item's own picture or its
  // image list picture.
  TOnDrawSelectedItem OnDrawSelectedImage;
  // Passed to the selector at each opening.
  TDrawItemEvent OnDrawItem;

  void SetSelectionColorStyle(TSelectionColorStyle value) override;
  void SetComponentStyle(common::TQORStyle style) override;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void UpdateDropDownSize() override;
  void AfterDropDown() override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(host::TObject* Sender, char& Key) override;
  void DoHideDropDown(bool cancelled) override;
  void HandleMouseWheelDown() override;
  void HandleMouseWheelUp() override;
  void DrawBackGround() override;
  void WMPaint(host::TMessage& m) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMChar(host::TMessage& m) override;

private:
  void SetSelectorProperties();
  void DrawSelectedImage();
  void ByCode(const std::function<void()>& step);
  // Null until CreateDropDownForm makes it; each use checks for it first or follows such a check.
  TLorCustomItemSelector* FSelector = nullptr;
  TImageItems* FItems = nullptr;
  TItemAppearance* FItemAppearance = nullptr;
  int FItemIndex = -1;
  // True only inside ByCode; the selector's handler then keeps the popup open.
  bool FSelectingByCode = false;
  // The index when the popup opened, restored by a cancelled close.
  int FSavedIndex = -1;
};

}  // namespace dropdown
