// The control hierarchy: TControl (a rectangle on a parent, with mouse
// events), TWinControl (a control with its own window, children, focus and
// keyboard), TCustomControl (a window control that paints itself on a
// canvas) and TGraphicControl (a windowless control its parent paints).
//
// Every message a control receives goes through WndProc, then Dispatch.
// WndProc only routes ahead (capture, the windowless child under the mouse,
// dialog keys); Dispatch is virtual per class: each class switches on the
// messages it introduces, calls its typed virtual handler (WMPaint,
// CMEnter…) and hands the rest to its base's Dispatch. A handler override
// that wants the inherited behaviour calls the base handler, one that does
// not simply leaves it out. Unknown numbers reach DefaultHandler, which for
// a window control is the window's default procedure.
//
// Properties are accessor pairs (Left()/SetLeft()). While a component is
// loading (Loading() … Loaded()) property setters store values without
// realigning or touching the window; Loaded() catches up.
#pragma once
#include <functional>
#include <vector>

#include "host/forms/Messages.h"
#include "host/rtl/classes.h"

namespace host {

class TFont;
class TCanvas;
class TWinControl;
class TCustomForm;
class TControlCanvas;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;

enum TShiftStateFlag : unsigned {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64,
};
using TShiftState = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// What a drag over a control is doing: coming in, leaving, or moving over it.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

using TCursor = int;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13;
inline constexpr TCursor crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17;
inline constexpr TCursor crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;
HCURSOR CursorHandle(TCursor cursor);

enum TControlStyleFlag : unsigned {
  csAcceptsControls = 1u << 0, csCaptureMouse = 1u << 1, csClickEvents = 1u << 3,
  csFramed = 1u << 4, csSetCaption = 1u << 5, csOpaque = 1u << 6, csDoubleClicks = 1u << 7,
  csFixedWidth = 1u << 8, csFixedHeight = 1u << 9, csNoStdEvents = 1u << 12,
  csReplicatable = 1u << 11, csParentBackground = 1u << 20,
};
using TControlStyle = unsigned;

enum TControlStateFlag : unsigned {
  csLButtonDown = 1u << 0, csClicked = 1u << 1, csAlignmentNeeded = 1u << 4,
  csFocusing = 1u << 5, csCreating = 1u << 6, csPaintCopy = 1u << 7, csCustomPaint = 1u << 8,
  csDestroyingHandle = 1u << 9,
};
using TControlState = unsigned;

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, WORD& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;
using TMouseWheelEvent = std::function<void(TObject* sender, TShiftState shift, int wheelDelta,
                                            TPoint mousePos, bool& handled)>;

// The shift state a key or mouse message carries, from the key states.
TShiftState KeysToShiftState(WPARAM keys);
TShiftState KeyDataToShiftState(LPARAM keyData);
TShiftState GetShiftState();

struct TCreateParams {
  AnsiString Caption;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  HWND WndParent = nullptr;
  UINT WindowClassStyle = CS_DBLCLKS;
  TColor Background = static_cast<TColor>(0x8000000F);
};

class TControl;
class THintWindow;

// What the hint about to show says and where; CM_HINTSHOW carries it in
// LParam so the control under the mouse may change both, and a non-zero
// answer keeps the hint hidden.
struct THintInfo {
  TControl* HintControl = nullptr;
  TPoint CursorPos;   // screen
  TPoint HintPos;     // screen: the hint window's top-left corner
  AnsiString HintStr;
  TColor HintColor = static_cast<TColor>(0x80000018);   // clInfoBk
  // The window the hint shows in; empty for the application's plain one.
  std::function<THintWindow*()> HintWindowClass;
};

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner);
  void Create() override;
  ~TControl() override;
  void BeforeDestruction() override;

  // ---- place ----
  TWinControl* Parent() const { return FParent; }
  virtual void SetParent(TWinControl* parent);
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int v) { SetBounds(v, FTop, FWidth, FHeight); }
  void SetTop(int v) { SetBounds(FLeft, v, FWidth, FHeight); }
  void SetWidth(int v) { SetBounds(FLeft, FTop, v, FHeight); }
  void SetHeight(int v) { SetBounds(FLeft, FTop, FWidth, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The client area in the control's own coordinates (origin 0, 0).
  virtual TRect GetClientRect() const;
  TRect ClientRect() const { return GetClientRect(); }
  int ClientWidth() const { return GetClientRect().Width(); }
  int ClientHeight() const { return GetClientRect().Height(); }
  void SetClientWidth(int v) { SetClientSize(v, ClientHeight()); }
  void SetClientHeight(int v) { SetClientSize(ClientWidth(), v); }
  virtual void SetClientSize(int w, int h);
  // Where the client's (0, 0) lies on the screen.
  virtual TPoint ClientOrigin() const;
  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;
  TPoint ClientToParent(TPoint p, TWinControl* parent = nullptr) const;

  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return FAnchors; }
  void SetAnchors(TAnchors a);

  // ---- state ----
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool v);
  void Show();
  void Hide();
  // Visible with every parent up to a shown form.
  virtual bool Showing() const;
  bool Enabled() const { return FEnabled; }
  virtual void SetEnabled(bool v);
  virtual bool GetEnabled() const { return FEnabled; }
  TFont* Font() const { return FFont; }
  void SetFont(TFont* font);   // copies
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool v);
  TColor Color() const { return FColor; }
  void SetColor(TColor c);
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool v);
  // Caption and Text are one text, as on the platform.
  AnsiString Caption() const { return GetText(); }
  void SetCaption(const AnsiString& s) { SetText(s); }
  AnsiString Text() const { return GetText(); }
  virtual AnsiString GetText() const;
  virtual void SetText(const AnsiString& s);
  int GetTextLen() const { return static_cast<int>(GetText().size()); }
  AnsiString Hint;
  bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool v);
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c);
  TControlStyle ControlStyle = 0;
  TControlState ControlState = 0;
  bool MouseCapture() const;
  void SetMouseCapture(bool v);
  bool IsLoadingOrDestroying() const { return ComponentState & (csLoading | csDestroying); }

  // ---- painting ----
  virtual void Invalidate();
  void InvalidateRect(const TRect& r);   // client coordinates
  virtual void Update();
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // ---- messages ----
  LRESULT Perform(UINT msg, WPARAM w = 0, LPARAM l = 0);
  virtual void WndProc(TMessage& m);
  virtual void Dispatch(TMessage& m);
  virtual void DefaultHandler(TMessage& m);

  TCustomForm* GetParentForm() const;

  // ---- events ----
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TMouseWheelEvent OnMouseWheel;

  void Loaded() override;
  virtual void Click();
  virtual void DblClick();

protected:
  friend class TWinControl;
  void Notification(TComponent* comp, TOperation op) override;

  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void Resize();
  virtual void Changed();
  // The parent's font or colour changed; a control that follows it copies it.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  virtual void FontChanged();
  // Where the control's rectangle lies in the window that paints it.
  virtual void RequestAlign();
  void SendCancelMode(TControl* sender);
  virtual void VisibleChanging() {}
  virtual bool CanAutoSize(int& w, int& h) { (void)w; (void)h; return true; }

  // ---- typed handlers; each is reached from Dispatch ----
  virtual void WMLButtonDown(TMessage& m);
  virtual void WMLButtonUp(TMessage& m);
  virtual void WMLButtonDblClk(TMessage& m);
  virtual void WMRButtonDown(TMessage& m);
  virtual void WMRButtonUp(TMessage& m);
  virtual void WMRButtonDblClk(TMessage& m);
  virtual void WMMButtonDown(TMessage& m);
  virtual void WMMButtonUp(TMessage& m);
  virtual void WMMouseMove(TMessage& m);
  virtual void WMMouseWheel(TMessage& m);
  virtual void WMCancelMode(TMessage& m);
  virtual void WMWindowPosChanged(TMessage& m);
  virtual void CMEnabledChanged(TMessage& m);
  virtual void CMVisibleChanged(TMessage& m);
  virtual void CMFontChanged(TMessage& m);
  virtual void CMColorChanged(TMessage& m);
  virtual void CMTextChanged(TMessage& m);
  virtual void CMParentFontChanged(TMessage& m);
  virtual void CMParentColorChanged(TMessage& m);
  virtual void CMParentShowHintChanged(TMessage& m);
  virtual void CMMouseEnter(TMessage& m);
  virtual void CMMouseLeave(TMessage& m);
  // A grouped button was pressed (WParam: its group, LParam: the button).
  virtual void CMButtonPressed(TMessage& m) { DefaultHandler(m); }
  virtual void CMHitTest(TMessage& m);
  virtual void CMHintShow(TMessage& m);
  virtual void CMCursorChanged(TMessage& m);
  virtual void CMMouseWheel(TMessage& m);

  TWinControl* FParent = nullptr;
  int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors = akLeft | akTop;
  // The distances to the parent's right and bottom edges that right/bottom
  // anchors keep, taken when the control is placed.
  int FAnchorRight = 0, FAnchorBottom = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TFont* FFont = nullptr;
  bool FParentFont = true;
  TColor FColor = static_cast<TColor>(0x8000000F);
  bool FParentColor = true;
  AnsiString FText;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCursor FCursor = crDefault;
  bool FMouseInControl = false;

private:
  void UpdateAnchorRules();
  void DoFontChange();
  bool FFontChanging = false;
};

using TTabOrder = int;

class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  void Create() override;
  ~TWinControl() override;
  void BeforeDestruction() override;

  // ---- window ----
  HWND Handle();
  HWND GetHandle() { return Handle(); }
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  void RecreateWnd();
  // The window this control's window sits in (its Parent's, or ParentWindow).
  HWND ParentWindow = nullptr;

  // ---- children ----
  int ControlCount() const { return static_cast<int>(FControls.size()); }
  TControl* Controls(int i) const { return FControls.at(static_cast<size_t>(i)); }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  bool ContainsControl(const TControl* c) const;
  TControl* ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls = false) const;
  void Broadcast(TMessage& m);
  void NotifyControls(UINT msg);
  void DisableAlign();
  void EnableAlign();
  void Realign();
  bool AlignDisabled() const { return FAlignLevel > 0; }
  void ScrollBy(int dx, int dy);

  // ---- focus and tabs ----
  TTabOrder TabOrder() const;
  void SetTabOrder(TTabOrder v);
  bool TabStop() const { return FTabStop; }
  void SetTabStop(bool v);
  virtual void SetFocus();
  virtual bool Focused() const;
  virtual bool CanFocus() const;
  void SelectFirst();
  void SelectNext(TWinControl* cur, bool goForward, bool checkTabStop);
  TWinControl* FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                               bool checkParent) const;
  void GetTabOrderList(std::vector<TWinControl*>& list) const;

  // ---- events ----
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  void SetBounds(int left, int top, int width, int height) override;
  TRect GetClientRect() const override;
  TPoint ClientOrigin() const override;
  void SetVisible(bool v) override;
  void SetParent(TWinControl* parent) override;
  bool Showing() const override;
  void Invalidate() override;
  void Update() override;
  void Repaint() override;
  void SetText(const AnsiString& s) override;
  void SetClientSize(int w, int h) override;
  void Loaded() override;
  void DefaultHandler(TMessage& m) override;
  void WndProc(TMessage& m) override;
  void Dispatch(TMessage& m) override;
  // Paints the windowless children over dc, beginning at first (nullptr: all).
  void PaintControls(HDC dc, TControl* first);
  void PaintHandler(TMessage& m);
  // The window's own paints (background, the control, its windowless
  // children) go to a back buffer shown in one copy, so the window never
  // shows the erased background or a half-drawn control.
  bool DoubleBuffered = false;

protected:
  friend class TControl;
  friend class TCustomForm;
  virtual void CreateParams(TCreateParams& params);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& params);
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  virtual void CreateHandle();
  void UpdateControlState();
  // Arranges the aligned children inside rect (the client area at first).
  virtual void AlignControls(TControl* aControl, TRect& rect);
  virtual void AdjustClientRect(TRect& rect);
  virtual void PaintWindow(HDC dc);
  // Keyboard, after the form's KeyPreview and the dialog keys had their turn.
  virtual void KeyDown(WORD& key, TShiftState shift);
  virtual void KeyUp(WORD& key, TShiftState shift);
  virtual void KeyPress(char& key);
  virtual void DoEnter();
  virtual void DoExit();
  // Return false to swallow the key.
  bool DoKeyDown(TMessage& m);
  bool DoKeyUp(TMessage& m);
  bool DoKeyPress(TMessage& m);
  virtual void SetZOrder(bool topMost);
  void UpdateBounds();
  void UpdateShowing();
  void MainWndProc(HWND wnd, UINT msg, WPARAM w, LPARAM l, LRESULT& result);

  // ---- typed handlers ----
  virtual void WMPaint(TMessage& m);
  virtual void WMEraseBkgnd(TMessage& m);
  virtual void WMNCPaint(TMessage& m);
  virtual void WMActivate(TMessage& m);
  virtual void WMSize(TMessage& m);
  virtual void WMMove(TMessage& m);
  virtual void WMSetFocus(TMessage& m);
  virtual void WMKillFocus(TMessage& m);
  virtual void WMKeyDown(TMessage& m);
  virtual void WMKeyUp(TMessage& m);
  virtual void WMSysKeyDown(TMessage& m);
  virtual void WMSysKeyUp(TMessage& m);
  virtual void WMChar(TMessage& m);
  virtual void WMSetCursor(TMessage& m);
  virtual void WMHScroll(TMessage& m);
  virtual void WMVScroll(TMessage& m);
  virtual void WMTimer(TMessage& m);
  virtual void WMGetDlgCode(TMessage& m);
  virtual void WMNCHitTest(TMessage& m);
  virtual void WMCommand(TMessage& m);
  virtual void WMSetText(TMessage& m);
  virtual void WMDestroy(TMessage& m);
  virtual void WMCut(TMessage& m);
  virtual void WMCopy(TMessage& m);
  virtual void WMPaste(TMessage& m);
  virtual void WMClose(TMessage& m);
  virtual void WMContextMenu(TMessage& m);
  virtual void WMMouseLeave(TMessage& m);
  // A notification this control sent its parent, reflected back to it.
  virtual void CNCommand(TMessage& m);
  virtual void CMEnter(TMessage& m);
  virtual void CMExit(TMessage& m);
  virtual void CMDialogKey(TMessage& m);
  virtual void CMDialogChar(TMessage& m);
  virtual void CMWantSpecialKey(TMessage& m);
  virtual void CMFocusChanged(TMessage& m);
  virtual void CMShowingChanged(TMessage& m);
  virtual void CMChildKey(TMessage& m);
  virtual void CMInvalidate(TMessage& m);
  virtual void CMRecreateWnd(TMessage& m);
  virtual void CMPointerLeft(TMessage& m);
  void CMEnabledChanged(TMessage& m) override;
  void CMVisibleChanged(TMessage& m) override;
  void CMFontChanged(TMessage& m) override;
  void CMColorChanged(TMessage& m) override;
  void CMCursorChanged(TMessage& m) override;

  HWND FHandle = nullptr;
  std::vector<TControl*> FControls;      // windowless and window children, in z-order (back first)
  std::vector<TWinControl*> FTabList;    // window children in tab order
  int FStoredTabOrder = -1;              // set while loading, applied once the siblings exist
  bool FTabStop = false;
  int FAlignLevel = 0;
  bool FShowing = false;
  bool FRecreating = false;
  HDC FPaintDC = nullptr;   // while a paint runs: the DC windowless children share
  bool FEraseDeferred = false;  // a buffered paint erases into its back buffer, not the window
  DWORD FExtraStyle = 0;    // scroll bar styles a control asks for in CreateParams
  TPoint FResizedTo{-1, -1}; // the client size OnResize last reported
  friend LRESULT ControlWndProcThunk(TWinControl* c, HWND wnd, UINT msg, WPARAM w, LPARAM l);
};

// A window control that paints itself: override Paint and draw on Canvas().
class TCustomControl : public TWinControl {
public:
  explicit TCustomControl(TComponent* owner);
  void Create() override;
  ~TCustomControl() override;
  TCanvas* Canvas() const;
protected:
  virtual void Paint();
  void PaintWindow(HDC dc) override;
  TControlCanvas* FCanvas = nullptr;
};

// A windowless control: its parent paints it through Paint on Canvas(), in
// the control's own coordinates, clipped to its rectangle.
class TGraphicControl : public TControl {
public:
  explicit TGraphicControl(TComponent* owner);
  void Create() override;
  ~TGraphicControl() override;
  TCanvas* Canvas() const;
protected:
  friend class TWinControl;
  friend class TControl;
  void Dispatch(TMessage& m) override;
  virtual void Paint();
  virtual void WMPaint(TMessage& m);
  TControlCanvas* FCanvas = nullptr;
};

// The hint window: a popup that shows a control's hint text near the mouse.
class THintWindow : public TCustomControl {
public:
  explicit THintWindow(TComponent* owner);
  void Create() override;
  virtual TRect CalcHintRect(int maxWidth, const AnsiString& hint);
  virtual void ActivateHint(TRect r, const AnsiString& hint);   // screen coordinates
  void ReleaseHandle();
protected:
  void CreateParams(TCreateParams& params) override;
  void Paint() override;
};

// The control window under a screen point (the deepest control of ours).
TWinControl* FindControl(HWND wnd);
TControl* FindDragTarget(TPoint screenPos, bool allowDisabled);

}  // namespace host
