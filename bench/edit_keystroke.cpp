// A keystroke and its repaint in a TLorEdit whose value holds 100 or 10,000
// characters, against plain Cairo drawing the visible part of the same text
// onto an image of the edit's size. Each iteration types a character at the
// end and takes it back with Backspace, repainting after each key, so the
// value keeps its length; the peer draws twice per iteration too. Printed:
// each ratio, and how the 10,000-character cost compares with the 100.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "controls/edit/loredit.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;

namespace {

constexpr int kW = 300, kH = 28;

std::string Value(int n) {
  std::string s;
  for (int i = 0; s.size() < size_t(n); ++i) s += "woord" + std::to_string(i % 97) + " ";
  s.resize(size_t(n));
  return s;
}

void KeystrokeLorvind(benchmark::State& state) {
  UseHeadlessDisplay(800, 600);
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 100);
  form->Font()->SetName("Arial");
  form->Font()->SetHeight(-16);
  auto* e = New<edit::TLorEdit>(form);
  e->SetBounds(10, 10, kW, kH);
  e->SetParent(form);
  form->Show();
  Application->ProcessMessages();
  e->SetFocus();
  e->SetText(Value(static_cast<int>(state.range(0))));
  SendMessage(e->Handle(), EM_SETSEL, e->GetTextLen(), e->GetTextLen());
  HWND h = e->Handle();
  UpdateWindow(h);
  for (auto _ : state) {
    SendMessage(h, WM_CHAR, 'x', 0);
    UpdateWindow(h);
    SendMessage(h, WM_CHAR, VK_BACK, 0);
    UpdateWindow(h);
  }
  if (e->GetTextLen() != state.range(0)) state.SkipWithError("the value changed its length");
  Free(form);
}
BENCHMARK(KeystrokeLorvind)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The visible tail of the value, as an edit scrolled to its end shows it.
void KeystrokeCairo(benchmark::State& state) {
  std::string value = Value(static_cast<int>(state.range(0)));
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kW, kH);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      std::string shown = value + (k == 0 ? "x" : "");
      cairo_t* cr = cairo_create(s);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      cairo_set_font_options(cr, fo);
      cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
      cairo_set_font_size(cr, 16);
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      // Only what fits shows: about one character per 6 pixels, from the end.
      size_t fit = std::min(shown.size(), size_t(kW / 6));
      std::string tail = shown.substr(shown.size() - fit);
      cairo_text_extents_t te;
      cairo_text_extents(cr, tail.c_str(), &te);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, kW - 4 - te.x_advance, 20);
      cairo_show_text(cr, tail.c_str());
      cairo_destroy(cr);
      cairo_surface_flush(s);
    }
  }
  cairo_font_options_destroy(fo);
  cairo_surface_destroy(s);
}
BENCHMARK(KeystrokeCairo)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"100", "10000"}) {
    double ours = reporter.Times[std::string("KeystrokeLorvind/") + n];
    double peer = reporter.Times[std::string("KeystrokeCairo/") + n];
    if (ours > 0 && peer > 0) std::printf("keystroke and repaint, %s characters: lorvind / cairo = %.2f\n", n, ours / peer);
  }
  double small = reporter.Times["KeystrokeLorvind/100"], big = reporter.Times["KeystrokeLorvind/10000"];
  if (small > 0 && big > 0) std::printf("keystroke and repaint: 10,000 / 100 characters = %.2f\n", big / small);
  return 0;
}
