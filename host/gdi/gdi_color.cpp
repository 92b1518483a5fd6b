#include "host/gdi/gdi.h"

namespace host {

namespace {
// The classic Windows scheme, so controls drawn here look as they were
// designed to look without a theme.
constexpr COLORREF KSysColors[31] = {
    RGB(212, 208, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128),
    RGB(212, 208, 200), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(212, 208, 200), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255), RGB(212, 208, 200),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),
    RGB(255, 255, 225), RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240),
    RGB(192, 192, 192), RGB(10, 36, 106),   RGB(212, 208, 200),
};
}  // namespace

COLORREF GetSysColor(int index) {
  if (index < 0 || index >= 31) return 0;
  return KSysColors[index];
}

COLORREF ColorToRGB(TColor color) {
  auto u = static_cast<std::uint32_t>(color);
  // Only system colours change; anything else (clNone too) passes as it
  // is, and the drawing calls look at the low three bytes.
  if (u & 0x80000000u) return GetSysColor(static_cast<int>(u & 0xFF));
  return u;
}

}  // namespace host
