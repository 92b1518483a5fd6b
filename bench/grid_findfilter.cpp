// Filtering, finding and undoing over 10^6 rows of the plain cell store,
// each against its peer in the same run, the two sides in turn (the side
// that goes first alternating: paired_runs.h), outputs checked equal in
// every pair, the median of the pairs' ratios printed:
// - filter: FailingRows over the store's texts (the conditions' test, each
//   text read in place) against a plain loop over the rows calling the same
//   matcher, and against SQLite's WHERE on a numeric column (an in-memory
//   table, the statement prepared once);
// - narrow down: the grid's NarrowDown typed one character at a time ("l",
//   "le", "lem") over 10^6 rows, against a plain loop narrowing the same
//   rows with the same matcher; the time is per keystroke; then one
//   backspace ("lem" back to "le"), timed alone, its rows checked against
//   the loop's for "l", "le"; the same typed into the whole row (column
//   -1, each row joined and searched case-blind), in a grid of its own;
// - find: every occurrence found through the find scan, step after step as
//   FindNext goes, against a plain std::string_view::find loop in the same
//   cell order (down each column);
// - undo: the undo list reverting a pasted block of 10^5 cells against the
//   paste itself (each cell written and registered).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/paired_runs.h"
#include "controls/common/filtermatch.h"
#include "controls/grid/gridfilter.h"
#include "controls/grid/gridfind.h"
#include "controls/grid/undoredo.h"
#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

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
  return FailingRows(conds, TFilterSource(s));
}

std::vector<int> FilterLoop(const ICellStore& s, int col, const std::string& cond) {
  std::vector<int> out;
  out.reserve(static_cast<size_t>(s.RowCount()));   // as the filter does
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

// ---- narrow down ----

// A grid of the table's rows under a header row; column 0 holds each row's
// number, column 1 the words.
struct TNarrowGrid {
  host::TForm* Form = nullptr;
  TZidAdorezErav* G = nullptr;
  TNarrowGrid() {
    using namespace host;
    THeadlessDisplay& d = UseHeadlessDisplay();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 640, 480);
    G = New<TZidAdorezErav>(Form);
    G->SetParent(Form);
    G->SetBounds(0, 0, 620, 440);
    G->SetColCount(2);
    G->SetRowCount(kRows + 1);
    G->SetFixedRows(1);
    for (int r = 0; r < kRows; ++r) {
      G->SetCells(0, r + 1, std::to_string(r));
      G->SetCells(1, r + 1, Table().Store.CellText(0, r));
    }
    Form->Show();
    d.Flush();
    G->BeginUpdate();
  }
  ~TNarrowGrid() { host::Free(Form); }
  TNarrowGrid(const TNarrowGrid&) = delete;
  TNarrowGrid& operator=(const TNarrowGrid&) = delete;
  std::vector<int> Shown() const {
    std::vector<int> rows;
    for (int r = 1; r < G->RowCount(); ++r) rows.push_back(std::atoi(G->Cells(0, r).c_str()));
    return rows;
  }
};

const char* const kTyped[] = {"l", "le", "lem"};

// The rows left after the first `keys` texts typed, into the words' column
// (column 1 of the grid) or, for column -1, into the whole row as the grid
// joins it (its number and its words, each followed by a line break, in one
// reused text), case-blind for ASCII letters as the grid searches a whole
// row.
std::vector<int> NarrowLoop(int keys = 3, int column = 1) {
  const ICellStore& s = Table().Store;
  std::vector<int> rows(static_cast<size_t>(kRows));
  for (int r = 0; r < kRows; ++r) rows[static_cast<size_t>(r)] = r;
  for (int k = 0; k < keys; ++k) {
    const std::string cond = std::string("*") + kTyped[k] + "*";
    const std::string upper = host::UpperCase(kTyped[k]);
    std::vector<int> kept;
    std::string row;   // reused, as the grid reuses its own
    for (int r : rows) {
      bool hit;
      if (column == -1) {
        row.clear();
        row += std::to_string(r);
        row += "\r\n";
        row += s.CellText(0, r);
        row += "\r\n";
        hit = std::search(row.begin(), row.end(), upper.begin(), upper.end(), [](char a, char b) {
                return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 32) : a) == b;
              }) != row.end();
      } else {
        hit = common::MatchStrEx(cond, s.CellText(0, r), false);
      }
      if (hit) kept.push_back(r);
    }
    rows.swap(kept);
  }
  return rows;
}

// NarrowDown typed into a freshly loaded grid, key by key, against the loop;
// the filters of the last pair are taken off outside the timing and each
// keystroke is timed on its own.
void NarrowSeries(const char* label, int column, int pairs) {
  using Clock = std::chrono::steady_clock;
  TNarrowGrid grid;
  std::vector<double> ours, peer, key[3], back;
  int failures = 0, backFailures = 0;
  for (int i = 0; i < pairs; ++i) {
    grid.G->NarrowDown("", column);
    double sum = 0;
    for (int k = 0; k < 3; ++k) {
      const auto t0 = Clock::now();
      grid.G->NarrowDown(kTyped[k], column);
      const double t = std::chrono::duration<double>(Clock::now() - t0).count();
      key[k].push_back(t);
      sum += t;
    }
    const auto t1 = Clock::now();
    const std::vector<int> loop = NarrowLoop(3, column);
    const double p = std::chrono::duration<double>(Clock::now() - t1).count();
    if (grid.Shown() != loop) {
      ++failures;
      continue;
    }
    ours.push_back(sum);
    peer.push_back(p);
    const auto t2 = Clock::now();
    grid.G->NarrowDown(kTyped[1], column);
    back.push_back(std::chrono::duration<double>(Clock::now() - t2).count());
    if (grid.Shown() != NarrowLoop(2, column)) ++backFailures;
  }
  if (ours.empty()) {
    std::printf("%s: FAILED in every pair\n", label);
    return;
  }
  benchpairs::Report(label, ours, peer, failures);
  std::printf("%-48s keys \"l\", \"le\", \"lem\": %.1f, %.1f, %.1f ms (aim under 50)\n", "",
              benchpairs::Median(key[0]) * 1e3, benchpairs::Median(key[1]) * 1e3, benchpairs::Median(key[2]) * 1e3);
  std::printf("%-48s backspace \"lem\" to \"le\": %.1f ms%s\n", "", benchpairs::Median(back) * 1e3,
              backFailures ? " (rows WRONG in some pairs)" : "");
  // The hidden rows' lists are reused from a filter taken off; the first
  // pair has none yet and writes every list into new memory.
  std::printf("%-48s first pair alone (no list to reuse): %.1f, %.1f, %.1f ms\n", "", key[0][0] * 1e3,
              key[1][0] * 1e3, key[2][0] * 1e3);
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

struct TCells {
  std::vector<TPoint> P;
  bool operator==(const TCells& o) const {
    return P.size() == o.P.size() &&
           std::equal(P.begin(), P.end(), o.P.begin(), [](TPoint a, TPoint b) { return a.X == b.X && a.Y == b.Y; });
  }
};

// ---- undo ----

constexpr int kPasteRows = 25000;   // 4 columns: 10^5 cells

// The paste: every cell of the block written, its change registered as one step.
void Paste(TPlainCellStore& s, TUndoRedoCollection& u) {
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

bool SameAsTable(const TPlainCellStore& s) {
  for (int r = 0; r < kPasteRows; ++r)
    for (int c = 0; c < 4; ++c)
      if (s.CellText(c, r) != Table().Store.CellText(c, r)) return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using benchpairs::Interleave;
  using Clock = std::chrono::steady_clock;
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const ICellStore& s = Table().Store;   // built before any timing
  std::printf("%d pairs each, the side that goes first alternating\n", pairs);

  const auto word = Condition(0, "pe*"), number = Condition(1, ">500");
  Interleave("filter 1e6, wildcard vs a plain loop (aim 1.5)", pairs, [&] { return FilterOurs(s, word); },
             [&] { return FilterLoop(s, 0, "pe*"); });
  Interleave("filter 1e6, >500 vs a plain loop (aim 1.5)", pairs, [&] { return FilterOurs(s, number); },
             [&] { return FilterLoop(s, 1, ">500"); });
  {
    TSqlite db;
    Interleave("filter 1e6, >500 vs SQLite WHERE", pairs, [&] { return FilterOurs(s, number); },
               [&] { return db.Run(); });
  }
  NarrowSeries("narrow down 1e6, 3 keys vs a plain loop", 1, pairs);
  NarrowSeries("narrow down 1e6, whole rows, vs a plain loop", -1, pairs);
  Interleave("find all, 4e6 cells vs string_view::find (aim 1.5)", pairs, [&] { return TCells{FindOurs(s, "lem")}; },
             [&] { return TCells{FindLoop(s, "lem")}; });

  // Undo against the paste it reverts: each pair pastes (timed as the
  // peer), then undoes (timed as ours); the block must come back whole.
  std::vector<double> ours, peer;
  int failures = 0;
  for (int i = 0; i < pairs; ++i) {
    TPlainCellStore b = Block();
    TUndoRedoCollection u;
    const auto t0 = Clock::now();
    Paste(b, u);
    const auto t1 = Clock::now();
    u.Undo([&](const TUndoRedoItem& e) { b.SetCellText(e.Col, e.Row, e.OrigValue); });
    const auto t2 = Clock::now();
    if (!SameAsTable(b)) {
      ++failures;
      continue;
    }
    peer.push_back(std::chrono::duration<double>(t1 - t0).count());
    ours.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  if (ours.empty()) std::printf("undo: FAILED in every pair\n");
  else benchpairs::Report("undo of a 1e5-cell paste vs the paste (aim 2)", ours, peer, failures);
  return 0;
}
