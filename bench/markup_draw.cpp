// 10,000 draws and 10,000 measures of typical cell markup (bold, a colour,
// a link, a line break) through HTMLDrawEx on a bitmap canvas, against
// Pango parsing the same texts as Pango markup (pango_layout_set_markup)
// and drawing or measuring them with the same face and size. The ratios are
// printed at the end.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "controls/common/htmlengine.h"

namespace {

using namespace host;

constexpr int KCalls = 10000, KWidth = 800, KHeight = 600, KCellW = 220, KCellH = 40;

struct TTexts {
  std::vector<std::string> Ours, Pango;
};

// The same content in both languages: ours as a grid cell holds it, Pango's
// as its markup writes it.
TTexts Texts() {
  TTexts t;
  for (int i = 0; i < 500; ++i) {
    std::string n = std::to_string(i * 37 % 9973);
    t.Ours.push_back("<b>Boek " + n + "</b> is <font color=\"clRed\">nieuw</font><br><a href=\"x" + n +
                     "\">meer lezen</a> &amp; bewaren");
    t.Pango.push_back("<b>Boek " + n + "</b> is <span foreground=\"red\">nieuw</span>\n<span foreground=\"blue\" "
                      "underline=\"single\">meer lezen</span> &amp; bewaren");
  }
  return t;
}

TRect CellAt(int i) {
  int x = (i * 97) % (KWidth - KCellW), y = (i * 13) % (KHeight - KCellH);
  return TRect{x, y, x + KCellW, y + KCellH};
}

bool Html(TCanvas* c, const std::string& text, const TRect& r, bool measure) {
  AnsiString anchor, stripped, focused, title, ident, value, kind;
  int x = 0, y = 0, count = 0, number = -1;
  TRect ar{}, cr{};
  return common::HTMLDrawEx(c, text, r, nullptr, -1, -1, -1, -1, 2, false, measure, false, false, true, false, true,
                            false, 1.0, clBlue, clNone, clNone, clGray, anchor, stripped, focused, title, x, y, count,
                            number, ar, cr, ident, value, kind, nullptr, nullptr, nullptr);
}

void Run(benchmark::State& state, bool measure) {
  TTexts t = Texts();
  TBitmap b;
  b.SetSize(KWidth, KHeight);
  TCanvas* c = b.GetCanvas();
  c->Font->SetName("Arial");
  c->Font->SetHeight(-13);
  for (auto _ : state) {
    for (int i = 0; i < KCalls; ++i) Html(c, t.Ours[size_t(i) % t.Ours.size()], CellAt(i), measure);
  }
}
void MarkupDraw(benchmark::State& s) { Run(s, false); }
void MarkupMeasure(benchmark::State& s) { Run(s, true); }
BENCHMARK(MarkupDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(MarkupMeasure)->Unit(benchmark::kMillisecond);

void RunPango(benchmark::State& state, bool measure) {
  TTexts t = Texts();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, KWidth, KHeight);
  cairo_t* cr = cairo_create(s);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* fd = pango_font_description_from_string("Liberation Sans");
  pango_font_description_set_absolute_size(fd, 13 * PANGO_SCALE);
  pango_layout_set_font_description(layout, fd);
  pango_layout_set_width(layout, KCellW * PANGO_SCALE);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  int w = 0, h = 0;
  for (auto _ : state) {
    for (int i = 0; i < KCalls; ++i) {
      const std::string& m = t.Pango[size_t(i) % t.Pango.size()];
      pango_layout_set_markup(layout, m.data(), int(m.size()));
      if (measure) {
        pango_layout_get_pixel_size(layout, &w, &h);
      } else {
        TRect r = CellAt(i);
        cairo_save(cr);
        cairo_rectangle(cr, r.Left, r.Top, r.Width(), r.Height());
        cairo_clip(cr);
        cairo_move_to(cr, r.Left + 1, r.Top);
        pango_cairo_show_layout(cr, layout);
        cairo_restore(cr);
      }
    }
    cairo_surface_flush(s);
  }
  benchmark::DoNotOptimize(w + h);
  pango_font_description_free(fd);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}
void PangoDraw(benchmark::State& s) { RunPango(s, false); }
void PangoMeasure(benchmark::State& s) { RunPango(s, true); }
BENCHMARK(PangoDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(PangoMeasure)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Times;
  if (t["MarkupDraw"] > 0 && t["PangoDraw"] > 0)
    std::printf("markup draw: lorvind / pango = %.2f\n", t["MarkupDraw"] / t["PangoDraw"]);
  if (t["MarkupMeasure"] > 0 && t["PangoMeasure"] > 0)
    std::printf("markup measure: lorvind / pango = %.2f\n", t["MarkupMeasure"] / t["PangoMeasure"]);
  return 0;
}
