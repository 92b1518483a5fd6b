// TDazSpinEdit: a masked edit with two arrow buttons inside its right edge
// that step an integer, a float, a date or a time, by click, by holding a
// button (400 ms, then every 100 ms), by the arrow and page keys, within
// optional bounds (equal bounds mean none). The buttons are a
// TDazSpinButton holding two repeating TDivIderuDeduzOrazaz.
//
// A step never leaves the value's range: an integer stops at the bounds, or
// at the ends of the integer range when there are none, instead of wrapping
// through overflow; a month or year step from a day the target month lacks
// lands on that month's last day; a time step wraps within the day both
// ways, so 23:59 + 1 minute is 0:00 of the same day and not the next day.
#pragma once
#include "host/forms/Buttons.h"
#include "host/forms/Mask.h"
#include "host/forms/Timer.h"

namespace grid {

enum TSpinDirection { spVertical, spHorizontal };
enum TDazSpinType { sptNormal, sptFloat, sptDate, sptTime };
enum TEditAlign { eaLeft, eaRight, eaCenter };

// One arrow button: it clicks again while held, after 400 ms and then every
// 100 ms, as long as it is down and holds the mouse.
class TDivIderuDeduzOrazaz : public host::TSpeedButton {
public:
  explicit TDivIderuDeduzOrazaz(host::TComponent* owner) : host::TSpeedButton(owner) {}
  ~TDivIderuDeduzOrazaz() override;
  int ArrowKind = 2;          // 0 left, 1 right, 2 up, 3 down
  bool IsWinXP = false;
  bool Transparent = false;
  bool AllowRepeat = false;   // the repeat permission the spin button grants
  bool FocusMark = false;     // the keyboard focus mark of the spin button
  host::TTimer* RepeatTimer() const { return FRepeatTimer; }
protected:
  void Paint() override;
  void MouseDown(host::TMouseButton b, host::TShiftState s, int x, int y) override;
  void MouseUp(host::TMouseButton b, host::TShiftState s, int x, int y) override;
  void CMMouseEnter(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
private:
  void TimerExpired(host::TObject* sender);
  host::TTimer* FRepeatTimer = nullptr;
  bool FHot = false;
};

class TDazSpinButton : public host::TWinControl {
public:
  explicit TDazSpinButton(host::TComponent* owner) : host::TWinControl(owner) {}
  void Create() override;

  TSpinDirection Direction() const { return FDirection; }
  void SetDirection(TSpinDirection d);
  host::TBitmap* UpGlyph() const { return FUpButton->Glyph(); }
  void SetUpGlyph(host::TBitmap* b);
  host::TBitmap* DownGlyph() const { return FDownButton->Glyph(); }
  void SetDownGlyph(host::TBitmap* b);
  int UpNumGlyphs = 1, DownNumGlyphs = 1;
  host::TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(host::TWinControl* c);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool v);
  TDivIderuDeduzOrazaz* UpButton() const { return FUpButton; }
  TDivIderuDeduzOrazaz* DownButton() const { return FDownButton; }
  host::TNotifyEvent OnUpClick, OnDownClick;

  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;

protected:
  void Notification(host::TComponent* comp, host::TOperation op) override;
  void WMSize(host::TMessage& m) override;
  void WMSetFocus(host::TMessage& m) override;
  void WMKillFocus(host::TMessage& m) override;
  void WMGetDlgCode(host::TMessage& m) override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void AdjustSize(int& w, int& h);
  void BtnClick(host::TObject* sender);
  void BtnMouseDown(host::TObject* sender, host::TMouseButton b, host::TShiftState s, int x, int y);
  void SetFocusBtn(TDivIderuDeduzOrazaz* btn);

  TDivIderuDeduzOrazaz* FUpButton = nullptr;
  TDivIderuDeduzOrazaz* FDownButton = nullptr;
  TDivIderuDeduzOrazaz* FFocusedButton = nullptr;
  host::TWinControl* FFocusControl = nullptr;
  TSpinDirection FDirection = spVertical;
  bool FIsWinXP = false;
};

// Arrow glyphs drawn here: the library has no resource bitmaps.
void MakeSpinGlyph(host::TBitmap* b, bool up);

class TDazSpinEdit : public host::TCustomMaskEdit {
public:
  explicit TDazSpinEdit(host::TComponent* owner) : host::TCustomMaskEdit(owner) {}
  void Create() override;
  ~TDazSpinEdit() override;

  TDazSpinType SpinType() const { return FSpinType; }
  void SetSpinType(TDazSpinType t);
  int Value() const;
  void SetValue(int v);
  int MinValue = 0, MaxValue = 100, Increment = 1;
  double FloatValue() const;
  void SetFloatValue(double v);
  double MinFloatValue = 0, MaxFloatValue = 100, IncrementFloat = 0.1;
  int Precision = 0;
  host::TDateTime DateValue() const;
  void SetDateValue(host::TDateTime v);
  host::TDateTime TimeValue() const;
  void SetTimeValue(host::TDateTime v);
  host::TDateTime MinDateValue = 0, MaxDateValue = 0;
  bool ShowSeconds = true;
  int IncrementHours = 1, IncrementMinutes = 1, IncrementSeconds = 1;
  TSpinDirection Direction() const { return FButton ? FButton->Direction() : spVertical; }
  void SetDirection(TSpinDirection d);
  TEditAlign EditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign a);
  bool EditorEnabled = true;
  bool ReturnIsTab = false;
  bool ExcelStyleDecimalSeparator = false;
  bool SpinFlat() const { return FSpinFlat; }
  void SetSpinFlat(bool v);
  bool SpinTransparent() const { return FSpinTransparent; }
  void SetSpinTransparent(bool v);
  bool IsWinXP() const { return FIsWinXP; }
  void SetIsWinXP(bool v);
  TDazSpinButton* Button() const { return FButton; }

  int CheckValue(long long v) const;
  double CheckFloatValue(double v) const;
  host::TDateTime CheckDateValue(host::TDateTime v) const;
  int GetMinHeight();

  virtual void DoInc(bool page);
  virtual void DoDec(bool page);
  virtual bool IsValidChar(char& key);
  virtual void UpClick(host::TObject* sender) { (void)sender; DoInc(false); }
  virtual void DownClick(host::TObject* sender) { (void)sender; DoDec(false); }

  void Loaded() override;

protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
  void KeyPress(char& key) override;
  void WMKeyDown(host::TMessage& m) override;
  void WMChar(host::TMessage& m) override;
  void WMPaste(host::TMessage& m) override;
  void WMCut(host::TMessage& m) override;
  void WMSize(host::TMessage& m) override;
  void CMEnter(host::TMessage& m) override;
  void CMExit(host::TMessage& m) override;
  void SetEditRect();
  void Step(int sign, bool page);
  host::TDateTime StepDate(host::TDateTime d, int sign) const;
  host::TDateTime StepTime(host::TDateTime t, int sign) const;
  void ShowTime(host::TDateTime t);

  TDazSpinButton* FButton = nullptr;
  TDazSpinType FSpinType = sptNormal;
  TEditAlign FEditAlign = eaLeft;
  host::TDateTime FDateValue = 0, FTimeValue = 0;
  bool FSpinFlat = false, FSpinTransparent = false, FIsWinXP = false;
  bool FMonthFirst = false;   // the date order of the last date step
};

// The spin edit that lets its mask be set.
class TDezEvarAzozOviz : public TDazSpinEdit {
public:
  explicit TDezEvarAzozOviz(host::TComponent* owner) : TDazSpinEdit(owner) {}
};

}  // namespace grid
