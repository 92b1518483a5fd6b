#include "host/gdi/imagecodecs.h"

#include <cairo.h>
#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// libjpeg's header wants FILE and size_t declared first.
#include <jpeglib.h>

#include "host/gdi/gdiint.h"

namespace host {

static_assert(std::endian::native == std::endian::little,
              "the codecs write Cairo's 0xAARRGGBB pixels as B, G, R, A bytes");

namespace {

constexpr int KMaxDim = 32767;

// The most pixels a decoded picture may take: 256 MiB of ARGB, the bound
// image readers such as Qt's keep by default. Dimensions are a few header
// bytes, so a tiny file may ask for some 4 GB at 32767 x 32767; such a
// picture is refused before anything of its size is allocated.
constexpr std::uint64_t KMaxDecodedBytes = std::uint64_t(256) << 20;

bool DecodedSizeAllowed(std::uint64_t w, std::uint64_t h) {
  constexpr std::uint64_t maxPixels = KMaxDecodedBytes / 4;
  return w <= maxPixels && h <= maxPixels && w * h <= maxPixels;
}

std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void Put16(std::vector<unsigned char>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& v, std::uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

cairo_surface_t* NewArgb(int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  return s;
}

std::uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) +
                                          static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
}

// c * a / 255 rounded to nearest, without a division: the same value as
// (c * a + 127) / 255 for every byte pair (checked over all of them), in a
// form the compiler turns into vector code for whole rows.
inline std::uint32_t MulDiv255(std::uint32_t c, std::uint32_t a) {
  std::uint32_t t = c * a + 128;
  return (t + (t >> 8)) >> 8;
}

void Premultiply(cairo_surface_t* s) {
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  for (int y = 0; y < h; ++y) {
    std::uint32_t* r = Row(s, y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = r[x], a = p >> 24;
      r[x] = (a << 24) | (MulDiv255((p >> 16) & 0xFF, a) << 16) | (MulDiv255((p >> 8) & 0xFF, a) << 8) |
             MulDiv255(p & 0xFF, a);
    }
  }
  cairo_surface_mark_dirty(s);
}

// Straight (not premultiplied) B, G, R, A bytes of a surface, top row first.
std::vector<unsigned char> StraightBgra(cairo_surface_t* s) {
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  std::vector<unsigned char> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* r = Row(s, y);
    for (int x = 0; x < w; ++x) {
      std::uint32_t p = r[x];
      unsigned a = alpha ? p >> 24 : 255;
      auto un = [&](int sh) -> unsigned char {
        unsigned v = (p >> sh) & 0xFF;
        return static_cast<unsigned char>(a == 0 ? 0 : a == 255 ? v : std::min(255u, (v * 255 + a / 2) / a));
      };
      unsigned char* o = &out[(static_cast<size_t>(y) * w + x) * 4];
      o[0] = un(0);
      o[1] = un(8);
      o[2] = un(16);
      o[3] = static_cast<unsigned char>(a);
    }
  }
  return out;
}

bool ValidSurface(cairo_surface_t* s) {
  return s && cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE &&
         (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32 ||
          cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24);
}

// The BITMAPINFO of a DIB at `p` (header, masks, palette) laid out as
// DibToSurface reads it; the core header of old files is widened. `used`
// gets the bytes the header and palette take; false when they do not fit.
// `paletteRoom` bounds the palette where the file says where its bits
// start: writers of the old core format often store fewer entries than
// the depth allows, and the missing ones read as black.
bool ReadDibHeader(const unsigned char* p, size_t len, std::vector<unsigned char>& info, size_t& used,
                   std::string& error, size_t paletteRoom = SIZE_MAX) {
  if (len < 12) { error = "Bitmap header is truncated"; return false; }
  std::uint32_t hsize = U32(p);
  BITMAPINFOHEADER h;
  size_t palEntry = 4, pos;
  if (hsize == 12) {
    h.biWidth = U16(p + 4);
    h.biHeight = static_cast<std::int16_t>(U16(p + 6));
    h.biBitCount = U16(p + 10);
    palEntry = 3;
    pos = 12;
  } else if (hsize >= 40 && hsize <= 4096) {
    if (len < hsize) { error = "Bitmap header is truncated"; return false; }
    std::memcpy(&h, p, sizeof h);
    pos = hsize;
  } else {
    error = "Bitmap header is not valid";
    return false;
  }
  if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS) {
    error = "Bitmap compression is not supported";
    return false;
  }
  // One layout whatever the file had: the 40-byte header, the three masks
  // of a bit-field image right after it, then the palette.
  h.biSize = 40;
  info.assign(reinterpret_cast<unsigned char*>(&h), reinterpret_cast<unsigned char*>(&h) + sizeof h);
  if (h.biCompression == BI_BITFIELDS) {
    size_t at = hsize >= 52 ? 40 : pos;
    if (len < at + 12) { error = "Bitmap header is truncated"; return false; }
    info.insert(info.end(), p + at, p + at + 12);
    if (hsize < 52) pos += 12;
  }
  if (h.biBitCount <= 8 && h.biBitCount > 0) {
    size_t count = h.biClrUsed && h.biClrUsed <= (1u << h.biBitCount) ? h.biClrUsed : (1u << h.biBitCount);
    if (hsize == 12) count = 1u << h.biBitCount;
    size_t stored = std::min(count, paletteRoom / palEntry);
    if (len < pos + stored * palEntry) { error = "Bitmap palette is truncated"; return false; }
    for (size_t i = 0; i < stored; ++i) {
      const unsigned char* e = p + pos + i * palEntry;
      info.insert(info.end(), {e[0], e[1], e[2], 0});
    }
    info.resize(info.size() + (count - stored) * 4, 0);
    pos += stored * palEntry;
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biClrUsed = static_cast<DWORD>(count);
  } else if (h.biClrUsed && h.biClrUsed < 65536) {
    // Palettes of true-colour bitmaps only suggest colours; skip them.
    pos += std::min<size_t>(len - pos, size_t(h.biClrUsed) * 4);
  }
  used = pos;
  return true;
}

}  // namespace

// ---- BMP ------------------------------------------------------------------------------

cairo_surface_t* DecodeBmp(const unsigned char* data, size_t len, bool keepAlpha, std::string& error) {
  if (len < 14 + 12 || data[0] != 'B' || data[1] != 'M') {
    error = "Bitmap image is not valid";
    return nullptr;
  }
  std::vector<unsigned char> info;
  size_t used = 0;
  size_t off = U32(data + 10);
  // The header's own size, read first, says how much room the palette has.
  size_t hsize = U32(data + 14);
  size_t room = off > 14 + hsize && off <= len && hsize <= 4096 ? off - 14 - hsize : SIZE_MAX;
  // The compression field lies past the shortest header: a file too short
  // to hold it has no masks to make room for (and the read would run past).
  if (hsize == 40 && len >= 34 && U32(data + 30) == BI_BITFIELDS && room != SIZE_MAX)
    room = room >= 12 ? room - 12 : 0;
  if (!ReadDibHeader(data + 14, len - 14, info, used, error, room)) return nullptr;
  const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
  std::int64_t height = h->biHeight;
  if (h->biWidth > 0 && height != 0 &&
      !DecodedSizeAllowed(std::uint64_t(h->biWidth), std::uint64_t(height < 0 ? -height : height))) {
    error = "Bitmap image is too large";
    return nullptr;
  }
  // Some writers leave the offset at 0; the bits follow the palette then.
  if (off < 14 + used || off >= len) off = 14 + used;
  if (off >= len) {
    error = "Bitmap image has no pixels";
    return nullptr;
  }
  cairo_surface_t* s =
      DibToSurface(reinterpret_cast<const BITMAPINFO*>(info.data()), data + off, len - off, keepAlpha);
  if (!s) error = "Bitmap image is not valid";
  return s;
}

std::vector<unsigned char> EncodeBmp(cairo_surface_t* s, bool alpha) {
  std::vector<unsigned char> out;
  if (!ValidSurface(s)) return out;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int bpp = alpha ? 32 : 24;
  size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
  size_t bits = stride * h;
  out.reserve(54 + bits);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(54 + bits));
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(w));
  Put32(out, static_cast<std::uint32_t>(h));
  Put16(out, 1);
  Put16(out, static_cast<unsigned>(bpp));
  Put32(out, BI_RGB);
  Put32(out, static_cast<std::uint32_t>(bits));
  Put32(out, 3780);  // 96 dpi
  Put32(out, 3780);
  Put32(out, 0);
  Put32(out, 0);
  std::vector<unsigned char> px = StraightBgra(s);
  for (int y = h - 1; y >= 0; --y) {
    size_t start = out.size();
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      out.insert(out.end(), p, p + (alpha ? 4 : 3));
    }
    out.resize(start + stride, 0);
  }
  return out;
}

// ---- ICO ------------------------------------------------------------------------------

cairo_surface_t* DecodeIco(const unsigned char* data, size_t len, std::string& error) {
  if (len < 6 || U16(data) != 0 || (U16(data + 2) != 1 && U16(data + 2) != 2) || U16(data + 4) == 0) {
    error = "Icon image is not valid";
    return nullptr;
  }
  size_t count = U16(data + 4);
  if (len < 6 + 16 * count) {
    error = "Icon directory is truncated";
    return nullptr;
  }
  // The largest image, and of those the deepest.
  size_t best = 0;
  long bestScore = -1;
  for (size_t i = 0; i < count; ++i) {
    const unsigned char* e = data + 6 + 16 * i;
    long w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bpp = U16(e + 6);
    long score = w * h * 64 + bpp;
    if (score > bestScore) { bestScore = score; best = i; }
  }
  const unsigned char* e = data + 6 + 16 * best;
  size_t size = U32(e + 8), off = U32(e + 12);
  if (off >= len || size > len - off) {
    error = "Icon image data lies outside the file";
    return nullptr;
  }
  const unsigned char* img = data + off;
  if (size >= 8 && std::memcmp(img, "\x89PNG", 4) == 0) return DecodePng(img, size, error);
  std::vector<unsigned char> info;
  size_t used = 0;
  if (!ReadDibHeader(img, size, info, used, error)) return nullptr;
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  // The height counts the colour image and the mask below it.
  int bpp = h->biBitCount;
  bool depthOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
  int w = h->biWidth, hh = h->biHeight > 0 ? h->biHeight / 2 : 0;
  if (!depthOk || w <= 0 || hh <= 0 || w > KMaxDim || hh > KMaxDim) {
    error = "Icon image is not valid";
    return nullptr;
  }
  if (!DecodedSizeAllowed(std::uint64_t(w), std::uint64_t(hh))) {
    error = "Icon image is too large";
    return nullptr;
  }
  h->biHeight = hh;
  size_t xorStride = ((static_cast<size_t>(w) * h->biBitCount + 31) / 32) * 4;
  if (used > size || (size - used) / xorStride < static_cast<size_t>(hh)) {
    error = "Icon image is truncated";
    return nullptr;
  }
  cairo_surface_t* colour = DibToSurface(reinterpret_cast<const BITMAPINFO*>(info.data()), img + used,
                                         size - used, true);
  if (!colour) {
    error = "Icon image is not valid";
    return nullptr;
  }
  bool hasAlpha = cairo_image_surface_get_format(colour) == CAIRO_FORMAT_ARGB32;
  cairo_surface_t* s = NewArgb(w, hh);
  if (!s) {
    cairo_surface_destroy(colour);
    error = "Out of memory";
    return nullptr;
  }
  cairo_t* cr = cairo_create(s);
  cairo_set_source_surface(cr, colour, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(colour);
  cairo_surface_flush(s);
  size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  const unsigned char* mask = img + used + xorStride * hh;
  bool haveMask = (size - used - xorStride * hh) / maskStride >= static_cast<size_t>(hh);
  if (!hasAlpha && haveMask) {
    for (int y = 0; y < hh; ++y) {
      const unsigned char* m = mask + static_cast<size_t>(hh - 1 - y) * maskStride;
      std::uint32_t* r = Row(s, y);
      for (int x = 0; x < w; ++x)
        if ((m[x / 8] >> (7 - (x & 7))) & 1) r[x] = 0;
    }
    cairo_surface_mark_dirty(s);
  }
  return s;
}

std::vector<unsigned char> EncodeIco(cairo_surface_t* s) {
  std::vector<unsigned char> out;
  if (!ValidSurface(s)) return out;
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w > 256 || h > 256) return out;
  std::vector<unsigned char> bmp = EncodeBmp(s, true);
  size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
  size_t dib = bmp.size() - 14 + maskStride * h;
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  out.push_back(static_cast<unsigned char>(w & 0xFF));
  out.push_back(static_cast<unsigned char>(h & 0xFF));
  out.push_back(0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, static_cast<std::uint32_t>(dib));
  Put32(out, 22);
  size_t hdr = out.size();
  out.insert(out.end(), bmp.begin() + 14, bmp.end());
  std::uint32_t doubled = static_cast<std::uint32_t>(h * 2);  // colour image plus mask
  std::memcpy(&out[hdr + 8], &doubled, 4);
  out.resize(out.size() + maskStride * h, 0);
  return out;
}

// ---- PNG ------------------------------------------------------------------------------

cairo_surface_t* DecodePng(const unsigned char* data, size_t len, std::string& error) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, len)) {
    error = std::string("PNG image is not valid: ") + img.message;
    png_image_free(&img);
    return nullptr;
  }
  if (img.width == 0 || img.height == 0 || img.width > KMaxDim || img.height > KMaxDim ||
      !DecodedSizeAllowed(img.width, img.height)) {
    png_image_free(&img);
    error = "PNG image is too large";
    return nullptr;
  }
  // Deflate packs at most about 1032 bytes into one, and each row holds at
  // least a filter byte and a bit per pixel: a header promising far more than
  // the data can carry is refused before a surface of that size is made.
  const std::uint64_t minRaw = std::uint64_t(img.height) * (1 + (std::uint64_t(img.width) + 7) / 8);
  if (minRaw / 1032 > len) {
    png_image_free(&img);
    error = "PNG image is not valid: too little data for its size";
    return nullptr;
  }
  img.format = PNG_FORMAT_BGRA;
  cairo_surface_t* s = NewArgb(static_cast<int>(img.width), static_cast<int>(img.height));
  if (!s) {
    png_image_free(&img);
    error = "Out of memory";
    return nullptr;
  }
  if (!png_image_finish_read(&img, nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s),
                             nullptr)) {
    error = std::string("PNG image is not valid: ") + img.message;
    png_image_free(&img);
    cairo_surface_destroy(s);
    return nullptr;
  }
  Premultiply(s);
  return s;
}

std::vector<unsigned char> EncodePng(cairo_surface_t* s) {
  std::vector<unsigned char> out;
  if (!ValidSurface(s)) return out;
  std::vector<unsigned char> px = StraightBgra(s);
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(cairo_image_surface_get_width(s));
  img.height = static_cast<png_uint_32>(cairo_image_surface_get_height(s));
  img.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr)) return out;
  out.resize(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// ---- JPEG -----------------------------------------------------------------------------

namespace {

// libjpeg's error handler must not return. Ours throws; libjpeg is built
// with unwind tables, and the codec objects are destroyed by their guards.
struct TJpegFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

[[noreturn]] void JpegErrorExit(j_common_ptr c) {
  char msg[JMSG_LENGTH_MAX];
  c->err->format_message(c, msg);
  throw TJpegFailure(msg);
}

void JpegSilence(j_common_ptr, int) {}

struct TDecompress {
  jpeg_decompress_struct C{};
  jpeg_error_mgr E{};
  TDecompress() {
    C.err = jpeg_std_error(&E);
    E.error_exit = JpegErrorExit;
    E.emit_message = JpegSilence;
    jpeg_create_decompress(&C);
  }
  ~TDecompress() { jpeg_destroy_decompress(&C); }
};

struct TCompress {
  jpeg_compress_struct C{};
  jpeg_error_mgr E{};
  unsigned char* Buf = nullptr;
  unsigned long Size = 0;
  TCompress() {
    C.err = jpeg_std_error(&E);
    E.error_exit = JpegErrorExit;
    E.emit_message = JpegSilence;
    jpeg_create_compress(&C);
  }
  ~TCompress() {
    jpeg_destroy_compress(&C);
    std::free(Buf);
  }
};

}  // namespace

cairo_surface_t* DecodeJpeg(const unsigned char* data, size_t len, std::string& error) {
  cairo_surface_t* s = nullptr;
  try {
    TDecompress d;
    jpeg_mem_src(&d.C, data, static_cast<unsigned long>(len));
    jpeg_read_header(&d.C, TRUE);
    // Checked before the data bound below, which arithmetic-coded files skip.
    if (d.C.image_width == 0 || d.C.image_height == 0 || d.C.image_width > KMaxDim || d.C.image_height > KMaxDim ||
        !DecodedSizeAllowed(d.C.image_width, d.C.image_height)) {
      error = "JPEG image is too large";
      return nullptr;
    }
    // Huffman coding spends at least one bit on each 8x8 block of the
    // full-size component, even in a progressive file's first scan. libjpeg
    // fills whatever data is missing with grey, so a header promising far
    // more than its data could carry (a damaged or hostile file) would take
    // gigabytes and minutes; it is refused before a surface is made.
    const std::uint64_t blocks =
        ((std::uint64_t(d.C.image_width) + 7) / 8) * ((std::uint64_t(d.C.image_height) + 7) / 8);
    if (!d.C.arith_code && blocks / 8 > len) {
      error = "JPEG image is not valid: too little data for its size";
      return nullptr;
    }
    bool cmyk = d.C.jpeg_color_space == JCS_CMYK || d.C.jpeg_color_space == JCS_YCCK;
    d.C.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&d.C);
    s = NewArgb(static_cast<int>(d.C.output_width), static_cast<int>(d.C.output_height));
    if (!s) {
      error = "Out of memory";
      return nullptr;
    }
    while (d.C.output_scanline < d.C.output_height) {
      auto* row = reinterpret_cast<unsigned char*>(Row(s, static_cast<int>(d.C.output_scanline)));
      JSAMPROW rows[1] = {row};
      jpeg_read_scanlines(&d.C, rows, 1);
      if (cmyk) {
        // Adobe writes CMYK inverted: each byte is 255 - ink.
        for (unsigned x = 0; x < d.C.output_width; ++x) {
          unsigned char* p = row + x * 4;
          unsigned c = p[0], m = p[1], y = p[2], k = p[3];
          p[2] = static_cast<unsigned char>(c * k / 255);
          p[1] = static_cast<unsigned char>(m * k / 255);
          p[0] = static_cast<unsigned char>(y * k / 255);
          p[3] = 255;
        }
      }
    }
    jpeg_finish_decompress(&d.C);
    cairo_surface_mark_dirty(s);
    return s;
  } catch (const TJpegFailure& e) {
    if (s) cairo_surface_destroy(s);
    error = std::string("JPEG image is not valid: ") + e.what();
    return nullptr;
  }
}

std::vector<unsigned char> EncodeJpeg(cairo_surface_t* s, int quality, bool grayscale) {
  if (!ValidSurface(s)) return {};
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  // Transparent parts come out white, as they show on a white page.
  std::vector<unsigned char> px = StraightBgra(s);
  for (size_t i = 0; i < px.size(); i += 4) {
    unsigned a = px[i + 3];
    for (int c = 0; c < 3; ++c) px[i + c] = static_cast<unsigned char>((px[i + c] * a + 255 * (255 - a) + 127) / 255);
    px[i + 3] = 255;
  }
  try {
    TCompress c;
    jpeg_mem_dest(&c.C, &c.Buf, &c.Size);
    c.C.image_width = static_cast<JDIMENSION>(w);
    c.C.image_height = static_cast<JDIMENSION>(h);
    std::vector<unsigned char> grey;
    if (grayscale) {
      c.C.input_components = 1;
      c.C.in_color_space = JCS_GRAYSCALE;
      grey.resize(static_cast<size_t>(w) * h);
      for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>((px[i * 4 + 2] * 299 + px[i * 4 + 1] * 587 + px[i * 4] * 114) / 1000);
    } else {
      c.C.input_components = 4;
      c.C.in_color_space = JCS_EXT_BGRA;
    }
    jpeg_set_defaults(&c.C);
    jpeg_set_quality(&c.C, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&c.C, TRUE);
    while (c.C.next_scanline < c.C.image_height) {
      size_t y = c.C.next_scanline;
      JSAMPROW row[1] = {grayscale ? &grey[y * w] : &px[y * w * 4]};
      jpeg_write_scanlines(&c.C, row, 1);
    }
    jpeg_finish_compress(&c.C);
    return std::vector<unsigned char>(c.Buf, c.Buf + c.Size);
  } catch (const TJpegFailure&) {
    return {};
  }
}

// ---- GIF ------------------------------------------------------------------------------

namespace {

struct TGifSource {
  const unsigned char* Data;
  size_t Len, Pos;
};

int GifRead(GifFileType* gif, GifByteType* buf, int n) {
  auto* src = static_cast<TGifSource*>(gif->UserData);
  size_t k = std::min(static_cast<size_t>(std::max(n, 0)), src->Len - std::min(src->Pos, src->Len));
  std::memcpy(buf, src->Data + src->Pos, k);
  src->Pos += k;
  return static_cast<int>(k);
}

// giflib has no text for some of its codes.
std::string GifError(int code) {
  const char* s = GifErrorString(code);
  return std::string("GIF image is not valid: ") + (s ? s : "error " + std::to_string(code));
}

int LoopCountOf(const SavedImage& img) {
  for (int i = 0; i + 1 < img.ExtensionBlockCount; ++i) {
    const ExtensionBlock& b = img.ExtensionBlocks[i];
    if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
        std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
      const ExtensionBlock& d = img.ExtensionBlocks[i + 1];
      if (d.ByteCount >= 3 && d.Bytes[0] == 1) return d.Bytes[1] | (d.Bytes[2] << 8);
    }
  }
  return 0;
}

// How many of the file's bytes may go to giflib: all of them, or those
// before its first frame larger than a picture may be. giflib allocates each
// frame's raster as soon as it meets the frame's header, so such a frame
// must never reach it; the records are walked here without decoding any
// pixels. The frames before it are kept, as after any damage. 0: the
// walker lost its place and the file is refused.
size_t GifBoundedLength(const unsigned char* data, size_t len) {
  TGifSource src{data, len, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, GifRead, &err);
  if (!gif) return len;
  size_t end = len;
  for (bool more = true; more;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) break;
    if (type == IMAGE_DESC_RECORD_TYPE) {
      size_t at = src.Pos - 1;  // giflib reads its input unbuffered
      if (DGifGetImageDesc(gif) == GIF_ERROR) break;
      if (!DecodedSizeAllowed(std::uint64_t(std::max(gif->Image.Width, 0)),
                              std::uint64_t(std::max(gif->Image.Height, 0)))) {
        end = at < len && data[at] == ',' ? at : 0;
        break;
      }
      int codeSize = 0;
      GifByteType* block = nullptr;
      if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) break;
      while (block && more) more = DGifGetCodeNext(gif, &block) != GIF_ERROR;
    } else if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR) break;
      while (ext && more) more = DGifGetExtensionNext(gif, &ext) != GIF_ERROR;
    } else {
      break;
    }
  }
  DGifCloseFile(gif, &err);
  return end;
}

}  // namespace

bool DecodeGif(const unsigned char* data, size_t len, TGifFrames& out, std::string& error) {
  TGifSource src{data, len, 0};
  int err = 0;
  GifFileType* gif = DGifOpen(&src, GifRead, &err);
  if (!gif) {
    error = GifError(err);
    return false;
  }
  struct TClose {
    GifFileType* G;
    ~TClose() {
      int e;
      DGifCloseFile(G, &e);
    }
  } closer{gif};
  if (!DecodedSizeAllowed(std::uint64_t(std::max(gif->SWidth, 0)), std::uint64_t(std::max(gif->SHeight, 0)))) {
    error = "GIF image is too large";
    return false;
  }
  const size_t bounded = GifBoundedLength(data, len);
  if (bounded < src.Pos) {
    error = "GIF image is too large";
    return false;
  }
  src.Len = bounded;
  if (DGifSlurp(gif) != GIF_OK && gif->ImageCount == 0) {
    error = src.Len < len ? "GIF image is too large" : GifError(gif->Error);
    return false;
  }
  int sw = gif->SWidth, sh = gif->SHeight;
  if (gif->ImageCount > 0 && (sw <= 0 || sh <= 0)) {
    sw = gif->SavedImages[0].ImageDesc.Width;
    sh = gif->SavedImages[0].ImageDesc.Height;
  }
  if (gif->ImageCount == 0 || sw <= 0 || sh <= 0 || sw > KMaxDim || sh > KMaxDim) {
    error = "GIF image has no frames";
    return false;
  }
  if (!DecodedSizeAllowed(std::uint64_t(sw), std::uint64_t(sh))) {
    error = "GIF image is too large";
    return false;
  }
  // One LZW code of at least three bits gives at most 4096 pixels, so the
  // file's bytes bound the pixels its frames can hold. The screen size is a
  // bare header field, and every frame is made at that size: a header
  // promising far more (a damaged or hostile file of a few bytes) would take
  // gigabytes, and is refused before any of it is taken.
  const std::uint64_t maxPixels = std::max<std::uint64_t>(std::uint64_t(len) * 8 / 3 * 4096, 1u << 20);
  if (std::uint64_t(sw) * std::uint64_t(sh) > maxPixels) {
    error = "GIF image is not valid: too little data for its size";
    return false;
  }
  // Every frame is a whole screen; keep an animation within 512 MiB.
  size_t frameBytes = static_cast<size_t>(sw) * sh * 4;
  size_t maxFrames = std::max<size_t>(1, (size_t(512) << 20) / frameBytes);
  std::vector<std::uint32_t> screen(static_cast<size_t>(sw) * sh, 0), previous;
  out.LoopCount = LoopCountOf(gif->SavedImages[0]);
  for (int i = 0; i < gif->ImageCount && out.Frames.size() < maxFrames; ++i) {
    const SavedImage& img = gif->SavedImages[i];
    const GifImageDesc& d = img.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    if (!map || !img.RasterBits) break;  // what decoded before stays
    if (std::uint64_t(d.Width) * std::uint64_t(d.Height) > maxPixels) break;
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &gcb);
    if (gcb.DisposalMode == DISPOSE_PREVIOUS) previous = screen;
    for (int y = 0; y < d.Height; ++y) {
      int sy = d.Top + y;
      if (sy < 0 || sy >= sh) continue;
      for (int x = 0; x < d.Width; ++x) {
        int sx = d.Left + x;
        if (sx < 0 || sx >= sw) continue;
        int idx = img.RasterBits[static_cast<size_t>(y) * d.Width + x];
        if (idx == gcb.TransparentColor || idx >= map->ColorCount) continue;
        const GifColorType& c = map->Colors[idx];
        screen[static_cast<size_t>(sy) * sw + sx] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
      }
    }
    cairo_surface_t* f = NewArgb(sw, sh);
    if (!f) break;
    for (int y = 0; y < sh; ++y) std::memcpy(Row(f, y), &screen[static_cast<size_t>(y) * sw], static_cast<size_t>(sw) * 4);
    cairo_surface_mark_dirty(f);
    out.Frames.push_back({f, gcb.DelayTime * 10});
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = std::max(0, d.Top); y < std::min(sh, d.Top + d.Height); ++y)
        for (int x = std::max(0, d.Left); x < std::min(sw, d.Left + d.Width); ++x) screen[static_cast<size_t>(y) * sw + x] = 0;
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS && !previous.empty()) {
      screen = previous;
    }
  }
  if (out.Frames.empty()) {
    error = "GIF image has no frames";
    return false;
  }
  return true;
}

// ---- GIF and TIFF writing -------------------------------------------------------------

namespace {

int GifWrite(GifFileType* gif, const GifByteType* data, int len) {
  auto* out = static_cast<std::vector<unsigned char>*>(gif->UserData);
  out->insert(out->end(), data, data + len);
  return len;
}

}  // namespace

// GIF keeps at most 256 colours and one fully transparent index. A picture
// within that is written exactly; a richer one is reduced by giflib's
// median-cut quantizer. Alpha below one half is transparent, the rest opaque.
std::vector<unsigned char> EncodeGif(cairo_surface_t* s) {
  std::vector<unsigned char> out;
  if (!ValidSurface(s)) return out;
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w < 1 || h < 1) return out;
  const std::vector<unsigned char> px = StraightBgra(s);
  const size_t n = static_cast<size_t>(w) * h;
  auto transparentAt = [&](size_t i) { return px[i * 4 + 3] < 128; };
  bool transparent = false;
  std::vector<std::uint32_t> colors;   // distinct opaque RGB, while they fit
  for (size_t i = 0; i < n; ++i) {
    if (transparentAt(i)) {
      transparent = true;
      continue;
    }
    if (colors.size() > 256) continue;
    const std::uint32_t c = px[i * 4 + 2] << 16 | px[i * 4 + 1] << 8 | px[i * 4];
    if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
  }
  const int room = transparent ? 255 : 256;
  std::vector<GifByteType> index(n, 0);
  std::vector<GifColorType> palette;
  if (static_cast<int>(colors.size()) <= room) {
    std::sort(colors.begin(), colors.end());
    for (std::uint32_t c : colors)
      palette.push_back(GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)});
    for (size_t i = 0; i < n; ++i) {
      if (transparentAt(i)) continue;
      const std::uint32_t c = px[i * 4 + 2] << 16 | px[i * 4 + 1] << 8 | px[i * 4];
      index[i] = static_cast<GifByteType>(std::lower_bound(colors.begin(), colors.end(), c) - colors.begin());
    }
  } else {
    std::vector<GifByteType> r(n), g(n), b(n);
    for (size_t i = 0; i < n; ++i) r[i] = px[i * 4 + 2], g[i] = px[i * 4 + 1], b[i] = px[i * 4];
    int size = room;
    palette.resize(256);
    if (GifQuantizeBuffer(w, h, &size, r.data(), g.data(), b.data(), index.data(), palette.data()) != GIF_OK)
      return out;
    palette.resize(std::min(size, room));
    for (size_t i = 0; i < n; ++i) index[i] = std::min<int>(index[i], static_cast<int>(palette.size()) - 1);
  }
  const int transparentIndex = transparent ? static_cast<int>(palette.size()) : -1;
  if (transparent) palette.push_back(GifColorType{0, 0, 0});
  for (size_t i = 0; transparent && i < n; ++i)
    if (transparentAt(i)) index[i] = static_cast<GifByteType>(transparentIndex);
  // The colour table's size is a power of two, at least 2.
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size())) ++bits;
  palette.resize(size_t(1) << bits, GifColorType{0, 0, 0});
  ColorMapObject* map = GifMakeMapObject(1 << bits, palette.data());
  if (!map) return out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &err);
  bool ok = gif != nullptr;
  if (ok) {
    EGifSetGifVersion(gif, transparent);
    ok = EGifPutScreenDesc(gif, w, h, bits, 0, map) == GIF_OK;
    if (ok && transparent) {
      GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparentIndex};
      GifByteType ext[4];
      EGifGCBToExtension(&gcb, ext);
      ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    ok = ok && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < h; ++y) ok = EGifPutLine(gif, index.data() + size_t(y) * w, w) == GIF_OK;
    if (EGifCloseFile(gif, &err) != GIF_OK) ok = false;
  }
  GifFreeMapObject(map);
  if (!ok) out.clear();
  return out;
}

namespace {

// libtiff writes through these into memory; it seeks back to patch the
// directory offset, so the buffer is a file with a position.
struct TTiffMemory {
  std::vector<unsigned char> Data;
  toff_t Pos = 0;
};

tsize_t TiffRead(thandle_t h, tdata_t buf, tsize_t size) {
  auto* m = static_cast<TTiffMemory*>(h);
  const size_t avail = m->Pos < m->Data.size() ? m->Data.size() - m->Pos : 0;
  const size_t n = std::min(avail, static_cast<size_t>(size));
  std::memcpy(buf, m->Data.data() + m->Pos, n);
  m->Pos += n;
  return static_cast<tsize_t>(n);
}

tsize_t TiffWrite(thandle_t h, tdata_t buf, tsize_t size) {
  auto* m = static_cast<TTiffMemory*>(h);
  if (m->Pos + size > m->Data.size()) m->Data.resize(m->Pos + size);
  std::memcpy(m->Data.data() + m->Pos, buf, size);
  m->Pos += size;
  return size;
}

toff_t TiffSeek(thandle_t h, toff_t off, int whence) {
  auto* m = static_cast<TTiffMemory*>(h);
  const toff_t base = whence == SEEK_CUR ? m->Pos : whence == SEEK_END ? m->Data.size() : 0;
  m->Pos = base + off;
  return m->Pos;
}

int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t h) { return static_cast<TTiffMemory*>(h)->Data.size(); }
int TiffMap(thandle_t, tdata_t*, toff_t*) { return 0; }
void TiffUnmap(thandle_t, tdata_t, toff_t) {}

}  // namespace

// RGB, with an unassociated alpha channel when the surface has one, 8 bits a
// sample, LZW with the horizontal predictor: lossless, as TIFF writers do.
std::vector<unsigned char> EncodeTiff(cairo_surface_t* s) {
  if (!ValidSurface(s)) return {};
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  if (w < 1 || h < 1) return {};
  const bool alpha = cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32;
  const int spp = alpha ? 4 : 3;
  const std::vector<unsigned char> px = StraightBgra(s);
  TTiffMemory mem;
  TIFF* t = TIFFClientOpen("memory", "w", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap, TiffUnmap);
  if (!t) return {};
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
  TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  if (alpha) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
  std::vector<unsigned char> row(static_cast<size_t>(w) * spp);
  bool ok = true;
  for (int y = 0; ok && y < h; ++y) {
    const unsigned char* p = px.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      unsigned char* q = row.data() + static_cast<size_t>(x) * spp;
      q[0] = p[x * 4 + 2];
      q[1] = p[x * 4 + 1];
      q[2] = p[x * 4];
      if (alpha) q[3] = p[x * 4 + 3];
    }
    ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
  }
  TIFFClose(t);
  if (!ok) return {};
  return std::move(mem.Data);
}

}  // namespace host
