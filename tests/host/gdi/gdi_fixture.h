// A white 80 x 40 image with a DC over it.
#pragma once
#include <cairo.h>
#include <gtest/gtest.h>

#include "host/gdi/gdi.h"

namespace host {

// Each test gets a fresh 80 x 40 surface with a DC over it, painted white so that any non-white
// pixel counts as ink; TearDown deletes the DC before the surface it draws on.
class GdiCanvas : public ::testing::Test {
protected:
  void SetUp() override {
    Surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 80, 40);
    Dc = CreateSurfaceDC(Surface);
    TRect all{0, 0, 80, 40};
    FillRect(Dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    DeleteDC(Dc);
    cairo_surface_destroy(Surface);
  }
  // The bounding box of pixels that differ from white; empty when none.
  TRect InkBox() {
    // Starts inverted so that the first inked pixel sets every edge; Right stays -1 only when no
    // pixel differs from white.
    TRect r{1 << 20, 1 << 20, -1, -1};
    cairo_surface_flush(Surface);
    const unsigned char* d = cairo_image_surface_get_data(Surface);
    int stride = cairo_image_surface_get_stride(Surface);
    for (int y = 0; y < cairo_image_surface_get_height(Surface); ++y)
      for (int x = 0; x < cairo_image_surface_get_width(Surface); ++x) {
        // RGB24 keeps each pixel in a 32-bit word whose top byte is unused, so it is masked off
        // before the comparison.
        auto px = reinterpret_cast<const std::uint32_t*>(d + y * stride)[x] & 0xFFFFFF;
        if (px == 0xFFFFFF) continue;
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
    return r.Right < 0 ? TRect{} : r;
  }
  cairo_surface_t* Surface = nullptr;
  HDC Dc = nullptr;
};

}  // namespace host
