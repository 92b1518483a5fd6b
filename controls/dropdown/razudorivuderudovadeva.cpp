/*
 * Keeps the chosen index over a collection of image items and shows that choice both in the edit
 * area and in an item selector on the popup. The selector is created once with the popup form and
 * refilled from the items before each opening. Keys, wheel turns and typed characters go to the
 * selector while it is dropped down, and mostly to the value itself while it is closed. Changes in
 * the selector come back through its OnItemSelect handler to SetItemIndex. Moves made by code run
 * inside ByCode, so that handler leaves the popup open, and a cancelled close restores the index
 * saved at opening.
 */
#include "controls/dropdown/razudorivuderudovadeva.h"

#include <algorithm>

#include "host/forms/Forms.h"
#include "host/forms/Guards.h"
#include "host/forms/ImgList.h"

namespace dropdown {

using namespace host;

TRazUdoriVuderuDovaDeva::TRazUdoriVuderuDovaDeva(TComponent* owner) : TDorIreruvUvovAzer(owner) {}

void TRazUdoriVuderuDovaDeva::Create() {
  FItems = new TImageItems(this);
  FItemAppearance = new TItemAppearance(this);
  TDorIreruvUvovAzer::Create();
  Columns = 1;
  FItemIndex = FSavedIndex = -1;
  Layout = ilCaptionRight;
  // The edit area shows a picture, not typed text, so the editor is off and the cursor is a plain
  // arrow.
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  SetCursor(crArrow);
}

TRazUdoriVuderuDovaDeva::~TRazUdoriVuderuDovaDeva() {
  delete FItems;
  delete FItemAppearance;
}

// ---- value ------------------------------------------------------------------------------

void TRazUdoriVuderuDovaDeva::SetItemIndex(int i) {
  // An index equal to the current one, or at or past the item count, is ignored. Any negative
  // index is stored as it is, with -1 meaning no choice. OnSelect fires on every real change,
  // including changes made by code and by a cancelled close.
  if (i == FItemIndex || i >= FItems->Count()) return;
  FItemIndex = i;
  Invalidate();
  if (OnSelect) OnSelect(this);
}

int TRazUdoriVuderuDovaDeva::GetImageIndex() const {
  // An item read from a folder keeps image index -1, so a chosen item can still answer -1 here.
  return FItemIndex < 0 ? -1 : FItems->Items(FItemIndex)->GetImageIndex();
}

void TRazUdoriVuderuDovaDeva::SetImageIndex(int n) {
  // The first item with a matching index wins. For items with indexes 3, 5 and 5, SetImageIndex(5)
  // chooses item 1, and SetImageIndex(7) clears the choice.
  for (int i = 0; i < FItems->Count(); ++i)
    if (FItems->Items(i)->GetImageIndex() == n) return SetItemIndex(i);
  SetItemIndex(-1);
}

void TRazUdoriVuderuDovaDeva::SelectFirst() {
  // A negative answer from SteppedIndex leaves the choice as it is.
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssFirst); i >= 0) SetItemIndex(i);
}

void TRazUdoriVuderuDovaDeva::SelectLast() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssLast); i >= 0) SetItemIndex(i);
}

void TRazUdoriVuderuDovaDeva::SelectNext() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssNext); i >= 0) SetItemIndex(i);
}

void TRazUdoriVuderuDovaDeva::SelectPrevious() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssPrevious); i >= 0) SetItemIndex(i);
}

void TRazUdoriVuderuDovaDeva::AddImagesFromImageList() {
  if (!Images()) return;
  // Appends one uncaptioned item per image in the list, after any existing items, so a second call
  // adds them all again.
  for (int i = 0; i < Images()->Count(); ++i) FItems->Add()->SetImageIndex(i);
}

int TRazUdoriVuderuDovaDeva::AddImagesFromFolder(const AnsiString& mask, bool withCaptions,
                                                 const TFolderImageLimits& limits) {
  return dropdown::AddImagesFromFolder(FItems, mask, withCaptions, limits);
}

// ---- popup ------------------------------------------------------------------------------

void TRazUdoriVuderuDovaDeva::CreateDropDownForm() {
  TDorIreruvUvovAzer::CreateDropDownForm();
  // The selector is made once; later calls keep the existing one.
  if (FSelector || !DropDownForm()) return;
  FSelector = New<TLorCustomItemSelector>(this);
  FSelector->SetParent(DropDownForm());
  FSelector->SetSelectorType(stImage);
  // The height of 150 is only a start, since UpdateDropDownSize sets the real size from the item
  // panel.
  FSelector->SetBounds(0, 0, FSelector->Width(), 150);
  FSelector->SetColor(DropDownColor());
  FSelector->UpdateSelectorPanel();
  SetControl(FSelector);
}

void TRazUdoriVuderuDovaDeva::SetSelectorProperties() {
  // The handler is detached during the refill, so nothing the selector reports while it is
  // cleared, refilled and given the current index reaches the picker or closes the popup.
  FSelector->OnItemSelect = nullptr;
  FSelector->SetColumns(Columns);
  FSelector->SetItemLayout(Layout);
  FSelector->SetColor(DropDownColor());
  FSelector->SetItemAppearance(FItemAppearance);
  TSelectorItems* items = FSelector->Items();
  items->BeginUpdate();
  // The selector's items are rebuilt from scratch at each refill, so edits to FItems made since
  // the last opening show up.
  items->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    const TImageItem* src = FItems->Items(i);
    TSelectorItem* it = items->Add();
    it->SetCaption(src->GetCaption());
    // The selector draws its items' own pictures; an item that shows a
    // picture of the image list lends it one.
    if (src->HasOwnImage()) {
      it->SetImage(src->Image());
    } else if (TBitmap* b = Images() ? Images()->GetImage(src->GetImageIndex()) : nullptr) {
      it->Image()->SetGraphic(b);
    }
    it->SetImageIndex(src->GetImageIndex());
    it->Hint = src->Hint;
    it->Enabled = src->Enabled;
  }
  items->EndUpdate();
  FSelector->UpdateSelectorPanel();
  FSelector->SetItemIndex(FItemIndex);
  // The handler is attached last. A user's choice sets the picker's index and closes the popup
  // without cancelling it, while a choice made inside ByCode only sets the index.
  FSelector->OnItemSelect = [this](TObject*) {
    SetItemIndex(FSelector->GetItemIndex());
    if (!FSelectingByCode) DoHideDropDown(false);
  };
  FSelector->SetShowHint(ShowHint());
}

void TRazUdoriVuderuDovaDeva::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  if (!FSelector) return;
  SetSelectorProperties();
  // The user's drawing is passed on with the picker, not the selector, as sender.
  if (OnDrawItem)
    FSelector->OnDrawItem = [this](TObject*, TCanvas* c, TRect r, int i) { OnDrawItem(this, c, r, i); };
  else
    FSelector->OnDrawItem = nullptr;
  // This is the index that a cancelled close goes back to.
  FSavedIndex = FItemIndex;
}

void TRazUdoriVuderuDovaDeva::UpdateDropDownSize() {
  if (!FSelector) return TDorIreruvUvovAzer::UpdateDropDownSize();
  // Alignment is turned off so the widths and heights set below hold.
  FSelector->SetAlign(alNone);
  TSize s{};
  FSelector->GetItemPanelSize(s);
  // A positive DropDownWidth or DropDownHeight overrides the item panel's size in that direction.
  if (DropDownWidth() <= 0) FSelector->SetWidth(s.cx);
  if (DropDownHeight() <= 0) FSelector->SetHeight(s.cy);
  TDorIreruvUvovAzer::UpdateDropDownSize();
  // The base sizes the form to the selector, so a visible vertical scroll bar would cover the
  // items unless its width is added.
  if (FSelector->VertScrollBarVisible())
    DropDownForm()->SetWidth(DropDownForm()->Width() + GetSystemMetrics(SM_CXVSCROLL));
}

void TRazUdoriVuderuDovaDeva::DoHideDropDown(bool cancelled) {
  TDorIreruvUvovAzer::DoHideDropDown(cancelled);
  // A restored index that differs from the current one fires OnSelect again.
  if (cancelled && FSelector) SetItemIndex(FSavedIndex);
}

void TRazUdoriVuderuDovaDeva::ByCode(const std::function<void()>& step) {
  // FSelectingByCode stays true while step runs, so selector moves change the value but keep the
  // popup open.
  TScopedValue byCode(FSelectingByCode, true);
  step();
}

void TRazUdoriVuderuDovaDeva::HandleMouseWheelDown() {
  TDorIreruvUvovAzer::HandleMouseWheelDown();
  if (!Enabled() || ReadOnly() || !FSelector) return;
  // A count mismatch means the items changed since the last refill, or the selector was never
  // filled.
  if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
  // While open, the wheel only moves the hot item; the choice waits for a click or Enter.
  if (DroppedDown()) FSelector->HotNext();
  else ByCode([this] { FSelector->SelectNext(); });
}

void TRazUdoriVuderuDovaDeva::HandleMouseWheelUp() {
  TDorIreruvUvovAzer::HandleMouseWheelUp();
  if (!Enabled() || ReadOnly() || !FSelector) return;
  if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
  if (DroppedDown()) FSelector->HotPrevious();
  else ByCode([this] { FSelector->SelectPrevious(); });
}

void TRazUdoriVuderuDovaDeva::WMKeyDown(TMessage& m) {
  const WORD key = static_cast<WORD>(m.WParam);
  bool handled = false;
  // Enter on a hot item makes it the selector's choice, which sets the index and closes the popup.
  // The handled flag keeps OnSelect from firing a second time below.
  if (Enabled() && DroppedDown() && key == VK_RETURN && FSelector && FSelector->GetItemHot() >= 0) {
    FSelector->SetItemIndex(FSelector->GetItemHot());
    handled = true;
  }
  TDorIreruvUvovAzer::WMKeyDown(m);
  // With Alt held, only the base's handling runs.
  if (!Enabled() || (GetKeyState(VK_MENU) & 0x8000)) return;
  const int count = FItems->Count();
  auto page = [&](int dir) {
    if (!FSelector) return;
    if (FSelector->Items()->Count() != count) SetSelectorProperties();
    const int n = FSelector->GetVisibleItemCount();
    if (n <= 0) return;
    const int cur = FSelector->GetItemIndex();
    // With 20 items, 5 visible and item 17 chosen, PageDown goes to min(22, 19) = 19. From item 3,
    // PageUp goes to max(-2, 0) = 0.
    const int to = dir < 0 ? std::max(cur - n, 0) : std::min(cur + n, count - 1);
    ByCode([&] { FSelector->SetItemIndex(to); });
  };
  switch (key) {
    case VK_RETURN:
      if (!handled && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR: page(-1); break;
    case VK_NEXT: page(1); break;
    case VK_END:
    case VK_HOME:
      if (DroppedDown() && FSelector)
        ByCode([&] { key == VK_END ? FSelector->SelectLast() : FSelector->SelectFirst(); });
      else
        key == VK_END ? SelectLast() : SelectFirst();
      break;
    case VK_LEFT:
    case VK_RIGHT:
      if (DroppedDown() && FSelector && !EditorEnabled())
        ByCode([&] { key == VK_LEFT ? FSelector->SelectPrevious() : FSelector->SelectNext(); });
      break;
    case VK_UP:
    case VK_DOWN:
      if (DroppedDown() && FSelector) {
        const int cur = FSelector->GetItemIndex();
        // Up and Down move a whole row of the grid. With 4 columns and item 6 chosen, Up gives 2
        // and Down gives 10. A target outside the items is dropped, and no choice at all starts at
        // item 0.
        const int to = cur < 0 ? 0 : key == VK_UP ? cur - Columns : cur + Columns;
        if (to >= 0 && to < FSelector->Items()->Count()) ByCode([&] { FSelector->SetItemIndex(to); });
      } else {
        key == VK_UP ? SelectPrevious() : SelectNext();
      }
      break;
    default: break;
  }
}

// Type-ahead takes the typed characters (WM_CHAR), each once, never the
// key-down codes of Shift, arrows or function keys.
void TRazUdoriVuderuDovaDeva::WMChar(TMessage& m) {
  const char ch = static_cast<char>(m.WParam);
  // Only printable characters typed without Ctrl go to the selector's lookup, whether or not the
  // popup is open. Everything else goes to the base.
  if (Enabled() && FSelector && !(GetKeyState(VK_CONTROL) & 0x8000) && static_cast<unsigned char>(ch) >= 32) {
    if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
    ByCode([&] { FSelector->HandleChar(ch); });
    return;
  }
  TDorIreruvUvovAzer::WMChar(m);
}

// The popup's panel takes the keys while it is shown; they are relayed to
// the edit, whose key handling moves the value. The panel must not act on
// a relayed key a second time (a list would step twice and put each typed
// character into its lookup twice).
void TRazUdoriVuderuDovaDeva::AfterDropDown() {
  TDorIreruvUvovAzer::AfterDropDown();
  TWinControl* c = Control();
  // The focused panel receives the keys that the base relays to the edit.
  if (c && c->Visible() && c->CanFocus() && !c->Focused()) c->SetFocus();
}

void TRazUdoriVuderuDovaDeva::OnDropDownControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  TDorIreruvUvovAzer::OnDropDownControlKeyDown(sender, key, shift);
  key = 0;
}

void TRazUdoriVuderuDovaDeva::OnDropDownControlKeyPress(TObject* sender, char& key) {
  TDorIreruvUvovAzer::OnDropDownControlKeyPress(sender, key);
  key = 0;
}

// ---- edit area --------------------------------------------------------------------------

void TRazUdoriVuderuDovaDeva::WMPaint(TMessage& m) {
  TDorIreruvUvovAzer::WMPaint(m);
  // The picture is drawn after the base has painted, so it lies on top.
  DrawSelectedImage();
}

void TRazUdoriVuderuDovaDeva::DrawBackGround() {
  TDorIreruvUvovAzer::DrawBackGround();
  DrawSelectedImage();
}

void TRazUdoriVuderuDovaDeva::DrawSelectedImage() {
  if (!HandleAllocated()) return;
  const TImageItem* item = FItemIndex >= 0 && FItemIndex < FItems->Count() ? FItems->Items(FItemIndex) : nullptr;
  const bool fromList = item && !item->HasOwnImage() && Images() && item->GetImageIndex() >= 0 &&
                        item->GetImageIndex() < Images()->Count();
  // With nothing to draw, no device context is taken.
  if (!OnDrawSelectedImage && !(item && item->HasOwnImage()) && !fromList) return;
  TWholeWindowDC dc(Handle());
  if (!dc.DC()) return;
  TCanvas canvas;
  canvas.SetHandle(dc.DC());
  const TRect r = GetEditRect();
  // The user's drawing takes the place of both the item's own picture and the image list's
  // picture.
  if (OnDrawSelectedImage) {
    OnDrawSelectedImage(this, &canvas, r);
  } else if (item->HasOwnImage()) {
    TGraphic* g = item->Image()->GetGraphic();
    // The picture is centred in the edit rectangle: a 32-pixel-wide graphic in a 100-pixel-wide
    // rectangle starts 34 pixels in.
    canvas.Draw(r.Left + (r.Width() - g->GetWidth()) / 2, r.Top + (r.Height() - g->GetHeight()) / 2, g);
  } else {
    Images()->Draw(&canvas, r.Left + (r.Width() - Images()->Width()) / 2,
                   r.Top + (r.Height() - Images()->Height()) / 2, item->GetImageIndex(), true);
  }
  // The handle is detached before the canvas goes out of scope, so only dc lets go of it.
  canvas.SetHandle(nullptr);
}

// ---- looks ------------------------------------------------------------------------------

void TRazUdoriVuderuDovaDeva::SetSelectionColorStyle(TSelectionColorStyle value) {
  TDorIreruvUvovAzer::SetSelectionColorStyle(value);
  // The selector exists only after the popup form has been made; before that, only the base takes
  // the style.
  if (FSelector) FSelector->ItemAppearance()->SetColorStyle(value);
}

void TRazUdoriVuderuDovaDeva::SetComponentStyle(common::TQORStyle style) {
  TDorIreruvUvovAzer::SetComponentStyle(style);
  // The selector receives the restyled appearance at its next refill.
  SetAppearanceStyle(FItemAppearance, style);
}

}  // namespace dropdown
