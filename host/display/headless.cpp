/*
 * Stands in for a desktop by keeping each top-level window's image in memory and sending test
 * input through the shared Input routines, each input call ending in Flush so its messages are
 * handled before it returns. A fake clock, installed at construction, moves only through Advance,
 * which stops at each due timer. Message box answers and modal actions wait in one script queue.
 * Pump and ModalLoopStarted take steps from its front, acting on the stack of open modal windows
 * that DialogShown and DialogClosed keep up to date along with the Dialogs record.
 */
#include "host/display/headless.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "host/gdi/gdi.h"

namespace host {

namespace {
// Owns the display made by UseHeadlessDisplay; each call replaces it.
std::unique_ptr<THeadlessDisplay> gHeadless;
}

THeadlessDisplay::THeadlessDisplay(int screenWidth, int screenHeight)
    : FWidth(screenWidth), FHeight(screenHeight) {
  SetClock(&FClock);
}

THeadlessDisplay::~THeadlessDisplay() {
  // Clears the current display only when it is this one, so destroying a display that was never
  // made current leaves the other in place.
  if (HasDisplay() && &host::Display() == this) SetDisplay(nullptr);
  SetClock(nullptr);
}

THeadlessDisplay& UseHeadlessDisplay(int screenWidth, int screenHeight) {
  // Unset first, so the old object is no longer current when reset destroys it, and the new one is
  // made current only once it is built.
  SetDisplay(nullptr);
  gHeadless.reset();
  gHeadless = std::make_unique<THeadlessDisplay>(screenWidth, screenHeight);
  SetDisplay(gHeadless.get());
  return *gHeadless;
}

TRect THeadlessDisplay::ScreenRect() { return Rect(0, 0, FWidth, FHeight); }
TRect THeadlessDisplay::WorkArea() { return Rect(0, 0, FWidth, FHeight - 40); }

void THeadlessDisplay::CursorChanged(TCursorShape shape, bool visible) {
  FCursorShape = shape;
  FCursorVisible = visible;
  FCursorImage = nullptr;
}

void THeadlessDisplay::ImageCursorChanged(const TCursorImage& image, bool visible) {
  FCursorShape = TCursorShape::Arrow;
  FCursorVisible = visible;
  FCursorImage = &image;
}

void THeadlessDisplay::Present(HWND wnd, const TRect& r) {
  if (OnPresent) OnPresent(wnd, r);
}

// Nothing arrives on its own here: idle loops move on through the script,
// and give up once it is spent rather than wait for ever.
bool THeadlessDisplay::Pump(int timeoutMs) {
  if (timeoutMs == 0) return true;
  HWND modal = FOpenDialogs.empty() ? nullptr : FOpenDialogs.back();
  // An action at the front runs even with no modal window open (it then gets null); a button
  // answer waits for a modal window, and with nothing runnable the answer is false.
  if (!FScript.empty() && FScript.front().Answer == 0) return RunScript(modal);
  if (!FScript.empty() && modal) return RunScript(modal);
  return false;
}

bool THeadlessDisplay::RunScript(HWND modalWnd) {
  if (FScript.empty()) return false;
  TScriptStep step = std::move(FScript.front());
  FScript.pop_front();
  if (step.Answer != 0) {
    // The step is used up even when the window is gone.
    if (!IsWindow(modalWnd)) return false;
    for (auto r = Dialogs.rbegin(); r != Dialogs.rend(); ++r)
      if (r->Wnd == modalWnd) {
        r->Scripted = true;
        break;
      }
    HWND button = GetDlgItem(modalWnd, step.Answer);
    if (!button) {
      // A box without that button: closing it is the nearest answer.
      InputCloseRequest(modalWnd);
      return true;
    }
    TRect r;
    GetWindowRect(button, &r);
    // The button's centre in screen coordinates: a button at (100,200)-(180,224) is clicked at
    // (140,212).
    TPoint c = Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    InputMouseMove(c);
    InputMouseButton(TMouseButtonId::Left, true, c);
    InputMouseButton(TMouseButtonId::Left, false, c);
    return true;
  }
  if (step.Action) step.Action(modalWnd);
  return true;
}

void THeadlessDisplay::ModalLoopStarted(HWND wnd) {
  FOpenDialogs.push_back(wnd);
  // One step runs at once with the new modal window, so a queued answer or action reaches the box
  // that has just opened.
  if (!FScript.empty()) RunScript(wnd);
}

void THeadlessDisplay::DialogShown(HWND wnd, std::string_view kind, std::string_view caption,
                                   std::string_view text, UINT flags) {
  TDialogRecord r;
  r.Wnd = wnd;
  r.Kind = std::string(kind);
  r.Caption = AnsiString(caption);
  r.Text = AnsiString(text);
  r.Flags = flags;
  Dialogs.push_back(std::move(r));
}

void THeadlessDisplay::DialogClosed(HWND wnd, int result) {
  auto it = std::find(FOpenDialogs.rbegin(), FOpenDialogs.rend(), wnd);
  // Removes the most recent entry for this window; base() of the next reverse iterator is the
  // forward iterator to the same element.
  if (it != FOpenDialogs.rend()) FOpenDialogs.erase(std::next(it).base());
  for (auto r = Dialogs.rbegin(); r != Dialogs.rend(); ++r)
    if (r->Wnd == wnd) {
      r->Result = result;
      r->Wnd = nullptr;
      break;
    }
}

// ---- input ---------------------------------------------------------------------------------

TPoint THeadlessDisplay::ToScreen(HWND wnd, int x, int y) {
  TPoint p = Point(x, y);
  if (wnd) ClientToScreen(wnd, &p);
  return p;
}

void THeadlessDisplay::MouseMove(HWND wnd, int x, int y) {
  InputMouseMove(ToScreen(wnd, x, y));
  Flush();
}

void THeadlessDisplay::MouseDown(HWND wnd, int x, int y, TMouseButtonId b) {
  TPoint p = ToScreen(wnd, x, y);
  InputMouseMove(p);
  InputMouseButton(b, true, p);
  Flush();
}

void THeadlessDisplay::MouseUp(HWND wnd, int x, int y, TMouseButtonId b) {
  TPoint p = ToScreen(wnd, x, y);
  InputMouseMove(p);
  InputMouseButton(b, false, p);
  Flush();
}

void THeadlessDisplay::Click(HWND wnd, int x, int y, TMouseButtonId b) {
  TPoint p = ToScreen(wnd, x, y);
  InputMouseMove(p);
  InputMouseButton(b, true, p);
  InputMouseButton(b, false, p);
  Flush();
}

void THeadlessDisplay::DblClick(HWND wnd, int x, int y) {
  TPoint p = ToScreen(wnd, x, y);
  InputMouseMove(p);
  for (int i = 0; i < 2; ++i) {
    InputMouseButton(TMouseButtonId::Left, true, p);
    InputMouseButton(TMouseButtonId::Left, false, p);
  }
  Flush();
}

void THeadlessDisplay::Wheel(HWND wnd, int x, int y, int delta) {
  TPoint p = ToScreen(wnd, x, y);
  InputMouseMove(p);
  InputMouseWheel(delta, p);
  Flush();
}

void THeadlessDisplay::KeyDown(WORD vk) {
  InputKey(vk, true);
  Flush();
}

void THeadlessDisplay::KeyUp(WORD vk) {
  InputKey(vk, false);
  Flush();
}

void THeadlessDisplay::PressKey(WORD vk, bool shift, bool ctrl) {
  if (shift) InputKey(VK_SHIFT, true);
  if (ctrl) InputKey(VK_CONTROL, true);
  InputKey(vk, true);
  int ch = -1;
  // Ctrl with a letter gives its control character (Ctrl+C is 3); a letter alone gives lower case
  // unless shifted ('A' alone is 97); digits give a character only without Shift, and other keys
  // give none.
  if (ctrl && vk >= 'A' && vk <= 'Z') ch = vk - 'A' + 1;
  else if (vk == VK_RETURN) ch = 13;
  else if (vk == VK_TAB && !ctrl) ch = 9;
  else if (vk == VK_BACK) ch = 8;
  else if (vk == VK_ESCAPE) ch = 27;
  else if (vk == VK_SPACE) ch = ' ';
  else if (!ctrl && vk >= 'A' && vk <= 'Z') ch = shift ? vk : vk + 32;
  else if (!ctrl && vk >= '0' && vk <= '9' && !shift) ch = vk;
  if (ch >= 0) InputChar(static_cast<unsigned char>(ch));
  InputKey(vk, false);
  if (ctrl) InputKey(VK_CONTROL, false);
  if (shift) InputKey(VK_SHIFT, false);
  Flush();
}

void THeadlessDisplay::TypeText(std::string_view ansi) {
  for (unsigned char c : ansi) {
    WORD vk = 0;
    bool shift = false;
    // Lower-case letters press the upper-case virtual key; characters without a key here are sent
    // as characters alone.
    if (c >= 'a' && c <= 'z') vk = static_cast<WORD>(c - 32);
    else if (c >= 'A' && c <= 'Z') vk = c, shift = true;
    else if (c >= '0' && c <= '9') vk = c;
    else if (c == ' ') vk = VK_SPACE;
    if (shift) InputKey(VK_SHIFT, true);
    if (vk) InputKey(vk, true);
    InputChar(c);
    if (vk) InputKey(vk, false);
    if (shift) InputKey(VK_SHIFT, false);
  }
  Flush();
}

void THeadlessDisplay::TypeUnicode(std::string_view utf8) {
  WideString w = Utf8ToWide(utf8);
  for (size_t i = 0; i < w.size();) {
    char32_t cp = w[i++];
    // A high surrogate joins the next unit into one code point: D83D followed by DE00 gives
    // 0x1F600.
    if (cp >= 0xD800 && cp <= 0xDBFF && i < w.size()) cp = 0x10000 + ((cp - 0xD800) << 10) + (w[i++] - 0xDC00);
    InputCharW(cp);
  }
  Flush();
}

void THeadlessDisplay::Flush() { PumpMessages(); }

void THeadlessDisplay::Advance(std::uint64_t ms) {
  std::uint64_t target = FClock.Milliseconds() + ms;
  Flush();
  // From clock 1000000, Advance(250) with a 100 ms timer first due at 1000100 flushes at 1000100
  // and 1000200, stops when 1000300 passes the target, then ends at 1000250.
  for (int guard = 0; guard < 10000000; ++guard) {
    std::uint64_t due = NextTimerDue();
    if (due > target) break;
    if (due > FClock.Milliseconds()) FClock.Set(due);
    Flush();
  }
  FClock.Set(target);
  Flush();
}

void THeadlessDisplay::AnswerMessageBox(int result) {
  TScriptStep s;
  s.Answer = result;
  FScript.push_back(std::move(s));
}

void THeadlessDisplay::PushModalAction(std::function<void(HWND)> action) {
  TScriptStep s;
  s.Action = std::move(action);
  FScript.push_back(std::move(s));
}

// ---- what the windows show ----------------------------------------------------------------

DWORD THeadlessDisplay::Pixel(HWND wnd, int x, int y) {
  // 0xFFFFFFFF is the answer for any point that shows nothing: a window that is gone, a point
  // outside the image, or a point outside the shape.
  if (!IsWindow(wnd)) return 0xFFFFFFFF;
  HWND root = GetAncestorRoot(wnd);
  cairo_surface_t* s = GetWindowSurface(root);
  TPoint p = Point(x, y);
  ClientToScreen(wnd, &p);
  TRect wr;
  GetWindowRect(root, &wr);
  int sx = p.X - wr.Left, sy = p.Y - wr.Top;
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (sx < 0 || sy < 0 || sx >= w || sy >= h) return 0xFFFFFFFF;
  // Outside a shaped window's shape the window shows nothing.
  HRGN shape = CreateRectRgn(0, 0, 0, 0);
  // RGN_ERROR is taken as no shape, so only a window with a region can leave a point out.
  const bool outside = GetWindowRgn(root, shape) != RGN_ERROR && !PtInRegion(shape, sx, sy);
  DeleteObject(shape);
  if (outside) return 0xFFFFFFFF;
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // The pixel is read as one 32-bit word whose bits 16-23, 8-15 and 0-7 become red, green and
  // blue: 0xFF336699 gives RGB(0x33, 0x66, 0x99).
  std::uint32_t v = *reinterpret_cast<const std::uint32_t*>(data + sy * stride + sx * 4);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

bool THeadlessDisplay::SavePng(HWND wnd, const std::string& path) {
  if (!IsWindow(wnd)) return false;
  // Pending messages, paints among them, are handled first, so the file shows the window as it is
  // now.
  PumpMessages();
  return SaveSurfacePng(GetWindowSurface(GetAncestorRoot(wnd)), path);
}

}  // namespace host
