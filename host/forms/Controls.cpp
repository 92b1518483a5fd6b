/*
 * Implements the control tree: TControl, the windowless base, and TWinControl, which owns a window
 * and its children. Every message goes Perform or window procedure, then WndProc (capture,
 * routing, dialog keys), then Dispatch to a handler, then DefaultHandler. A TWinControl keeps its
 * children back to front in FControls and its windowed ones in FTabList; it hands mouse messages
 * to windowless children and paints TGraphicControls into its own DC after itself. Windows are
 * made lazily by HandleNeeded, parent first, and children are laid out by Realign, AlignControls
 * and anchor distances. gCaptureControl holds the mouse for windowless controls while the parent's
 * window holds the system capture.
 */
#include "host/forms/Controls.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "host/forms/Forms.h"
#include "host/forms/ControlCanvas.h"
#include "host/forms/programcursors.h"
#include "host/forms/Graphics.h"
#include "host/forms/Guards.h"
#include "host/gdi/gdi.h"
#include "host/win/display.h"

namespace host {

// ---- shared state ---------------------------------------------------------------------------

namespace {
// The windowless control that holds the mouse (its parent window holds the
// window system's capture for it).
TControl* gCaptureControl = nullptr;

// A private message each window posts to itself when the pointer leaves it, handled by
// CMPointerLeft.
constexpr UINT CM_POINTERLEFT = CM_BASE + 0x3F0;

bool IsWin(const TControl* c) { return dynamic_cast<const TWinControl*>(c) != nullptr; }

TRect Inter(const TRect& a, const TRect& b) {
  TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom));
  // No overlap gives an empty rectangle, so callers can test its width.
  if (r.Right <= r.Left || r.Bottom <= r.Top) return TRect{};
  return r;
}

// The paint DC the windowless children of a window share for one paint; a
// paint nested inside it (a child repainted at once) gets the outer one back.
class TSharedPaintDC {
public:
  // Saves the slot's old value and restores it on destruction, so nested paints unwind to the
  // outer DC.
  TSharedPaintDC(HDC& slot, HDC dc) : FSlot(slot), FOld(slot) { FSlot = dc; }
  ~TSharedPaintDC() { FSlot = FOld; }
  TSharedPaintDC(const TSharedPaintDC&) = delete;
  TSharedPaintDC& operator=(const TSharedPaintDC&) = delete;
private:
  HDC& FSlot;
  HDC FOld;
};
bool PtIn(const TRect& r, TPoint p) { return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom; }
}  // namespace

HCURSOR CursorHandle(TCursor cursor) {
  // Cursors the program supplies come first; several cursor values share one system cursor, and
  // any value not listed gets the arrow.
  if (HCURSOR own = ProgramCursor(cursor)) return own;
  switch (cursor) {
    case crNone: return LoadCursor(nullptr, 0);
    case crCross: return LoadCursor(nullptr, IDC_CROSS);
    case crIBeam: return LoadCursor(nullptr, IDC_IBEAM);
    case crSizeNESW: return LoadCursor(nullptr, IDC_SIZENESW);
    case crSizeNS: case crVSplit: return LoadCursor(nullptr, IDC_SIZENS);
    case crSizeNWSE: return LoadCursor(nullptr, IDC_SIZENWSE);
    case crSizeWE: case crHSplit: return LoadCursor(nullptr, IDC_SIZEWE);
    case crUpArrow: return LoadCursor(nullptr, IDC_UPARROW);
    case crHourGlass: case crSQLWait: return LoadCursor(nullptr, IDC_WAIT);
    case crNo: case crNoDrop: return LoadCursor(nullptr, IDC_NO);
    case crAppStart: return LoadCursor(nullptr, IDC_APPSTARTING);
    case crHelp: return LoadCursor(nullptr, IDC_HELP);
    case crHandPoint: return LoadCursor(nullptr, IDC_HAND);
    case crSizeAll: return LoadCursor(nullptr, IDC_SIZEALL);
  }
  return LoadCursor(nullptr, IDC_ARROW);
}

// Mouse messages carry no Alt flag, so Alt is read from the keyboard state.
TShiftState KeysToShiftState(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  return s;
}

TShiftState KeyDataToShiftState(LPARAM keyData) {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  // Bit 29 of a key message's data is the context code, set while Alt is held.
  if (static_cast<DWORD>(keyData) & (1u << 29)) s |= ssAlt;
  return s;
}

// The live state of all modifier keys and mouse buttons.
TShiftState GetShiftState() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_LBUTTON) < 0) s |= ssLeft;
  if (GetKeyState(VK_RBUTTON) < 0) s |= ssRight;
  if (GetKeyState(VK_MBUTTON) < 0) s |= ssMiddle;
  return s;
}

TWinControl* FindControl(HWND wnd) {
  if (!IsWindow(wnd)) return nullptr;
  // Reads the control pointer that CreateWindowHandle stores in the window's user data; the
  // destructor clears it, so a window being torn down maps to null.
  return reinterpret_cast<TWinControl*>(GetWindowLong(wnd, GWL_USERDATA));
}

TControl* FindDragTarget(TPoint screenPos, bool allowDisabled) {
  TWinControl* w = FindControl(WindowFromPoint(screenPos));
  if (!w) return nullptr;
  // The windowless child under the point if any, otherwise the window itself.
  TControl* c = w->ControlAtPos(w->ScreenToClient(screenPos), allowDisabled);
  return c ? c : w;
}

// ---- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {
  FFont = new TFont;
  // Font changes made through the font reach DoFontChange.
  FFont->OnChange = [this](TObject*) { DoFontChange(); };
  ControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;
}

TControl::~TControl() {
  // Application is told first, so it can drop references to this control.
  if (Application) Application->ControlDestroyed(this);
  // A windowless control holding the mouse gives it back before it goes.
  if (gCaptureControl == this) {
    gCaptureControl = nullptr;
    ReleaseCapture();
  }
  // Leaves the parent's lists while still fully a TControl.
  if (FParent) FParent->RemoveControl(this);
  delete FFont;
}

void TControl::Create() { TComponent::Create(); }

void TControl::BeforeDestruction() {
  TComponent::BeforeDestruction();
}

void TControl::Notification(TComponent* comp, TOperation op) { TComponent::Notification(comp, op); }

void TControl::SetParent(TWinControl* parent) {
  if (parent == FParent) return;
  // InsertControl sets FParent; the old parent is left before the new one is joined.
  if (parent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Negative sizes become 0, and an unchanged box does nothing.
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  bool sized = width != FWidth || height != FHeight;
  // The old area is invalidated before the move and the new one after, so both are repainted.
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
  UpdateAnchorRules();
  // While loading, alignment and OnResize wait for Loaded.
  if (IsLoading()) return;
  // Inside AlignControls the parent's align level is raised, so this only marks alignment as
  // needed instead of realigning again.
  RequestAlign();
  if (sized) Resize();
}

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

void TControl::SetClientSize(int w, int h) {
  TRect c = GetClientRect();
  // Keeps the frame: the new bounds are the old frame size plus the requested client size.
  SetBounds(FLeft, FTop, FWidth - c.Width() + w, FHeight - c.Height() + h);
}

TPoint TControl::ClientOrigin() const {
  // Windowless controls sum their offsets up the parent chain; TWinControl asks its window
  // instead.
  if (!FParent) return Point(FLeft, FTop);
  TPoint p = FParent->ClientOrigin();
  return Point(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(TPoint p) const {
  TPoint o = ClientOrigin();
  return Point(p.X + o.X, p.Y + o.Y);
}

TPoint TControl::ScreenToClient(TPoint p) const {
  TPoint o = ClientOrigin();
  return Point(p.X - o.X, p.Y - o.Y);
}

TPoint TControl::ClientToParent(TPoint p, TWinControl* parent) const {
  if (!parent) parent = FParent;
  TPoint s = ClientToScreen(p);
  // Goes through screen coordinates so any parent, not only the direct one, can be given.
  return parent ? parent->ScreenToClient(s) : s;
}

void TControl::SetAlign(TAlign a) {
  if (a == FAlign) return;
  FAlign = a;
  if (!IsLoading()) RequestAlign();
}

void TControl::SetAnchors(TAnchors a) {
  FAnchors = a;
  UpdateAnchorRules();
}

void TControl::UpdateAnchorRules() {
  if (!FParent) return;
  TRect c = FParent->ClientRect();
  // Distances to the parent's right and bottom client edges, used by AlignControls: a parent 400
  // wide with a child at 300 of width 80 gives 20.
  FAnchorRight = c.Width() - (FLeft + FWidth);
  FAnchorBottom = c.Height() - (FTop + FHeight);
}

void TControl::RequestAlign() {
  // Nothing happens while the parent is loading; its Loaded realigns.
  if (FParent && !FParent->IsLoading()) FParent->Realign();
}

void TControl::SetVisible(bool v) {
  if (v == FVisible) return;
  VisibleChanging();
  // The area is invalidated while still visible and again once shown, so both hiding and showing
  // repaint.
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
  FVisible = v;
  Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
  if (!IsLoading()) RequestAlign();
}

void TControl::Show() {
  if (FParent && IsWin(FParent)) { /* parents are shown by their own owners */ }
  SetVisible(true);
}

void TControl::Hide() { SetVisible(false); }

// A windowless control shows when it is visible and its parent is showing.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool v) {
  if (v == FEnabled) return;
  FEnabled = v;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetFont(TFont* font) {
  // A null font is ignored; the font is copied, not shared.
  if (font) FFont->Assign(font);
}

void TControl::DoFontChange() {
  // A direct font change ends font inheritance; FFontChanging marks the copy made by
  // ParentFontChanged, which must not.
  if (!FFontChanging) FParentFont = false;
  FontChanged();
}

void TControl::FontChanged() { Perform(CM_FONTCHANGED, 0, 0); }

void TControl::SetParentFont(bool v) {
  if (v == FParentFont) return;
  FParentFont = v;
  if (v && FParent) ParentFontChanged();
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FFontChanging = true;
  FFont->Assign(FParent->Font());
  FFontChanging = false;
}

void TControl::SetColor(TColor c) {
  if (c == FColor) return;
  FColor = c;
  // An explicit colour ends colour inheritance.
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool v) {
  if (v == FParentColor) return;
  FParentColor = v;
  if (v && FParent) ParentColorChanged();
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  // Only a colour that differs from the parent's is applied and notified.
  if (FColor != FParent->Color()) {
    FColor = FParent->Color();
    Perform(CM_COLORCHANGED, 0, 0);
  }
  FParentColor = true;
}

AnsiString TControl::GetText() const { return FText; }

void TControl::SetText(const AnsiString& s) {
  if (s == FText) return;
  FText = s;
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool v) {
  FShowHint = v;
  // An explicit setting ends hint inheritance.
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool v) {
  FParentShowHint = v;
  if (v && FParent) FShowHint = FParent->ShowHint();
}

void TControl::SetCursor(TCursor c) {
  if (c == FCursor) return;
  FCursor = c;
  Perform(CM_CURSORCHANGED, 0, 0);
}

bool TControl::MouseCapture() const {
  if (gCaptureControl == this) return true;
  // A window holds the mouse when the system capture is on its handle and no windowless control
  // holds it, as a windowless child's capture also sits on its parent's window.
  if (auto* w = dynamic_cast<const TWinControl*>(this)) return w->HandleAllocated() && GetCapture() == w->FHandle && !gCaptureControl;
  return false;
}

void TControl::SetMouseCapture(bool v) {
  if (v == MouseCapture()) return;
  if (v) {
    TWinControl* w = dynamic_cast<TWinControl*>(this);
    // A windowless control takes the system capture on its parent's window and records itself in
    // gCaptureControl; Handle may create that window.
    HWND h = w ? w->Handle() : (FParent ? FParent->Handle() : nullptr);
    gCaptureControl = w ? nullptr : this;
    if (h) SetCapture(h);
  } else {
    // Releasing clears gCaptureControl and the system capture whichever control held them.
    gCaptureControl = nullptr;
    ReleaseCapture();
  }
}

void TControl::Invalidate() {
  // A windowless control repaints through its parent, only while visible.
  if (FParent && FVisible) FParent->InvalidateRect(BoundsRect());
}

void TControl::InvalidateRect(const TRect& r) {
  // A window invalidates its own client area; a windowless control maps the rectangle into its
  // parent's coordinates and clips it to its own bounds.
  if (auto* w = dynamic_cast<TWinControl*>(this)) {
    if (w->HandleAllocated()) host::InvalidateRect(w->FHandle, &r, TRUE_);
    return;
  }
  if (FParent && FVisible) {
    TRect pr = Rect(r.Left + FLeft, r.Top + FTop, r.Right + FLeft, r.Bottom + FTop);
    FParent->InvalidateRect(Inter(pr, BoundsRect()));
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  // FControls is back to front, so the end is the top; a windowed control also moves its window.
  list.erase(std::find(list.begin(), list.end(), this));
  list.push_back(this);
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->SetZOrder(true);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  list.erase(std::find(list.begin(), list.end(), this));
  list.insert(list.begin(), this);
  if (auto* w = dynamic_cast<TWinControl*>(this)) w->SetZOrder(false);
  // The parent is repainted, as other controls now lie above this one.
  FParent->Invalidate();
}

// Runs synchronously through WndProc, so the capture and mouse-tracking steps apply as for real
// messages.
LRESULT TControl::Perform(UINT msg, WPARAM w, LPARAM l) {
  TMessage m;
  m.Msg = msg;
  m.WParam = w;
  m.LParam = l;
  WndProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  if (m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST && m.Msg != WM_MOUSEWHEEL) {
    switch (m.Msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // A left press takes the capture and marks a click in progress; a left release gives the
        // capture back. WM_MOUSEWHEEL lies in the mouse range and is excluded.
        if (ControlStyle & csCaptureMouse) SetMouseCapture(true);
        if (ControlStyle & csClickEvents) ControlState |= csClicked;
        break;
      case WM_LBUTTONUP:
        if (ControlStyle & csCaptureMouse) SetMouseCapture(false);
        break;
      case WM_MOUSEMOVE:
        // Application is told of this control on every move, for enter and leave tracking.
        if (Application) Application->UpdateMouseControl(this);
        break;
    }
  }
  Dispatch(m);
}

void TControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN: WMLButtonDown(m); return;
    case WM_LBUTTONUP: WMLButtonUp(m); return;
    case WM_LBUTTONDBLCLK: WMLButtonDblClk(m); return;
    case WM_RBUTTONDOWN: WMRButtonDown(m); return;
    case WM_RBUTTONUP: WMRButtonUp(m); return;
    case WM_RBUTTONDBLCLK: WMRButtonDblClk(m); return;
    case WM_MBUTTONDOWN: WMMButtonDown(m); return;
    case WM_MBUTTONUP: WMMButtonUp(m); return;
    case WM_MOUSEMOVE: WMMouseMove(m); return;
    case WM_MOUSEWHEEL: WMMouseWheel(m); return;
    case WM_CANCELMODE: WMCancelMode(m); return;
    case WM_WINDOWPOSCHANGED: WMWindowPosChanged(m); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(m); return;
    case CM_VISIBLECHANGED: CMVisibleChanged(m); return;
    case CM_FONTCHANGED: CMFontChanged(m); return;
    case CM_COLORCHANGED: CMColorChanged(m); return;
    case CM_TEXTCHANGED: CMTextChanged(m); return;
    case CM_PARENTFONTCHANGED: CMParentFontChanged(m); return;
    case CM_PARENTCOLORCHANGED: CMParentColorChanged(m); return;
    case CM_PARENTSHOWHINTCHANGED: CMParentShowHintChanged(m); return;
    case CM_MOUSEENTER: CMMouseEnter(m); return;
    case CM_MOUSELEAVE: CMMouseLeave(m); return;
    case CM_BUTTONPRESSED: CMButtonPressed(m); return;
    case CM_HITTEST: CMHitTest(m); return;
    case CM_HINTSHOW: CMHintShow(m); return;
    case CM_CURSORCHANGED: CMCursorChanged(m); return;
    case CM_MOUSEWHEEL: CMMouseWheel(m); return;
  }
  // Messages not listed go to DefaultHandler.
  DefaultHandler(m);
}

void TControl::DefaultHandler(TMessage& m) {
  switch (m.Msg) {
    case WM_GETTEXT: {
      // Text messages carry an AnsiString pointer in LParam; the result is the text length.
      AnsiString* t = reinterpret_cast<AnsiString*>(m.LParam);
      if (t) *t = FText;
      m.Result = static_cast<LRESULT>(FText.size());
      return;
    }
    case WM_GETTEXTLENGTH: m.Result = static_cast<LRESULT>(FText.size()); return;
    case WM_SETTEXT: {
      const AnsiString* t = reinterpret_cast<const AnsiString*>(m.LParam);
      // A null pointer sets empty text.
      FText = t ? *t : AnsiString();
      m.Result = 1;
      return;
    }
  }
}

TCustomForm* TControl::GetParentForm() const {
  // The topmost ancestor, or null if it is not a form.
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::Loaded() {
  TComponent::Loaded();
  // Inherited font, colour and hint, skipped by InsertControl while loading, are taken from the
  // parent now.
  if (FParent) {
    if (FParentFont) ParentFontChanged();
    if (FParentColor) ParentColorChanged();
    if (FParentShowHint) FShowHint = FParent->ShowHint();
  }
  UpdateAnchorRules();
  RequestAlign();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
  return handled;
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

void TControl::Changed() { Perform(CM_CHANGED, 0, reinterpret_cast<LPARAM>(this)); }

void TControl::SendCancelMode(TControl* sender) {
  (void)sender;
  // Releases any windowless capture, whichever control holds it.
  if (gCaptureControl) SetMouseCapture(false);
}

void TControl::WMLButtonDown(TMessage& m) {
  MouseDown(mbLeft, KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMLButtonUp(TMessage& m) {
  // A click needs both the press inside this control (csClicked) and the release inside its client
  // area; it fires before MouseUp.
  bool clicked = ControlState & csClicked;
  ControlState &= ~csClicked;
  if (clicked && PtIn(GetClientRect(), m.Pos())) Click();
  MouseUp(mbLeft, KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMLButtonDblClk(TMessage& m) {
  // DblClick comes first, then MouseDown with ssDouble.
  if (ControlStyle & csDoubleClicks) DblClick();
  MouseDown(mbLeft, KeysToShiftState(m.Keys()) | ssDouble, m.XPos(), m.YPos());
}

void TControl::WMRButtonDown(TMessage& m) { MouseDown(mbRight, KeysToShiftState(m.Keys()), m.XPos(), m.YPos()); }
void TControl::WMRButtonUp(TMessage& m) { MouseUp(mbRight, KeysToShiftState(m.Keys()), m.XPos(), m.YPos()); }
void TControl::WMRButtonDblClk(TMessage& m) {
  MouseDown(mbRight, KeysToShiftState(m.Keys()) | ssDouble, m.XPos(), m.YPos());
}
void TControl::WMMButtonDown(TMessage& m) { MouseDown(mbMiddle, KeysToShiftState(m.Keys()), m.XPos(), m.YPos()); }
void TControl::WMMButtonUp(TMessage& m) { MouseUp(mbMiddle, KeysToShiftState(m.Keys()), m.XPos(), m.YPos()); }
void TControl::WMMouseMove(TMessage& m) { MouseMove(KeysToShiftState(m.Keys()), m.XPos(), m.YPos()); }

void TControl::WMMouseWheel(TMessage& m) {
  // The position is in screen coordinates as signed 16-bit values, so points left of or above the
  // primary screen stay negative.
  TPoint p = Point(static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi()));
  if (DoMouseWheel(KeysToShiftState(m.WParamLo()), m.WheelDelta(), p)) {
    m.Result = 1;
    return;
  }
  // An unhandled wheel goes up to the parent, and so on up the chain.
  if (FParent) m.Result = FParent->Perform(WM_MOUSEWHEEL, m.WParam, m.LParam);
}

void TControl::WMCancelMode(TMessage& m) {
  (void)m;
  if (MouseCapture()) SetMouseCapture(false);
  // Clearing the click mark keeps a later release from firing Click.
  ControlState &= ~csClicked;
}

void TControl::WMWindowPosChanged(TMessage& m) { (void)m; }

void TControl::CMEnabledChanged(TMessage& m) {
  (void)m;
  Invalidate();
}

void TControl::CMVisibleChanged(TMessage& m) {
  (void)m;
  Invalidate();
}

void TControl::CMFontChanged(TMessage& m) {
  (void)m;
  Invalidate();
}

void TControl::CMColorChanged(TMessage& m) {
  (void)m;
  Invalidate();
}

void TControl::CMTextChanged(TMessage& m) {
  (void)m;
  Invalidate();
}

void TControl::CMParentFontChanged(TMessage& m) {
  (void)m;
  ParentFontChanged();
}

void TControl::CMParentColorChanged(TMessage& m) {
  (void)m;
  ParentColorChanged();
}

void TControl::CMParentShowHintChanged(TMessage& m) {
  (void)m;
  if (FParentShowHint && FParent) FShowHint = FParent->ShowHint();
}

void TControl::CMMouseEnter(TMessage& m) {
  (void)m;
  FMouseInControl = true;
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& m) {
  (void)m;
  FMouseInControl = false;
  if (OnMouseLeave) OnMouseLeave(this);
}

// The whole bounding box counts as hit; ControlAtPos skips a control that answers 0.
void TControl::CMHitTest(TMessage& m) { m.Result = 1; }
void TControl::CMHintShow(TMessage& m) { (void)m; }
void TControl::CMCursorChanged(TMessage& m) { (void)m; }

void TControl::CMMouseWheel(TMessage& m) {
  TPoint p = Point(static_cast<short>(m.LParamLo()), static_cast<short>(m.LParamHi()));
  // Unlike WM_MOUSEWHEEL, an unhandled CM_MOUSEWHEEL is not passed to the parent.
  m.Result = DoMouseWheel(KeysToShiftState(m.WParamLo()), m.WheelDelta(), p) ? 1 : 0;
}

// ---- TWinControl ------------------------------------------------------------------------------

LRESULT ControlWndProcThunk(TWinControl* c, HWND wnd, UINT msg, WPARAM w, LPARAM l) {
  LRESULT r = 0;
  c->MainWndProc(wnd, msg, w, l, r);
  return r;
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

void TWinControl::Create() { TControl::Create(); }

TWinControl::~TWinControl() {
  // By the time TControl's destructor hands this control back to its parent
  // it is no longer a TWinControl, so the parent could not tell it from a
  // windowless child and would keep it in its tab order: leave that here.
  if (FParent) {
    auto& l = FParent->FTabList;
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
  }
  // Children go from the top down; if freeing one did not take it out of FControls it is removed
  // here, so the loop always ends.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    Free(c);
    if (!FControls.empty() && FControls.back() == c) FControls.pop_back();
  }
  if (FHandle) {
    HWND h = FHandle;
    FHandle = nullptr;
    // The window is cut off from this object before it is destroyed, so FindControl maps it to
    // null and no message reaches this control any more.
    SetWindowLong(h, GWL_USERDATA, 0);
    SetWindowProc(h, {});
    DestroyWindow(h);
  }
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // The form forgets this control as its focus before the children go.
  if (TCustomForm* f = GetParentForm(); f && f != static_cast<TControl*>(this)) f->DefocusControl(this, true);
  // Children go with their parent, whoever owns them.
  while (!FControls.empty()) {
    TControl* c = FControls.back();
    Free(c);
    if (!FControls.empty() && FControls.back() == c) FControls.pop_back();
  }
  // Children and window are gone here, so the destructor's loops find nothing left.
  DestroyHandle();
}

void TWinControl::MainWndProc(HWND wnd, UINT msg, WPARAM w, LPARAM l, LRESULT& result) {
  (void)wnd;
  TMessage m;
  m.Msg = msg;
  m.WParam = w;
  m.LParam = l;
  try {
    // Exceptions from handlers go to Application instead of leaving through the window system;
    // without an Application they propagate.
    WndProc(m);
  } catch (...) {
    if (Application) Application->HandleException(this);
    else throw;
  }
  // After WM_NCDESTROY the window is gone, so the handle and showing state are cleared.
  if (msg == WM_NCDESTROY) {
    FHandle = nullptr;
    FShowing = false;
  }
  result = m.Result;
}

HWND TWinControl::Handle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // The parent's window must exist first to be this one's parent. Creating it also creates its
  // windowed children, this one included, hence the second check.
  if (FParent) FParent->HandleNeeded();
  if (!FHandle) CreateHandle();
}

// Windowed children that are not loading get their windows too, then every child window is moved
// to the top in FControls order, so the last ends on top.
void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  if (!FHandle) return;
  // Windows children follow their parent into existence.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && !w->FHandle && !w->IsLoading()) w->CreateHandle();
  // Stack children as FControls orders them (back first).
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c); w && w->FHandle)
      SetWindowPos(w->FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// A child window under the parent's handle, or under ParentWindow when there is no parent; without
// csDoubleClicks the class lacks CS_DBLCLKS, so double clicks come as two presses.
void TWinControl::CreateParams(TCreateParams& p) {
  p.Caption = FText;
  p.Style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | FExtraStyle;
  if (FTabStop) p.Style |= WS_TABSTOP;
  if (!FEnabled) p.Style |= WS_DISABLED;
  p.X = FLeft;
  p.Y = FTop;
  p.Width = FWidth;
  p.Height = FHeight;
  p.WndParent = FParent ? FParent->FHandle : ParentWindow;
  p.Background = FColor;
  p.WindowClassStyle = (ControlStyle & csDoubleClicks) ? CS_DBLCLKS : 0;
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A child with no parent window gets none, leaving FHandle null; callers of Handle must allow
  // for that.
  if ((p.Style & WS_CHILD) && !p.WndParent) return;   // no parent window yet
  CreateWindowHandle(p);
}

void TWinControl::CreateWindowHandle(const TCreateParams& p) {
  CREATESTRUCT cs;
  // WS_VISIBLE is dropped so the window appears only once its user data is set, below.
  cs.Style = p.Style & ~WS_VISIBLE;
  cs.ExStyle = p.ExStyle;
  cs.X = p.X;
  cs.Y = p.Y;
  cs.Width = p.Width;
  cs.Height = p.Height;
  cs.Parent = p.WndParent;
  cs.Caption = p.Caption;
  cs.ClassStyle = p.WindowClassStyle;
  cs.Background = p.Background;
  TWinControl* self = this;
  cs.WndProc = [self](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // Messages sent during CreateWindowEx come before FHandle is assigned, so the handle is
    // recorded from the first one.
    if (!self->FHandle) self->FHandle = h;   // messages sent while the window is being made
    return ControlWndProcThunk(self, h, m, w, l);
  };
  ControlState |= csCreating;
  HWND h = CreateWindowEx(cs);
  ControlState &= ~csCreating;
  // A failed creation throws.
  if (!h) {
    FHandle = nullptr;
    throw EOSError("Error creating window");
  }
  FHandle = h;
  SetWindowLong(h, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
  if (p.Style & WS_VSCROLL) ShowScrollBar(h, SB_VERT, TRUE_);
  if (p.Style & WS_HSCROLL) ShowScrollBar(h, SB_HORZ, TRUE_);
  // Shown without activation when visible, as a child or when WS_VISIBLE was asked for.
  if (FVisible && ((p.Style & WS_VISIBLE) || (p.Style & WS_CHILD))) ShowWindow(h, SW_SHOWNA);
  UpdateShowing();
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Child windows are destroyed before this one.
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() { DestroyWindowHandle(); }

void TWinControl::DestroyWindowHandle() {
  // csDestroyingHandle marks the destruction for the handlers it triggers.
  ControlState |= csDestroyingHandle;
  HWND h = FHandle;
  if (h) DestroyWindow(h);
  FHandle = nullptr;
  ControlState &= ~csDestroyingHandle;
}

void TWinControl::RecreateWnd() {
  if (!FHandle) return;
  // The focus is restored to the new window if it had it and can still take it.
  bool focused = Focused();
  DestroyHandle();
  HandleNeeded();
  if (focused && CanFocus()) ::host::SetFocus(FHandle);
}

void TWinControl::UpdateControlState() { UpdateShowing(); }

void TWinControl::InsertControl(TControl* c) {
  c->FParent = this;
  FControls.push_back(c);
  // Windowed children join the tab order at its end.
  if (auto* w = dynamic_cast<TWinControl*>(c)) FTabList.push_back(w);
  c->UpdateAnchorRules();
  // While loading, inheritance, window creation and alignment wait for Loaded.
  if (c->IsLoading()) return;
  if (c->FParentFont) c->ParentFontChanged();
  if (c->FParentColor) c->ParentColorChanged();
  if (c->FParentShowHint) c->FShowHint = FShowHint;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    // A windowed child gets its window at once if this control already has one.
    if (FHandle) w->CreateHandle();
    w->UpdateShowing();
  } else if (c->FVisible) {
    InvalidateRect(c->BoundsRect());
  }
  // WParam is the child, LParam 1 marks an insertion.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(c), 1);
  if (!IsLoading()) Realign();
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(FControls.begin(), FControls.end(), c);
  // A control that is not a child is ignored.
  if (it == FControls.end()) return;
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    // A windowed child gives up focus and tab order, and its window goes, since its parent window
    // is leaving.
    if (TCustomForm* f = GetParentForm()) f->DefocusControl(w, true);
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    w->DestroyHandle();
  } else if (c->FVisible) {
    InvalidateRect(c->BoundsRect());
  }
  if (gCaptureControl == c) c->SetMouseCapture(false);
  FControls.erase(std::find(FControls.begin(), FControls.end(), c));
  c->FParent = nullptr;
  // With FParent cleared, the child and its children stop showing.
  if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  // No realign while this control is being destroyed or loaded.
  if (!IsDestroying() && !IsLoading()) Realign();
}

bool TWinControl::ContainsControl(const TControl* c) const {
  // True for this control itself as well as any descendant.
  for (; c; c = c->FParent)
    if (c == this) return true;
  return false;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const {
  // Searched top down, so the topmost hit wins; CM_HITTEST gets the point in the child's own
  // coordinates and may decline it.
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
    TControl* c = *it;
    if (!allowWinControls && IsWin(c)) continue;
    if (!c->FVisible || (!c->FEnabled && !allowDisabled)) continue;
    if (!PtIn(c->BoundsRect(), p)) continue;
    if (c->Perform(CM_HITTEST, 0, PointToLParam(Point(p.X - c->FLeft, p.Y - c->FTop))) == 0) continue;
    return c;
  }
  return nullptr;
}

void TWinControl::Broadcast(TMessage& m) {
  // A copy, so handlers may add or remove children; one removed meanwhile is skipped. The first
  // child to set a non-zero result stops the broadcast.
  std::vector<TControl*> list = FControls;
  for (TControl* c : list) {
    if (std::find(FControls.begin(), FControls.end(), c) == FControls.end()) continue;
    c->WndProc(m);
    if (m.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT msg) {
  TMessage m;
  m.Msg = msg;
  Broadcast(m);
}

void TWinControl::DisableAlign() { ++FAlignLevel; }

void TWinControl::EnableAlign() {
  // Alignment postponed while disabled runs when the last nested DisableAlign is undone.
  if (--FAlignLevel == 0 && (ControlState & csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() {
  // While disabled, loading or destroying, alignment is only marked as needed.
  if (FAlignLevel > 0 || IsLoading() || IsDestroying()) {
    ControlState |= csAlignmentNeeded;
    return;
  }
  ControlState &= ~csAlignmentNeeded;
  TRect r = GetClientRect();
  AdjustClientRect(r);
  // The raised level keeps the children's SetBounds calls from realigning this control again.
  ++FAlignLevel;
  AlignControls(nullptr, r);
  --FAlignLevel;
}

void TWinControl::AdjustClientRect(TRect& rect) { (void)rect; }

// Top and bottom first, then left and right in what is left, then the
// client; each in z-order (earlier controls nearer the edge), as stored
// forms expect.
void TWinControl::AlignControls(TControl* aControl, TRect& rect) {
  (void)aControl;
  // Collects the visible children with one alignment. Bottom and right ones sort by far edge,
  // descending, and top and left ones by near edge, so the control nearest its edge is placed
  // first; stable sort keeps FControls order for ties. Example: a 400x300 client, a top panel 30
  // high and a bottom bar 20 high give the top 0 to 30, the bottom 280 to 300, and a client
  // control 30 to 280.
  auto place = [&](TAlign a) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->FAlign == a && c->FVisible) list.push_back(c);
    if (a == alBottom || a == alRight)
      std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
        return a == alBottom ? x->FTop + x->FHeight > y->FTop + y->FHeight : x->FLeft + x->FWidth > y->FLeft + y->FWidth;
      });
    else if (a == alTop || a == alLeft)
      std::stable_sort(list.begin(), list.end(), [a](TControl* x, TControl* y) {
        return a == alTop ? x->FTop < y->FTop : x->FLeft < y->FLeft;
      });
    for (TControl* c : list) {
      int w = rect.Width(), h = rect.Height();
      switch (a) {
        case alTop:
          c->SetBounds(rect.Left, rect.Top, w, c->FHeight);
          rect.Top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(rect.Left, rect.Bottom - c->FHeight, w, c->FHeight);
          rect.Bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(rect.Left, rect.Top, c->FWidth, h);
          rect.Left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(rect.Right - c->FWidth, rect.Top, c->FWidth, h);
          rect.Right -= c->FWidth;
          break;
        case alClient:
          // A client control takes what the others left; several client controls would all get the
          // same rectangle.
          c->SetBounds(rect.Left, rect.Top, std::max(0, w), std::max(0, h));
          break;
        default: break;
      }
    }
  };
  place(alTop);
  place(alBottom);
  place(alLeft);
  place(alRight);
  place(alClient);
  // Anchored controls keep their distances to the right and bottom edges.
  TRect c = GetClientRect();
  // Only unaligned, loaded controls anchored right or bottom move. Anchored both ways, they
  // stretch; anchored only right or bottom, they move.
  for (TControl* ctl : FControls) {
    if (ctl->FAlign != alNone || ctl->IsLoading()) continue;
    if (!(ctl->FAnchors & (akRight | akBottom))) continue;
    int l = ctl->FLeft, t = ctl->FTop, w = ctl->FWidth, h = ctl->FHeight;
    int ar = ctl->FAnchorRight, ab = ctl->FAnchorBottom;
    if (ctl->FAnchors & akRight) {
      if (ctl->FAnchors & akLeft) w = c.Width() - ar - l;
      else l = c.Width() - ar - w;
    }
    if (ctl->FAnchors & akBottom) {
      if (ctl->FAnchors & akTop) h = c.Height() - ab - t;
      else t = c.Height() - ab - h;
    }
    ctl->SetBounds(l, t, w, h);
    // SetBounds recomputes the distances, which a size clamped to 0 would change; the recorded
    // distances are put back.
    ctl->FAnchorRight = ar;
    ctl->FAnchorBottom = ab;
  }
}

void TWinControl::ScrollBy(int dx, int dy) {
  for (TControl* c : FControls) c->SetBounds(c->FLeft + dx, c->FTop + dy, c->FWidth, c->FHeight);
  Invalidate();
}

// Unlike TControl::SetBounds it does not invalidate the parent: moving the window repaints.
void TWinControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == FLeft && top == FTop && width == FWidth && height == FHeight) return;
  bool sized = width != FWidth || height != FHeight;
  FLeft = left;
  FTop = top;
  FWidth = width;
  FHeight = height;
  UpdateAnchorRules();
  if (FHandle) {
    // WM_SIZE follows, which realigns and fires OnResize. The parent
    // realigns too: an aligned control given a new size in an OnResize
    // (the parent's own alignment already done) would otherwise stay where
    // its old size put it.
    MoveWindow(FHandle, left, top, width, height, TRUE_);
    if (!IsLoading()) RequestAlign();
    return;
  }
  if (IsLoading()) return;
  RequestAlign();
  // Without a window no WM_SIZE comes, so the control realigns and fires OnResize itself.
  // FResizedTo records the size so a later WM_SIZE with the same size does not fire again.
  if (sized) {
    Realign();
    TRect c = GetClientRect();
    FResizedTo = Point(c.Width(), c.Height());
    Resize();
  }
}

TRect TWinControl::GetClientRect() const {
  if (FHandle) {
    TRect r;
    ::host::GetClientRect(FHandle, &r);
    return r;
  }
  // Without a window the client area is estimated from the style: a 100x50 control with WS_BORDER
  // and a client edge loses 3 pixels per side, giving 94x44, and scroll bars take their system
  // widths.
  TCreateParams p;
  const_cast<TWinControl*>(this)->CreateParams(p);
  int w = FWidth, h = FHeight;
  int f = 0;
  if (p.Style & WS_BORDER) f = 1;
  if (p.ExStyle & WS_EX_CLIENTEDGE) f += 2;
  w -= 2 * f;
  h -= 2 * f;
  if (p.Style & WS_VSCROLL) w -= GetSystemMetrics(SM_CXVSCROLL);
  if (p.Style & WS_HSCROLL) h -= GetSystemMetrics(SM_CYHSCROLL);
  return Rect(0, 0, std::max(0, w), std::max(0, h));
}

void TWinControl::SetClientSize(int w, int h) {
  TRect c = GetClientRect();
  SetBounds(FLeft, FTop, FWidth - c.Width() + w, FHeight - c.Height() + h);
}

TPoint TWinControl::ClientOrigin() const {
  if (FHandle) {
    TPoint p;
    ::host::ClientToScreen(FHandle, &p);
    return p;
  }
  return TControl::ClientOrigin();
}

void TWinControl::SetVisible(bool v) {
  if (v == FVisible) return;
  VisibleChanging();
  FVisible = v;
  Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
  // The window is shown without activation or hidden; the parent is not invalidated, as the window
  // repaints itself.
  if (FHandle) ShowWindow(FHandle, v ? SW_SHOWNA : SW_HIDE);
  UpdateShowing();
  if (!IsLoading()) RequestAlign();
}

void TWinControl::SetParent(TWinControl* parent) { TControl::SetParent(parent); }

bool TWinControl::Showing() const { return FShowing; }

void TWinControl::UpdateShowing() {
  // Showing needs visible, a showing parent and a window; children are updated only when this
  // changes, and CM_SHOWINGCHANGED goes out only then.
  bool s = FVisible && FParent && FParent->FShowing && FHandle;
  if (s == FShowing) return;
  FShowing = s;
  Perform(CM_SHOWINGCHANGED, 0, 0);
  for (TControl* c : FControls)
    if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
}

void TWinControl::Invalidate() {
  // The whole client area, with the background erased.
  if (FHandle) ::host::InvalidateRect(FHandle, nullptr, TRUE_);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::SetText(const AnsiString& s) {
  if (s == FText) return;
  FText = s;
  if (FHandle) SetWindowText(FHandle, s);
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TWinControl::Loaded() {
  TControl::Loaded();
  // A stored order set while loading could only be clamped to the siblings
  // made so far; with all of them there, the stored orders decide, and a
  // child without one keeps its place.
  std::vector<std::pair<int, TWinControl*>> keyed;
  for (size_t i = 0; i < FTabList.size(); ++i) {
    TWinControl* c = FTabList[i];
    // A child keeps its current index as its key when no order was stored. Example: A stored 2, B
    // none at index 1, C stored 0 give keys 2, 1, 0 and the order C, B, A.
    keyed.push_back({c->FStoredTabOrder >= 0 ? c->FStoredTabOrder : static_cast<int>(i), c});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) FTabList[i] = keyed[i].second;
  // Alignment postponed during loading runs now.
  if (ControlState & csAlignmentNeeded) Realign();
}

void TWinControl::DefaultHandler(TMessage& m) {
  // Text messages are answered from FText; all others go to the window's default procedure, and do
  // nothing without a window.
  if (m.Msg == WM_GETTEXT || m.Msg == WM_GETTEXTLENGTH) {
    TControl::DefaultHandler(m);
    return;
  }
  if (FHandle) m.Result = DefWindowProc(FHandle, m.Msg, m.WParam, m.LParam);
}

void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    // The windowless child of this window that holds the capture gets the message; if a control
    // elsewhere holds it, none does; otherwise the enabled child under the pointer does, with its
    // own coordinates.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
      // A windowless child under the mouse (or holding it) takes the message.
      TControl* c = gCaptureControl && gCaptureControl->FParent == this ? gCaptureControl
                                                                        : (gCaptureControl ? nullptr : ControlAtPos(m.Pos(), false));
      if (c && c != this) {
        TMessage cm = m;
        cm.LParam = PointToLParam(Point(m.XPos() - c->FLeft, m.YPos() - c->FTop));
        c->WndProc(cm);
        m.Result = cm.Result;
        return;
      }
      break;
    }
    // CM_CHILDKEY first goes up the parent chain so containers can take the key. Tab, arrows,
    // Enter and Escape become dialog keys unless the control claims them through CM_WANTSPECIALKEY
    // or WM_GETDLGCODE.
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Keys the control does not want go to the form as dialog keys (Tab,
      // arrows, Enter, Escape).
      if (Perform(CM_CHILDKEY, m.WParam, reinterpret_cast<LPARAM>(this)) != 0) return;
      WPARAM key = m.WParam;
      LRESULT mask = 0;
      if (key == VK_TAB) mask = DLGC_WANTTAB;
      else if (key >= VK_LEFT && key <= VK_DOWN) mask = DLGC_WANTARROWS;
      else if (key == VK_RETURN || key == VK_ESCAPE || key == VK_CANCEL) mask = DLGC_WANTALLKEYS;
      if (mask && Perform(CM_WANTSPECIALKEY, key, m.LParam) == 0 && !(Perform(WM_GETDLGCODE, 0, 0) & mask)) {
        if (TCustomForm* f = GetParentForm()) {
          // KeyPreview sees dialog keys first.
          if (f->KeyPreview && f != static_cast<TControl*>(this)) {
            WORD k = static_cast<WORD>(key);
            if (f->OnKeyDown) f->OnKeyDown(f, k, KeyDataToShiftState(m.LParam));
            // A KeyPreview handler that clears the key consumes it.
            if (k == 0) return;
          }
          if (f->Perform(CM_DIALOGKEY, key, m.LParam) != 0) {
            // A key used for the dialog types nothing.
            DiscardTypedChar();
            return;
          }
        }
      }
      break;
    }
    // Alt+character always, a plain character only when the control does not want characters, goes
    // to the form as a possible accelerator; a handled one goes no further.
    case WM_CHAR:
    case WM_SYSCHAR:
      // Accelerators ('&' in captions): Alt+letter anywhere, a plain letter
      // where the focused control does not take characters.
      if (m.Msg == WM_SYSCHAR || !(Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS)) {
        TCustomForm* f = GetParentForm();
        if (f && f->Perform(CM_DIALOGCHAR, m.WParam, m.LParam) != 0) return;
      }
      break;
  }
  TControl::WndProc(m);
}

void TWinControl::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: WMPaint(m); return;
    case WM_ERASEBKGND: WMEraseBkgnd(m); return;
    case WM_NCPAINT: WMNCPaint(m); return;
    case WM_ACTIVATE: WMActivate(m); return;
    case WM_SIZE: WMSize(m); return;
    case WM_MOVE: WMMove(m); return;
    case WM_SETFOCUS: WMSetFocus(m); return;
    case WM_KILLFOCUS: WMKillFocus(m); return;
    case WM_KEYDOWN: WMKeyDown(m); return;
    case WM_KEYUP: WMKeyUp(m); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(m); return;
    case WM_SYSKEYUP: WMSysKeyUp(m); return;
    case WM_CHAR: WMChar(m); return;
    case WM_SETCURSOR: WMSetCursor(m); return;
    case WM_HSCROLL: WMHScroll(m); return;
    case WM_VSCROLL: WMVScroll(m); return;
    case WM_TIMER: WMTimer(m); return;
    case WM_GETDLGCODE: WMGetDlgCode(m); return;
    case WM_NCHITTEST: WMNCHitTest(m); return;
    case WM_COMMAND: WMCommand(m); return;
    case WM_SETTEXT: WMSetText(m); return;
    case WM_DESTROY: WMDestroy(m); return;
    case WM_CUT: WMCut(m); return;
    case WM_COPY: WMCopy(m); return;
    case WM_PASTE: WMPaste(m); return;
    case WM_CLOSE: WMClose(m); return;
    case WM_CONTEXTMENU: WMContextMenu(m); return;
    case CM_ENTER: CMEnter(m); return;
    case CM_EXIT: CMExit(m); return;
    case CM_DIALOGKEY: CMDialogKey(m); return;
    case CM_DIALOGCHAR: CMDialogChar(m); return;
    case CM_WANTSPECIALKEY: CMWantSpecialKey(m); return;
    case CM_FOCUSCHANGED: CMFocusChanged(m); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(m); return;
    case CM_CHILDKEY: CMChildKey(m); return;
    case CM_INVALIDATE: CMInvalidate(m); return;
    case CM_RECREATEWND: CMRecreateWnd(m); return;
    case WM_MOUSELEAVE: WMMouseLeave(m); return;
    case CN_COMMAND: CNCommand(m); return;
    case CM_POINTERLEFT: CMPointerLeft(m); return;
  }
  TControl::Dispatch(m);
}

void TGraphicControl::Dispatch(TMessage& m) {
  // TControl::Dispatch has no paint case, so graphic controls route WM_PAINT here.
  if (m.Msg == WM_PAINT) {
    WMPaint(m);
    return;
  }
  TControl::Dispatch(m);
}

void TWinControl::WMMouseLeave(TMessage& m) {
  (void)m;
  // Decided later: when the pointer went straight to another control of
  // ours, its move arrives first and nobody sees an empty moment.
  if (FHandle) PostMessage(FHandle, CM_POINTERLEFT, 0, 0);
}

void TWinControl::CMPointerLeft(TMessage& m) {
  (void)m;
  if (!Application) return;
  TControl* mc = Application->MouseControl();
  // The pointer counts as gone only if Application still has this window or one of its windowless
  // children as the mouse control; a move into another control of ours has already replaced it.
  if (mc && (mc == this || (!IsWin(mc) && mc->FParent == this))) Application->UpdateMouseControl(nullptr);
}

void TWinControl::CNCommand(TMessage& m) { DefaultHandler(m); }

void TWinControl::PaintHandler(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  std::optional<TPaintDC> own;
  // A DC passed in WParam (a buffer or an outer paint) is used as is; otherwise BeginPaint runs
  // through TPaintDC.
  if (!dc) dc = own.emplace(FHandle).DC();
  if (!dc) return;
  // Windowless children painted meanwhile find this DC in FPaintDC.
  TSharedPaintDC share(FPaintDC, dc);
  // Saving and restoring the DC keeps PaintWindow's state changes away from the children, which
  // are painted after and so lie on top.
  int saved = SaveDC(dc);
  PaintWindow(dc);
  RestoreDC(dc, saved);
  PaintControls(dc, nullptr);
}

void TWinControl::PaintWindow(HDC dc) { (void)dc; }

void TWinControl::PaintControls(HDC dc, TControl* first) {
  // With first given, painting starts at that child, so only it and the ones above it are drawn.
  bool started = first == nullptr;
  TRect clip;
  GetClipBox(dc, &clip);
  for (TControl* c : FControls) {
    if (!started) {
      if (c != first) continue;
      started = true;
    }
    auto* g = dynamic_cast<TGraphicControl*>(c);
    // Only visible graphic controls are painted here; windowed ones paint their own windows, and
    // children outside the clip box are skipped.
    if (!g || !c->FVisible) continue;
    TRect b = c->BoundsRect();
    if (Inter(b, clip).Width() == 0) continue;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, b.Left, b.Top, b.Right, b.Bottom);
    // Each child is clipped to its bounds and given its top-left as origin, so it paints from 0,0.
    OffsetViewportOrgEx(dc, b.Left, b.Top, nullptr);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    RestoreDC(dc, saved);
  }
}

void TWinControl::WMPaint(TMessage& m) {
  // Double buffering applies only to a real paint; a paint into a given DC draws directly.
  if (!DoubleBuffered || m.WParam != 0) {
    PaintHandler(m);
    return;
  }
  // The erase BeginPaint asks for is held back and done into the buffer:
  // on the window it would show as a flash of plain background.
  std::optional<TPaintDC> paint;
  {
    // FEraseDeferred is set only while BeginPaint runs, so the erase it sends returns at once
    // without drawing.
    TScopedValue deferred(FEraseDeferred, true);
    paint.emplace(FHandle);
  }
  if (!paint->DC()) return;
  // At least 1 by 1, so an empty window still gets a buffer.
  int w = std::max(ClientWidth(), 1), h = std::max(ClientHeight(), 1);
  TMemoryDC buffer(paint->DC(), w, h);
  // Background and painting go into the buffer, which is then copied to the window in one step.
  Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(buffer.DC()), 0);
  TMessage inner{WM_PAINT, reinterpret_cast<WPARAM>(buffer.DC()), 0, 0};
  PaintHandler(inner);
  BitBlt(paint->DC(), 0, 0, w, h, buffer.DC(), 0, 0, SRCCOPY);
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
  if (FEraseDeferred) {
    m.Result = 1;
    return;
  }
  // An opaque control paints every pixel itself.
  if (ControlStyle & csOpaque) {
    m.Result = 1;
    return;
  }
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  TRect r = GetClientRect();
  HBRUSH b = CreateSolidBrush(ColorToRGB(FColor));
  // The client area is filled with the control's colour; a result of 1 reports the background as
  // erased.
  FillRect(dc, &r, b);
  DeleteObject(b);
  m.Result = 1;
}

void TWinControl::WMNCPaint(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMActivate(TMessage& m) { DefaultHandler(m); }

void TWinControl::WMSize(TMessage& m) {
  (void)m;
  if (FHandle) {
    TRect r;
    // The bounds are read back from the window, in the parent's client coordinates, since the
    // system may have sized it.
    GetWindowRect(FHandle, &r);
    if (FParent) {
      TPoint o = FParent->ClientOrigin();
      r = Rect(r.Left - o.X, r.Top - o.Y, r.Right - o.X, r.Bottom - o.Y);
    }
    FLeft = r.Left;
    FTop = r.Top;
    FWidth = r.Width();
    FHeight = r.Height();
  }
  if (IsLoading()) return;
  Realign();
  TRect c = GetClientRect();
  TPoint now = Point(c.Width(), c.Height());
  // OnResize fires only when the client size differs from the last one reported, so SetBounds
  // before a window existed and this message do not both fire it for one size.
  if (now != FResizedTo) {
    FResizedTo = now;
    Resize();
  }
}

void TWinControl::WMMove(TMessage& m) {
  (void)m;
  UpdateBounds();
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  TRect r;
  GetWindowRect(FHandle, &r);
  if (FParent) {
    TPoint o = FParent->ClientOrigin();
    r = Rect(r.Left - o.X, r.Top - o.Y, r.Right - o.X, r.Bottom - o.Y);
  }
  FLeft = r.Left;
  FTop = r.Top;
}

void TWinControl::WMSetFocus(TMessage& m) {
  DefaultHandler(m);
  // The form is told which control now has the focus.
  if (TCustomForm* f = GetParentForm()) f->SetFocusedControl(this);
}

void TWinControl::WMKillFocus(TMessage& m) { DefaultHandler(m); }

bool TWinControl::DoKeyDown(TMessage& m) {
  WORD key = static_cast<WORD>(m.WParam);
  TShiftState shift = KeyDataToShiftState(m.LParam);
  TCustomForm* f = GetParentForm();
  // With KeyPreview the form's OnKeyDown sees the key first; clearing it stops the control's own
  // KeyDown.
  if (f && f != static_cast<TControl*>(this) && f->KeyPreview) {
    if (f->OnKeyDown) f->OnKeyDown(f, key, shift);
    if (key == 0) return true;
  }
  KeyDown(key, shift);
  m.WParam = key;
  // The possibly changed key is written back; true means consumed, so the callers skip
  // DefaultHandler.
  return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& m) {
  WORD key = static_cast<WORD>(m.WParam);
  TShiftState shift = KeyDataToShiftState(m.LParam);
  TCustomForm* f = GetParentForm();
  if (f && f != static_cast<TControl*>(this) && f->KeyPreview) {
    if (f->OnKeyUp) f->OnKeyUp(f, key, shift);
    if (key == 0) return true;
  }
  KeyUp(key, shift);
  m.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& m) {
  char ch = static_cast<char>(m.WParam);
  TCustomForm* f = GetParentForm();
  if (f && f != static_cast<TControl*>(this) && f->KeyPreview) {
    if (f->OnKeyPress) f->OnKeyPress(f, ch);
    if (ch == 0) return true;
  }
  KeyPress(ch);
  // The cast through unsigned char keeps characters above 127 from sign-extending into WParam.
  m.WParam = static_cast<unsigned char>(ch);
  return ch == 0;
}

void TWinControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

void TWinControl::WMKeyDown(TMessage& m) {
  if (!DoKeyDown(m)) DefaultHandler(m);
}

void TWinControl::WMKeyUp(TMessage& m) {
  if (!DoKeyUp(m)) DefaultHandler(m);
}

void TWinControl::WMSysKeyDown(TMessage& m) {
  if (!DoKeyDown(m)) DefaultHandler(m);
}

void TWinControl::WMSysKeyUp(TMessage& m) {
  if (!DoKeyUp(m)) DefaultHandler(m);
}

void TWinControl::WMChar(TMessage& m) {
  if (!DoKeyPress(m)) DefaultHandler(m);
}

void TWinControl::WMSetCursor(TMessage& m) {
  // Only over this window's own client area. A screen-wide cursor wins; otherwise the cursor of
  // the windowless child under the pointer, if it has one, or this control's.
  if (LoWord(static_cast<DWORD>(m.LParam)) == HTCLIENT && reinterpret_cast<HWND>(m.WParam) == FHandle) {
    TCursor cur = Screen ? Screen->Cursor() : crDefault;
    if (cur == crDefault) {
      TPoint p;
      GetCursorPos(&p);
      TControl* c = ControlAtPos(ScreenToClient(p), false);
      cur = (c && c->FCursor != crDefault) ? c->FCursor : FCursor;
    }
    // With no cursor set anywhere, the default handler chooses.
    if (cur != crDefault) {
      ::host::SetCursor(CursorHandle(cur));
      m.Result = 1;
      return;
    }
  }
  DefaultHandler(m);
}

void TWinControl::WMHScroll(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMVScroll(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMTimer(TMessage& m) { DefaultHandler(m); }
// By default a window wants no special keys, so Tab, arrows, Enter and Escape act as dialog keys.
void TWinControl::WMGetDlgCode(TMessage& m) { m.Result = 0; }
void TWinControl::WMNCHitTest(TMessage& m) { DefaultHandler(m); }

void TWinControl::WMCommand(TMessage& m) {
  // Notifications go back to the control that sent them, also when a
  // control is handed its own notification (as a grid passes an editor's
  // EN_CHANGE on to the editor).
  HWND from = reinterpret_cast<HWND>(m.LParam);
  // The sender is found by its window handle and the command is reflected to it as CN_COMMAND.
  if (TWinControl* c = FindControl(from)) {
    m.Result = c->Perform(CN_COMMAND, m.WParam, m.LParam);
    return;
  }
  DefaultHandler(m);
}

void TWinControl::WMSetText(TMessage& m) {
  const AnsiString* t = reinterpret_cast<const AnsiString*>(m.LParam);
  FText = t ? *t : AnsiString();
  DefaultHandler(m);
  m.Result = 1;
}

void TWinControl::WMDestroy(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMCut(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMCopy(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMPaste(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMClose(TMessage& m) { DefaultHandler(m); }
void TWinControl::WMContextMenu(TMessage& m) { DefaultHandler(m); }

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::CMEnter(TMessage& m) {
  (void)m;
  DoEnter();
}

void TWinControl::CMExit(TMessage& m) {
  (void)m;
  DoExit();
}

// Offered to each child in turn until one handles it.
void TWinControl::CMDialogKey(TMessage& m) { Broadcast(m); }
void TWinControl::CMDialogChar(TMessage& m) { Broadcast(m); }
void TWinControl::CMWantSpecialKey(TMessage& m) { m.Result = 0; }
void TWinControl::CMFocusChanged(TMessage& m) { Broadcast(m); }
void TWinControl::CMShowingChanged(TMessage& m) { (void)m; }

void TWinControl::CMChildKey(TMessage& m) {
  // Goes up to the parent; a control without a parent leaves the result unchanged.
  if (FParent) m.Result = FParent->Perform(CM_CHILDKEY, m.WParam, m.LParam);
}

void TWinControl::CMInvalidate(TMessage& m) {
  (void)m;
  Invalidate();
}

void TWinControl::CMRecreateWnd(TMessage& m) {
  (void)m;
  RecreateWnd();
}

void TWinControl::CMEnabledChanged(TMessage& m) {
  // The window follows the enabled state, and a disabled control gives up the focus through its
  // form.
  if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE_ : FALSE_);
  if (!FEnabled && Focused())
    if (TCustomForm* f = GetParentForm()) f->DefocusControl(this, false);
  TControl::CMEnabledChanged(m);
}

void TWinControl::CMVisibleChanged(TMessage& m) { TControl::CMVisibleChanged(m); }

void TWinControl::CMFontChanged(TMessage& m) {
  TControl::CMFontChanged(m);
  // Children are told so those that inherit the font or colour follow.
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMColorChanged(TMessage& m) {
  TControl::CMColorChanged(m);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMCursorChanged(TMessage& m) { (void)m; }

void TWinControl::SetZOrder(bool topMost) {
  if (!FHandle) return;
  SetWindowPos(FHandle, topMost ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- focus and tab order ----------------------------------------------------------------------

TTabOrder TWinControl::TabOrder() const {
  // The index in the parent's tab list, or -1 without a parent or outside the list.
  if (!FParent) return -1;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

void TWinControl::SetTabOrder(TTabOrder v) {
  // While loading the value is recorded, as Loaded sorts by it once every sibling exists.
  if (IsLoading()) FStoredTabOrder = v;
  if (!FParent) return;
  auto& l = FParent->FTabList;
  auto it = std::find(l.begin(), l.end(), this);
  if (it == l.end()) return;
  l.erase(it);
  // A stored form sets orders in any sequence: an order past the end goes
  // last, later settings move it into place.
  v = std::clamp(v, 0, static_cast<int>(l.size()));
  l.insert(l.begin() + v, this);
}

void TWinControl::SetTabStop(bool v) {
  if (v == FTabStop) return;
  FTabStop = v;
  // A live window's style is updated too.
  if (FHandle) {
    LONG_PTR s = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, v ? (s | WS_TABSTOP) : (s & ~static_cast<LONG_PTR>(WS_TABSTOP)));
  }
}

bool TWinControl::Focused() const { return FHandle && GetFocus() == FHandle; }

bool TWinControl::CanFocus() const {
  TCustomForm* f = GetParentForm();
  // The form and every control from this one up to the form must be visible and enabled.
  if (!f || !f->Visible() || !f->Enabled()) return false;
  for (const TControl* c = this; c && c != f; c = c->FParent)
    if (!c->FVisible || !c->FEnabled) return false;
  return true;
}

void TWinControl::SetFocus() {
  TCustomForm* f = GetParentForm();
  if (f) {
    // The form handles focus when there is one; otherwise the window is focused directly.
    f->FocusControl(this);
  } else if (FHandle) {
    ::host::SetFocus(FHandle);
  }
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
  // Depth first: each child is followed by its own descendants.
  for (TWinControl* c : FTabList) {
    list.push_back(c);
    c->GetTabOrderList(list);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* cur, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  int n = static_cast<int>(list.size());
  int start = static_cast<int>(std::find(list.begin(), list.end(), cur) - list.begin());
  // A cur not in the list starts at the end going forward and at the start going back, so the
  // first step lands on the first or last control.
  if (start >= n) start = goForward ? n - 1 : 0;
  int i = start;
  for (int step = 0; step < n; ++step) {
    // At most one pass over the list, stopping on coming back to cur.
    i = goForward ? (i + 1) % n : (i - 1 + n) % n;
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c == cur) break;
    if (checkTabStop && !c->FTabStop) continue;
    if (checkParent && c->FParent != this) continue;
    if (!c->CanFocus()) continue;
    // Containers without a tab stop of their own pass the focus on.
    if (!c->FTabStop && !checkTabStop && !c->FTabList.empty()) continue;
    return c;
  }
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* cur, bool goForward, bool checkTabStop) {
  // Without the tab-stop check only direct children are considered.
  TWinControl* next = FindNextControl(cur, goForward, checkTabStop, !checkTabStop);
  if (next) next->SetFocus();
}

void TWinControl::SelectFirst() {
  // Prefers a control with a tab stop and falls back to any that can take the focus.
  TWinControl* c = FindNextControl(nullptr, true, true, false);
  if (!c) c = FindNextControl(nullptr, true, false, false);
  if (c) c->SetFocus();
}

// ---- TCustomControl, TGraphicControl ---------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {
  FCanvas = new TControlCanvas(this);
}

TCustomControl::~TCustomControl() { delete FCanvas; }

void TCustomControl::Create() { TWinControl::Create(); }

TCanvas* TCustomControl::Canvas() const { return FCanvas; }

void TCustomControl::Paint() {}

void TCustomControl::PaintWindow(HDC dc) {
  // The lease lends the paint DC to the canvas, locked, for the length of Paint.
  TCanvasPaintLease lease(*FCanvas, dc);
  Paint();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {
  FCanvas = new TControlCanvas(this);
}

TGraphicControl::~TGraphicControl() { delete FCanvas; }

void TGraphicControl::Create() { TControl::Create(); }

TCanvas* TGraphicControl::Canvas() const { return FCanvas; }

void TGraphicControl::Paint() {}

void TGraphicControl::WMPaint(TMessage& m) {
  HDC dc = reinterpret_cast<HDC>(m.WParam);
  // Without a DC from the parent's PaintControls there is nothing to paint on; that DC already has
  // this control's clip and origin.
  if (!dc) return;
  TCanvasPaintLease lease(*FCanvas, dc);
  Paint();
}

// ---- THintWindow --------------------------------------------------------------------------------------

THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
  FColor = static_cast<TColor>(0x80000018);   // clInfoBk
  FParentColor = false;
  FParentFont = false;
  // Hidden until ActivateHint shows it.
  FVisible = false;
}

void THintWindow::Create() { TCustomControl::Create(); }

void THintWindow::CreateParams(TCreateParams& p) {
  TCustomControl::CreateParams(p);
  // The style is replaced, so WS_CHILD goes and CreateWnd makes the window without any parent: a
  // bordered tool window above all others.
  p.Style = WS_POPUP | WS_BORDER;
  p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  p.WndParent = nullptr;
}

TRect THintWindow::CalcHintRect(int maxWidth, const AnsiString& hint) {
  TRect r = Rect(0, 0, maxWidth, 0);
  TMemoryDC dc(nullptr);
  dc.Select(FFont->GetHandle());
  // Measures the word-wrapped text within maxWidth using the hint's font; the 6 and 2 added leave
  // room for Paint's insets and the border.
  DrawTextA(dc.DC(), hint.c_str(), static_cast<int>(hint.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  r.Right += 6;
  r.Bottom += 2;
  return r;
}

void THintWindow::ActivateHint(TRect r, const AnsiString& hint) {
  FText = hint;
  // Bounds are set directly, without SetBounds, so no alignment or OnResize happens.
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  HandleNeeded();
  SetWindowText(FHandle, hint);
  // Moved, sized and shown above other windows without taking the activation.
  SetWindowPos(FHandle, HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  FVisible = true;
  ::host::InvalidateRect(FHandle, nullptr, TRUE_);
}

void THintWindow::ReleaseHandle() {
  FVisible = false;
  DestroyHandle();
}

void THintWindow::Paint() {
  TCanvas* c = Canvas();
  TRect r = ClientRect();
  c->Brush->SetColor(FColor);
  c->FillRect(r);
  c->Font->Assign(FFont);
  c->Brush->SetStyle(bsClear);
  r.Left += 2;
  r.Top += 1;
  TTextStyle ts;
  ts.Wordbreak = true;
  ts.Clipping = true;
  // The text is inset 2 pixels left and 1 from the top, wrapped and clipped to the window.
  c->TextRect(r, r.Left, r.Top, FText, ts);
}

}  // namespace host
