// The decoders' bound on a picture's size: a few header bytes may ask for
// gigabytes of pixels, and every format refuses a picture over 256 MiB of
// ARGB with its ordinary failure, before anything of that size is made.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/forms/Graphics.h"
#include "host/gdi/imagecodecs.h"
#include "tests/host/gdi/gif_maker.h"

namespace host {
namespace {

using Bytes = std::vector<unsigned char>;

void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
void Put32Be(Bytes& b, unsigned v) {
  for (int sh : {24, 16, 8, 0}) b.push_back((v >> sh) & 0xFF);
}

// The 40-byte DIB header; height as stored (negative: top-down).
Bytes DibHeader(int w, int h, int bpp) {
  Bytes b;
  Put32(b, 40);
  Put32(b, static_cast<unsigned>(w));
  Put32(b, static_cast<unsigned>(h));
  Put16(b, 1);
  Put16(b, static_cast<unsigned>(bpp));
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  return b;
}

// A BMP: header, a black-and-white palette for 1 bit, then `bits` bytes of rows.
Bytes Bmp(int w, int h, int bpp, size_t bits) {
  Bytes dib = DibHeader(w, h, bpp);
  if (bpp == 1) dib.insert(dib.end(), {0, 0, 0, 0, 255, 255, 255, 0});
  Bytes b{'B', 'M'};
  Put32(b, static_cast<unsigned>(14 + dib.size() + bits));
  Put32(b, 0);
  Put32(b, static_cast<unsigned>(14 + dib.size()));
  b.insert(b.end(), dib.begin(), dib.end());
  b.resize(b.size() + bits, 0);
  return b;
}

// An icon directory of one entry holding `image` (a DIB or a PNG).
Bytes Ico(const Bytes& image) {
  Bytes b;
  Put16(b, 0);
  Put16(b, 1);
  Put16(b, 1);
  b.insert(b.end(), {0, 0, 0, 0});  // 256 x 256 by the directory's count
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, static_cast<unsigned>(image.size()));
  Put32(b, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

void PngChunk(Bytes& b, const char* type, const Bytes& data) {
  Put32Be(b, static_cast<unsigned>(data.size()));
  size_t start = b.size();
  b.insert(b.end(), type, type + 4);
  b.insert(b.end(), data.begin(), data.end());
  std::uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = start; i < b.size(); ++i) {
    crc ^= b[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  Put32Be(b, crc ^ 0xFFFFFFFFu);
}

// The signature, a 1-bit grey header of w x h and a token of data.
Bytes Png(unsigned w, unsigned h) {
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  Put32Be(ihdr, w);
  Put32Be(ihdr, h);
  ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
  PngChunk(b, "IHDR", ihdr);
  PngChunk(b, "IDAT", {0x78, 0x9C, 0x03, 0x00});
  PngChunk(b, "IEND", {});
  return b;
}

// A small JPEG of our own encoder with its frame header patched to w x h;
// `arithmetic` marks it arithmetic-coded (SOF9), which has no data bound.
Bytes Jpeg(unsigned w, unsigned h, bool arithmetic) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
  Bytes b = EncodeJpeg(s, 90, false);
  cairo_surface_destroy(s);
  size_t sof = 2;
  while (sof + 9 < b.size() && !(b[sof] == 0xFF && b[sof + 1] == 0xC0)) ++sof;
  if (sof + 9 >= b.size()) return {};
  if (arithmetic) b[sof + 1] = 0xC9;
  b[sof + 5] = static_cast<unsigned char>(h >> 8);
  b[sof + 6] = static_cast<unsigned char>(h);
  b[sof + 7] = static_cast<unsigned char>(w >> 8);
  b[sof + 8] = static_cast<unsigned char>(w);
  return b;
}

// One frame descriptor of w x h at 0,0 whose data is a single pixel of
// colour 1 (2-bit LZW: clear, 1, end).
void GifFrame(Bytes& b, unsigned w, unsigned h) {
  b.push_back(',');
  Put32(b, 0);
  Put16(b, w);
  Put16(b, h);
  b.insert(b.end(), {0, 2, 2, 0x4C, 0x01, 0});
}

Bytes Gif(unsigned sw, unsigned sh, const std::vector<std::pair<unsigned, unsigned>>& frames) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  Put16(b, sw);
  Put16(b, sh);
  b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
  for (auto [w, h] : frames) GifFrame(b, w, h);
  b.push_back(';');
  return b;
}

// A well-formed 2 x 2 animation (giflib's writer) with a frame of w x h
// added after its own.
Bytes GifWithLaterFrame(unsigned w, unsigned h) {
  Bytes b = testgif::MakeGif(2, 2, {{0, 0, 0}, {255, 0, 0}}, {testgif::Solid(0, 0, 2, 2, 1, 10, DISPOSAL_UNSPECIFIED)});
  b.pop_back();  // the trailer
  GifFrame(b, w, h);
  b.push_back(';');
  return b;
}

// What the decoder of the data's format says: "" when it gave a picture.
std::string DecodeError(const Bytes& d) {
  std::string err;
  cairo_surface_t* s = nullptr;
  if (d.size() >= 4 && std::memcmp(d.data(), "GIF8", 4) == 0) {
    TGifFrames frames;
    bool ok = DecodeGif(d.data(), d.size(), frames, err);
    for (auto& f : frames.Frames) cairo_surface_destroy(f.Surface);
    return ok ? std::string() : err.empty() ? "(no reason)" : err;
  }
  if (d[0] == 'B') s = DecodeBmp(d.data(), d.size(), true, err);
  else if (d[0] == 0x89) s = DecodePng(d.data(), d.size(), err);
  else if (d[0] == 0xFF) s = DecodeJpeg(d.data(), d.size(), err);
  else s = DecodeIco(d.data(), d.size(), err);
  if (s) {
    cairo_surface_destroy(s);
    return {};
  }
  return err.empty() ? "(no reason)" : err;
}

bool SaysTooLarge(const std::string& err) { return err.find("too large") != std::string::npos; }

// 8192 x 8192 is exactly 256 MiB of ARGB; one more column is over.
constexpr unsigned kEdge = 8192;

struct OverCase {
  const char* Name;
  Bytes Data;
};

TEST(DecodedSizeBound, PicturesOverTheBoundAreRefusedAsInvalid) {
  const size_t rows1 = ((kEdge + 1 + 31) / 32) * 4 * size_t(kEdge);  // 1-bit rows of 8193 x 8192
  const OverCase cases[] = {
      {"bmp header alone", Bmp(kEdge + 1, kEdge, 24, 4)},
      {"bmp top-down", Bmp(kEdge + 1, -int(kEdge), 24, 4)},
      {"bmp with all its rows", Bmp(kEdge + 1, kEdge, 1, rows1)},
      {"bmp long and thin", Bmp(32767, 2049, 1, 4)},
      {"ico", Ico([] {
         Bytes dib = DibHeader(kEdge + 1, 2 * kEdge, 1);
         dib.resize(dib.size() + 16, 0);
         return dib;
       }())},
      {"ico holding a png", Ico(Png(kEdge + 1, kEdge))},
      {"png", Png(kEdge + 1, kEdge)},
      {"png at the largest dimensions", Png(32767, 32767)},
      {"jpeg", Jpeg(kEdge + 1, kEdge, false)},
      {"jpeg arithmetic-coded", Jpeg(kEdge + 1, kEdge, true)},
      {"gif screen", Gif(kEdge + 1, kEdge, {{1, 1}})},
      {"gif first frame", Gif(2, 2, {{kEdge + 1, kEdge}})},
      {"gif frame at giflib's largest", Gif(2, 2, {{46000, 46000}})},
  };
  for (const OverCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_GT(c.Data.size(), 8u);
    std::string err = DecodeError(c.Data);
    EXPECT_TRUE(SaysTooLarge(err)) << err;
    // The graphic classes raise their ordinary failure for it.
    TPicture picture;
    TPointerStream s(c.Data.data(), static_cast<std::int64_t>(c.Data.size()));
    EXPECT_THROW(picture.LoadFromStream(s), EInvalidGraphic);
  }
}

// At the bound a picture is not refused for its size (these few bytes fail
// for want of data), and a frame over it ends an animation where it stands.
TEST(DecodedSizeBound, TheBoundItselfIsAllowedAndEarlierFramesStay) {
  for (const Bytes& d : {Bmp(kEdge, kEdge, 24, 4), Png(kEdge, kEdge), Jpeg(kEdge, kEdge, false),
                         Gif(kEdge, kEdge, {{1, 1}}), Ico(Png(kEdge, kEdge))}) {
    std::string err = DecodeError(d);
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(SaysTooLarge(err)) << err;
  }
  for (unsigned w : {1u, kEdge + 1, 46000u}) {
    SCOPED_TRACE(w);
    Bytes gif = GifWithLaterFrame(w, w);
    TGifFrames frames;
    std::string err;
    ASSERT_TRUE(DecodeGif(gif.data(), gif.size(), frames, err)) << err;
    EXPECT_EQ(frames.Frames.size(), w == 1 ? 2u : 1u);
    for (auto& f : frames.Frames) cairo_surface_destroy(f.Surface);
  }
}

}  // namespace
}  // namespace host
