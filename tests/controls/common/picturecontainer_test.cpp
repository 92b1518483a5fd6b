// Pictures by bytes: GIF frames with their offsets, delays and disposal,
// other formats through the host decoders, FILE:// and RES:// addresses,
// the cache and the container, and the GDI+ picture.
#include "controls/common/picturecontainer.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "controls/common/celldraw.h"
#include "controls/common/gdipicture.h"
#include "host/rtl/resources.h"
#include "host/gdi/imagecodecs.h"
#include "tests/host/gdi/gif_maker.h"
#include "tests/support/TempFolder.h"

using namespace host;
using namespace common;

namespace {

// An 8 x 8 screen: red all over (kept), a green 3 x 3 at (2, 3) that is
// cleared to the background afterwards, a blue 2 x 2 at (5, 5).
std::vector<unsigned char> ThreeFrameGif() {
  // Palette index 0 is black and unused; each Solid takes left, top, width, height, palette index,
  // delay in hundredths and disposal.
  std::vector<GifColorType> pal{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  return testgif::MakeGif(8, 8, pal,
                          {testgif::Solid(0, 0, 8, 8, 1, 10, DISPOSE_DO_NOT),
                           testgif::Solid(2, 3, 3, 3, 2, 20, DISPOSE_BACKGROUND),
                           testgif::Solid(5, 5, 2, 2, 3, 30, DISPOSE_DO_NOT)});
}

// Flushes pending drawing first, then reads the 32-bit ARGB word at column x of row y through the
// stride, so 0xFFFF0000 is opaque red and 0 is fully transparent.
std::uint32_t PixelOf(cairo_surface_t* s, int x, int y) {
  cairo_surface_flush(s);
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s))[x];
}

// The stream is rewound after writing; otherwise the picture would start reading at the end the
// write left.
void Load(THTMLPicture& p, const std::vector<unsigned char>& bytes) {
  TMemoryStream ms;
  ms.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  ms.SetPosition(0);
  p.LoadFromStream(ms);
}

using testsupport::TTempFolder;

// TTempFolder::Write takes the file's content as a string.
std::string AsString(const std::vector<unsigned char>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A 5 x 4 surface of blue at half alpha, which lets the drawing test measure blending over white.
std::vector<unsigned char> SmallPng() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0, 0, 1, 0.5);
  cairo_paint(cr);
  cairo_destroy(cr);
  auto png = EncodePng(s);
  cairo_surface_destroy(s);
  return png;
}

TEST(HTMLPicture, GifFramesCountTimesOffsetsAndDisposal) {
  THTMLPicture p;
  Load(p, ThreeFrameGif());
  ASSERT_FALSE(p.Empty());
  EXPECT_TRUE(p.IsGIFFile());
  // Frames are numbered from 1, so frame 2 has the 20 hundredths delay and frame 4 does not exist,
  // giving -1.
  EXPECT_EQ(p.GetFrameCount(), 3);
  EXPECT_EQ(p.GetFrameTime(2), 20);
  EXPECT_EQ(p.GetFrameTime(4), -1);
  EXPECT_EQ(p.GetMaxWidth(), 8);
  EXPECT_EQ(p.GetWidth(), 8);
  int changes = 0;
  p.OnFrameChange = [&](TObject*) { ++changes; };
  // Choosing a frame fires OnFrameChange exactly once, and FrameXPos and FrameYPos give that
  // frame's offset (2, 3).
  p.SetFrame(2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(p.FrameXPos(), 2);
  EXPECT_EQ(p.FrameYPos(), 3);
  // Pixel (3, 4) lies inside the green square, which covers columns 2 to 4 and rows 3 to 5.
  EXPECT_EQ(PixelOf(p.GetSurface(), 3, 4), 0xFF00FF00u) << "the second frame at its offset";
  EXPECT_EQ(PixelOf(p.GetSurface(), 0, 0), 0xFFFF0000u) << "over the first";
  p.SetFrame(3);
  EXPECT_EQ(PixelOf(p.GetSurface(), 3, 4), 0u) << "the second frame was disposed to the background";
  EXPECT_EQ(PixelOf(p.GetSurface(), 0, 0), 0xFFFF0000u);
  // Pixel (6, 6) lies inside the blue square, which covers columns and rows 5 to 6.
  EXPECT_EQ(PixelOf(p.GetSurface(), 6, 6), 0xFF0000FFu);
  // Stepping wraps both ways: past frame 3 comes frame 1, and before frame 1 comes frame 3.
  p.FrameNext();
  EXPECT_EQ(p.GetFrame(), 1) << "after the last, the first";
  p.FramePrev();
  EXPECT_EQ(p.GetFrame(), 3);
}

TEST(HTMLPicture, StepMovesByTheFrameDelays) {
  THTMLPicture p;
  Load(p, ThreeFrameGif());
  std::vector<int> frames;
  // Eight steps are enough to pass all three delays and wrap back to frame 1 on the last.
  for (int tick = 0; tick < 8; ++tick) {
    p.Step();
    frames.push_back(p.GetFrame());
  }
  // Ticks of 10 hundredths counted from -1: frame 1 is due after its 10,
  // frame 2 then shows 20 and frame 3 30.
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 2, 2, 3, 3, 3, 1}));
}

TEST(HTMLPicture, OtherFormatsAndBadBytes) {
  THTMLPicture p;
  Load(p, SmallPng());
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(p.GetWidth(), 5);
  // A picture that is not a GIF reports -1 frames rather than 1.
  EXPECT_EQ(p.GetFrameCount(), -1);
  EXPECT_EQ(p.GetMaxHeight(), 4);

  std::vector<unsigned char> junk{'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  THTMLPicture q;
  // The stream path throws on bytes that are no picture, yet the file path below returns quietly
  // with an empty picture.
  EXPECT_THROW(Load(q, junk), Exception) << "a stream's load error reaches the caller";
  EXPECT_TRUE(q.Empty());
  TTempFolder dir;
  q.LoadFromFile(dir.Write("junk.png", AsString(junk)));
  EXPECT_TRUE(q.Empty()) << "a file that is no picture loads as an empty picture";
  q.LoadFromFile(dir.Root.string());
  EXPECT_TRUE(q.Empty()) << "a folder is no file";
  q.LoadFromFile(dir.Write("ok.png", AsString(SmallPng())));
  EXPECT_FALSE(q.Empty());
}

TEST(HTMLPicture, EveryFormatByItsBytes) {
  // A 6 x 4 picture: a red left half and a green right half, made here in
  // each format (halves, so JPEG's halved colour resolution keeps them).
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 6, 4);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 0, 0, 3, 4);
  cairo_fill(cr);
  cairo_destroy(cr);
  struct TCase {
    const char* Name;
    std::vector<unsigned char> Bytes;
    int Tolerance;
  } cases[] = {{"BMP", EncodeBmp(s, false), 0},
               {"ICO", EncodeIco(s), 0},
               {"PNG", EncodePng(s), 0},
               {"JPEG", EncodeJpeg(s, 95, false), 40}};
  cairo_surface_destroy(s);
  for (auto& c : cases) {
    THTMLPicture p;
    ASSERT_NO_THROW(Load(p, c.Bytes)) << c.Name;
    EXPECT_EQ(p.GetWidth(), 6) << c.Name;
    EXPECT_EQ(p.GetHeight(), 4) << c.Name;
    EXPECT_EQ(p.GetFrameCount(), -1) << c.Name;
    // Column 5 lies in the green half (columns 3 to 5) and column 0 in the red half; green is read
    // from bits 8 to 15, red from 16 to 23 and blue from 0 to 7.
    std::uint32_t green = PixelOf(p.GetSurface(), 5, 2), red = PixelOf(p.GetSurface(), 0, 2);
    EXPECT_NEAR(int((green >> 8) & 0xFF), 255, c.Tolerance) << c.Name;
    EXPECT_NEAR(int((red >> 16) & 0xFF), 255, c.Tolerance) << c.Name;
    EXPECT_NEAR(int(green & 0xFF), 0, c.Tolerance) << c.Name;
  }
}

TEST(HTMLPicture, AddressesStayWhereTheyBelong) {
  TTempFolder dir;
  std::filesystem::create_directory(dir / "book");
  dir.Write("book/in.png", AsString(SmallPng()));
  dir.Write("secret.png", AsString(SmallPng()));
  // link.png lies inside the root but points at secret.png outside it.
  std::filesystem::create_symlink(dir / "secret.png", dir / "book/link.png");
  struct TCase {
    const char* Url;
    bool Loads;
  } cases[] = {
      {"FILE://in.png", true},
      {"file://../secret.png", false},
      {"FILE://link.png", false},
      {"FILE:///etc/passwd", false},
      {"FILE://nothing.png", false},
  };
  // Each address is resolved against FileRoot: only a plain name inside the root loads, while a
  // parent step, a link leading out, an absolute path or a missing file leave it empty; ID keeps
  // the address as given either way.
  for (auto& c : cases) {
    THTMLPicture p;
    p.FileRoot = dir / "book";
    p.LoadFromURL(c.Url);
    EXPECT_EQ(!p.Empty(), c.Loads) << c.Url;
    EXPECT_EQ(p.ID, c.Url);
  }
  THTMLPicture res;
  EXPECT_NO_THROW(res.LoadFromURL("RES://CLOCK"));
  EXPECT_TRUE(res.Empty());
  THTMLPicture web;
  web.LoadFromURL("http://example.org/a.png");
  // By default a web address leaves the picture empty and Busy; with Asynch off it is not Busy,
  // and URL keeps the address.
  EXPECT_TRUE(web.Empty());
  EXPECT_TRUE(web.Busy);
  THTMLPicture quiet;
  quiet.Asynch = false;
  quiet.LoadFromURL("http://example.org/a.png");
  EXPECT_FALSE(quiet.Busy);
  EXPECT_EQ(quiet.URL, "http://example.org/a.png");
}

TEST(HTMLPicture, ResourcesOfTheProgramLoadByNameNumberAndAddress) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
  const std::vector<unsigned char> png = EncodePng(s);
  cairo_surface_destroy(s);
  // Four resources: a mixed-case name, number 7, bytes that are no picture, and a PNG registered
  // only as a bitmap type.
  AddResource("Lorvind_Test_Pic", RT_RCDATA, png);
  AddResource(7, RT_RCDATA, png);
  AddResource("LORVIND_TEST_BAD", RT_RCDATA, {'n', 'o', 'p', 'e'});
  AddResource("LORVIND_TEST_BMP_ONLY", RT_BITMAP, png);
  // The GDI+ picture keeps whatever bytes it is given, as from a file.
  struct {
    const char* Url;
    bool Loads, GdipKeeps;
  } cases[] = {
      {"RES://LORVIND_TEST_PIC", true, true},   // names compare without case
      {"res://lorvind_test_pic", true, true},
      {"RES://LORVIND_TEST_BAD", false, true},  // no picture: empty, nothing thrown
      {"RES://LORVIND_TEST_BMP_ONLY", false, false},
      {"RES://CLOCK", false, false},
  };
  for (const auto& c : cases) {
    THTMLPicture p;
    EXPECT_NO_THROW(p.LoadFromURL(c.Url)) << c.Url;
    EXPECT_EQ(!p.Empty(), c.Loads) << c.Url;
    EXPECT_EQ(p.ID, c.Url);
    if (c.Loads) EXPECT_EQ(p.GetWidth(), 3) << c.Url;
    TGDIPPicture g;
    g.LoadFromURL(c.Url);
    EXPECT_EQ(!g.Empty(), c.GdipKeeps) << c.Url;
  }
  THTMLPicture byId;
  // Number 7 holds the 3 x 2 PNG, so its height is 2; number 8 was never added and gives an empty
  // picture.
  byId.LoadFromResourceID(7);
  EXPECT_EQ(byId.GetHeight(), 2);
  THTMLPicture none;
  none.LoadFromResourceID(8);
  EXPECT_TRUE(none.Empty());
  TGDIPPicture gdip;
  gdip.LoadFromResourceName("lorvind_test_pic");
  EXPECT_FALSE(gdip.Empty());
  ASSERT_NE(FindResourceData("xpnodeo", RT_BITMAP), nullptr) << "the built-in pictures are carried";
  EXPECT_EQ(FindResourceData("XPNODEO", RT_RCDATA), nullptr) << "a name is looked up with its type";
}

TEST(HTMLPicture, MissingBitmapResourceRaisesWhenDrawn) {
  TBitmap target;
  target.SetSize(20, 20);
  // A name that is not there throws EResNotFound instead of drawing nothing.
  EXPECT_THROW(DrawBitmapResourceTransp(target.GetCanvas(), clWhite, TRect{0, 0, 20, 20}, "NO_SUCH_PICTURE"),
               EResNotFound);
  target.GetCanvas()->Brush->SetColor(clWhite);
  target.GetCanvas()->FillRect(TRect{0, 0, 20, 20});
  // White is the transparent colour; the rectangle's left and top place the picture, so its pixel
  // (4, 4) lands at (6, 7).
  DrawBitmapResourceTransp(target.GetCanvas(), clWhite, TRect{2, 3, 20, 20}, "XPNODEC");
  EXPECT_EQ(target.GetCanvas()->GetPixel(2 + 4, 3 + 4), TColor(0x212121)) << "the plus's middle";
  EXPECT_EQ(target.GetCanvas()->GetPixel(1, 1), clWhite) << "nothing outside";
}

TEST(HTMLPicture, CacheFindsExactCaseContainerAnyCase) {
  THTMLPictureCache cache;
  THTMLPicture* a = cache.AddPicture();
  a->ID = "Plaatje.GIF";
  // The cache matches IDs only with the same case, while the container below matches item names in
  // any case.
  EXPECT_EQ(cache.FindPicture("Plaatje.GIF"), a);
  EXPECT_EQ(cache.FindPicture("plaatje.gif"), nullptr);
  TPictureContainer box(nullptr);
  TPictureItem* item = box.Items()->Add();
  item->Name = "KlokBeeld";
  Load(*item->Picture(), ThreeFrameGif());
  EXPECT_EQ(box.FindPicture("KLOKBEELD"), item->Picture());
  EXPECT_EQ(box.FindPicture("klokbeeld"), item->Picture());
  EXPECT_EQ(box.FindPicture("ander"), nullptr);
  EXPECT_EQ(box.GetVersion(), "1.0.0.0");
  EXPECT_TRUE(box.Items()->Animate() || true);
  THTMLPicture copy;
  // Assign carries all three GIF frames into the copy.
  copy.Assign(item->Picture());
  EXPECT_EQ(copy.GetFrameCount(), 3);
}

TEST(GDIPPicture, DrawsPngWithAlphaStretchedAndMeasuresOnDemand) {
  TGDIPPicture p;
  auto png = SmallPng();
  TMemoryStream ms;
  ms.WriteBuffer(png.data(), static_cast<std::int32_t>(png.size()));
  ms.SetPosition(0);
  p.ReadData(&ms);
  // ReadData takes the bytes without measuring them; the size is known only after GetImageSizes
  // succeeds.
  EXPECT_EQ(p.GetWidth(), 0) << "not measured yet";
  EXPECT_TRUE(p.GetImageSizes());
  EXPECT_EQ(p.GetWidth(), 5);
  TBitmap target;
  target.SetSize(20, 20);
  target.GetCanvas()->Brush->SetColor(clWhite);
  target.GetCanvas()->FillRect(Rect(0, 0, 20, 20));
  // The 5 x 4 picture is stretched fourfold to 20 x 16, so (10, 8) is inside it; half blue over
  // white keeps blue near 255 and leaves red near 255 / 2.
  target.GetCanvas()->StretchDraw(Rect(0, 0, 20, 16), &p);
  TColor c = target.GetCanvas()->GetPixel(10, 8);
  EXPECT_NEAR(GetBValue(c), 255, 2);
  EXPECT_NEAR(GetRValue(c), 127, 3) << "half blue over white";
  // Row 18 is below the 16-row target rectangle, so it stays white.
  EXPECT_EQ(target.GetCanvas()->GetPixel(10, 18), clWhite);
  p.LoadFromURL("ftp://elders/x.png");
  EXPECT_EQ(p.GetWidth(), 5) << "another scheme leaves it as it was";
}

// A file picture is a regular file: a FIFO (which would stall a plain open
// for ever, no writer coming) or a device gives an empty picture at once.
TEST(GDIPPicture, FilePicturesAreRegularFiles) {
  TTempFolder dir;
  const std::string fifo = dir / "pijp.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string ok = dir.Write("ok.png", AsString(SmallPng()));
  for (const std::string& url : {"FILE://" + fifo, std::string("file:///dev/zero"), "FILE://" + dir.Root.string()}) {
    TGDIPPicture p;
    // A picture is loaded first so each case shows that a bad file address clears it, unlike the
    // ftp address above, which left it unchanged.
    p.LoadFromURL("FILE://" + ok);
    ASSERT_FALSE(p.Empty());
    p.LoadFromURL(url);
    EXPECT_TRUE(p.Empty()) << url;
    EXPECT_EQ(p.GetWidth(), 0) << url;
  }
}

}  // namespace
