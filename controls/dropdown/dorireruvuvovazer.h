// DorIreruvUvovAzer: the drop-down edit every picker and the grid's drop-down
// cell editors stand on. A typed single-line edit with a button at its right
// edge; the button (or F4, Alt+Down) shows a borderless popup form owned by
// the edit's form, which hosts the picker's centre control between optional
// header and footer bands. The popup closes on Enter (kept), Escape
// (cancelled: the value held at opening comes back) or when it loses
// activation, and cannot reopen within 250 ms of that.
//
// Files: dorireruvuvovazer.cpp (construction, settings, layout, painting of
// the non-editable look), dorireruvuvovazerpopup.cpp (the popup form,
// opening, placement and closing), dorireruvuvovazerkeys.cpp (keys, mouse,
// wheel and the entry points the grid calls), dorireruvuvovazerinput.cpp
// (typed input: text, prefix and suffix, numbers), dorireruvuvovazerlooks.cpp
// (flat and etched borders, selection colours, the 13 looks),
// dorireruvuvovazerbutton.cpp (the drop-down button area).
#pragma once
#include <functional>

#include "controls/common/celldraw.h"
#include "controls/common/lorstyleif.h"
#include "controls/dropdown/dropdownlooks.h"
#include "controls/dropdown/dropdowntypes.h"
#include "controls/edit/loredittyped.h"
#include "host/forms/Buttons.h"
#include "host/forms/Forms.h"
#include "host/forms/ImgList.h"
#include "host/forms/Mask.h"


namespace dropdown {

using host::TMessage;
using host::TRect;
using host::TShiftState;
using host::WORD;
using common::TGradientPart;
using common::TQORStyle;

enum TDropPosition { dpAuto, dpDown, dpUp };
enum TButtonStyle { bsButton, bsDropDown };
// The same twelve values in the same order as the typed edit's TLorEditType.
enum TDropDownEditType {
  etString, etNumeric, etFloat, etUppercase, etMixedCase, etLowerCase, etPassword, etMoney, etRange, etHex,
  etAlphaNumeric, etValidChars
};

using TDropDown = std::function<void(host::TObject* Sender, bool& acceptdrop)>;
using TDropUp = std::function<void(host::TObject* Sender, bool Cancelled)>;
using TClipboardEvent = std::function<void(host::TObject* Sender, const AnsiString& value, bool& allow)>;

class TDorIreruvUvovAzer;
class TItemAppearance;
class TLorHeader;
class TLorFooter;

// The milliseconds within which a popup that just lost activation cannot be
// reopened by the button: the press that closed it must not open it again.
inline constexpr unsigned DropDownReopenGuardMs = 250;
inline constexpr int DropDownMinWidth = 80, DropDownMinHeight = 50;

// The popup window: borderless, top-level, owned by the edit's form.
class TDropDownForm : public host::TForm {
public:
  explicit TDropDownForm(host::TComponent* owner) : host::TForm(owner) {}
  void Create() override;

  void SetLorDropDown(TDorIreruvUvovAzer* v) { FLorDropDown = v; }
  TDorIreruvUvovAzer* LorDropDown() const { return FLorDropDown; }
  // Creates the bands the looks ask for, binds and shows or hides them.
  void InitializeAndUpdate();
  virtual void UpdateSize() {}
  void SetBounds(int left, int top, int width, int height) override;

  std::uint32_t HideTick = 0;
  bool Shadow = true;
  bool Sizeable = false;
  bool CancelOnDeactivate = true;
  // The size below which the user cannot shrink it (0: none).
  int MinWidth = 0, MinHeight = 0;
  host::TNotifyEvent OnSizing;
  TLorHeader* Header() const { return FHeader; }
  TLorFooter* Footer() const { return FFooter; }

protected:
  void CreateParams(host::TCreateParams& params) override;
  void AdjustClientRect(TRect& rect) override;
  void Paint() override;
  void PaintWindow(host::HDC dc) override;
  void WMActivate(TMessage& m) override;
  void WMNCHitTest(TMessage& m) override;
  void WMGetDlgCode(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void Dispatch(TMessage& m) override;
  void WMSizing(TMessage& m);

  TLorHeader* FHeader = nullptr;
  TLorFooter* FFooter = nullptr;
  TDorIreruvUvovAzer* FLorDropDown = nullptr;
};

// The speed button inside the button area.
class TLorDropDownSpeedButton : public host::TSpeedButton {
public:
  explicit TLorDropDownSpeedButton(host::TComponent* owner) : host::TSpeedButton(owner) {}
  void Create() override;
  bool Etched() const { return FEtched; }
  void SetEtched(bool v);
  bool Focused() const { return FFocused; }
  void SetFocused(bool v);
  TButtonStyle ButtonStyle() const { return FButtonStyle; }
  void SetButtonStyle(TButtonStyle v);
  void SetUp() { ForceUp = true; }
  bool ForceUp = false;
  bool Themed = false;
  bool Hot = false;
  TDorIreruvUvovAzer* DropDown = nullptr;   // the edit whose state decides Enabled
protected:
  void Paint() override;
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  bool FEtched = false, FFocused = false;
  TButtonStyle FButtonStyle = bsDropDown;
};

// The button area at the right edge of the edit: opens on the press.
class TDropDownEditButton : public host::TWinControl {
public:
  explicit TDropDownEditButton(host::TComponent* owner) : host::TWinControl(owner) {}
  void Create() override;
  void SetBounds(int left, int top, int width, int height) override;
  void Loaded() override;
  void Setup();
  TLorDropDownSpeedButton* Button() const { return FButton; }
  host::TBitmap* Glyph() const { return FButton->Glyph(); }
  void SetGlyph(host::TBitmap* b) { FButton->SetGlyph(b); }
  AnsiString ButtonCaption() const { return FButton->GetText(); }
  void SetButtonCaption(const AnsiString& s) { FButton->SetText(s); }
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int w) { FButtonWidth = w; }
  host::TWinControl* FocusControl = nullptr;
  host::TNotifyEvent OnClick;
protected:
  void WMSize(TMessage& m) override;
  void Notification(host::TComponent* c, host::TOperation op) override;
  void BtnMouseDown(host::TObject* sender, host::TMouseButton b, TShiftState s, int x, int y);
  TLorDropDownSpeedButton* FButton = nullptr;
  int FButtonWidth = 16;
};

class TDorIreruvUvovAzer : public host::TCustomMaskEdit, public common::IQORStyle, public IDropDownBandHost,
                           public edit::ITypedInput {
public:
  explicit TDorIreruvUvovAzer(host::TComponent* owner) : host::TCustomMaskEdit(owner) {}
  void Create() override;
  ~TDorIreruvUvovAzer() override;
  void BeforeDestruction() override;
  void Loaded() override;

  // ---- the popup's life cycle (virtual: the pickers override them) ----
  virtual void CreateDropDownForm();
  virtual void CreateDropDownButton();
  virtual void UpdateDropDownButton();
  virtual void BeforeDropDown();
  virtual void AfterDropDown();
  virtual void DoShowDropDown();
  virtual void SetCenterControl();
  virtual void UpdateDropDownSize();
  virtual void DoHideDropDown(bool Cancelled);
  virtual void OnHideDropDown();
  virtual void OnDestroyDropDownForm() {}
  virtual void OnDropDownFormMouseWheelDown(TShiftState Shift, host::TPoint MousePos, bool& Handled);
  virtual void OnDropDownFormMouseWheelUp(TShiftState Shift, host::TPoint MousePos, bool& Handled);
  virtual void OnDropDownFormKeyPress(char& Key);
  virtual void OnDropDownFormKeyDown(WORD& Key, TShiftState Shift);
  virtual void OnDropDownFormKeyUp(WORD& Key, TShiftState Shift);
  virtual void OnDropDownControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift);
  virtual void OnDropDownControlKeyUp(host::TObject* Sender, WORD& Key, TShiftState Shift);
  virtual void OnDropDownControlKeyPress(host::TObject* Sender, char& Key);
  virtual void OnDropDownSizing() {}
  virtual void HandleMouseWheelDown() {}
  virtual void HandleMouseWheelUp() {}
  virtual void DrawBackGround();
  virtual void SetEditRect();
  virtual void ResizeControl();
  // The writer of Text: formats by the edit type, adds prefix and suffix,
  // and remembers the value as RevertText.
  void SetText(const AnsiString& Value) override;
  virtual void SetSelectionColorStyle(TSelectionColorStyle Value);
  virtual void DrawSelectionBackground(host::TCanvas* Canvas, TRect R, TColor BkgColor, TGradientPart Part);
  virtual void DrawGradientBackground(host::TCanvas* Canvas, TColor FromColor, TColor ToColor, int Steps, TRect R,
                                      TGradientDirection Direction);
  void SetComponentStyle(TQORStyle AStyle) override;
  TQORStyle GetComponentStyle() const { return FComponentStyle; }
  // A picker's item look in the colours of a style; the fields are set
  // without the look's change notice.
  void SetAppearanceStyle(TItemAppearance* Appearance, TQORStyle AStyle);

  // ---- opening and closing from outside ----
  void ShowDropDown() { DoShowDropDown(); }
  void HideDropDown(bool Cancelled) { DoHideDropDown(Cancelled); }
  void MouseButtonDown(host::TObject* Sender);
  void DropDownButtonClick(host::TObject* Sender) { (void)Sender; MouseButtonDown(nullptr); }
  void DropDownSizing(host::TObject* Sender) { (void)Sender; OnDropDownSizing(); }
  bool DroppedDown() const { return FDroppedDown; }
  // While DoHideDropDown runs: whether this close was cancelled. A picker's
  // OnHideDropDown looks here before it takes a value from its centre control.
  bool HidingCancelled() const { return FHidingCancelled; }

  // ---- what the grid's drop-down cell editors call ----
  void SetEditorEnabled(bool Value);
  AnsiString GetText() const override;
  void SetTextDirect(const AnsiString& Value);
  void KeyDown(WORD& Key, TShiftState Shift) override;
  void KeyPress(char& Key) override;
  void WMSetFocus(TMessage& m) override;
  void CMWantSpecialKey(TMessage& m) override;
  void WndProc(TMessage& m) override;
  void SetImages(host::TCustomImageList* Value) { FImages = Value; }

  // ---- settings ----
  host::TCustomImageList* Images() const { return FImages; }
  TDropDownForm* DropDownForm() const { return FDropDownForm; }
  TDropDownEditButton* DropDownButton() const { return FDropDownButton; }
  host::TWinControl* Control() const { return FControl; }
  void SetControl(host::TWinControl* Value);
  int DropDownWidth() const { return FDropDownWidth; }
  void SetDropDownWidth(int v);
  int DropDownHeight() const { return FDropDownHeight; }
  void SetDropDownHeight(int v);
  bool EditorEnabled() const { return FEditorEnabled; }
  int DropDownButtonWidth() const { return FDropDownButtonWidth; }
  void SetDropDownButtonWidth(int v);
  AnsiString DropDownButtonHint() const { return FDropDownButtonHint; }
  void SetDropDownButtonHint(const AnsiString& v);
  host::TBitmap* DropDownButtonGlyph() const { return FDropDownButtonGlyph; }
  void SetDropDownButtonGlyph(host::TBitmap* b);
  AnsiString ButtonCaption() const;
  void SetButtonCaption(const AnsiString& v);
  TColor DropDownColor() const { return FDropDownColor; }
  void SetDropDownColor(TColor v) { FDropDownColor = v; }
  bool DropDownEnabled() const { return FDropDownEnabled; }
  void SetDropDownEnabled(bool v) { FDropDownEnabled = v; }
  THeaderAppearance* DropDownHeader() const { return FDropDownHeader; }
  void SetDropDownHeader(THeaderAppearance* v) { FDropDownHeader->Assign(v); }
  TFooterAppearance* DropDownFooter() const { return FDropDownFooter; }
  void SetDropDownFooter(TFooterAppearance* v) { FDropDownFooter->Assign(v); }
  TLorButtonAppearance* ButtonAppearance() const { return FButtonAppearance; }
  void SetButtonAppearance(TLorButtonAppearance* v) { FButtonAppearance->Assign(v); }
  TRect GetEditRect() const { return FEditRect; }
  int GetMinHeight();
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  bool Etched() const { return FEtched; }
  void SetEtched(bool v);
  bool MouseInControl() const { return FMouseInControl; }
  TColor SelectionColor() const { return FSelectionColor; }
  void SetSelectionColor(TColor v) { FSelectionColor = v; }
  TColor SelectionColorTo() const { return FSelectionColorTo; }
  void SetSelectionColorTo(TColor v) { FSelectionColorTo = v; }
  TSelectionColorStyle SelectionColorStyle() const { return FSelectionColorStyle; }
  // What a stored form reads for "SelectionColorStyle" (an ordinal): the
  // style alone, the two colours keep their stored values.
  void ReadSelectionColorStyle(int Value) { FSelectionColorStyle = static_cast<TSelectionColorStyle>(Value); }
  int WriteSelectionColorStyle() const { return static_cast<int>(FSelectionColorStyle); }
  const AnsiString& RevertText() const { return FRevertText; }
  unsigned GetVersionNr() const { return 0x01000700u; }
  AnsiString Version() const { return "1.0.7.0"; }
  void SetVersion(const AnsiString&) {}

  int UserDropWidth = -1, UserDropHeight = -1;
  TDropPosition DropPosition = dpAuto;
  bool DropDownShadow = true;
  int DropDownBorderWidth = 1;
  TColor DropDownColorTo = host::clNone;
  TColor DropDownBorderColor = 0;
  host::TWinControl* DropDownFocusControl = nullptr;
  TGradientDirection DropDownGradient = gdHorizontal;
  bool DropDownSizeable = true;

  TDropDown OnDropDown;
  TDropUp OnDropUp;
  host::TNotifyEvent OnBeforeDropDown;
  TDropDownButtonItemClick OnDropDownFooterButtonClick, OnDropDownHeaderButtonClick;
  TDrawBackGroundEvent OnDrawHeader, OnDrawFooter;
  TGetTextEvent OnGetFooterText, OnGetHeaderText;

  // ---- what the header and footer bands ask of their drop-down ----
  host::TObject* BandSender() override { return this; }
  THeaderAppearance* BandHeaderLook() override { return FDropDownHeader; }
  TFooterAppearance* BandFooterLook() override { return FDropDownFooter; }
  TLorButtonAppearance* BandButtonLook() override { return FButtonAppearance; }
  host::TCustomImageList* BandImages() override { return FImages; }
  bool BandSizeable() override { return DropDownSizeable; }
  int BandPopupBorderWidth() override { return DropDownBorderWidth; }
  TColor BandPopupBorderColor() override { return DropDownBorderColor; }
  TDropDownButtonItemClick BandHeaderButtonClick() override { return OnDropDownHeaderButtonClick; }
  TDropDownButtonItemClick BandFooterButtonClick() override { return OnDropDownFooterButtonClick; }
  void BandHideDropDown(bool cancelled) override { DoHideDropDown(cancelled); }

  // ---- typed input (dorireruvuvovazerinput.cpp) ----
  TDropDownEditType EditType() const { return FEditType; }
  void SetEditType(TDropDownEditType v);
  int Precision() const { return FPrecision; }
  void SetPrecision(int v);
  const AnsiString& Prefix() const { return FPrefix; }
  void SetPrefix(const AnsiString& v);
  const AnsiString& Suffix() const { return FSuffix; }
  void SetSuffix(const AnsiString& v);
  bool CanUndoEntry() const { return FCanUndo; }   // the published CanUndo
  void SetCanUndo(bool v) { FCanUndo = v; }
  bool AutoThousandSeparator() const { return FAutoThousandSeparator; }
  void SetAutoThousandSeparator(bool v);
  double GetFloat() const;
  void SetFloat(double v);
  int GetInt() const;
  void SetInt(int v);
  double EStrToFloat(std::string_view s) const;
  bool GetModified() const { return FModifiedOwn; }
  void SetModified(bool v);
  void SelectAll();
  void SelectBeforeDecimal();
  void SelectAfterDecimal();
  void UpdateLookup() {}
  void AutoSeparators();
  int FixedLength(std::string_view s) const { return edit::TypedFixedLength(TypedRules(), s); }
  int DecimalPos() { return edit::TypedDecimalPos(*this); }
  bool AllowMin(char ch) const { return edit::TypedAllowMin(TypedRules(), ch); }

  // The typed edit's rules (controls/edit/loredittyped.h) ask these.
  host::TCustomEdit& TypedEdit() override { return *this; }
  edit::TTypedRules TypedRules() const override;
  AnsiString TypedValue() const override { return GetText(); }
  void TypedSetText(const AnsiString& value) override { SetText(value); }
  void TypedSetWindowText(const AnsiString& text) override { SetWindowText(text); }
  void TypedPassChar(TMessage& m) override { TCustomMaskEdit::WMChar(m); }
  void TypedSetModified(bool v) override { SetModified(v); }
  void TypedChange() override { Change(); }
  void TypedFinishChar() override;
  void TypedAutoSeparators() override { AutoSeparators(); }
  void TypedSetSuppressChange(bool v) override { SuppressChangeOnce = v; }
  void TypedKeyPress(char& key) override {
    if (OnKeyPress) OnKeyPress(this, key);
  }
  bool TypedAllowPaste(const AnsiString& value) override;
  void TypedReformatNumber() override { SetFloat(GetFloat()); }
  void TypedPasteDone() override {}
  void TypedSelectAll() override { SelectAll(); }

  int LengthLimit = 0;
  bool Signed = false;
  bool ReturnIsTab = false;
  bool SuppressChangeOnce = false;
  bool AllowNumericNullValue = false;
  const bool ForwardSpecialKeys = true;
  bool ExcelStyleDecimalSeparator = false;
  AnsiString ValidChars;
  TClipboardEvent OnClipboardCopy, OnClipboardPaste, OnClipboardCut;
  bool CuttingToClipboard = false;
  bool DragPending = false;

protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void Notification(host::TComponent* c, host::TOperation op) override;
  void WMSize(TMessage& m) override;
  void WMKeyDown(TMessage& m) override;
  void WMChar(TMessage& m) override;
  void WMGetDlgCode(TMessage& m) override;
  void WMKillFocus(TMessage& m) override;
  void WMLButtonDown(TMessage& m) override;
  void WMLButtonUp(TMessage& m) override;
  void WMPaint(TMessage& m) override;
  void WMCut(TMessage& m) override;
  void WMCopy(TMessage& m) override;
  void WMPaste(TMessage& m) override;
  void CMEnabledChanged(TMessage& m) override;
  void CMEnter(TMessage& m) override;
  void CMExit(TMessage& m) override;
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  void CNCommand(TMessage& m) override;
  void DoEnter() override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, host::TPoint mousePos) override;

  // Looks (dorireruvuvovazerlooks.cpp).
  bool Is3DBorderButton() const;
  bool Is3DBorderControl() const;
  void DrawButtonBorder();
  void DrawBorders();
  void DrawControlBorder(host::HDC dc);

public:
  // Form and centre-control relays.
  void FormClose(host::TObject* Sender, host::TCloseAction& Action) { (void)Sender; (void)Action; }
  void OnFormHide(host::TObject* Sender);
  void OnFormDestroy(host::TObject* Sender);
  // The popup's and the centre control's event handlers: each hands on to
  // the virtual operation a picker overrides.
  void OnFormKeyPress(host::TObject*, char& Key) { OnDropDownFormKeyPress(Key); }
  void OnFormKeyDown(host::TObject*, WORD& Key, TShiftState Shift) { OnDropDownFormKeyDown(Key, Shift); }
  void OnFormKeyUp(host::TObject*, WORD& Key, TShiftState Shift) { OnDropDownFormKeyUp(Key, Shift); }
  void OnFormMouseWheelDown(host::TObject*, TShiftState Shift, host::TPoint MousePos, bool& Handled) {
    OnDropDownFormMouseWheelDown(Shift, MousePos, Handled);
  }
  void OnFormMouseWheelUp(host::TObject*, TShiftState Shift, host::TPoint MousePos, bool& Handled) {
    OnDropDownFormMouseWheelUp(Shift, MousePos, Handled);
  }
  void OnControlKeyDown(host::TObject* Sender, WORD& Key, TShiftState Shift) {
    OnDropDownControlKeyDown(Sender, Key, Shift);
  }
  void OnControlKeyUp(host::TObject* Sender, WORD& Key, TShiftState Shift) { OnDropDownControlKeyUp(Sender, Key, Shift); }
  void OnControlKeyPress(host::TObject* Sender, char& Key) { OnDropDownControlKeyPress(Sender, Key); }

protected:
  void OnButtonGlyphChanged(host::TObject* Sender);
  void BandLookChanged(host::TObject* Sender);
  void ToggleDropDown();
  void SetWindowText(const AnsiString& s);   // prefix + value + suffix as a whole
  // The popup's place on the screen for an anchor point (the edit's
  // top-left on the screen), inside the work area.
  TRect PlacePopup(host::TPoint p, int width, int height) const;

  TDropDownForm* FDropDownForm = nullptr;
  TDropDownEditButton* FDropDownButton = nullptr;
  host::TWinControl* FControl = nullptr;
  host::TCustomImageList* FImages = nullptr;
  THeaderAppearance* FDropDownHeader = nullptr;
  TFooterAppearance* FDropDownFooter = nullptr;
  TLorButtonAppearance* FButtonAppearance = nullptr;
  host::TBitmap* FDropDownButtonGlyph = nullptr;
  int FDropDownWidth = 0, FDropDownHeight = 0;
  bool FEditorEnabled = true;
  int FDropDownButtonWidth = 17;
  AnsiString FDropDownButtonHint;
  TColor FDropDownColor = 0xFFFFFF;
  bool FDropDownEnabled = false;
  bool FDroppedDown = false;
  bool FFlat = false, FEtched = false, FMouseInControl = false;
  TColor FSelectionColor = 0, FSelectionColorTo = 0;
  TSelectionColorStyle FSelectionColorStyle = scOffice2007;
  TQORStyle FComponentStyle = common::tsCustom;
  TRect FEditRect;
  AnsiString FRevertText;
  // The value shown when the popup opened; a cancelled close gives it back.
  AnsiString FOpenText;
  bool FHidingCancelled = false;
  bool FAltToggled = false;   // the Alt+arrow of this key message was acted on

  TDropDownEditType FEditType = etString;
  int FPrecision = 0;
  AnsiString FPrefix, FSuffix;
  bool FCanUndo = true;
  bool FAutoThousandSeparator = true;
  bool FModifiedOwn = false;

  friend class TDropDownForm;
};

// The published drop-down: no code of its own.
class TLorDropDown : public TDorIreruvUvovAzer {
public:
  explicit TLorDropDown(host::TComponent* owner) : TDorIreruvUvovAzer(owner) {}
};

}  // namespace dropdown
