// loredit: the typed single-line edit TLorEdit and its companions.
//
// TLorEdit stands on the host TCustomEdit (caret, selection, drawing of the
// text) and decides itself which typed characters reach it: each edit type
// has its own filter, numeric types keep a sign, a precision and grouped
// digits. Around the core sit a fixed prefix and suffix, focus and error
// colours, filtered clipboard operations, an attached label, the empty-text
// prompt, the zigzag error marker, the URL look, an autocomplete lookup and
// persistence of the value in an INI file.
//
// Files: loredit.cpp (construction, the character filter and the keys),
// loreditvalue.cpp (value, text and numbers, validation), loreditlook.cpp
// (label, borders, colours, painting, URL), loreditfocus.cpp (focus,
// selection, clipboard, modified flag, change notifications),
// loreditlookup.cpp (lookup, persistence, TRangeList).
#pragma once
#include <functional>

#include "controls/edit/loreddd.h"
#include "controls/edit/loredittyped.h"
#include "host/forms/StdCtrls.h"
#include "host/rtl/classes.h"

namespace edit {

using host::AnsiString;
using host::TColor;
using host::TMessage;

enum TEditAlign { eaLeft, eaRight, eaDefault, eaCenter };
enum TPrecisionDisplay { pdNormal, pdShortest };
enum TLabelPosition {
  lpLeftTop, lpLeftCenter, lpLeftBottom, lpTopLeft, lpBottomLeft, lpLeftTopLeft, lpLeftCenterLeft,
  lpLeftBottomLeft, lpTopCenter, lpBottomCenter, lpRightTop, lpRightCenter, lpRighBottom
};
enum TPersistenceLocation { plInifile, plRegistry };

using TValueValidateEvent = std::function<void(host::TObject* sender, const AnsiString& value, bool& IsValid)>;
using TClipboardEvent = std::function<void(host::TObject* sender, const AnsiString& value, bool& allow)>;
using TLookupSelectEvent = std::function<void(host::TObject* sender, AnsiString& value)>;
using TLookupIndexSelectEvent = std::function<void(host::TObject* sender, int index, AnsiString& value)>;
using TURLClickEvent = std::function<void(host::TObject* sender, const AnsiString& url, bool& show)>;

// Whether a URL may be handed to the desktop (http, https and mail addresses).
bool OpenableURL(const AnsiString& url);

// The lookup settings (the edit's Lookup property).
class TLookupSettings : public host::TPersistent {
public:
  TLookupSettings();
  ~TLookupSettings() override;
  void Assign(host::TPersistent* source) override;
  host::TStringList* DisplayList() const { return FDisplayList; }
  void SetDisplayList(host::TStrings* s) { FDisplayList->Assign(s); }
  host::TStringList* ValueList() const { return FValueList; }
  void SetValueList(host::TStrings* s) { FValueList->Assign(s); }
  int DisplayCount = 4;
  TColor Color = host::clWindow;
  bool Enabled = false;
  int NumChars() const { return FNumChars; }
  void SetNumChars(int v) { if (v >= 1) FNumChars = v; }
  bool CaseSensitive = false;
  bool History = false;
  bool Multi = false;
  char Separator = ';';
private:
  host::TStringList* FDisplayList;
  host::TStringList* FValueList;
  int FNumChars = 2;
};

// Where the edit keeps its value between runs.
class TPersistence : public host::TPersistent {
public:
  bool Enable = false;
  AnsiString Key;       // the INI file; empty: the program's path with ".INI"
  AnsiString Section;   // empty: the edit's Name
  TPersistenceLocation Location = plInifile;
};

// A list of integers without duplicates, behind the etRange type.
class TRangeList : public host::TList {
public:
  int GetInteger(int index) const;
  void SetInteger(int index, int value);
  int Add(int value);   // -1 when already there
  void AddMultiple(int start, int count);
  bool InList(int value) const;
  void Show() const;
  bool StrToList(std::string_view text);
};

class TLorEdit;

// What decides the border the typed edit and the mask edit draw round their
// whole window: a silver frame when disabled, the sunken edge or two rings
// in the parent's colour, or the focus frame.
struct TEditBorderLook {
  bool Designing = false;
  bool Enabled = true;
  bool DisabledBorder = true;
  bool Sunken = false;    // the 3D border is on (Is3DBorderButton)
  bool Focused = false;
  host::TColor FocusBorderColor = host::clNone;
  host::TColor ParentColor = host::clBtnFace;
};
void DrawEditBorder(host::HDC dc, const host::TRect& bounds, const TEditBorderLook& look);
// The 3D border shows with the mouse inside or the focus (FocusBorder), or always (Border3D).
bool Is3DEditBorder(host::TWinControl* edit, bool mouseInControl, bool focusBorder, bool border3D);

// A window control whose windowless children a transparent edit can paint
// under itself. It is never created.
class TWinCtrl : public host::TWinControl {
public:
  explicit TWinCtrl(host::TComponent* owner) : host::TWinControl(owner) {}
  void PaintCtrls(host::HDC dc, host::TControl* first) { PaintControls(dc, first); }
};

// The lookup popup: a bordered window holding a list of matches.
class TListHintWindow : public host::THintWindow {
public:
  explicit TListHintWindow(host::TComponent* owner) : host::THintWindow(owner) {}
  void Create() override;
  host::TStringList* Items() const { return FItems; }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int i);
  int TopIndex() const { return FTopIndex; }
  int RowHeight = 12;
  int Rows = 4;
  TColor ListColor = host::clWindow;
  ~TListHintWindow() override;
protected:
  void CreateParams(host::TCreateParams& params) override;
  void Paint() override;
  void MouseUp(host::TMouseButton b, host::TShiftState s, int x, int y) override;
  void WMNCHitTest(TMessage& m) override;
  void WMActivate(TMessage& m) override;
  void KeyDown(host::WORD& key, host::TShiftState shift) override;
private:
  host::TStringList* FItems = nullptr;
  int FItemIndex = -1, FTopIndex = 0;
};

class TLorEdit : public host::TCustomEdit, public ITypedInput {
public:
  explicit TLorEdit(host::TComponent* owner);
  void Create() override;
  ~TLorEdit() override;
  void Loaded() override;

  // ---- value and text ----
  AnsiString GetText() const override;
  void SetText(const AnsiString& value) override;
  void SetTextDirect(const AnsiString& value);
  const AnsiString& Prefix() const { return FPrefix; }
  void SetPrefix(const AnsiString& v);
  const AnsiString& Suffix() const { return FSuffix; }
  void SetSuffix(const AnsiString& v);
  int Precision() const { return FPrecision; }
  void SetPrecision(int v);
  TPrecisionDisplay PrecisionDisplay() const { return FPrecisionDisplay; }
  void SetPrecisionDisplay(TPrecisionDisplay v);
  bool AutoThousandSeparator() const { return FAutoThousandSeparator; }
  void SetAutoThousandSeparator(bool v);
  double GetFloat() const;
  void SetFloat(double v);
  int GetInt() const;
  void SetInt(int v);
  double EStrToFloat(std::string_view s) const;
  void AutoSeparators();
  int FixedLength(std::string_view s) const;
  int DecimalPos() const;
  bool AllowMin(char ch) const;
  virtual bool DoValidate(const AnsiString& value);
  virtual void ValidateEvent(const AnsiString& value, bool& IsValid);
  bool GetError() const { return FError; }
  void SetError(bool v);

  // ---- type ----
  TLorEditType EditType() const { return FEditType; }
  void SetEditType(TLorEditType v);
  bool CanUndoEntry() const { return FCanUndo; }   // the published CanUndo: Esc restores the entry
  void SetCanUndo(bool v);
  TEditAlign EditAlign() const { return FEditAlign; }
  void SetEditAlign(TEditAlign v);
  unsigned GetVersionNr() const;
  AnsiString Version() const;

  // ---- focus, selection, clipboard, modified ----
  bool GetModified() const { return FModified_; }
  void SetModified(bool v);
  void SelectAll();
  void SelectBeforeDecimal();
  void SelectAfterDecimal();
  int CharFromPos(host::TPoint p);
  host::TPoint PosFromChar(int index);
  int GetTextSize();

  // ---- look ----
  AnsiString GetLabelCaption() const;
  void SetLabelCaption(const AnsiString& v);
  TLabelPosition LabelPosition() const { return FLabelPosition; }
  void SetLabelPosition(TLabelPosition v);
  int LabelMargin() const { return FLabelMargin; }
  void SetLabelMargin(int v);
  bool LabelTransparent() const { return FLabelTransparent; }
  void SetLabelTransparent(bool v);
  bool LabelAlwaysEnabled() const { return FLabelAlwaysEnabled; }
  void SetLabelAlwaysEnabled(bool v);
  host::TFont* LabelFont() const { return FLabelFont; }
  void SetLabelFont(host::TFont* f);
  host::TLabel* EditLabel() const { return FEditLabel; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool v);
  void SetFlatRect(bool flat);
  void Init();
  TColor GetColorEx() const { return Color(); }
  void SetColorEx(TColor c);
  bool GetEnabledEx() const { return Enabled(); }
  void SetEnabledEx(bool v);
  void SetDisabledColor(TColor c) { FDisabledColor = c; Invalidate(); }
  void SetDisabledBorder(bool v) { FDisabledBorder = v; Invalidate(); }
  void SetFocusBorder(bool v) { FFocusBorder = v; Invalidate(); }
  void SetBorder3D(bool v) { Border3D = v; Invalidate(); }
  void SetSoftBorder(bool v) { FSoftBorder = v; Invalidate(); }
  void SetFlatLineColor(TColor c) { FFlatLineColor = c; Invalidate(); }
  void SetFlatParentColor(bool v) { FFlatParentColor = v; Invalidate(); }
  void SetErrorMarkerLen(int v) { FErrorMarkerLen = v; Invalidate(); }
  void SetErrorMarkerPos(int v) { FErrorMarkerPos = v; Invalidate(); }
  void SetEmptyText(const AnsiString& v) { FEmptyText = v; Invalidate(); }
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  int GetHeightEx() const { return Height(); }
  void SetHeightEx(int v);
  virtual bool TestURL();
  void ApplyURL(bool on);
  void SetBounds(int left, int top, int width, int height) override;
  void SetParent(host::TWinControl* parent) override;
  void SetVisible(bool v) override;
  void UpdateLabel();

  // ---- drag and drop (loreditdrag.cpp) ----
  bool OleDropTarget() const { return FOleDropTarget; }
  void SetOleDropTarget(bool v);
  bool OleDropSource = false;
  void InvalidateCaret(host::TPoint p);
  void EraseCaret();
  void DrawCaretByCursor();
  void SetCaretByCursor();
  // Inserts dropped text at a screen point as typing would; answers the
  // effects the drop may report (none, a copy when only part arrived).
  host::DWORD DropTextAt(host::TPoint screenPt, const AnsiString& text, host::DWORD keyState);
  host::TPoint DropCaretPos = host::Point(-1, -1);
  bool DropTargetRegistered = false;
  bool IsDragSource = false;

  // ---- lookup, persistence, ranges ----
  TLookupSettings* Lookup() const { return FLookup; }
  TPersistence* Persistence() const { return FPersistence; }
  TListHintWindow* LookupPopup() const { return FLookupPopup; }
  void UpdateLookup();
  void DoneLookup();
  // The popup's list hands its key presses and mouse-ups here: a Return
  // typed in it, or any release of a button over it, takes the entry.
  void ListKeyPress(host::TObject* Sender, char& Key);
  void ListMouseUp(host::TObject* Sender, host::TMouseButton Button, host::TShiftState Shift, int X, int Y);
  virtual void LoadPersist();
  virtual void SavePersist();
  bool RangeStrToList(TRangeList& list) const;
  void ListToRangeStr(TRangeList& list);

  // ---- published settings that only store ----
  bool AllowNumericNullValue = false;
  bool AutoFocus = false;
  TColor ErrorColor = host::clRed;
  TColor ErrorFontColor = host::clWhite;
  bool ExcelStyleDecimalSeparator = false;
  TColor FocusBorderColor = host::clNone;
  TEditAlign FocusAlign = eaDefault;
  TColor FocusColor = host::clNone;
  TColor FocusFontColor = host::clWindowText;
  bool FocusLabel = false;
  int FocusWidthInc = 0;
  TColor ModifiedColor = host::clHighlight;
  bool ShowError = false;
  bool ShowModified = false;
  bool ShowURL = false;
  TColor URLColor = host::clBlue;
  bool ReturnIsTab = false;
  int LengthLimit = 0;
  bool TabOnFullLength = false;
  bool HintShowLargeText = false;
  bool Signed = false;
  AnsiString ValidChars;
  AnsiString EmptyText() const { return FEmptyText; }
  int ErrorMarkerPos() const { return FErrorMarkerPos; }
  int ErrorMarkerLen() const { return FErrorMarkerLen; }
  TColor DisabledColor() const { return FDisabledColor; }

  TValueValidateEvent OnValueValidate;
  TClipboardEvent OnClipboardCopy, OnClipboardCut, OnClipboardPaste;
  host::TNotifyEvent OnMouseEnter, OnMouseLeave;
  TLookupSelectEvent OnLookupSelect;
  TLookupIndexSelectEvent OnLookupIndexSelect;
  host::TNotifyEvent OnLabelClick, OnLabelDblClick;
  TURLClickEvent OnURLClick;

  // ---- state a derived edit may set ----
  bool ForwardSpecialKeys = true;
  bool IgnoreNextSpecialKey = false;
  bool Border3D = false;
  int RightTextInset = 0, LeftTextInset = 0;

  // Opens a URL; the default hands it to xdg-open. Tests put their own here.
  static std::function<void(const AnsiString& url)> OpenURLHook;
  // Draws the label's caption in r, or with calcOnly only measures it; both
  // the label's size and its picture come from here.
  static host::TSize DrawLabelText(host::TCanvas* canvas, const host::TRect& r, const AnsiString& caption,
                                   bool calcOnly = false);

protected:
  void CreateParams(host::TCreateParams& params) override;
  void CreateWnd() override;
  void Change() override;
  void WMChar(TMessage& m) override;
  void WMKeyDown(TMessage& m) override;
  void WMSetFocus(TMessage& m) override;
  void WMKillFocus(TMessage& m) override;
  void WMCopy(TMessage& m) override;
  void WMCut(TMessage& m) override;
  void WMPaste(TMessage& m) override;
  void WMLButtonDown(TMessage& m) override;
  void WMLButtonUp(TMessage& m) override;
  void WMMouseMove(TMessage& m) override;
  void WMPaint(TMessage& m) override;
  void WMNCPaint(TMessage& m) override;
  void WMEraseBkgnd(TMessage& m) override;
  void Paint() override;
  void BeforeDestruction() override;
  void CMWantSpecialKey(TMessage& m) override;
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  void CMHintShow(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  void WMCancelMode(TMessage& m) override;
  void CNCommand(TMessage& m) override;
  void CNCtlColorEdit(TMessage& m) override;
  void CNCtlColorStatic(TMessage& m) override;
  void Notification(host::TComponent* c, host::TOperation op) override;

  void PaintEdit();
  void DrawBorder();
  void DrawControlBorder(host::HDC dc);
  bool Is3DBorderButton();
  void DrawErrorLines(host::TCanvas* canvas, int pos, int len);
  void CreateLabel();
  // The label's clicks, raised with the edit as sender.
  void LabelClick(host::TObject* Sender);
  void LabelDblClick(host::TObject* Sender);
  void LabelFontChange(host::TObject*);
  void SetFontColorQuiet(TColor c);
  void SetWindowText(const AnsiString& s);   // prefix + value + suffix, as a whole
  int PrefixLen() const { return static_cast<int>(FPrefix.size()); }
  int ValueEnd() const { return PrefixLen() + static_cast<int>(GetText().size()); }
  void FinishChar();

  // The shared typed input (loredittyped.h) asks these.
  host::TCustomEdit& TypedEdit() override { return *this; }
  TTypedRules TypedRules() const override;
  AnsiString TypedValue() const override { return GetText(); }
  void TypedSetText(const AnsiString& value) override { SetText(value); }
  void TypedSetWindowText(const AnsiString& text) override { SetWindowText(text); }
  void TypedPassChar(TMessage& m) override { TCustomEdit::WMChar(m); }
  void TypedSetModified(bool v) override { SetModified(v); }
  void TypedChange() override { Change(); }
  void TypedFinishChar() override { FinishChar(); }
  void TypedAutoSeparators() override { AutoSeparators(); }
  void TypedSetSuppressChange(bool v) override { SuppressChangeOnce = v; }
  void TypedKeyPress(char& key) override {
    if (OnKeyPress) OnKeyPress(this, key);
  }
  bool TypedAllowPaste(const AnsiString& value) override;
  void TypedReformatNumber() override { SetFloat(GetFloat()); }
  void TypedPasteDone() override;
  void TypedSelectAll() override { SelectAll(); }
  AnsiString IniFileName() const;

  TLorEditType FEditType = etString;
  AnsiString FPrefix, FSuffix;
  int FPrecision = 0;
  TPrecisionDisplay FPrecisionDisplay = pdNormal;
  bool FAutoThousandSeparator = true;
  bool FCanUndo = true;
  TEditAlign FEditAlign = eaLeft;
  TLabelPosition FLabelPosition = lpLeftTop;
  int FLabelMargin = 4;
  bool FLabelTransparent = false, FLabelAlwaysEnabled = false;
  host::TFont* FLabelFont = nullptr;
  bool FFlat = false, FSoftBorder = false, FFocusBorder = false, FFlatParentColor = true;
  TColor FFlatLineColor = host::clBlack;
  TColor FDisabledColor = host::clSilver;
  bool FDisabledBorder = true;
  bool FTransparent = false;
  AnsiString FEmptyText;
  int FErrorMarkerPos = 0, FErrorMarkerLen = 0;
  TLookupSettings* FLookup = nullptr;
  TPersistence* FPersistence = nullptr;
  TListHintWindow* FLookupPopup = nullptr;

  // state
  bool AlignSwitching = false;
  host::TLabel* FEditLabel = nullptr;
  TEditAlign SavedAlign = eaLeft;
  host::TBorderStyle SavedBorderStyle = host::bsSingle;
  TColor NormalColor = host::clWindow;
  bool FError = false;
  TColor NormalFontColor = host::clWindowText;
  bool FModified_ = false;
  AnsiString FocusText;
  bool URLApplied = false;
  bool MouseInControl = false;
  bool CuttingToClipboard = false;
  bool DragPending = false;
  int LoadedHeight = 0;
  bool Validating = false;
  bool SuppressChangeOnce = false;
  bool LabelFollowsFont = false;
  int FLookupOffset = 0;
  bool FOleDropTarget = false;
  host::IDropTarget* FDropTarget = nullptr;   // one reference while registered
  host::HWND FDropWnd = nullptr;               // the window it is registered for
  void RegisterDropTarget();
  void RevokeDropTarget();
};

// The drop target an edit registers for its window.
class TEditDropTarget : public TAEDropTarget {
public:
  explicit TEditDropTarget(TLorEdit* edit) : LorEdit(edit) {}
  TLorEdit* LorEdit;
protected:
  bool DropText(host::TPoint pt, const AnsiString& text) override;
  void DragMouseMove(host::TPoint pt, bool& Allow) override;
public:
  host::HRESULT DragLeave() override;
};

}  // namespace edit
