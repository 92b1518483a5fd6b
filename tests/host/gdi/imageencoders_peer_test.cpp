// GIF and TIFF written here, read back by giflib and libtiff themselves: a
// picture within GIF's 256 colours and every TIFF comes back pixel for
// pixel; a richer picture comes back as GIF's nearest colours.
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/gdi/imagecodecs.h"

namespace host {
namespace {

// Pixels kept row by row, not premultiplied; At indexes y * W + x, so P must hold W * H entries.
struct TStraight {
  int W = 0, H = 0;
  std::vector<std::uint32_t> P;  // straight 0xAARRGGBB
  std::uint32_t At(int x, int y) const { return P[size_t(y) * W + x]; }
};

// A surface holding the straight pixels (premultiplied as Cairo keeps them;
// the values chosen survive that exactly when alpha is 0 or 255).
cairo_surface_t* Surface(const TStraight& s, bool alpha) {
  // Without alpha the surface is RGB24 and alpha is taken as 255, so every channel passes through
  // unchanged. With alpha, each channel is scaled by a / 255 rounded to nearest: 0x80 at alpha 255
  // gives (128 * 255 + 127) / 255 = 128, and any channel at alpha 0 gives 0.
  cairo_surface_t* c = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, s.W, s.H);
  // The data is written directly, so Cairo must flush first and be told of the change afterwards.
  cairo_surface_flush(c);
  for (int y = 0; y < s.H; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(c) + y * cairo_image_surface_get_stride(c));
    for (int x = 0; x < s.W; ++x) {
      const std::uint32_t p = s.At(x, y), a = alpha ? p >> 24 : 255;
      auto m = [&](int sh) { return ((((p >> sh) & 0xFF) * a + 127) / 255) << sh; };
      row[x] = a << 24 | m(16) | m(8) | m(0);
    }
  }
  cairo_surface_mark_dirty(c);
  return c;
}

// An odd-sized picture of `colors` distinct opaque colours, with some fully
// transparent pixels when asked.
TStraight Picture(int w, int h, int colors, bool holes) {
  TStraight s{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // k runs over (7x + 13y) mod colors. Because 37, 101 and 211 are odd, each k below 256 gets
      // a distinct red, so up to 256 values of k stay distinct colours.
      const unsigned k = (x * 7 + y * 13) % colors;
      std::uint32_t p = 0xFF000000u | (k * 37 % 256) << 16 | (k * 101 % 256) << 8 | (k * 211 % 256);
      // A hole is 0, the value that premultiplying at alpha 0 and GiflibRead's transparent index
      // both give back.
      if (holes && (x + y) % 9 == 0) p = 0;
      s.P.push_back(p);
    }
  return s;
}

// Reads from memory through giflib's read callback. Any open or slurp failure, or a file that does
// not hold exactly one image, returns W = H = 0 and no pixels.
TStraight GiflibRead(const std::vector<unsigned char>& data) {
  struct TSource {
    const std::vector<unsigned char>* D;
    size_t At = 0;
  } src{&data};
  auto read = [](GifFileType* g, GifByteType* buf, int n) {
    auto* s = static_cast<TSource*>(g->UserData);
    // Clamped to the bytes left, so at the end it returns 0 and giflib sees a short read.
    const int k = static_cast<int>(std::min<size_t>(n, s->D->size() - s->At));
    std::memcpy(buf, s->D->data() + s->At, k);
    s->At += k;
    return k;
  };
  int err = 0;
  GifFileType* g = DGifOpen(&src, read, &err);
  TStraight out;
  if (!g) return out;
  if (DGifSlurp(g) == GIF_OK && g->ImageCount == 1) {
    const SavedImage& im = g->SavedImages[0];
    // The frame's own colour map is used first, then the global one.
    const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : g->SColorMap;
    GraphicsControlBlock gcb{};
    // A frame with no graphic control extension keeps no transparent index.
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(g, 0, &gcb);
    out.W = im.ImageDesc.Width;
    out.H = im.ImageDesc.Height;
    // RasterBits holds one index per pixel, row by row, at the frame's own size.
    for (int i = 0; i < out.W * out.H; ++i) {
      const int k = im.RasterBits[i];
      const GifColorType c = map->Colors[k];
      out.P.push_back(k == gcb.TransparentColor ? 0 : 0xFF000000u | c.Red << 16 | c.Green << 8 | c.Blue);
    }
  }
  DGifCloseFile(g, &err);
  return out;
}

// libtiff is given a temporary file because TIFFOpen takes a path. The file is removed even when
// opening fails; samples and compression keep their values unless a TIFF was opened.
TStraight LibtiffRead(const std::vector<unsigned char>& data, int& samples, int& compression) {
  char name[] = "/tmp/lorvind-tiff-XXXXXX";
  const int fd = mkstemp(name);
  TStraight out;
  if (fd < 0) return out;
  EXPECT_EQ(write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  close(fd);
  TIFF* t = TIFFOpen(name, "r");
  if (t) {
    std::uint32_t w = 0, h = 0;
    std::uint16_t spp = 0, comp = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
    samples = spp;
    compression = comp;
    out.W = static_cast<int>(w);
    out.H = static_cast<int>(h);
    // A failed scanline stops the loop, so P comes back short and fails the equality check in the
    // test.
    std::vector<unsigned char> row(TIFFScanlineSize(t));
    for (std::uint32_t y = 0; y < h; ++y) {
      if (TIFFReadScanline(t, row.data(), y, 0) != 1) break;
      for (std::uint32_t x = 0; x < w; ++x) {
        const unsigned char* q = row.data() + x * spp;
        // Samples are read as 8-bit and interleaved; with 3 samples alpha is 255.
        out.P.push_back(std::uint32_t(spp == 4 ? q[3] : 255) << 24 | q[0] << 16 | q[1] << 8 | q[2]);
      }
    }
    TIFFClose(t);
  }
  unlink(name);
  return out;
}

TEST(ImageEncoders, GifWithinItsColoursReadsBackExactly) {
  struct {
    int Colors;
    bool Holes;
  } cases[] = {{1, false}, {2, true}, {200, true}, {255, true}, {256, false}};
  for (const auto& c : cases) {
    const TStraight pic = Picture(37, 23, c.Colors, c.Holes);
    cairo_surface_t* s = Surface(pic, true);
    const std::vector<unsigned char> gif = EncodeGif(s);
    cairo_surface_destroy(s);
    ASSERT_FALSE(gif.empty()) << c.Colors;
    const TStraight back = GiflibRead(gif);
    ASSERT_EQ(back.W, pic.W) << c.Colors;
    ASSERT_EQ(back.H, pic.H);
    EXPECT_EQ(back.P, pic.P) << c.Colors << " colours" << (c.Holes ? " with holes" : "");
  }
}

TEST(ImageEncoders, GifOfARicherPictureTakesTheNearestColours) {
  TStraight pic{64, 64, {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) pic.P.push_back(0xFF000000u | (x * 4) << 16 | (y * 4) << 8 | ((x + y) * 2));
  pic.P[5] = 0;  // and one transparent pixel besides the 4096 colours
  cairo_surface_t* s = Surface(pic, true);
  const TStraight back = GiflibRead(EncodeGif(s));
  cairo_surface_destroy(s);
  ASSERT_EQ(back.P.size(), pic.P.size());
  EXPECT_EQ(back.P[5], 0u);
  int worst = 0;
  long total = 0;
  for (size_t i = 0; i < pic.P.size(); ++i) {
    if (i == 5) continue;
    ASSERT_EQ(back.P[i] >> 24, 0xFFu) << i;
    for (int sh : {0, 8, 16}) {
      const int d = std::abs(int((back.P[i] >> sh) & 0xFF) - int((pic.P[i] >> sh) & 0xFF));
      worst = std::max(worst, d);
      total += d;
    }
  }
  // Median cut spends 255 colours on 4096: small errors on average, none wild.
  EXPECT_LE(worst, 64);
  // This is the mean error over three channels of the 4095 opaque pixels.
  EXPECT_LE(total / (3.0 * (pic.P.size() - 1)), 8.0);
}

TEST(ImageEncoders, TiffReadsBackExactlyWithAndWithoutAlpha) {
  for (bool alpha : {true, false}) {
    // 5000 colours is more than GIF holds, yet TIFF must keep them exactly. Holes come only with
    // alpha, since an RGB24 surface would turn them opaque black.
    TStraight pic = Picture(41, 19, 5000, alpha);
    cairo_surface_t* s = Surface(pic, alpha);
    const std::vector<unsigned char> tiff = EncodeTiff(s);
    cairo_surface_destroy(s);
    int samples = 0, compression = 0;
    const TStraight back = LibtiffRead(tiff, samples, compression);
    EXPECT_EQ(samples, alpha ? 4 : 3);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    ASSERT_EQ(back.W, pic.W);
    ASSERT_EQ(back.H, pic.H);
    EXPECT_EQ(back.P, pic.P) << (alpha ? "with alpha" : "opaque");
  }
}

TEST(ImageEncoders, NoPictureNoFile) {
  EXPECT_TRUE(EncodeGif(nullptr).empty());
  EXPECT_TRUE(EncodeTiff(nullptr).empty());
}

}  // namespace
}  // namespace host
