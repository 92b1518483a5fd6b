// Filtering, finding and undoing over 10^6 rows of the plain cell store,
// each against its peer in the same run, outputs checked equal:
// - filter: FailingRows with the grid's condition test against a plain loop
//   over the rows calling the same matcher, and against SQLite's WHERE on a
//   numeric column (an in-memory table, the statement prepared once);
// - find: every occurrence found through the find scan, step after step as
//   FindNext goes, against a plain std::string_view::find loop in the same
//   cell order (down each column);
// - undo: the undo list reverting a pasted block of 10^5 cells against the
//   paste itself (each cell written and registered).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/ratio_reporter.h"
#include "controls/common/filtermatch.h"
#include "controls/grid/gridfilter.h"
#include "controls/grid/gridfind.h"
#include "controls/grid/undoredo.h"

using namespace grid;

namespace {

constexpr int kRows = 1000000;

// Column 0: words; column 1: numbers 0..999.99; columns 2, 3: short codes.
struct TTable {
  TPlainCellStore Store{4, 0};
  TTable() {
    Store.SetSize(4, kRows);
    std::mt19937 rng(7);
    const char* words[] = {"apple", "pear", "plum", "cherry", "grape", "melon", "lemon", "peach"};
    for (int r = 0; r < kRows; ++r) {
      Store.SetCellText(0, r, std::string(words[rng() % 8]) + " " + std::to_string(rng() % 1000));
      Store.SetCellText(1, r, std::to_string(rng() % 1000) + "." + std::to_string(rng() % 100));
      Store.SetCellText(2, r, "k" + std::to_string(rng() % 5000));
      Store.SetCellText(3, r, "z" + std::to_string(rng() % 97));
    }
  }
};

TTable& Table() {
  static TTable t;
  return t;
}

// ---- filter ----

std::vector<int> FilterOurs(const ICellStore& s, const std::vector<TFilterCondition>& conds) {
  TFilterSource src(s);
  return FailingRows(s, [&](int r) {
    return MatchConditions(conds, [&](const TFilterCondition& c) { return src.Text(c, r); });
  });
}

std::vector<int> FilterLoop(const ICellStore& s, int col, const std::string& cond) {
  std::vector<int> out;
  for (int r = 0; r < s.RowCount(); ++r)
    if (!common::MatchStrEx(cond, s.CellText(col, r), true)) out.push_back(r);
  return out;
}

std::vector<TFilterCondition> Condition(int col, const char* text) {
  TFilterCondition c;
  c.Column = col;
  c.Condition = text;
  return {c};
}

void Filter_Word_Ours(benchmark::State& st) {
  const ICellStore& s = Table().Store;
  const auto conds = Condition(0, "pe*");
  std::vector<int> o;
  for (auto _ : st) o = FilterOurs(s, conds);
  if (o != FilterLoop(s, 0, "pe*")) st.SkipWithError("the failing rows differ");
}
void Filter_Word_Loop(benchmark::State& st) {
  const ICellStore& s = Table().Store;
  std::vector<int> o;
  for (auto _ : st) o = FilterLoop(s, 0, "pe*");
  benchmark::DoNotOptimize(o);
}
void Filter_Number_Ours(benchmark::State& st) {
  const ICellStore& s = Table().Store;
  const auto conds = Condition(1, ">500");
  std::vector<int> o;
  for (auto _ : st) o = FilterOurs(s, conds);
  if (o != FilterLoop(s, 1, ">500")) st.SkipWithError("the failing rows differ");
}
void Filter_Number_Loop(benchmark::State& st) {
  const ICellStore& s = Table().Store;
  std::vector<int> o;
  for (auto _ : st) o = FilterLoop(s, 1, ">500");
  benchmark::DoNotOptimize(o);
}

// The same numbers in an in-memory SQLite table, as REAL.
struct TSqlite {
  sqlite3* Db = nullptr;
  sqlite3_stmt* Failing = nullptr;
  TSqlite() {
    sqlite3_open(":memory:", &Db);
    sqlite3_exec(Db, "CREATE TABLE t(r INTEGER PRIMARY KEY, v REAL); BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(Db, "INSERT INTO t VALUES(?, ?)", -1, &ins, nullptr);
    const ICellStore& s = Table().Store;
    for (int r = 0; r < s.RowCount(); ++r) {
      sqlite3_bind_int(ins, 1, r);
      sqlite3_bind_double(ins, 2, std::stod(s.CellText(1, r)));
      sqlite3_step(ins);
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_exec(Db, "COMMIT", nullptr, nullptr, nullptr);
    // The rows the condition ">500" hides.
    sqlite3_prepare_v2(Db, "SELECT r FROM t WHERE NOT (v > 500) ORDER BY r", -1, &Failing, nullptr);
  }
  ~TSqlite() {
    sqlite3_finalize(Failing);
    sqlite3_close(Db);
  }
  std::vector<int> Run() {
    std::vector<int> out;
    while (sqlite3_step(Failing) == SQLITE_ROW) out.push_back(sqlite3_column_int(Failing, 0));
    sqlite3_reset(Failing);
    return out;
  }
};

void Filter_Number_Sqlite(benchmark::State& st) {
  static TSqlite db;
  std::vector<int> o;
  for (auto _ : st) o = db.Run();
  if (o != FilterLoop(Table().Store, 1, ">500")) st.SkipWithError("SQLite's rows differ");
}

// ---- find ----

std::vector<TPoint> FindOurs(const ICellStore& s, const std::string& text) {
  const TFindParameters p = FindSet({fnMatchCase});
  const AnsiString find = FindTextFor(text, p);
  TFindScan scan;
  scan.Col0 = 0, scan.Col1 = s.ColCount() - 1, scan.Row0 = 0, scan.Row1 = s.RowCount() - 1;
  scan.Params = p;
  scan.Wrap = false;
  std::vector<TPoint> out;
  auto matches = [&](int c, int r) { return MatchFindText(s.CellText(c, r), find, p); };
  for (TPoint at = ScanCells(scan, matches); at.X >= 0; at = ScanCells(scan, matches)) {
    out.push_back(at);
    scan.Start = at;
  }
  return out;
}

std::vector<TPoint> FindLoop(const ICellStore& s, std::string_view text) {
  std::vector<TPoint> out;
  for (int c = 0; c < s.ColCount(); ++c)
    for (int r = 0; r < s.RowCount(); ++r)
      if (std::string_view(s.CellText(c, r)).find(text) != std::string_view::npos) out.push_back(TPoint{c, r});
  return out;
}

void Find_Ours(benchmark::State& st) {
  const ICellStore& s = Table().Store;
  std::vector<TPoint> o;
  for (auto _ : st) o = FindOurs(s, "lem");
  const auto peer = FindLoop(s, "lem");
  if (o.size() != peer.size() || !std::equal(o.begin(), o.end(), peer.begin(), [](TPoint a, TPoint b) {
        return a.X == b.X && a.Y == b.Y;
      }))
    st.SkipWithError("the finds differ");
}
void Find_Loop(benchmark::State& st) {
  const ICellStore& s = Table().Store;
  std::vector<TPoint> o;
  for (auto _ : st) o = FindLoop(s, "lem");
  benchmark::DoNotOptimize(o);
}

// ---- undo ----

constexpr int kPasteRows = 25000;   // 4 columns: 10^5 cells

// The paste: every cell of the block written, its change registered as one step.
void Paste(TPlainCellStore& s, TUndoList& u) {
  u.StartSequence();
  for (int r = 0; r < kPasteRows; ++r)
    for (int c = 0; c < 4; ++c) {
      AnsiString v = "pasted " + std::to_string(r * 4 + c);
      u.RegisterChange(c, r, s.CellText(c, r), v);
      s.SetCellText(c, r, v);
    }
  u.StopSequence();
}

TPlainCellStore Block() {
  TPlainCellStore s(4, kPasteRows);
  for (int r = 0; r < kPasteRows; ++r)
    for (int c = 0; c < 4; ++c) s.SetCellText(c, r, Table().Store.CellText(c, r));
  return s;
}

void Undo_Paste(benchmark::State& st) {
  for (auto _ : st) {
    st.PauseTiming();
    TPlainCellStore s = Block();
    TUndoList u;
    st.ResumeTiming();
    Paste(s, u);
    benchmark::DoNotOptimize(s);
  }
}
void Undo_Ours(benchmark::State& st) {
  bool same = true;
  for (auto _ : st) {
    st.PauseTiming();
    TPlainCellStore s = Block();
    TUndoList u;
    Paste(s, u);
    st.ResumeTiming();
    u.Undo([&](const TUndoEntry& e) { s.SetCellText(e.Col, e.Row, e.OrigValue); });
    st.PauseTiming();
    for (int r = 0; r < kPasteRows && same; r += 997)
      same = s.CellText(3, r) == Table().Store.CellText(3, r) && s.CellText(0, r) == Table().Store.CellText(0, r);
    st.ResumeTiming();
  }
  if (!same) st.SkipWithError("undo did not give the cells back");
}

#define ONCE ->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false)
BENCHMARK(Filter_Word_Ours) ONCE;
BENCHMARK(Filter_Word_Loop) ONCE;
BENCHMARK(Filter_Number_Ours) ONCE;
BENCHMARK(Filter_Number_Loop) ONCE;
BENCHMARK(Filter_Number_Sqlite) ONCE;
BENCHMARK(Find_Ours) ONCE;
BENCHMARK(Find_Loop) ONCE;
BENCHMARK(Undo_Ours) ONCE;
BENCHMARK(Undo_Paste) ONCE;

}  // namespace

int main(int argc, char** argv) {
  Table();   // built before any timing
  benchmark::Initialize(&argc, argv);
  TRatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  benchmark::Shutdown();
  auto t = [&](const std::string& name) {
    auto it = rep.Times.find(name + "/repeats:3");
    return it == rep.Times.end() ? 0.0 : it->second;
  };
  struct TPair {
    const char *What, *Ours, *Peer, *Aim;
  } pairs[] = {
      {"filter 1e6, wildcard", "Filter_Word_Ours", "Filter_Word_Loop", "1.5"},
      {"filter 1e6, number", "Filter_Number_Ours", "Filter_Number_Loop", "1.5"},
      {"filter 1e6, number", "Filter_Number_Ours", "Filter_Number_Sqlite", "-"},
      {"find all, 4e6 cells", "Find_Ours", "Find_Loop", "1.5"},
      {"undo of 1e5-cell paste", "Undo_Ours", "Undo_Paste", "2"},
  };
  std::printf("\n%-24s %-22s %10s %10s %7s %5s\n", "what", "peer", "ours ms", "peer ms", "ratio", "aim");
  for (const TPair& p : pairs) {
    const double o = t(p.Ours), q = t(p.Peer);
    std::printf("%-24s %-22s %10.1f %10.1f %7.2f %5s\n", p.What, p.Peer, o, q, q > 0 ? o / q : 0, p.Aim);
  }
  return 0;
}
