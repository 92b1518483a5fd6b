/*
 * Provides a grid drop-down: the value is an index into FItems, and the edit shows that item's
 * line in LookupColumn. Typing completes against FLookup, which UpdateLookupList builds without
 * case sensitivity. The popup is a TLorColGrid in which grid row r shows item r - 1. Change
 * completes the text and raises FCompletionPending, which the next KeyUp acts on. BeforeDropDown
 * hooks the grid's events and saves the index. DoHideDropDown then puts that index back on a
 * cancel, or takes the row the user moved to. The ColGrid methods answer the grid's drawing and
 * text requests.
 */
#include "controls/dropdown/ruzudodedivivivizovada.h"

#include <cfenv>
#include <cmath>

#include "host/forms/Forms.h"
#include "host/forms/Guards.h"
#include "host/forms/ImgList.h"

namespace dropdown {

using namespace host;

TRuzUdodeDiviviVizoVada::TRuzUdodeDiviviVizoVada(TComponent* owner) : TDorIreruvUvovAzer(owner) {}

// The owned objects exist before the base Create runs. The SetSelectionColorStyle call below
// replaces the LineColor set just before it.
void TRuzUdodeDiviviVizoVada::Create() {
  FHeaderFont = new TFont();
  FItems = new TDropDownItems(this);
  FColumns = new TDropDownColumns(this);
  TDorIreruvUvovAzer::Create();
  ColumnSizing = false;
  LookupColumn = 0;
  HeaderColorTo = 0x808080;
  HeaderColor = 0xFFFFFF;
  HeaderHeight = 25;
  LineColor = 0xC0C0C0;
  SetDropDownColor(0xFFFFFF);
  SetDropDownHeight(200);
  FItemIndex = FSavedIndex = -1;
  FLookupActive = true;
  AutoSelect = true;
  FCompletionPending = false;
  DropDownAutoWidth = true;
  SetSelectionColorStyle(scOffice2007);
  SelectionTextColor = 0;
  ColumnSizeWithDropDown = true;
  DropDownRowHeight = 22;
}

TRuzUdodeDiviviVizoVada::~TRuzUdodeDiviviVizoVada() {
  delete FItems;
  delete FColumns;
  delete FHeaderFont;
}

void TRuzUdodeDiviviVizoVada::Loaded() {
  TDorIreruvUvovAzer::Loaded();
  // Completion uses the list built here, so it reflects the items as of the last UpdateLookupList
  // call.
  UpdateLookupList();
}

void TRuzUdodeDiviviVizoVada::UpdateLookupList() {
  FLookup.CaseSensitive = false;
  BuildLookupList(FLookup, FItems, LookupColumn);
}

// ---- value ------------------------------------------------------------------------------

void TRuzUdodeDiviviVizoVada::SetItemIndex(int index) {
  if (index == FItemIndex || index >= FItems->Count()) return;
  FItemIndex = index;
  // A negative index or a negative LookupColumn gives empty text. Unlike a typed change, this
  // fires no OnSelect.
  const AnsiString text =
      index < 0 || LookupColumn < 0 ? AnsiString() : ItemLine(FItems->Items(index), LookupColumn);
  // Text set by code is no typing: it must not be completed to another row
  // that happens to begin with it.
  TScopedValue byCode(FSettingText, FSettingText + 1);
  SetText(text);
}

// The open popup's highlight is what Enter there takes, so it follows the
// value however the value moved (typing completes it in the edit).
void TRuzUdodeDiviviVizoVada::ShowIndexInPopup() {
  // Grid rows are one below item indexes: index 4 needs RowCount of at least 6 and goes to row 5.
  if (!FGrid || !DroppedDown() || FItemIndex < 0 || FItemIndex + 1 >= FGrid->RowCount()) return;
  if (FGrid->Row() != FItemIndex + 1) FGrid->SetRow(FItemIndex + 1);
}

void TRuzUdodeDiviviVizoVada::SelectFirst() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssFirst); i >= 0) SetItemIndex(i);
}

void TRuzUdodeDiviviVizoVada::SelectLast() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssLast); i >= 0) SetItemIndex(i);
}

void TRuzUdodeDiviviVizoVada::SelectNext() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssNext); i >= 0) SetItemIndex(i);
}

void TRuzUdodeDiviviVizoVada::SelectPrevious() {
  if (int i = SteppedIndex(FItemIndex, FItems->Count(), ssPrevious); i >= 0) SetItemIndex(i);
}

void TRuzUdodeDiviviVizoVada::SelectNextPage() {
  if (FItems->Count() == 0) return;
  // Paging moves 10 items, clamped to the ends, and goes to item 0 from no selection. For example,
  // index 95 of 100 goes to 99.
  SetItemIndex(FItemIndex < 0 ? 0 : std::min(FItemIndex + 10, FItems->Count() - 1));
}

void TRuzUdodeDiviviVizoVada::SelectPrevPage() {
  if (FItems->Count() == 0) return;
  SetItemIndex(FItemIndex < 0 ? 0 : std::max(FItemIndex - 10, 0));
}

// ---- typing -----------------------------------------------------------------------------

void TRuzUdodeDiviviVizoVada::Change() {
  // The flag is cleared first, so a change that completes nothing leaves KeyUp with nothing to do.
  FCompletionPending = false;
  TDorIreruvUvovAzer::Change();
  if ((ComponentState & csDesigning) || !FLookupActive || FSettingText) return;
  SetModified(GetText() != FReferenceText);
  if (FLookup.Count() == 0) return;
  // The completed tail is selected backwards from the end of the text to the typed length, and the
  // open grid's highlight follows the new index.
  const TCompletion c = FLookup.Complete(WindowText(), SelStart());
  if (c.Index < 0) return;
  FItemIndex = c.Index;
  ShowIndexInPopup();
  FCompletionIndex = c.Index;
  FCompletionStart = c.SelStart;
  {
    TScopedValue byCode(FSettingText, FSettingText + 1);
    SetTextDirect(c.Text);
  }
  Perform(EM_SETSEL, static_cast<WPARAM>(c.Text.size()), static_cast<LPARAM>(c.SelStart));
  FCompletionPending = true;
}

void TRuzUdodeDiviviVizoVada::KeyDown(WORD& key, TShiftState shift) {
  // With no lookup column or no items, keys go to the base and the completion flag stays as it is.
  if (LookupColumn < 0 || FItems->Count() == 0) return TDorIreruvUvovAzer::KeyDown(key, shift);
  if (key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE) {
    FLookupActive = false;
  } else if (key == VK_RETURN) {
    const int i = FLookup.IndexOf(GetText());
    if (i >= 0) {
      // The text takes the lookup entry's spelling with completion held off. Change then runs with
      // the guard down.
      ++FSettingText;
      SetTextDirect(FLookup.Entry(i));
      --FSettingText;
      SetItemIndex(i);
      Change();
    }
  } else {
    FLookupActive = true;
  }
  TDorIreruvUvovAzer::KeyDown(key, shift);
  // When no entry matches and an item was chosen, the index becomes -1 and the edit is emptied.
  if (key == VK_ESCAPE) SetItemIndex(FLookup.IndexOf(GetText()));
}

void TRuzUdodeDiviviVizoVada::KeyPress(char& key) { TDorIreruvUvovAzer::KeyPress(key); }

void TRuzUdodeDiviviVizoVada::KeyUp(WORD& key, TShiftState shift) {
  TDorIreruvUvovAzer::KeyUp(key, shift);
  // The tail is selected forwards this time, from the typed length to the end of the text.
  if (!FCompletionPending) return;
  SetItemIndex(FCompletionIndex);
  const int len = TextLength();
  Perform(EM_SETSEL, static_cast<WPARAM>(FCompletionStart), static_cast<LPARAM>(len));
  FCompletionPending = false;
}

void TRuzUdodeDiviviVizoVada::WMKeyDown(TMessage& m) {
  TDorIreruvUvovAzer::WMKeyDown(m);
  // The base handles the key first. With Alt held, nothing steps; with the editor enabled, Home
  // and End are left to the caret.
  if (!Enabled() || (GetKeyState(VK_MENU) & 0x8000)) return;
  switch (m.WParam) {
    case VK_PRIOR: SelectPrevPage(); break;
    case VK_NEXT: SelectNextPage(); break;
    case VK_END: if (!EditorEnabled()) SelectLast(); break;
    case VK_HOME: if (!EditorEnabled()) SelectFirst(); break;
    case VK_UP: SelectPrevious(); break;
    case VK_DOWN: SelectNext(); break;
    default: break;
  }
}

// ---- popup ------------------------------------------------------------------------------

void TRuzUdodeDiviviVizoVada::CreateDropDownForm() {
  // The grid is created once; binding, height and color are applied on every call.
  TDorIreruvUvovAzer::CreateDropDownForm();
  if (!DropDownForm()) return;
  if (!FGrid) {
    FGrid = New<TLorColGrid>(this);
    FGrid->SetParent(DropDownForm());
  }
  FGrid->SetLorDropDown(this);
  FGrid->SetBounds(0, 0, FGrid->Width(), 180);
  FGrid->SetColor(DropDownColor());
}

void TRuzUdodeDiviviVizoVada::SetCenterControl() {
  // The grid is made the control before the base positions it.
  SetControl(FGrid);
  TDorIreruvUvovAzer::SetCenterControl();
}

void TRuzUdodeDiviviVizoVada::BeforeDropDown() {
  TDorIreruvUvovAzer::BeforeDropDown();
  if (!FGrid) return;
  DropDownForm()->CancelOnDeactivate = false;
  FGrid->Initialize(this);
  FGrid->SetColor(DropDownColor());
  // The handlers are hooked again on each opening. Clearing the moved flag lets DoHideDropDown
  // tell whether the user moved the row during this opening.
  FGrid->OnSelectCell = [this](TObject* s, int c, int r, bool& can) { OnColGridSelectCell(s, c, r, can); };
  FGrid->OnSelect = [this](TObject* s) { OnColGridSelect(s); };
  FGrid->OnKeyDown = [this](TObject* s, WORD& k, TShiftState sh) { OnColGridKeyDown(s, k, sh); };
  if (FItemIndex >= 0 && FItemIndex + 1 < FGrid->RowCount()) FGrid->SetRow(FItemIndex + 1);
  FGrid->SetOptions(FGrid->Options() | goThumbTracking);
  FGrid->ClearRowMoved();
  FSavedIndex = FItemIndex;
}

void TRuzUdodeDiviviVizoVada::DoShowDropDown() {
  TDorIreruvUvovAzer::DoShowDropDown();
  // Column widths depend on the shown form's width, so they are synced after showing.
  SyncColWidths();
}

void TRuzUdodeDiviviVizoVada::UpdateDropDownSize() {
  TDorIreruvUvovAzer::UpdateDropDownSize();
  if (!DropDownAutoWidth || !DropDownForm() || !FGrid) return;
  // The grid is unaligned so its desired width can be read. The form then takes that width plus a
  // border on each side, and the grid fills its client area again.
  FGrid->SetAlign(alNone);
  DropDownForm()->SetWidth(FGrid->GetDesiredWidth() + 2 * DropDownBorderWidth);
  FGrid->SetAlign(alClient);
}

void TRuzUdodeDiviviVizoVada::OnDropDownSizing() {
  TDorIreruvUvovAzer::OnDropDownSizing();
  SyncColWidths();
}

void TRuzUdodeDiviviVizoVada::DoHideDropDown(bool cancelled) {
  // A hidden popup goes through the base only, with no index restored or taken.
  if (!DropDownForm() || !DropDownForm()->Visible()) return TDorIreruvUvovAzer::DoHideDropDown(cancelled);
  TDorIreruvUvovAzer::DoHideDropDown(cancelled);
  if (cancelled) {
    SetItemIndex(FSavedIndex);
  } else if (FGrid && FGrid->RowMovedByUser()) {
    SetItemIndex(FGrid->Row() - 1);
    FSavedIndex = FItemIndex;
  }
}

void TRuzUdodeDiviviVizoVada::OnColGridSelectCell(TObject*, int, int aRow, bool&) {
  // Scrolling with the wheel changes the highlight but not the value.
  if (!FGrid->WheelScrolling()) SetItemIndex(aRow - 1);
}

void TRuzUdodeDiviviVizoVada::OnColGridSelect(TObject*) {
  if (FGrid->RowMovedByUser()) SetItemIndex(FGrid->Row() - 1);
  // Closing counts as accepted, and OnSelect fires after the index is final.
  DoHideDropDown(false);
  if (OnSelect) OnSelect(this);
}

void TRuzUdodeDiviviVizoVada::OnColGridKeyDown(TObject*, WORD& key, TShiftState) {
  // Enter closes as accepted and Escape as cancelled.
  if (key == VK_RETURN) DoHideDropDown(false);
  else if (key == VK_ESCAPE) DoHideDropDown(true);
}

// The grid moves its own row on these; relayed as well they would move the
// value a second time.
static bool GridMovesItself(WORD key) {
  return (key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN) && !(GetKeyState(VK_MENU) & 0x8000);
}

void TRuzUdodeDiviviVizoVada::OnDropDownControlKeyDown(TObject* sender, WORD& key, TShiftState shift) {
  // With Alt held, the arrow and page keys are relayed as usual.
  if (!GridMovesItself(key)) TDorIreruvUvovAzer::OnDropDownControlKeyDown(sender, key, shift);
}

void TRuzUdodeDiviviVizoVada::OnDropDownControlKeyUp(TObject* sender, WORD& key, TShiftState shift) {
  if (!GridMovesItself(key)) TDorIreruvUvovAzer::OnDropDownControlKeyUp(sender, key, shift);
}

void TRuzUdodeDiviviVizoVada::HandleMouseWheelDown() {
  // Each wheel notch also steps the value by one item.
  TDorIreruvUvovAzer::HandleMouseWheelDown();
  SelectNext();
}

void TRuzUdodeDiviviVizoVada::HandleMouseWheelUp() {
  TDorIreruvUvovAzer::HandleMouseWheelUp();
  SelectPrevious();
}

void TRuzUdodeDiviviVizoVada::SyncColWidths() {
  if (!ColumnSizeWithDropDown || !FGrid || !DropDownForm()) return;
  FGrid->SetScrollBars(ssVertical);
  TDropDownColumns* cols = FGrid->Columns();
  if (cols->Count() == 0) return;
  // Starting at 1 keeps the division defined even when every width is 0. A vertical scroll bar's
  // width is taken off when not every item row is visible.
  int total = 1;
  for (int i = 0; i < cols->Count(); ++i) total += cols->Items(i)->Width;
  int available = DropDownForm()->Width();
  if (FGrid->VisibleRowCount() < FGrid->RowCount() - 1) available -= GetSystemMetrics(SM_CXVSCROLL);
  const double ratio = static_cast<double>(available) / total;
  double error = 0;
  for (int i = 0; i < cols->Count() && i < FGrid->ColCount(); ++i) {
    const double x = cols->Items(i)->Width * ratio;
    const double r = std::nearbyint(x);  // halves to even
    // Rounding errors are carried forward and paid out as extra pixels. For example, widths 100,
    // 100 and 100 with available 200 give a ratio of 200/301, so each x is 66.45. The carried
    // error runs .45, .90, then 1.35, so the third column gets 67 and the widths are 66, 66 and
    // 67.
    error += x - r;
    int w = static_cast<int>(r);
    if (error > 1.0) {
      ++w;
      error -= 1.0;
    }
    FGrid->SetColWidths(i, w);
  }
}

// ---- looks ------------------------------------------------------------------------------

void TRuzUdodeDiviviVizoVada::SetSelectionColorStyle(TSelectionColorStyle value) {
  // Line colors and the selection color are set before the base records the style. scCustom keeps
  // the current colors.
  switch (value) {
    case scOffice2007:
      LineColor = 0xF1EDEB;
      FixedLineColor = 0xD1BBA4;
      SetSelectionColor(0x5EC1F1);
      break;
    case scWindowsVista:
    case scWindows7:
      SetSelectionColor(0xEACAB6);
      LineColor = 0xECECF0;
      FixedLineColor = 0xD4D2D1;
      break;
    case scCustom: break;
  }
  TDorIreruvUvovAzer::SetSelectionColorStyle(value);
}

void TRuzUdodeDiviviVizoVada::SetComponentStyle(common::TQORStyle style) {
  TDorIreruvUvovAzer::SetComponentStyle(style);
  using namespace common;
  struct TRow {
    TQORStyle Style;
    TColor Header, HeaderTo, Font;
    bool SetFont;
    TSelectionColorStyle Sel;
    bool Highlight;
    TColor SelText, Line, Fixed;
  };
  static const TRow rows[] = {
      {tsOffice2003Blue, 0xD68759, 0x933803, 0xFFFFFF, true, scOffice2007, false, 0, 0x962D00, 0x962D00},
      {tsOffice2003Silver, 0xBDA4A5, 0x957475, 0, false, scOffice2007, false, 0, 0x947C7C, 0x947C7C},
      {tsOffice2003Olive, 0x82C0AF, 0x447A63, 0, false, scOffice2007, false, 0, 0x588060, 0x588060},
      {tsOffice2003Classic, 0x808080, 0x808080, 0, false, scOffice2007, false, 0, 0x808080, 0x808080},
      {tsOffice2007Luna, 0xFFEFE3, 0xFFD2AF, 0x723708, true, scOffice2007, false, 0, 0xFFD2AF, 0xFFD2AF},
      {tsOffice2007Obsidian, 0xF2F1F0, 0xC9C2BD, 0x433C37, true, scOffice2007, false, 0, 0x5C534C, 0x5C534C},
      {tsWindowsXP, clBtnFace, clBtnFace, 0, true, scCustom, true, clHighlightText, 0xC0C0C0, 0},
      {tsWhidbey, 0xEBEEEF, 0x7E9898, 0xFFFFFF, true, scOffice2007, false, 0, 0x962D00, 0x962D00},
      {tsOffice2007Silver, 0xF8F7F6, 0xE8E0DB, 0x8B4215, true, scOffice2007, false, 0, 0x74706F, 0x74706F},
      {tsWindowsVista, 0xFFFDF9, 0xFFFAF0, 0, true, scWindowsVista, false, 0, 0xFCF2DA, 0xFCF2DA},
      {tsWindows7, 0xFDFBFA, 0xFDF3EB, 0, true, scWindows7, false, 0, 0xFBD6B8, 0xFBD6B8},
      {tsTerminal, clBtnFace, clBtnFace, 0, true, scCustom, true, clHighlightText, 0x808080, 0x808080},
  };
  // A style missing from the table keeps what the base set. Line and Fixed are applied after
  // SetSelectionColorStyle, so they replace the line colors that call wrote. Highlight rows use
  // the system highlight for the whole selection.
  for (const TRow& r : rows) {
    if (r.Style != style) continue;
    HeaderColor = r.Header;
    HeaderColorTo = r.HeaderTo;
    if (r.SetFont) FHeaderFont->SetColor(r.Font);
    SetSelectionColorStyle(r.Sel);
    if (r.Highlight) {
      SetSelectionColor(clHighlight);
      SetSelectionColorTo(clHighlight);
    }
    SelectionTextColor = r.SelText;
    LineColor = r.Line;
    FixedLineColor = r.Fixed;
  }
}

// ---- what the popup table takes ---------------------------------------------------------

bool TRuzUdodeDiviviVizoVada::ColGridDrawItem(int aCol, int aRow, TCanvas* canvas, TRect r) {
  // Returns false when no handler is set, and true once the handler has drawn the cell.
  if (!OnDropDownDrawItem) return false;
  OnDropDownDrawItem(this, aCol, aRow, canvas, r);
  return true;
}

void TRuzUdodeDiviviVizoVada::ColGridGetItemText(int aCol, int aRow, AnsiString& text) {
  // Without a handler, the text stays as the grid passed it in.
  if (OnDropDownGetItemText) OnDropDownGetItemText(this, aCol, aRow, text);
}

void TRuzUdodeDiviviVizoVada::ColGridDrawSelectionBackground(TCanvas* canvas, TRect r, TColor color,
                                                            common::TGradientPart part) {
  DrawSelectionBackground(canvas, r, color, part);
}

void TRuzUdodeDiviviVizoVada::ColGridDrawGradientBackground(TCanvas* canvas, TColor from, TColor to, int steps,
                                                           TRect r, TGradientDirection dir) {
  DrawGradientBackground(canvas, from, to, steps, r, dir);
}

TSize TRuzUdodeDiviviVizoVada::ColGridImageSize() {
  // Without an image list, the image size is 0 by 0.
  return Images() ? TSize{Images()->Width(), Images()->Height()} : TSize{0, 0};
}

void TRuzUdodeDiviviVizoVada::ColGridDrawImage(TCanvas* canvas, int x, int y, int index) {
  if (Images()) Images()->Draw(canvas, x, y, index);
}

TWinControl* TRuzUdodeDiviviVizoVada::ColGridPopupForm() { return DropDownForm(); }

// The key comes back to this control as a key-down with lParam 0. If Alt is still held, WMKeyDown
// here steps nothing and only the base handles it.
void TRuzUdodeDiviviVizoVada::ColGridAltArrow(WORD key) { Perform(WM_KEYDOWN, key, 0); }

}  // namespace dropdown
