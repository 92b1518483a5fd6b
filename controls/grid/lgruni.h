// The Unicode editors: TDazUniEdit, TDazUniMemo, TDazUniEditBtn and the flat
// TLgrUniComboBox with its TComboBoxStrings. Each is the host control in its
// wide-text mode inside a Unicode window: Text is UTF-16, and characters
// beyond Windows-1252 survive typing (dead keys and compose included),
// pasting, dropping and a re-created window. Text is read as Text() (the
// host's 8-bit GetText stays, with a "?" for each character 1252 lacks).
#pragma once
#include <vector>

#include "controls/grid/lgrcombo.h"
#include "controls/grid/lgredit.h"
#include "controls/grid/lgrunistrings.h"
#include "host/forms/StdCtrls.h"
#include "host/win/ole2.h"

namespace grid {

// The window layer. Our host's edit, memo and combo keep wide text
// themselves, so making a control's window Unicode is all that creating one
// takes, and its text outlives the window on its own.
void MakeUnicodeWindow(host::TWinControl* control);
host::WideString ReadWideCaption(host::TWinControl* control);
void WriteWideCaption(host::TWinControl* control, const host::WideString& text);

// Text dropped on a Unicode edit goes in whole (CF_UNICODETEXT, else the
// 8-bit text widened) at the drop point, one line in a single-line edit;
// nothing goes into a read-only one. Each Unicode edit keeps one, registered
// with its window and revoked before the window goes.
class TUniEditDrop {
public:
  void Register(host::TCustomEdit* edit);
  void Revoke();
  ~TUniEditDrop() { Revoke(); }
private:
  host::IDropTarget* FTarget = nullptr;
  host::HWND FWnd = nullptr;
};

class TCustomUNIEdit : public host::TCustomEdit {
public:
  explicit TCustomUNIEdit(host::TComponent* owner) : host::TCustomEdit(owner) {}
  void Create() override;
  host::WideString Text() const { return GetWideText(); }
  using host::TCustomEdit::SetText;
  void SetText(const host::WideString& s) { SetWideText(s); }
  host::WideString SelText() const { return WideSelText(); }
  // As EM_REPLACESEL: no step of undo.
  void SetSelText(const host::WideString& s) { SetWideSelText(s, false); }
protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  TUniEditDrop FDrop;
};

class TDazUniEdit : public TCustomUNIEdit {
public:
  explicit TDazUniEdit(host::TComponent* owner) : TCustomUNIEdit(owner) {}
};

// The multi-line one stands on the host's memo, which is where our host
// keeps multi-line editing (its single-line edit has no ES_MULTILINE mode).
class TDazUniCustomMemo : public host::TCustomMemo {
public:
  explicit TDazUniCustomMemo(host::TComponent* owner) : host::TCustomMemo(owner) {}
  void Create() override;
  host::WideString Text() const { return GetWideText(); }
  using host::TCustomMemo::SetText;
  void SetText(const host::WideString& s) { SetWideText(s); }
  host::WideString SelText() const { return WideSelText(); }
  void SetSelText(const host::WideString& s) { SetWideSelText(s, false); }
  // A change makes the window again; the text stays.
  void SetWordWrap(bool v);
  bool FWantTabs = false;
  bool FWantReturns = false;
protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void WMGetDlgCode(host::TMessage& m) override;
  TUniEditDrop FDrop;
};

class TDazUniMemo : public TDazUniCustomMemo {
public:
  explicit TDazUniMemo(host::TComponent* owner) : TDazUniCustomMemo(owner) {}
  void Create() override;
};

// The edit with a button in wide mode: everything TDazEditBtn does, with an
// empty first text, its own formatting rectangle and F4 whatever modifier
// keys are held.
class TDazUniEditBtn : public TDazEditBtn {
public:
  explicit TDazUniEditBtn(host::TComponent* owner) : TDazEditBtn(owner) {}
  void Create() override;
  host::WideString Text() const { return GetWideText(); }
  using TDazEditBtn::SetText;
  void SetText(const host::WideString& s) { SetWideText(s); }
  host::WideString SelText() const { return WideSelText(); }
  void SetSelText(const host::WideString& s) { SetWideSelText(s, false); }
  void SetEditRect() override;
protected:
  void CreateWnd() override;
  void DestroyWnd() override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  TUniEditDrop FDrop;
};

class TCustomUNIComboBox;

// The combo box's items as wide strings: kept whole here, and as 8-bit
// stand-ins in the host combo's own list, which draws and selects them.
class TComboBoxStrings : public TWideStrings {
public:
  explicit TComboBoxStrings(TCustomUNIComboBox* combo) : FCombo(combo) {}
  host::WideString Get(int index) const override;
  int GetCount() const override;
  host::TObject* GetObject(int index) const override;
  void PutObject(int index, host::TObject* obj) override;
  int Add(const host::WideString& s) override;
  void Insert(int index, const host::WideString& s) override;
  void Delete(int index) override;
  // The text shown in the edit part stays.
  void Clear() override;
  void SetUpdateState(bool updating) override;
  // Letter case ignored.
  int IndexOf(const host::WideString& s) const override;
private:
  friend class TCustomUNIComboBox;
  TCustomUNIComboBox* FCombo;
  std::vector<host::WideString> FWide;
};

// The flat look comes from TLgrCustomCombo.
class TCustomUNIComboBox : public TLgrCustomCombo {
public:
  explicit TCustomUNIComboBox(host::TComponent* owner) : TLgrCustomCombo(owner) {}
  void Create() override;
  ~TCustomUNIComboBox() override;
  TWideStrings* GetItems() const { return FUniItems; }
  void SetItems(TWideStrings* s) { FUniItems->Assign(s); }
  host::WideString Text() const;
  using TLgrCustomCombo::SetText;
  void SetText(const host::WideString& s);
  host::WideString SelText() const;
  void SetSelText(const host::WideString& s);
  virtual void DoEditCharMsg(host::TMessage& m) { (void)m; }
  void ComboWndProc(host::TMessage& m, host::HWND childWnd) override;
protected:
  friend class TComboBoxStrings;
  void CreateWnd() override;
  void CNCommand(host::TMessage& m) override;
  void KeyPress(char& key) override;
  TComboBoxStrings* FUniItems = nullptr;
};

class TLgrUniCustomCombo : public TCustomUNIComboBox {
public:
  explicit TLgrUniCustomCombo(host::TComponent* owner) : TCustomUNIComboBox(owner) {}
};

class TLgrUniComboBox : public TLgrUniCustomCombo {
public:
  explicit TLgrUniComboBox(host::TComponent* owner) : TLgrUniCustomCombo(owner) {}
};

}  // namespace grid
