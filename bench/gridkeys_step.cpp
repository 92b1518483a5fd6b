// A grid of 1,000,001 rows with a disjunct row selection of 100,000 rows
// (every tenth row). One real key message each, through the headless
// display, painting held back by the update lock on both sides:
//   step     Ctrl+Down (the row is added to the selection)
//   extend   Shift+Down (the flags become the rectangle's rows)
// each at the last rows against the same key at the first rows, the two
// runs interleaved, the median of the pairs' ratios printed. The selection
// is put back outside the timing before every key, so each key meets the
// same 100,000 selected rows, and the result is checked after it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

constexpr int kRows = 1000001, kSelected = 100000;

struct TRun {
  THeadlessDisplay* D = nullptr;
  TForm* Form = nullptr;
  TZidAdorezErav* G = nullptr;
};

TRun& Run() {
  static TRun run = [] {
    TRun r;
    r.D = &UseHeadlessDisplay();
    r.Form = New<TForm>(nullptr);
    r.Form->SetBounds(0, 0, 640, 480);
    r.G = New<TZidAdorezErav>(r.Form);
    r.G->SetParent(r.Form);
    r.G->SetBounds(0, 0, 620, 440);
    r.G->SetColCount(6);
    r.G->SetRowCount(kRows);
    r.G->MouseActions()->SetDisjunctRowSelect(true);
    r.Form->Show();
    r.D->Flush();
    r.G->SetFocus();
    r.G->BeginUpdate();
    return r;
  }();
  return run;
}

void Reselect(TZidAdorezErav* g) {
  g->ClearRowSelect();
  for (int r = 1; g->GetSelectedRowCount() < kSelected; r += 10) g->SetRowSelect(r, true);
}

// One key at (2, row), timed; false when its result is not what the key does.
bool KeyAt(int row, bool extend, double& seconds) {
  TRun& run = Run();
  Reselect(run.G);
  run.G->FocusCell(2, row);
  const auto t0 = std::chrono::steady_clock::now();
  run.D->PressKey(VK_DOWN, extend, !extend);
  seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (run.G->Row() != row + 1) return false;
  if (extend) return run.G->GetSelectedRowCount() == 2 && run.G->GetRowSelect(row) && run.G->GetRowSelect(row + 1);
  return run.G->GetSelectedRowCount() == kSelected + ((row + 1) % 10 == 1 ? 0 : 1) && run.G->GetRowSelect(row + 1);
}

std::vector<double> gRatio[2];
double gFirst[2], gLast[2];
int gFailed = 0;

void Pairs(benchmark::State& state) {
  const bool extend = state.range(0) != 0;
  for (auto _ : state) {
    double first = 0, last = 0;
    const bool ok1 = KeyAt(3, extend, first);
    const bool ok2 = KeyAt(kRows - 3, extend, last);
    if (!ok1 || !ok2) {
      ++gFailed;
      state.SkipWithError("a key gave another result");
      break;
    }
    state.SetIterationTime(first + last);
    gRatio[extend].push_back(last / first);
    gFirst[extend] += first;
    gLast[extend] += last;
  }
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

BENCHMARK(Pairs)->Arg(0)->Arg(1)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const char* names[] = {"Ctrl+Down step", "Shift+Down extend"};
  for (int k = 0; k < 2; ++k) {
    const double n = static_cast<double>(std::max<size_t>(gRatio[k].size(), 1));
    std::printf("%s with %d rows selected: row 3 %.3f ms, row %d %.3f ms, median ratio %.2f (aim: at most 1.1)\n",
                names[k], kSelected, gFirst[k] / n * 1e3, kRows - 3, gLast[k] / n * 1e3, Median(gRatio[k]));
  }
  if (gFailed) std::printf("%d runs failed\n", gFailed);
  return gFailed ? 1 : 0;
}
