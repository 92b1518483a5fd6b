/*
 * Keeps an item index over FItems, shows the chosen item's caption in the edit, completes typing
 * against a cached list of captions, and fills a selector popup whose rows are drawn here with
 * picture, caption and notes. Create allocates the items, appearance and fonts that every other
 * method uses, so it must run first. FSettingText counts text changes made by code, and Change
 * skips completion while it is above zero. FSelectingByCode marks selector moves made by key
 * handling, so the selector's select handler keeps the popup open for them. BeforeDropDown refills
 * the selector and saves the index that a cancelled close puts back.
 */
#include "controls/dropdown/razuzizivovadudiv.h"

#include <algorithm>

#include "controls/common/htmlengine.h"
#include "host/forms/Forms.h"
#include "host/forms/Guards.h"
#include "host/forms/ImgList.h"

namespace dropdown {

using namespace host;

TRazUzizivOvadUdiv::TRazUzizivOvadUdiv(TComponent* owner) : TDorIreruvUvovAzer(owner) {}

// The owned objects exist before the base Create runs. The two fonts copy Font() only after it, so
// they start from whatever font the base set up.
void TRazUzizivOvadUdiv::Create() {
  FItems = new TDetailItems(this);
  // Any item change flags the caption cache, so the next Captions() call rebuilds it.
  FItems->OnChange = [this](TObject*) { FCaptionsDirty = true; };
  FItemAppearance = new TItemAppearance(this);
  FCaptionFont = new TFont();
  FNotesFont = new TFont();
  TDorIreruvUvovAzer::Create();
  // -1 means nothing is chosen. DoHideDropDown restores FSavedIndex only when it is not -1.
  FItemIndex = FSavedIndex = -1;
  Layout = ilCaptionRight;
  SetEditorEnabled(true);
  SetDropDownEnabled(true);
  ItemHeight = 22;
  FCaptionFont->Assign(Font());
  FNotesFont->Assign(Font());
  FAutoComplete = true;
}

TRazUzizivOvadUdiv::~TRazUzizivOvadUdiv() {
  delete FCaptionFont;
  delete FNotesFont;
  delete FItems;
  delete FItemAppearance;
}

// ---- value ------------------------------------------------------------------------------

void TRazUzizivOvadUdiv::SetTextByCode(const AnsiString& text) {
  // The counter goes up by one for this scope, so a nested guard, such as the one in Change,
  // stacks on it instead of ending it early.
  TScopedValue byCode(FSettingText, FSettingText + 1);
  SetText(text);
}

void TRazUzizivOvadUdiv::SetItemIndex(int i) {
  // Only the upper end is checked, so any negative index other than the current one passes. An
  // unchanged index returns before OnSelect fires.
  if (i == FItemIndex || i >= FItems->Count()) return;
  FItemIndex = i;
  // A negative index (the grid passes -1 for a text no item has) names no
  // caption to show: the text stays as it is rather than being read from
  // an item that does not exist.
  if (i >= 0) {
    SetTextByCode(FItems->Items(i)->GetCaption());
    SelectAll();
  }
  Invalidate();
  if (FSelector) FSelector->Invalidate();
  if (OnSelect) OnSelect(this);
}

void TRazUzizivOvadUdiv::SelectFirst() {
  // A negative step result, for example from an empty list, leaves the selection as it is. The
  // same holds for the three methods below.
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssFirst); i >= 0) SetItemIndex(i);
}

void TRazUzizivOvadUdiv::SelectLast() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssLast); i >= 0) SetItemIndex(i);
}

void TRazUzizivOvadUdiv::SelectNext() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssNext); i >= 0) SetItemIndex(i);
}

void TRazUzizivOvadUdiv::SelectPrevious() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssPrevious); i >= 0) SetItemIndex(i);
}

// ---- typing -----------------------------------------------------------------------------

const TLookupList& TRazUzizivOvadUdiv::Captions() {
  // The count check catches lists that differ in size from the cache even when the dirty flag is
  // not set. Seal runs once, after all captions have been added.
  if (FCaptionsDirty || FCaptions.Count() != FItems->Count()) {
    FCaptions.Clear();
    for (int i = 0; i < FItems->Count(); ++i) FCaptions.Add(FItems->Items(i)->GetCaption());
    FCaptions.Seal();
    FCaptionsDirty = false;
  }
  return FCaptions;
}

void TRazUzizivOvadUdiv::Change() {
  TDorIreruvUvovAzer::Change();
  // Backspace, Escape and Delete turn completion off in KeyDown, so deleting a completed tail does
  // not bring it straight back.
  if (!FAutoComplete || (ComponentState & csDesigning) || FSettingText) return;
  const AnsiString text = GetText();
  // Any non-empty text marks the control as modified; an empty edit clears the mark.
  SetModified(!text.empty());
  // Nothing typed before the caret completes nothing, and a typed part no
  // caption begins with leaves the text whole: what stood after the caret
  // is the user's.
  const TCompletion c = Captions().Complete(text, SelStart());
  if (c.Index < 0) return;
  {
    TScopedValue byCode(FSettingText, FSettingText + 1);
    // The guard keeps any Change raised by writing the completed text from completing again.
    SetTextDirect(c.Text);
  }
  // The index is set directly rather than through SetItemIndex, so completion fires no OnSelect
  // and repaints nothing. The selection then runs from the end of the text back to the typed
  // length. For example, typing "ca" against "cat" gives Text size 3 and SelStart 2, so only the
  // "t" is selected and the next key replaces it.
  FItemIndex = c.Index;
  FCompletedIndex = c.Index;
  FTypedLength = c.SelStart;
  FJustCompleted = true;
  Perform(EM_SETSEL, static_cast<WPARAM>(c.Text.size()), static_cast<LPARAM>(c.SelStart));
}

void TRazUzizivOvadUdiv::KeyUp(WORD& key, TShiftState shift) {
  TDorIreruvUvovAzer::KeyUp(key, shift);
  FJustCompleted = false;
}

void TRazUzizivOvadUdiv::KeyDown(WORD& key, TShiftState shift) {
  // With no items the keys go straight to the base, and the completion flag is left untouched.
  if (FItems->Count() == 0) return TDorIreruvUvovAzer::KeyDown(key, shift);
  if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) {
    FAutoComplete = false;
  } else if (key == VK_RETURN) {
    // Enter takes effect only on an exact, case-sensitive caption match. The index is set after
    // the text, and Change then runs with the guard down.
    const int i = FItems->IndexOf(GetText());
    if (i >= 0) {
      SetTextByCode(FItems->Items(i)->GetCaption());
      SetItemIndex(i);
      Change();
    }
  } else {
    FAutoComplete = true;
  }
  TDorIreruvUvovAzer::KeyDown(key, shift);
  // After the base has handled Escape, the index is looked up again from whatever text the edit
  // now holds.
  if (key == VK_ESCAPE) {
    const int i = FItems->IndexOf(GetText());
    if (i >= 0) SetItemIndex(i);
  }
}

// The flag stays set only while step runs. OnItemSelect reads it to leave the popup open for moves
// made by keys.
void TRazUzizivOvadUdiv::ByCode(const std::function<void()>& step) {
  TScopedValue byCode(FSelectingByCode, true);
  step();
}

void TRazUzizivOvadUdiv::WMKeyDown(TMessage& m) {
  const WORD key = static_cast<WORD>(m.WParam);
  const bool open = DroppedDown();
  // With Alt held, none of these keys move anything here, and the base alone handles them.
  if (Enabled() && !(GetKeyState(VK_MENU) & 0x8000)) {
    const int count = FItems->Count();
    auto page = [&](int dir) {
      if (!FSelector) return;
      // A selector whose row count differs from FItems is refilled first, so its visible count and
      // index bounds match the items. Paging moves by one visible page and clamps to the ends. For
      // example, cur 3, n 5 and count 20 give 8 for Page Down and max(-2, 0) = 0 for Page Up.
      if (FSelector->Items()->Count() != count) SetSelectorProperties();
      const int n = FSelector->GetVisibleItemCount();
      if (n <= 0 || count == 0) return;
      const int cur = FSelector->GetItemIndex();
      ByCode([&] { FSelector->SetItemIndex(dir < 0 ? std::max(cur - n, 0) : std::min(cur + n, count - 1)); });
    };
    switch (key) {
      case VK_PRIOR: page(-1); break;
      case VK_NEXT: page(1); break;
      case VK_END:
      case VK_HOME:
        // With the popup closed and the editor enabled, Home and End reach the base and move the
        // caret in the edit.
        if (open && FSelector)
          ByCode([&] { key == VK_END ? FSelector->SelectLast() : FSelector->SelectFirst(); });
        else if (!open && !EditorEnabled())
          key == VK_END ? SelectLast() : SelectFirst();
        break;
      case VK_LEFT:
      case VK_RIGHT:
        if (open && FSelector && !EditorEnabled())
          ByCode([&] { key == VK_LEFT ? FSelector->SelectPrevious() : FSelector->SelectNext(); });
        break;
      case VK_UP:
      case VK_DOWN:
        if (open && FSelector) {
          const int cur = FSelector->GetItemIndex();
          // A selector with nothing highlighted starts at row 0. A step outside the rows is
          // dropped, but the selector is still repainted.
          const int to = cur < 0 ? 0 : key == VK_UP ? cur - 1 : cur + 1;
          if (to >= 0 && to < FSelector->Items()->Count()) ByCode([&] { FSelector->SetItemIndex(to); });
          FSelector->Invalidate();
        } else if (!open) {
          key == VK_UP ? SelectPrevious() : SelectNext();
        }
        break;
      default: break;
    }
  }
  // While the popup is open these keys are consumed, so the base never moves the edit's caret as
  // well. Home and End still reach the base.
  if (open && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP || key == VK_RIGHT ||
               key == VK_DOWN)) {
    m.WParam = 0;
    m.Result = 1;
    return;
  }
  TDorIreruvUvovAzer::WMKeyDown(m);
}

// With the editor enabled the typed characters go into the edit, where
// completion finds the item; a lookup of its own on the same keys would
// replace the text being typed with a whole caption. The type-ahead lookup
// serves the picker whose editor is disabled, on typed characters only.
void TRazUzizivOvadUdiv::WMChar(TMessage& m) {
  const unsigned char ch = static_cast<unsigned char>(m.WParam);
  // Characters below 32 are control codes such as Backspace; they, and keys typed with Ctrl held,
  // go to the base.
  if (!EditorEnabled() && Enabled() && FSelector && ch >= 32 && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    if (FSelector->Items()->Count() != FItems->Count()) SetSelectorProperties();
    ByCode([&] { FSelector->HandleChar(static_cast<char>(ch)); });
    return;
  }
  TDorIreruvUvovAzer::WMChar(m);
}

// ---- popup ------------------------------------------------------------------------------

void TRazUzizivOvadUdiv::CreateDropDownForm() {
  // The selector is created once and kept. Each call sets its color again and makes it the popup's
  // control.
  TDorIreruvUvovAzer::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FSelector) {
    FSelector = New<TLorCustomItemSelector>(this);
    FSelector->SetParent(DropDownForm());
    FSelector->SetSelectorType(stImage);
    FSelector->SetBounds(0, 0, FSelector->Width(), 150);
    // The selector takes its row painting from DrawRow and its row size from RowSize.
    FSelector->OnDrawItem = [this](TObject*, TCanvas* c, TRect r, int i) { DrawRow(c, r, i); };
    FSelector->OnItemSize = [this](TObject*, TSize& s) { RowSize(s); };
    FSelector->UpdateSelectorPanel();
    FSelector->OnResize = [this](TObject*) { FSelector->UpdateSelectorPanel(); };
  }
  FSelector->SetColor(DropDownColor());
  FSelector->UpdateSelectorPanel();
  SetControl(FSelector);
}

void TRazUzizivOvadUdiv::SetSelectorProperties() {
  // The handler is detached while the rows are rebuilt and the index is set, so these steps do not
  // feed back into SetItemIndex. It is attached again at the end.
  FSelector->OnItemSelect = nullptr;
  FSelector->SetColumns(1);
  FSelector->SetItemLayout(Layout);
  FSelector->SetColor(DropDownColor());
  FSelector->SetItemAppearance(FItemAppearance);
  TSelectorItems* items = FSelector->Items();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < FItems->Count(); ++i) {
    const TDetailItem* src = FItems->Items(i);
    TSelectorItem* it = items->Add();
    it->SetCaption(src->GetCaption());
    it->SetImage(src->Image());
    it->SetImageIndex(src->GetImageIndex());
  }
  items->EndUpdate();
  FSelector->UpdateSelectorPanel();
  FSelector->SetItemIndex(FItemIndex);
  FSelector->OnItemSelect = [this](TObject*) {
    // The caption is written again even when SetItemIndex returned early for an unchanged index,
    // so the edit always shows the picked row.
    SetItemIndex(FSelector->GetItemIndex());
    if (FItemIndex >= 0) {
      SetTextByCode(FItems->Items(FItemIndex)->GetCaption());
      SelectAll();
    }
    if (!FSelectingByCode) DoHideDropDown(false);
  };
}

void TRazUzizivOvadUdiv::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  if (FSelector) SetSelectorProperties();
  // This is the index a cancelled close restores.
  FSavedIndex = FItemIndex;
}

void TRazUzizivOvadUdiv::AfterDropDown() {
  TDorIreruvUvovAzer::AfterDropDown();
  // Focus moves to the selector, so arrow keys and characters reach the list while it is open.
  if (FSelector && FSelector->CanFocus() && !FSelector->Focused()) FSelector->SetFocus();
}

// The relayed key is the edit's to handle; the list must not step again.
void TRazUzizivOvadUdiv::OnDropDownControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  TDorIreruvUvovAzer::OnDropDownControlKeyDown(sender, key, shift);
  key = 0;
}

void TRazUzizivOvadUdiv::OnDropDownControlKeyPress(TObject* sender, char& key) {
  // Characters get the same treatment as keys: the base relays them first, and the zero then stops
  // the selector from handling them again.
  TDorIreruvUvovAzer::OnDropDownControlKeyPress(sender, key);
  key = 0;
}

void TRazUzizivOvadUdiv::UpdateDropDownSize() {
  if (FSelector) {
    // The selector's own size is used only when no drop-down width or height is set. It is
    // unaligned first so that the sizes set here stay in place before the base sizes the popup.
    FSelector->SetAlign(alNone);
    if (DropDownWidth() <= 0) FSelector->SetWidth(Width());
    if (DropDownHeight() <= 0) FSelector->SetHeight(100);
  }
  TDorIreruvUvovAzer::UpdateDropDownSize();
}

void TRazUzizivOvadUdiv::OnDropDownSizing() {
  TDorIreruvUvovAzer::OnDropDownSizing();
  if (FSelector) FSelector->UpdateSelectorPanel();
}

void TRazUzizivOvadUdiv::DoHideDropDown(bool cancelled) {
  TDorIreruvUvovAzer::DoHideDropDown(cancelled);
  if (cancelled && FSelector && FSavedIndex != -1) SetItemIndex(FSavedIndex);
}

void TRazUzizivOvadUdiv::RowSize(TSize& size) {
  // Width comes from DropDownWidth when it is positive, otherwise from the popup form, otherwise
  // from the control. Any visible scroll bar, two borders and 4 pixels are then taken off.
  int w = DropDownWidth() <= 0 ? (DropDownForm() ? DropDownForm()->Width() : Width()) : DropDownWidth();
  if (FSelector && FSelector->VertScrollBarVisible()) w -= GetSystemMetrics(SM_CXVSCROLL);
  size.cx = w - 2 * GetSystemMetrics(SM_CXBORDER) - 4;
  size.cy = ItemHeight;
  // A row with notes shows at least its caption and a whole first line of
  // notes: the default height fits only the caption of a larger font.
  bool anyNotes = false;
  for (int i = 0; i < FItems->Count() && !anyNotes; ++i) anyNotes = !FItems->Items(i)->Notes.empty();
  if (!anyNotes) return;
  // A scratch bitmap's canvas measures both fonts. For example, caption and notes heights of 16
  // and 13 give 2 + 16 + 13 + 2 = 33, which replaces an ItemHeight of 22.
  TBitmap* probe = New<TBitmap>();
  probe->GetCanvas()->SetFont(FCaptionFont);
  int need = 2 + probe->GetCanvas()->TextHeight("gh");
  probe->GetCanvas()->SetFont(FNotesFont);
  need += probe->GetCanvas()->TextHeight("gh") + 2;
  Free(probe);
  size.cy = std::max(size.cy, need);
}

void TRazUzizivOvadUdiv::DrawRow(TCanvas* canvas, TRect r, int index) {
  // When the handler is set, it draws every row in place of all the code below.
  if (OnDrawSelectedImage) return OnDrawSelectedImage(this, canvas, r);
  if (index < 0 || index >= FItems->Count()) return;
  const TDetailItem* item = FItems->Items(index);
  const bool hasCaption = !item->GetCaption().empty();
  // The image list is used only for items without a picture of their own. Without a caption, the
  // image is centered: a width of 16 in a 100-pixel row starts 42 pixels in.
  if (!item->HasOwnImage() && Images() && item->GetImageIndex() >= 0) {
    const int w = Images()->Width(), h = Images()->Height();
    Images()->Draw(canvas, hasCaption ? r.Left + 2 : r.Left + (r.Width() - w) / 2, r.Top + (r.Height() - h) / 2,
                   item->GetImageIndex(), true);
    r.Left += w + 4;
  }
  if (item->HasOwnImage()) {
    TGraphic* g = item->Image()->GetGraphic();
    const int x = hasCaption ? r.Left + 2 : r.Left + (r.Width() - g->GetWidth()) / 2;
    canvas->Draw(x, r.Top + (r.Height() - g->GetHeight()) / 2, g);
    r.Left += g->GetWidth() + 4;
  }
  TColor color = FCaptionFont->GetColor();
  // The selected item's color wins over the hot color, which wins over the caption font's color.
  if (FSelector && index == FSelector->GetItemHot()) color = FItemAppearance->ColorHotText;
  if (index == FItemIndex) color = FItemAppearance->ColorSelectedText;
  canvas->SetFont(FCaptionFont);
  canvas->Font->SetColor(color);
  canvas->Brush->SetStyle(bsClear);
  TRect tr = Rect(r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom);
  const AnsiString caption = item->GetCaption();
  DrawTextA(canvas->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &tr, DT_END_ELLIPSIS);
  if (item->Notes.empty()) return;
  // The notes start one caption line below the caption's top, inside the same rectangle, and are
  // drawn as markup with the image list's pictures when there is one.
  tr.Top += canvas->TextHeight("gh");
  canvas->SetFont(FNotesFont);
  canvas->Font->SetColor(color);
  AnsiString anchor, stripped, focused, title, ident, text, kind;
  int ex = 0, ey = 0, anchors = 0, under = 0;
  TRect anchorRect, bounds;
  TImageListPictures pictures(Images());
  common::HTMLDrawEx(canvas, item->Notes, tr, Images() ? &pictures : nullptr, -1, -1, -1, -1, 2, false, false, false, false, false, false,
                     true, false, 1.0, clBlue, clNone, clNone, clGray, anchor, stripped, focused, title, ex, ey,
                     anchors, under, anchorRect, bounds, ident, text, kind, nullptr, nullptr, nullptr);
}

// ---- looks ------------------------------------------------------------------------------

void TRazUzizivOvadUdiv::SetSelectionColorStyle(TSelectionColorStyle value) {
  TDorIreruvUvovAzer::SetSelectionColorStyle(value);
  // The control's own style and the selector's appearance are kept in step.
  if (FSelector) FSelector->ItemAppearance()->SetColorStyle(value);
}

void TRazUzizivOvadUdiv::SetComponentStyle(common::TQORStyle style) {
  TDorIreruvUvovAzer::SetComponentStyle(style);
  SetAppearanceStyle(FItemAppearance, style);
}

}  // namespace dropdown
