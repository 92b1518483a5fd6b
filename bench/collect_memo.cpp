// The log pane's cost per line as the log grows: each line is added the way
// the collect run adds a copied file (a line, the caret to the end, a scroll
// to the caret) on a memo of the main window's size on the headless display.
// The peer is a plain TStringList taking the same lines. Printed: the memo's
// cost per line at 16,000 lines against 1,000 (1.0 means linear growth) and
// the memo against the plain list at 16,000 lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "host/display/headless.h"
#include "host/forms/StdCtrls.h"
#include "bench/ratio_reporter.h"

using namespace host;

namespace {

const AnsiString kLine = "/TMP/DOWNLOADS/SOME FOLDER/ANOTHER FOLDER/a book with a longer name.epub";

void BM_MemoLog(benchmark::State& state) {
  UseHeadlessDisplay();
  for (auto _ : state) {
    state.PauseTiming();
    TForm* form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 850, 700);
    TMemo* memo = New<TMemo>(form);
    memo->SetParent(form);
    memo->SetAlign(alClient);
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    form->Show();
    state.ResumeTiming();
    for (int i = 0; i < state.range(0); ++i) {
      memo->Lines()->Add(kLine);
      memo->SetSelLength(0);
      memo->SetSelStart(memo->TextLength());
      memo->Perform(EM_SCROLLCARET, 0, 0);
      if (i % 64 == 0) Application->ProcessMessages();
    }
    Application->ProcessMessages();
    state.PauseTiming();
    Free(form);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MemoLog)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StringListLog(benchmark::State& state) {
  for (auto _ : state) {
    TStringList list;
    for (int i = 0; i < state.range(0); ++i) list.Add(kLine);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringListLog)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto t = [&](const char* name) {
    for (const auto& [n, v] : reporter.Times)
      if (n.rfind(name, 0) == 0) return v;
    return 0.0;
  };
  double small = t("BM_MemoLog/1000"), big = t("BM_MemoLog/16000"), peer = t("BM_StringListLog/16000");
  if (small > 0 && big > 0)
    std::printf("memo cost per line, 16000 lines / 1000 lines: %.2fx\n", (big / 16000) / (small / 1000));
  if (big > 0 && peer > 0) std::printf("memo / plain string list at 16000 lines: %.1fx\n", big / peer);
  return 0;
}
