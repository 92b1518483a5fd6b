// A full repaint of a 1920x1080 form holding 200 controls against plain
// Cairo drawing the same picture onto an image of the same size: once with
// simple tiles (each fills its face, frames it and writes its caption), once
// with the standard controls (buttons, check boxes, labels and edits, fifty
// of each). The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/Graphics.h"
#include "host/forms/StdCtrls.h"
#include "bench/ratio_reporter.h"

using namespace host;

namespace {

constexpr int kCols = 20, kRows = 10, kW = 96, kH = 108;

class TTile : public TCustomControl {
public:
  explicit TTile(TComponent* owner) : TCustomControl(owner) { ControlStyle |= csOpaque; }
  TColor Face = clWhite;
  long Paints = 0;

protected:
  void Paint() override {
    ++Paints;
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

// A borderless form filling a 1920x1080 screen of the headless display.
TForm* NewScreenForm() {
  UseHeadlessDisplay(1920, 1080 + 100);
  TForm* form = New<TForm>(nullptr);
  form->SetBorderStyle(bsNone);
  form->SetBounds(0, 0, 1920, 1080);
  form->SetColor(clBtnFace);
  return form;
}

// Shows the form, then repaints it whole, children included, per iteration.
// A repaint that skipped some controls would look fast for the wrong reason,
// so each tile's paints are counted against the iterations.
void RepaintWhileTimed(benchmark::State& state, TForm* form) {
  form->Show();
  Application->ProcessMessages();
  HWND h = form->Handle();
  std::vector<TTile*> tiles;
  for (int i = 0; i < form->ControlCount(); ++i)
    if (auto* t = dynamic_cast<TTile*>(form->Controls(i))) tiles.push_back(t);
  std::vector<long> before;
  for (TTile* t : tiles) before.push_back(t->Paints);
  for (auto _ : state) {
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  for (size_t i = 0; i < tiles.size(); ++i)
    if (tiles[i]->Paints - before[i] != static_cast<long>(state.iterations())) {
      state.SkipWithError("a tile was not repainted in every iteration");
      break;
    }
  Free(form);
}

void RepaintLorvind(benchmark::State& state) {
  TForm* form = NewScreenForm();
  for (int i = 0; i < kCols * kRows; ++i) {
    TTile* t = New<TTile>(form);
    t->Face = FaceOf(i);
    t->SetCaption("Regel " + std::to_string(i));
    t->SetBounds((i % kCols) * kW, (i / kCols) * kH, kW - 2, kH - 2);
    t->SetParent(form);
  }
  RepaintWhileTimed(state, form);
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

// ---- the standard controls ----

enum TKind { KButton, KCheck, KLabel, KEdit };
TKind KindOf(int i) { return static_cast<TKind>(i % 4); }
std::string CaptionOf(int i) { return "Keuze " + std::to_string(i); }
constexpr int KCtlW = 90, KCtlH[] = {28, 20, 20, 24};

void RepaintStandardLorvind(benchmark::State& state) {
  TForm* form = NewScreenForm();
  form->Font()->SetName("Arial");
  form->Font()->SetHeight(-12);
  for (int i = 0; i < kCols * kRows; ++i) {
    int x = (i % kCols) * kW, y = (i / kCols) * kH, h = KCtlH[KindOf(i)];
    TControl* c = nullptr;
    switch (KindOf(i)) {
      case KButton: c = New<TButton>(form); break;
      case KCheck: {
        auto* cb = New<TCheckBox>(form);
        cb->SetChecked(i % 8 == 1);
        c = cb;
        break;
      }
      case KLabel: {
        auto* l = New<TLabel>(form);
        l->SetAutoSize(false);
        c = l;
        break;
      }
      case KEdit: c = New<TEdit>(form); break;
    }
    c->SetBounds(x, y, KCtlW, h);
    c->SetParent(form);
    c->SetCaption(CaptionOf(i));
  }
  RepaintWhileTimed(state, form);
}
BENCHMARK(RepaintStandardLorvind)->Unit(benchmark::kMillisecond);

void SetRgb(cairo_t* cr, int r, int g, int b) { cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0); }

void FillBox(cairo_t* cr, int x, int y, int w, int h) {
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// Two pixel wide bevel: outer and inner ring, each a light top-left and a
// dark bottom-right pair of lines, as the classic scheme draws buttons and
// sunken boxes.
void Bevel(cairo_t* cr, int x, int y, int w, int h, bool raised) {
  const int light[2][3] = {{255, 255, 255}, {212, 208, 200}}, dark[2][3] = {{64, 64, 64}, {128, 128, 128}};
  for (int ring = 0; ring < 2; ++ring) {
    const int* tl = raised ? light[ring] : dark[1 - ring];
    const int* br = raised ? dark[ring] : light[ring];
    int l = x + ring, t = y + ring, r = x + w - ring, b = y + h - ring;
    SetRgb(cr, tl[0], tl[1], tl[2]);
    FillBox(cr, l, t, r - l - 1, 1);
    FillBox(cr, l, t, 1, b - t - 1);
    SetRgb(cr, br[0], br[1], br[2]);
    FillBox(cr, l, b - 1, r - l, 1);
    FillBox(cr, r - 1, t, 1, b - t);
  }
}

void RepaintStandardCairo(benchmark::State& state) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1920, 1080);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
  for (auto _ : state) {
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, fo);
    cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    SetRgb(cr, 212, 208, 200);
    cairo_paint(cr);
    for (int i = 0; i < kCols * kRows; ++i) {
      int x = (i % kCols) * kW, y = (i / kCols) * kH, h = KCtlH[KindOf(i)];
      std::string text = CaptionOf(i);
      double tx = x, ty = y + (h - fe.height) / 2 + fe.ascent;
      switch (KindOf(i)) {
        case KButton: {
          SetRgb(cr, 212, 208, 200);
          FillBox(cr, x, y, KCtlW, h);
          Bevel(cr, x, y, KCtlW, h, true);
          cairo_text_extents_t te;
          cairo_text_extents(cr, text.c_str(), &te);
          tx = x + (KCtlW - te.x_advance) / 2;
          break;
        }
        case KCheck: {
          SetRgb(cr, 212, 208, 200);
          FillBox(cr, x, y, KCtlW, h);
          int by = y + (h - 13) / 2;
          Bevel(cr, x, by, 13, 13, false);
          SetRgb(cr, 255, 255, 255);
          FillBox(cr, x + 2, by + 2, 9, 9);
          if (i % 8 == 1) {
            SetRgb(cr, 0, 0, 0);
            for (int k = 0; k < 7; ++k) FillBox(cr, x + 3 + k, by + 5 + (k < 3 ? k : 4 - k), 1, 3);
          }
          tx = x + 17;
          break;
        }
        case KLabel:
          SetRgb(cr, 212, 208, 200);
          FillBox(cr, x, y, KCtlW, h);
          ty = y + fe.ascent;
          break;
        case KEdit:
          Bevel(cr, x, y, KCtlW, h, false);
          SetRgb(cr, 255, 255, 255);
          FillBox(cr, x + 2, y + 2, KCtlW - 4, h - 4);
          tx = x + 4;
          break;
      }
      SetRgb(cr, 0, 0, 0);
      cairo_move_to(cr, tx, static_cast<int>(ty));
      cairo_show_text(cr, text.c_str());
    }
    cairo_destroy(cr);
    cairo_surface_flush(s);
  }
  cairo_font_options_destroy(fo);
  cairo_surface_destroy(s);
}
BENCHMARK(RepaintStandardCairo)->Unit(benchmark::kMillisecond);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Times["RepaintLorvind"], peer = reporter.Times["RepaintCairo"];
  if (ours > 0 && peer > 0) std::printf("form repaint, tiles: lorvind / cairo = %.2f\n", ours / peer);
  ours = reporter.Times["RepaintStandardLorvind"], peer = reporter.Times["RepaintStandardCairo"];
  if (ours > 0 && peer > 0) std::printf("form repaint, standard controls: lorvind / cairo = %.2f\n", ours / peer);
  return 0;
}
