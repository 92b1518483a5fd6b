// GIF pictures: frame walking through the library, and the first frame's
// pixels against giflib's own decoding of the same bytes.
#include <cairo.h>
#include <gif_lib.h>

#include <cstdlib>

#include "host/gdi/imagecodecs.h"
#include "tests/fuzz/picture_fuzz.h"

namespace {

struct TSrc {
  const std::uint8_t* D;
  size_t Len, At;
};

void CompareFirstFrame(const std::uint8_t* d, size_t len) {
  host::TGifFrames ours;
  std::string err;
  if (!host::DecodeGif(d, len, ours, err)) return;
  TSrc src{d, len, 0};
  int e = 0;
  GifFileType* g = DGifOpen(&src, [](GifFileType* f, GifByteType* b, int n) {
    auto* s = static_cast<TSrc*>(f->UserData);
    int k = static_cast<int>(std::min<size_t>(static_cast<size_t>(n), s->Len - s->At));
    std::memcpy(b, s->D + s->At, static_cast<size_t>(k));
    s->At += static_cast<size_t>(k);
    return k;
  }, &e);
  cairo_surface_t* s = ours.Frames[0].Surface;
  if (g && DGifSlurp(g) == GIF_OK && g->ImageCount > 0 && g->SWidth == cairo_image_surface_get_width(s) &&
      g->SHeight == cairo_image_surface_get_height(s)) {
    const SavedImage& img = g->SavedImages[0];
    const GifImageDesc& id = img.ImageDesc;
    const ColorMapObject* map = id.ColorMap ? id.ColorMap : g->SColorMap;
    if (map && img.RasterBits) {
      GraphicsControlBlock gcb{};
      gcb.TransparentColor = NO_TRANSPARENT_COLOR;
      DGifSavedExtensionToGCB(g, 0, &gcb);
      cairo_surface_flush(s);
      for (int y = 0; y < id.Height; ++y)
        for (int x = 0; x < id.Width; ++x) {
          int sx = id.Left + x, sy = id.Top + y;
          if (sx < 0 || sy < 0 || sx >= g->SWidth || sy >= g->SHeight) continue;
          int i = img.RasterBits[static_cast<size_t>(y) * id.Width + x];
          std::uint32_t want = 0;
          if (i != gcb.TransparentColor && i < map->ColorCount) {
            GifColorType c = map->Colors[i];
            want = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
          } else {
            continue;  // what shows there is what an earlier pixel left: nothing to compare
          }
          auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                       static_cast<size_t>(sy) * cairo_image_surface_get_stride(s));
          // Later pixels of the same frame never overlap earlier ones, so
          // each opaque pixel must read as giflib's colour.
          if (row[sx] != want) std::abort();
        }
    }
  }
  if (g) DGifCloseFile(g, &e);
  for (auto& f : ours.Frames) cairo_surface_destroy(f.Surface);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzPicture("GIF89a", 6, data, size);
  std::vector<std::uint8_t> whole({'G', 'I', 'F', '8', '9', 'a'});
  whole.insert(whole.end(), data, data + size);
  CompareFirstFrame(whole.data(), whole.size());
  return 0;
}
