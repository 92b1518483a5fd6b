// Decoding a picture through the library (THTMLPicture over the host
// decoders) against the peer library read directly: a 64-frame 200 x 150
// animated GIF against giflib's DGifSlurp and a 640 x 480 RGBA PNG against
// libpng's simplified reader. Ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/ratio_reporter.h"
#include "controls/common/picturecontainer.h"
#include "host/gdi/imagecodecs.h"
#include "tests/host/gdi/gif_maker.h"

namespace {

std::vector<unsigned char> MakeAnimation() {
  std::vector<GifColorType> pal;
  for (int i = 0; i < 256; ++i)
    pal.push_back(GifColorType{GifByteType(i), GifByteType(255 - i), GifByteType(i * 7)});
  std::vector<testgif::TFrame> frames;
  for (int k = 0; k < 64; ++k) {
    testgif::TFrame f;
    f.Left = (k * 3) % 50;
    f.Top = (k * 5) % 40;
    f.Width = 150;
    f.Height = 110;
    for (int y = 0; y < f.Height; ++y)
      for (int x = 0; x < f.Width; ++x) f.Pixels.push_back(GifByteType((x / 4 + y / 3 + k) & 0xFF));
    f.DelayCs = 5;
    f.Disposal = k % 3 == 0 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    frames.push_back(std::move(f));
  }
  return testgif::MakeGif(200, 150, pal, frames);
}

std::vector<unsigned char> MakePng() {
  const int w = 640, h = 480;
  std::vector<unsigned char> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      px.push_back((unsigned char)(x ^ y));
      px.push_back((unsigned char)(x * 3));
      px.push_back((unsigned char)(y * 5));
      px.push_back((unsigned char)((x + y) | 0x80));
    }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr);
  std::vector<unsigned char> out(size);
  png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// The bytes wait in a stream, as a picture's bytes reach the library; the
// picture copies them (it keeps its file) and decodes.
void LoadPicture(host::TMemoryStream& ms) {
  ms.SetPosition(0);
  common::THTMLPicture p;
  p.LoadFromStream(ms);
  benchmark::DoNotOptimize(p.GetSurface());
}

host::TMemoryStream* StreamOf(const std::vector<unsigned char>& bytes) {
  auto* ms = new host::TMemoryStream;
  ms->WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  return ms;
}

void GifLibrary(benchmark::State& state) {
  std::unique_ptr<host::TMemoryStream> ms(StreamOf(MakeAnimation()));
  for (auto _ : state) LoadPicture(*ms);
}
BENCHMARK(GifLibrary)->Unit(benchmark::kMillisecond);

// The peer: giflib decoding every frame, then the frames composed onto the
// screen in 32-bit pixels as any user of giflib must do to show them.
void GifPeer(benchmark::State& state) {
  auto gif = MakeAnimation();
  for (auto _ : state) {
    struct TSrc { const std::vector<unsigned char>* D; size_t At; } src{&gif, 0};
    int err = 0;
    GifFileType* g = DGifOpen(&src, [](GifFileType* f, GifByteType* b, int n) {
      auto* s = static_cast<TSrc*>(f->UserData);
      int k = int(std::min<size_t>(size_t(n), s->D->size() - s->At));
      std::memcpy(b, s->D->data() + s->At, size_t(k));
      s->At += size_t(k);
      return k;
    }, &err);
    DGifSlurp(g);
    std::vector<std::uint32_t> screen(size_t(g->SWidth) * g->SHeight, 0);
    std::vector<std::vector<std::uint32_t>> frames;
    for (int i = 0; i < g->ImageCount; ++i) {
      const SavedImage& img = g->SavedImages[i];
      const ColorMapObject* map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : g->SColorMap;
      for (int y = 0; y < img.ImageDesc.Height; ++y)
        for (int x = 0; x < img.ImageDesc.Width; ++x) {
          GifColorType c = map->Colors[img.RasterBits[y * img.ImageDesc.Width + x]];
          screen[size_t(img.ImageDesc.Top + y) * g->SWidth + img.ImageDesc.Left + x] =
              0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
        }
      frames.push_back(screen);
    }
    benchmark::DoNotOptimize(frames.data());
    DGifCloseFile(g, &err);
  }
}
BENCHMARK(GifPeer)->Unit(benchmark::kMillisecond);

void PngLibrary(benchmark::State& state) {
  std::unique_ptr<host::TMemoryStream> ms(StreamOf(MakePng()));
  for (auto _ : state) LoadPicture(*ms);
}
BENCHMARK(PngLibrary)->Unit(benchmark::kMillisecond);

void PngPeer(benchmark::State& state) {
  auto png = MakePng();
  for (auto _ : state) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&img, png.data(), png.size());
    img.format = PNG_FORMAT_BGRA;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
    png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr);
    benchmark::DoNotOptimize(buf.data());
  }
}
BENCHMARK(PngPeer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Times;
  if (t["GifLibrary"] > 0 && t["GifPeer"] > 0)
    std::printf("GIF decode: lorvind / giflib = %.2f\n", t["GifLibrary"] / t["GifPeer"]);
  if (t["PngLibrary"] > 0 && t["PngPeer"] > 0)
    std::printf("PNG decode: lorvind / libpng = %.2f\n", t["PngLibrary"] / t["PngPeer"]);
  return 0;
}
