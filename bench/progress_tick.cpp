// One tick of a 77 px circular progress indicator on a form: the timer's
// step, the invalidation of the segment's half or quarter and the repaint
// (the form's background there, then the 12 antialiased pies about the empty
// centre) against Cairo drawing the same background and 12 pies, clipped to
// the same part, directly on an image. The ratio is printed.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdio>

#include "bench/ratio_reporter.h"
#include "controls/edit/lorcircularprogress.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;

namespace {

constexpr int kSize = 77;
constexpr double kPi = 3.14159265358979323846;

void TickLorvind(benchmark::State& state) {
  UseHeadlessDisplay(400, 300);
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 120, 120);
  form->SetColor(clBtnFace);
  auto* p = New<edit::TLorCircularProgress>(form);
  p->SetBounds(20, 20, kSize, kSize);
  p->SetParent(form);
  p->SetPosition(50);
  form->Show();
  Application->ProcessMessages();
  HWND h = form->Handle();
  for (auto _ : state) {
    p->Timer()->OnTimer(p->Timer());
    UpdateWindow(h);
  }
  Free(form);
}
BENCHMARK(TickLorvind)->Unit(benchmark::kMicrosecond);

void TickCairo(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 120, 120);
  const double x = 20, y = 20, w = kSize, h = kSize, cx = x + w / 2, cy = y + h / 2;
  const double sweep = 24 * kPi / 180;
  int current = 0;
  for (auto _ : state) {
    current = current % 12 + 1;
    cairo_t* cr = cairo_create(s);
    // The half or quarter a tick repaints, as the control chooses it.
    const int hw = kSize / 2, hh = kSize / 2;
    struct { int L, T, R, B; } part;
    switch (current) {
      case 1: part = {0, 0, kSize, hh}; break;
      case 2: case 3: part = {hw, 0, kSize, hh}; break;
      case 4: part = {hw, 0, kSize, kSize}; break;
      case 5: case 6: part = {hw, hh, kSize, kSize}; break;
      case 7: part = {0, hh, kSize, kSize}; break;
      case 8: case 9: part = {0, hh, hw + 4, kSize}; break;
      case 10: part = {0, 0, hw, kSize}; break;
      default: part = {0, 0, hw, hh + 4}; break;
    }
    cairo_rectangle(cr, x + part.L, y + part.T, part.R - part.L, part.B - part.T);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 212 / 255.0, 208 / 255.0, 200 / 255.0);
    cairo_paint(cr);
    // Everything but the inner circle.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, x, y, w, h);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, (w - 14 * w / 30) / 2, (h - 14 * h / 30) / 2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    for (int i = 1; i <= 12; ++i) {
      double a = (i * 30 - 120) * kPi / 180;
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, w / 2, h / 2);
      cairo_move_to(cr, 0, 0);
      cairo_arc(cr, 0, 0, 1, a, a + sweep);
      cairo_close_path(cr);
      cairo_restore(cr);
      if (i == current) cairo_set_source_rgb(cr, 0, 0, 160 / 255.0);
      else if (i < current) cairo_set_source_rgb(cr, 1, 159 / 255.0, 159 / 255.0);
      else cairo_set_source_rgb(cr, 0.75, 0.75, 0.75);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
  }
  cairo_surface_destroy(s);
}
BENCHMARK(TickCairo)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Times["TickLorvind"], peer = reporter.Times["TickCairo"];
  if (ours > 0 && peer > 0) std::printf("progress tick: lorvind / cairo = %.2f\n", ours / peer);
  return 0;
}
