// The edit with a button inside its right edge (TDazEditBtn, its button
// holder TDazEditButton with this module's TDodIzadoZoruvu) and the unit
// edit TDazUnitEditBtn, whose button opens a menu of units and which shows
// the chosen unit left of the button. The button acts when it is pressed,
// not when it is released.
#pragma once
#include <functional>

#include "host/forms/Buttons.h"
#include "host/forms/Menus.h"
#include "host/forms/StdCtrls.h"

namespace grid {

// The least height an edit needs for a font: the font's height and a
// quarter of the smaller of it and the screen font's height.
int EditMinHeight(host::TFont* font);

// Puts a button inside an edit's right edge, over the edit's own border.
void PlaceEditButton(host::TWinControl* edit, host::TControl* button, int buttonWidth, bool border);

// The speed button of the edits' button holder; distinct from the edit
// controls' class of the same name.
class TDodIzadoZoruvu : public host::TSpeedButton {
public:
  explicit TDodIzadoZoruvu(host::TComponent* owner) : host::TSpeedButton(owner) {}
  bool IsWinXP = false;
  bool Hot() const { return FHot; }
protected:
  void Paint() override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
private:
  bool FHot = false;
};

class TDazEditButton : public host::TWinControl {
public:
  explicit TDazEditButton(host::TComponent* owner) : host::TWinControl(owner) {}
  void Create() override;

  host::TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(host::TBitmap* b) { FButton->SetGlyph(b); }
  host::AnsiString ButtonCaption() const { return FButton->Caption(); }
  void SetButtonCaption(const host::AnsiString& s) { FButton->SetCaption(s); }
  int NumGlyphs() const { return FButton->NumGlyphs; }
  void SetNumGlyphs(int n) { FButton->NumGlyphs = n; FButton->Invalidate(); }
  bool Flat() const { return FButton->Flat(); }
  void SetFlat(bool v) { FButton->SetFlat(v); }
  host::TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(host::TWinControl* c);
  TDodIzadoZoruvu* Button() const { return FButton; }
  // Run when the button is pressed (the owning edit's BtnClick).
  host::TNotifyEvent ClickCallback;

  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;
  void AdjustSize(int& w, int& h);
  void BtnMouseDown(host::TObject* sender, host::TMouseButton b, host::TShiftState s, int x, int y);

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;
  void WMSize(host::TMessage& m) override;
  TDodIzadoZoruvu* FButton = nullptr;
  host::TWinControl* FFocusControl = nullptr;
};

class TDazEditBtn : public host::TCustomEdit {
public:
  explicit TDazEditBtn(host::TComponent* owner) : host::TCustomEdit(owner) {}
  void Create() override;
  ~TDazEditBtn() override;

  int ButtonWidth() const { return FButton ? FButton->Width() : 0; }
  void SetButtonWidth(int w);
  bool EditorEnabled = true;
  host::TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(host::TBitmap* b) { FButton->SetGlyph(b); }
  host::AnsiString ButtonCaption() const { return FButton->ButtonCaption(); }
  void SetButtonCaption(const host::AnsiString& s) { FButton->SetButtonCaption(s); }
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool v);
  bool RightAlign() const { return FRightAlign; }
  void SetRightAlign(bool v);
  host::TNotifyEvent OnClickBtn;
  TDazEditButton* ButtonHolder() const { return FButton; }

  virtual void BtnClick(host::TObject* sender);
  virtual void SetEditRect();
  int GetMinHeight();

protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void WMChar(host::TMessage& m) override;
  void WMPaste(host::TMessage& m) override;
  void WMCut(host::TMessage& m) override;
  void WMSize(host::TMessage& m) override;
  void CMEnter(host::TMessage& m) override;

  TDazEditButton* FButton = nullptr;
  int FUnitWidth = 0;
  bool FRightAlign = false;
  bool FIsWinXP = false;
};

class TDazUnitEditBtn : public TDazEditBtn {
public:
  explicit TDazUnitEditBtn(host::TComponent* owner) : TDazEditBtn(owner) {}
  void Create() override;
  ~TDazUnitEditBtn() override;

  host::TStringList* Units() const { return FUnits; }
  void SetUnits(host::TStrings* s);
  const host::AnsiString& UnitID() const { return FUnitID; }
  void SetUnitID(const host::AnsiString& s);
  int UnitSpace() const { return FUnitWidth; }
  void SetUnitSpace(int w);
  host::TPopupMenu* UnitMenu() const { return FMenu; }
  // Where the unit is drawn (client coordinates).
  host::TRect UnitRect() const;

  void BtnClick(host::TObject* sender) override;

protected:
  void Paint() override;
  void WMCommand(host::TMessage& m) override;
  host::TStringList* FUnits = nullptr;
  host::AnsiString FUnitID;
  host::TPopupMenu* FMenu = nullptr;
};

}  // namespace grid
