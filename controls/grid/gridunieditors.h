// The grid's editors for wide text and rich text: the Unicode edit, memo,
// edit with button and combo box, each tied to its grid as the plain
// editors are (grideditors.h), and the in-place rich-text editor.
//
// A Unicode editor hands its wide text back untouched: the cell stores it
// in the grid's wide form (SetWideCells), so letters Windows-1252 lacks
// survive an edit. The rich-text editor edits the cell's text as plain
// lines and writes the cell back as rich text, keeping the looks of the
// text the user left alone.
#pragma once
#include "controls/grid/grideditors.h"
#include "controls/grid/lgruni.h"
#include "controls/grid/richtext.h"

namespace grid {

class TGridUniEdit : public TDazUniEdit {
public:
  explicit TGridUniEdit(host::TComponent* owner) : TDazUniEdit(owner) {}
  void Create() override;
  void ReCreate();
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMChar(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
};

// Enter makes a new line here; Tab, Escape and the focus end the edit.
class TGridUniMemo : public TDazUniMemo {
public:
  explicit TGridUniMemo(host::TComponent* owner) : TDazUniMemo(owner) {}
  void Create() override;
  void ReCreate();
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void WMChar(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
};

class TGridUniEditBtn : public TDazUniEditBtn {
public:
  explicit TGridUniEditBtn(host::TComponent* owner) : TDazUniEditBtn(owner) {}
  void Create() override;
  void ReCreate();
  void BtnClick(host::TObject* sender) override;
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMChar(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
};

class TGridUniCombo : public TLgrUniComboBox {
public:
  explicit TGridUniCombo(host::TComponent* owner) : TLgrUniComboBox(owner) {}
  void Create() override;
  void ReCreate();
  void SizeDropDownWidth();
  host::TNotifyEvent OnReturnKey;
  TZidAdorezErav* FGrid = nullptr;
  bool FLookupAllowed = true;
  // Set by Escape until the next edit: a drop list cannot show a text that
  // is no item, so the cell's own text is what goes back.
  bool FCancelled = false;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyUp(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WndProc(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void CNCommand(host::TMessage& m) override;
  void ItemChanged();
};

// The document with its text replaced by text (paragraphs split at line
// breaks): what the two texts share at their start and at their end keeps
// its looks, and what was typed in between takes the look of the text just
// before it (or just after, at the very start).
TRichDocument RichWithText(const TRichDocument& doc, const host::AnsiString& text);

// The in-place rich-text editor: a memo over the cell's paragraphs. Rich
// holds the cell's document while the edit lasts; RichText gives it back
// with the memo's text.
class TGridRichEdit : public host::TCustomMemo {
public:
  explicit TGridRichEdit(host::TComponent* owner) : host::TCustomMemo(owner) {}
  void Create() override;
  void ReCreate();
  // Loads the document and shows its text.
  void LoadRich(const host::AnsiString& rtf);
  // The document as edited; the cell's own text when nothing changed.
  host::AnsiString RichText() const;
  TRodEredUrod Rich;
  TZidAdorezErav* FGrid = nullptr;
  bool FLocked = false;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  host::AnsiString FLoadedRtf, FLoadedText;
};

}  // namespace grid
