// The headless display: every top-level window paints into an image kept in
// memory. Tests drive it: real input (mouse, keys, text) through the same
// queue as the desktop's, a fake clock they advance (timers fire on the way),
// answers for message boxes and dialogs from a script, and PNG files or pixel
// probes of what the windows show.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "host/rtl/sysutils.h"
#include "host/win/display.h"

namespace host {

// A clock that only moves when told to.
class TFakeClock : public IClock {
public:
  std::uint64_t Milliseconds() override { return FMs; }
  TDateTime WallClock() override { return FStart + static_cast<double>(FMs) / 86400000.0; }
  void Advance(std::uint64_t ms) { FMs += ms; }
  void Set(std::uint64_t ms) { FMs = ms; }
private:
  std::uint64_t FMs = 1000000;
  TDateTime FStart = 46000.5;   // a fixed day at noon
};

struct TDialogRecord {
  std::string Kind;      // "MessageBox", or what a dialog calls itself
  AnsiString Caption;
  AnsiString Text;
  UINT Flags = 0;
  int Result = 0;
  bool Scripted = false; // answered from the script (else: closed by default)
  HWND Wnd = nullptr;
};

class THeadlessDisplay : public IDisplay {
public:
  explicit THeadlessDisplay(int screenWidth = 1920, int screenHeight = 1080);
  ~THeadlessDisplay() override;

  const char* Name() const override { return "headless"; }
  TRect ScreenRect() override;
  TRect WorkArea() override;   // the screen less a 40 pixel task bar at the bottom
  void CursorChanged(TCursorShape shape, bool visible) override;
  void ImageCursorChanged(const TCursorImage& image, bool visible) override;
  bool Pump(int timeoutMs) override;
  void ModalLoopStarted(HWND wnd) override;
  void DialogShown(HWND wnd, std::string_view kind, std::string_view caption,
                   std::string_view text, UINT flags) override;
  void DialogClosed(HWND wnd, int result) override;

  // ---- input; points are client coordinates of wnd ----
  void MouseMove(HWND wnd, int x, int y);
  void MouseDown(HWND wnd, int x, int y, TMouseButtonId b = TMouseButtonId::Left);
  void MouseUp(HWND wnd, int x, int y, TMouseButtonId b = TMouseButtonId::Left);
  void Click(HWND wnd, int x, int y, TMouseButtonId b = TMouseButtonId::Left);
  void DblClick(HWND wnd, int x, int y);
  void Wheel(HWND wnd, int x, int y, int delta);
  void KeyDown(WORD vk);
  void KeyUp(WORD vk);
  // Down and up, with the characters the keyboard would type for it (Enter,
  // Tab, Backspace, Escape, and Ctrl+letter as control characters).
  void PressKey(WORD vk, bool shift = false, bool ctrl = false);
  // Windows-1252 text: each character as the keyboard would type it.
  void TypeText(std::string_view ansi);
  // Any text (UTF-8), each character as an input method delivers it: as a
  // character without a key of its own.
  void TypeUnicode(std::string_view utf8);
  // Handles everything queued (input, posted messages, paints, due timers).
  void Flush();

  // ---- time ----
  TFakeClock& Clock() { return FClock; }
  // Moves the clock on by ms, stopping at each timer on the way so that a
  // 100 ms timer fires ten times in a second.
  void Advance(std::uint64_t ms);

  // ---- script ----
  // The next message box (or dialog) is answered by pressing the button
  // with this result (IDOK, IDYES…).
  void AnswerMessageBox(int result);
  // The next modal loop runs this once it has started (e.g. to fill a
  // dialog's field and press its button through input).
  void PushModalAction(std::function<void(HWND modalWnd)> action);
  size_t PendingScript() const { return FScript.size(); }
  std::vector<TDialogRecord> Dialogs;

  // ---- what the windows show ----
  // The colour (0x00BBGGRR) at a client point of any window.
  DWORD Pixel(HWND wnd, int x, int y);
  bool SavePng(HWND wnd, const std::string& path);   // the top-level window holding wnd
  TCursorShape CursorShape() const { return FCursorShape; }
  bool CursorVisible() const { return FCursorVisible; }
  // The picture the cursor shows, or null while it shows a stock shape.
  const TCursorImage* CursorPicture() const { return FCursorImage; }
  // Told each time a window's image is shown (top-level window, window
  // coordinates): what a desktop would put on the screen then, for tests
  // that look at every state a window shows.
  void Present(HWND wnd, const TRect& r) override;
  std::function<void(HWND topLevel, const TRect& r)> OnPresent;

private:
  struct TScriptStep {
    int Answer = 0;   // a message box answer, or 0 for an action
    std::function<void(HWND)> Action;
  };
  bool RunScript(HWND modalWnd);
  TPoint ToScreen(HWND wnd, int x, int y);
  int FWidth, FHeight;
  TFakeClock FClock;
  std::deque<TScriptStep> FScript;
  std::vector<HWND> FOpenDialogs;   // dialogs shown, most recent last
  TCursorShape FCursorShape = TCursorShape::Arrow;
  bool FCursorVisible = true;
  const TCursorImage* FCursorImage = nullptr;
};

// Makes a fresh headless display current (windows of the previous display
// are destroyed) and answers it.
THeadlessDisplay& UseHeadlessDisplay(int screenWidth = 1920, int screenHeight = 1080);

}  // namespace host
