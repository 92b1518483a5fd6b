// Bitmaps onto a printer's canvas as device-independent bitmaps: a printer
// takes a DIB whatever it holds, where a device bitmap belongs to the screen.
#include <cstdint>
#include <vector>

#include "controls/grid/gridprint.h"
#include "host/gdi/gdi.h"

namespace grid {

using namespace host;

void BlitGraphicToPrinter(TCanvas* canvas, TRect r, TBitmap* bitmap, DWORD rop) {
  if (!canvas || !bitmap || bitmap->Empty()) return;
  const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  // The header and the bits: 24 bits a pixel, rows top-down and padded to
  // four bytes. Both buffers go with the vectors, also when a step throws.
  std::vector<BITMAPINFO> header(1);  // no palette at 24 bits
  BITMAPINFO* info = header.data();
  info->bmiHeader.biWidth = w;
  info->bmiHeader.biHeight = -h;
  info->bmiHeader.biBitCount = 24;
  info->bmiHeader.biCompression = BI_RGB;
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) / 4 * 4;
  info->bmiHeader.biSizeImage = static_cast<DWORD>(stride * static_cast<size_t>(h));
  std::vector<unsigned char> bits(stride * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* src = bitmap->ScanLine(y);
    unsigned char* dst = bits.data() + stride * static_cast<size_t>(y);
    for (int x = 0; x < w; ++x) {
      dst[3 * x] = static_cast<unsigned char>(src[x]);
      dst[3 * x + 1] = static_cast<unsigned char>(src[x] >> 8);
      dst[3 * x + 2] = static_cast<unsigned char>(src[x] >> 16);
    }
  }
  StretchDIBits(canvas->GetHandle(), r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top, 0, 0, w, h, bits.data(),
                info, DIB_RGB_COLORS, rop);
}

void BlitBitmapToPrinter(TCanvas* canvas, TRect r, TBitmap* bitmap) {
  BlitGraphicToPrinter(canvas, r, bitmap, SRCCOPY);
}

}  // namespace grid
