/*
 * Provides forms, the application loop and the screen's list of forms. Each form registers with
 * the global Screen in its constructor and leaves in its destructor. ShowModal walks that list to
 * disable the other windows while a modal form runs. Run and ShowModal both turn HandleMessage,
 * which dispatches one queued message or idles and waits. Run stops on Terminate, a vanished main
 * form or a failed wait. Focus moves through SetFocusedControl, and hints follow the control under
 * the mouse through a timer that ends in ActivateHint.
 */
#include "host/forms/Forms.h"

#include <cstdlib>
#include <set>

#include "host/forms/ControlCanvas.h"
#include "host/forms/Dialogs.h"
#include "host/forms/Graphics.h"
#include "host/gdi/gdi.h"
#include "host/win/display.h"

namespace host {

// Both globals are made when this file's statics are initialised. The form constructor and
// destructor check each pointer before use.
TApplication* Application = New<TApplication>(nullptr);
TScreen* Screen = New<TScreen>(nullptr);

// Border pixels on each side. Together with CaptionHeight it gives the client area before a window
// exists. For bsSizeable at 320x240, the client width is 312.
int FormFrameWidth(TFormBorderStyle style) {
  switch (style) {
    case bsNone: return 0;
    case bsSizeable: case bsSizeToolWin: return 4;
    default: return 3;
  }
}

namespace {
int CaptionHeight(TFormBorderStyle style) {
  switch (style) {
    case bsNone: return 0;
    case bsToolWindow: case bsSizeToolWin: return 16;
    default: return FormCaptionHeight;
  }
}

// Hints are written "short|long". "Open|Opens a file" gives "Opens a file" here and "Open" in
// ShortHint. A hint without a bar is used whole by both.
AnsiString LongHint(const AnsiString& h) {
  auto bar = h.find('|');
  return bar == AnsiString::npos ? h : h.substr(bar + 1);
}

AnsiString ShortHint(const AnsiString& h) {
  auto bar = h.find('|');
  return bar == AnsiString::npos ? h : h.substr(0, bar);
}

// A control's hint, or the nearest parent's when it has none.
AnsiString HintOf(TControl* c) {
  for (; c; c = c->Parent())
    if (!c->Hint.empty()) return c->Hint;
  return {};
}
}  // namespace

// ---- TCustomForm ----------------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  // A form starts hidden at 320x240, with its own colour and font rather than a parent's.
  FVisible = false;
  FColor = static_cast<TColor>(0x8000000F);
  FParentColor = false;
  FParentFont = false;
  FWidth = 320;
  FHeight = 240;
  // The canvas is owned by the form and deleted in the destructor.
  FCanvas = new TControlCanvas(this);
  if (Screen) Screen->AddForm(this);
}

TCustomForm::~TCustomForm() {
  if (Screen) Screen->RemoveForm(this);
  // Clearing the main form ends Run, which stops once there is no main form.
  if (Application && Application->MainForm() == this) Application->SetMainForm(nullptr);
  delete FCanvas;
}

void TCustomForm::Create() {
  TWinControl::Create();
  // Stored properties are loaded before OnCreate, so the handler sees them.
  LoadStoredForm();
  DoCreate();
}

void TCustomForm::BeforeDestruction() {
  // FDestroyed makes OnDestroy run at most once. Its exceptions go to the Application rather than
  // out, so destruction goes on.
  if (!FDestroyed) {
    FDestroyed = true;
    try {
      if (OnDestroy) OnDestroy(this);
    } catch (...) {
      if (Application) Application->HandleException(this);
    }
  }
  TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

TCanvas* TCustomForm::Canvas() const { return FCanvas; }

void TCustomForm::Paint() {
  if (OnPaint) OnPaint(this);
}

void TCustomForm::PaintWindow(HDC dc) {
  // The canvas is lent to the DC only when OnPaint is set. Subclasses such as the message form
  // override PaintWindow to draw themselves.
  if (!OnPaint) return;
  TCanvasPaintLease lease(*FCanvas, dc);
  Paint();
}

void TCustomForm::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  // The base style is replaced, not added to. The border style then decides the frame, and
  // WndParent nullptr keeps every form top-level.
  p.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  p.ExStyle = 0;
  switch (FBorderStyle) {
    case bsNone: p.Style |= WS_POPUP; break;
    case bsSingle: p.Style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case bsSizeable: p.Style |= WS_OVERLAPPEDWINDOW; break;
    case bsDialog:
      p.Style |= WS_POPUP | WS_CAPTION | WS_SYSMENU;
      p.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      p.Style |= WS_CAPTION | WS_SYSMENU;
      p.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      p.Style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
      p.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FFormStyle == fsStayOnTop) p.ExStyle |= WS_EX_TOPMOST;
  p.WndParent = nullptr;
}

void TCustomForm::CreateWnd() {
  TWinControl::CreateWnd();
  // The caption may have been set before the window existed, so it is copied in here.
  if (FHandle) SetWindowText(FHandle, FText);
}

// A form does not shrink its client rect; the frame lies outside it.
void TCustomForm::AdjustClientRect(TRect& rect) { (void)rect; }

TRect TCustomForm::GetClientRect() const {
  if (FHandle) return TWinControl::GetClientRect();
  // Without a window, the client size is worked out from the frame metrics and never goes below 0.
  int f = FormFrameWidth(FBorderStyle);
  int cap = CaptionHeight(FBorderStyle);
  return Rect(0, 0, std::max(0, FWidth - 2 * f), std::max(0, FHeight - 2 * f - cap));
}

TPoint TCustomForm::ClientOrigin() const {
  if (FHandle) return TWinControl::ClientOrigin();
  int f = FormFrameWidth(FBorderStyle);
  return Point(FLeft + f, FTop + f + CaptionHeight(FBorderStyle));
}

void TCustomForm::SetClientSize(int w, int h) {
  // The outer size grows by the frame difference. A bsDialog form 320 wide has client width 314,
  // so a client width w gives an outer width of w + 6.
  TRect c = GetClientRect();
  SetBounds(FLeft, FTop, FWidth - c.Width() + w, FHeight - c.Height() + h);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle s) {
  if (s == FBorderStyle) return;
  // The client area keeps its size, as a stored form describes it.
  TRect c = GetClientRect();
  FBorderStyle = s;
  if (!FHandle) {
    // Without a window, the outer size is recomputed so the client size stays the same. With one,
    // the window is rebuilt in the new style.
    SetClientSize(c.Width(), c.Height());
  } else {
    RecreateWnd();
  }
}

bool TCustomForm::Showing() const { return FShowing; }

// Only the centred positions move the form; others keep FLeft and FTop. In a 1920x1040 work area,
// a 400x300 form goes to (760, 370). A main form without a window, or the form itself as main,
// falls back to the screen centre.
void TCustomForm::PlaceOnScreen() {
  TRect wa = Screen ? Screen->WorkAreaRect() : Rect(0, 0, 1920, 1040);
  int l = FLeft, t = FTop;
  TCustomForm* main = Application ? Application->MainForm() : nullptr;
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      l = wa.Left + (wa.Width() - FWidth) / 2;
      t = wa.Top + (wa.Height() - FHeight) / 2;
      break;
    case poMainFormCenter:
    case poOwnerFormCenter:
      if (main && main != this && main->HandleAllocated()) {
        l = main->Left() + (main->Width() - FWidth) / 2;
        t = main->Top() + (main->Height() - FHeight) / 2;
      } else {
        l = wa.Left + (wa.Width() - FWidth) / 2;
        t = wa.Top + (wa.Height() - FHeight) / 2;
      }
      break;
    default: return;
  }
  // A centred form larger than the screen keeps its caption reachable.
  l = std::max(l, wa.Left);
  t = std::max(t, wa.Top);
  SetBounds(l, t, FWidth, FHeight);
}

void TCustomForm::SetVisible(bool v) {
  // Showing a window that is already on screen, or hiding a hidden form, does nothing.
  if (v == FVisible && (!v || (FHandle && IsWindowVisible(FHandle)))) return;
  if (v) {
    FVisible = true;
    // The form is placed only on its first show, so a form the user moved stays where it was.
    if (!FShown) {
      FShown = true;
      PlaceOnScreen();
    }
    HandleNeeded();
    DoShow();
    if (!FVisible || !FHandle) return;   // OnShow may hide or free it
    int cmd = FWindowState == wsMaximized ? SW_SHOWMAXIMIZED : FWindowState == wsMinimized ? SW_SHOWMINIMIZED : SW_SHOW;
    // FShowing is set before the children update and before ShowWindow, so they already count as
    // showing when the window appears.
    FShowing = true;
    for (TControl* c : FControls)
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
    ShowWindow(FHandle, cmd);
  } else {
    DoHide();
    FVisible = false;
    FShowing = false;
    if (FHandle) ShowWindow(FHandle, SW_HIDE);
    for (TControl* c : FControls)
      if (auto* w = dynamic_cast<TWinControl*>(c)) w->UpdateShowing();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (FHandle) SetActiveWindow(FHandle);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::SetWindowState(TWindowState s) {
  if (s == FWindowState) return;
  // The normal bounds are saved only when leaving the normal state, so RestoredBounds keeps them
  // while the form is maximised or minimised.
  if (FWindowState == wsNormal) FRestored = BoundsRect();
  FWindowState = s;
  if (FHandle && IsWindowVisible(FHandle)) {
    ShowWindow(FHandle, s == wsMaximized ? SW_SHOWMAXIMIZED : s == wsMinimized ? SW_MINIMIZE : SW_RESTORE);
  }
}

TRect TCustomForm::RestoredBounds() const { return FWindowState == wsNormal ? BoundsRect() : FRestored; }

TModalResult TCustomForm::ShowModal() {
  // The form must be hidden, enabled and not already modal.
  if (Visible() || !Enabled() || FModalLevel > 0)
    throw EInvalidOperation("Cannot make a visible window modal");
  if (GetCapture()) ReleaseCapture();
  HWND previous = GetActiveWindow();
  // Every other window of ours waits until this one is done.
  std::vector<HWND> disabled;
  // Only the other visible, enabled forms are disabled, and restore enables exactly those again if
  // their windows still exist.
  for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
    TCustomForm* f = Screen->Forms(i);
    if (f != this && f->HandleAllocated() && IsWindowEnabled(f->FHandle) && IsWindowVisible(f->FHandle)) {
      EnableWindow(f->FHandle, FALSE_);
      disabled.push_back(f->FHandle);
    }
  }
  ++FModalLevel;
  Application->EnterModal();
  FModalResult = mrNone;
  // restore undoes the setup on both the normal path and the error path: it enables the other
  // forms, leaves the modal level, hides the form and gives activation back to the window that had
  // it.
  auto restore = [&]() {
    for (HWND h : disabled)
      if (IsWindow(h)) EnableWindow(h, TRUE_);
    --FModalLevel;
    Application->LeaveModal();
    if (FHandle && IsWindowVisible(FHandle)) Hide();
    if (IsWindow(previous)) SetActiveWindow(previous);
  };
  try {
    Show();
    if (FHandle) host::Display().ModalLoopStarted(FHandle);
    HWND self = FHandle;
    bool hopeless = false;
    while (true) {
      // HandleMessage returns false when no message can ever arrive. The result then becomes
      // mrCancel, and refusals from CloseQuery or OnClose are ignored so the loop cannot spin for
      // ever.
      if (!Application->HandleMessage()) {
        // Nothing can ever answer this form (a headless run without script).
        hopeless = true;
        if (FModalResult == mrNone) FModalResult = mrCancel;
      }
      if (Application->Terminated() && FModalResult == mrNone) FModalResult = mrCancel;
      // A window destroyed while modal ends the loop with mrCancel unless a result was already
      // set.
      if (!IsWindow(self)) {
        if (FModalResult == mrNone) FModalResult = mrCancel;
        break;
      }
      if (FModalResult != mrNone) {
        // The form may refuse to close; the loop then goes on.
        if (!CloseQuery() && !hopeless) {
          FModalResult = mrNone;
          continue;
        }
        TCloseAction action = caHide;
        DoClose(action);
        if (action == caNone && !hopeless) {
          FModalResult = mrNone;
          continue;
        }
        break;
      }
    }
    if (FHandle) host::Display().DialogClosed(FHandle, FModalResult);
  } catch (...) {
    restore();
    throw;
  }
  // The result is read before restore, whose Hide runs OnHide.
  TModalResult r = FModalResult;
  restore();
  return r;
}

bool TCustomForm::CloseQuery() {
  bool can = true;
  if (OnCloseQuery) OnCloseQuery(this, can);
  return can;
}

void TCustomForm::Close() {
  // On a modal form, Close only sets mrCancel. The modal loop then asks CloseQuery and OnClose
  // itself.
  if (FModalLevel > 0) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  // Closing the main form ends the application, whatever action OnClose chose other than caNone.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  switch (action) {
    case caHide: Hide(); break;
    case caMinimize: SetWindowState(wsMinimized); break;
    case caFree: Release(); break;
    default: break;
  }
}

void TCustomForm::Release() {
  // A window is made if needed so there is somewhere to post to. The form is freed later from the
  // message loop, after the current handler has returned.
  HandleNeeded();
  if (FHandle) PostMessage(FHandle, CM_RELEASE, 0, 0);
}

void TCustomForm::SetActiveControl(TWinControl* c) {
  if (c == FActiveControl) return;
  if (c && !c->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = c;
  // The window focus moves only while the form is active. Otherwise the control is focused when
  // WMActivate runs.
  if (FActive && c && FHandle) ::host::SetFocus(c->Handle());
}

void TCustomForm::FocusControl(TWinControl* c) {
  if (!c) return;
  if (!c->CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = c == this ? nullptr : c;
  // FocusControl on the form itself clears the active control.
  if (FHandle && IsWindowVisible(FHandle) && GetActiveWindow() == FHandle) ::host::SetFocus(c->Handle());
}

void TCustomForm::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (FHandle) SetActiveWindow(FHandle);
}

namespace {
bool Contains(TWinControl* outer, TControl* c) {
  for (; c; c = c->Parent())
    if (c == outer) return true;
  return false;
}
}  // namespace

bool TCustomForm::SetFocusedControl(TWinControl* c) {
  // Exit messages go from the old control up to, but not including, the common parent. Enter
  // messages then go from below that parent down to the new control. Example: from an edit in
  // panel A to an edit in panel B on the same form, the order is exit editA, exit panelA, enter
  // panelB, enter editB. False means an OnExit moved the focus and the entering was dropped.
  if (c == FFocusedControl) return true;
  TWinControl* old = FFocusedControl;
  FFocusedControl = c;
  if (c != this) FActiveControl = c;
  // Leave from the old control up to the common parent, enter down to the new one.
  std::vector<TWinControl*> exits, enters;
  for (TWinControl* x = old; x && !Contains(x, c); x = x->Parent()) exits.push_back(x);
  for (TWinControl* x = c; x && !Contains(x, old); x = x->Parent()) enters.push_back(x);
  for (TWinControl* x : exits)
    if (x != this) x->Perform(CM_EXIT, 0, 0);
  if (FFocusedControl != c) return false;   // an OnExit moved the focus elsewhere
  for (auto it = enters.rbegin(); it != enters.rend(); ++it)
    if (*it != this) (*it)->Perform(CM_ENTER, 0, 0);
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(c));
  return true;
}

void TCustomForm::DefocusControl(TWinControl* c, bool removing) {
  // Removing a control that is or holds the active control clears it too. Otherwise only the focus
  // leaves, and it goes back to the form window.
  if (removing && FActiveControl && Contains(c, FActiveControl)) FActiveControl = nullptr;
  if (FFocusedControl && Contains(c, FFocusedControl)) {
    FFocusedControl = nullptr;
    if (!removing && FHandle && !IsDestroying()) ::host::SetFocus(FHandle);
  }
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::KeyDown(WORD& key, TShiftState shift) { TWinControl::KeyDown(key, shift); }

void TCustomForm::Dispatch(TMessage& m) {
  switch (m.Msg) {
    case WM_ACTIVATE: WMActivate(m); return;
    case CM_RELEASE: CMRelease(m); return;
  }
  TWinControl::Dispatch(m);
}

void TCustomForm::WMActivate(TMessage& m) {
  // On deactivation only the flag and OnDeactivate change. On activation the remembered control
  // gets focus, or else the first control, or else the form window.
  if (LoWord(static_cast<DWORD>(m.WParam)) == WA_INACTIVE) {
    FActive = false;
    Deactivate();
    return;
  }
  FActive = true;
  if (Screen) Screen->SetActiveForm(this);
  Activate();
  if (!FHandle) return;
  if (FActiveControl && FActiveControl->CanFocus()) {
    ::host::SetFocus(FActiveControl->Handle());
  } else {
    SelectFirst();
    if (!IsChild(FHandle, GetFocus())) ::host::SetFocus(FHandle);
  }
}

void TCustomForm::CMRelease(TMessage& m) {
  (void)m;
  // The form frees itself, so nothing after this call may use its members.
  Free(this);
}

void TCustomForm::WMClose(TMessage& m) {
  (void)m;
  Close();
}

void TCustomForm::WMSize(TMessage& m) {
  // Maximising saves the normal bounds first. Minimising returns before the base WMSize, so
  // children are not laid out in a minimised window.
  if (m.WParam == SIZE_MAXIMIZED) {
    if (FWindowState == wsNormal) FRestored = BoundsRect();
    FWindowState = wsMaximized;
  } else if (m.WParam == SIZE_MINIMIZED) {
    FWindowState = wsMinimized;
    return;
  } else if (m.WParam == SIZE_RESTORED && FHandle && IsWindowVisible(FHandle) && !IsZoomed(FHandle) &&
             !IsIconic(FHandle)) {
    // Only a window on the screen is restored by a size: a form stored
    // maximised is sized while it is built and hidden, and must still show
    // maximised.
    FWindowState = wsNormal;
  }
  TWinControl::WMSize(m);
}

void TCustomForm::WMNCPaint(TMessage& m) { DefaultHandler(m); }
void TCustomForm::WMDestroy(TMessage& m) { DefaultHandler(m); }

void TCustomForm::CMDialogKey(TMessage& m) {
  WORD key = static_cast<WORD>(m.WParam);
  TShiftState shift = KeyDataToShiftState(m.LParam);
  // Tab without Ctrl or Alt moves through the form's controls, backwards with Shift. Arrows move
  // among the siblings of the active control, forwards for Right and Down.
  if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
    SelectNext(FActiveControl, !(shift & ssShift), true);
    m.Result = 1;
    return;
  }
  if (key >= VK_LEFT && key <= VK_DOWN && FActiveControl && FActiveControl->Parent()) {
    FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
    m.Result = 1;
    return;
  }
  TWinControl::CMDialogKey(m);
}

void TCustomForm::CMShowingChanged(TMessage& m) { (void)m; }

void TCustomForm::CMTextChanged(TMessage& m) {
  (void)m;
  if (FHandle) SetWindowText(FHandle, FText);
}

// ---- TApplication ----------------------------------------------------------------------------------

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  // The message pump is installed so code that calls it turns ProcessMessages.
  SetMessagePump([this] { ProcessMessages(); });
}

TApplication::~TApplication() = default;

namespace {
void DoneApplication() {
  if (Application) Application->DestroyComponents();
}
}  // namespace

void TApplication::Initialize() {
  // A display must be chosen first. DoneApplication is registered with atexit only once, even if
  // Initialize runs again.
  if (!HasDisplay()) throw Exception("No display: the entry routine chooses one before Application->Initialize");
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(DoneApplication);
  }
}

void TApplication::DestroyComponents() {
  CancelHint();
  // Components are taken from the end and removed before they are freed, so the list stays valid
  // while each one is destroyed.
  while (ComponentCount() > 0) {
    TComponent* c = Components(ComponentCount() - 1);
    RemoveComponent(c);
    Free(c);
  }
  FMainForm = nullptr;
}

AnsiString TApplication::ExeName() const { return ParamStr(0); }

void TApplication::Run() {
  FRunning = true;
  // Exceptions from handlers are reported and the loop goes on. It stops on Terminate, a failed
  // wait or a vanished main form.
  if (FMainForm && !FMainForm->Visible()) FMainForm->Show();
  while (!FTerminated) {
    try {
      if (!HandleMessage()) break;
    } catch (...) {
      HandleException(this);
    }
    if (!FMainForm) break;
  }
  FRunning = false;
}

bool TApplication::ProcessMessage() {
  MSG m;
  // False only when the queue is empty. WM_QUIT counts as handled and sets Terminated.
  if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return false;
  if (m.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  // A key press or mouse click removes any hint before the message is dispatched.
  if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN || m.message == WM_LBUTTONDOWN ||
      m.message == WM_RBUTTONDOWN || m.message == WM_MBUTTONDOWN)
    CancelHint();
  TranslateMessage(&m);
  try {
    DispatchMessage(&m);
  } catch (...) {
    HandleException(this);
  }
  return true;
}

void TApplication::ProcessMessages() {
  // The call ends at the first timer or paint that comes round again, so a
  // slow handler on a short timer, or a paint that invalidates itself,
  // cannot keep the caller here for ever. That repeat is still handled:
  // taking it from the queue already used the timer's turn up.
  std::set<std::pair<HWND, UINT_PTR>> fired;
  std::set<HWND> painted;
  MSG peek;
  while (true) {
    if (PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!ProcessMessage()) break;
      continue;
    }
    // Only paints and timers are left: take them one at a time.
    MSG m;
    if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
    // A timer is keyed by window and id, a paint by window. The second WM_TIMER for the same pair,
    // or the second WM_PAINT for the same window, is dispatched and then ends the call.
    bool again = (m.message == WM_TIMER && !fired.insert({m.hwnd, m.wParam}).second) ||
                 (m.message == WM_PAINT && !painted.insert(m.hwnd).second);
    if (again) {
      try {
        DispatchMessage(&m);
      } catch (...) {
        HandleException(this);
      }
      break;
    }
    try {
      DispatchMessage(&m);
    } catch (...) {
      HandleException(this);
    }
  }
}

bool TApplication::HandleMessage() {
  // Processes one message, or else runs OnIdle and waits. The result of the wait is returned, and
  // ShowModal reads false as no answer ever coming.
  if (ProcessMessage()) return true;
  DoApplicationIdle();
  return WaitMessage();
}

void TApplication::DoApplicationIdle() {
  if (OnIdle) OnIdle(this);
}

void TApplication::Terminate() {
  FTerminated = true;
  // The flag stops loops that test it at once, and the quit message wakes one that is waiting.
  PostQuitMessage(0);
}

int TApplication::MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
  // The active form's window becomes the owner, and an empty caption becomes the application
  // title.
  HWND owner = Screen && Screen->ActiveForm() && Screen->ActiveForm()->HandleAllocated()
                   ? Screen->ActiveForm()->Handle()
                   : nullptr;
  return host::MessageBox(owner, text, caption.empty() ? Title() : caption, flags);
}

void TApplication::ShowException(const std::exception& e) {
  AnsiString msg;
  if (auto* ex = dynamic_cast<const Exception*>(&e)) msg = ex->Message;
  else msg = Utf8ToAnsi(e.what());
  // A period is added when the last byte is above '.', so "File not found" becomes "File not
  // found." and "Done." stays as it is.
  if (!msg.empty() && static_cast<unsigned char>(msg.back()) > '.') msg += '.';
  host::MessageBox(nullptr, msg, Title(), MB_OK | MB_ICONSTOP);
}

void TApplication::HandleException(TObject* sender) {
  // Must be called from inside a catch block, since it rethrows the exception being handled.
  // EAbort is silent. Anything that is not a std::exception is reported as "Unknown exception".
  try {
    throw;
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    if (OnException) OnException(sender, e);
    else ShowException(e);
  } catch (...) {
    Exception e("Unknown exception");
    if (OnException) OnException(sender, e);
    else ShowException(e);
  }
}

void TApplication::SetHint(const AnsiString& h) {
  if (h == FHint) return;
  FHint = h;
  if (OnHint) OnHint(this);
  // Listeners are called from a copy, so one may add or remove listeners while the loop runs.
  auto listeners = FHintListeners;
  for (auto& [who, fn] : listeners) fn(FHint);
}

void TApplication::AddHintListener(TObject* who, std::function<void(const AnsiString&)> fn) {
  // Each object holds at most one listener; adding again replaces the old one.
  RemoveHintListener(who);
  FHintListeners.emplace_back(who, std::move(fn));
}

void TApplication::RemoveHintListener(TObject* who) {
  std::erase_if(FHintListeners, [who](auto& p) { return p.first == who; });
}

namespace {
UINT_PTR gHintTimer = 0;
}

void TApplication::CancelHint() {
  if (gHintTimer) {
    KillTimer(nullptr, gHintTimer);
    gHintTimer = 0;
  }
  if (FHintWindow) {
    THintWindow* w = FHintWindow;
    FHintWindow = nullptr;
    Free(w);
  }
  FHintShown = false;
}

void TApplication::ActivateHint(TPoint cursorPos) {
  TControl* c = FHintControl;
  // Asked by the hint timer. The control can refuse with a non-zero CM_HINTSHOW or change info. A
  // hint left empty, or a mouse that has moved to another control meanwhile, shows nothing.
  if (!c || !ShowHint || !c->ShowHint()) return;
  THintInfo info;
  info.HintControl = c;
  info.CursorPos = cursorPos;
  info.HintPos = Point(cursorPos.X, cursorPos.Y + 20);
  info.HintStr = ShortHint(HintOf(c));
  info.HintWindowClass = HintWindowClass;
  if (c->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0) return;
  if (FHintControl != c || info.HintStr.empty()) return;
  // A control that asks for a window of its own class gets a fresh one; the
  // plain window is kept for the next hint.
  if (FHintWindow && (info.HintWindowClass || FHintWindowCustom)) {
    Free(FHintWindow);
    FHintWindow = nullptr;
  }
  FHintWindowCustom = static_cast<bool>(info.HintWindowClass);
  if (!FHintWindow) FHintWindow = info.HintWindowClass ? info.HintWindowClass() : New<THintWindow>(nullptr);
  FHintWindow->SetColor(info.HintColor);
  // Hint text wraps at 300 pixels, and the window opens 20 pixels below the cursor.
  TRect r = FHintWindow->CalcHintRect(300, info.HintStr);
  int x = info.HintPos.X, y = info.HintPos.Y;
  FHintWindow->ActivateHint(Rect(x, y, x + r.Width(), y + r.Height()), info.HintStr);
  FHintShown = true;
}

void TApplication::UpdateMouseControl(TControl* c) {
  if (c == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = c;
  // FMouseControl is checked again after each message, because MOUSELEAVE or MOUSEENTER handlers
  // may move the mouse control themselves.
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (FMouseControl != c) return;
  if (c) c->Perform(CM_MOUSEENTER, 0, 0);
  if (FMouseControl != c) return;
  // The long hint is published at once, for example to a status bar. The short hint pops up only
  // after HintPause.
  SetHint(c ? LongHint(HintOf(c)) : AnsiString());
  CancelHint();
  FHintControl = c;
  // No hint text yet is no reason to wait: the control may make one when
  // asked (CM_HINTSHOW), such as an edit showing a value too long for it.
  if (c && ShowHint && c->ShowHint()) {
    // The timer kills itself on its first tick, so it fires once, at the cursor position of that
    // moment.
    gHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(HintPause), [this](HWND, UINT, UINT_PTR, DWORD) {
      if (gHintTimer) KillTimer(nullptr, gHintTimer);
      gHintTimer = 0;
      TPoint p;
      GetCursorPos(&p);
      ActivateHint(p);
    });
  }
}

void TApplication::ControlDestroyed(TControl* c) {
  // Forgets a destroyed control so later hints and mouse messages do not reach it.
  if (FMouseControl == c) FMouseControl = nullptr;
  if (FHintControl == c) {
    FHintControl = nullptr;
    CancelHint();
  }
}

// ---- TScreen -------------------------------------------------------------------------------------------

TScreen::TScreen(TComponent* owner) : TComponent(owner) {}

// Without a display, fixed sizes of 1920x1080 are used, with a 1920x1040 work area.
int TScreen::Width() const { return HasDisplay() ? Display().ScreenRect().Width() : 1920; }
int TScreen::Height() const { return HasDisplay() ? Display().ScreenRect().Height() : 1080; }
TRect TScreen::WorkAreaRect() const { return HasDisplay() ? Display().WorkArea() : Rect(0, 0, 1920, 1040); }

void TScreen::SetCursor(TCursor c) {
  FCursor = c;
  // A cursor other than crDefault is set directly. crDefault lets the window under the mouse
  // choose its cursor, as in an ordinary client-area mouse move.
  if (c != crDefault) {
    ::host::SetCursor(CursorHandle(c));
    return;
  }
  TPoint p;
  GetCursorPos(&p);
  HWND w = WindowFromPoint(p);
  if (w) SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(w), static_cast<LPARAM>(MakeLong(WORD(HTCLIENT), WORD(WM_MOUSEMOVE))));
  else ::host::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

TWinControl* TScreen::ActiveControl() const {
  return FActiveForm ? FActiveForm->ActiveControl() : nullptr;
}

void TScreen::AddForm(TCustomForm* f) { FForms.push_back(f); }

void TScreen::RemoveForm(TCustomForm* f) {
  std::erase(FForms, f);
  // A removed form can no longer be the active form.
  if (FActiveForm == f) FActiveForm = nullptr;
}

bool IsAccel(WORD vk, const AnsiString& str) {
  // "&&" is a literal ampersand and is skipped. The first single '&' decides the result. In "Save
  // && &Quit", 'Q' matches, and a string shorter than two characters never matches.
  for (size_t i = 0; i + 1 < str.size(); ++i) {
    if (str[i] != '&') continue;
    if (str[i + 1] == '&') {
      ++i;
      continue;
    }
    return AnsiUpperChar(static_cast<unsigned char>(str[i + 1])) == AnsiUpperChar(static_cast<unsigned char>(vk));
  }
  return false;
}

}  // namespace host
