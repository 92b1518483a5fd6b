// The graphics classes: canvas state, fonts, and images decoded from small
// files made here (by hand for BMP and ICO, by the libraries for the rest).
#include <cairo.h>
#include <gif_lib.h>
#include <unistd.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include <gtest/gtest.h>

#include "host/forms/Graphics.h"
#include "tests/support/TempFolder.h"

namespace host {
namespace {

using Bytes = std::vector<unsigned char>;

// Appends the low byte first, the little-endian order of BMP and ICO fields; bits above 16 are
// dropped, so Put16(b, 0x12345) writes 0x45 then 0x23.
void Put16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
// Writes a 32-bit little-endian field as two halves, low half first: 0x00010028 becomes 28 00 01
// 00.
void Put32(Bytes& b, unsigned v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file: 40-byte header (or the 12-byte core one), palette, rows as given.
Bytes MakeBmp(int w, int h, int bpp, const Bytes& palette, const Bytes& rows, unsigned compression = 0,
              bool core = false) {
  Bytes b{'B', 'M'};
  unsigned hsize = core ? 12 : 40;
  // The pixel data offset is the 14-byte file header plus the info header plus the palette: with a
  // 40-byte header and no palette, the rows start at 54.
  unsigned off = 14 + hsize + static_cast<unsigned>(palette.size());
  // The file size field counts only what is appended here, so a caller that later truncates or
  // resizes the result makes it disagree with the real length.
  Put32(b, off + static_cast<unsigned>(rows.size()));
  Put32(b, 0);
  Put32(b, off);
  Put32(b, hsize);
  // The core header stores width, height, planes and depth as 16-bit fields and has no compression
  // field, so a negative height or a width over 65535 can't be expressed in it.
  if (core) {
    Put16(b, static_cast<unsigned>(w));
    Put16(b, static_cast<unsigned>(h));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bpp));
  } else {
    Put32(b, static_cast<unsigned>(w));
    Put32(b, static_cast<unsigned>(h));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bpp));
    Put32(b, compression);
    // The image size field is the row bytes exactly as given; the four fields after it
    // (resolutions and palette counts) stay zero.
    Put32(b, static_cast<unsigned>(rows.size()));
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
  }
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Returns the graphic once LoadFromStream is done; any exception goes straight to the caller,
// which is what the EXPECT_THROW checks depend on.
template <class G>
std::unique_ptr<G> Load(const Bytes& data) {
  auto g = std::make_unique<G>();
  TPointerStream s(data.data(), static_cast<std::int64_t>(data.size()));
  g->LoadFromStream(s);
  return g;
}

// The graphic drawn on white, read back pixel by pixel.
struct Rendered {
  TBitmap Bmp;
  // The bitmap matches the graphic's size, so each pixel of the graphic lands at the same
  // coordinate, and anything the graphic leaves clear keeps the fresh bitmap's white.
  explicit Rendered(TGraphic* g) {
    Bmp.SetSize(g->GetWidth(), g->GetHeight());
    Bmp.GetCanvas()->Draw(0, 0, g);
  }
  TColor At(int x, int y) { return Bmp.GetCanvas()->GetPixel(x, y); }
};

// TColor keeps red in the low byte and blue in the third, so Red is 0x0000FF and Blue is 0xFF0000.
constexpr TColor Red = 0x0000FF, Green = 0x00FF00, Blue = 0xFF0000, White = 0xFFFFFF, Black = 0;

struct Probe {
  int X, Y;
  TColor Want;
};

// Rows in these files are padded to four bytes: two 24-bit pixels take 6 bytes plus 2 of padding.
// A positive height stores rows bottom-up, so the file's first row is y = H - 1. The 8-bit case's
// negative height makes it top-down, with y = 0 first.
TEST(Bitmaps, DecodeEveryDepthAndHeaderKind) {
  struct Case {
    const char* Name;
    Bytes File;
    int W, H;
    std::vector<Probe> Probes;
  } cases[] = {
      {"24-bit bottom-up", MakeBmp(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}), 2, 2,
       {{0, 1, Red}, {1, 1, Green}, {0, 0, Blue}, {1, 0, White}}},
      {"8-bit top-down, padded rows",
       MakeBmp(3, -2, 8, {0, 0, 255, 0, 255, 0, 0, 0}, {0, 1, 0, 0, 1, 1, 0, 0}), 3, 2,
       {{0, 0, Red}, {1, 0, Blue}, {0, 1, Blue}, {2, 1, Red}}},
      {"4-bit", MakeBmp(3, 1, 4, {0, 0, 0, 0, 255, 255, 255, 0}, {0x10, 0x10, 0, 0}), 3, 1,
       {{0, 0, White}, {1, 0, Black}, {2, 0, White}}},
      {"1-bit across a byte", MakeBmp(9, 1, 1, {0, 0, 0, 0, 255, 255, 255, 0}, {0x80, 0x80, 0, 0}), 9, 1,
       {{0, 0, White}, {1, 0, Black}, {8, 0, White}}},
      {"16-bit 5-5-5", MakeBmp(2, 1, 16, {}, {0x00, 0x7C, 0x1F, 0x00}), 2, 1, {{0, 0, Red}, {1, 0, Blue}}},
      {"16-bit 5-6-5 bit fields", MakeBmp(1, 1, 16, {0, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, {0xE0, 0x07, 0, 0}, 3),
       1, 1, {{0, 0, Green}}},
      {"core header", MakeBmp(1, 1, 8, {0, 255, 0, 255, 0, 0}, {1, 0, 0, 0}, 0, true), 1, 1, {{0, 0, Blue}}},
  };
  // An ASSERT on the size ends the whole test before the probes read a bitmap of the wrong size,
  // and SCOPED_TRACE names the case in any failure.
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto b = Load<TBitmap>(c.File);
    ASSERT_EQ(b->GetWidth(), c.W);
    ASSERT_EQ(b->GetHeight(), c.H);
    for (const auto& p : c.Probes) EXPECT_EQ(b->GetCanvas()->GetPixel(p.X, p.Y), p.Want) << p.X << "," << p.Y;
  }
}

TEST(Bitmaps, BadFilesRaiseInvalidGraphic) {
  // Most bad files start from this valid 2 x 2 one, so the one field changed is what is wrong:
  // truncated loses 5 row bytes, huge claims 100000 pixels per row over 16 bytes, oddDepth gives 7
  // bits per pixel, and rle names compression 1 with a 1024-byte palette.
  Bytes good = MakeBmp(2, 2, 24, {}, Bytes(16, 0));
  Bytes truncated(good.begin(), good.end() - 5);
  Bytes huge = MakeBmp(100000, 1, 24, {}, Bytes(16, 0));
  Bytes oddDepth = MakeBmp(2, 2, 7, {}, Bytes(16, 0));
  Bytes rle = MakeBmp(2, 2, 8, Bytes(1024, 0), Bytes(16, 0), 1);
  Bytes badHeader = good;
  // Byte 14 is the low byte of the info header's size, so the header claims 99 bytes.
  badHeader[14] = 99;
  Bytes tiny{'B', 'M', 0};
  // Cast to int, 0x80000000 is the most negative int: a top-down height whose magnitude no int can
  // hold.
  Bytes hugeHeight = MakeBmp(2, static_cast<int>(0x80000000u), 24, {}, Bytes(16, 0));
  // A bit-field header of an odd size whose masks would lie past the end.
  Bytes oddFields = MakeBmp(1, 1, 16, {}, {}, 3);
  oddFields[14] = 44;
  // Cut to 14 + 44 = 58 bytes, the file ends exactly where the header does, so nothing follows for
  // the masks to be read from.
  oddFields.resize(14 + 44);
  for (const Bytes* b : {&truncated, &huge, &oddDepth, &rle, &badHeader, &tiny, &hugeHeight, &oddFields})
    EXPECT_THROW(Load<TBitmap>(*b), EInvalidGraphic);
  Bytes empty;
  EXPECT_THROW(Load<TBitmap>(empty), EInvalidGraphic);
}

TEST(Bitmaps, SaveAndLoadKeepThePixels) {
  // Each pixel format gets the same round trip. FillRect's right edge of 2 is exclusive, so
  // columns 0 and 1 turn red and column 2 stays white. One blue pixel sits in the bottom-right
  // corner.
  for (TPixelFormat pf : {pf24bit, pf32bit}) {
    TBitmap b;
    b.SetPixelFormat(pf);
    b.SetSize(5, 3);
    b.GetCanvas()->Brush->SetColor(Red);
    b.GetCanvas()->FillRect(TRect{0, 0, 2, 3});
    b.GetCanvas()->SetPixel(4, 2, Blue);
    TMemoryStream ms;
    b.SaveToStream(ms);
    // Rewinds before reading back; otherwise the load would start at the end of what was just
    // saved.
    ms.SetPosition(0);
    TBitmap c;
    c.LoadFromStream(ms);
    ASSERT_EQ(c.GetWidth(), 5);
    ASSERT_EQ(c.GetHeight(), 3);
    EXPECT_EQ(c.GetCanvas()->GetPixel(1, 2), Red);
    EXPECT_EQ(c.GetCanvas()->GetPixel(2, 0), White);
    EXPECT_EQ(c.GetCanvas()->GetPixel(4, 2), Blue);
  }
}

TEST(Bitmaps, ResizeKeepsPixelsAndTransparentColourIsLeftOut) {
  TBitmap b;
  b.SetSize(2, 2);
  b.GetCanvas()->SetPixel(0, 0, Red);
  // Growing from 2 x 2 to 4 x 3 keeps the old red pixel at (0,0) and fills the new area white.
  b.SetSize(4, 3);
  EXPECT_EQ(b.GetCanvas()->GetPixel(0, 0), Red);
  EXPECT_EQ(b.GetCanvas()->GetPixel(3, 2), White);
  b.SetTransparentColor(Red);
  b.SetTransparent(true);
  TBitmap target;
  target.SetSize(4, 3);
  target.GetCanvas()->Brush->SetColor(Green);
  target.GetCanvas()->FillRect(TRect{0, 0, 4, 3});
  // With red as the transparent colour, the red (0,0) is skipped and the green under it survives,
  // while the white (1,1) is copied over the green.
  target.GetCanvas()->Draw(0, 0, &b);
  EXPECT_EQ(target.GetCanvas()->GetPixel(0, 0), Green);
  EXPECT_EQ(target.GetCanvas()->GetPixel(1, 1), White);
  // Width first, then height, as a stored form sets them.
  TBitmap sized;
  sized.SetWidth(3);
  // With only the width set the height is still 0, so the bitmap stays empty until SetHeight gives
  // it an area.
  EXPECT_TRUE(sized.Empty());
  sized.SetHeight(2);
  ASSERT_FALSE(sized.Empty());
  EXPECT_EQ(sized.GetWidth(), 3);
  EXPECT_EQ(sized.GetHeight(), 2);
  EXPECT_EQ(sized.GetCanvas()->GetPixel(2, 1), White);
}

Bytes MakePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first pass has a null buffer and only stores the needed size. The second writes into a
  // buffer of that size, and the resize trims it to the bytes actually written. A row stride of 0
  // means rows are packed w * 4 bytes apart.
  png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr);
  out.resize(size);
  return out;
}

TEST(Images, PngDecodesWithItsAlpha) {
  // The second pixel has alpha 0, so none of its blue may show; drawn on white it must read as
  // White.
  Bytes png = MakePng(2, 1, {255, 0, 0, 255, 0, 0, 255, 0});  // red, clear blue
  auto g = Load<TPngImage>(png);
  ASSERT_EQ(g->GetWidth(), 2);
  Rendered r(g.get());
  EXPECT_EQ(r.At(0, 0), Red);
  EXPECT_EQ(r.At(1, 0), White);
  // Half a file must be refused as a whole, not decoded into a partial picture.
  Bytes cut(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  EXPECT_THROW(Load<TPngImage>(cut), EInvalidGraphic);
  // Our own writer reads back.
  TMemoryStream ms;
  g->SaveToStream(ms);
  ms.SetPosition(0);
  TPngImage again;
  again.LoadFromStream(ms);
  Rendered r2(&again);
  EXPECT_EQ(r2.At(0, 0), Red);
  EXPECT_EQ(r2.At(1, 0), White);
}

TEST(Images, PngHeaderPromisingMoreThanItsDataIsRefused) {
  // A 1x1 picture whose header is patched to 8000x8000 (within the bound on
  // a picture's size, so that the data is what refuses it): the few bytes of
  // data could never fill it, so no surface of that size is made.
  Bytes png = MakePng(1, 1, {0, 0, 255, 255});
  // After the 8-byte signature and the IHDR chunk's 4-byte length and 4-byte type, the width
  // starts at byte 16 and the height at 20, each 4 bytes big-endian; both become 8000.
  for (int i : {16, 20}) {
    png[i] = 0;
    png[i + 1] = 0;
    png[i + 2] = 8000 >> 8;
    png[i + 3] = 8000 & 0xff;
  }
  // The patched header needs a matching CRC, or it would be refused for its checksum instead of
  // its data. This is PNG's reflected CRC-32 over bytes 12 to 28 (the chunk type and its 13 data
  // bytes), stored big-endian at bytes 29 to 32.
  std::uint32_t crc = 0xffffffffu;
  for (int i = 12; i < 29; ++i) {
    crc ^= png[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1)));
  }
  crc ^= 0xffffffffu;
  for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
  try {
    Load<TPngImage>(png);
    ADD_FAILURE() << "a header larger than its data loaded";
  } catch (const EInvalidGraphic& e) {
    // Checking the message as well as the type shows the refusal came from the size-against-data
    // check, not from some other fault.
    EXPECT_NE(e.Message.find("too little data"), std::string::npos) << e.Message;
  }
  // A large plain picture with real data still reads.
  auto big = Load<TPngImage>(MakePng(2000, 2000, std::vector<std::uint8_t>(2000 * 2000 * 4, 255)));
  EXPECT_EQ(big->GetWidth(), 2000);
}

// The same row is written for every scanline, so the picture is one solid colour; for grey, r
// alone is the level.
Bytes MakeJpeg(int w, int h, bool gray, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates buf as output grows; it is released with free once copied into the
  // result.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  c.input_components = gray ? 1 : 3;
  c.in_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  // jpeg_set_defaults reads in_color_space, so it must come after that field is set.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row;
  for (int x = 0; x < w; ++x) {
    if (gray) row.push_back(r);
    else row.insert(row.end(), {r, g, b});
  }
  while (c.next_scanline < c.image_height) {
    JSAMPROW rp[1] = {row.data()};
    jpeg_write_scanlines(&c, rp, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes out(buf, buf + size);
  std::free(buf);
  return out;
}

// Compares each of the three colour bytes separately within tol, since lossy compression moves
// every channel a little.
void ExpectNear(TColor got, TColor want, int tol) {
  for (int sh : {0, 8, 16})
    EXPECT_NEAR((got >> sh) & 0xFF, (want >> sh) & 0xFF, tol) << std::hex << got << " vs " << want;
}

TEST(Images, JpegDecodesEncodesAndRejectsDamage) {
  auto colour = Load<TJPEGImage>(MakeJpeg(16, 8, false, 200, 30, 40));
  ASSERT_EQ(colour->GetWidth(), 16);
  ASSERT_EQ(colour->GetHeight(), 8);
  // 0x281EC8 is the source colour in TColor order: blue 40 (0x28), green 30 (0x1E), red 200
  // (0xC8).
  ExpectNear(Rendered(colour.get()).At(5, 5), 0x281EC8, 6);
  auto gray = Load<TJPEGImage>(MakeJpeg(8, 8, true, 128, 0, 0));
  ExpectNear(Rendered(gray.get()).At(3, 3), 0x808080, 4);

  Bytes head = MakeJpeg(8, 8, false, 1, 2, 3);
  // Keeping 20 bytes leaves the start marker and part of the first segment, but no frame header or
  // image data.
  head.resize(20);
  EXPECT_THROW(Load<TJPEGImage>(head), EInvalidGraphic);
  Bytes notJpeg{0xFF, 0xD8, 0x00, 0x01, 0x02};
  EXPECT_THROW(Load<TJPEGImage>(notJpeg), EInvalidGraphic);
  // A small picture whose frame header is patched to 8000x8000 (within the
  // bound on a picture's size): its data could never fill that, so no
  // surface of that size is made.
  Bytes huge = MakeJpeg(8, 8, false, 1, 2, 3);
  size_t sof = 2;
  while (sof + 9 < huge.size() && !(huge[sof] == 0xFF && huge[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, huge.size());
  // In the frame header, the 2-byte length and 1-byte precision come first, so the height is at +5
  // and the width at +7, each big-endian.
  for (size_t at : {sof + 5, sof + 7}) {
    huge[at] = 8000 >> 8;
    huge[at + 1] = 8000 & 0xFF;
  }
  try {
    Load<TJPEGImage>(huge);
    ADD_FAILURE() << "a frame larger than its data loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(e.Message.find("too little data"), std::string::npos) << e.Message;
  }

  // A busy picture compresses to less at a lower quality.
  TBitmap noise;
  noise.SetSize(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) noise.GetCanvas()->SetPixel(x, y, static_cast<TColor>((x * 7919 + y * 104729) & 0xFFFFFF));
  TJPEGImage j;
  j.Assign(&noise);
  TMemoryStream low, high;
  // The same image is saved twice; only the quality changes between the two saves.
  j.CompressionQuality = 10;
  j.SaveToStream(low);
  j.CompressionQuality = 95;
  j.SaveToStream(high);
  EXPECT_LT(low.GetSize(), high.GetSize());
  // The quality-95 stream is read back to show that the writer's output decodes at its original
  // size.
  high.SetPosition(0);
  TJPEGImage back;
  back.LoadFromStream(high);
  EXPECT_EQ(back.GetWidth(), 32);
}

// giflib's write callback: it appends to the vector held in UserData and returns n, reporting that
// every byte was taken.
int GifWrite(GifFileType* gif, const GifByteType* data, int n) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + n);
  return n;
}

// Two 2 x 2 frames: red/green over blue/white, then a frame whose index 3 is
// transparent and that paints only its top-left pixel, black from its own
// colour table.
Bytes MakeGif() {
  Bytes out;
  int err = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &err);
  // Global table: index 0 red, 1 green, 2 blue, 3 white; the probes on the first frame rely on
  // this order.
  GifColorType colours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colours);
  // The local table differs only at index 0, which becomes black; the global map was already built
  // from the earlier values.
  colours[0] = {0, 0, 0};
  ColorMapObject* local = GifMakeMapObject(4, colours);
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 2, 2, 8, 0, map);
  // The NETSCAPE2.0 application block holds sub-block id 1 and then a 16-bit loop count of 0,
  // which the test reads back as LoopCount 0.
  GifByteType loop[3] = {1, 0, 0};
  EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
  EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
  EGifPutExtensionBlock(gif, 3, loop);
  EGifPutExtensionTrailer(gif);
  GifByteType f1[2][2] = {{0, 1}, {2, 3}};
  EGifPutImageDesc(gif, 0, 0, 2, 2, false, nullptr);
  for (auto& row : f1) EGifPutLine(gif, row, 2);
  // This control extension comes before the second frame and applies only to it: a delay of 10
  // hundredths, with index 3 transparent.
  GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 10, 3};
  GifByteType ext[4];
  size_t n = EGifGCBToExtension(&gcb, ext);
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  GifByteType f2[2][2] = {{0, 3}, {3, 3}};
  EGifPutImageDesc(gif, 0, 0, 2, 2, false, local);
  for (auto& row : f2) EGifPutLine(gif, row, 2);
  EGifCloseFile(gif, &err);
  GifFreeMapObject(map);
  GifFreeMapObject(local);
  return out;
}

TEST(Images, GifKeepsEveryFrameComposed) {
  auto g = Load<TGIFImage>(MakeGif());
  ASSERT_EQ(g->FrameCount(), 2);
  // A delay of 10 hundredths of a second becomes 100 ms.
  EXPECT_EQ(g->Frame(1).DelayMs, 100);
  Rendered first(g.get());
  EXPECT_EQ(first.At(0, 0), Red);
  EXPECT_EQ(first.At(1, 1), White);
  // The second frame shows through its transparent pixels to the first.
  TPngImage second;
  // cairo_surface_reference adds a reference, so the GIF keeps its own hold on the frame's
  // surface.
  second.AssignSurface(cairo_surface_reference(g->Frame(1).Surface));
  Rendered after(&second);
  EXPECT_EQ(after.At(0, 0), Black);
  EXPECT_EQ(after.At(1, 0), Green);
  EXPECT_EQ(g->LoopCount, 0);
  // A signature and version followed by a single byte, too short for the screen descriptor.
  Bytes junk{'G', 'I', 'F', '8', '9', 'a', 1};
  EXPECT_THROW(Load<TGIFImage>(junk), EInvalidGraphic);
  // The same few bytes with a screen of 8000 x 8000 (within the bound on a
  // picture's size): no frame of that size is made for them.
  Bytes huge = MakeGif();
  // The logical screen's width and height sit at bytes 6 and 8, right after the 6-byte signature,
  // and are little-endian, unlike the PNG and JPEG fields patched above.
  for (size_t at : {6u, 8u}) {
    huge[at] = 8000 & 0xFF;
    huge[at + 1] = 8000 >> 8;
  }
  try {
    Load<TGIFImage>(huge);
    ADD_FAILURE() << "a screen larger than its data loaded";
  } catch (const EInvalidGraphic& e) {
    EXPECT_NE(e.Message.find("too little data"), std::string::npos) << e.Message;
  }
  TMemoryStream ms;
  // Saving a GIF must throw instead of writing anything.
  EXPECT_THROW(g->SaveToStream(ms), EInvalidGraphicOperation);
}

// One 2 x 2 icon, 24 bits, whose mask makes the top-right pixel transparent.
Bytes MakeIco() {
  Bytes dib;
  // The image's own 40-byte info header, as in a BMP but without the 14-byte file header.
  Put32(dib, 40);
  Put32(dib, 2);
  Put32(dib, 4);  // colour rows plus mask rows
  Put16(dib, 1);
  Put16(dib, 24);
  for (int i = 0; i < 6; ++i) Put32(dib, 0);
  // Each 24-bit row is 2 pixels of 3 bytes, padded to 8, and rows run bottom-up.
  Bytes rows = {0, 0, 255, 0, 255, 0, 0, 0,      // bottom: red, green
                255, 0, 0, 0, 0, 0, 0, 0};       // top: blue, black
  dib.insert(dib.end(), rows.begin(), rows.end());
  Bytes mask = {0x00, 0, 0, 0, 0x40, 0, 0, 0};  // bottom row clear; top row: second pixel masked
  dib.insert(dib.end(), mask.begin(), mask.end());
  Bytes ico;
  // Icon directory: reserved 0, type 1, one entry.
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, 1);
  // The entry gives width 2, height 2, no palette count and a reserved byte, then planes, bit
  // count, data size and an offset of 22 (6 bytes of directory plus the 16-byte entry).
  ico.insert(ico.end(), {2, 2, 0, 0});
  Put16(ico, 1);
  Put16(ico, 24);
  Put32(ico, static_cast<unsigned>(dib.size()));
  Put32(ico, 22);
  ico.insert(ico.end(), dib.begin(), dib.end());
  return ico;
}

TEST(Images, IconsReadTheirMaskAndEmbeddedPng) {
  auto ico = Load<TIcon>(MakeIco());
  ASSERT_EQ(ico->GetWidth(), 2);
  Rendered r(ico.get());
  EXPECT_EQ(r.At(0, 0), Blue);
  EXPECT_EQ(r.At(1, 0), White);  // masked out
  EXPECT_EQ(r.At(0, 1), Red);

  // A 3 x 3 opaque white PNG stored whole as the entry's data, under a 32-bit entry.
  Bytes png = MakePng(3, 3, std::vector<std::uint8_t>(36, 255));
  Bytes withPng;
  Put16(withPng, 0);
  Put16(withPng, 1);
  Put16(withPng, 1);
  withPng.insert(withPng.end(), {3, 3, 0, 0});
  Put16(withPng, 1);
  Put16(withPng, 32);
  Put32(withPng, static_cast<unsigned>(png.size()));
  Put32(withPng, 22);
  withPng.insert(withPng.end(), png.begin(), png.end());
  EXPECT_EQ(Load<TIcon>(withPng)->GetWidth(), 3);

  Bytes outside = MakeIco();
  outside[18] = 0xFF;  // image offset far past the end
  EXPECT_THROW(Load<TIcon>(outside), EInvalidGraphic);
  // The header claims 65535 entries, but the file ends right after it.
  Bytes manyEntries{0, 0, 1, 0, 0xFF, 0xFF};
  EXPECT_THROW(Load<TIcon>(manyEntries), EInvalidGraphic);
  Bytes noDepth = MakeIco();
  noDepth[22 + 14] = 0;  // bits per pixel of the image's own header
  EXPECT_THROW(Load<TIcon>(noDepth), EInvalidGraphic);

  TMemoryStream ms;
  // A round trip through the icon writer must keep the mask: (1,0) still reads white.
  ico->SaveToStream(ms);
  ms.SetPosition(0);
  TIcon again;
  again.LoadFromStream(ms);
  EXPECT_EQ(Rendered(&again).At(1, 0), White);
  EXPECT_EQ(Rendered(&again).At(0, 1), Red);
}

TEST(Images, PictureChoosesTheClassByExtensionAndSignature) {
  testsupport::TTempFolder temp("lorvind-gdi");
  const std::filesystem::path dir = temp.Root;
  // Writes the bytes to a named file in the temporary folder and returns its path; fopen and
  // fwrite results are not checked.
  auto write = [&](const char* name, const Bytes& data) {
    std::string p = (dir / name).string();
    FILE* f = std::fopen(p.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
    return p;
  };
  TPicture pic;
  pic.LoadFromFile(write("a.png", MakePng(1, 1, {0, 0, 255, 255})));
  EXPECT_NE(dynamic_cast<TPngImage*>(pic.GetGraphic()), nullptr);
  // An upper-case extension still picks TBitmap.
  pic.LoadFromFile(write("b.BMP", MakeBmp(1, 1, 24, {}, {0, 255, 0, 0})));
  EXPECT_NE(dynamic_cast<TBitmap*>(pic.GetGraphic()), nullptr);
  pic.LoadFromFile(write("c.jpeg", MakeJpeg(2, 2, false, 0, 0, 0)));
  EXPECT_NE(dynamic_cast<TJPEGImage*>(pic.GetGraphic()), nullptr);
  // An unknown extension with unrecognised content is refused.
  EXPECT_THROW(pic.LoadFromFile(write("d.tiff", {1, 2, 3})), EInvalidGraphic);
  EXPECT_NE(dynamic_cast<TJPEGImage*>(pic.GetGraphic()), nullptr);  // a failed load keeps what was there
  // A missing file raises the file-open error, not the graphic error.
  EXPECT_THROW(pic.LoadFromFile((dir / "missing.png").string()), EFOpenError);

  Bytes gif = MakeGif();
  TPointerStream s(gif.data(), static_cast<std::int64_t>(gif.size()));
  // A stream has no file name, so the GIF signature alone has to pick the class.
  pic.LoadFromStream(s);
  ASSERT_NE(dynamic_cast<TGIFImage*>(pic.GetGraphic()), nullptr);
  TPicture copy;
  // Assign copies the whole animation, both frames.
  copy.Assign(&pic);
  EXPECT_EQ(static_cast<TGIFImage*>(copy.GetGraphic())->FrameCount(), 2);
  // GetBitmap converts the GIF; its first frame's top-left pixel is red.
  TBitmap* b = copy.GetBitmap();  // converts
  EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), Red);
}

TEST(Canvas, StateGuardRestoresObjectsAndClip) {
  TBitmap b;
  b.SetSize(20, 20);
  TCanvas* c = b.GetCanvas();
  c->Font->SetName("Arial");
  c->Pen->SetColor(Red);
  {
    // The guard takes the canvas state when it is built and puts it back when its scope ends.
    TCanvasSaver guard(c);
    c->Font->SetStyle(fsBold);
    c->Pen->SetColor(Blue);
    c->Brush->SetStyle(bsClear);
    // The clip is narrowed through the raw handle, not the canvas, yet it must still be restored.
    IntersectClipRect(c->GetHandle(), 0, 0, 5, 5);
    EXPECT_EQ(c->GetClipRect(), (TRect{0, 0, 5, 5}));
  }
  EXPECT_EQ(c->Font->GetStyle(), 0u);
  EXPECT_EQ(c->Pen->GetColor(), Red);
  EXPECT_EQ(c->Brush->GetStyle(), bsSolid);
  EXPECT_EQ(c->GetClipRect(), (TRect{0, 0, 20, 20}));
  c->Rectangle(0, 0, 20, 20);
  EXPECT_EQ(c->GetPixel(0, 10), Red);  // the restored pen is the one drawn with
}

TEST(Canvas, FontSizesAndBrushRules) {
  struct Case {
    int Size, Height;
  } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}};
  TFont f;
  for (const auto& c : cases) {
    f.SetSize(c.Size);
    EXPECT_EQ(f.GetHeight(), c.Height);
    EXPECT_EQ(f.GetSize(), c.Size);
  }
  TBrush br;
  br.SetStyle(bsClear);
  br.SetColor(Red);
  // Setting a colour on a clear brush switches it back to solid.
  EXPECT_EQ(br.GetStyle(), bsSolid);
  int changes = 0;
  // OnChange counts notifications; a second SetColor with the same value must not fire it.
  f.OnChange = [&](TObject*) { ++changes; };
  f.SetColor(clRed);
  f.SetColor(clRed);
  EXPECT_EQ(changes, 1);
}

TEST(Canvas, TextMeasuresAndDrawsWithTheCanvasFont) {
  TBitmap b;
  b.SetSize(100, 30);
  TCanvas* c = b.GetCanvas();
  c->Font->SetName("Arial");
  c->Font->SetHeight(-13);
  int w = c->TextWidth("Lorvind");
  EXPECT_GT(w, 30);
  EXPECT_NEAR(c->TextHeight("Lorvind"), 16, 1);
  c->Font->SetStyle(fsBold);  // a new handle while the old one is selected
  // A bold width larger than the regular one shows the new handle is used for measuring.
  EXPECT_GT(c->TextWidth("Lorvind"), w);
  c->Font->SetColor(clBlack);
  TTextStyle st;
  st.Alignment = taCenter;
  st.Layout = tlCenter;
  st.SingleLine = true;
  c->Brush->SetStyle(bsClear);
  c->TextRect(TRect{0, 0, 100, 30}, 0, 0, "Mid", st);
  // Finds the leftmost and rightmost inked columns; for centred text their midpoint should be
  // within 3 of 50.
  int left = 100, right = 0;
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 30; ++y)
      if (c->GetPixel(x, y) != White) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_NEAR((left + right) / 2, 50, 3);
  c->TextOut(2, 2, "ab");
  // TextOut leaves the pen at the end of the text: 2 plus the width of "ab".
  EXPECT_EQ(c->GetPenPos().X, 2 + c->TextWidth("ab"));
}

TEST(Canvas, CopyRectAndColourNames) {
  TBitmap a, b;
  a.SetSize(4, 4);
  b.SetSize(8, 8);
  a.GetCanvas()->SetPixel(1, 1, Blue);
  // The destination is twice the source's size, so each source pixel covers 2 x 2: (1,1) fills
  // (2,2) to (3,3), while (4,4) comes from the white source pixel (2,2).
  b.GetCanvas()->CopyRect(TRect{0, 0, 8, 8}, a.GetCanvas(), TRect{0, 0, 4, 4});
  EXPECT_EQ(b.GetCanvas()->GetPixel(2, 2), Blue);
  EXPECT_EQ(b.GetCanvas()->GetPixel(3, 3), Blue);
  EXPECT_EQ(b.GetCanvas()->GetPixel(4, 4), White);

  EXPECT_EQ(ColorToString(clRed), "clRed");
  // A colour with no name becomes '$' and eight hex digits.
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor("clBtnFace"), clBtnFace);
  EXPECT_EQ(StringToColor("$000000FF"), clRed);
  // An unknown name must throw, not fall back to some colour.
  EXPECT_THROW(StringToColor("rood"), EConvertError);
}

}  // namespace
}  // namespace host
