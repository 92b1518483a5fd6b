// The grid's painting and measuring against Qt's QTableView over a
// QStandardItemModel, on the same texts in the same run:
//   repaint   a full 1920 x 1080 repaint of 100,000 x 4 mixed cells (numbers,
//             text, markup, rich text) vs QTableView::render into a QImage
//   autosize  AutoSizeColumns over 100,000 x 4 text cells
//             vs resizeColumnsToContents measuring every row
//   depth     the grid's repaint with 1,000,000 rows at the last rows against
//             at the first (the cost must not grow with the position)
// Qt draws markup and rich text as the plain text it is given; the grid lays
// them out, so its repaint does more work for the same cells.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

constexpr int kRows = 100000, kCols = 4, kDeepRows = 1000000;
constexpr int kW = 1920, kH = 1080;

std::string CellText(int r, int c) {
  switch (c) {
    case 0: return std::to_string(r * 37 % 100000) + "," + std::to_string(r % 100);
    case 1: return "Boek nummer " + std::to_string(r);
    case 2: return r % 3 ? "<b>Vet</b> en <i>schuin</i> " + std::to_string(r) : "Gewone tekst " + std::to_string(r);
    default:
      return r % 10 ? "Een wat langere beschrijving van boek " + std::to_string(r)
                    : "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\b Rood\\b0  " + std::to_string(r) + "\\par}";
  }
}

struct TGridFixture {
  THeadlessDisplay* D = &UseHeadlessDisplay();
  TForm* Form = New<TForm>(nullptr);
  TZidAdorezErav* Grid = New<TZidAdorezErav>(Form);
  explicit TGridFixture(int rows) {
    Form->SetBounds(0, 0, kW + 16, kH + 40);
    Grid->SetParent(Form);
    Grid->SetBounds(0, 0, kW, kH);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(rows);
    Grid->AutoNumAlign = true;
    for (int c = 0; c < kCols; ++c) Grid->SetColWidths(c, c == 3 ? 900 : 330);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) Grid->SetCells(c, r, CellText(r, c));
    Form->Show();
    D->Flush();
  }
  ~TGridFixture() {
    Free(Form);
    Application->Clear();
  }
  void Repaint() {
    Grid->Invalidate();
    D->Flush();
  }
};

struct TQtFixture {
  QStandardItemModel Model;
  QTableView View;
  explicit TQtFixture(int rows, bool plainOnly) : Model(rows, kCols) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < kCols; ++c) {
        std::string s = plainOnly ? "Een wat langere beschrijving van boek " + std::to_string(r) : CellText(r, c);
        Model.setItem(r, c, new QStandardItem(QString::fromLatin1(s.data(), static_cast<int>(s.size()))));
      }
    View.setModel(&Model);
    View.resize(kW, kH);
    for (int c = 0; c < kCols; ++c) View.setColumnWidth(c, c == 3 ? 900 : 330);
    View.horizontalHeader()->setResizeContentsPrecision(-1);   // every row, as the grid measures
    View.show();
    QApplication::processEvents();
  }
};

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void Repaint_Grid(benchmark::State& state) {
  TGridFixture fx(kRows);
  for (auto _ : state) state.SetIterationTime(Seconds([&] { fx.Repaint(); }));
}

void Repaint_Qt(benchmark::State& state) {
  TQtFixture fx(kRows, false);
  QImage img(kW, kH, QImage::Format_RGB32);
  for (auto _ : state) state.SetIterationTime(Seconds([&] { fx.View.render(&img); }));
}

void AutoSize_Grid(benchmark::State& state) {
  for (auto _ : state) {
    TGridFixture fx(kRows);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) fx.Grid->SetCells(c, r, "Een wat langere beschrijving van boek " + std::to_string(r));
    state.SetIterationTime(Seconds([&] { fx.Grid->AutoSizeColumns(false, 0); }));
  }
}

void AutoSize_Qt(benchmark::State& state) {
  for (auto _ : state) {
    TQtFixture fx(kRows, true);
    state.SetIterationTime(Seconds([&] { fx.View.resizeColumnsToContents(); }));
  }
}

void Depth_Grid(benchmark::State& state) {
  static std::unique_ptr<TGridFixture> fx;
  if (!fx) fx = std::make_unique<TGridFixture>(kDeepRows);
  fx->Grid->SetTopRow(state.range(0) ? kDeepRows - 40 : 1);
  fx->D->Flush();
  for (auto _ : state) state.SetIterationTime(Seconds([&] { fx->Repaint(); }));
  if (state.range(0)) fx.reset();
}

}  // namespace

BENCHMARK(Repaint_Grid)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(Repaint_Qt)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoSize_Grid)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(AutoSize_Qt)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Depth_Grid)->Arg(0)->Arg(1)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  auto t = [&](const char* n) { return rep.Times.count(n) ? rep.Times[n] : 0.0; };
  const double rg = t("Repaint_Grid/iterations:10/manual_time"), rq = t("Repaint_Qt/iterations:10/manual_time");
  const double ag = t("AutoSize_Grid/iterations:1/manual_time"), aq = t("AutoSize_Qt/iterations:1/manual_time");
  const double d0 = t("Depth_Grid/0/iterations:10/manual_time"), d1 = t("Depth_Grid/1/iterations:10/manual_time");
  std::printf("\nrepaint 1920x1080: grid %.2f ms, Qt %.2f ms, ratio grid/Qt %.2f (aim: at most 1.0)\n", rg, rq,
              rq > 0 ? rg / rq : 0.0);
  std::printf("AutoSizeColumns 100,000 x 4: grid %.1f ms, Qt %.1f ms, ratio grid/Qt %.2f (aim: at most 1.0)\n", ag,
              aq, aq > 0 ? ag / aq : 0.0);
  std::printf("repaint at row 1,000,000 vs row 1: %.2f ms vs %.2f ms, ratio %.2f (aim: within 1.1)\n", d1, d0,
              d0 > 0 ? d1 / d0 : 0.0);
  benchmark::Shutdown();
  return 0;
}
