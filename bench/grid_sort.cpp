// Sorting rows through the sort collaborator (gridsort.h) against
// std::stable_sort over the same cell texts with the same comparison, the
// peer given its best: texts compared in place, numbers read once. Both
// sides produce the new row order, which is checked equal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/ratio_reporter.h"
#include "controls/grid/gridsort.h"

using namespace grid;

namespace {

struct TTable {
  TPlainCellStore Store{4, 0};
  explicit TTable(int n) {
    Store.SetSize(4, n);
    std::mt19937 rng(1);
    for (int r = 0; r < n; ++r) {
      std::string t;
      for (int k = 0; k < 8; ++k) t += static_cast<char>('a' + rng() % 26);
      Store.SetCellText(0, r, t);
      Store.SetCellText(1, r, std::to_string(rng() % 100000) + "." + std::to_string(rng() % 100));
      Store.SetCellText(2, r, std::string(1, static_cast<char>('a' + rng() % 4)));
      Store.SetCellText(3, r, std::to_string(rng() % 50));
    }
  }
};

TTable& Table(int n) {
  static TTable t5(100000), t6(1000000);
  return n == 100000 ? t5 : t6;
}

class TStyled : public TSortSource {
public:
  using TSortSource::TSortSource;
  void Format(int col, TSortStyle& style, AnsiString&, AnsiString&) const override {
    style = col == 0 || col == 2 ? ssAlphabetic : ssNumeric;
  }
};

std::vector<int> Ours(const ICellStore& s, std::vector<TSortKey> keys) {
  TStyled src(s);
  TSortRequest req;
  req.Keys = std::move(keys);
  req.FromRow = 0;
  req.ToRow = s.RowCount() - 1;
  return SortOrder(src, req);
}

std::vector<int> Identity(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
  return v;
}

std::vector<int> PeerText(const ICellStore& s) {
  std::vector<int> v = Identity(s.RowCount());
  std::stable_sort(v.begin(), v.end(), [&](int a, int b) { return s.CellText(0, a) < s.CellText(0, b); });
  return v;
}

std::vector<int> PeerNumber(const ICellStore& s, int col) {
  std::vector<double> k(static_cast<size_t>(s.RowCount()));
  for (int r = 0; r < s.RowCount(); ++r) k[static_cast<size_t>(r)] = std::strtod(s.CellText(col, r).c_str(), nullptr);
  std::vector<int> v = Identity(s.RowCount());
  std::stable_sort(v.begin(), v.end(), [&](int a, int b) { return k[static_cast<size_t>(a)] < k[static_cast<size_t>(b)]; });
  return v;
}

std::vector<int> PeerIndexed(const ICellStore& s) {
  std::vector<double> k(static_cast<size_t>(s.RowCount()));
  for (int r = 0; r < s.RowCount(); ++r) k[static_cast<size_t>(r)] = std::strtod(s.CellText(3, r).c_str(), nullptr);
  std::vector<int> v = Identity(s.RowCount());
  std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
    const int c = s.CellText(2, a).compare(s.CellText(2, b));
    if (c) return c > 0;   // descending
    if (k[static_cast<size_t>(a)] != k[static_cast<size_t>(b)]) return k[static_cast<size_t>(a)] < k[static_cast<size_t>(b)];
    return s.CellText(0, a) < s.CellText(0, b);
  });
  return v;
}

void Check(benchmark::State& st, const std::vector<int>& a, const std::vector<int>& b) {
  if (a != b) st.SkipWithError("the two orders differ");
}

void Text_Ours(benchmark::State& st) {
  const ICellStore& s = Table(static_cast<int>(st.range(0))).Store;
  std::vector<int> o;
  for (auto _ : st) o = Ours(s, {{0, false}});
  Check(st, o, PeerText(s));
}
void Text_Peer(benchmark::State& st) {
  const ICellStore& s = Table(static_cast<int>(st.range(0))).Store;
  std::vector<int> o;
  for (auto _ : st) o = PeerText(s);
  benchmark::DoNotOptimize(o);
}
void Number_Ours(benchmark::State& st) {
  const ICellStore& s = Table(static_cast<int>(st.range(0))).Store;
  std::vector<int> o;
  for (auto _ : st) o = Ours(s, {{1, false}});
  Check(st, o, PeerNumber(s, 1));
}
void Number_Peer(benchmark::State& st) {
  const ICellStore& s = Table(static_cast<int>(st.range(0))).Store;
  std::vector<int> o;
  for (auto _ : st) o = PeerNumber(s, 1);
  benchmark::DoNotOptimize(o);
}
void Indexed_Ours(benchmark::State& st) {
  const ICellStore& s = Table(static_cast<int>(st.range(0))).Store;
  std::vector<int> o;
  for (auto _ : st) o = Ours(s, {{2, true}, {3, false}, {0, false}});
  Check(st, o, PeerIndexed(s));
}
void Indexed_Peer(benchmark::State& st) {
  const ICellStore& s = Table(static_cast<int>(st.range(0))).Store;
  std::vector<int> o;
  for (auto _ : st) o = PeerIndexed(s);
  benchmark::DoNotOptimize(o);
}

#define SIZES ->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(false)
BENCHMARK(Text_Ours) SIZES;
BENCHMARK(Text_Peer) SIZES;
BENCHMARK(Number_Ours) SIZES;
BENCHMARK(Number_Peer) SIZES;
BENCHMARK(Indexed_Ours) SIZES;
BENCHMARK(Indexed_Peer) SIZES;

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  benchmark::Shutdown();
  std::printf("\n%-8s %10s %10s %7s %10s %10s %7s %8s\n", "sort", "ours 1e5", "peer 1e5", "ratio", "ours 1e6",
              "peer 1e6", "ratio", "growth");
  for (const char* op : {"Text", "Number", "Indexed"}) {
    auto t = [&](const char* side, int n) {
      auto it = rep.Times.find(std::string(op) + "_" + side + "/" + std::to_string(n) + "/repeats:3");
      return it == rep.Times.end() ? 0.0 : it->second;
    };
    const double o5 = t("Ours", 100000), p5 = t("Peer", 100000), o6 = t("Ours", 1000000), p6 = t("Peer", 1000000);
    std::printf("%-8s %10.1f %10.1f %7.2f %10.1f %10.1f %7.2f %8.2f\n", op, o5, p5, p5 > 0 ? o5 / p5 : 0, o6, p6,
                p6 > 0 ? o6 / p6 : 0, o5 > 0 ? o6 / o5 : 0);
  }
  std::printf("(aim: text and number within 1.5, indexed within 2; growth 1e5 -> 1e6 near 11.7, n log n)\n");
  return 0;
}
