// 10,000 rows x 6 columns printed to a PDF file through the page builder
// (counting pass, drawing pass, cells through the screen's cell painter)
// against plain Cairo drawing the same texts, row by row and page by page,
// on a PDF surface of the same paper with the same face and size, at the
// places our print put them and on as many pages. Both write their file to
// the same folder and the file is checked to hold the cells' texts; the
// ratio is printed at the end. The counting pass alone is timed at two
// sizes to show it grows linearly with the rows.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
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

// Where the peer draws: the font size our print maps the settings' points
// to, and the first page's rows and columns as pdftotext reads them from
// our file (outside the timing). Without pdftotext the peer keeps a fixed
// layout of its own.
struct TPeerLayout {
  double Size = 10, Top = 40, Pitch = 14.375;
  double X[KCols] = {40, 125, 210, 295, 380, 465};
  int RowsPerPage = 52;
  bool FromOurs = false;
  int Pages() const { return (KRows + RowsPerPage - 1) / RowsPerPage; }
};
TPeerLayout Layout;

void ReadLayout(const std::string& path, double size) {
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) return;
  std::string xml;
  if (FILE* p = popen(("pdftotext -f 1 -l 1 -bbox '" + path + "' - 2>/dev/null").c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) xml.append(buf, n);
    pclose(p);
  }
  // Every cell starts with "Boek": its left edge and top, row by row.
  std::vector<std::pair<double, double>> starts;
  for (size_t at = xml.find("<word "); at != std::string::npos; at = xml.find("<word ", at + 1)) {
    const size_t close = xml.find('>', at);
    if (close == std::string::npos || xml.compare(close + 1, 5, "Boek<") != 0) continue;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (std::sscanf(xml.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1, &y1) == 4)
      starts.emplace_back(x0, y0);
  }
  if (starts.size() < 2 * KCols || starts.size() % KCols) return;
  TPeerLayout l;
  l.Size = size;
  for (int c = 0; c < KCols; ++c) l.X[c] = starts[size_t(c)].first;
  l.Top = starts[0].second;
  l.Pitch = starts[KCols].second - starts[0].second;
  l.RowsPerPage = static_cast<int>(starts.size() / KCols);
  l.FromOurs = true;
  Layout = l;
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
  if (!Layout.FromOurs) {
    // The print's own mapping: points to paper units, to whole screen
    // pixels, to the page's points.
    const int pixels = std::max(1, static_cast<int>(std::lround(-printer.MapFontHeight(settings.Font()->GetSize()) * 96.0 / 254.0)));
    ReadLayout(path, pixels * 72.0 / 96.0);
  }
  return printer.PageCount();
}

void PrintGrid(benchmark::State& state) {
  const std::string path = Folder() + "/grid.pdf";
  int pages = 0;
  for (auto _ : state) pages = OursOnce(path);
  Check(path, state);
  state.counters["pages"] = pages;
  if (Layout.FromOurs && Layout.Pages() != pages) state.SkipWithError("the peer would draw another number of pages");
}
BENCHMARK(PrintGrid)->Unit(benchmark::kMillisecond);

// The same texts with Cairo alone: the rows' places as a fixed pitch,
// columns at fixed offsets, a new page when a page has as many rows as
// ours.
void CairoOnce(const std::string& path) {
  const TPeerLayout& l = Layout;
  cairo_surface_t* s = cairo_pdf_surface_create(path.c_str(), 595.276, 841.89);
  cairo_t* cr = cairo_create(s);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, l.Size);
  cairo_font_extents_t fe;
  cairo_font_extents(cr, &fe);
  for (int r = 0; r < KRows; ++r) {
    if (r > 0 && r % l.RowsPerPage == 0) cairo_show_page(cr);
    const double y = l.Top + (r % l.RowsPerPage) * l.Pitch;
    for (int c = 0; c < KCols; ++c) {
      cairo_move_to(cr, l.X[c], y + fe.ascent);
      cairo_show_text(cr, CellText(c, r).c_str());
    }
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
  // One more job of one side after a first one of ours (the fonts loaded,
  // the peer's places read) and no timing, for a profiler: a side's count
  // is its run's less the count of `--once none`.
  if (argc == 3 && std::string(argv[1]) == "--once") {
    const std::string side = argv[2];
    Store(KRows);
    OursOnce(Folder() + "/grid.pdf");
    if (side == "ours") OursOnce(Folder() + "/grid.pdf");
    if (side == "cairo") CairoOnce(Folder() + "/cairo.pdf");
    const bool ok = side != "cairo" || HasTexts(Folder() + "/cairo.pdf");
    std::error_code ec;
    std::filesystem::remove_all(Folder(), ec);
    return ok ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Times["PrintGrid"], peer = reporter.Times["PrintCairo"];
  if (ours > 0 && peer > 0) std::printf("printing 10^4 x 6 to PDF: lorvind / cairo = %.2f\n", ours / peer);
  std::printf("peer: %.2f pt text, %d rows a page, %d pages, %s\n", Layout.Size, Layout.RowsPerPage, Layout.Pages(),
              Layout.FromOurs ? "our print's places" : "a layout of its own (no pdftotext)");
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
