// bench_grid_clip [ROWS]: the grid's copy of ROWS x 10 cells to the
// clipboard as text against Python's csv.writer with the tab dialect
// writing the same cells to memory. Five pairs taken in turn, the median of
// the pairs' ratios printed; the two texts are compared byte for byte and a
// pair that differs counts as a failure, not a time. The peer is timed
// inside Python, its rows already in lists, without the interpreter's start.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Clipbrd.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
  const std::string cells = "/tmp/lorvind-bench-clip-cells.txt", theirs = "/tmp/lorvind-bench-clip-py.txt",
                    script = "/tmp/lorvind-bench-clip.py";
  UseHeadlessDisplay();
  TForm* form = New<TForm>(nullptr);
  auto* g = New<TZidAdorezErav>(form);
  g->SetParent(form);
  g->SetFixedRows(0);
  g->SetFixedCols(0);
  g->SetColCount(10);
  g->SetRowCount(rows);
  {
    // Short texts and numbers, as a sheet of records has them; one cell per
    // line of the file the peer reads, so that nothing needs escaping there.
    std::mt19937 rng(1);
    std::ofstream f(cells, std::ios::binary);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < 10; ++c) {
        const std::string v = c % 2 ? std::to_string(rng() % 100000) : "name " + std::to_string(rng() % 997);
        g->SetCells(c, r, v);
        f << v << '\n';
      }
  }
  std::ofstream(script) << "import csv, io, sys, time\n"
                           "v=open('" << cells << "', newline='').read().split('\\n')[:-1]\n"
                           "rows=[v[i:i+10] for i in range(0, len(v), 10)]\n"
                           "t=time.perf_counter()\n"
                           "s=io.StringIO(newline='')\n"
                           "csv.writer(s, dialect='excel-tab').writerows(rows)\n"
                           "out=s.getvalue()\n"
                           "d=time.perf_counter()-t\n"
                           "open('" << theirs << "', 'w', newline='').write(out)\n"
                           "print(d)\n";
  g->SetSelection(TGridRect{0, 0, 9, rows - 1});
  std::vector<double> ours, peer, ratios;
  int failures = 0;
  for (int pair = 0; pair < 5; ++pair) {
    auto t = Clock::now();
    g->CopySelectionToClipboard();
    const double mine = Since(t);
    const AnsiString text = Clipboard()->AsText();
    FILE* p = ::popen(("/usr/bin/python3 " + script).c_str(), "r");
    double theirsTime = 0;
    const bool ran = p && std::fscanf(p, "%lf", &theirsTime) == 1;
    if (p) ::pclose(p);
    std::ifstream b(theirs, std::ios::binary);
    const std::string want((std::istreambuf_iterator<char>(b)), {});
    if (!ran || text != want) {
      ++failures;
      std::fprintf(stderr, "pair %d differs (%zu bytes against %zu)\n", pair, text.size(), want.size());
      continue;
    }
    ours.push_back(mine);
    peer.push_back(theirsTime);
    ratios.push_back(mine / theirsTime);
  }
  std::printf("copy of %d x 10 cells as text\n", rows);
  if (!ours.empty())
    std::printf("%-44s ours %.3f s  peer %.3f s  ratio %.2f%s\n", "CopySelectionToClipboard vs csv.writer (tab)",
                Median(ours), Median(peer), Median(ratios), failures ? "  (FAILED pairs counted out)" : "");
  for (const std::string& f : {cells, theirs, script}) std::remove(f.c_str());
  delete form;
  return failures ? 1 : 0;
}
