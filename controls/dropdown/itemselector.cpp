/*
 * Item picker in two controls. TLorCustomItemSelector is the outer, scrolling window: it owns the
 * item collection, the item look and one inner TCustomItemSelector panel, slides that panel up or
 * down to scroll, and turns keys and typed characters into selection steps or a prefix lookup. The
 * panel lays the items out as a grid of equal cells, paints them, and keeps the selected and hot
 * indexes. The panel reads the items, the column count, the layout and the colour box size through
 * its owner, so its owner must be a TLorCustomItemSelector. Item changes come back to the window,
 * which lays the panel out again, and a panel selection is passed on as OnItemSelect.
 */
#include "controls/dropdown/itemselector.h"

#include <algorithm>

#include "controls/common/htmlengine.h"
#include "controls/dropdown/dropdownlooks.h"
#include "host/forms/Forms.h"

namespace dropdown {

using namespace host;

// ---- items ------------------------------------------------------------------------------

TSelectorItem::TSelectorItem(TCollection* c) : TCollectionItem(c), FImage(new TPicture()) {}

// The item owns its picture and frees it here.
TSelectorItem::~TSelectorItem() { delete FImage; }

// Each setter below calls this only when its value really differs, so setting a value equal to the
// current one notifies nobody.
void TSelectorItem::ItemChanged() { Changed(false); }

void TSelectorItem::SetCaption(const AnsiString& v) {
  if (v == FCaption) return;
  FCaption = v;
  ItemChanged();
}

void TSelectorItem::SetColor(TColor v) {
  if (v == FColor) return;
  FColor = v;
  ItemChanged();
}

void TSelectorItem::SetImageIndex(int v) {
  if (v == FImageIndex) return;
  FImageIndex = v;
  ItemChanged();
}

// Caption, colour and image index go through their setters, so each one that differs notifies. The
// picture is copied by its own Assign. Enabled and Hint are plain fields. Any source that is not a
// selector item goes to the inherited Assign.
void TSelectorItem::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TSelectorItem*>(source);
  if (!s) return TCollectionItem::Assign(source);
  SetCaption(s->FCaption);
  SetColor(s->FColor);
  SetImageIndex(s->FImageIndex);
  FImage->Assign(s->FImage);
  Enabled = s->Enabled;
  Hint = s->Hint;
}

// ---- look -------------------------------------------------------------------------------

TItemAppearance::TItemAppearance(TPersistent* owner) : FOwner(owner), FFont(new TFont()) {
  // The style preset loads the hot, selected and border colours. The two text colours are set
  // afterwards because no preset touches them.
  FFont->SetName("Tahoma");
  SetColorStyle(scOffice2007);
  ColorSelectedText = 0;
  ColorHotText = 0;
}

TItemAppearance::~TItemAppearance() { delete FFont; }

// Setting the style it already has returns early, so colours edited by hand survive. scCustom only
// records the style and keeps every current colour.
void TItemAppearance::SetColorStyle(TSelectionColorStyle v) {
  if (v == FColorStyle) return;
  FColorStyle = v;
  struct TSet {
    TColor Hot, HotTo, MirrorHot, MirrorHotTo, Top, Bottom, Border, Edge, Sel, SelTo, MirrorSel, MirrorSelTo;
  };
  static constexpr TSet sets[] = {
      {0xD7FFFD, 0x58D4FC, 0x58D4FC, 0xB3F1FC, 0xF4FEFF, 0xCAF8FF, 0x8DD7D3, 0xC3D9DF, 0xA6FFFB, 0x04B9F4,
       0x15C1FB, 0x68E3F9},
      {0xFDF8F1, 0xFCEFD5, clNone, clNone, 0xFDFBF6, 0xFDF5E7, 0xFDDE99, 0xFCEDCB, 0xFAEEDE, 0xFAE3B4, clNone,
       clNone},
      {0xFCEBDC, 0xFCDBC1, clNone, clNone, 0xFDF4EB, 0xFDEADB, 0xCEA27D, 0xE0C5AE, 0xF9D8B9, 0xFBCAA2, clNone,
       clNone},
  };
  if (v == scCustom) return;
  // Rows follow the enum after scCustom: scOffice2007 takes row 0, scWindowsVista row 1 and
  // scWindows7 row 2. The last two rows leave the mirror colours at clNone.
  const TSet& s = sets[v - scOffice2007];
  ColorHot = s.Hot, ColorHotTo = s.HotTo, ColorMirrorHot = s.MirrorHot, ColorMirrorHotTo = s.MirrorHotTo;
  BorderColorTop = s.Top, BorderColorBottom = s.Bottom, BorderColor = s.Border, EdgeColor = s.Edge;
  ColorSelected = s.Sel, ColorSelectedTo = s.SelTo;
  ColorMirrorSelected = s.MirrorSel, ColorMirrorSelectedTo = s.MirrorSelTo;
}

void TItemAppearance::Assign(TPersistent* source) {
  auto* s = dynamic_cast<TItemAppearance*>(source);
  // Any source that is not an item look goes to the inherited Assign. A source with the same style
  // copies its colours exactly, because SetColorStyle then returns early.
  if (!s) return TPersistent::Assign(source);
  ColorHot = s->ColorHot, ColorHotTo = s->ColorHotTo, ColorMirrorHot = s->ColorMirrorHot;
  ColorMirrorHotTo = s->ColorMirrorHotTo, ColorSelected = s->ColorSelected, ColorSelectedTo = s->ColorSelectedTo;
  ColorMirrorSelected = s->ColorMirrorSelected, ColorMirrorSelectedTo = s->ColorMirrorSelectedTo;
  BorderColor = s->BorderColor, BorderColorTop = s->BorderColorTop, BorderColorBottom = s->BorderColorBottom;
  EdgeColor = s->EdgeColor;
  FFont->Assign(s->FFont);
  // A differing style overwrites the colours just copied with its own set.
  SetColorStyle(s->FColorStyle);
  ColorSelectedText = s->ColorSelectedText;
  ColorHotText = s->ColorHotText;
}

// ---- panel ------------------------------------------------------------------------------

TCustomItemSelector::TCustomItemSelector(TComponent* owner) : TCustomControl(owner) {}

void TCustomItemSelector::Create() {
  // The owner is checked before the window is created, so a panel placed under any other owner
  // throws and never reaches the base Create.
  FOwner = dynamic_cast<TLorCustomItemSelector*>(Owner());
  if (!FOwner) throw Exception("Invalid parent");
  TCustomControl::Create();
  // ParentColor makes the panel show the window's colour. DrawBackground fills plain items with
  // Color(), so they blend with the window.
  FParentColor = true;
}

// Both Items and Count read through FOwner, so they are usable only after Create has set it.
TSelectorItems* TCustomItemSelector::Items() const { return FOwner->Items(); }
int TCustomItemSelector::Count() const { return FOwner->Items()->Count(); }

void TCustomItemSelector::SetItemOffSetX(int v) {
  if (v == FItemOffSetX) return;
  FItemOffSetX = v;
  // Changing any of the three spacings changes the cell size, so the whole grid is laid out again.
  UpdateRectAndSize();
}

void TCustomItemSelector::SetItemOffSetY(int v) {
  if (v == FItemOffSetY) return;
  FItemOffSetY = v;
  UpdateRectAndSize();
}

void TCustomItemSelector::SetCaptionGap(int v) {
  if (v == FCaptionGap) return;
  FCaptionGap = v;
  UpdateRectAndSize();
}

void TCustomItemSelector::GetInnerRect(TRect& r) const {
  // The client rectangle shrinks by the margin on each of its four sides.
  r = GetClientRect();
  r.Left += FMarginX, r.Top += FMarginY, r.Right -= FMarginX, r.Bottom -= FMarginY;
}

TSize TCustomItemSelector::Caption(TCanvas* canvas, const AnsiString& text, TRect r, bool draw) {
  AnsiString anchor, stripped, focused, title, ident, value, kind;
  int x = 0, y = 0, count = 0, number = -1;
  TRect anchorRect{}, controlRect{};
  // The !draw argument makes the markup engine measure only. Its x and y outputs are the extent of
  // the text, returned as the size.
  common::HTMLDrawEx(canvas, text, r, nullptr, -1, -1, -1, -1, 2, false, !draw, false, false, true, false, false,
                     false, 1.0, clBlue, clNone, clNone, clGray, anchor, stripped, focused, title, x, y, count,
                     number, anchorRect, controlRect, ident, value, kind, nullptr, nullptr, nullptr);
  return TSize{x, y};
}

// The size is (0, 0) when an item has no graphic or an empty one, so picture-less items add
// nothing to the cell.
static TSize GraphicSize(const TSelectorItem* it) {
  TGraphic* g = it->Image()->GetGraphic();
  if (g && !g->Empty()) return TSize{g->GetWidth(), g->GetHeight()};
  return TSize{0, 0};
}

void TCustomItemSelector::GetItemSize(TSize& s) {
  // A handler for OnItemSize decides the cell size on its own, and none of the measuring below
  // runs.
  if (FOwner->OnItemSize) {
    FOwner->OnItemSize(this, s);
    return;
  }
  const bool color = FOwner->SelectorType() == stColor;
  // In colour mode the picture is the fixed colour box. Otherwise it is the largest graphic of all
  // the items, so every cell fits every item.
  int pw = color ? FOwner->ColorBoxWidth() : 0, ph = color ? FOwner->ColorBoxHeight() : 0;
  int tw = 0, th = 0;
  TCanvas* c = Canvas();
  c->SetFont(FOwner->ItemAppearance()->Font());
  for (int i = 0; i < Count(); ++i) {
    TSelectorItem* it = Items()->Items(i);
    if (!color) {
      TSize g = GraphicSize(it);
      pw = std::max(pw, g.cx), ph = std::max(ph, g.cy);
    }
    TSize t = Caption(c, it->GetCaption(), Rect(0, 0, 1000, 500), false);
    tw = std::max(tw, t.cx), th = std::max(th, t.cy);
  }
  // The caption gets 4 pixels of slack. Example for ilCaptionRight: offset X 2, picture 16, gap 4
  // and text 40 give cx = 4 + 16 + 4 + 44 = 68. The gap counts only when both a picture and a
  // caption exist.
  if (tw > 0) tw += 4;
  switch (FOwner->ItemLayout()) {
    case ilCaptionLeft:
    case ilCaptionRight:
      s.cx = 2 * FItemOffSetX + (pw > 0 ? pw : 0) + (pw > 0 && tw > 0 ? FCaptionGap : 0) + tw;
      s.cy = std::max(th, ph) + 2 * FItemOffSetY;
      break;
    case ilCaptionTop:
    case ilCaptionBottom:
      s.cx = std::max(tw, pw) + 2 * FItemOffSetX;
      s.cy = 2 * FItemOffSetY + (ph > 0 ? ph : 0) + (ph > 0 && th > 0 ? FCaptionGap : 0) + th;
      break;
  }
}

void TCustomItemSelector::UpdateRectAndSize() {
  // With no items, the panel takes a fixed 100 by 50 size and the item rectangles are left alone.
  if (Count() == 0) {
    SetBounds(Left(), Top(), 100, 50);
    return;
  }
  // Every cell moves in a new layout, so the hot item is dropped rather than left pointing at a
  // stale rectangle.
  FItemHot = -1;
  TSize cell{0, 0};
  GetItemSize(cell);
  TRect inner;
  GetInnerRect(inner);
  int x = inner.Left, y = inner.Top, maxX = x, col = 0;
  // Cells fill each row of Columns cells from left to right. x is the left edge of the current
  // cell, and maxX is the rightmost cell left edge over all rows.
  for (int i = 0; i < Count(); ++i) {
    Items()->Items(i)->ItemRect = Rect(x, y, x + cell.cx, y + cell.cy);
    if (i == Count() - 1) break;
    ++col;
    if (col < FOwner->Columns()) {
      x += cell.cx;
    } else {
      maxX = std::max(maxX, x);
      x = inner.Left, y += cell.cy, col = 0;
    }
  }
  maxX = std::max(maxX, x);
  // The left and top margins are mirrored on the right and bottom. Example: 5 items, 2 columns, 60
  // by 20 cells and margins of 3 place the last item at (3, 43), with maxX 63, so the size is 126
  // by 66.
  SetBounds(Left(), Top(), maxX + cell.cx + inner.Left, y + cell.cy + inner.Top);
  Invalidate();
}

// Rectangles are half-open, so a point on a shared edge belongs to the right or lower cell. The
// first hit wins, and a miss returns -1.
int TCustomItemSelector::ItemAtPos(int x, int y) const {
  for (int i = 0; i < Count(); ++i) {
    const TRect& r = Items()->Items(i)->ItemRect;
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return i;
  }
  return -1;
}

void TCustomItemSelector::InvalidateItem(int index) {
  // Indexes out of range, or a panel without a window handle, are ignored. The erase flag makes
  // the background repaint along with the item.
  if (index < 0 || index >= Count() || !HandleAllocated()) return;
  TRect r = Items()->Items(index)->ItemRect;
  host::InvalidateRect(Handle(), &r, true);
}

// A disabled item cannot be selected. Any negative value clears the selection.
void TCustomItemSelector::SetItemIndex(int v) {
  if (v >= 0 && v < Count() && !Items()->Items(v)->Enabled) return;
  // An index at or past the count names no item: storing it would leave a
  // selection the lists below cannot draw and the pickers would read past
  // their own items, so it is refused whole.
  if (v >= Count()) return;
  // The old index is cleared before it is invalidated, so its repaint draws it unselected.
  if (FItemIndex != v && FItemIndex >= 0) {
    int old = FItemIndex;
    FItemIndex = -1;
    InvalidateItem(old);
  }
  FItemIndex = v;
  // A valid index is drawn at once and OnSelect fires, even when the index was already selected.
  if (FItemIndex >= 0) {
    if (HandleAllocated()) DrawItem(FItemIndex, Canvas());
    if (OnSelect) OnSelect(this);
  }
}

// This works like SetItemIndex for the hot item but fires no event. A disabled target is refused,
// so the current hot item stays.
void TCustomItemSelector::SetItemHot(int v) {
  if (v == FItemHot) return;
  if (v >= 0 && v < Count() && !Items()->Items(v)->Enabled) return;
  if (FItemHot >= 0) {
    int old = FItemHot;
    FItemHot = -1;
    InvalidateItem(old);
  }
  FItemHot = v;
  if (FItemHot >= 0 && HandleAllocated()) DrawItem(FItemHot, Canvas());
}

void TCustomItemSelector::SelectFirst() {
  // SteppedIndex returns -1 when no move is possible, for example Next on the last item, and the
  // selection then stays as it is.
  if (int i = SteppedIndex(FItemIndex, Count(), ssFirst); i >= 0) SetItemIndex(i);
}
void TCustomItemSelector::SelectLast() {
  if (int i = SteppedIndex(FItemIndex, Count(), ssLast); i >= 0) SetItemIndex(i);
}
void TCustomItemSelector::SelectNext() {
  if (int i = SteppedIndex(FItemIndex, Count(), ssNext); i >= 0) SetItemIndex(i);
}
void TCustomItemSelector::SelectPrevious() {
  if (int i = SteppedIndex(FItemIndex, Count(), ssPrevious); i >= 0) SetItemIndex(i);
}

// With no hot item, both hot steps take item 0. They stop at either end without wrapping. A
// disabled neighbour is refused by SetItemHot, so the hot item does not move past it.
void TCustomItemSelector::HotNext() {
  if (!Count()) return;
  int i = FItemHot < 0 ? 0 : FItemHot + 1;
  if (i < Count()) SetItemHot(i);
}

void TCustomItemSelector::HotPrevious() {
  if (!Count()) return;
  int i = FItemHot < 0 ? 0 : FItemHot - 1;
  if (i >= 0) SetItemHot(i);
}

bool TCustomItemSelector::LookupItem(const AnsiString& s) {
  if (s.empty()) return false;
  for (int i = 0; i < Count(); ++i) {
    // Captions are compared without markup, trimmed and upper-cased. s is expected upper-case
    // already, as HandleChar builds it. A caption shorter than s never matches, and the first
    // matching item wins.
    AnsiString plain = AnsiUpperCase(Trim(common::HTMLStrip(Items()->Items(i)->GetCaption())));
    if (plain.compare(0, s.size(), s) == 0) {
      SetItemIndex(i);
      return true;
    }
  }
  return false;
}

// Plain gradient box of a hot or selected item without inner lines.
void TCustomItemSelector::DrawBackground(int index, TCanvas* c, TRect r) {
  TItemAppearance* a = FOwner->ItemAppearance();
  const bool selected = index == FItemIndex, hot = index == FItemHot;
  if (!selected && !hot) {
    c->Brush->SetStyle(bsSolid);
    c->Brush->SetColor(Color());
    c->FillRect(r);
    return;
  }
  // When an item is both selected and hot, the selected colours take precedence.
  TColor c1 = selected ? a->ColorSelected : a->ColorHot, c2 = selected ? a->ColorSelectedTo : a->ColorHotTo;
  TColor m1 = selected ? a->ColorMirrorSelected : a->ColorMirrorHot;
  TColor m2 = selected ? a->ColorMirrorSelectedTo : a->ColorMirrorHotTo;
  // One colour of the pair given fills plainly; both make the gradient.
  if (a->BorderColorTop == clNone)
    DrawColoredRect(c, r, c1 != clNone ? c1 : c2, c1 != clNone ? c2 : clNone, a->BorderColor, 1, gdVertical);
  else
    common::DrawSelectionGradient(c, c1, c2, m1, m2, a->BorderColorTop, a->BorderColorBottom, a->BorderColor,
                                  a->EdgeColor, Color(), r, common::gpFull);
}

// Bad indexes, a missing canvas or a missing owner draw nothing. So does an item whose rectangle
// lies wholly left of x = 0.
void TCustomItemSelector::DrawItem(int index, TCanvas* c) {
  if (index < 0 || index >= Count() || !c || !FOwner) return;
  TSelectorItem* it = Items()->Items(index);
  TRect r = it->ItemRect;
  if (r.Left < 0 && r.Right < 0) return;
  // The guard restores the canvas on every return. The background is drawn first, so an OnDrawItem
  // handler paints over the plain, hot or selected box.
  TCanvasSaver guard(c);
  DrawBackground(index, c, r);
  if (FOwner->OnDrawItem) {
    FOwner->OnDrawItem(this, c, r, index);
    return;
  }
  const bool color = FOwner->SelectorType() == stColor;
  TSize g = GraphicSize(it);
  // The picture size is either the fixed colour box or this item's own graphic. The cell size, by
  // contrast, comes from the largest graphic.
  const int w = color ? FOwner->ColorBoxWidth() : g.cx, h = color ? FOwner->ColorBoxHeight() : g.cy;
  // t is where the caption goes and p is where the picture goes. Both start as the cell less its
  // offsets, and the layout cases trim them.
  TRect t = Rect(r.Left + FItemOffSetX, r.Top + FItemOffSetY, r.Right - FItemOffSetX, r.Bottom - FItemOffSetY);
  TRect p = t;
  TItemAppearance* a = FOwner->ItemAppearance();
  c->SetFont(a->Font());
  // Selected and hot items override the text colour. Other items keep the colour of the look's
  // font.
  if (index == FItemIndex) c->Font->SetColor(a->ColorSelectedText);
  else if (index == FItemHot) c->Font->SetColor(a->ColorHotText);
  c->Brush->SetStyle(bsClear);
  const bool hasCaption = !it->GetCaption().empty();
  // Draws the picture at (x, y) and answers whether anything was drawn.
  auto picture = [&](int x, int y) {
    // The colour box is drawn inside its own saved state, with a black 1-pixel outline filled with
    // the item's colour. The bsClear brush set for the caption is restored afterwards.
    if (color) {
      TCanvasSaver g2(c);
      c->Pen->SetColor(clBlack);
      c->Pen->SetWidth(1);
      c->Brush->SetStyle(bsSolid);
      c->Brush->SetColor(it->GetColor());
      c->Rectangle(x, y, x + w, y + h);
      return true;
    }
    if (g.cx > 0) {
      c->Draw(x, y, it->Image()->GetGraphic());
      return true;
    }
    return false;
  };
  // Example: top 10, height 30 and h 16 give 17.
  auto centre = [](int top, int height, int h) { return top + (height - h) / 2; };
  switch (FOwner->ItemLayout()) {
    case ilCaptionLeft:
      // The caption area gives up the picture width and is centred vertically when it is taller
      // than the text. The picture follows the measured text plus the gap. A colour box sits at
      // the top rather than centred.
      if (hasCaption) {
        t.Right -= w;
        TSize m = Caption(c, it->GetCaption(), t, false);
        if (t.Height() > m.cy) t.Top = centre(t.Top, t.Height(), m.cy);
        Caption(c, it->GetCaption(), t, true);
        p.Left = t.Left + m.cx + FCaptionGap;
      }
      picture(p.Left, color ? p.Top : centre(p.Top, p.Height(), h));
      break;
    case ilCaptionRight: {
      // The caption starts after the picture only when something was drawn. A picture-less item
      // keeps its caption at the left offset.
      if (picture(p.Left, color ? p.Top : centre(p.Top, p.Height(), h))) t.Left = p.Left + w + FCaptionGap;
      if (hasCaption) {
        TSize m = Caption(c, it->GetCaption(), t, false);
        if (t.Height() > m.cy) t.Top = centre(t.Top, t.Height(), m.cy);
        Caption(c, it->GetCaption(), t, true);
      }
      break;
    }
    case ilCaptionTop:
      // The caption is measured and drawn in one call at the top, and the picture goes below it by
      // the gap. Without a caption, the picture is centred vertically. In both cases it is centred
      // horizontally.
      if (hasCaption) {
        t.Bottom -= h;
        TSize m = Caption(c, it->GetCaption(), t, true);
        p.Top = t.Top + m.cy + FCaptionGap;
      } else {
        p.Top = centre(p.Top, p.Height(), h);
      }
      p.Left = centre(p.Left, p.Width(), w);
      picture(p.Left, p.Top);
      break;
    case ilCaptionBottom:
      if (!hasCaption) p.Top = centre(p.Top, p.Height(), h);
      p.Left = centre(p.Left, p.Width(), w);
      // The caption moves below the picture only when a picture was drawn.
      if (picture(p.Left, p.Top)) t.Top = p.Top + h + FCaptionGap;
      if (hasCaption) Caption(c, it->GetCaption(), t, true);
      break;
  }
}

void TCustomItemSelector::Paint() {
  TCustomControl::Paint();
  // Every item is redrawn over the base paint, each with its own background.
  for (int i = 0; i < Count(); ++i) DrawItem(i, Canvas());
}

void TCustomItemSelector::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  int i = ItemAtPos(x, y);
  // Only an enabled item under the cursor is selected. A click on empty space keeps the selection.
  if (i >= 0 && Items()->Items(i)->Enabled) SetItemIndex(i);
}

void TCustomItemSelector::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  int i = ItemAtPos(x, y);
  // Leaving every cell clears the hot item.
  if (i < 0) {
    if (FItemHot >= 0) SetItemHot(-1);
    return;
  }
  if (i == FItemHot) return;
  // A disabled item under the cursor clears the hot item but still sets its hint. CancelHint lets
  // the new item's hint show instead of the one already up.
  SetItemHot(Items()->Items(i)->Enabled ? i : -1);
  Hint = Items()->Items(i)->Hint;
  if (Application) Application->CancelHint();
}

void TCustomItemSelector::CMMouseLeave(TMessage& m) {
  TCustomControl::CMMouseLeave(m);
  // When the cursor leaves the panel, nothing stays highlighted.
  if (FItemHot >= 0) SetItemHot(-1);
}

// ---- scrolling window -------------------------------------------------------------------

TLorCustomItemSelector::TLorCustomItemSelector(TComponent* owner)
    : TCustomControl(owner), FItems(new TSelectorItems(this)), FItemAppearance(new TItemAppearance(this)) {}

void TLorCustomItemSelector::Create() {
  TCustomControl::Create();
  FColor = clWindow;
  FParentColor = false;
  // Item changes lay the panel out again. Look changes do nothing, because the looks are read at
  // each paint.
  FItems->OnChange = [this](TObject* s) { OnItemChanged(s); };
  FItemAppearance->OnChange = [this](TObject* s) { OnItemAppearanceChanged(s); };
  // The timer is created with the window as its owner and starts stopped. The first typed
  // character starts it.
  FLookupTimer = New<TTimer>(this);
  FLookupTimer->SetEnabled(false);
  FLookupTimer->SetInterval(500);
  // The lookup text lives 500 ms from its first key: later keys join it
  // without stretching that time.
  FLookupTimer->SetOnTimer([this](TObject*) {
    FLookupTimer->SetEnabled(false);
    FLookup.clear();
  });
  // The panel is created and laid out last, after the collection's OnChange is wired, so items
  // added later reach the layout.
  CreateSelectorPanel();
  UpdateSelectorPanel();
}

// Only the items and the look are freed here. The panel and the timer are created with the window
// as their owner.
TLorCustomItemSelector::~TLorCustomItemSelector() {
  delete FItems;
  delete FItemAppearance;
}

void TLorCustomItemSelector::CreateSelectorPanel() {
  // The panel is created only once. Its own Create requires this window as its owner, which New
  // supplies.
  if (FPanel) return;
  FPanel = New<TCustomItemSelector>(this);
  FPanel->SetParent(this);
  FPanel->OnSelect = [this](TObject* s) { OnPanelItemSelect(s); };
}

void TLorCustomItemSelector::OnItemChanged(TObject*) { UpdateSelectorPanel(); }

// The looks are read at each paint; a change needs no lay-out.
void TLorCustomItemSelector::OnItemAppearanceChanged(TObject*) {}

void TLorCustomItemSelector::OnPanelItemSelect(TObject*) {
  if (OnItemSelect) OnItemSelect(this);
}

void TLorCustomItemSelector::UpdateSelectorPanel() {
  if (!FPanel) return;
  // The scroll position is clamped again after a layout, because the panel may now be shorter than
  // the old position allows.
  FPanel->UpdateRectAndSize();
  SetScrollPos(FScrollPos);
}

void TLorCustomItemSelector::SetSelectorType(TSelectorType v) {
  if (v == FSelectorType) return;
  FSelectorType = v;
  UpdateSelectorPanel();
}

void TLorCustomItemSelector::SetColumns(int v) {
  // Counts below 1 are ignored, so the layout always places at least one cell per row.
  if (v < 1 || v == FColumns) return;
  FColumns = v;
  UpdateSelectorPanel();
}

void TLorCustomItemSelector::SetColorBoxWidth(int v) {
  if (v == FColorBoxWidth) return;
  FColorBoxWidth = v;
  UpdateSelectorPanel();
}

void TLorCustomItemSelector::SetColorBoxHeight(int v) {
  if (v == FColorBoxHeight) return;
  FColorBoxHeight = v;
  UpdateSelectorPanel();
}

void TLorCustomItemSelector::SetItemIndex(int v) {
  if (!FPanel) return;
  // The panel may refuse the index, for example a disabled item, so the window scrolls to whatever
  // index the panel holds afterwards.
  FPanel->SetItemIndex(v);
  ScrollItemInView(FPanel->ItemIndex());
}

// The step is a panel member function. Hot steps scroll to the hot item, and selection steps
// scroll to the selected one.
void TLorCustomItemSelector::StepAndShow(void (TCustomItemSelector::*step)(), bool hot) {
  if (!FPanel) return;
  (FPanel->*step)();
  ScrollItemInView(hot ? FPanel->ItemHot() : FPanel->ItemIndex());
}

void TLorCustomItemSelector::SelectFirst() { StepAndShow(&TCustomItemSelector::SelectFirst); }
void TLorCustomItemSelector::SelectLast() { StepAndShow(&TCustomItemSelector::SelectLast); }
void TLorCustomItemSelector::SelectNext() { StepAndShow(&TCustomItemSelector::SelectNext); }
void TLorCustomItemSelector::SelectPrevious() { StepAndShow(&TCustomItemSelector::SelectPrevious); }
void TLorCustomItemSelector::HotNext() { StepAndShow(&TCustomItemSelector::HotNext, true); }
void TLorCustomItemSelector::HotPrevious() { StepAndShow(&TCustomItemSelector::HotPrevious, true); }

bool TLorCustomItemSelector::LookupItem(const AnsiString& s) {
  if (!FPanel) return false;
  // Only a successful lookup scrolls. A failed one leaves both the selection and the view as they
  // are.
  bool found = FPanel->LookupItem(s);
  if (found) ScrollItemInView(FPanel->ItemIndex());
  return found;
}

bool TLorCustomItemSelector::VertScrollBarVisible() const {
  // The bar is needed only when the panel is taller than the window's client area.
  return FPanel && FPanel->Height() > GetClientRect().Height();
}

void TLorCustomItemSelector::SetScrollPos(int v) {
  if (!FPanel) return;
  // Positions are clamped to 0 through panel height minus client height. Example: a panel of 300
  // in a client area of 120 allows 0 to 180, so 250 becomes 180 and the panel top becomes -180.
  int range = std::max(0, FPanel->Height() - GetClientRect().Height());
  FScrollPos = std::clamp(v, 0, range);
  if (FPanel->Top() != -FScrollPos) FPanel->SetBounds(0, -FScrollPos, FPanel->Width(), FPanel->Height());
  UpdateScrollBar();
}

void TLorCustomItemSelector::UpdateScrollBar() {
  // Showing or hiding the bar resizes the client area, which lands here again.
  if (!HandleAllocated() || FUpdatingBar) return;
  FUpdatingBar = true;
  const bool show = VertScrollBarVisible();
  ShowScrollBar(Handle(), SB_VERT, show);
  if (show) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    // A range of 0 to height - 1 with a page of the client height limits the thumb to the same
    // maximum that SetScrollPos allows, for example 180 for 300 and 120.
    si.nMax = FPanel->Height() - 1;
    si.nPage = static_cast<UINT>(GetClientRect().Height());
    si.nPos = FScrollPos;
    host::SetScrollInfo(Handle(), SB_VERT, &si, TRUE_);
  }
  FUpdatingBar = false;
}

void TLorCustomItemSelector::WMVScroll(TMessage& m) {
  // Every cell has the same size, so one line is the first item's height, at least 1. With no
  // items a line is 10. A page is the client height.
  const int line = FItems->Count() ? std::max(1, FItems->Items(0)->ItemRect.Height()) : 10;
  const int page = GetClientRect().Height();
  switch (m.ScrollCode()) {
    case SB_LINEUP: SetScrollPos(FScrollPos - line); break;
    case SB_LINEDOWN: SetScrollPos(FScrollPos + line); break;
    case SB_PAGEUP: SetScrollPos(FScrollPos - page); break;
    case SB_PAGEDOWN: SetScrollPos(FScrollPos + page); break;
    case SB_TOP: SetScrollPos(0); break;
    // The full panel height is passed on purpose, and SetScrollPos clamps it to the last position.
    case SB_BOTTOM: SetScrollPos(FPanel ? FPanel->Height() : 0); break;
    case SB_THUMBTRACK: {
      // The list follows the thumb while it is dragged, not only on release.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), SB_VERT, &si);
      SetScrollPos(si.nTrackPos);
      break;
    }
    case SB_THUMBPOSITION: SetScrollPos(m.ScrollPos()); break;
  }
  m.Result = 0;
}

void TLorCustomItemSelector::ScrollItemInView(int index) {
  // Without a scroll bar every item is already visible, so nothing moves.
  if (!FPanel || index < 0 || index >= FItems->Count() || !VertScrollBarVisible()) return;
  TRect r = FItems->Items(index)->ItemRect;
  // Example: scroll 40, client 100 and an item from 150 to 170 give a bottom of 130, so the
  // position becomes 70 and the item ends at the client's bottom edge.
  int top = r.Top - FScrollPos, bottom = r.Bottom - FScrollPos;
  const int client = GetClientRect().Height();
  // An item above the view makes its top the new position.
  if (top < 0) SetScrollPos(FScrollPos + top);
  else if (bottom > client) {
    // An item taller than the window shows its top.
    if (r.Height() > client) SetScrollPos(r.Top);
    else SetScrollPos(FScrollPos + bottom - client);
  }
}

// The count is the number of whole rows that fit in the window height, times the column count.
// Example: height 130 and cells 20 high in 2 columns give 6 rows, or 12 items.
int TLorCustomItemSelector::GetVisibleItemCount() const {
  if (!FPanel || FItems->Count() == 0) return 0;
  int h = FItems->Items(0)->ItemRect.Height();
  if (h <= 0) return 0;  // a cell of no height holds no page
  return Height() / h * FColumns;
}

// Without a panel the size is 100 by 50, the same size an empty layout gives.
void TLorCustomItemSelector::GetItemPanelSize(TSize& s) const {
  if (!FPanel) {
    s = TSize{100, 50};
    return;
  }
  s = TSize{FPanel->Width(), FPanel->Height()};
}

// The return value tells KeyDown whether the key was used. Every listed key reports true even when
// the selection cannot move, so the key is consumed.
bool TLorCustomItemSelector::HandleKey(WORD key) {
  if (!FPanel) return false;
  const int count = FItems->Count(), index = FPanel->ItemIndex();
  switch (key) {
    case VK_PRIOR:
    case VK_NEXT: {
      int page = GetVisibleItemCount();
      // Page keys move by one visible page, clamped to the first or last item. When the window
      // shows no whole cell, they do nothing.
      if (page > 0 && count > 0)
        SetItemIndex(key == VK_PRIOR ? std::max(index - page, 0) : std::min(index + page, count - 1));
      return true;
    }
    case VK_HOME: SelectFirst(); return true;
    case VK_END: SelectLast(); return true;
    case VK_LEFT: SelectPrevious(); return true;
    case VK_RIGHT: SelectNext(); return true;
    case VK_UP:
    case VK_DOWN: {
      // Up and Down move one row, that is Columns items. A move off the grid is ignored, and with
      // nothing selected they take the first item.
      int i = index < 0 ? 0 : index + (key == VK_UP ? -FColumns : FColumns);
      if (i >= 0 && i < count) SetItemIndex(i);
      return true;
    }
  }
  return false;
}

void TLorCustomItemSelector::HandleChar(char ch) {
  // Only typed characters feed the lookup: taking the key-down codes as
  // well would put every letter in twice and Shift or F-keys in between.
  if (static_cast<unsigned char>(ch) < 32) return;
  // The text is upper-cased here because LookupItem compares it against upper-cased captions.
  FLookup += AnsiUpperCase(std::string_view(&ch, 1));
  LookupItem(FLookup);
  FLookupTimer->SetEnabled(true);
}

// Asking for arrows and all keys keeps the dialog from using them for focus moves, so they reach
// KeyDown and HandleKey.
void TLorCustomItemSelector::WMGetDlgCode(TMessage& m) { m.Result = DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

void TLorCustomItemSelector::KeyDown(WORD& key, TShiftState shift) {
  TCustomControl::KeyDown(key, shift);
  // A key this window used is zeroed, so nothing after it acts on that key.
  if (key && HandleKey(key)) key = 0;
}

// Reached from WM_CHAR alone, so each typed character joins the lookup once.
void TLorCustomItemSelector::KeyPress(char& key) {
  TCustomControl::KeyPress(key);
  if (key) HandleChar(key);
}

void TLorCustomItemSelector::WMSize(TMessage& m) {
  TCustomControl::WMSize(m);
  // A new client height changes the scroll range, so the position is clamped again and the bar
  // refreshed.
  SetScrollPos(FScrollPos);
}

}  // namespace dropdown
