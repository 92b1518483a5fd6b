// The colour selector panels of the colour picker's popup: the honeycomb
// of 127 colour cells, the spectrum image and the grid of theme colour
// boxes; and the texts a colour value reads as.
#pragma once
#include "controls/dropdown/colortext.h"
#include "controls/dropdown/itemselector.h"
#include "host/forms/Graphics.h"

namespace dropdown {

// The picture shown by the spectrum panel: 128 x 128, the hue running
// along x (red at 0), white at the top, the full hues in rows 63 to 65,
// black at the bottom.
std::unique_ptr<host::TBitmap> MakeSpectrumBitmap();

// Base of the popup's colour panels. Cube and spectrum panels call PanelMouseUp from their MouseUp
// to pass the release on.
class TLorCustomColorSelectorPanel : public host::TCustomControl {
public:
  using TCustomControl::TCustomControl;
  TNotifyEvent OnPanelMouseUp;
protected:
  void PanelMouseUp() { if (OnPanelMouseUp) OnPanelMouseUp(this); }
  // In a picker's popup the arrows step the boxes; as dialog keys they
  // would move the focus out of the panel instead.
  void WMGetDlgCode(host::TMessage& m) override { m.Result = host::DLGC_WANTARROWS | host::DLGC_WANTALLKEYS; }
};

class TLorColorCubePanel : public TLorCustomColorSelectorPanel {
public:
  explicit TLorColorCubePanel(host::TComponent* owner);
  void Create() override;
  // Builds the cell table; Create calls it before the panel draws anything.
  void Initialize();
  // Clears the hot cell and gives the panel its fixed size of 182 x 160.
  void SetItemsPosition();
  TColor SelectedColor() const { return FSelectedColor; }
  // The -1 index makes SetSelectedIndexAndColor look the colour up among the cells.
  void SetSelectedColor(TColor c) { SetSelectedIndexAndColor(c, -1); }
  void SetSelectedIndexAndColor(TColor c, int index);
  // Returns a cell number from 1 to 127, or -1 when the point is on no cell.
  int IndexOfCellAt(int x, int y) const;
  int SelectedIndex() const { return FSelected; }
  int HotIndex() const { return FHot; }
  bool ShowRGBHint() const { return FShowRGBHint; }
  void SetShowRGBHint(bool v);
  struct TCell {
    int X = 0, Y = 0;
    TColor Color = 0;
  };
  // Does no range check; valid cells are 1 to 127, and slot 0 is a default cell that is never
  // drawn.
  const TCell& Cell(int i) const { return FCells[i]; }
  TNotifyEvent OnSelect;

protected:
  void Paint() override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;

private:
  void SetPanelSize(int W, int H) { SetBounds(Left(), Top(), W, H); }
  void DrawColorCube(int index);
  // Indexed from 1 to 127, so the array has one unused slot.
  TCell FCells[128];
  // Half-width and quarter-height of a cell's hexagon; FW is also the hit-test radius.
  int FW = 6, FH = 3;
  TColor FSelectedColor = host::clNone;
  // -1 means no cell.
  int FSelected = -1, FHot = -1;
  bool FShowRGBHint = true;
};

class TLorColorSpectrumPanel : public TLorCustomColorSelectorPanel {
public:
  explicit TLorColorSpectrumPanel(host::TComponent* owner);
  void Create() override;
  ~TLorColorSpectrumPanel() override;
  // Sizes the panel to 150 x 174, places the image and the two swatches, and clears the hot
  // colour.
  void SetItemsPosition();
  TColor SelectedColor() const { return FSelectedColor; }
  // Only stores the colour: no repaint and no OnSelect.
  void SetSelectedColor(TColor c) { FSelectedColor = c; }
  TColor HotColor() const { return FHotColor; }
  // Where the spectrum lies in the panel, and the two colour rectangles.
  TRect ImageRect() const { return FImageRect; }
  TRect SelectedRect() const { return FSelectedRect; }
  TRect HotRect() const { return FHotRect; }
  TNotifyEvent OnSelect;

protected:
  void Paint() override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;

private:
  void SetPanelSize(int W, int H) { SetBounds(Left(), Top(), W, H); }
  bool OnImage(int x, int y) const;
  void TakeHot(int x, int y);
  void DrawColorRect(const TRect& r, TColor c);
  // Made in Create; Paint and TakeHot read it, so both need Create to have run.
  std::unique_ptr<host::TBitmap> FSpectrum;
  TRect FImageRect{}, FSelectedRect{}, FHotRect{};
  // The colour under the mouse, taken the last time it moved over the image.
  TColor FHotColor = host::clNone;
  TColor FSelectedColor = 0xFFFFFF;
};

// Where a box sits in a shaded column; DrawItem picks which edges to stroke from it.
enum TItemPos { ipStandAlone, ipTop, ipMiddle, ipBottom };

class TColorBoxItem : public host::TCollectionItem {
public:
  using TCollectionItem::TCollectionItem;
  void Assign(host::TPersistent* source) override;
  TColor GetColor() const { return FColor; }
  void SetColor(TColor v);
  bool Enabled = true;
  // -1 on every side until UpdateRectAndSize places the box.
  TRect BoxRect{-1, -1, -1, -1};
  TItemPos ColorBoxPos = ipStandAlone;
private:
  TColor FColor = host::clNone;
};

using TColorBoxItems = host::TCollectionOf<TColorBoxItem>;

class TColorBoxAppearance : public host::TPersistent {
public:
  void Assign(host::TPersistent* source) override;
  void Changed() { if (OnChange) OnChange(this); }
  // These defaults come back whenever SetItemColorStyle is given any style but scCustom.
  TColor BorderColor = host::RGB(197, 197, 197);
  TColor OuterBorderColorHot = host::RGB(242, 148, 54);
  TColor InnerBorderColorHot = host::RGB(255, 226, 148);
  TColor OuterBorderColorSelected = 0x0000FF;
  TColor InnerBorderColorSelected = host::RGB(255, 226, 148);
  TNotifyEvent OnChange;
};

// The grid of colour boxes.
class TCustomColorSelector : public TLorCustomColorSelectorPanel {
public:
  explicit TCustomColorSelector(host::TComponent* owner);
  void Create() override;
  ~TCustomColorSelector() override;
  TColorBoxItems* Items() const { return FItems; }
  // Copies the given collection into the panel's own; the panel keeps ownership of FItems.
  void SetItems(TColorBoxItems* v) { FItems->Assign(v); }
  TColorBoxAppearance* ColorBoxAppearance() const { return FAppearance; }
  void SetColorBoxAppearance(TColorBoxAppearance* v) { FAppearance->Assign(v); }
  int ItemIndex() const { return FItemIndex; }
  int ItemHot() const { return FItemHot; }
  void SetItemIndex(int index);
  void SetItemHot(int index);
  TColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TColor c);
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle v);
  int Columns() const { return FColumns; }
  void SetColumns(int v);
  int ColumnGap() const { return FColumnGap; }
  void SetColumnGap(int v);
  int ColorBoxWidth() const { return FColorBoxWidth; }
  void SetColorBoxWidth(int v);
  int ColorBoxHeight() const { return FColorBoxHeight; }
  void SetColorBoxHeight(int v);
  void CreateDefaultColors();
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void HotNext();
  void HotPrevious();
  void HandleKey(host::WORD key, bool editorEnabled, bool droppedDown);
  int ItemAtPos(int x, int y) const;
  void GetItemRect(int index, TRect& r) const;

  // The virtual drawing and layout steps a subclass can replace.
  virtual void DrawItem(int index, TCanvas* canvas);
  virtual void GetInnerRect(TRect& r) const;
  virtual void GetItemSize(TSize& s) const;
  virtual void UpdateRectAndSize();
  virtual void InvalidateItem(int index);

  TNotifyEvent OnSelect;

protected:
  void Paint() override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void CMMouseLeave(host::TMessage& m) override;

private:
  int Count() const { return FItems->Count(); }
  // Indexes out of range never count as disabled.
  bool Disabled(int i) const { return i >= 0 && i < Count() && !FItems->Items(i)->Enabled; }
  // 0-based indexes; -1 means none.
  int FItemIndex = -1, FItemHot = -1;
  int FMarginX = 4, FMarginY = 4;
  int FColumns = 10, FColumnGap = 4;
  int FColorBoxHeight = 12, FColorBoxWidth = 12;
  // Owned by the panel, made in the constructor and deleted in the destructor, as is FItems.
  TColorBoxAppearance* FAppearance;
  TColorBoxItems* FItems;
  TSelectionColorStyle FItemColorStyle = scOffice2007;
  // May hold a colour that no box has; the selection is then -1.
  TColor FSelectedColor = host::clNone;
};

}  // namespace dropdown
