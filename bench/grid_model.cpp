// The grid's row model against plain standard containers doing the same
// work, at 100,000 and 1,000,000 rows of 4 columns (one group per 100 rows):
//   group       Group(1): sorted by the column, a header row before each
//               group, the column removed    vs  std::stable_sort of the rows
//                                                and one pass inserting headers
//   contract    ContractAll                  vs  std::stable_partition of the
//                                                rows into shown and hidden
//   expand      ExpandAll                    vs  std::merge back by position
//   ungroup     UnGroup                      vs  one pass dropping the headers
//                                                and putting the value back
//   subgroup    SubGroup(1) of the grouped rows, a sub-header per run of
//               equal values             vs  one pass putting a header row
//                                                before each run
//   checked     RemoveCheckedRows, 10 % checked
//                                            vs  std::erase_if on rows that
//                                                own their check box
//   selected    RemoveSelectedRows, 10 % of the rows selected one by one
//                                            vs  the same compaction over
//                                                rows with a flag beside each
//   duplicates  RemoveDuplicates, half the rows repeat a value
//                                            vs  a hash set of the folded texts
// For each: grid/peer at both sizes and the growth 10^5 -> 10^6 (10 is linear).
// Grouping, contracting, expanding, ungrouping and sub-grouping run as
// interleaved pairs (grid then peer, peer then grid), each pair's rows read
// back from the grid and compared with the peer's: the texts of every cell
// and the span of every header, the enclosing groups' spans grown by their
// sub-headers included. A pair whose results differ is a failure, not a
// time; the table prints the medians and the median of the pairs' ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "controls/grid/zuriviv.h"
#include "host/display/headless.h"
#include "host/forms/Forms.h"

using namespace host;
using grid::TZidAdorezErav;

namespace {

constexpr int kCols = 4;
using TRow = std::array<std::string, kCols>;

std::string Num(int v) { return std::to_string(v); }

// Row r: a running number, its group key (one group per 100 rows, keys in
// shuffled order), a value that repeats every n/2 rows, and a number.
TRow MakeRow(int r, int n) {
  int groups = std::max(1, n / 100);
  int key = static_cast<int>((static_cast<long long>(r) * 7919) % groups);
  return TRow{Num(r), "g" + Num(key), "v" + Num(r % std::max(1, n / 2)), Num(r % 1000)};
}

struct TFixture {
  TForm* Form = nullptr;
  TZidAdorezErav* Grid = nullptr;
  explicit TFixture(int n) {
    UseHeadlessDisplay();
    Form = New<TForm>(nullptr);
    Grid = New<TZidAdorezErav>(Form);
    Grid->SetParent(Form);
    Grid->SetColCount(kCols);
    Grid->SetRowCount(n + 1);
    for (int r = 0; r < n; ++r) {
      TRow row = MakeRow(r, n);
      for (int c = 0; c < kCols; ++c) Grid->SetGridCell(c, r + 1, row[static_cast<size_t>(c)]);
    }
  }
  ~TFixture() {
    Free(Form);
    Application->Clear();
  }
};

std::vector<TRow> PeerRows(int n) {
  std::vector<TRow> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int r = 0; r < n; ++r) rows.push_back(MakeRow(r, n));
  return rows;
}

template <class F>
double Seconds(F&& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::map<std::string, double> gTime;   // "op/side/n" -> seconds
// "op/n" -> the medians of the pairs: grid, peer and the ratio.
struct TPairMedians {
  double Grid, Peer, Ratio;
};
std::map<std::string, TPairMedians> gPairs;
void Keep(const std::string& op, const char* side, int n, double s) {
  std::string k = op + "/" + side + "/" + Num(n);
  gTime[k] = gTime.count(k) ? std::min(gTime[k], s) : s;
}

// The peer's grouped rows: headers carry their key in column 1 and a level.
struct TPeerGrouped {
  std::vector<TRow> Rows;
  std::vector<int> Span;   // per row: span of a header, 0 for data rows
};

TPeerGrouped PeerGroup(std::vector<TRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a[1] < b[1]; });
  TPeerGrouped g;
  g.Rows.reserve(rows.size() + rows.size() / 50);
  g.Span.reserve(rows.size() + rows.size() / 50);
  for (size_t i = 0; i < rows.size();) {
    size_t j = i + 1;
    while (j < rows.size() && rows[j][1] == rows[i][1]) ++j;
    g.Rows.push_back(TRow{"", rows[i][1], "", ""});
    g.Span.push_back(static_cast<int>(j - i) + 1);
    for (size_t k = i; k < j; ++k) {
      TRow& r = rows[k];
      g.Rows.push_back(TRow{r[0], r[2], r[3], ""});   // the grouped column goes
      g.Span.push_back(0);
    }
    i = j;
  }
  return g;
}

// The grid's rows below the fixed row as the peer keeps them: four texts
// (a removed column reads empty) and the node span of a header row.
TPeerGrouped ReadBack(TZidAdorezErav& g) {
  TPeerGrouped out;
  const int n = g.RowCount(), cols = std::min(g.ColCount(), kCols);
  out.Rows.reserve(static_cast<size_t>(n));
  out.Span.reserve(static_cast<size_t>(n));
  for (int r = g.FixedRows(); r < n; ++r) {
    TRow row;
    for (int c = 0; c < cols; ++c) row[static_cast<size_t>(c)] = g.GetGridCell(c, r);
    out.Rows.push_back(std::move(row));
    out.Span.push_back(std::max(0, g.GetNodeSpan(r)));
  }
  return out;
}

bool Same(const TPeerGrouped& a, const TPeerGrouped& b) { return a.Rows == b.Rows && a.Span == b.Span; }

// A sub-header before each run of equal values inside a group; the value
// moves into it. Its span is the run and itself; the group around it grows
// by one row for each sub-header put in it.
TPeerGrouped PeerSubGroup(TPeerGrouped& g) {
  TPeerGrouped out;
  out.Rows.reserve(g.Rows.size() * 2);
  out.Span.reserve(g.Rows.size() * 2);
  const std::string* prev = nullptr;
  size_t group = SIZE_MAX, head = SIZE_MAX;
  for (size_t i = 0; i < g.Rows.size(); ++i) {
    TRow& r = g.Rows[i];
    if (g.Span[i] > 0) {
      prev = nullptr;
      head = SIZE_MAX;
      group = out.Rows.size();
    } else if (!prev || *prev != r[1]) {
      out.Rows.push_back(TRow{"", "", r[1], ""});
      out.Span.push_back(1);
      head = out.Rows.size() - 1;
      if (group != SIZE_MAX) ++out.Span[group];
      prev = &r[1];
    }
    out.Rows.push_back(std::move(r));
    out.Span.push_back(g.Span[i]);
    if (g.Span[i] == 0) {
      out.Rows.back()[1].clear();
      if (head != SIZE_MAX) ++out.Span[head];
    }
  }
  return out;
}

// Contract: every data row goes aside, in order, with its position; expand:
// they merge back by position.
struct TPeerContracted {
  std::vector<std::pair<int, TRow>> Shown, Hidden;
};

TPeerContracted PeerContract(TPeerGrouped& g) {
  TPeerContracted c;
  std::vector<std::pair<int, TRow>> all;
  all.reserve(g.Rows.size());
  for (size_t i = 0; i < g.Rows.size(); ++i) all.emplace_back(static_cast<int>(i), std::move(g.Rows[i]));
  auto mid = std::stable_partition(all.begin(), all.end(),
                                   [&](const std::pair<int, TRow>& p) { return g.Span[static_cast<size_t>(p.first)] > 0; });
  c.Hidden.assign(std::make_move_iterator(mid), std::make_move_iterator(all.end()));
  all.erase(mid, all.end());
  c.Shown = std::move(all);
  return c;
}

void PeerExpand(TPeerContracted& c, TPeerGrouped& g) {
  std::vector<std::pair<int, TRow>> merged;
  merged.reserve(c.Shown.size() + c.Hidden.size());
  std::merge(std::make_move_iterator(c.Shown.begin()), std::make_move_iterator(c.Shown.end()),
             std::make_move_iterator(c.Hidden.begin()), std::make_move_iterator(c.Hidden.end()),
             std::back_inserter(merged), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < merged.size(); ++i) g.Rows[i] = std::move(merged[i].second);
}

// Drops the headers and puts each group's value back into its rows.
TPeerGrouped PeerUnGroup(TPeerGrouped& g) {
  TPeerGrouped back;
  back.Rows.reserve(g.Rows.size());
  back.Span.reserve(g.Rows.size());
  std::string value;
  for (size_t i = 0; i < g.Rows.size(); ++i) {
    TRow& r = g.Rows[i];
    if (g.Span[i] > 0) {
      value = r[1];
      continue;
    }
    back.Rows.push_back(TRow{std::move(r[0]), value, std::move(r[1]), std::move(r[2])});
    back.Span.push_back(0);
  }
  return back;
}

struct TSideTimes {
  double Group = 0, Contract = 0, Expand = 0, UnGroup = 0, SubGroup = 0;
};

// One side's run; each result is kept for the comparison with the other's.
struct TSideResult {
  TSideTimes T;
  TPeerGrouped Grouped, Expanded, UnGrouped, SubGrouped;
  int Shown = 0;   // rows shown while contracted
};

TSideResult GridSide(int n) {
  TSideResult res;
  {
    TFixture fx(n);
    res.T.Group = Seconds([&] { fx.Grid->Group(1); });
    res.Grouped = ReadBack(*fx.Grid);
    res.T.Contract = Seconds([&] { fx.Grid->ContractAll(); });
    res.Shown = fx.Grid->RowCount() - fx.Grid->FixedRows();
    res.T.Expand = Seconds([&] { fx.Grid->ExpandAll(); });
    res.Expanded = ReadBack(*fx.Grid);
    res.T.UnGroup = Seconds([&] { fx.Grid->UnGroup(); });
    res.UnGrouped = ReadBack(*fx.Grid);
  }
  TFixture fx(n);
  fx.Grid->Group(1);
  res.T.SubGroup = Seconds([&] { fx.Grid->SubGroup(1); });
  res.SubGrouped = ReadBack(*fx.Grid);
  return res;
}

TSideResult PeerSide(int n) {
  TSideResult res;
  std::vector<TRow> rows = PeerRows(n);
  TPeerGrouped g;
  res.T.Group = Seconds([&] { g = PeerGroup(std::move(rows)); });
  res.Grouped = g;
  TPeerContracted c;
  res.T.Contract = Seconds([&] { c = PeerContract(g); });
  res.Shown = static_cast<int>(c.Shown.size());
  res.T.Expand = Seconds([&] { PeerExpand(c, g); });
  res.Expanded = g;
  TPeerGrouped back;
  res.T.UnGroup = Seconds([&] { back = PeerUnGroup(g); });
  res.UnGrouped = std::move(back);
  TPeerGrouped fresh = PeerGroup(PeerRows(n));
  TPeerGrouped sub;
  res.T.SubGroup = Seconds([&] { sub = PeerSubGroup(fresh); });
  res.SubGrouped = std::move(sub);
  return res;
}

// Each side's results must agree; what differs is named.
std::string Differs(const TSideResult& a, const TSideResult& b) {
  std::string what;
  if (!Same(a.Grouped, b.Grouped)) what += " group";
  if (a.Shown != b.Shown) what += " contract";
  if (!Same(a.Expanded, b.Expanded)) what += " expand";
  if (!Same(a.UnGrouped, b.UnGrouped)) what += " ungroup";
  if (!Same(a.SubGrouped, b.SubGrouped)) what += " subgroup";
  return what;
}

// Interleaved pairs at one size: the grid first in even pairs, the peer
// first in odd ones.
void RunPairs(int n, int pairs) {
  std::vector<TSideTimes> grid, peer;
  int failed = 0;
  for (int i = 0; i < pairs; ++i) {
    TSideResult g, p;
    if (i % 2 == 0) {
      g = GridSide(n);
      p = PeerSide(n);
    } else {
      p = PeerSide(n);
      g = GridSide(n);
    }
    if (std::string d = Differs(g, p); !d.empty()) {
      std::printf("pair %d at %d rows FAILED: the results differ in%s\n", i, n, d.c_str());
      ++failed;
      continue;
    }
    grid.push_back(g.T);
    peer.push_back(p.T);
  }
  if (grid.empty()) return;
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  auto keep = [&](const char* op, double TSideTimes::*f) {
    std::vector<double> a, b, r;
    for (size_t i = 0; i < grid.size(); ++i) {
      a.push_back(grid[i].*f);
      b.push_back(peer[i].*f);
      r.push_back(grid[i].*f / peer[i].*f);
    }
    gPairs[std::string(op) + "/" + Num(n)] = {median(a), median(b), median(r)};
  };
  keep("group", &TSideTimes::Group);
  keep("contract", &TSideTimes::Contract);
  keep("expand", &TSideTimes::Expand);
  keep("ungroup", &TSideTimes::UnGroup);
  keep("subgroup", &TSideTimes::SubGroup);
  if (failed) std::printf("%d of %d pairs at %d rows failed and are counted out\n", failed, pairs, n);
}

void Checked_Grid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TFixture fx(n);
    for (int r = 1; r <= n; ++r) fx.Grid->AddCheckBox(3, r, r % 10 == 0, false);
    double s = Seconds([&] { fx.Grid->RemoveCheckedRows(3, true); });
    if (fx.Grid->RowCount() != n + 1 - n / 10) state.SkipWithError("wrong rows removed");
    Keep("checked", "grid", n, s);
    state.SetIterationTime(s);
  }
}

void Checked_Peer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // Each row owns its check box, as each grid row owns its kind object,
    // and a removed row's box is freed with it.
    struct TBox {
      bool Checked;
    };
    std::vector<std::pair<TRow, std::unique_ptr<TBox>>> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) rows.emplace_back(MakeRow(r, n), std::make_unique<TBox>(TBox{(r + 1) % 10 == 0}));
    double s = Seconds([&] { std::erase_if(rows, [](const auto& p) { return p.second->Checked; }); });
    Keep("checked", "peer", n, s);
    state.SetIterationTime(s);
  }
}

void Selected_Grid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TFixture fx(n);
    fx.Grid->MouseActions()->SetDisjunctRowSelect(true);
    for (int r = 1; r <= n; ++r)
      if (r % 10 == 0) fx.Grid->SetRowSelect(r, true);
    double s = Seconds([&] { fx.Grid->RemoveSelectedRows(); });
    if (fx.Grid->RowCount() != n + 1 - n / 10) state.SkipWithError("wrong rows removed");
    Keep("selected", "grid", n, s);
    state.SetIterationTime(s);
  }
}

void Selected_Peer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The selection is a flag per row beside the rows, as the grid keeps it.
    std::vector<TRow> rows = PeerRows(n);
    std::vector<char> selected(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) selected[static_cast<size_t>(r)] = (r + 1) % 10 == 0;
    double s = Seconds([&] {
      size_t w = 0;
      for (size_t r = 0; r < rows.size(); ++r)
        if (!selected[r]) {
          if (w != r) rows[w] = std::move(rows[r]);
          ++w;
        }
      rows.resize(w);
      selected.assign(w, 0);
    });
    Keep("selected", "peer", n, s);
    state.SetIterationTime(s);
  }
}

void Duplicates_Grid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TFixture fx(n);
    double s = Seconds([&] { fx.Grid->RemoveDuplicates(2, false); });
    if (fx.Grid->RowCount() != n / 2 + 1) state.SkipWithError("wrong rows removed");
    Keep("duplicates", "grid", n, s);
    state.SetIterationTime(s);
  }
}

void Duplicates_Peer(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<TRow> rows = PeerRows(n);
    double s = Seconds([&] {
      std::unordered_set<std::string> seen;
      std::erase_if(rows, [&](const TRow& r) { return !seen.insert(AnsiUpperCase(r[2])).second; });
    });
    Keep("duplicates", "peer", n, s);
    state.SetIterationTime(s);
  }
}

#define SIZES ->Arg(100000)->Arg(1000000)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond)
BENCHMARK(Checked_Grid) SIZES;
BENCHMARK(Checked_Peer) SIZES;
BENCHMARK(Selected_Grid) SIZES;
BENCHMARK(Selected_Peer) SIZES;
BENCHMARK(Duplicates_Grid) SIZES;
BENCHMARK(Duplicates_Peer) SIZES;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The grouping operations: interleaved pairs, results compared.
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  RunPairs(100000, pairs);
  RunPairs(1000000, pairs);
  std::printf("\n%-11s %12s %12s %8s %12s %12s %8s %10s %10s\n", "operation", "grid 1e5 ms", "peer 1e5 ms",
              "ratio", "grid 1e6 ms", "peer 1e6 ms", "ratio", "grid x10", "peer x10");
  for (const char* op : {"group", "contract", "expand", "ungroup", "subgroup", "checked", "selected", "duplicates"}) {
    auto t = [&](const char* side, int n) {
      auto it = gTime.find(std::string(op) + "/" + side + "/" + Num(n));
      return it == gTime.end() ? 0.0 : it->second * 1000;
    };
    double g5 = t("grid", 100000), p5 = t("peer", 100000), g6 = t("grid", 1000000), p6 = t("peer", 1000000);
    double r5 = p5 > 0 ? g5 / p5 : 0, r6 = p6 > 0 ? g6 / p6 : 0;
    // Paired operations: medians of the pairs and the median ratio.
    auto pair = [&](int n, double& g, double& p, double& r) {
      auto it = gPairs.find(std::string(op) + "/" + Num(n));
      if (it == gPairs.end()) return;
      g = it->second.Grid * 1000;
      p = it->second.Peer * 1000;
      r = it->second.Ratio;
    };
    pair(100000, g5, p5, r5);
    pair(1000000, g6, p6, r6);
    std::printf("%-11s %12.1f %12.1f %8.2f %12.1f %12.1f %8.2f %10.2f %10.2f\n", op, g5, p5, r5, g6, p6, r6,
                g5 > 0 ? g6 / g5 : 0, p5 > 0 ? p6 / p5 : 0);
  }
  std::printf("(group .. subgroup: medians of %d interleaved pairs, ratio the median of the pairs' ratios;\n"
              " the rest: the best of two runs. Aim: ratio grid/peer within 3 at 1e6; growth 1e5 -> 1e6 near 10)\n",
              pairs);
  return 0;
}
