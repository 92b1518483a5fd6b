// bench_grid_office [ROWS] [FOLDER]: a workbook of ROWS x 10 cells (default
// 100000) loaded into a grid and a grid saved as a workbook, against
// openpyxl's read_only load (every value read) and write_only save of the
// same cells. Five pairs taken in turn, the median of the pairs' ratios
// printed; openpyxl is timed inside Python, without the interpreter's start.
// Both sides' results are checked (sizes and the last cell; the saved
// workbooks read back by our reader), and a pair that differs counts as a
// failure, not a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/peer_pairs.h"
#include "controls/grid/gridfiles.h"
#include "controls/grid/gridoffice.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Python(const std::string& script) { return benchpairs::Python(script, "/tmp/lorvind-bench-office.py"); }
using benchpairs::Median;
using benchpairs::Report;

// The cell text both sides write: texts and whole numbers as text, alike.
const char kCellExpr[] = "('t%d' % (r * 10 + c)) if c % 2 == 0 else str(r * 7 + c)";

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const std::string book = dir + "/lorvind-bench.xlsx", ours = dir + "/lorvind-bench-ours.xlsx",
                    theirs = dir + "/lorvind-bench-py.xlsx";
  const std::string rowsText = std::to_string(rows);
  // The workbook to load: numbers and shared-string-free texts as openpyxl
  // writes them.
  Python("import openpyxl\nwb=openpyxl.Workbook(write_only=True)\nws=wb.create_sheet()\nfor r in range(" + rowsText +
         "):\n    ws.append([(" + kCellExpr + ") if c % 2 == 0 else r * 7 + c for c in range(10)])\nwb.save('" + book +
         "')\n");
  const std::string lastNumber = std::to_string((rows - 1) * 7 + 9);
  std::vector<double> loadOurs, loadPeer, saveOurs, savePeer;
  int failures = 0;
  for (int pair = 0; pair < 5; ++pair) {
    grid::TPlainFileCells g(1, 1);
    auto t = Clock::now();
    grid::LoadXLS(g, grid::TFileOptions{}, book, {}, {});
    const double ourLoad = Since(t);
    const std::string py = Python(
        "import openpyxl, time\nt=time.perf_counter()\nwb=openpyxl.load_workbook('" + book +
        "', read_only=True)\nrows=[r for r in wb.active.iter_rows(values_only=True)]\nprint(time.perf_counter()-t, "
        "len(rows), len(rows[-1]), rows[-1][9])\n");
    double peerLoad = 0;
    int pr = 0, pc = 0;
    char last[64] = {};
    if (std::sscanf(py.c_str(), "%lf %d %d %63s", &peerLoad, &pr, &pc, last) != 4 || pr != g.RowCount() ||
        pc != g.ColCount() || g.CellText(9, rows - 1) != last || last != lastNumber) {
      ++failures;
      std::fprintf(stderr, "load pair %d differs: %s", pair, py.c_str());
    } else {
      loadOurs.push_back(ourLoad);
      loadPeer.push_back(peerLoad);
    }

    grid::TPlainFileCells w(10, rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 10; ++c)
        w.LoadCell(c, r, c % 2 == 0 ? "t" + std::to_string(r * 10 + c) : std::to_string(r * 7 + c));
    std::remove(ours.c_str());
    t = Clock::now();
    grid::SaveXLS(w, grid::TFileOptions{}, ours, {}, true, {});
    const double ourSave = Since(t);
    const std::string pys = Python("import openpyxl, time\ndata=[[" + std::string(kCellExpr) + " for c in range(10)] for r in range(" +
                                   rowsText + ")]\nt=time.perf_counter()\nwb=openpyxl.Workbook(write_only=True)\nws=wb.create_sheet()\n"
                                   "for row in data: ws.append(row)\nwb.save('" + theirs + "')\nprint(time.perf_counter()-t)\n");
    double peerSave = 0;
    grid::TPlainFileCells a(1, 1), b(1, 1);
    grid::LoadXLS(a, grid::TFileOptions{}, ours, {}, {});
    grid::LoadXLS(b, grid::TFileOptions{}, theirs, {}, {});
    if (std::sscanf(pys.c_str(), "%lf", &peerSave) != 1 || a.RowCount() != b.RowCount() || a.ColCount() != b.ColCount() ||
        a.CellText(9, rows - 1) != b.CellText(9, rows - 1) || a.CellText(8, rows - 1) != b.CellText(8, rows - 1)) {
      ++failures;
      std::fprintf(stderr, "save pair %d differs\n", pair);
    } else {
      saveOurs.push_back(ourSave);
      savePeer.push_back(peerSave);
    }
  }
  std::printf("Workbook, %d rows x 10 columns, in %s\n", rows, dir.c_str());
  if (!loadOurs.empty()) Report("load: LoadXLS vs openpyxl read_only", loadOurs, loadPeer, failures);
  if (!saveOurs.empty()) Report("save: SaveXLS vs openpyxl write_only", saveOurs, savePeer, failures);
  return failures ? 1 : 0;
}
