// The grid at 1,000,000 rows x 4 columns, each measured beside a peer doing
// the same work in plain standard containers:
//   fill        every cell written once      vs  vector<array<string, 4>>
//   hide/unhide every second row hidden and all shown again
//                                             vs  a stable partition and a merge
//   remap       1,000,000 RemapRow queries with half the rows hidden
//                                             vs  a lookup in a plain sorted vector
//   repaint     a full repaint with the view at the top, middle and end
//               (the cost must not grow with the position: ratio end/top)
// and the memory the filled grid holds against the peer's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

constexpr int kRows = 1000000;
constexpr int kCols = 4;

long RssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// Short texts (within the string's small buffer), made by hand: formatting
// them with snprintf cost more than storing them, which hid the stores.
std::string Text(int r, int c) {
  char buf[16];
  char* p = buf + sizeof buf;
  *--p = static_cast<char>('0' + c % 10);
  *--p = 'c';
  do {
    *--p = static_cast<char>('0' + r % 10);
    r /= 10;
  } while (r);
  *--p = 'r';
  return std::string(p, static_cast<size_t>(buf + sizeof buf - p));
}

struct TFixture {
  TForm* Form = nullptr;
  TZidAdorezErav* Grid = nullptr;
  THeadlessDisplay* D = nullptr;
  void Make(bool shown) {
    D = &UseHeadlessDisplay();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 620, 440);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(kRows);
    if (shown) {
      Form->Show();
      D->Flush();
    }
  }
  void Fill() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetCells(c, r, Text(r, c));
  }
  ~TFixture() {
    if (Form) Free(Form);
    Application->Clear();
  }
};

double gFill[2], gHide[2], gRemap[2], gPaint[3];
long gMemKb[2];

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Fill_Grid(benchmark::State& state) {
  for (auto _ : state) {
    TFixture fx;
    long before = RssKb();
    fx.Make(false);
    gFill[0] = Seconds([&] { fx.Fill(); });
    gMemKb[0] = RssKb() - before;
    state.SetIterationTime(gFill[0]);
  }
}

void Fill_Peer(benchmark::State& state) {
  for (auto _ : state) {
    long before = RssKb();
    std::vector<std::array<std::string, kCols>> rows;
    gFill[1] = Seconds([&] {
      rows.resize(kRows);
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) rows[r][c] = Text(r, c);
    });
    gMemKb[1] = RssKb() - before;
    benchmark::DoNotOptimize(rows.data());
    state.SetIterationTime(gFill[1]);
  }
}

void HideUnhide_Grid(benchmark::State& state) {
  TFixture fx;
  fx.Make(false);
  fx.Fill();
  std::vector<int> every2;
  for (int r = 1; r < kRows; r += 2) every2.push_back(r);
  for (auto _ : state) {
    gHide[0] = Seconds([&] {
      fx.Grid->HideRowList(every2);
      fx.Grid->UnHideRowsAll();
    });
    fx.Grid->FHideLevel = 0;
    state.SetIterationTime(gHide[0]);
  }
  if (fx.Grid->Cells(0, 1) != Text(1, 0)) state.SkipWithError("rows came back wrong");
}

void HideUnhide_Peer(benchmark::State& state) {
  std::vector<std::array<std::string, kCols>> rows(kRows);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) rows[r][c] = Text(r, c);
  for (auto _ : state) {
    gHide[1] = Seconds([&] {
      std::vector<std::array<std::string, kCols>> shown, hidden;
      shown.reserve(kRows / 2 + 1);
      hidden.reserve(kRows / 2 + 1);
      for (int r = 0; r < kRows; ++r) (r % 2 ? hidden : shown).push_back(std::move(rows[r]));
      for (int r = 0; r < kRows; ++r) rows[r] = std::move(r % 2 ? hidden[r / 2] : shown[r / 2]);
    });
    state.SetIterationTime(gHide[1]);
  }
}

void Remap_Grid(benchmark::State& state) {
  TFixture fx;
  fx.Make(false);
  std::vector<int> every2;
  for (int r = 1; r < kRows; r += 2) every2.push_back(r);
  fx.Grid->HideRowList(every2);
  std::mt19937 rng(1);
  std::vector<int> q(kRows);
  for (int& v : q) v = static_cast<int>(rng() % kRows);
  for (auto _ : state) {
    long sum = 0;
    gRemap[0] = Seconds([&] {
      for (int v : q) sum += fx.Grid->RemapRow(v);
    });
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(gRemap[0]);
  }
}

void Remap_Peer(benchmark::State& state) {
  std::vector<int> hidden;
  for (int r = 1; r < kRows; r += 2) hidden.push_back(r);
  std::mt19937 rng(1);
  std::vector<int> q(kRows);
  for (int& v : q) v = static_cast<int>(rng() % kRows);
  for (auto _ : state) {
    long sum = 0;
    gRemap[1] = Seconds([&] {
      for (int v : q) sum += v - (std::lower_bound(hidden.begin(), hidden.end(), v) - hidden.begin());
    });
    benchmark::DoNotOptimize(sum);
    state.SetIterationTime(gRemap[1]);
  }
}

void Repaint_Grid(benchmark::State& state) {
  TFixture fx;
  fx.Make(true);
  fx.Fill();
  const int where = static_cast<int>(state.range(0));   // 0 top, 1 middle, 2 end
  int top = where == 0 ? 1 : where == 1 ? kRows / 2 : kRows;
  fx.Grid->SetTopRow(top);
  fx.D->Flush();
  for (auto _ : state) {
    double t = Seconds([&] {
      fx.Grid->Invalidate();
      fx.D->Flush();
    });
    state.SetIterationTime(t);
    gPaint[where] = gPaint[where] == 0 ? t : std::min(gPaint[where], t);
  }
}

BENCHMARK(Fill_Grid)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Fill_Peer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(HideUnhide_Grid)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(HideUnhide_Peer)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(Remap_Grid)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Remap_Peer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint_Grid)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("\nfill 1,000,000 x 4: grid %.3f s, peer %.3f s, ratio grid/peer %.2f (aim: under 1 s)\n", gFill[0],
              gFill[1], ratio(gFill[0], gFill[1]));
  std::printf("memory of the filled grid: %.1f MB (%.0f bytes a row), peer %.1f MB, ratio %.2f (aim: within 1.2)\n",
              gMemKb[0] / 1024.0, gMemKb[0] * 1024.0 / kRows, gMemKb[1] / 1024.0, ratio(gMemKb[0], gMemKb[1]));
  std::printf("hide half and show all: grid %.3f s, peer %.3f s, ratio %.2f\n", gHide[0], gHide[1],
              ratio(gHide[0], gHide[1]));
  std::printf("1,000,000 RemapRow: grid %.3f s, peer %.3f s, ratio %.2f\n", gRemap[0], gRemap[1],
              ratio(gRemap[0], gRemap[1]));
  std::printf("full repaint: top %.2f ms, middle %.2f ms, end %.2f ms, ratio end/top %.2f (aim: within 1.2)\n",
              gPaint[0] * 1e3, gPaint[1] * 1e3, gPaint[2] * 1e3, ratio(gPaint[2], gPaint[0]));
  return 0;
}
