// Forms and the application object: TCustomForm/TForm (top-level windows
// with show, modal show, close and their events), TApplication (the message
// loop, message boxes, exceptions, hints) and TScreen.
//
// A form's stored definition is a C++ function: override LoadStoredForm and
// build the form through TStoredFormBuilder (host/forms/StoredForm.h):
// controls made in stored order and loading while their properties are set,
// handlers bound, then Finish. Create() runs it and then fires OnCreate.
#pragma once
#include <exception>
#include <functional>
#include <vector>

#include "host/forms/Controls.h"

namespace host {

using TModalResult = int;
inline constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT;
inline constexpr TModalResult mrRetry = IDRETRY, mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO;
inline constexpr TModalResult mrAll = mrNo + 1, mrNoToAll = mrAll + 1, mrYesToAll = mrNoToAll + 1;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The frame our forms draw: a caption bar and a border.
inline constexpr int FormCaptionHeight = 22;
int FormFrameWidth(TFormBorderStyle style);

class TCustomForm : public TWinControl {
public:
  explicit TCustomForm(TComponent* owner);
  void Create() override;
  ~TCustomForm() override;
  void BeforeDestruction() override;

  void Show();
  void Hide();
  // Disables the other windows, runs a message loop until ModalResult is
  // set (or the form is closed) and answers it.
  virtual TModalResult ShowModal();
  void Close();
  bool CloseQuery();
  void Release();   // frees the form once the messages now queued are handled

  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult r) { FModalResult = r; }
  bool Modal() const { return FModalLevel > 0; }

  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState s);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition p) { FPosition = p; }
  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle s);
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle s) { FFormStyle = s; }
  bool KeyPreview = false;
  int PixelsPerInch = 96;
  bool Scaled = false;   // stored forms keep their pixel sizes

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* c);
  // Focus bookkeeping: the control that now has the focus; fires CM_EXIT and
  // CM_ENTER along the way.
  bool SetFocusedControl(TWinControl* c);
  void DefocusControl(TWinControl* c, bool removing);
  void FocusControl(TWinControl* c);
  bool Active() const { return FActive; }
  TCanvas* Canvas() const;
  TNotifyEvent OnPaint;
  // The bounds the form returns to from maximised or minimised.
  TRect RestoredBounds() const;

  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TCloseQueryEvent OnCloseQuery;
  TCloseEvent OnClose;
  TNotifyEvent OnDestroy;

  bool Showing() const override;
  void SetVisible(bool v) override;
  TPoint ClientOrigin() const override;
  TRect GetClientRect() const override;
  void SetClientSize(int w, int h) override;
  void SetFocus() override;
  bool CanFocus() const override { return Visible() && Enabled(); }

protected:
  // The stored definition, built with TStoredFormBuilder. Runs in Create,
  // before OnCreate.
  virtual void LoadStoredForm() {}
  virtual void DoCreate();
  virtual void Paint();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& action);
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void AdjustClientRect(TRect& rect) override;
  void PaintWindow(HDC dc) override;
  void KeyDown(WORD& key, TShiftState shift) override;
  virtual void Activate();
  virtual void Deactivate();
  void PlaceOnScreen();

  void WMClose(TMessage& m) override;
  void WMSize(TMessage& m) override;
  void WMNCPaint(TMessage& m) override;
  void WMDestroy(TMessage& m) override;
  void CMDialogKey(TMessage& m) override;
  void CMShowingChanged(TMessage& m) override;
  void CMTextChanged(TMessage& m) override;
  void WMActivate(TMessage& m) override;
  virtual void CMRelease(TMessage& m);
  void Dispatch(TMessage& m) override;

  TModalResult FModalResult = mrNone;
  int FModalLevel = 0;
  TWindowState FWindowState = wsNormal;
  TPosition FPosition = poDesigned;
  TFormBorderStyle FBorderStyle = bsSizeable;
  TFormStyle FFormStyle = fsNormal;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  bool FActive = false;
  bool FShown = false;       // OnShow ran at least once, placement done
  TRect FRestored;           // normal bounds while maximised or minimised
  bool FDestroyed = false;
  TControlCanvas* FCanvas = nullptr;
};

class TForm : public TCustomForm {
public:
  explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

using TExceptionEvent = std::function<void(TObject* sender, const std::exception& e)>;
using THintEvent = TNotifyEvent;

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  // The display is chosen before, by the program's entry routine
  // (ChooseDesktopDisplay) or a test (UseHeadlessDisplay); without one
  // Initialize raises Exception.
  void Initialize();
  AnsiString Title() const { return FTitle; }
  void SetTitle(const AnsiString& t) { FTitle = t; }
  AnsiString ExeName() const;

  // Creates a form owned by the application; the first one becomes MainForm.
  template <class T>
  void CreateForm(T*& ref) {
    T* form = new T(this);
    ref = form;
    FCreatingForm = form;
    try {
      static_cast<TObject*>(form)->Create();
    } catch (...) {
      FCreatingForm = nullptr;
      ref = nullptr;
      delete form;
      throw;
    }
    FCreatingForm = nullptr;
    if (!FMainForm) FMainForm = form;
  }
  TCustomForm* MainForm() const { return FMainForm; }
  void SetMainForm(TCustomForm* f) { FMainForm = f; }

  // Shows the main form and handles messages until Terminate (or the main
  // form closes). An exception from a handler is shown and the loop goes on.
  void Run();
  void ProcessMessages();   // handles what is queued, then returns; re-entrant
  // One message, or waits for one; false when none can ever come (a
  // headless display whose script is spent).
  bool HandleMessage();
  bool ProcessMessage();    // one message if there is one
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void Clear() { FTerminated = false; }

  // The platform's message box: answers IDOK, IDYES…; caption empty: Title.
  int MessageBox(const AnsiString& text, const AnsiString& caption, UINT flags = MB_OK);
  void ShowException(const std::exception& e);
  // Inside a catch: shows the exception in flight unless it is EAbort.
  void HandleException(TObject* sender);
  TExceptionEvent OnException;

  // Hints: the hint of the control under the mouse.
  AnsiString Hint() const { return FHint; }
  void SetHint(const AnsiString& h);
  THintEvent OnHint;
  bool ShowHint = true;
  int HintPause = 500;
  int HintHidePause = 2500;
  TColor HintColor = static_cast<TColor>(0x80000018);
  void CancelHint();
  // The hint window while a hint shows (tests read its text), else null.
  THintWindow* ShownHintWindow() const { return FHintShown ? FHintWindow : nullptr; }
  void ActivateHint(TPoint cursorPos);
  // The window every hint shows in unless its control asks for another;
  // empty for the plain one.
  std::function<THintWindow*()> HintWindowClass;
  // Controls that follow the hint (a status bar with AutoHint): called after
  // OnHint each time the hint changes.
  void AddHintListener(TObject* who, std::function<void(const AnsiString&)> fn);
  void RemoveHintListener(TObject* who);
  TNotifyEvent OnIdle;

  int ModalLevel() const { return FModalLevel; }
  TControl* MouseControl() const { return FMouseControl; }
  // Called by controls: the control under the mouse may have changed.
  void UpdateMouseControl(TControl* c);
  void ControlDestroyed(TControl* c);
  // Internal: modal loops count themselves here.
  void EnterModal() { ++FModalLevel; }
  void LeaveModal() { --FModalLevel; }
  TCustomForm* CreatingForm() const { return FCreatingForm; }
  void DoApplicationIdle();
  // Frees the forms and whatever else the application owns (at exit).
  void DestroyComponents();

private:
  AnsiString FTitle;
  TCustomForm* FMainForm = nullptr;
  TCustomForm* FCreatingForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
  int FModalLevel = 0;
  AnsiString FHint;
  TControl* FMouseControl = nullptr;
  TControl* FHintControl = nullptr;
  bool FHintShown = false;
  THintWindow* FHintWindow = nullptr;
  bool FHintWindowCustom = false;
  std::vector<std::pair<TObject*, std::function<void(const AnsiString&)>>> FHintListeners;
};

class TScreen : public TComponent {
public:
  explicit TScreen(TComponent* owner);
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int WorkAreaLeft() const { return WorkAreaRect().Left; }
  int WorkAreaTop() const { return WorkAreaRect().Top; }
  int WorkAreaWidth() const { return WorkAreaRect().Width(); }
  int WorkAreaHeight() const { return WorkAreaRect().Height(); }
  int PixelsPerInch = 96;
  // A cursor other than crDefault overrides every control's own.
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor c);
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* Forms(int i) const { return FForms.at(static_cast<size_t>(i)); }
  TCustomForm* ActiveForm() const { return FActiveForm; }
  TWinControl* ActiveControl() const;
  // Internal bookkeeping of the forms.
  void AddForm(TCustomForm* f);
  void RemoveForm(TCustomForm* f);
  void SetActiveForm(TCustomForm* f) { FActiveForm = f; }
private:
  TCursor FCursor = crDefault;
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
};

extern TApplication* Application;
extern TScreen* Screen;

// Whether vk is the accelerator of a caption: the letter after its first
// single "&" ("&&" stands for a plain "&"), compared without case.
bool IsAccel(WORD vk, const AnsiString& str);

}  // namespace host
