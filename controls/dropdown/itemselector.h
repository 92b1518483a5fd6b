// The item selector: the scrolling list of picture or colour items with
// markup captions that the image, colour-list and detail pickers show in
// their popup. TLorCustomItemSelector scrolls; TCustomItemSelector is the
// panel inside it, exactly as large as its cells, which lays them out,
// draws them and takes the mouse.
#pragma once
#include "controls/common/celldraw.h"
#include "controls/dropdown/dropdowntypes.h"
#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"
#include "host/forms/Timer.h"

namespace dropdown {

using host::AnsiString;
using host::TCanvas;
using host::TColor;
using host::TNotifyEvent;
using host::TRect;
using host::TSize;

enum TSelectorType { stImage, stColor };

using TDrawItemEvent = std::function<void(host::TObject* Sender, TCanvas* Canvas, TRect R, int Index)>;
using TItemSizeEvent = std::function<void(host::TObject* Sender, TSize& ASize)>;

class TSelectorItem : public host::TCollectionItem {
public:
  explicit TSelectorItem(host::TCollection* c);
  ~TSelectorItem() override;
  void Assign(host::TPersistent* source) override;
  AnsiString GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& v);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v);
  int GetImageIndex() const { return FImageIndex; }
  void SetImageIndex(int v);
  host::TPicture* Image() const { return FImage; }
  void SetImage(host::TPicture* p) { FImage->Assign(p); }
  bool Enabled = true;
  TRect ItemRect{-1, -1, -1, -1};
  AnsiString Hint;
private:
  void ItemChanged();
  AnsiString FCaption;
  int FImageIndex = -1;
  TColor FColor = host::clNone;
  host::TPicture* FImage;
};

using TSelectorItems = host::TCollectionOf<TSelectorItem>;

class TItemAppearance : public host::TPersistent {
public:
  explicit TItemAppearance(host::TPersistent* owner);
  ~TItemAppearance() override;
  void Assign(host::TPersistent* source) override;
  host::TPersistent* GetOwner() const { return FOwner; }
  TSelectionColorStyle ColorStyle() const { return FColorStyle; }
  void SetColorStyle(TSelectionColorStyle v);
  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* f) { FFont->Assign(f); }
  void Changed() { if (OnChange) OnChange(this); }

  TColor ColorHot = 0, ColorHotTo = 0, ColorMirrorHot = 0, ColorMirrorHotTo = 0, ColorHotText = 0;
  TColor ColorSelected = 0, ColorSelectedTo = 0, ColorMirrorSelected = 0, ColorMirrorSelectedTo = 0;
  TColor ColorSelectedText = 0;
  TColor BorderColor = 0, BorderColorTop = 0, BorderColorBottom = 0, EdgeColor = 0;
  TNotifyEvent OnChange;
private:
  host::TPersistent* FOwner;
  TSelectionColorStyle FColorStyle = scCustom;
  host::TFont* FFont;
};

class TLorCustomItemSelector;

// The panel: reads every setting from its owner, the scrolling window.
class TCustomItemSelector : public host::TCustomControl {
public:
  explicit TCustomItemSelector(host::TComponent* owner);
  void Create() override;
  int ItemIndex() const { return FItemIndex; }
  int ItemHot() const { return FItemHot; }
  void SetItemIndex(int v);
  void SetItemHot(int v);
  int ItemAtPos(int x, int y) const;
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const AnsiString& s);
  int ItemOffSetX() const { return FItemOffSetX; }
  void SetItemOffSetX(int v);
  int ItemOffSetY() const { return FItemOffSetY; }
  void SetItemOffSetY(int v);
  int CaptionGap() const { return FCaptionGap; }
  void SetCaptionGap(int v);

  virtual void DrawItem(int index, TCanvas* canvas);
  virtual void GetInnerRect(TRect& r) const;
  virtual void GetItemSize(TSize& s);
  virtual void InvalidateItem(int index);
  virtual void UpdateRectAndSize();

  TNotifyEvent OnSelect;

protected:
  void Paint() override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void CMMouseLeave(host::TMessage& m) override;

private:
  TSelectorItems* Items() const;
  int Count() const;
  // The caption in the markup, measured (draw false) or drawn in r.
  TSize Caption(TCanvas* canvas, const AnsiString& text, TRect r, bool draw);
  void DrawBackground(int index, TCanvas* canvas, TRect r);
  TLorCustomItemSelector* FOwner = nullptr;
  int FItemIndex = -1, FItemHot = -1;
  int FMarginX = 2, FMarginY = 2;
  int FItemOffSetX = 4, FItemOffSetY = 4;
  int FCaptionGap = 4;
};

class TLorCustomItemSelector : public host::TCustomControl {
public:
  explicit TLorCustomItemSelector(host::TComponent* owner);
  void Create() override;
  ~TLorCustomItemSelector() override;

  TSelectorItems* Items() const { return FItems; }
  void SetItems(TSelectorItems* v) { FItems->Assign(v); }
  TItemAppearance* ItemAppearance() const { return FItemAppearance; }
  void SetItemAppearance(TItemAppearance* v) { FItemAppearance->Assign(v); }
  TSelectorType SelectorType() const { return FSelectorType; }
  void SetSelectorType(TSelectorType v);
  TItemLayout ItemLayout() const { return FItemLayout; }
  void SetItemLayout(TItemLayout v) { FItemLayout = v; }
  int Columns() const { return FColumns; }
  void SetColumns(int v);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int v);
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int v);
  TCustomItemSelector* Panel() const { return FPanel; }

  void CreateSelectorPanel();
  void UpdateSelectorPanel();
  int GetItemIndex() const { return FPanel ? FPanel->ItemIndex() : -1; }
  int GetItemHot() const { return FPanel ? FPanel->ItemHot() : -1; }
  void SetItemIndex(int v);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  bool LookupItem(const AnsiString& s);
  void ScrollItemInView(int index);
  int GetVisibleItemCount() const;
  void GetItemPanelSize(TSize& s) const;
  // How far the panel is scrolled up; the vertical scroll position.
  int ScrollPos() const { return FScrollPos; }
  void SetScrollPos(int v);
  bool VertScrollBarVisible() const;

  // The keys of a list picker: arrows, Page Up/Down, Home, End step the
  // selection; typed characters look an item up.
  bool HandleKey(host::WORD key);
  void HandleChar(char ch);
  const AnsiString& LookupText() const { return FLookup; }

  TNotifyEvent OnItemSelect;
  TDrawItemEvent OnDrawItem;
  TItemSizeEvent OnItemSize;

protected:
  void WMGetDlgCode(host::TMessage& m) override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMSize(host::TMessage& m) override;
  void WMVScroll(host::TMessage& m) override;

private:
  void OnItemChanged(host::TObject* sender);
  void OnItemAppearanceChanged(host::TObject* sender);
  void OnPanelItemSelect(host::TObject* sender);
  void UpdateScrollBar();
  bool FUpdatingBar = false;
  void StepAndShow(void (TCustomItemSelector::*step)(), bool hot = false);
  TSelectorItems* FItems;
  TSelectorType FSelectorType = stImage;
  TItemLayout FItemLayout = ilCaptionRight;
  int FColumns = 1;
  int FColorBoxWidth = 14, FColorBoxHeight = 14;
  TCustomItemSelector* FPanel = nullptr;
  TItemAppearance* FItemAppearance;
  int FScrollPos = 0;
  host::TTimer* FLookupTimer = nullptr;
  AnsiString FLookup;
};

}  // namespace dropdown
