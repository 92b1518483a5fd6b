// A full repaint of a 1920x1080 form holding 200 controls (each fills its
// face, frames it and writes its caption) against plain Cairo drawing the
// same picture onto an image of the same size. The ratio is printed at the
// end.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>

#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"

using namespace host;

namespace {

constexpr int kCols = 20, kRows = 10, kW = 96, kH = 108;

class TTile : public TCustomControl {
public:
  explicit TTile(TComponent* owner) : TCustomControl(owner) { ControlStyle |= csOpaque; }
  TColor Face = clWhite;

protected:
  void Paint() override {
    TCanvas* c = Canvas();
    TRect r = ClientRect();
    c->Brush->SetColor(Face);
    c->FillRect(r);
    c->Brush->SetColor(clBlack);
    c->FrameRect(r);
    c->Brush->SetStyle(bsClear);
    c->TextOut(6, 6, Caption());
  }
};

TColor FaceOf(int i) { return static_cast<TColor>(0x404040 + (i * 0x010305) % 0xBFBFBF); }

void RepaintLorvind(benchmark::State& state) {
  UseHeadlessDisplay(1920, 1080 + 100);
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1920, 1080);
  form->SetColor(clBtnFace);
  for (int i = 0; i < kCols * kRows; ++i) {
    TTile* t = New<TTile>(form);
    t->Face = FaceOf(i);
    t->SetCaption("Regel " + std::to_string(i));
    t->SetBounds((i % kCols) * kW, (i / kCols) * kH, kW - 2, kH - 2);
    t->SetParent(form);
  }
  form->Show();
  Application->ProcessMessages();
  HWND h = form->Handle();
  for (auto _ : state) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  Free(form);
}
BENCHMARK(RepaintLorvind)->Unit(benchmark::kMillisecond);

void RepaintCairo(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, fo);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < kCols * kRows; ++i) {
      int x = (i % kCols) * kW, y = (i / kCols) * kH;
      TColor f = FaceOf(i);
      cairo_set_source_rgb(cr, (f & 0xFF) / 255.0, ((f >> 8) & 0xFF) / 255.0, ((f >> 16) & 0xFF) / 255.0);
      cairo_rectangle(cr, x, y, kW - 2, kH - 2);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, x + 0.5, y + 0.5, kW - 3, kH - 3);
      cairo_stroke(cr);
      std::string text = "Regel " + std::to_string(i);
      cairo_move_to(cr, x + 6, y + 6 + 11);
      cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
  }
  cairo_font_options_destroy(fo);
  cairo_surface_destroy(s);
}
BENCHMARK(RepaintCairo)->Unit(benchmark::kMillisecond);

class TRatioReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) Times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Times["RepaintLorvind"], peer = reporter.Times["RepaintCairo"];
  if (ours > 0 && peer > 0) std::printf("form repaint: lorvind / cairo = %.2f\n", ours / peer);
  return 0;
}
