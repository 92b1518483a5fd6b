// Sorting rows through the sort collaborator (gridsort.h) against
// std::stable_sort over the same cell texts with the same comparison, the
// peer given its best: texts compared in place, numbers read once. Both
// sides produce the new row order; the two are checked equal in every pair.
// The sides run in turn (paired_runs.h) and the median of the pairs' ratios
// is printed, then how each side's time grows from 10^5 to 10^6 rows.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "bench/paired_runs.h"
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

std::vector<double> Numbers(const ICellStore& s, int col) {
  std::vector<double> k(static_cast<size_t>(s.RowCount()));
  for (int r = 0; r < s.RowCount(); ++r) k[static_cast<size_t>(r)] = std::strtod(s.CellText(col, r).c_str(), nullptr);
  return k;
}

std::vector<int> PeerNumber(const ICellStore& s, int col) {
  const std::vector<double> k = Numbers(s, col);
  std::vector<int> v = Identity(s.RowCount());
  std::stable_sort(v.begin(), v.end(), [&](int a, int b) { return k[static_cast<size_t>(a)] < k[static_cast<size_t>(b)]; });
  return v;
}

std::vector<int> PeerIndexed(const ICellStore& s) {
  const std::vector<double> k = Numbers(s, 3);
  std::vector<int> v = Identity(s.RowCount());
  std::stable_sort(v.begin(), v.end(), [&](int a, int b) {
    const int c = s.CellText(2, a).compare(s.CellText(2, b));
    if (c) return c > 0;   // descending
    if (k[static_cast<size_t>(a)] != k[static_cast<size_t>(b)]) return k[static_cast<size_t>(a)] < k[static_cast<size_t>(b)];
    return s.CellText(0, a) < s.CellText(0, b);
  });
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const TTable t5(100000), t6(1000000);
  std::printf("%d pairs each, ours then std::stable_sort\n", pairs);
  struct TGrowth {
    const char* What;
    benchpairs::TMedians At5, At6;
  } growth[3];
  int g = 0;
  for (const TTable* t : {&t5, &t6}) {
    const ICellStore& s = t->Store;
    const bool big = t == &t6;
    const std::string n = big ? "1e6" : "1e5";
    auto run = [&](const char* what, auto ours, auto peer) {
      const benchpairs::TMedians m = benchpairs::Interleave((std::string("sort ") + n + ", " + what).c_str(), pairs,
                                                            ours, peer);
      TGrowth& gr = growth[g++ % 3];
      gr.What = what;
      (big ? gr.At6 : gr.At5) = m;
    };
    run("text column", [&] { return Ours(s, {{0, false}}); }, [&] { return PeerText(s); });
    run("number column", [&] { return Ours(s, {{1, false}}); }, [&] { return PeerNumber(s, 1); });
    run("indexed, 3 columns", [&] { return Ours(s, {{2, true}, {3, false}, {0, false}}); },
        [&] { return PeerIndexed(s); });
  }
  std::printf("\n%-20s %12s %12s   (n log n: %.1f)\n", "growth 1e5 -> 1e6", "ours", "peer",
              10 * std::log(1e6) / std::log(1e5));
  for (const TGrowth& gr : growth)
    std::printf("%-20s %12.1f %12.1f\n", gr.What, gr.At5.Ours > 0 ? gr.At6.Ours / gr.At5.Ours : 0,
                gr.At5.Peer > 0 ? gr.At6.Peer / gr.At5.Peer : 0);
  std::printf("(aim: text and number within 1.5, indexed within 2)\n");
  return 0;
}
