// loredbtn: the typed edit with a button inside its right edge.
//
// TDodIzadoZoruvu is the button (a speed button that paints after the edit's
// ButtonStyle), TEditButton the small window that holds it and acts on the
// press, TLorEditBtn the edit that owns one, and TUnitLorEditBtn an edit with
// a unit text before the button and a popup menu of units behind it.
#pragma once
#include "controls/edit/loredit.h"
#include "host/forms/Buttons.h"
#include "host/forms/Menus.h"

namespace edit {

// Read by TDodIzadoZoruvu::Paint: with bsDropDown the button draws an arrow instead of its glyph
// and caption.
enum TButtonStyle { bsButton, bsDropDown };

class TLorEditBtn;

class TDodIzadoZoruvu : public host::TSpeedButton {
public:
  explicit TDodIzadoZoruvu(host::TComponent* owner);
  void Create() override;
  bool Etched() const { return FEtched; }
  void SetEtched(bool v);
  bool Focused() const { return FFocused; }
  void SetFocused(bool v);
  // After this call the button never paints as pressed.
  void SetUp() { FNeverPressed = true; }
  bool Hot() const { return FHot; }
protected:
  void Paint() override;
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  void PaintButton();
  void PaintDropDown();
  TLorEditBtn* OwningEdit() const;
  bool Pressed() const;
  int ThemeState(bool testReadOnly) const;
private:
  // FHot follows the mouse over the button. FFocused is set by the edit's DrawBorders. FEtched
  // picks the etched edge in flat painting.
  bool FEtched = false, FFocused = false, FHot = false, FNeverPressed = false, FThemed = false;
};

class TEditButton : public host::TWinControl {
public:
  explicit TEditButton(host::TComponent* owner) : host::TWinControl(owner) {}
  void Create() override;
  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;
  TDodIzadoZoruvu* Button() const { return FButton; }
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int w);
  host::TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(host::TBitmap* b) { FButton->SetGlyph(b); }
  AnsiString ButtonCaption() const { return FButton->Caption(); }
  void SetButtonCaption(const AnsiString& s) { FButton->SetCaption(s); }
  int NumGlyphs() const { return FButton->NumGlyphs; }
  void SetNumGlyphs(int n) { FButton->NumGlyphs = n; FButton->Invalidate(); }
  // The control that gets focus after a press. It is cleared when that component is removed.
  host::TWinControl* FocusControl = nullptr;
  // Raised on a left mouse press, not on release.
  host::TNotifyEvent OnClick;
  void Setup() { FButton->SetUp(); }
protected:
  void WMSize(TMessage& m) override;
  void Notification(host::TComponent* c, host::TOperation op) override;
  void CreateButton();
  void AdjustWinSize();
  void BtnMouseDown(host::TObject* sender, host::TMouseButton b, host::TShiftState s, int x, int y);
private:
  TDodIzadoZoruvu* FButton = nullptr;
  // The width the holder forces on itself in AdjustWinSize, whatever width SetBounds asks for.
  int FButtonWidth = 16;
};

class TLorEditBtn : public TLorEdit {
public:
  explicit TLorEditBtn(host::TComponent* owner) : TLorEdit(owner) {}
  void Create() override;
  ~TLorEditBtn() override;
  void Loaded() override;

  TEditButton* Button() const { return FButton; }
  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TButtonStyle v);
  int GetButtonWidth() const;
  void SetButtonWidth(int w);
  AnsiString ButtonHint() const { return FButtonHint; }
  void SetButtonHint(const AnsiString& s);
  AnsiString ButtonCaption() const { return FButton->ButtonCaption(); }
  void SetButtonCaption(const AnsiString& s) { FButton->SetButtonCaption(s); }
  host::TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(host::TBitmap* b) { FButton->SetGlyph(b); }
  // When false, typing, Delete, cut and paste are ignored, but the button still works.
  bool EditorEnabled = true;
  bool Etched() const { return FEtched; }
  void SetEtched(bool v);
  bool Flat() const { return FFlatBtn; }
  void SetFlat(bool v);
  void SetReadOnly(bool v);   // hides the host setter: the button follows it
  int UnitSpace() const { return FUnitSpace; }
  void SetUnitSpace(int v);
  // Raised by the base BtnClick; the unit edit's override raises it before showing its menu.
  host::TNotifyEvent OnClickBtn;
  // One byte per part, highest first, as Version prints it.
  unsigned GetVersionNr() const { return 0x01030207; }
  AnsiString Version() const;
  // Accepts a stored value and ignores it; Version always comes from GetVersionNr.
  void SetVersion(const AnsiString&) {}   // stored forms may carry it
  // Reached by a left press on the button and by F4.
  virtual void BtnClick();
  void SetEditRect();
  void ResizeControl();
  // The smallest height ResizeControl allows, measured from the current font.
  int GetMinHeight();

protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void DoEnter() override;
  void WMKeyDown(TMessage& m) override;
  void WMChar(TMessage& m) override;
  void WMCut(TMessage& m) override;
  void WMPaste(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void CMEnter(TMessage& m) override;
  void CMExit(TMessage& m) override;
  void CMEnabledChanged(TMessage& m) override;
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  void DrawBorders();
  void UpdateButtonEnabled();

  TEditButton* FButton = nullptr;
  bool FFlatBtn = false, FEtched = false, FHot = false;
  AnsiString FButtonHint;
  TButtonStyle FButtonStyle = bsButton;
  // Pixels reserved between the typed text and the button. It is 0 in TLorEditBtn and 20 in the
  // unit edit.
  int FUnitSpace = 0;
};

using TUnitChangeEvent = std::function<void(host::TObject* sender, const AnsiString& NewUnit)>;

class TUnitLorEditBtn : public TLorEditBtn {
public:
  explicit TUnitLorEditBtn(host::TComponent* owner) : TLorEditBtn(owner) {}
  void Create() override;
  ~TUnitLorEditBtn() override;
  // Its order gives the menu's command ids: item i has id i + 1.
  host::TStringList* Units() const { return FUnits; }
  // Copies the given strings; the edit keeps its own list.
  void SetUnits(host::TStrings* s) { FUnits->Assign(s); }
  AnsiString UnitID() const { return FUnitID; }
  void SetUnitID(const AnsiString& s);
  TUnitChangeEvent OnUnitChanged;
  void BtnClick() override;
  // nullptr until the button is first clicked.
  host::TPopupMenu* UnitMenu() const { return FMenu; }
protected:
  void Paint() override;
  void WMCommand(TMessage& m) override;
private:
  // Created in Create and deleted by the destructor.
  host::TStringList* FUnits = nullptr;
  AnsiString FUnitID;
  host::TPopupMenu* FMenu = nullptr;
};

}  // namespace edit
