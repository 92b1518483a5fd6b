// 100,000 short strings drawn through the GDI layer (TextOutA with a 1252
// font, grey-antialiased glyphs, hinted metrics) against plain Cairo drawing
// the same strings with the same face, size and font options onto an image
// of the same size. The ratio is printed at the end.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/gdi/gdi.h"
#include "bench/ratio_reporter.h"

namespace {

using namespace host;

constexpr int KStrings = 100000, KWidth = 800, KHeight = 600;

// Cell texts as a list or grid shows them.
std::vector<std::string> Texts() {
  std::vector<std::string> t;
  for (int i = 0; i < 1000; ++i) t.push_back("Item " + std::to_string(i * 37 % 9973) + (i % 3 ? " ok" : " boek"));
  return t;
}

void TextGdi(benchmark::State& state) {
  auto texts = Texts();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, KWidth, KHeight);
  HDC dc = CreateSurfaceDC(s);
  LOGFONTA lf;
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Arial");
  HGDIOBJ old = SelectObject(dc, CreateFontIndirectA(&lf));
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : state) {
    for (int i = 0; i < KStrings; ++i) {
      const std::string& t = texts[static_cast<size_t>(i) % texts.size()];
      TextOutA(dc, (i * 97) % (KWidth - 100), (i * 13) % (KHeight - 16), t.data(), static_cast<int>(t.size()));
    }
    cairo_surface_flush(s);
  }
  DeleteObject(SelectObject(dc, old));
  DeleteDC(dc);
  cairo_surface_destroy(s);
}
BENCHMARK(TextGdi)->Unit(benchmark::kMillisecond);

void TextCairo(benchmark::State& state) {
  auto texts = Texts();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, KWidth, KHeight);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, fo);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  for (auto _ : state) {
    for (int i = 0; i < KStrings; ++i) {
      const std::string& t = texts[static_cast<size_t>(i) % texts.size()];
      cairo_move_to(cr, (i * 97) % (KWidth - 100), (i * 13) % (KHeight - 16) + fe.ascent);
      cairo_show_text(cr, t.c_str());
    }
    cairo_surface_flush(s);
  }
  cairo_font_options_destroy(fo);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
BENCHMARK(TextCairo)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Times["TextGdi"], peer = reporter.Times["TextCairo"];
  if (ours > 0 && peer > 0) std::printf("text drawing: lorvind / cairo = %.2f\n", ours / peer);
  return 0;
}
