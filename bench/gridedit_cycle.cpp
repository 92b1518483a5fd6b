// Opening, typing into and committing the default editor of a cell in a
// grid of a million rows, with the grid at its top and scrolled to its end:
// the cost must not grow with the rows before the cell (ratio printed, aim
// at most 1.1). And a keystroke with its repaint in the grid's default
// editor against the same keystroke in the typed edit (aim at most 1.2).
// Each edit writes its value and the next one reads it back, so both sides
// of every ratio do the same work.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/ratio_reporter.h"
#include "controls/edit/loredit.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"
#include "host/forms/Mask.h"

using namespace host;
using namespace grid;

namespace {

constexpr int kRows = 1000000;

struct TGridFixture {
  TForm* Form = nullptr;
  TZidAdorezErav* Grid = nullptr;
  explicit TGridFixture(int row) {
    UseHeadlessDisplay(800, 600);
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 500, 400);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, 480, 380);
    Grid->SetColCount(4);
    Grid->SetRowCount(kRows);
    Grid->SetOptions(Grid->Options() | goEditing);
    Form->Show();
    Application->ProcessMessages();
    Grid->SetFocus();
    Grid->FocusCell(2, row, true);
    Application->ProcessMessages();
  }
  ~TGridFixture() { Free(Form); }
};

void EditCycle(benchmark::State& state) {
  const int row = state.range(0) == 0 ? 1 : kRows - 1;
  TGridFixture f(row);
  TZidAdorezErav* g = f.Grid;
  for (auto _ : state) {
    SendMessage(g->Handle(), WM_KEYDOWN, VK_F2, 0);
    HWND e = g->InplaceEditor()->Handle();
    SendMessage(e, WM_CHAR, 'x', 0);
    g->HideInplaceEdit();
    Application->ProcessMessages();
  }
  if (g->Cells(2, row) != "x") state.SkipWithError("the edit did not land in its cell");
}
BENCHMARK(EditCycle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void KeystrokeGridEditor(benchmark::State& state) {
  TGridFixture f(1);
  TZidAdorezErav* g = f.Grid;
  g->SetCells(2, 1, "woord");
  SendMessage(g->Handle(), WM_KEYDOWN, VK_F2, 0);
  HWND h = g->InplaceEditor()->Handle();
  SendMessage(h, WM_KEYDOWN, VK_END, 0);
  UpdateWindow(h);
  for (auto _ : state) {
    SendMessage(h, WM_CHAR, 'x', 0);
    UpdateWindow(h);
    SendMessage(h, WM_CHAR, VK_BACK, 0);
    UpdateWindow(h);
  }
  if (g->InplaceEditor()->Text() != "woord") state.SkipWithError("the text changed");
}
BENCHMARK(KeystrokeGridEditor)->Unit(benchmark::kMicrosecond);

void KeystrokeTypedEdit(benchmark::State& state) {
  UseHeadlessDisplay(800, 600);
  TForm* form = New<TForm>(nullptr);
  form->SetBounds(0, 0, 400, 100);
  auto* e = New<edit::TLorEdit>(form);
  e->SetBounds(10, 10, 119, 23);
  e->SetParent(form);
  form->Show();
  Application->ProcessMessages();
  e->SetFocus();
  e->SetText("woord");
  SendMessage(e->Handle(), EM_SETSEL, 5, 5);
  HWND h = e->Handle();
  UpdateWindow(h);
  for (auto _ : state) {
    SendMessage(h, WM_CHAR, 'x', 0);
    UpdateWindow(h);
    SendMessage(h, WM_CHAR, VK_BACK, 0);
    UpdateWindow(h);
  }
  if (e->Text() != "woord") state.SkipWithError("the text changed");
  Free(form);
}
BENCHMARK(KeystrokeTypedEdit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.Times;
  const double top = t["EditCycle/0"], end = t["EditCycle/1"];
  if (top > 0) std::printf("edit at the end / at the top of %d rows: %.2f\n", kRows, end / top);
  const double grid = t["KeystrokeGridEditor"], typed = t["KeystrokeTypedEdit"];
  if (typed > 0) std::printf("keystroke, grid editor / typed edit: %.2f\n", grid / typed);
  benchmark::Shutdown();
  return 0;
}
