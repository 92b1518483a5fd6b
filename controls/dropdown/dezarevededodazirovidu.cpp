/*
 * Holds a colour value for a drop-down edit and keeps two views of it in step: FSelectedColor, and
 * FItemIndex, which is that colour's position in FColors or -1. The popup shows one of four panels
 * chosen by FStyle. CreatePanel makes the panel on first need as a child of the popup,
 * PreparePanel loads it with the current value and wires its select handler back into
 * SetSelectedColor or SetItemIndex, and the size methods fit the popup to it. While the popup is
 * open, keys and the wheel step the value inside Stepping, so a step does not close it. A
 * cancelled close restores the value saved when the panel was prepared, and the edit area is
 * painted over the base edit as a colour box with its text.
 */
#include "controls/dropdown/dezarevededodazirovidu.h"

#include <algorithm>

#include "host/forms/Forms.h"
#include "host/forms/Guards.h"

namespace dropdown {

using namespace host;

TDezAreveDedodaZiroVidu::TDezAreveDedodaZiroVidu(TComponent* owner) : TDorIreruvUvovAzer(owner) {}

// Base Create dispatches to this class's overrides (CreateDropDownForm, SetSelectionColorStyle),
// so the colour list and item appearance are made before it runs.
void TDezAreveDedodaZiroVidu::Create() {
  FColors = new TColorItems(this);
  FItemAppearance = new TItemAppearance(this);
  TDorIreruvUvovAzer::Create();
  FStyle = csList;
  ColorBoxWidth = ColorBoxHeight = 14;
  Columns = 1;
  // -1 means no list entry is chosen.
  FItemIndex = FSavedIndex = -1;
  Layout = ilCaptionRight;
  // The text cannot be typed; the value changes only through the popup, keys and the wheel.
  SetEditorEnabled(false);
  SetDropDownEnabled(true);
  FSelectedColor = FSavedColor = clNone;
  FShowText = true;
  // Only a picker newly dropped onto a form in the designer gets the
  // standard colours; one made at run time or read from a form starts empty.
  FDefaultColors = (ComponentState & csDesigning) && !(ComponentState & (csReading | csLoading));
  SetDropDownHeight(200);
  DropDownHeader()->SetVisible(false);
  DropDownFooter()->SetVisible(false);
  SetCursor(crArrow);
}

TDezAreveDedodaZiroVidu::~TDezAreveDedodaZiroVidu() {
  // The colour list and appearance were made with new in Create and belong to this picker.
  delete FColors;
  delete FItemAppearance;
}

void TDezAreveDedodaZiroVidu::CreateWnd() {
  TDorIreruvUvovAzer::CreateWnd();
  // Runs on each window creation, but FDefaultColors is cleared the first time, and colours
  // already present block it, so the standard list goes in at most once.
  if (FDefaultColors && FColors->Count() == 0) {
    FDefaultColors = false;
    AddDefaultColors();
  }
}

// ---- value ------------------------------------------------------------------------------

void TDezAreveDedodaZiroVidu::SetSelectedColor(TColor c) {
  // An equal colour does nothing, not even OnSelect.
  if (c == FSelectedColor) return;
  FSelectedColor = c;
  // Finds the first list entry with this colour; if there is none, found stays -1, so a colour off
  // the list clears the list choice but keeps the colour.
  int found = -1;
  for (int i = 0; i < FColors->Count() && found < 0; ++i)
    if (FColors->Items(i)->GetColor() == c) found = i;
  SetItemIndex(found);
  Invalidate();
}

// An index past the end is ignored. -1 clears the entry but leaves FSelectedColor as it was, so
// the free-colour panels call SetSelectedColor first and then SetItemIndex(-1).
void TDezAreveDedodaZiroVidu::SetItemIndex(int index) {
  if (index >= FColors->Count()) return;
  FItemIndex = index;
  if (index >= 0) FSelectedColor = FColors->Items(index)->GetColor();
  Invalidate();
  // OnSelect fires on every accepted call, also when the index did not change.
  if (OnSelect) OnSelect(this);
}

void TDezAreveDedodaZiroVidu::SetShowText(bool v) {
  if (v == FShowText) return;
  FShowText = v;
  Invalidate();
}

void TDezAreveDedodaZiroVidu::SelectFirst() {
  // SteppedIndex works from the current index and the count; a negative result means there is
  // nowhere to go, and the value stays.
  if (int i = SteppedIndex(FItemIndex, FColors->Count(), ssFirst); i >= 0) SetItemIndex(i);
}

void TDezAreveDedodaZiroVidu::SelectLast() {
  if (int i = SteppedIndex(FItemIndex, FColors->Count(), ssLast); i >= 0) SetItemIndex(i);
}

void TDezAreveDedodaZiroVidu::SelectNext() {
  if (int i = SteppedIndex(FItemIndex, FColors->Count(), ssNext); i >= 0) SetItemIndex(i);
}

void TDezAreveDedodaZiroVidu::SelectPrevious() {
  if (int i = SteppedIndex(FItemIndex, FColors->Count(), ssPrevious); i >= 0) SetItemIndex(i);
}

AnsiString TDezAreveDedodaZiroVidu::GetSelectedColorText() {
  // In list style with a valid index this is the entry's caption, otherwise the colour in the
  // ColorValueText form.
  return SelectedColorText(FStyle, FItemIndex, FColors, FSelectedColor, ColorValueText);
}

// ---- panels -----------------------------------------------------------------------------

void TDezAreveDedodaZiroVidu::Stepping(const std::function<void()>& step) {
  // FStepping is true only while step runs. The list and box handlers read it so that a key or
  // wheel step does not close the popup.
  TScopedValue stepping(FStepping, true);
  step();
}

void TDezAreveDedodaZiroVidu::CreatePanel(TColorSelectionStyle style) {
  // At design time base Create makes no popup, so nothing happens then.
  TWinControl* popup = DropDownForm();
  if (!popup) return;
  TWinControl* panel = nullptr;
  switch (style) {
    case csList:
      // Each panel is made once and kept until the popup is destroyed; later calls only refresh
      // its layout.
      if (!FListPanel) {
        FListPanel = New<TLorCustomItemSelector>(this);
        FListPanel->SetParent(popup);
      }
      FListPanel->SetSelectorType(stColor);
      FListPanel->SetHeight(150);
      FListPanel->UpdateSelectorPanel();
      panel = FListPanel;
      break;
    case csDiscrete:
      if (!FBoxPanel) {
        FBoxPanel = New<TCustomColorSelector>(this);
        FBoxPanel->SetParent(popup);
        FBoxPanel->CreateDefaultColors();
      }
      FBoxPanel->UpdateRectAndSize();
      panel = FBoxPanel;
      break;
    case csColorCube:
      if (!FCubePanel) {
        FCubePanel = New<TLorColorCubePanel>(this);
        FCubePanel->SetParent(popup);
      }
      panel = FCubePanel;
      break;
    case csSpectrum:
      if (!FSpectrumPanel) {
        FSpectrumPanel = New<TLorColorSpectrumPanel>(this);
        FSpectrumPanel->SetParent(popup);
      }
      panel = FSpectrumPanel;
      break;
  }
  // Places the panel at the popup's top-left at its own size and hands it to the base as the
  // centre control.
  panel->SetBounds(0, 0, panel->Width(), panel->Height());
  panel->SetColor(DropDownColor());
  SetControl(panel);
}

TWinControl* TDezAreveDedodaZiroVidu::StylePanel() const {
  // Follows FStyle, not the style passed to CreatePanel or PreparePanel.
  switch (FStyle) {
    case csList: return FListPanel;
    case csDiscrete: return FBoxPanel;
    case csColorCube: return FCubePanel;
    case csSpectrum: return FSpectrumPanel;
  }
  return nullptr;
}

void TDezAreveDedodaZiroVidu::CreateDropDownForm() {
  TDorIreruvUvovAzer::CreateDropDownForm();
  CreatePanel(FStyle);
}

void TDezAreveDedodaZiroVidu::OnDestroyDropDownForm() {
  TDorIreruvUvovAzer::OnDestroyDropDownForm();
  // During the picker's own destruction the pointers are left alone; otherwise they are cleared
  // because the panels went with the popup, and CreatePanel makes new ones.
  if (ComponentState & csDestroying) return;
  FListPanel = nullptr;
  FBoxPanel = nullptr;
  FCubePanel = nullptr;
  FSpectrumPanel = nullptr;
}

// Needs FListPanel to exist. The select handler is detached while items and index are rebuilt, so
// loading the list reports no choice, and it is attached again at the end.
void TDezAreveDedodaZiroVidu::SetSelectorProperties() {
  FListPanel->OnItemSelect = nullptr;
  FListPanel->SetColumns(Columns);
  FListPanel->SetItemLayout(Layout);
  FListPanel->SetColor(DropDownColor());
  TSelectorItems* items = FListPanel->Items();
  items->BeginUpdate();
  items->Clear();
  // Copies caption, colour and hint of each entry in order, so list positions match FColors
  // indexes, which SetItemIndex relies on.
  for (int i = 0; i < FColors->Count(); ++i) {
    const TColorItem* c = FColors->Items(i);
    TSelectorItem* it = items->Add();
    it->SetCaption(c->GetCaption());
    it->SetColor(c->GetColor());
    it->Hint = c->Hint;
  }
  items->EndUpdate();
  FListPanel->SetColorBoxHeight(ColorBoxHeight);
  FListPanel->SetColorBoxWidth(ColorBoxWidth);
  FListPanel->SetItemAppearance(FItemAppearance);
  FListPanel->UpdateSelectorPanel();
  FListPanel->SetItemIndex(FItemIndex);
  FListPanel->OnItemSelect = [this](TObject*) {
    SetItemIndex(FListPanel->GetItemIndex());
    // A mouse pick closes the popup; a pick made by a key step inside Stepping leaves it open.
    if (!FStepping) DoHideDropDown(false);
  };
  FListPanel->SetShowHint(ShowHint());
}

// Sets up the panel of a style with the picker's value, the others hidden.
void TDezAreveDedodaZiroVidu::PreparePanel(TColorSelectionStyle style) {
  CreatePanel(style);
  // A panel left aligned to the popup from an earlier showing would take
  // the popup's size instead of its own.
  if (style != csList) Control()->SetAlign(alNone);
  // StylePanel follows FStyle, so callers set FStyle to style first; every panel but that one is
  // hidden.
  for (TWinControl* p : std::initializer_list<TWinControl*>{FListPanel, FBoxPanel, FCubePanel, FSpectrumPanel})
    if (p && p != StylePanel()) p->SetVisible(false);
  switch (style) {
    case csList:
      SetSelectorProperties();
      // OnDrawColor is wired again at each showing, so setting or clearing it takes effect at the
      // next drop-down.
      if (OnDrawColor)
        FListPanel->OnDrawItem = [this](TObject*, TCanvas* c, TRect r, int i) { OnDrawColor(this, c, r, i); };
      else
        FListPanel->OnDrawItem = nullptr;
      FListPanel->SetVisible(true);
      // Only the list style saves an index for a cancelled close; the colour is saved for all
      // styles at the end.
      FSavedIndex = FItemIndex;
      break;
    case csDiscrete:
      FBoxPanel->SetSelectedColor(FSelectedColor);
      FBoxPanel->UpdateRectAndSize();
      FBoxPanel->OnSelect = [this](TObject*) {
        // Colour first, then index -1: SetSelectedColor may find the colour in the list, but a box
        // pick counts as a free colour.
        SetSelectedColor(FBoxPanel->SelectedColor());
        SetItemIndex(-1);
        if (!FStepping) DoHideDropDown(false);
      };
      FBoxPanel->SetItemColorStyle(SelectionColorStyle());
      FBoxPanel->SetVisible(true);
      break;
    case csColorCube:
      FCubePanel->SetSelectedColor(FSelectedColor);
      FCubePanel->Initialize();
      FCubePanel->SetItemsPosition();
      FCubePanel->OnSelect = [this](TObject*) {
        SetSelectedColor(FCubePanel->SelectedColor());
        SetItemIndex(-1);
        // Unlike the list and the boxes, the cube and the spectrum close on every pick, stepping
        // or not.
        DoHideDropDown(false);
      };
      FCubePanel->SetVisible(true);
      break;
    case csSpectrum:
      FSpectrumPanel->SetSelectedColor(FSelectedColor);
      FSpectrumPanel->SetItemsPosition();
      FSpectrumPanel->OnSelect = [this](TObject*) {
        SetSelectedColor(FSpectrumPanel->SelectedColor());
        SetItemIndex(-1);
        DoHideDropDown(false);
      };
      FSpectrumPanel->SetVisible(true);
      break;
  }
  // This is what a cancelled close brings back.
  FSavedColor = FSelectedColor;
}

void TDezAreveDedodaZiroVidu::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  // Runs before each showing, so the panel always opens with the current value.
  if (DropDownForm()) PreparePanel(FStyle);
}

void TDezAreveDedodaZiroVidu::SetCenterControl() {
  TDorIreruvUvovAzer::SetCenterControl();
  // Panels other than the list keep a fixed size, so the user cannot resize their popup.
  if (FStyle != csList && DropDownForm()) DropDownForm()->Sizeable = false;
}

// Height is both borders, plus the visible header and footer, plus the panel. Example: border 1,
// bands hidden and a panel of 200 x 150 give a popup of 202 x 152. With no shown panel the popup
// takes the edit's width and is 2 high.
void TDezAreveDedodaZiroVidu::SizePanelPopup() {
  TDropDownForm* f = DropDownForm();
  TWinControl* c = Control();
  const bool shown = c && c->Visible();
  int h = 2 * DropDownBorderWidth;
  if (DropDownHeader()->GetVisible()) h += DropDownHeader()->Height;
  if (DropDownFooter()->GetVisible()) h += DropDownFooter()->Height;
  if (shown) h += c->Height();
  f->SetBounds(f->Left(), f->Top(), shown ? c->Width() + 2 * DropDownBorderWidth : Width(), h);
}

void TDezAreveDedodaZiroVidu::UpdateDropDownSize() {
  // Without a popup, or for the list before its panel exists, the base sizing applies; styles
  // other than the list size to their panel.
  if (!DropDownForm()) return TDorIreruvUvovAzer::UpdateDropDownSize();
  if (FStyle != csList) return SizePanelPopup();
  if (!FListPanel) return TDorIreruvUvovAzer::UpdateDropDownSize();
  FListPanel->SetAlign(alNone);
  TSize s{};
  FListPanel->GetItemPanelSize(s);
  // A drop-down width or height below 1 means the list's item panel size is used in that
  // direction.
  if (DropDownWidth() < 1) FListPanel->SetWidth(s.cx);
  if (DropDownHeight() < 1) FListPanel->SetHeight(s.cy);
  TDorIreruvUvovAzer::UpdateDropDownSize();
  // When the list scrolls, the popup widens by a scroll bar so that the items are not covered.
  if (FListPanel->VertScrollBarVisible())
    DropDownForm()->SetWidth(DropDownForm()->Width() + GetSystemMetrics(SM_CXVSCROLL));
}

void TDezAreveDedodaZiroVidu::DoHideDropDown(bool cancelled) {
  // Read before the base hides the popup, since afterwards it is no longer down.
  const bool shown = DroppedDown();
  TDorIreruvUvovAzer::DoHideDropDown(cancelled);
  // Only cancelling a popup that was open restores anything.
  if (!cancelled || !shown) return;
  // Keys step the value while the popup is open; a cancelled close gives
  // back the value it opened with, the colour as well as the list entry (a
  // colour that is no entry of the list has index -1, which restores none).
  // An unchanged value is no choice: restoring it reports nothing.
  if (FStyle == csList) {
    if (FItemIndex != FSavedIndex) SetItemIndex(FSavedIndex);
  } else if (FStyle == csDiscrete && FBoxPanel) {
    // The box grid is set back to the saved colour for its next showing.
    FBoxPanel->SetSelectedColor(FSavedColor);
  }
  if (FSelectedColor != FSavedColor) {
    FSelectedColor = FSavedColor;
    Invalidate();
  }
}

void TDezAreveDedodaZiroVidu::SetColorSelectionStyle(TColorSelectionStyle v) {
  if (v == FStyle) return;
  FStyle = v;
  // At design time, or before a popup exists, only the style is stored; the panel is prepared at
  // the next drop-down.
  if ((ComponentState & csDesigning) || !DropDownForm()) return;
  PreparePanel(v);
  // A switch while the popup exists refits it at once. The list is sized as in UpdateDropDownSize
  // and then fills the popup; other panels are freed from alignment, measured, then aligned to
  // fill.
  if (v == csList) {
    TSize s{};
    FListPanel->GetItemPanelSize(s);
    if (DropDownWidth() < 1) FListPanel->SetWidth(s.cx);
    if (DropDownHeight() < 1) FListPanel->SetHeight(s.cy);
    TDorIreruvUvovAzer::UpdateDropDownSize();
    if (FListPanel->VertScrollBarVisible())
      DropDownForm()->SetWidth(DropDownForm()->Width() + GetSystemMetrics(SM_CXVSCROLL));
    FListPanel->SetAlign(alClient);
  } else {
    StylePanel()->SetAlign(alNone);
    SizePanelPopup();
    StylePanel()->SetAlign(alClient);
  }
  FSavedColor = FSelectedColor;
  DropDownForm()->Invalidate();
}

// ---- keys and wheel ---------------------------------------------------------------------

void TDezAreveDedodaZiroVidu::WMKeyDown(TMessage& m) {
  // Enter in an open popup moves the panel's hot item into its selection before the base handles
  // the key; chosen keeps OnSelect from firing again below.
  const WORD key = static_cast<WORD>(m.WParam);
  bool chosen = false;
  if (Enabled() && DroppedDown() && key == VK_RETURN) {
    if (FStyle == csList && FListPanel && FListPanel->GetItemHot() >= 0) {
      FListPanel->SetItemIndex(FListPanel->GetItemHot());
      chosen = true;
    } else if (FStyle == csDiscrete && FBoxPanel && FBoxPanel->ItemHot() >= 0) {
      FBoxPanel->SetItemIndex(FBoxPanel->ItemHot());
      chosen = true;
    }
  }
  TDorIreruvUvovAzer::WMKeyDown(m);
  // Nothing more happens while disabled or while Alt is held (the high bit of GetKeyState means
  // the key is down).
  if (!Enabled() || (GetKeyState(VK_MENU) & 0x8000)) return;
  if (FStyle == csDiscrete && FBoxPanel) {
    // The box grid does its own navigation; Stepping keeps its select handler from closing the
    // popup.
    Stepping([&] { FBoxPanel->HandleKey(key, EditorEnabled(), DroppedDown()); });
    if (key == VK_RETURN && !chosen && OnSelect) OnSelect(this);
    return;
  }
  if (FStyle != csList || !FListPanel) return;
  const int count = FColors->Count();
  auto select = [&](int to) { Stepping([&] { FListPanel->SetItemIndex(to); }); };
  auto page = [&](int dir) {
    // Rebuilds the list when its item count has fallen out of step with FColors.
    if (FListPanel->Items()->Count() != count) SetSelectorProperties();
    const int n = FListPanel->GetVisibleItemCount();
    // Moves by one visible page, clamped to the ends. Example: index 3, 5 visible, 20 colours:
    // Page Down goes to 8 and Page Up to 0.
    if (n > 0 && count > 0) select(dir < 0 ? std::max(FItemIndex - n, 0) : std::min(FItemIndex + n, count - 1));
  };
  const bool open = DroppedDown();
  switch (key) {
    case VK_RETURN:
      if (!chosen && OnSelect) OnSelect(this);
      break;
    case VK_PRIOR: page(-1); break;
    case VK_NEXT: page(1); break;
    // When open, Home and End move inside the panel, whose handler updates the value; when closed,
    // the picker's own Select methods do.
    case VK_END: open ? Stepping([&] { FListPanel->SelectLast(); }) : SelectLast(); break;
    case VK_HOME: open ? Stepping([&] { FListPanel->SelectFirst(); }) : SelectFirst(); break;
    case VK_LEFT:
      // Left and Right step only in an open popup of a non-editable picker.
      if (open && !EditorEnabled()) Stepping([&] { FListPanel->SelectPrevious(); });
      break;
    case VK_RIGHT:
      if (open && !EditorEnabled()) Stepping([&] { FListPanel->SelectNext(); });
      break;
    case VK_UP:
    case VK_DOWN:
      if (open) {
        const int cur = FListPanel->GetItemIndex();
        // Up and Down move by a row of Columns entries. Example: 4 columns at entry 6: Up gives 2
        // and Down gives 10. A target off either end is ignored, and with nothing chosen either
        // key picks entry 0.
        const int to = cur < 0 ? 0 : key == VK_UP ? cur - Columns : cur + Columns;
        if (to >= 0 && to < FListPanel->Items()->Count()) select(to);
      } else {
        // When closed, Up and Down step one entry through SteppedIndex.
        key == VK_UP ? SelectPrevious() : SelectNext();
      }
      break;
    default: break;
  }
}

// Type-ahead takes the typed characters (WM_CHAR), each once: taking the
// key-down codes as well would put every letter in twice, and Shift,
// arrows or function keys in between.
void TDezAreveDedodaZiroVidu::WMChar(TMessage& m) {
  const unsigned char ch = static_cast<unsigned char>(m.WParam);
  // Only printable characters (32 and above) typed without Ctrl go to the list's type-ahead;
  // others pass to the base.
  if (Enabled() && FStyle == csList && FListPanel && ch >= 32 && !(GetKeyState(VK_CONTROL) & 0x8000)) {
    if (FListPanel->Items()->Count() != FColors->Count()) SetSelectorProperties();
    Stepping([&] { FListPanel->HandleChar(static_cast<char>(ch)); });
    return;
  }
  TDorIreruvUvovAzer::WMChar(m);
}

void TDezAreveDedodaZiroVidu::HandleMouseWheelDown() {
  TDorIreruvUvovAzer::HandleMouseWheelDown();
  // A read-only or disabled picker ignores the wheel once the base has had it.
  if (!Enabled() || ReadOnly()) return;
  if (FStyle == csList && FListPanel) {
    if (FListPanel->Items()->Count() != FColors->Count()) SetSelectorProperties();
    // When open, the wheel moves only the hot item and chooses nothing; when closed, it selects
    // the next entry at once.
    if (DroppedDown()) FListPanel->HotNext();
    else Stepping([&] { FListPanel->SelectNext(); });
  } else if (FStyle == csDiscrete && FBoxPanel) {
    if (DroppedDown()) FBoxPanel->HotNext();
    else Stepping([&] { FBoxPanel->SelectNext(); });
  }
}

void TDezAreveDedodaZiroVidu::HandleMouseWheelUp() {
  TDorIreruvUvovAzer::HandleMouseWheelUp();
  if (!Enabled() || ReadOnly()) return;
  if (FStyle == csList && FListPanel) {
    if (FListPanel->Items()->Count() != FColors->Count()) SetSelectorProperties();
    if (DroppedDown()) FListPanel->HotPrevious();
    else Stepping([&] { FListPanel->SelectPrevious(); });
  } else if (FStyle == csDiscrete && FBoxPanel) {
    if (DroppedDown()) FBoxPanel->HotPrevious();
    else Stepping([&] { FBoxPanel->SelectPrevious(); });
  }
}

// The popup's panel takes the keys while it is shown; they are relayed to
// the edit, whose key handling moves the value. The panel must not act on
// a relayed key a second time (a list would step twice and put each typed
// character into its lookup twice).
void TDezAreveDedodaZiroVidu::AfterDropDown() {
  TDorIreruvUvovAzer::AfterDropDown();
  TWinControl* c = Control();
  // Focus goes to the shown panel, so it receives the keys the base relays back to the edit.
  if (c && c->Visible() && c->CanFocus() && !c->Focused()) c->SetFocus();
}

void TDezAreveDedodaZiroVidu::OnDropDownControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  TDorIreruvUvovAzer::OnDropDownControlKeyDown(sender, key, shift);
  // The base relays the key first; zeroing it afterwards keeps the panel from acting on it too.
  key = 0;
}

void TDezAreveDedodaZiroVidu::OnDropDownControlKeyPress(TObject* sender, char& key) {
  TDorIreruvUvovAzer::OnDropDownControlKeyPress(sender, key);
  // The same holds for typed characters.
  key = 0;
}

// ---- edit area --------------------------------------------------------------------------

void TDezAreveDedodaZiroVidu::WMPaint(TMessage& m) {
  TDorIreruvUvovAzer::WMPaint(m);
  // Drawn after the base each time, over the edit's own painting.
  DrawSelectedColor();
}

void TDezAreveDedodaZiroVidu::DrawBackGround() {
  TDorIreruvUvovAzer::DrawBackGround();
  // Drawn here as well, since the base focus look paints over the same area.
  DrawSelectedColor();
}

void TDezAreveDedodaZiroVidu::DrawSelectedColor() {
  if (!HandleAllocated()) return;
  // Draws on the DC of the whole window; the canvas only borrows that DC and lets go of it before
  // the guard ends.
  TWholeWindowDC dc(Handle());
  if (!dc.DC()) return;
  TCanvas canvas;
  canvas.SetHandle(dc.DC());
  // The area left of the drop-down button, inset by 1 pixel.
  const TRect r = Rect(1, 1, Width() - DropDownButtonWidth() - 2, Height() - 2);
  // A set handler draws everything itself; without one, clNone draws nothing.
  if (OnDrawSelectedColor) {
    OnDrawSelectedColor(this, &canvas, r);
  } else if (FSelectedColor != clNone) {
    // Centres the box on the control's height. Example: Height 21 and a 14 x 14 box give y = 1 + 3
    // = 4, the box from x 5 to 19, and text from x 23.
    const int y = r.Top + (Height() - ColorBoxHeight) / 2;
    const TRect box = Rect(r.Left + 4, y, r.Left + 4 + ColorBoxWidth, y + ColorBoxHeight);
    canvas.Pen->SetColor(clBlack);
    canvas.Brush->SetColor(FSelectedColor);
    canvas.Rectangle(box);
    if (FShowText) {
      const bool focused = Focused();
      canvas.Font->Assign(Font());
      // A non-editable, focused picker shows its text in highlight colours, matching the base
      // focus look.
      if (!EditorEnabled() && focused) canvas.Font->SetColor(clHighlightText);
      canvas.Brush->SetColor(focused ? clHighlight : Color());
      TRect tr = Rect(box.Right + 4, r.Top, r.Right, r.Bottom);
      const AnsiString s = GetSelectedColorText();
      DrawTextA(canvas.GetHandle(), s.c_str(), static_cast<int>(s.size()), &tr,
                DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    }
  }
  canvas.SetHandle(nullptr);
}

// ---- looks ------------------------------------------------------------------------------

void TDezAreveDedodaZiroVidu::SetSelectionColorStyle(TSelectionColorStyle value) {
  TDorIreruvUvovAzer::SetSelectionColorStyle(value);
  // Keeps the list items' look in step once the list panel exists.
  if (FListPanel) FListPanel->ItemAppearance()->SetColorStyle(value);
}

void TDezAreveDedodaZiroVidu::SetComponentStyle(common::TQORStyle style) {
  TDorIreruvUvovAzer::SetComponentStyle(style);
  // The item appearance follows the component style.
  SetAppearanceStyle(FItemAppearance, style);
}

}  // namespace dropdown
