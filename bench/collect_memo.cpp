// The log pane's cost per line as the log grows: each line is added the way
// the collect run adds a copied file (a line, the caret to the end, a scroll
// to the caret) on a memo of the main window's size on the headless display.
// The peer is the host's plain TMemo of the same size taking the same lines
// through Lines()->Add alone (no caret, no scroll), with the same message
// processing. Printed: the log's cost per line at 16,000 lines against 1,000
// (1.0 means linear growth) and the log against the plain memo at 16,000
// lines; both memos' texts are checked to hold every line.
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

// A memo of the main window's log pane on a form of the main window's size.
TMemo* MakeMemo(TForm*& form) {
  form = New<TForm>(nullptr);
  form->SetBounds(0, 0, 850, 700);
  TMemo* memo = New<TMemo>(form);
  memo->SetParent(form);
  memo->SetAlign(alClient);
  memo->SetReadOnly(true);
  memo->SetScrollBars(ssVertical);
  form->Show();
  return memo;
}

template <class Add>
void TimeLog(benchmark::State& state, Add add) {
  UseHeadlessDisplay();
  for (auto _ : state) {
    state.PauseTiming();
    TForm* form = nullptr;
    TMemo* memo = MakeMemo(form);
    state.ResumeTiming();
    for (int i = 0; i < state.range(0); ++i) {
      add(memo);
      if (i % 64 == 0) Application->ProcessMessages();
    }
    Application->ProcessMessages();
    state.PauseTiming();
    if (memo->Lines()->Count() != state.range(0) || memo->Lines()->Get(memo->Lines()->Count() - 1) != kLine)
      state.SkipWithError("the memo does not hold every line");
    Free(form);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// As the collect run logs a copied file: the line, the caret to the end, a
// scroll to the caret.
void BM_MemoLog(benchmark::State& state) {
  TimeLog(state, [](TMemo* memo) {
    memo->Lines()->Add(kLine);
    memo->SetSelLength(0);
    memo->SetSelStart(memo->TextLength());
    memo->Perform(EM_SCROLLCARET, 0, 0);
  });
}
BENCHMARK(BM_MemoLog)->Arg(1000)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainMemo(benchmark::State& state) {
  TimeLog(state, [](TMemo* memo) { memo->Lines()->Add(kLine); });
}
BENCHMARK(BM_PlainMemo)->Arg(16000)->Unit(benchmark::kMillisecond)->UseRealTime();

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
  double small = t("BM_MemoLog/1000"), big = t("BM_MemoLog/16000"), peer = t("BM_PlainMemo/16000");
  if (small > 0 && big > 0)
    std::printf("memo cost per line, 16000 lines / 1000 lines: %.2fx\n", (big / 16000) / (small / 1000));
  if (big > 0 && peer > 0) std::printf("log / plain memo taking the same lines at 16000 lines: %.2fx\n", big / peer);
  return 0;
}
