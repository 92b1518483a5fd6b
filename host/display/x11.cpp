#include "host/display/x11.h"

#include "host/rtl/sysutils.h"

namespace host {

struct TX11Display::TImpl {};

TX11Display::TX11Display(const char* displayName) : F(nullptr) {
  (void)displayName;
  throw Exception("The X11 display is not available yet");
}
TX11Display::~TX11Display() = default;
TRect TX11Display::ScreenRect() { return Rect(0, 0, 1920, 1080); }
TRect TX11Display::WorkArea() { return Rect(0, 0, 1920, 1080); }
void TX11Display::WindowCreated(HWND) {}
void TX11Display::WindowDestroyed(HWND) {}
void TX11Display::WindowVisibility(HWND, bool) {}
void TX11Display::WindowBounds(HWND, const TRect&) {}
void TX11Display::WindowTitle(HWND, std::string_view) {}
void TX11Display::WindowRaised(HWND) {}
void TX11Display::WindowFocus(HWND) {}
void TX11Display::Present(HWND, const TRect&) {}
void TX11Display::CursorChanged(TCursorShape, bool) {}
void TX11Display::ClipboardOwned() {}
bool TX11Display::ForeignClipboardText(std::string&) { return false; }
bool TX11Display::Pump(int) { return false; }

}  // namespace host
