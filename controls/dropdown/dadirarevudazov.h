// DadIrarEvudAzov: the memo drop-down. The lines live in MemoText; the edit
// shows the first line, shortened to fit, with "..." when more follow; the
// popup holds a memo that edits a copy of the lines, taken over when the
// popup closes and thrown away when the close is cancelled.
#pragma once
#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/forms/Menus.h"
#include "host/forms/StdCtrls.h"

namespace dropdown {

// The popup's memo: the host memo, with the picker's popup menu on the right
// mouse button (the host controls carry no menu of their own).
class TDropDownMemo : public host::TMemo {
public:
  explicit TDropDownMemo(host::TComponent* owner) : host::TMemo(owner) {}
  host::TPopupMenu* PopupMenu = nullptr;
protected:
  void MouseUp(host::TMouseButton b, TShiftState s, int x, int y) override;
};

class TDadIrarEvudAzov : public TDorIreruvUvovAzer {
public:
  explicit TDadIrarEvudAzov(host::TComponent* owner) : TDorIreruvUvovAzer(owner) {}
  void Create() override;
  ~TDadIrarEvudAzov() override;

  host::TStringList* MemoText() const { return FMemoText; }
  void SetMemoText(host::TStrings* v) { FMemoText->Assign(v); }
  // Not owned: a menu freed elsewhere is forgotten, here and in the memo.
  host::TPopupMenu* MemoPopup() const { return FMemoPopup; }
  void SetMemoPopup(host::TPopupMenu* v);
  host::TScrollStyle MemoScrollBars = host::ssNone;
  bool MemoReadOnly() const { return FMemoReadOnly; }
  void SetMemoReadOnly(bool v);
  TDropDownMemo* Memo() const { return FMemo; }
  host::TNotifyEvent OnMemoChange;

  // The value a cell editor commits: every line of MemoText, joined by line
  // breaks, never the shortened first line the edit shows.
  AnsiString GetTextEx() const;

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnHideDropDown() override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyUp(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void OnDropDownControlKeyPress(host::TObject* Sender, char& Key) override;
  // Text typed into the edit area (or set by a cell editor) becomes all lines.
  void Change() override;

protected:
  void CreateWnd() override;
  void Notification(host::TComponent* c, host::TOperation op) override;

private:
  void MemoTextChanged(host::TObject* sender);
  AnsiString FirstLineToShow(const AnsiString& line, bool more);
  void MemoChanged(host::TObject* sender);

  host::TStringList* FMemoText = nullptr;
  host::TPopupMenu* FMemoPopup = nullptr;
  TDropDownMemo* FMemo = nullptr;
  bool FMemoReadOnly = false;
  bool FUpdating = false;
  AnsiString FShownText;   // what the first-line update last showed
};

}  // namespace dropdown
