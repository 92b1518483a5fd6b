// Wildcard filters with several stars over a column of cell texts: the
// filter's MatchStrEx (case-sensitive, as fnmatch without flags is) against
// fnmatch(3) on the same patterns and texts, and the adversarial pattern
// that once made the filter backtrack exponentially, timed alone.
#include <fnmatch.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "controls/common/filtermatch.h"

namespace {

const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 rng(7);
    const char* words[] = {"epub", "boek", "roman", "deel", "de", "het", "van", "reeks", "verhalen", "gedichten",
                           "kinderboek", "thriller", "a", "an", "banana", "markdown", "amsterdam", "x"};
    std::vector<std::string> v;
    for (int n = 0; n < 20000; ++n) {
      std::string s;
      const int w = 2 + static_cast<int>(rng() % 10);
      for (int k = 0; k < w; ++k) s += std::string(k ? " " : "") + words[rng() % std::size(words)];
      v.push_back(s);
    }
    return v;
  }();
  return texts;
}

const char* const Patterns[] = {"*boek*", "*de*van*", "*roman*deel*reeks*", "*a*a*a*b*", "*e?b*d*",
                                "het*verhalen*", "*x", "*th?iller*gedichten*ams*"};

void BM_MatchStrEx(benchmark::State& state) {
  std::size_t hits = 0;
  for (auto _ : state)
    for (const char* p : Patterns)
      for (const std::string& t : Texts()) hits += common::MatchStrEx(p, t, true);
  benchmark::DoNotOptimize(hits);
}

void BM_Fnmatch(benchmark::State& state) {
  std::size_t hits = 0;
  for (auto _ : state)
    for (const char* p : Patterns)
      for (const std::string& t : Texts()) hits += fnmatch(p, t.c_str(), 0) == 0;
  benchmark::DoNotOptimize(hits);
}

BENCHMARK(BM_MatchStrEx)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Fnmatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The results must agree before their times mean anything.
bool Agree() {
  for (const char* p : Patterns)
    for (const std::string& t : Texts())
      if (common::MatchStrEx(p, t, true) != (fnmatch(p, t.c_str(), 0) == 0)) {
        std::printf("disagreement: [%s] on [%s]\n", p, t.c_str());
        return false;
      }
  return true;
}

template <class F>
double Millis(F f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (!Agree()) return 1;
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ours = reporter.Times["BM_MatchStrEx/min_time:2.000"];
  const double peer = reporter.Times["BM_Fnmatch/min_time:2.000"];
  if (ours > 0 && peer > 0)
    std::printf("filter match: Lorvind takes %.2fx fnmatch's time (%.2f ms against %.2f ms for %zu matches)\n",
                ours / peer, ours, peer, std::size(Patterns) * Texts().size());
  // Other work on the machine skews one long run of each; alternating short
  // rounds and keeping each side's best gives the steadier ratio.
  double bestOurs = 1e300, bestPeer = 1e300;
  std::size_t sink = 0;
  for (int round = 0; round < 15; ++round) {
    bestOurs = std::min(bestOurs, Millis([&] {
      for (const char* p : Patterns)
        for (const std::string& t : Texts()) sink += common::MatchStrEx(p, t, true);
    }));
    bestPeer = std::min(bestPeer, Millis([&] {
      for (const char* p : Patterns)
        for (const std::string& t : Texts()) sink += fnmatch(p, t.c_str(), 0) == 0;
    }));
  }
  benchmark::DoNotOptimize(sink);
  std::printf("filter match, best of 15 alternating rounds: Lorvind takes %.2fx fnmatch's time (%.2f ms against %.2f ms)\n",
              bestOurs / bestPeer, bestOurs, bestPeer);
  const std::string as(200, 'a');
  bool r1 = true, r2 = true;
  const double adversarial = Millis([&] { r1 = common::MatchStrEx("*a*a*a*a*b", as, true); });
  const double peerAdversarial = Millis([&] { r2 = fnmatch("*a*a*a*a*b", as.c_str(), 0) == 0; });
  std::printf("adversarial *a*a*a*a*b on 200 a's: Lorvind %.3f ms (%s), fnmatch %.3f ms (%s)\n", adversarial,
              r1 ? "match" : "no match", peerAdversarial, r2 ? "match" : "no match");
  const std::string longText(100000, 'a');
  const double stars = Millis([&] { r1 = common::MatchStrEx("*?*?*?*x", longText, true); });
  const double peerStars = Millis([&] { r2 = fnmatch("*?*?*?*x", longText.c_str(), 0) == 0; });
  std::printf("adversarial *?*?*?*x on 100000 a's: Lorvind %.3f ms, fnmatch %.3f ms\n", stars, peerStars);
  benchmark::Shutdown();
  return 0;
}
