// Decoded pixels against the peer libraries read directly: PNG against
// libpng's simplified reader, JPEG against libjpeg, GIF against giflib. The
// fixtures are made here; ours must agree pixel for pixel (premultiplied
// the way Cairo stores pixels).
#include <cairo.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "host/gdi/imagecodecs.h"
#include "tests/host/gdi/gif_maker.h"

namespace host {
namespace {

// A decoded picture in one common form for comparing: W * H pixels, row by row.
struct TPixels {
  int W = 0, H = 0;
  std::vector<std::uint32_t> P;  // premultiplied 0xAARRGGBB
};

// Scales each channel by alpha, rounding to nearest: 255 at alpha 128 gives (32640 + 127) / 255 =
// 128.
std::uint32_t Premultiply(int r, int g, int b, int a) {
  auto m = [&](int c) { return std::uint32_t((c * a + 127) / 255); };
  return (std::uint32_t(a) << 24) | (m(r) << 16) | (m(g) << 8) | m(b);
}

// Takes ownership of s and destroys it. A null surface gives an empty TPixels, which ExpectSame
// then fails on its size.
TPixels FromSurface(cairo_surface_t* s) {
  TPixels out;
  if (!s) return out;
  cairo_surface_flush(s);
  out.W = cairo_image_surface_get_width(s);
  out.H = cairo_image_surface_get_height(s);
  bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  for (int y = 0; y < out.H; ++y) {
    // The stride can exceed W * 4, so each row is found from the stride.
    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    // RGB24 leaves the top byte unused; it is forced to 0xFF so opaque pixels match the peer's
    // alpha of 255.
    for (int x = 0; x < out.W; ++x) out.P.push_back(alpha ? row[x] : (row[x] | 0xFF000000u));
  }
  cairo_surface_destroy(s);
  return out;
}

TPixels PeerPng(const std::vector<unsigned char>& d) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  TPixels out;
  // Any failed step returns an empty TPixels, which ExpectSame reports through its non-empty
  // check.
  if (!png_image_begin_read_from_memory(&img, d.data(), d.size())) return out;
  // RGBA is asked for whatever the file's colour kind, so grey and RGB files come back expanded to
  // four channels.
  img.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return out;
  out.W = int(img.width);
  out.H = int(img.height);
  for (size_t i = 0; i < buf.size(); i += 4) out.P.push_back(Premultiply(buf[i], buf[i + 1], buf[i + 2], buf[i + 3]));
  return out;
}

TPixels PeerJpeg(const std::vector<unsigned char>& d) {
  jpeg_decompress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, d.data(), static_cast<unsigned long>(d.size()));
  jpeg_read_header(&c, TRUE);
  // Grey files are read as RGB too, so each level becomes three equal channels.
  c.out_color_space = JCS_RGB;
  jpeg_start_decompress(&c);
  TPixels out;
  out.W = int(c.output_width);
  out.H = int(c.output_height);
  std::vector<unsigned char> row(size_t(out.W) * 3);
  while (c.output_scanline < c.output_height) {
    JSAMPROW rp = row.data();
    jpeg_read_scanlines(&c, &rp, 1);
    for (int x = 0; x < out.W; ++x) out.P.push_back(Premultiply(row[x * 3], row[x * 3 + 1], row[x * 3 + 2], 255));
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return out;
}

// The first frame on the logical screen, transparent where it has no pixel.
TPixels PeerGif(const std::vector<unsigned char>& d) {
  struct TSrc {
    const std::vector<unsigned char>* D;
    size_t At;
  } src{&d, 0};
  int err = 0;
  GifFileType* g = DGifOpen(&src, [](GifFileType* f, GifByteType* b, int n) {
    auto* s = static_cast<TSrc*>(f->UserData);
    // Copies at most what is left after At, so the last read near the end returns fewer bytes than
    // asked.
    int k = int(std::min<size_t>(size_t(n), s->D->size() - s->At));
    std::memcpy(b, s->D->data() + s->At, size_t(k));
    s->At += size_t(k);
    return k;
  }, &err);
  TPixels out;
  if (!g) return out;
  if (DGifSlurp(g) == GIF_OK && g->ImageCount > 0) {
    out.W = g->SWidth;
    out.H = g->SHeight;
    // The whole screen starts as 0, transparent black, so pixels outside the frame stay 0.
    out.P.assign(size_t(out.W) * out.H, 0);
    SavedImage& img = g->SavedImages[0];
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    // Fills gcb from the first image's control extension; without one, the transparent index stays
    // NO_TRANSPARENT_COLOR.
    DGifSavedExtensionToGCB(g, 0, &gcb);
    ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : g->SColorMap;
    for (int y = 0; y < img.ImageDesc.Height; ++y)
      for (int x = 0; x < img.ImageDesc.Width; ++x) {
        int i = img.RasterBits[y * img.ImageDesc.Width + x];
        if (i == gcb.TransparentColor) continue;
        GifColorType c = map->Colors[i];
        // Places the frame pixel at the frame's offset on the logical screen.
        out.P[size_t(img.ImageDesc.Top + y) * out.W + img.ImageDesc.Left + x] = Premultiply(c.Red, c.Green, c.Blue, 255);
      }
  }
  DGifCloseFile(g, &err);
  return out;
}

void ExpectSame(const TPixels& ours, const TPixels& peer, const char* what) {
  ASSERT_EQ(ours.W, peer.W) << what;
  ASSERT_EQ(ours.H, peer.H) << what;
  ASSERT_FALSE(peer.P.empty()) << what;
  int diff = 0;
  // Counts every differing pixel instead of stopping at the first, so the failure message shows
  // how far off the decoder is.
  for (size_t i = 0; i < ours.P.size(); ++i) diff += ours.P[i] != peer.P[i];
  EXPECT_EQ(diff, 0) << what << ": pixels that differ from the peer's";
}

std::vector<unsigned char> WritePng(int w, int h, png_uint_32 format, const std::vector<unsigned char>& px) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(w);
  img.height = png_uint_32(h);
  img.format = format;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::vector<unsigned char> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

TEST(DecodersAgainstPeers, PngInEveryColourKind) {
  const int w = 37, h = 23;
  struct TKind {
    png_uint_32 Format;
    int Channels;
    const char* Name;
  } kinds[] = {{PNG_FORMAT_RGBA, 4, "RGBA"}, {PNG_FORMAT_RGB, 3, "RGB"}, {PNG_FORMAT_GA, 2, "grey+alpha"},
               {PNG_FORMAT_GRAY, 1, "grey"}};
  for (auto& k : kinds) {
    std::vector<unsigned char> px;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        for (int c = 0; c < k.Channels; ++c) px.push_back(static_cast<unsigned char>((x * 7 + y * 13 + c * 71) & 0xFF));
    auto png = WritePng(w, h, k.Format, px);
    std::string err;
    ExpectSame(FromSurface(DecodePng(png.data(), png.size(), err)), PeerPng(png), k.Name);
  }
}

TEST(DecodersAgainstPeers, JpegColourAndGrey) {
  for (bool grey : {false, true}) {
    // A linear gradient gives smoothly changing colour, which our encoder compresses and then both
    // decoders read.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 45, 31);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 45, 31);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 0.2, 0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0, 0.4, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_destroy(cr);
    auto jpg = EncodeJpeg(s, 85, grey);
    cairo_surface_destroy(s);
    std::string err;
    ExpectSame(FromSurface(DecodeJpeg(jpg.data(), jpg.size(), err)), PeerJpeg(jpg), grey ? "grey" : "colour");
  }
}

TEST(DecodersAgainstPeers, GifFirstFrameWithTransparencyAndOffset) {
  std::vector<GifColorType> pal{{10, 20, 30}, {200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {255, 255, 255}};
  testgif::TFrame f;
  f.Left = 3;
  f.Top = 2;
  f.Width = 11;
  f.Height = 7;
  // The 11 x 7 = 77 pixels cycle through indexes 0 to 4, so every fifth one is index 4, the
  // transparent one.
  for (int i = 0; i < 77; ++i) f.Pixels.push_back(static_cast<unsigned char>(i % 5));
  f.Transparent = 4;
  // MakeGif pads the 5-colour palette to 8. Only the first of the two frames is compared.
  auto gif = testgif::MakeGif(16, 12, pal, {f, testgif::Solid(0, 0, 4, 4, 1, 10, DISPOSE_DO_NOT)});
  TGifFrames frames;
  std::string err;
  ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), frames, err)) << err;
  ASSERT_EQ(frames.Frames.size(), 2u);
  // The second frame's surface is not compared, so it is destroyed here; FromSurface destroys the
  // first.
  cairo_surface_destroy(frames.Frames[1].Surface);
  ExpectSame(FromSurface(frames.Frames[0].Surface), PeerGif(gif), "first frame");
}

TEST(DecoderBounds, ShortBitmapIsRefusedWithoutReadingPastIt) {
  // Found by the picture fuzzer: a header claiming 40 bytes in a 28-byte
  // file had its compression field read beyond the data.
  const unsigned char bytes[] = {'B', 'M', 0x4e, 0x00, 0x00, 0x03, 0x00, 0x00, 0x01, 0x02, 0x00, 0xff, 0x00, 0xe5,
                                 0x01, 0x8b, 0xe5, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2e, 0x01, 0x8b, 0x00};
  std::vector<unsigned char> exact(bytes, bytes + sizeof bytes);  // no slack for a stray read
  std::string err;
  // A refusal must return null and leave an error message.
  EXPECT_EQ(DecodeBmp(exact.data(), exact.size(), true, err), nullptr);
  EXPECT_FALSE(err.empty());
}

}  // namespace
}  // namespace host
