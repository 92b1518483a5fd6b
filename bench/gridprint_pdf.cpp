// 10,000 rows x 6 columns printed to a PDF file through the page builder
// (counting pass, drawing pass, cells through the screen's cell painter)
// against plain Cairo drawing the same texts, row by row and page by page,
// on a PDF surface of the same paper with the same face and size. Both
// write their file to the same folder and the file is checked to hold the
// cells' texts; the ratio is printed at the end. The counting pass alone is
// timed at two sizes to show it grows linearly with the rows.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/peer_pairs.h"
#include "bench/ratio_reporter.h"
#include "controls/grid/gridprint.h"
#include "host/forms/Printers.h"

namespace {

using namespace host;
using namespace grid;

constexpr int KCols = 6, KRows = 10000;

std::string Folder() {
  static std::string dir = [] {
    std::string t = (std::filesystem::temp_directory_path() / "lorvind-bench-print-XXXXXX").string();
    return std::string(mkdtemp(t.data()));
  }();
  return dir;
}

std::string CellText(int c, int r) { return "Boek " + std::to_string(r * 7 + c) + (c % 2 ? " deel" : ""); }

TPlainCellStore& Store(int rows) {
  static std::map<int, std::unique_ptr<TPlainCellStore>> stores;
  auto& s = stores[rows];
  if (!s) {
    s = std::make_unique<TPlainCellStore>(KCols, rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < KCols; ++c) s->SetCellText(c, r, CellText(c, r));
  }
  return *s;
}

// Outside the timing: the file is there, and where poppler's pdftotext is
// installed, the first and the last cell's texts read back from it.
bool HasTexts(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::file_size(path, ec) < 10000 || ec) return false;
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return true;
  std::string text;
  if (FILE* p = popen(("pdftotext '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
  }
  return text.find(CellText(0, 0)) != std::string::npos && text.find(CellText(KCols - 1, KRows - 1)) != std::string::npos;
}

void Check(const std::string& path, benchmark::State& state) {
  if (!HasTexts(path)) state.SkipWithError("no PDF with the first and the last cell's texts written");
}

int OursOnce(const std::string& path) {
  TPlainCellStore& store = Store(KRows);
  TPrintSettings settings;
  settings.Borders = pbNoborder;
  TPrintEvents events;
  TStorePrintCells cells(store, settings);
  TGridPrinter printer(cells, settings, events);
  TPrinter device;
  device.FileName = path;
  printer.PrintRect(&device, TRect{0, 0, KCols - 1, KRows - 1}, false);
  return printer.PageCount();
}

void PrintGrid(benchmark::State& state) {
  const std::string path = Folder() + "/grid.pdf";
  int pages = 0;
  for (auto _ : state) pages = OursOnce(path);
  Check(path, state);
  state.counters["pages"] = pages;
}
BENCHMARK(PrintGrid)->Unit(benchmark::kMillisecond);

// The same texts with Cairo alone: the rows' places as a fixed pitch,
// columns at fixed offsets, a new page when the rows reach the bottom.
void CairoOnce(const std::string& path) {
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 595.276, 841.89);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  const double pitch = fe.height * 1.25, top = 40, bottom = 800;
  double y = top;
  for (int r = 0; r < KRows; ++r) {
    if (y + pitch > bottom) {
      cairo_show_page(cr);
      y = top;
    }
    for (int c = 0; c < KCols; ++c) {
      cairo_move_to(cr, 40 + c * 85, y + fe.ascent);
      cairo_show_text(cr, CellText(c, r).c_str());
    }
    y += pitch;
  }
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

void PrintCairo(benchmark::State& state) {
  const std::string path = Folder() + "/cairo.pdf";
  for (auto _ : state) CairoOnce(path);
  Check(path, state);
}
BENCHMARK(PrintCairo)->Unit(benchmark::kMillisecond);

// The counting pass only, at 10,000 and 40,000 rows.
void CountPages(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  TPlainCellStore& store = Store(rows);
  TPrintSettings settings;
  TPrintEvents events;
  TStorePrintCells cells(store, settings);
  TGridPrinter printer(cells, settings, events);
  TPrinter device;
  device.FileName = Folder() + "/count.pdf";
  // One whole job sets the range and the page the counting pass reads.
  printer.PrintRect(&device, TRect{0, 0, KCols - 1, rows - 1}, false);
  device.BeginDoc();
  int pages = 0;
  for (auto _ : state) pages = printer.BuildPages(device.Canvas(), prCalcPrint, false, -1);
  device.Abort();
  state.counters["pages"] = pages;
}
BENCHMARK(CountPages)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Times["PrintGrid"], peer = reporter.Times["PrintCairo"];
  if (ours > 0 && peer > 0) std::printf("printing 10^4 x 6 to PDF: lorvind / cairo = %.2f\n", ours / peer);
  // The two sides once more in turns, so that a busy machine weighs on
  // both alike: the median of the pairs' ratios. A side whose file lacks
  // its texts counts as a failed pair.
  std::vector<double> oursPairs, peerPairs;
  int failures = 0;
  for (int i = 0; i < 7; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    OursOnce(Folder() + "/grid.pdf");
    const auto t1 = std::chrono::steady_clock::now();
    CairoOnce(Folder() + "/cairo.pdf");
    const auto t2 = std::chrono::steady_clock::now();
    if (!HasTexts(Folder() + "/grid.pdf") || !HasTexts(Folder() + "/cairo.pdf")) {
      ++failures;
      continue;
    }
    oursPairs.push_back(std::chrono::duration<double>(t1 - t0).count());
    peerPairs.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  if (!oursPairs.empty()) benchpairs::Report("printing 10^4 x 6 to PDF, pairs in turn", oursPairs, peerPairs, failures);
  const double c1 = reporter.Times["CountPages/10000"], c4 = reporter.Times["CountPages/40000"];
  if (c1 > 0 && c4 > 0) std::printf("counting pass, 4x the rows: %.2fx the time\n", c4 / c1);
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  return 0;
}
