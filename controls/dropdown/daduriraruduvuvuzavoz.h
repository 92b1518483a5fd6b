// The calculator: its keypad control (the button panel with its buttons and
// their look), its evaluation (an immediate-execution calculator over an
// extended-precision accumulator) and the calculator drop-down that hosts
// both, its edit showing the display.
#pragma once
#include <cstdint>
#include <string>

#include "controls/dropdown/dorireruvuvovazer.h"
#include "host/forms/Controls.h"
#include "host/forms/Graphics.h"

namespace dropdown {

using host::AnsiString;
using host::TColor;

enum TButtonPanelType : std::uint8_t { plCalculator, plCustom };

class TButtonItem : public host::TCollectionItem {
public:
  explicit TButtonItem(host::TCollection* collection);
  ~TButtonItem() override;
  void Assign(host::TPersistent* source) override;
  host::TRect GetRect() const { return host::TRect{Left, Top, Left + Width, Top + Height}; }
  host::TPicture* Image() const { return FImage; }
  void SetImage(host::TPicture* v) { FImage->Assign(v); }

  AnsiString Caption;
  int ImageIndex = -1;
  bool Enabled = true;
  int Tag = 0;
  int Height = 0, Left = 0, Width = 0, Top = 0;
  AnsiString Name;
  TColor CaptionColor = host::clWhite;
  bool Special = false;

private:
  host::TPicture* FImage = nullptr;
};

using TButtonItems = host::TCollectionOf<TButtonItem>;

class TButtonAppearance : public host::TPersistent {
public:
  TButtonAppearance();
  ~TButtonAppearance() override;
  TButtonAppearance(const TButtonAppearance&) = delete;
  TButtonAppearance& operator=(const TButtonAppearance&) = delete;
  void Assign(host::TPersistent* source) override;
  void Changed() { if (OnChange) OnChange(this); }
  host::TNotifyEvent OnChange;

#define LOR_COLOR_PROPERTY(Name, Initial)                        \
  TColor Get##Name() const { return F##Name; }                   \
  void Set##Name(TColor v) {                                     \
    if (F##Name == v) return;                                    \
    F##Name = v;                                                 \
    Changed();                                                   \
  }                                                              \
                                                                 \
private:                                                         \
  TColor F##Name = Initial;                                      \
                                                                 \
public:
  LOR_COLOR_PROPERTY(BorderColor, 0x000000)
  LOR_COLOR_PROPERTY(BorderColorHot, 0x000000)
  LOR_COLOR_PROPERTY(BorderColorDown, 0x000000)
  LOR_COLOR_PROPERTY(BorderColorChecked, 0xFF0000)
  LOR_COLOR_PROPERTY(Color, 0x9A915F)
  LOR_COLOR_PROPERTY(ColorTo, 0xB0A170)
  LOR_COLOR_PROPERTY(ColorDown, 0x4B2F08)
  LOR_COLOR_PROPERTY(ColorDownTo, 0xADB514)
  LOR_COLOR_PROPERTY(ColorHot, 0x9F6F1C)
  LOR_COLOR_PROPERTY(ColorHotTo, 0xD5C244)
  LOR_COLOR_PROPERTY(ColorCheckedTo, 0)
  LOR_COLOR_PROPERTY(ColorDisabled, 0)
  LOR_COLOR_PROPERTY(ColorDisabledTo, 0)
  LOR_COLOR_PROPERTY(ColorChecked, 0)
  LOR_COLOR_PROPERTY(TextColor, 0x000000)
  LOR_COLOR_PROPERTY(SpecialTextColor, 0x000080)
#undef LOR_COLOR_PROPERTY

  host::TFont* Font() const { return FFont; }
  void SetFont(host::TFont* v) { FFont->Assign(v); }
  TColor ShineColor = host::clWhite;
  TColor GlowColorHot = 0xD5C244;
  TColor GlowColorDown = 0xD5C244;

private:
  host::TFont* FFont = nullptr;
};

using TButtonClickEvent = std::function<void(host::TObject* sender, int index)>;

class TCustomButtonPanel : public host::TCustomControl {
public:
  explicit TCustomButtonPanel(host::TComponent* owner);
  void Create() override;
  ~TCustomButtonPanel() override;
  void Loaded() override;

  TButtonItems* Buttons() const { return FButtons; }
  void SetButtons(TButtonItems* v) { FButtons->Assign(v); }
  TButtonAppearance* ButtonAppearance() const { return FButtonAppearance; }
  void SetButtonAppearance(TButtonAppearance* v) { FButtonAppearance->Assign(v); }
  TItemLayout ButtonLayout() const { return FButtonLayout; }
  void SetButtonLayout(TItemLayout v) { FButtonLayout = v; }
  TButtonPanelType ButtonPanelType() const { return FButtonPanelType; }
  void SetButtonPanelType(TButtonPanelType v);
  int ButtonOffSetX() const { return FButtonOffSetX; }
  void SetButtonOffSetX(int v);
  int ButtonOffSetY() const { return FButtonOffSetY; }
  void SetButtonOffSetY(int v);
  int CaptionGap() const { return FCaptionGap; }
  void SetCaptionGap(int v);
  TDorIreruvUvovAzer* LorDropDown() const { return FLorDropDown; }
  void SetLorDropDown(TDorIreruvUvovAzer* v) { FLorDropDown = v; }
  // Pictures by a button's ImageIndex where it has no picture of its own.
  host::TCustomImageList* Images() const { return FImages; }
  void SetImages(host::TCustomImageList* v);
  host::TCustomEdit* Edit() const { return FEdit; }
  void SetEdit(host::TCustomEdit* v);
  TSelectionColorStyle ItemColorStyle() const { return FItemColorStyle; }
  void SetItemColorStyle(TSelectionColorStyle v) { FItemColorStyle = v; }
  TButtonClickEvent OnButtonClick;

  virtual void DrawButton(int index, host::TCanvas* canvas);
  virtual host::TRect GetInnerRect();
  virtual void GetMaxButtonSize(host::TSize& size);
  virtual void ClearButtons() { FButtons->Clear(); }
  virtual void ReInitialize();
  virtual void Initialize();
  virtual void ArrangeButtons();
  virtual void InvalidateButton(int index);
  virtual void ButtonClick(int index) { if (OnButtonClick) OnButtonClick(this, index); }

  host::TRect GetButtonRect(int index) const;
  int ButtonAtPos(int x, int y) const;
  void SetButtonHot(int index);
  void SetButtonDown(int index);
  int HotIndex() const { return FHotIndex; }
  int DownIndex() const { return FDownIndex; }
  void DrawButtons(host::TCanvas* canvas, bool all);

protected:
  void Notification(host::TComponent* c, host::TOperation op) override;
  void Paint() override;
  void WMSize(host::TMessage& m) override;
  void WMGetDlgCode(host::TMessage& m) override;
  void CMMouseLeave(host::TMessage& m) override;
  void MouseDown(host::TMouseButton button, host::TShiftState shift, int x, int y) override;
  void MouseMove(host::TShiftState shift, int x, int y) override;
  void MouseUp(host::TMouseButton button, host::TShiftState shift, int x, int y) override;

private:
  bool Valid(int index) const { return index >= 0 && index < FButtons->Count(); }
  void DrawFace(host::TCanvas* canvas, const host::TRect& r, int state);
  void DrawContent(host::TCanvas* canvas, TButtonItem* item);
  void DrawButtonNow(int index);

  TButtonItems* FButtons = nullptr;
  TItemLayout FButtonLayout = ilCaptionRight;
  int FHotIndex = -1;
  int FInnerMarginX = 8, FInnerMarginY = 8;
  int FButtonOffSetX = 4, FButtonOffSetY = 4;
  int FCaptionGap = 0;
  TButtonPanelType FButtonPanelType = plCalculator;
  TButtonAppearance* FButtonAppearance = nullptr;
  int FDownIndex = -1;
  TDorIreruvUvovAzer* FLorDropDown = nullptr;
  host::TCustomImageList* FImages = nullptr;
  host::TCustomEdit* FEdit = nullptr;
  TSelectionColorStyle FItemColorStyle = scCustom;
};

class TLorButtonPanel : public TCustomButtonPanel {
public:
  using TCustomButtonPanel::TCustomButtonPanel;
};

// The keypad's button codes (each button's Tag).
enum TCalcTag : int {
  ctAdd = 10, ctSubtract = 11, ctMultiply = 12, ctDivide = 13, ctSign = 14, ctPoint = 15, ctClear = 16,
  ctEquals = 17, ctPercent = 18, ctBlank = 30, ctBack = 31, ctClearEntry = 32, ctMemoryClear = 33,
  ctMemoryRecall = 34, ctMemoryStore = 35, ctMemoryAdd = 36, ctSqrt = 37, ctReciprocal = 38,
};

// The calculator's evaluation: the display text, the operand being typed,
// the accumulator and the memory. Immediate execution, no precedence.
//
// The operand being typed is kept as its typed digits, so the display may
// round it to Precision decimals while the value keeps every digit and its
// sign; a shown result is read back from the display (thousands separators
// removed), as the user sees it.
class TCalculator {
public:
  TCalculator() { SetText("0"); }
  // The display as the edit shows it, and the number it stands for (0 for
  // "Error" or a text that is no number).
  const AnsiString& Text() const { return FText; }
  void SetText(const AnsiString& text);
  long double DisplayValue() const;
  double GetValue() const { return double(DisplayValue()); }
  void SetValue(double v);
  void SetFloat(long double v);

  int Precision() const { return FPrecision; }
  void SetPrecision(int v);
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  void SetShowThousandSeparator(bool v);
  int MaxLength = 0;

  long double Accumulator() const { return FAccumulator; }
  long double Memory() const { return FMemory; }
  void SetMemory(long double v) { FMemory = v; }
  // The next digit starts a new number (after an operator, "=" or opening).
  bool NewNumber() const { return FNewNumber; }
  int PendingOperator() const { return FPending; }

  // A keypad button by its tag; false when the click is ignored (a full
  // display refuses digits, sign and point).
  bool Click(int tag);
  // A character typed while the calculator has the keyboard: digits, the
  // decimal separator, + - * / = % , Enter and "C". False when not its key.
  bool KeyPress(char key);
  // The Backspace key: the last typed character goes.
  void BackKey();
  // Opening the popup: the next digit starts a new number.
  void StartNewNumber() { FNewNumber = true; FEntry.clear(); }

  void DoPlus() { DoCalc(); FPending = 0; }
  void DoMin() { DoCalc(); FPending = 2; }
  void DoMul() { DoCalc(); FPending = 1; }
  void DoDiv() { DoCalc(); FPending = 3; }
  void DoCalc();
  void DoEq();
  void DoPerc();
  void CalcResult() { DoEq(); }
  void Clear();

private:
  AnsiString Show(long double v) const;
  AnsiString ShowEntry() const;
  void SetEntry(std::string entry);
  void ShowError();
  void ShowResult(long double v);
  bool Full() const { return MaxLength > 0 && int(FText.size()) >= MaxLength; }
  std::string EditableDigits() const;

  AnsiString FText = "0";
  std::string FEntry;  // typed operand: optional "-", digits, optional "." and digits
  bool FNewNumber = false;
  long double FAccumulator = 0;
  int FPending = -1;
  long double FMemory = 0;
  int FPrecision = 2;
  bool FShowThousandSeparator = false;
};

// The calculator drop-down: a drop-down edit for a number whose popup is the
// keypad. The edit's text is the calculator's display; keys typed in the
// edit or the popup and keypad clicks drive the same evaluation.
class TDadUriraruduvUvuzavoz : public TDorIreruvUvovAzer {
public:
  explicit TDadUriraruduvUvuzavoz(host::TComponent* owner) : TDorIreruvUvovAzer(owner) {}
  void Create() override;
  ~TDadUriraruduvUvuzavoz() override;

  // The base's Precision, which the display also rounds to.
  void SetPrecision(int v);
  bool ShowThousandSeparator() const { return FShowThousandSeparator; }
  void SetShowThousandSeparator(bool v);
  TButtonAppearance* CalcButtonAppearance() const { return FCalcButtonAppearance; }
  void SetCalcButtonAppearance(TButtonAppearance* v) { FCalcButtonAppearance->Assign(v); }
  TCustomButtonPanel* ButtonPanel() const { return FPanel; }
  const TCalculator& Calculator() const { return FCalc; }

  // The display's number (0 for "Error" or a text that is none), and a
  // value written as "%g" would write it.
  double GetValue();
  void SetValue(double v);
  // Finishes a pending calculation; the grid calls it when editing ends.
  void CalcResult();
  // Called at the start of every keypad click and popup key: a hook.
  virtual void CalcChange() {}
  void DoPlus() { Calc([this] { FCalc.DoPlus(); }); }
  void DoMin() { Calc([this] { FCalc.DoMin(); }); }
  void DoMul() { Calc([this] { FCalc.DoMul(); }); }
  void DoDiv() { Calc([this] { FCalc.DoDiv(); }); }
  void DoEq() { Calc([this] { FCalc.DoEq(); }); }
  void DoPerc() { Calc([this] { FCalc.DoPerc(); }); }
  void OnLorButtonClick(host::TObject* Sender, int Index);

  void CreateDropDownForm() override;
  void BeforeDropDown() override;
  void DoHideDropDown(bool Cancelled) override;
  void OnDropDownFormKeyPress(char& Key) override;
  void OnDropDownFormKeyDown(WORD& Key, TShiftState Shift) override;
  // The keypad in the popup may hold the focus: its keys are the popup's.
  void OnDropDownControlKeyPress(host::TObject* Sender, char& Key) override;
  void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) override;
  void SetComponentStyle(common::TQORStyle style) override;
  void KeyPress(char& Key) override;

protected:
  void WMKeyDown(TMessage& m) override;
  void CMEnter(TMessage& m) override;
  void WMChar(TMessage& m) override;

private:
  // The edit's text is taken over by the calculator when someone else wrote
  // it (typing at the caret, the program), and the calculator's display is
  // written back when an action changed it.
  void Pull();
  void Push();
  template <class F>
  void Calc(F&& action) {
    Pull();
    AnsiString before = FCalc.Text();
    action();
    if (FCalc.Text() != before) Push();
  }
  void HandleKeyPress(char& Key);
  void CalcKeyPress(char& Key);
  bool CaretAtEnd();

  TCustomButtonPanel* FPanel = nullptr;
  TButtonAppearance* FCalcButtonAppearance = nullptr;
  TCalculator FCalc;
  TCalculator FOpenCalc;        // the calculator when the popup opened
  AnsiString FShown;            // the text last written into the edit
  bool FFirstUse = true;
  bool FCharSeen = false;       // the character in hand went through CalcKeyPress
  bool FShowThousandSeparator = false;
};

}  // namespace dropdown
