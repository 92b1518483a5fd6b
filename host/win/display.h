// The seam between the window system and a display back end (headless
// images or X11). The window system tells the display about top-level
// windows and what they painted; the display feeds raw input back through the
// Input* routines, which go through the same queue whatever their source.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/win/winuser.h"

namespace host {

class IDataObject;
struct TCursorImage;

enum class TMouseButtonId { Left = 0, Right = 1, Middle = 2 };

class IDisplay {
public:
  virtual ~IDisplay() = default;
  virtual const char* Name() const = 0;
  virtual TRect ScreenRect() = 0;
  virtual TRect WorkArea() = 0;

  // Top-level windows (popups included). Bounds are the outer bounds on the
  // screen; the image holds the whole window with the frame we draw.
  virtual void WindowCreated(HWND wnd) { (void)wnd; }
  virtual void WindowDestroyed(HWND wnd) { (void)wnd; }
  virtual void WindowVisibility(HWND wnd, bool visible) { (void)wnd; (void)visible; }
  virtual void WindowBounds(HWND wnd, const TRect& outer) { (void)wnd; (void)outer; }
  virtual void WindowTitle(HWND wnd, std::string_view ansiTitle) { (void)wnd; (void)ansiTitle; }
  virtual void WindowRaised(HWND wnd) { (void)wnd; }
  // A top-level window's shape (window coordinates, frame included), or
  // null for its whole rectangle.
  virtual void WindowShape(HWND wnd, const std::vector<TRect>* rects) { (void)wnd; (void)rects; }
  virtual void WindowFocus(HWND wnd) { (void)wnd; }
  // The window's image changed inside r (window coordinates).
  virtual void Present(HWND wnd, const TRect& r) { (void)wnd; (void)r; }

  virtual void CursorChanged(TCursorShape shape, bool visible) { (void)shape; (void)visible; }
  // A cursor drawn from a picture (host/win/cursorimage.h); the image stays
  // valid for the program's life. A display without pictures shows an arrow.
  virtual void ImageCursorChanged(const TCursorImage& image, bool visible) {
    (void)image;
    CursorChanged(TCursorShape::Arrow, visible);
  }

  // The window system took the clipboard: claim the desktop's selection.
  virtual void ClipboardOwned() {}
  // Another program owns the desktop's clipboard: fetch its text (UTF-8).
  virtual bool ForeignClipboardText(std::string& utf8) { (void)utf8; return false; }
  // Whether another program owns the desktop's clipboard now. Asked at each
  // paste: the notice that we lost it may not have come in yet, and we may
  // never have owned it at all.
  virtual bool ClipboardHeldElsewhere() { return false; }
  // The targets (X atom names, MIME types) another program's clipboard
  // offers, and the bytes of one of them.
  virtual bool ForeignClipboardTargets(std::vector<std::string>& names) { (void)names; return false; }
  virtual bool ForeignClipboardBytes(std::string_view target, std::string& bytes) {
    (void)target;
    (void)bytes;
    return false;
  }
  // The window system maximised or restored a top-level window; a desktop
  // with a window manager is told so it shows the window that way.
  virtual void WindowMaximized(HWND wnd, bool maximized) { (void)wnd; (void)maximized; }

  // Delivers what is pending through the Input* routines, waiting up to
  // timeoutMs (-1: without limit) when nothing is. Answers false when
  // nothing can ever come.
  virtual bool Pump(int timeoutMs) = 0;

  // ---- drag and drop with other programs (host/win/ole2.h runs the drag) ----
  // A drag of ours begins: the display may offer the data to other programs
  // until DragEnd.
  virtual void DragBegin(IDataObject* data, DWORD okEffects) { (void)data; (void)okEffects; }
  // The pointer is at screen point pt: true when it is over another
  // program's window, with the effect that program would take in *effect.
  virtual bool DragOverForeign(TPoint pt, DWORD keyState, DWORD okEffects, DWORD* effect) {
    (void)pt; (void)keyState; (void)okEffects; (void)effect;
    return false;
  }
  // The pointer left that window, or the drag was given up over it.
  virtual void DragLeaveForeign() {}
  // The button went up over that window: the drop, answering the effect
  // the other program reports it performed.
  virtual DWORD DragDropForeign(TPoint pt, DWORD keyState, DWORD okEffects) {
    (void)pt; (void)keyState; (void)okEffects;
    return 0;
  }
  virtual void DragEnd() {}

  // A modal loop begins on wnd (ShowModal, a message box, a dialog).
  virtual void ModalLoopStarted(HWND wnd) { (void)wnd; }
  // A dialog the user must answer is showing / was answered: scripted
  // displays record these and may answer them.
  virtual void DialogShown(HWND wnd, std::string_view kind, std::string_view caption,
                           std::string_view text, UINT flags) {
    (void)wnd; (void)kind; (void)caption; (void)text; (void)flags;
  }
  virtual void DialogClosed(HWND wnd, int result) { (void)wnd; (void)result; }
};

// The display in use; raises Exception when none was chosen.
IDisplay& Display();
bool HasDisplay();
// Takes the display over (nullptr: none). Existing windows are destroyed first.
void SetDisplay(IDisplay* display);

// ---- raw input, in screen coordinates --------------------------------------------------
// topLevel, when given, is the window the desktop delivered the event to:
// the event goes to a window inside it and never to another top-level that
// our own stacking order puts at that point (a hidden or covered one).
void InputMouseMove(TPoint screen, HWND topLevel = nullptr);
void InputMouseButton(TMouseButtonId button, bool down, TPoint screen, HWND topLevel = nullptr);
void InputMouseWheel(int delta, TPoint screen, HWND topLevel = nullptr);
void InputMouseLeft();   // the pointer left every window of ours
void InputKey(WORD vk, bool down, HWND topLevel = nullptr);
// Shift, Ctrl and Alt as the desktop reports them with a key or button
// event: a modifier released while another program had the keyboard sent us
// no key-up, and left held down here it would turn the next typing into Alt
// or Ctrl combinations. The key state is set; no key messages are sent.
void InputModifiersHeld(bool shift, bool ctrl, bool alt);
void InputChar(unsigned char ansiChar, HWND topLevel = nullptr);   // typed text, one Windows-1252 character
void InputCharW(char32_t codePoint, HWND topLevel = nullptr);      // typed text, any character
// The window manager moved or resized a top-level window (outer bounds).
void InputWindowBounds(HWND topLevel, const TRect& outer);
// The window manager maximised or restored a top-level window.
void InputWindowMaximized(HWND topLevel, bool maximized);
void InputCloseRequest(HWND topLevel);
void InputActivate(HWND topLevel);
bool InputPending();
// Drops the character the key now being handled typed (a dialog key such as
// Tab or Enter that moved the focus types nothing).
void DiscardTypedChar();
// The names a registered clipboard format goes by on the desktop, best
// first: its own name, the MIME type other programs know it by (rich text,
// HTML), and a private MIME type made from the name, so that a program can
// ask for the format by a name of the usual form.
std::vector<std::string> ClipboardFormatTargets(std::string_view name);
// Another program took the desktop's clipboard: what we held is gone.
void InputClipboardLost();
// When the next timer is due on the host clock (UINT64_MAX: none).
std::uint64_t NextTimerDue();
// Handles everything queued now; the forms layer installs its own pump so
// that exceptions reach the application's handler.
void PumpMessages();
void SetMessagePump(std::function<void()> pump);

// Every window destroyed and all queues, timers, capture and focus cleared:
// tests start from here.
void ResetWindowSystem();

}  // namespace host
