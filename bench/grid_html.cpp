// bench_grid_html [ROWS]: the grid's HTML table writer (WriteHTML over a
// plain grid, one look, every text escaped) against Python's html.escape
// joined into "<tr><td>…</td>…</tr>" rows over the same cells. Five pairs
// taken in turn, the median of the pairs' ratios printed. The peer is timed
// inside Python, without the interpreter's start or the reading of the
// cells. Both pages are checked: every cell of ours and of the peer's,
// unescaped, is the cell's text; a pair that differs counts as a failure,
// not a time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "controls/grid/gridhtml.h"
#include "host/rtl/strings.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Python(const std::string& script) {
  const std::string path = "/tmp/lorvind-bench-gridhtml.py";
  std::ofstream(path) << script;
  FILE* p = ::popen(("/usr/bin/python3 " + path).c_str(), "r");
  std::string out;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  if (p) ::pclose(p);
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 100000, cols = 10;
  const std::string cellsFile = "/tmp/lorvind-bench-html-cells.txt", oursFile = "/tmp/lorvind-bench-html-ours.html";
  // Ten columns of names, numbers and notes; one note in ten holds markup
  // characters, one in twenty an accented letter.
  grid::TPlainFileCells g(cols, rows);
  {
    std::mt19937 rng(105);
    std::string lines;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        std::string s = c % 3 == 0   ? "name " + std::to_string(rng() % 997)
                        : c % 3 == 1 ? std::to_string(rng() % 100000)
                                     : "note on row " + std::to_string(r);
        if (rng() % 10 == 0) s += " <b>R&D</b> \"q\"";
        if (rng() % 20 == 0) s += " caf\xE9";
        g.LoadCell(c, r, s);
        lines += host::AnsiToUtf8(s);
        lines += c + 1 < cols ? '\t' : '\n';
      }
    }
    std::ofstream(cellsFile, std::ios::binary) << lines;
  }
  const std::string script =
      "import html, re, sys, time\n"
      "rows=[l.split('\\t') for l in open('" + cellsFile + "', encoding='utf-8').read().split('\\n')[:-1]]\n"
      "t=time.perf_counter()\n"
      "page='<table>\\r\\n'+'\\r\\n'.join('<tr>'+''.join('<td>'+html.escape(c)+'</td>' for c in r)+'</tr>' "
      "for r in rows)+'\\r\\n</table>'\n"
      "took=time.perf_counter()-t\n"
      "want=[c for r in rows for c in r]\n"
      "def cells(p): return [html.unescape(m) for m in re.findall(r'<[tT][dD][^>]*>(.*?)</td>', p, re.S)]\n"
      "ours=open('" + oursFile + "', encoding='ascii').read()\n"
      "ok = cells(page)==want and cells(ours)==want\n"
      "print(took, 'ok' if ok else 'differs')\n";
  std::vector<double> ourTimes, peerTimes;
  int failures = 0;
  for (int pair = 0; pair < 5; ++pair) {
    grid::TPlainHtmlCells cells(g);
    grid::THtmlOptions o;
    o.IncludeFixedCells = false;
    auto t = Clock::now();
    const host::AnsiString page = grid::WriteHTML(cells, o);
    const double ours = Since(t);
    std::ofstream(oursFile, std::ios::binary) << page;
    const std::string py = Python(script);
    double peer = 0;
    char verdict[16] = {};
    if (std::sscanf(py.c_str(), "%lf %15s", &peer, verdict) != 2 || std::string(verdict) != "ok") {
      ++failures;
      std::fprintf(stderr, "pair %d differs: %s", pair, py.c_str());
      continue;
    }
    ourTimes.push_back(ours);
    peerTimes.push_back(peer);
  }
  if (ourTimes.empty()) return 1;
  std::vector<double> ratios;
  for (size_t i = 0; i < ourTimes.size(); ++i) ratios.push_back(ourTimes[i] / peerTimes[i]);
  std::printf("HTML, %d rows x %d columns\n%-44s ours %.3f s  peer %.3f s  ratio %.2f%s\n", rows, cols,
              "WriteHTML vs html.escape join", Median(ourTimes), Median(peerTimes), Median(ratios),
              failures ? "  (FAILED pairs counted out)" : "");
  return failures ? 1 : 0;
}
