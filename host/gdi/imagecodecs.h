// Image file formats to and from Cairo image surfaces (ARGB32, premultiplied).
// BMP and ICO are read here; PNG, JPEG and GIF through libpng, libjpeg and
// giflib. A decoder returns null and says why in `error`; nothing is
// allocated for dimensions beyond 32767, for a picture of more than 256 MiB
// of ARGB pixels, or for data that cannot hold them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace host {

cairo_surface_t* DecodeBmp(const unsigned char* data, size_t len, bool keepAlpha, std::string& error);
cairo_surface_t* DecodeIco(const unsigned char* data, size_t len, std::string& error);
cairo_surface_t* DecodePng(const unsigned char* data, size_t len, std::string& error);
cairo_surface_t* DecodeJpeg(const unsigned char* data, size_t len, std::string& error);

struct TGifFrames {
  struct TFrame {
    cairo_surface_t* Surface;  // the whole logical screen as it shows after this frame
    int DelayMs;
  };
  std::vector<TFrame> Frames;
  int LoopCount = 0;  // 0: for ever
};
// Frames owned by the caller (cairo_surface_destroy each).
bool DecodeGif(const unsigned char* data, size_t len, TGifFrames& out, std::string& error);

// Encoders return an empty vector when the surface cannot be written.
std::vector<unsigned char> EncodeBmp(cairo_surface_t* s, bool alpha);
std::vector<unsigned char> EncodeIco(cairo_surface_t* s);  // up to 256 x 256
std::vector<unsigned char> EncodePng(cairo_surface_t* s);
std::vector<unsigned char> EncodeJpeg(cairo_surface_t* s, int quality, bool grayscale);
std::vector<unsigned char> EncodeGif(cairo_surface_t* s);
std::vector<unsigned char> EncodeTiff(cairo_surface_t* s);

}  // namespace host
