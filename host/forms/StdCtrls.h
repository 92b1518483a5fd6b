// The standard controls: labels, push buttons, check boxes, the single-line
// edit and the memo. There are no native controls underneath: each one
// paints itself and answers the platform's messages (BM_ for buttons, EM_
// for edits) through its own dispatch, so code that sends numbers works.
//
// TCustomEdit is the base for every text input of the library (the mask
// edit, the grid's inplace editor, the typed edits): it owns the caret, the
// selection, keyboard editing, the clipboard and a one-step undo, and fires
// OnChange synchronously for every change of its text, as EN_CHANGE does.
// TCustomMemo keeps its text as lines, so appending a line costs the same
// however long the memo already is.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"

namespace host {

class TToolTipWindow;

using TBorderStyle = TFormBorderStyle;   // bsNone or bsSingle for controls
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

inline constexpr UINT BM_GETCHECK = 0x00F0;
inline constexpr UINT BM_SETCHECK = 0x00F1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr WPARAM BST_UNCHECKED = 0, BST_CHECKED = 1, BST_INDETERMINATE = 2;

// The edit's window styles; the alignment is read from the style when the
// window is made, as the platform's edit does.
inline constexpr DWORD ES_LEFT = 0x0000;
inline constexpr DWORD ES_CENTER = 0x0001;
inline constexpr DWORD ES_RIGHT = 0x0002;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD ES_PASSWORD = 0x0020;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;

// ---- labels ---------------------------------------------------------------------

class TCustomLabel : public TGraphicControl {
public:
  explicit TCustomLabel(TComponent* owner);
  void Create() override;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout l);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool v);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool v);
  bool ShowAccelChar = true;
  TWinControl* FocusControl = nullptr;
  void Loaded() override;

protected:
  void Paint() override;
  void CMTextChanged(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  // The DrawText flags for the current settings.
  UINT DrawTextFlags() const;
  void AdjustBounds();

  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  bool FWordWrap = false;
  bool FAutoSize = true;
  bool FTransparent = false;
};

class TLabel : public TCustomLabel {
public:
  explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};

// ---- buttons --------------------------------------------------------------------

class TButtonControl : public TCustomControl {
public:
  explicit TButtonControl(TComponent* owner);
  void Create() override;

protected:
  void CMFocusChanged(TMessage& m) override;
  void CMEnabledChanged(TMessage& m) override;
  void CMTextChanged(TMessage& m) override;
  void Dispatch(TMessage& m) override;
  virtual void BMClick(TMessage& m);
  virtual void BMGetCheck(TMessage& m) { m.Result = 0; }
  virtual void BMSetCheck(TMessage& m) { (void)m; }
  virtual void BMGetState(TMessage& m);
  virtual void BMSetState(TMessage& m);
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyUp(WORD& key, TShiftState shift) override;
  void CMDialogChar(TMessage& m) override;
  // Pressed by the mouse or the space bar, not yet released.
  bool FPressed = false;
  bool FTracking = false;
};

class TButton : public TButtonControl {
public:
  explicit TButton(TComponent* owner);
  void Create() override;
  // Enter presses the default button, Escape the cancel button, of the form.
  bool Default = false;
  bool Cancel = false;
  TModalResult ModalResult = mrNone;
  void Click() override;

protected:
  void Paint() override;
  void WMGetDlgCode(TMessage& m) override;
  void CMDialogKey(TMessage& m) override;
};

class TCustomCheckBox : public TButtonControl {
public:
  explicit TCustomCheckBox(TComponent* owner);
  void Create() override;
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool v) { SetState(v ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState s);
  bool AllowGrayed = false;
  TAlignment Alignment = taRightJustify;   // the caption's side of the box
  void Click() override;

protected:
  void Paint() override;
  virtual void Toggle();
  void BMGetCheck(TMessage& m) override;
  void BMSetCheck(TMessage& m) override;
  void WMGetDlgCode(TMessage& m) override;
  TCheckBoxState FState = cbUnchecked;
  bool FClicksDisabled = false;
};

class TCheckBox : public TCustomCheckBox {
public:
  explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

// ---- edits ----------------------------------------------------------------------

class TCustomEdit : public TCustomControl {
public:
  explicit TCustomEdit(TComponent* owner);
  void Create() override;
  ~TCustomEdit() override;

  AnsiString GetText() const override;
  void SetText(const AnsiString& s) override;
  // The length of the text without building it.
  virtual int TextLength() const;

  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  AnsiString SelText() const;
  void SetSelText(const AnsiString& s);   // replaces the selection as typing would
  void SelectAll();
  void ClearSelection();
  void Clear() { SetText(""); }
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo() const { return FCanUndo; }
  void Undo();
  void ClearUndo() { FCanUndo = false; }

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int v);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool v);
  bool Modified() const { return FModified; }
  void SetModified(bool v) { FModified = v; }
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase c);
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char c);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle b);
  // Left, right or centred text; a change makes the window again.
  TAlignment TextAlignment() const { return FAlignment; }
  void SetTextAlignment(TAlignment a);
  bool AutoSelect = true;
  bool HideSelection = true;
  bool AutoSize = true;
  TNotifyEvent OnChange;

  // The wide-text mode: the edit keeps every character as UTF-16 (a
  // character beyond the first plane as its two units), takes typed and
  // pasted text whole and draws it whole. The 8-bit text is then a view
  // with a "?" for each unit 1252 lacks, of the same length, so positions
  // mean the same in both. Set before the window is made.
  bool WideMode() const { return FWide; }
  void SetWideMode(bool v);
  WideString GetWideText() const { return WideTextRange(0, TextLength()); }
  void SetWideText(const WideString& s);
  WideString WideSelText() const { return WideTextRange(SelStart(), SelStart() + SelLength()); }
  // Replaces the selection as EM_REPLACESEL does; canUndo keeps one step.
  void SetWideSelText(const WideString& s, bool canUndo);

  // The caret's position in the text (the moving end of the selection).
  int CaretPos() const { return FCaret; }
  // The whole text of the window; GetText may be overridden to answer less
  // (a typed edit answers its value without prefix and suffix).
  AnsiString WindowText() const { return TextRange(0, TextLength()); }

  // The balloon tip EM_SHOWBALLOONTIP put on the edit, until EM_HIDEBALLOONTIP,
  // a key or the loss of the focus takes it away.
  struct TEditBalloon {
    WideString Title, Text;
    int Icon = TTI_NONE;
    bool Shown = false;
  };
  const TEditBalloon& Balloon() const { return FBalloon; }

protected:
  virtual void Change();
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void Dispatch(TMessage& m) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void DblClick() override;
  void DoEnter() override;
  void WMSetFocus(TMessage& m) override;
  void WMKillFocus(TMessage& m) override;
  void WMGetDlgCode(TMessage& m) override;
  void WMSetText(TMessage& m) override;
  void WMCut(TMessage& m) override;
  void WMCopy(TMessage& m) override;
  void WMPaste(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  void CMEnabledChanged(TMessage& m) override;
  void CreateWnd() override;
  // The EM_ messages; each answers as the platform's edit does.
  virtual void EMMessage(TMessage& m);
  // EM_SHOWBALLOONTIP and EM_HIDEBALLOONTIP: the tip in a hint window under the edit.
  virtual void EMBalloon(TMessage& m);
  TEditBalloon FBalloon;
  TToolTipWindow* FBalloonWindow = nullptr;
  // Asked before each paint with the paint DC in WParam, as the platform's
  // edit asks its parent: the handler sets the DC's text colour, background
  // colour and background mode (TRANSPARENT leaves the background unfilled).
  // CN_CTLCOLORSTATIC is asked instead while the edit is read-only or disabled.
  virtual void CNCtlColorEdit(TMessage& m);
  virtual void CNCtlColorStatic(TMessage& m);
  // Notifications reflected back by the parent; EN_CHANGE runs Change.
  void CNCommand(TMessage& m) override;

  // ---- the text model; the memo keeps lines instead of one string ----
  virtual AnsiString TextRange(int start, int end) const;
  // Replaces [start, end) without events or undo.
  virtual void ReplaceRange(int start, int end, const AnsiString& s);
  virtual int LineCount() const { return 1; }
  virtual int LineIndex(int line) const { return line == 0 ? 0 : -1; }
  virtual int LineFromChar(int pos) const { (void)pos; return 0; }
  virtual int LineLength(int line) const { return line == 0 ? TextLength() : 0; }
  // A position moved one step left/right, past a line break as one step.
  virtual int StepLeft(int pos) const;
  virtual int StepRight(int pos) const;
  // Where pos lies in client coordinates (its caret's top left) and back.
  virtual TPoint PosToClient(int pos);
  virtual int ClientToPos(TPoint p);
  // Scrolls so that the caret shows.
  virtual void ScrollCaret();
  virtual bool MultiLine() const { return false; }
  virtual bool WantReturns() const { return false; }

  // The user's edit: replaces the selection with s after the checks of
  // ReadOnly, MaxLength and CharCase, keeping one step of undo.
  void UserReplace(const AnsiString& s);
  void UserReplaceW(const WideString& s);
  // The wide text model: in wide mode the UTF-16 units, else the 8-bit
  // text widened. ReplaceRangeW in 8-bit mode stores the 1252 text.
  virtual WideString WideTextRange(int start, int end) const;
  virtual void ReplaceRangeW(int start, int end, const WideString& s);
  // The 8-bit stand-in of each unit: its 1252 byte, else "?".
  static AnsiString AnsiView(std::u16string_view s);
  // A unit that begins no character of its own (the second of a pair).
  bool InsidePair(int pos) const;
  void WMChar(TMessage& m) override;
  // The advance of one unit in the edit's font (a pair's first unit
  // carries the width of the whole character, its second none).
  int WideAdvance(int pos);
  // Moves the caret; with extend the anchor stays and the selection grows.
  void MoveCaret(int pos, bool extend);
  void SetSelection(int anchor, int caret);
  void TextChanged();       // invalidates, tells EN_CHANGE
  void SaveUndo();          // the text and selection before a user's edit
  void UpdateCaret();
  int LineHeight();
  TRect TextRect() const;   // the formatting rectangle (EM_SETRECTNP), else the client inside the margins
  int AlignShift(int textWidth) const;   // how far aligned text stands right of the rectangle's left
  AnsiString DisplayText(int start, int end) const;   // with the password character
  int WordStart(int pos) const;
  int WordEnd(int pos) const;

  AnsiString FValue;        // the single-line text
  WideString FWideValue;    // wide mode: the same text whole
  bool FWide = false;
  WideString FUndoWide;
  char16_t FPendingHigh = 0;   // the first half of a pair being typed
  WideString FTypedWide;       // the character whose stand-in the key events see
  char FTypedStandIn = 0;
  std::vector<int> FAdvanceW;   // wide mode: advances of the BMP units met so far, -1 unknown
  int FAnchor = 0, FCaret = 0;
  int FScrollX = 0;
  int FMaxLength = 0;
  bool FReadOnly = false;
  bool FModified = false;
  TEditCharCase FCharCase = ecNormal;
  char FPasswordChar = 0;
  TBorderStyle FBorderStyle = bsSingle;
  bool FCanUndo = false;
  AnsiString FUndoText;
  int FUndoAnchor = 0, FUndoCaret = 0;
  bool FSelecting = false;
  bool FHasCaret = false;
  int FLineHeight = 0;
  TAlignment FAlignment = taLeftJustify;   // as set; FStyleAlignment as the window was made
  TAlignment FStyleAlignment = taLeftJustify;
  bool FHasFormatRect = false;
  TRect FFormatRect;
  const std::vector<int>& AdvanceSums();   // single-line: width of the first i characters at [i]
  int FAdvance[256] = {};
  bool FAdvValid = false;
  std::vector<int> FSum;
  int FSumValidTo = 0;   // FSum is right up to this character
  int FMarginLeft = 2, FMarginRight = 2;
};

class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TCustomMemo;

// The memo's Lines: a view on the memo's own line store.
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
  int Count() const override;
  AnsiString Get(int i) const override;
  void Put(int i, const AnsiString& s) override;
  void Insert(int i, const AnsiString& s) override;
  void Delete(int i) override;
  void Clear() override;
  int Add(const AnsiString& s) override;
protected:
  void SetUpdateState(bool updating) override;
private:
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
public:
  explicit TCustomMemo(TComponent* owner);
  void Create() override;
  ~TCustomMemo() override;

  TStrings* Lines() const { return FLines; }
  void SetLines(TStrings* s) { FLines->Assign(s); }
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle s);
  bool WantReturns_ = true;
  bool WantTabs = false;
  // Long lines break at the last blank that fits (or anywhere, for a word
  // wider than the pane) unless a horizontal scroll bar asks for sideways
  // scrolling, as the platform's edit does.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v);
  TAlignment Alignment = taLeftJustify;
  // The first row shown and the rows a page holds; a row is one line, or
  // one piece of a wrapped line.
  int TopLine() const { return FTopLine; }
  int VisibleLineCount();
  int RowCount() const { EnsureRows(); return static_cast<int>(FVis.size()); }

  AnsiString GetText() const override;
  int TextLength() const override { return FTextLength; }

protected:
  friend class TMemoStrings;
  friend class TCustomEdit;
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void WMGetDlgCode(TMessage& m) override;
  void WMVScroll(TMessage& m) override;
  void WMHScroll(TMessage& m) override;
  void WMSize(TMessage& m) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

  AnsiString TextRange(int start, int end) const override;
  void ReplaceRange(int start, int end, const AnsiString& s) override;
  WideString WideTextRange(int start, int end) const override;
  void ReplaceRangeW(int start, int end, const WideString& s) override;
  // Measuring and drawing part of one line, whole in wide mode.
  int SpanWidth(int line, int from, int len);
  void DrawSpan(int x, int y, int line, int from, int len);
  void SpanAdvances(int line, int from, int len, std::vector<int>& dx) const;
  int LineCount() const override { return static_cast<int>(FRows.size()); }
  int LineIndex(int line) const override;
  int LineFromChar(int pos) const override;
  int LineLength(int line) const override;
  int StepLeft(int pos) const override;
  int StepRight(int pos) const override;
  TPoint PosToClient(int pos) override;
  int ClientToPos(TPoint p) override;
  void ScrollCaret() override;
  bool MultiLine() const override { return true; }
  bool WantReturns() const override { return WantReturns_; }

  // The line store. Starts holds the offset of each line; it is kept
  // exact for appends and rebuilt from the first changed line otherwise.
  void LinesChanged(int fromLine);
  void SetTopLine(int line);
  void UpdateScrollBars();
  void EnsureStarts() const;

  // Rows on the screen: each the part [Start, End) of one line. Valid for
  // the lines before FRowsFrom, at the text width FRowsWidth.
  struct TScreenRow {
    int Line, Start, End;
  };
  bool Wraps() const { return FWordWrap && FScrollBars != ssHorizontal && FScrollBars != ssBoth; }
  void EnsureRows() const;
  int RowOfPos(int pos) const;
  int PosInRow(int row, int clientX);
  mutable std::vector<TScreenRow> FVis;
  mutable int FRowsFrom = 0;
  mutable int FRowsWidth = -1;
  bool FWordWrap = true;

  std::vector<AnsiString> FRows;
  std::vector<WideString> FRowsW;   // wide mode: the same lines whole
  mutable std::vector<int> FStarts;
  mutable int FStartsValid = 0;   // FStarts[0..FStartsValid) are right
  int FTextLength = 0;
  int FTopLine = 0;
  int FUpdating = 0;
  TScrollStyle FScrollBars = ssNone;
  TMemoStrings* FLines = nullptr;
};

class TMemo : public TCustomMemo {
public:
  explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

// ---- list box and combo box -----------------------------------------------------
//
// Both keep their items in a string list of their own that tells the control
// of each insert and delete, so the selection follows its item the way the
// platform's list moves its selection. Notifications (LBN_, CBN_) go to the
// parent as WM_COMMAND and come back reflected as CN_COMMAND, where the
// Click, Change, DropDown and CloseUp events fire, as for the edit.

inline constexpr UINT LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182;
inline constexpr UINT LB_SETSEL = 0x0185, LB_SETCURSEL = 0x0186, LB_GETSEL = 0x0187;
inline constexpr UINT LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189, LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B, LB_GETTOPINDEX = 0x018E, LB_FINDSTRING = 0x018F;
inline constexpr UINT LB_GETSELCOUNT = 0x0190, LB_SETTOPINDEX = 0x0197, LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_RESETCONTENT = 0x0184, LB_SETITEMHEIGHT = 0x01A0, LB_GETITEMHEIGHT = 0x01A1;
inline constexpr UINT LB_FINDSTRINGEXACT = 0x01A2, LB_ITEMFROMPOINT = 0x01A9;
inline constexpr int LB_ERR = -1;
inline constexpr WORD LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3, LBN_SETFOCUS = 4,
                      LBN_KILLFOCUS = 5;

inline constexpr UINT CB_GETEDITSEL = 0x0140, CB_LIMITTEXT = 0x0141, CB_SETEDITSEL = 0x0142;
inline constexpr UINT CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147, CB_GETLBTEXT = 0x0148, CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SETCURSEL = 0x014E, CB_SHOWDROPDOWN = 0x014F, CB_SETITEMHEIGHT = 0x0153;
inline constexpr UINT CB_GETITEMHEIGHT = 0x0154, CB_GETDROPPEDSTATE = 0x0157;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158, CB_GETDROPPEDWIDTH = 0x015F;
inline constexpr UINT CB_SETDROPPEDWIDTH = 0x0160;
inline constexpr int CB_ERR = -1;
inline constexpr WORD CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4,
                      CBN_EDITCHANGE = 5, CBN_EDITUPDATE = 6, CBN_DROPDOWN = 7, CBN_CLOSEUP = 8,
                      CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
enum TOwnerDrawStateFlag : unsigned {
  odSelected = 1, odGrayed = 2, odDisabled = 4, odChecked = 8, odFocused = 16, odComboBoxEdit = 4096,
};
using TOwnerDrawState = unsigned;
using TDrawItemEvent =
    std::function<void(TWinControl* control, int index, TRect rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

// A string list that reports where it changed: the list box and the combo
// box keep their selection on the item it belongs to.
class TListControlItems : public TStringList {
public:
  int Add(const AnsiString& s) override;
  void Insert(int i, const AnsiString& s) override;
  void Delete(int i) override;
  void Clear() override;
  void Put(int i, const AnsiString& s) override;
  void Exchange(int a, int b) override;
  std::function<void(int index)> OnInserted;   // index now holds the new item
  std::function<void(int index)> OnDeleted;    // the item at index is gone
  std::function<void()> OnReset;               // cleared, or the order changed
  std::function<void()> OnRepaint;             // a text changed in place
};

// The default look of one row: the highlight for a selected one, the text
// left-aligned with a small margin, and the focus rectangle.
// The height of a row in a font: its text height and a pixel either side.
int ListRowHeight(TFont* font);
void DrawListRow(TCanvas* c, const TRect& r, const AnsiString& text, TOwnerDrawState state,
                 TColor back, TColor fore);

class TCustomListBox : public TCustomControl {
public:
  explicit TCustomListBox(TComponent* owner);
  void Create() override;
  ~TCustomListBox() override;

  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* s) { FItems->Assign(s); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int i);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool v);
  bool ExtendedSelect = true;   // with MultiSelect: Shift and Ctrl extend, a plain click selects one
  bool Selected(int i) const;
  void SetSelected(int i, bool v);
  int SelCount() const;
  void ClearSelection();
  void SelectAll();
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int i);
  int ItemHeight() const;
  void SetItemHeight(int h);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle s);
  bool Sorted() const { return FItems->GetSorted(); }
  void SetSorted(bool v) { FItems->SetSorted(v); }
  // The item under a client point; with existing false, the index one past
  // the last item for a point below the items.
  int ItemAtPos(TPoint p, bool existing) const;
  TRect ItemRect(int i) const;
  // How many whole rows the client area shows.
  int VisibleRows() const;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

protected:
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void Dispatch(TMessage& m) override;
  void Paint() override;
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  void WMGetDlgCode(TMessage& m) override;
  void WMVScroll(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void WMSetFocus(TMessage& m) override;
  void WMKillFocus(TMessage& m) override;
  void WMLButtonDblClk(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  void CNCommand(TMessage& m) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  virtual void LBMessage(TMessage& m);
  // A change by the user: the selection moves to index (with Shift from the
  // anchor, with Ctrl toggling), and LBN_SELCHANGE tells of it.
  void UserSelect(int index, TShiftState shift, bool toggle);
  void Notify(WORD code);
  void MakeVisible(int index);
  void UpdateScrollBar();
  void ItemInserted(int index);
  void ItemDeleted(int index);
  void ItemsReset();

  TListControlItems* FItems = nullptr;
  std::vector<bool> FSelected;   // MultiSelect: one flag per item
  int FItemIndex = -1;           // the focused item (single selection: the selected one)
  int FAnchor = -1;
  int FTopIndex = 0;
  int FItemHeight = 0;           // 0: from the font
  mutable int FFontRowHeight = 0;
  TListBoxStyle FStyle = lbStandard;
  bool FMultiSelect = false;
  bool FTracking = false;
};

class TListBox : public TCustomListBox {
public:
  explicit TListBox(TComponent* owner) : TCustomListBox(owner) {}
};

class TCustomComboBox;
class TComboBoxEdit;

// The list a combo box drops down: a popup of its own holding the capture
// while it shows, so a click outside closes it as Escape does. The combo
// keeps the focus (and its edit the caret) all the while.
class TComboListWindow : public THintWindow {
public:
  TComboListWindow(TComponent* owner, TCustomComboBox* combo) : THintWindow(owner), FCombo(combo) {}
  int HotIndex = -1;
  int TopIndex = 0;
  int Rows = 1;                  // rows shown
  int RowAt(int y) const;        // the item under a client y, -1 outside the items
  void MakeVisible(int index);
protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void MouseMove(TShiftState s, int x, int y) override;
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  void WMNCHitTest(TMessage& m) override;
private:
  friend class TCustomComboBox;
  TCustomComboBox* FCombo;
  bool FArmed = false;
};

class TCustomComboBox : public TCustomControl {
public:
  explicit TCustomComboBox(TComponent* owner);
  void Create() override;
  ~TCustomComboBox() override;

  TStrings* Items() const { return FItems; }
  void SetItems(TStrings* s) { FItems->Assign(s); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int i);
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle s);
  // The drop-down list styles show the selected item and type no text.
  bool HasEdit() const { return FStyle == csDropDown || FStyle == csSimple; }
  bool OwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
  AnsiString GetText() const override;
  void SetText(const AnsiString& s) override;
  int SelStart() const;
  void SetSelStart(int v);
  int SelLength() const;
  void SetSelLength(int v);
  AnsiString SelText() const;
  void SetSelText(const AnsiString& s);
  void SelectAll();
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int v);
  bool Sorted() const { return FItems->GetSorted(); }
  void SetSorted(bool v) { FItems->SetSorted(v); }
  int DropDownCount = 8;
  int ItemHeight() const;
  void SetItemHeight(int h);
  int DroppedWidth() const { return FDroppedWidth; }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool v);
  // Typing in the list styles selects the item the typed letters begin;
  // typing in the edit completes the text with the first item it begins.
  bool AutoComplete = true;
  bool AutoDropDown = false;
  HWND EditHandle() const;
  HWND ListHandle() const;
  TComboBoxEdit* EditControl() const { return FEdit; }
  TComboListWindow* ListWindow() const { return FList; }
  // Where the drop button sits (client coordinates); empty for csSimple.
  TRect ButtonRect() const;
  // A sunken edge, or a plain frame without.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool v);

  TNotifyEvent OnChange, OnSelect, OnDropDown, OnCloseUp;
  TDrawItemEvent OnDrawItem;
  TMeasureItemEvent OnMeasureItem;

  // Messages of the edit child pass here first; the default runs the
  // combo's key events for them and the edit's own handling after.
  virtual void ComboWndProc(TMessage& m, HWND childWnd);
  void EditWndProc(TMessage& m);
  // From the list window.
  void ListChoose(int index);
  void ListCancel();
  virtual void DrawItem(int index, TRect rect, TOwnerDrawState state);

protected:
  friend class TComboBoxEdit;
  friend class TComboListWindow;
  virtual int DropButtonWidth() const;
  void CreateWnd() override;
  void Dispatch(TMessage& m) override;
  void Paint() override;
  void KeyDown(WORD& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
  void WMGetDlgCode(TMessage& m) override;
  void WMSetFocus(TMessage& m) override;
  void WMKillFocus(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void CMEnabledChanged(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  // Once for the combo and its edit together.
  void CMMouseEnter(TMessage& m) override;
  void CMMouseLeave(TMessage& m) override;
  bool PointerInside() const;
  void CNCommand(TMessage& m) override;
  bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
  virtual void CBMessage(TMessage& m);
  virtual void Change();
  virtual void Select();
  virtual void DropDown();
  virtual void CloseUp();
  void Notify(WORD code);
  // The edit's text changed by the user (CBN_EDITCHANGE).
  void EditChanged();
  // Handles the keys common to both kinds; true when the key was used.
  bool ComboKey(WORD key, TShiftState shift);
  // Moves the selection by the user, telling CBN_SELCHANGE.
  void UserSelect(int index);
  void CloseList(bool accept);
  void PlaceEdit();
  void ShowSelectedInEdit();
  int FindPrefix(const AnsiString& prefix, int from) const;
  void ItemInserted(int index);
  void ItemDeleted(int index);
  void ItemsReset();

  TListControlItems* FItems = nullptr;
  TComboBoxEdit* FEdit = nullptr;
  TComboListWindow* FList = nullptr;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1;
  int FDropIndex = -1;     // the item selected when the list dropped
  int FItemHeight = 0;
  mutable int FFontRowHeight = 0;
  int FMaxLength = 0;
  int FDroppedWidth = 0;
  bool FDroppedDown = false;
  bool FSettingText = false;
  bool FCtl3D = true;
  AnsiString FTyped;       // what the list styles' typing searches for
  std::uint64_t FTypedAt = 0;
};

// The edit part of a drop-down or simple combo box.
class TComboBoxEdit : public TCustomEdit {
public:
  TComboBoxEdit(TComponent* owner, TCustomComboBox* combo) : TCustomEdit(owner), FCombo(combo) {}
  void WndProc(TMessage& m) override;
  void DefaultWndProc(TMessage& m) { TCustomEdit::WndProc(m); }
protected:
  void Change() override;
  void CreateParams(TCreateParams& params) override;
private:
  TCustomComboBox* FCombo;
};

class TComboBox : public TCustomComboBox {
public:
  explicit TComboBox(TComponent* owner) : TCustomComboBox(owner) {}
};

}  // namespace host
