// Makes GIF files in memory through giflib, for tests, fuzz seeds and
// benchmarks: frames with their own offsets, delays and disposal methods.
#pragma once
#include <gif_lib.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace testgif {

struct TFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<unsigned char> Pixels;  // palette indexes, row by row
  int DelayCs = 10;                   // hundredths of a second
  int Disposal = DISPOSAL_UNSPECIFIED;
  int Transparent = NO_TRANSPARENT_COLOR;
};

// palette: RGB triples; its size is rounded up to a power of two.
inline std::vector<unsigned char> MakeGif(int screenW, int screenH, std::vector<GifColorType> palette,
                                          const std::vector<TFrame>& frames) {
  size_t n = 2;
  while (n < palette.size()) n *= 2;
  palette.resize(n, GifColorType{0, 0, 0});
  std::vector<unsigned char> out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, [](GifFileType* g, const GifByteType* b, int len) {
    auto* v = static_cast<std::vector<unsigned char>*>(g->UserData);
    v->insert(v->end(), b, b + len);
    return len;
  }, &err);
  if (!gif) throw std::runtime_error("EGifOpen");
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(n), palette.data());
  bool ok = EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map) == GIF_OK;
  for (const TFrame& f : frames) {
    if (!ok) break;
    GraphicsControlBlock gcb{f.Disposal, false, f.DelayCs, f.Transparent};
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK &&
         EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, false, nullptr) == GIF_OK &&
         EGifPutLine(gif, const_cast<GifPixelType*>(f.Pixels.data()), static_cast<int>(f.Pixels.size())) == GIF_OK;
  }
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  if (!ok) throw std::runtime_error("writing the GIF failed");
  return out;
}

inline TFrame Solid(int left, int top, int w, int h, unsigned char index, int delayCs, int disposal) {
  TFrame f;
  f.Left = left;
  f.Top = top;
  f.Width = w;
  f.Height = h;
  f.Pixels.assign(static_cast<size_t>(w) * h, index);
  f.DelayCs = delayCs;
  f.Disposal = disposal;
  return f;
}

}  // namespace testgif
