// A 160 px analogue-clock-like frame (face with a radial blend, 60 ticks,
// three hands as filled figures, a centre cap and an "AM" caption) drawn
// through the GDI+ object layer onto a DC, against the same drawing made
// with Cairo directly on an image of the same size. The ratio is printed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "bench/ratio_reporter.h"
#include "controls/common/lorgdip.h"

namespace {

using namespace common;
constexpr int KSize = 160;
constexpr double KPi = 3.14159265358979323846;

void ClockLayer(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, KSize, KSize);
  host::HDC dc = host::CreateSurfaceDC(s);
  const float c = KSize / 2.0f, r = c - 4;
  for (auto _ : state) {
    TGPGraphics g(dc);
    g.SetSmoothingMode(4);
    TGPSolidBrush back(MakeColor(255, 255, 255));
    g.FillRectangle(&back, 0.0f, 0.0f, float(KSize), float(KSize));
    TGPGraphicsPath face;
    face.AddEllipse(c - r, c - r, 2 * r, 2 * r);
    TGPPathGradientBrush blend(&face);
    blend.SetCenterColor(MakeColor(255, 255, 255));
    ARGB rim = MakeColor(200, 210, 230);
    int n = 1;
    blend.SetSurroundColors(&rim, n);
    g.FillPath(&blend, &face);
    TGPPen rimPen(MakeColor(60, 60, 90), 2);
    g.DrawEllipse(&rimPen, c - r, c - r, 2 * r, 2 * r);
    TGPPen tick(MakeColor(40, 40, 40), 1), hour(MakeColor(20, 20, 20), 3);
    for (int i = 0; i < 60; ++i) {
      double a = i * 6 * KPi / 180;
      float inner = i % 5 ? r - 6 : r - 12;
      g.DrawLine(i % 5 ? &tick : &hour, float(c + inner * std::sin(a)), float(c - inner * std::cos(a)),
                 float(c + (r - 2) * std::sin(a)), float(c - (r - 2) * std::cos(a)));
    }
    struct THand { double Deg, Len, Width; ARGB Color; } hands[] = {
        {300, r * 0.5, 5, MakeColor(20, 20, 60)}, {72, r * 0.75, 3, MakeColor(20, 20, 60)},
        {200, r * 0.85, 1.5, MakeColor(200, 0, 0)}};
    for (auto& h : hands) {
      double a = h.Deg * KPi / 180, sx = std::sin(a), cy = std::cos(a);
      TGPPointF pts[4] = {{float(c - cy * h.Width), float(c - sx * h.Width)},
                          {float(c + sx * h.Len), float(c - cy * h.Len)},
                          {float(c + cy * h.Width), float(c + sx * h.Width)},
                          {float(c - sx * 10), float(c + cy * 10)}};
      TGPGraphicsPath p;
      p.AddPolygon(pts, 4);
      TGPSolidBrush b(h.Color);
      g.FillPath(&b, &p);
    }
    TGPSolidBrush cap(MakeColor(200, 0, 0));
    g.FillEllipse(&cap, c - 4, c - 4, 8.0f, 8.0f);
    TGPFontFamily fam("Arial");
    TGPFont font(&fam, 11, 0, UnitPixel);
    TGPStringFormat fmt;
    fmt.SetAlignment(StringAlignmentCenter);
    TGPSolidBrush ink(MakeColor(0, 0, 0));
    g.DrawString("AM", -1, &font, MakeRect(c - 20, c + 22, 40, 16), &fmt, &ink);
    cairo_surface_flush(s);
  }
  host::DeleteDC(dc);
  cairo_surface_destroy(s);
}
BENCHMARK(ClockLayer)->Unit(benchmark::kMicrosecond);

void ClockCairo(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, KSize, KSize);
  const double c = KSize / 2.0, r = c - 4;
  for (auto _ : state) {
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, 0.5, 0.5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_pattern_t* blend = cairo_pattern_create_radial(c, c, 0, c, c, r);
    cairo_pattern_add_color_stop_rgb(blend, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(blend, 1, 200 / 255.0, 210 / 255.0, 230 / 255.0);
    cairo_arc(cr, c, c, r, 0, 2 * KPi);
    cairo_set_source(cr, blend);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(blend);
    cairo_set_source_rgb(cr, 60 / 255.0, 60 / 255.0, 90 / 255.0);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 60; ++i) {
      double a = i * 6 * KPi / 180, inner = i % 5 ? r - 6 : r - 12;
      cairo_move_to(cr, c + inner * std::sin(a), c - inner * std::cos(a));
      cairo_line_to(cr, c + (r - 2) * std::sin(a), c - (r - 2) * std::cos(a));
      cairo_set_line_width(cr, i % 5 ? 1 : 3);
      cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
      cairo_stroke(cr);
    }
    struct THand { double Deg, Len, Width, R, G, B; } hands[] = {
        {300, r * 0.5, 5, 0.08, 0.08, 0.24}, {72, r * 0.75, 3, 0.08, 0.08, 0.24}, {200, r * 0.85, 1.5, 0.8, 0, 0}};
    for (auto& h : hands) {
      double a = h.Deg * KPi / 180, sx = std::sin(a), cy = std::cos(a);
      cairo_move_to(cr, c - cy * h.Width, c - sx * h.Width);
      cairo_line_to(cr, c + sx * h.Len, c - cy * h.Len);
      cairo_line_to(cr, c + cy * h.Width, c + sx * h.Width);
      cairo_line_to(cr, c - sx * 10, c + cy * 10);
      cairo_close_path(cr);
      cairo_set_source_rgb(cr, h.R, h.G, h.B);
      cairo_fill(cr);
    }
    cairo_arc(cr, c, c, 4, 0, 2 * KPi);
    cairo_set_source_rgb(cr, 0.8, 0, 0);
    cairo_fill(cr);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_text_extents_t te;
    cairo_text_extents(cr, "AM", &te);
    cairo_move_to(cr, c - te.x_advance / 2, c + 22 + 10);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_show_text(cr, "AM");
    cairo_destroy(cr);
    cairo_surface_flush(s);
  }
  cairo_surface_destroy(s);
}
BENCHMARK(ClockCairo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Times["ClockLayer"], peer = reporter.Times["ClockCairo"];
  if (ours > 0 && peer > 0) std::printf("clock frame: lorvind GDI+ layer / cairo = %.2f\n", ours / peer);
  return 0;
}
