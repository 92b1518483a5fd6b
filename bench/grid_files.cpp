// bench_grid_files [ROWS] [FOLDER] [binary]: the grid's CSV reader and writer
// and its binary cell stream against their peers, on the same data in the
// same run ("binary": the cell stream alone, as when profiling it).
// Each measurement is a pair (ours, the peer's) taken in turn, five pairs,
// and the median of the pairs' ratios is printed; both sides' results are
// checked (row and column counts, a sample of cells), and a pair whose
// results differ counts as a failure, not a time. The peer runs at its best:
// pandas and csv.writer are timed inside Python, without the interpreter's
// start. FOLDER (default /tmp) is where the files go: run it once on tmpfs
// and once on a real disk.
//
// The grid's files go through the safe-file module, which flushes them to
// the disk before it puts them in place; the peer of the binary stream
// flushes its file too (fsync before fclose), so that both sides wait for
// the same disk. The peer's CSV writer (Python) does not: that comparison
// is the CPU's, and on tmpfs the flush costs nothing.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/peer_pairs.h"
#include "controls/grid/gridbinstream.h"
#include "controls/grid/gridfiles.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

std::string Python(const std::string& script) { return benchpairs::Python(script, "/tmp/lorvind-bench-gridfiles.py"); }
using benchpairs::Median;
using benchpairs::Report;

// Peak memory of a load in a fresh process against what the cells take
// after it (resident set before and after).
template <class F>
void PeakOfLoad(const char* what, F&& load) {
  // What is printed so far must not be printed again by the child.
  std::fflush(stdout);
  const pid_t child = ::fork();
  if (child == 0) {
    auto rss = [] {
      long pages = 0, resident = 0;
      FILE* f = std::fopen("/proc/self/statm", "r");
      if (f && std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      if (f) std::fclose(f);
      return resident * ::sysconf(_SC_PAGESIZE) / 1024;
    };
    const long before = rss();
    grid::TPlainFileCells h(1, 1);
    load(h);
    const long after = rss();
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    std::printf("%-44s peak %ld KiB  cells after %ld KiB  ratio %.2f\n", what, u.ru_maxrss - before, after - before,
                static_cast<double>(u.ru_maxrss - before) / static_cast<double>(after - before));
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string dir = argc > 2 ? argv[2] : "/tmp";
  const bool binaryOnly = argc > 3 && std::string(argv[3]) == "binary";
  const std::string csv = dir + "/lorvind-bench.csv", ours = dir + "/lorvind-bench-ours.csv",
                    theirs = dir + "/lorvind-bench-py.csv";
  {
    // Ten columns of short texts and numbers, one in twenty fields quoted.
    std::mt19937 rng(1);
    std::string data;
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < 10; ++c) {
        if (c) data += ',';
        if (rng() % 20 == 0) data += "\"name, " + std::to_string(rng() % 1000) + "\"";
        else data += c % 2 ? std::to_string(rng() % 100000) : "text" + std::to_string(rng() % 997);
      }
      data += "\r\n";
    }
    std::ofstream(csv, std::ios::binary) << data;
  }
  const std::string rowsText = std::to_string(rows);
  std::vector<double> loadOurs, loadPeer, saveOurs, savePeer;
  int failures = 0;
  for (int pair = 0; pair < (binaryOnly ? 0 : 5); ++pair) {
    grid::TFileOptions o;
    o.CSVSeparator = ',';
    grid::TPlainFileCells g(1, 1);
    auto t = Clock::now();
    grid::ReadCSV(g, o, grid::ReadGridFile(csv, o.Limits.MaxFileBytes), false, 0);
    const double ourLoad = Since(t);
    const std::string py = Python(
        "import pandas, time\nt=time.perf_counter()\nd=pandas.read_csv('" + csv +
        "', dtype=str, header=None, keep_default_na=False, engine='c')\nprint(time.perf_counter()-t, d.shape[0], "
        "d.shape[1], d.iat[" + std::to_string(rows - 1) + ",9])\n");
    double peerLoad = 0;
    int pr = 0, pc = 0;
    char last[64] = {};
    if (std::sscanf(py.c_str(), "%lf %d %d %63s", &peerLoad, &pr, &pc, last) != 4 || pr != g.RowCount() ||
        pc != g.ColCount() || g.CellText(9, rows - 1) != last) {
      ++failures;
      std::fprintf(stderr, "load pair %d differs: %s", pair, py.c_str());
    } else {
      loadOurs.push_back(ourLoad);
      loadPeer.push_back(peerLoad);
    }
    t = Clock::now();
    // As the grid's SaveToCSV does it.
    grid::WriteGridFileWith(ours, [&](host::TStream& s) { grid::WriteCSV(g, o, s); });
    const double ourSave = Since(t);
    const std::string pys = Python("import csv, time\nrows=list(csv.reader(open('" + csv +
                                   "', newline='')))\nt=time.perf_counter()\nwith open('" + theirs +
                                   "', 'w', newline='') as f: csv.writer(f).writerows(rows)\nprint(time.perf_counter()-t)\n");
    double peerSave = 0;
    std::ifstream a(ours, std::ios::binary), b(theirs, std::ios::binary);
    const std::string sa((std::istreambuf_iterator<char>(a)), {}), sb((std::istreambuf_iterator<char>(b)), {});
    if (std::sscanf(pys.c_str(), "%lf", &peerSave) != 1 || sa != sb) {
      ++failures;
      std::fprintf(stderr, "save pair %d differs\n", pair);
    } else {
      saveOurs.push_back(ourSave);
      savePeer.push_back(peerSave);
    }
  }
  if (!binaryOnly) std::printf("CSV, %d rows x 10 columns, in %s\n", rows, dir.c_str());
  if (!loadOurs.empty()) Report("load: ReadCSV vs pandas read_csv(dtype=str)", loadOurs, loadPeer, failures);
  if (!saveOurs.empty()) Report("save: WriteCSV vs csv.writer", saveOurs, savePeer, failures);

  // The binary stream of rows x 4 against fwrite/fread of the same strings
  // with length prefixes, twice (the stream carries two records a cell).
  grid::TPlainFileCells g(4, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < 4; ++c) g.LoadCell(c, r, "cell " + std::to_string(r * 4 + c));
  std::vector<double> binOurs, binPeer;
  int binFailures = 0;
  const std::string bin = dir + "/lorvind-bench.bin", raw = dir + "/lorvind-bench.raw";
  for (int pair = 0; pair < 5; ++pair) {
    auto t = Clock::now();
    // As the grid's SaveToBinFile and LoadFromBinFile do it.
    grid::WriteGridFileWith(bin, [&](host::TStream& s) { grid::SaveRectToBinStream(g, {0, 0, 3, rows - 1}, s, true); });
    grid::TPlainFileCells h(1, 1);
    grid::LoadAtPointFromBinStream(h, {0, 0}, *grid::OpenGridFile(bin, std::int64_t{4} << 30));
    const double ourTime = Since(t);
    t = Clock::now();
    std::vector<std::string> cells;
    for (int twice = 0; twice < 2; ++twice) {
      FILE* f = std::fopen(raw.c_str(), "wb");
      for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 4; ++c) {
          const std::string& s = g.CellText(c, r);
          const std::uint32_t n = static_cast<std::uint32_t>(s.size());
          std::fwrite(&n, 4, 1, f);
          std::fwrite(s.data(), 1, n, f);
        }
      std::fflush(f);
      ::fsync(::fileno(f));
      std::fclose(f);
      f = std::fopen(raw.c_str(), "rb");
      cells.clear();
      std::uint32_t n = 0;
      while (std::fread(&n, 4, 1, f) == 1) {
        std::string s(n, '\0');
        if (std::fread(s.data(), 1, n, f) != n) break;
        cells.push_back(std::move(s));
      }
      std::fclose(f);
    }
    const double peerTime = Since(t);
    // Every cell of both sides, out of the clock.
    bool same = h.ColCount() == 4 && h.RowCount() == rows && cells.size() == static_cast<size_t>(rows) * 4;
    for (int r = 0; same && r < rows; ++r)
      for (int c = 0; same && c < 4; ++c)
        same = h.CellText(c, r) == g.CellText(c, r) && cells[static_cast<size_t>(r) * 4 + c] == g.CellText(c, r);
    if (!same) {
      ++binFailures;
      std::fprintf(stderr, "binary pair %d differs\n", pair);
      continue;
    }
    binOurs.push_back(ourTime);
    binPeer.push_back(peerTime);
  }
  std::printf("binary stream, %d rows x 4 columns, in %s, both sides flushed to disk\n", rows, dir.c_str());
  if (!binOurs.empty()) Report("save+load: cell stream vs fwrite/fread x2", binOurs, binPeer, binFailures);
  failures += binFailures;
  PeakOfLoad("memory: binary file load", [&](grid::TPlainFileCells& h) {
    grid::LoadAtPointFromBinStream(h, {0, 0}, *grid::OpenGridFile(bin, std::int64_t{4} << 30));
  });
  if (binaryOnly) {
    for (const std::string& f : {bin, raw}) std::remove(f.c_str());
    return failures ? 1 : 0;
  }

  if (!binaryOnly) PeakOfLoad("memory: CSV load", [&](grid::TPlainFileCells& h) {
    grid::TFileOptions o;
    grid::ReadCSV(h, o, grid::ReadGridFile(csv, o.Limits.MaxFileBytes), false, 0);
  });
  for (const std::string& f : {csv, ours, theirs, bin, raw}) std::remove(f.c_str());
  return failures ? 1 : 0;
}
