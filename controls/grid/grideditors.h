// The grid's control editors for the plain editor types: thin subclasses of
// ready controls that tie the control to the grid that owns it. Each one
// ends the edit when it loses the focus, decides which keys close it and
// what they do to the cell (commit, leave, pass on to the grid), reports
// changes through the grid's events and puts its caret where the user
// clicked. The grid creates one of each with itself and shows, fills and
// hides them per edit.
//
// The owner given to an editor must be the grid: every editor acts on its
// grid's current cell, so any other owner is refused when the editor is
// made (EInvalidCast), never found out later by a crash.
#pragma once
#include "controls/edit/rurararerodudezor.h"
#include "controls/grid/lgrcombo.h"
#include "controls/grid/lgredit.h"
#include "controls/grid/lgrspin.h"
#include "controls/grid/zuriviv.h"
#include "host/forms/ComCtrls.h"
#include "host/forms/StdCtrls.h"

namespace grid {

class EInvalidCast : public host::Exception {
public:
  using Exception::Exception;
};

// The grid an editor is made for: its owner, which must be a grid.
TZidAdorezErav* EditorGrid(host::TComponent* owner);

// What the editors (and the custom editor link) do to their grid through
// its own protected handling; the grid names this its friend.
struct TGridEditorAccess {
  static void GridKeyDown(TZidAdorezErav* g, WORD& key, host::TShiftState shift) { g->KeyDown(key, shift); }
  static void GridKeyUp(TZidAdorezErav* g, WORD& key, host::TShiftState shift) { g->KeyUp(key, shift); }
  static bool SelectCell(TZidAdorezErav* g, int aCol, int aRow) { return g->SelectCell(aCol, aRow); }
  static AnsiString GetEditText(TZidAdorezErav* g, int aCol, int aRow) { return g->GetEditText(aCol, aRow); }
};

// The steps every editor shares: Commit stores T in the current cell and
// validates it; the leave steps end the edit for the key that closed it.
namespace editorsteps {
bool Commit(TZidAdorezErav* g, const AnsiString& t);
// Tab with goTabs: the edit ends and the grid tabs on. True when taken.
bool LeaveTab(TZidAdorezErav* g, WORD key, host::TShiftState shift);
// Tab without goTabs under ShouldHandleTab: the grid gets the Tab after.
void PostTab(TZidAdorezErav* g);
// Enter with AdvanceOnEnter: the edit ends and the next cell is edited.
bool LeaveEnter(TZidAdorezErav* g, WORD key);
// Puts the caret of an edit window at the character under the mouse when
// the grid asked for it with the click that opened the editor.
void CaretToMouse(TZidAdorezErav* g, host::TWinControl* edit, host::HWND editWnd);
// The completion of typed text from a list (first match wins).
bool CompleteFrom(host::TStrings* items, AnsiString& text, int prefixLen, bool caseSensitive, int* index);
// Escape, Enter and, when asked, Tab go to the editor and not to the form.
void WantKeys(host::TMessage& m, bool tab);
// A window made again keeps the editor's state; one never made waits.
template <class E>
void ReCreateWindow(E* e) {
  if (e->HandleAllocated()) e->RecreateWnd();
}
}  // namespace editorsteps

class TGridCheckBox : public host::TCheckBox {
public:
  explicit TGridCheckBox(host::TComponent* owner) : host::TCheckBox(owner) {}
  void Create() override;
  void ReCreate();
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void CMWantSpecialKey(host::TMessage& m) override;
};

class TGridSpin : public TDazSpinEdit {
public:
  explicit TGridSpin(host::TComponent* owner) : TDazSpinEdit(owner) {}
  void Create() override;
  void ReCreate();
  void UpClick(host::TObject* sender) override;
  void DownClick(host::TObject* sender) override;
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyUp(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMChar(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void Change() override;
  void SpinClicked(bool up);
};

class TGridCombo : public ZAVEZodavEvi {
public:
  explicit TGridCombo(host::TComponent* owner) : ZAVEZodavEvi(owner) {}
  void Create() override;
  void ReCreate();
  void SizeDropDownWidth();
  host::TNotifyEvent OnReturnKey;
  TZidAdorezErav* FGrid = nullptr;
  bool FLookupAllowed = true;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyUp(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WndProc(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void Change() override;
  void CloseUp() override;
  void ItemChanged();
};

class TGridDatePicker : public host::TDateTimePicker {
public:
  explicit TGridDatePicker(host::TComponent* owner) : host::TDateTimePicker(owner) {}
  void Create() override;
  void ReCreate();
  bool Weeknumbers = false, ShowToday = true, ShowTodayCircle = true;
  bool FDroppedDown = false;
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WndProc(host::TMessage& m) override;
  void WMNCPaint(host::TMessage& m) override;
  void CNNotify(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void DrawFrame();
  // The cell's date (or time) again, Now when it does not convert.
  void ReadCell(const AnsiString& text);
};

class TGridDateTimePicker : public edit::TRurArarErodUdezor {
public:
  explicit TGridDateTimePicker(host::TComponent* owner) : edit::TRurArarErodUdezor(owner) {}
  void Create() override;
  TZidAdorezErav* FGrid = nullptr;
protected:
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void CMWantSpecialKey(host::TMessage& m) override;
};

class TGridEditBtn : public TDazEditBtn {
public:
  explicit TGridEditBtn(host::TComponent* owner) : TDazEditBtn(owner) {}
  void Create() override;
  void ReCreate();
  void BtnClick(host::TObject* sender) override;
  void ExtClick(host::TObject* sender);
  bool StopEditAfterClick = false;
  TZidAdorezErav* FGrid = nullptr;
  bool FLookupAllowed = true;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyUp(WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMChar(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void Change() override;
  bool WalkOut(WORD& key, host::TShiftState shift);
  int FCaretAtKeyDown = 0;
};

class TGridUnitEditBtn : public TDazUnitEditBtn {
public:
  explicit TGridUnitEditBtn(host::TComponent* owner) : TDazUnitEditBtn(owner) {}
  void Create() override;
  void ReCreate();
  void BtnClick(host::TObject* sender) override;
  void ExtClick(host::TObject* sender);
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void WMChar(host::TMessage& m) override;
  void CMWantSpecialKey(host::TMessage& m) override;
};

class TGridButton : public host::TButton {
public:
  explicit TGridButton(host::TComponent* owner) : host::TButton(owner) {}
  void Create() override;
  void ReCreate();
  TZidAdorezErav* FGrid = nullptr;
protected:
  void DoExit() override;
  void KeyDown(WORD& key, host::TShiftState shift) override;
  void KeyUp(WORD& key, host::TShiftState shift) override;
  void MouseUp(host::TMouseButton b, host::TShiftState s, int x, int y) override;
  void CMWantSpecialKey(host::TMessage& m) override;
  void Pressed();
  void HandBack();
};

}  // namespace grid
