// The multi-column drop-down: an edit whose popup is a table of columns
// and rows (TLorColGrid); one column, the lookup column, gives the text the
// edit shows for the chosen row, and typing completes the text from it.
#pragma once
#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/lorcolgrid.h"
#include "controls/dropdown/ruzudodedivivivizovadaitems.h"

namespace dropdown {

// Serves both as the drop-down edit and as the popup grid's data source: the grid gets its
// columns, rows, colours and drawing through the ColGrid overrides below.
class TRuzUdodeDiviviVizoVada : public TDorIreruvUvovAzer, public TColGridSource {
public:
  explicit TRuzUdodeDiviviVizoVada(host::TComponent* owner);
  void Create() override;
  ~TRuzUdodeDiviviVizoVada() override;

  TDropDownItems* Items() const { return FItems; }
  // Each setter copies into the object the control already holds through Assign, so the pointers
  // the getters return stay the same for the control's whole life.
  void SetItems(TDropDownItems* v) { FItems->Assign(v); }
  TDropDownColumns* Columns() const { return FColumns; }
  void SetColumns(TDropDownColumns* v) { FColumns->Assign(v); }
  host::TFont* HeaderFont() const { return FHeaderFont; }
  void SetHeaderFont(host::TFont* f) { FHeaderFont->Assign(f); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int index);
  // Thin wrappers over the base class's GetText and SetText.
  AnsiString GetTextEx() const { return GetText(); }
  void SetTextEx(const AnsiString& v) { SetText(v); }
  // The grid's row count is the item count, whatever the column count.
  int GetRowCount() const { return FItems->Count(); }
  // BeginUpdate records nothing, so the pair does not nest; only EndUpdate acts, rebuilding the
  // lookup list, so completion reflects items changed since the last rebuild only after it.
  void BeginUpdate() {}
  void EndUpdate() { UpdateLookupList(); }
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  void SelectNextPage();
  void SelectPrevPage();
  TLorColGrid* Grid() const { return FGrid; }
  // A TLookupList answers searches only once sealed; until then FirstStartingWith and IndexOf give
  // -1.
  const TLookupList& LookupList() const { return FLookup; }

  bool ColumnSizing = false;
  // Indexes each item's text lines; ItemLine gives an empty text for an item with fewer lines, so
  // such rows still take a place in any list built from this column.
  int LookupColumn = 0;
  // The header is filled from HeaderColor towards HeaderColorTo; the grid reads both through
  // ColGridHeaderColor and ColGridHeaderColorTo.
  TColor HeaderColorTo = 0x808080, HeaderColor = 0xFFFFFF;
  TColor LineColor = 0xC0C0C0, FixedLineColor = 0;
  int HeaderHeight = 25;
  bool DropDownAutoWidth = true;
  bool ColumnSizeWithDropDown = true;
  TColor SelectionTextColor = 0;
  int DropDownRowHeight = 22;
  host::TNotifyEvent OnSelect;
  TDrawCellEvent OnDropDownDrawItem;
  TGetCellPropEvent OnDropDownGetItemProp;
  TGetCellTextEvent OnDropDownGetItemText;

  void Loaded() override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void Change() override;
  void SetSelectionColorStyle(TSelectionColorStyle value) override;
  void SetComponentStyle(common::TQORStyle style) override;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoShowDropDown() override;
  void SetCenterControl() override;
  void UpdateDropDownSize() override;
  void DoHideDropDown(bool cancelled) override;
  void OnDropDownControlKeyDown(host::TObject* sender, host::WORD& key, host::TShiftState shift) override;
  void OnDropDownControlKeyUp(host::TObject* sender, host::WORD& key, host::TShiftState shift) override;
  void OnDropDownSizing() override;
  void HandleMouseWheelDown() override;
  void HandleMouseWheelUp() override;
  void KeyUp(host::WORD& key, host::TShiftState shift) override;
  void WMKeyDown(host::TMessage& m) override;

  // ---- what the popup table takes ----
  TDropDownColumns* ColGridColumns() override { return FColumns; }
  // These return the current fields on every call, so a changed public setting reaches the grid
  // the next time it asks, with no copy to refresh.
  TDropDownItems* ColGridItems() override { return FItems; }
  TColor ColGridLineColor() override { return LineColor; }
  TColor ColGridFixedLineColor() override { return FixedLineColor; }
  TColor ColGridHeaderColor() override { return HeaderColor; }
  TColor ColGridHeaderColorTo() override { return HeaderColorTo; }
  int ColGridHeaderHeight() override { return HeaderHeight; }
  host::TFont* ColGridHeaderFont() override { return FHeaderFont; }
  int ColGridRowHeight() override { return DropDownRowHeight; }
  bool ColGridColumnSizing() override { return ColumnSizing; }
  TColor ColGridSelectionTextColor() override { return SelectionTextColor; }
  host::TSize ColGridImageSize() override;
  void ColGridDrawImage(TCanvas* canvas, int x, int y, int index) override;
  bool ColGridDrawItem(int aCol, int aRow, TCanvas* canvas, TRect r) override;
  void ColGridGetItemText(int aCol, int aRow, AnsiString& text) override;
  void ColGridDrawSelectionBackground(TCanvas* canvas, TRect r, TColor color, common::TGradientPart part) override;
  void ColGridDrawGradientBackground(TCanvas* canvas, TColor from, TColor to, int steps, TRect r,
                                     TGradientDirection dir) override;
  host::TWinControl* ColGridPopupForm() override;
  void ColGridAltArrow(host::WORD key) override;

private:
  void ShowIndexInPopup();
  void UpdateLookupList();
  void SyncColWidths();
  void OnColGridSelectCell(host::TObject* sender, int aCol, int aRow, bool& canSelect);
  void OnColGridSelect(host::TObject* sender);
  void OnColGridKeyDown(host::TObject* sender, host::WORD& key, host::TShiftState shift);
  TDropDownItems* FItems = nullptr;
  TDropDownColumns* FColumns = nullptr;
  host::TFont* FHeaderFont = nullptr;
  // -1 means no row is chosen, the same convention TCompletion uses for no match.
  int FItemIndex = -1;
  TLorColGrid* FGrid = nullptr;
  bool FLookupActive = true;
  AnsiString FReferenceText;
  // Held by value and rebuilt in place, so the reference LookupList returns stays valid across
  // rebuilds.
  TLookupList FLookup;
  bool FCompletionPending = false;
  // FCompletionIndex uses -1 for no completed item, like TCompletion::Index.
  int FCompletionIndex = -1, FCompletionStart = 0;
  int FSavedIndex = -1;
  int FSettingText = 0;
};

}  // namespace dropdown
