// Type-ahead completion of the multi-column drop-down as the user types,
// over 5,000 and 50,000 rows, against Qt's QCompleter (case-insensitive,
// unsorted model: the first row in model order wins, as in the drop-down)
// on the same rows and keys in the same run. Each key completes the text
// typed so far; the time per key is printed with the growth from 5,000 to
// 50,000 rows (aim: under 5 ms per key at 50,000, growth at most 10).
#include <benchmark/benchmark.h>

#include <QCompleter>
#include <QCoreApplication>
#include <QStringList>
#include <QStringListModel>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "controls/dropdown/ruzudodedivivivizovadaitems.h"

using namespace dropdown;

namespace {

// Rows like a product list: a few thousand shared beginnings, so short
// prefixes match long runs of rows.
std::vector<std::string> Rows(int n) {
  static const char* kStems[] = {"appel", "abrikoos", "banaan", "bes", "citroen", "dadel", "druif", "framboos",
                                 "kers", "kiwi", "limoen", "mango", "meloen", "peer", "perzik", "pruim"};
  std::mt19937 rng(7);
  std::vector<std::string> rows;
  rows.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    std::string s = kStems[rng() % 16];
    s += " ";
    for (int k = 0; k < 6; ++k) s += static_cast<char>('a' + rng() % 26);
    s += " " + std::to_string(i);
    rows.push_back(s);
  }
  return rows;
}

// The words typed: 50 rows from all over the list, each typed key by key up
// to 12 characters.
std::vector<std::string> Typed(const std::vector<std::string>& rows) {
  std::vector<std::string> keys;
  for (int w = 0; w < 50; ++w) {
    const std::string& row = rows[(static_cast<size_t>(w) * 7919) % rows.size()];
    for (size_t k = 1; k <= std::min<size_t>(12, row.size()); ++k) keys.push_back(row.substr(0, k));
  }
  return keys;
}

void Complete_Lookup(benchmark::State& st) {
  const auto rows = Rows(static_cast<int>(st.range(0)));
  TLookupList list;
  for (const auto& r : rows) list.Add(r);
  list.Seal();
  const auto keys = Typed(rows);
  for (auto _ : st)
    for (const auto& k : keys) benchmark::DoNotOptimize(list.Complete(k, static_cast<int>(k.size())));
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(keys.size()));
}

void Complete_Qt(benchmark::State& st) {
  const auto rows = Rows(static_cast<int>(st.range(0)));
  QStringList l;
  for (const auto& r : rows) l << QString::fromLatin1(r.c_str());
  QStringListModel model(l);
  QCompleter c(&model);
  c.setCaseSensitivity(Qt::CaseInsensitive);
  c.setModelSorting(QCompleter::UnsortedModel);
  const auto keys = Typed(rows);
  std::vector<QString> qkeys;
  for (const auto& k : keys) qkeys.push_back(QString::fromLatin1(k.c_str()));
  for (auto _ : st)
    for (const auto& k : qkeys) {
      c.setCompletionPrefix(k);
      benchmark::DoNotOptimize(c.currentCompletion());
    }
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(keys.size()));
}

}  // namespace

BENCHMARK(Complete_Lookup)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(Complete_Qt)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  const double keys = static_cast<double>(Typed(Rows(5000)).size());
  auto perKey = [&](const char* n) { return rep.Times.count(n) ? rep.Times[n] / keys : 0.0; };
  const double l5 = perKey("Complete_Lookup/5000"), l50 = perKey("Complete_Lookup/50000");
  const double q5 = perKey("Complete_Qt/5000"), q50 = perKey("Complete_Qt/50000");
  std::printf("\ncompletion per key, ms: lookup %.4f at 5,000, %.4f at 50,000 (growth %.2f; aim: under 5 ms, "
              "growth at most 10)\n",
              l5, l50, l5 > 0 ? l50 / l5 : 0.0);
  std::printf("QCompleter per key, ms: %.4f at 5,000, %.4f at 50,000 (growth %.2f)\n", q5, q50,
              q5 > 0 ? q50 / q5 : 0.0);
  std::printf("ratio lookup/QCompleter at 50,000: %.3f (aim: at most 1.0)\n", q50 > 0 ? l50 / q50 : 0.0);
  benchmark::Shutdown();
  return 0;
}
