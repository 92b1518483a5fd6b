// The detail picker: a drop-down whose value is one item of a list, each
// with a caption, a picture and notes in the markup. The edit holds the
// chosen item's caption and completes typing to the first caption that
// begins with it; the popup's rows show picture, caption and notes.
#pragma once
#include "controls/dropdown/dorireruvuvovazer.h"
#include "controls/dropdown/itemselector.h"
#include "controls/dropdown/razuzizivovadudivitems.h"
#include "controls/dropdown/ruzudodedivivivizovadaitems.h"

namespace dropdown {

using TOnDrawSelectedItem = std::function<void(host::TObject* Sender, TCanvas* Canvas, TRect R)>;

class TRazUzizivOvadUdiv : public TDorIreruvUvovAzer {
public:
  explicit TRazUzizivOvadUdiv(host::TComponent* owner);
  void Create() override;
  ~TRazUzizivOvadUdiv() override;

  TDetailItems* Items() const { return FItems; }
  void SetItems(TDetailItems* v) { FItems->Assign(v); }
  TItemAppearance* ItemAppearance() const { return FItemAppearance; }
  void SetItemAppearance(TItemAppearance* v) { FItemAppearance->Assign(v); }
  host::TFont* CaptionFont() const { return FCaptionFont; }
  void SetCaptionFont(host::TFont* f) { FCaptionFont->Assign(f); }
  host::TFont* NotesFont() const { return FNotesFont; }
  void SetNotesFont(host::TFont* f) { FNotesFont->Assign(f); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int i);
  void SelectFirst();
  void SelectLast();
  void SelectNext();
  void SelectPrevious();
  TLorCustomItemSelector* Selector() const { return FSelector; }

  int ItemHeight = 22;
  TItemLayout Layout = ilCaptionRight;
  host::TNotifyEvent OnSelect;
  TOnDrawSelectedItem OnDrawSelectedImage;

  void Change() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void SetSelectionColorStyle(TSelectionColorStyle value) override;
  void SetComponentStyle(common::TQORStyle style) override;

protected:
  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void AfterDropDown() override;
  void UpdateDropDownSize() override;
  void DoHideDropDown(bool cancelled) override;
  void OnDropDownSizing() override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(host::TObject* Sender, char& Key) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void WMKeyDown(TMessage& m) override;
  void WMChar(TMessage& m) override;

private:
  void SetSelectorProperties();
  void DrawRow(TCanvas* canvas, TRect r, int index);
  void RowSize(host::TSize& size);
  void ByCode(const std::function<void()>& step);
  void SetTextByCode(const AnsiString& text);
  const TLookupList& Captions();
  TLorCustomItemSelector* FSelector = nullptr;
  TDetailItems* FItems = nullptr;
  TItemAppearance* FItemAppearance = nullptr;
  host::TFont* FCaptionFont = nullptr;
  host::TFont* FNotesFont = nullptr;
  int FItemIndex = -1;
  bool FSelectingByCode = false;
  int FSavedIndex = -1;
  bool FAutoComplete = true;
  bool FJustCompleted = false;
  int FCompletedIndex = -1, FTypedLength = 0;
  int FSettingText = 0;
  // The captions for completion, rebuilt when the items changed.
  TLookupList FCaptions;
  bool FCaptionsDirty = true;
};

}  // namespace dropdown
