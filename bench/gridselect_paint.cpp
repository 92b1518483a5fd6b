// A grid of 200,000 rows with a disjunct row selection of 100,000 rows (every
// other row), scrolled to its end:
//   repaint     a full repaint with the selection   vs  the same repaint with
//                                                       no row selected
//   lookup      HasValue on the selection list      vs  the plain list walk
//               (the former lookup), for the cells of one screen
// The painter asks the selection once per painted cell, so a lookup that
// walks the list makes a repaint cost cells x selected rows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TIntList;
using grid::TZidAdorezErav;

namespace {

constexpr int kRows = 200000, kCols = 6, kSelected = 100000;
// The normal cells a 620 x 440 grid paints at the default row height.
constexpr int kCellsOnScreen = 18 * kCols;

template <class F>
double Seconds(F f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double gPaint[2], gLookup[2];

void Repaint(benchmark::State& state) {
  const bool selected = state.range(0) != 0;
  THeadlessDisplay* D = &UseHeadlessDisplay();
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(0, 0, 640, 480);
  auto* g = New<TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetBounds(0, 0, 620, 440);
  g->SetColCount(kCols);
  g->SetRowCount(kRows);
  g->MouseActions()->SetDisjunctRowSelect(true);
  if (selected)
    for (int r = 1; r < kRows && g->SelectedRowCount() < kSelected; r += 2) g->SetRowSelect(r, true);
  g->SetTopRow(kRows - 1);
  form->Show();
  D->Flush();
  for (auto _ : state) {
    double t = Seconds([&] {
      g->Invalidate();
      D->Flush();
    });
    state.SetIterationTime(t);
    double& best = gPaint[selected ? 1 : 0];
    best = best == 0 ? t : std::min(best, t);
  }
  Free(form);
  Application->Clear();
}

void Lookup(benchmark::State& state) {
  const bool walk = state.range(0) != 0;
  TIntList list(0, 0);
  for (int r = 1; list.Count() < kSelected; r += 2) list.Add(r);
  int hits = 0;
  for (auto _ : state) {
    double t = Seconds([&] {
      // The rows at the end of the grid: the longest walk.
      for (int i = 0; i < kCellsOnScreen; ++i) {
        const int row = kRows - 1 - i / kCols;
        hits += walk ? list.IndexOf(reinterpret_cast<void*>(static_cast<std::intptr_t>(row))) >= 0
                     : list.HasValue(row);
      }
    });
    state.SetIterationTime(t);
    double& best = gLookup[walk ? 1 : 0];
    best = best == 0 ? t : std::min(best, t);
  }
  benchmark::DoNotOptimize(hits);
}

}  // namespace

BENCHMARK(Repaint)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Lookup)->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nrepaint at the end of %d rows: %d rows selected %.2f ms, none %.2f ms, ratio %.2f (aim: within 1.2)\n",
              kRows, kSelected, gPaint[1] * 1e3, gPaint[0] * 1e3, ratio(gPaint[1], gPaint[0]));
  std::printf("selection lookups for one screen (%d cells): HasValue %.1f us, list walk %.1f us, walk/HasValue %.0f\n",
              kCellsOnScreen, gLookup[0] * 1e6, gLookup[1] * 1e6, ratio(gLookup[1], gLookup[0]));
  return 0;
}
