// Our code and its peer timed in turn, each run's output checked against
// the other's; the medians and the median of the pairs' ratios printed
// (peer_pairs.h). The side that runs first alternates from pair to pair
// (ours, peer; peer, ours; ...): whichever runs first in a pair meets the
// memory the pair before it freed, and a filter over 10^6 rows was seen to
// take 1.7 times as long first as second whatever the code. A pair whose
// outputs differ is a failure, not a time. Returns the medians of both
// sides' times (zeros when every pair failed).
#pragma once
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/peer_pairs.h"

namespace benchpairs {

struct TMedians {
  double Ours = 0, Peer = 0;
};

template <class Ours, class Peer>
TMedians Interleave(const char* what, int pairs, Ours ours, Peer peer) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  std::vector<double> a, b;
  int failures = 0;
  for (int i = 0; i < pairs; ++i) {
    decltype(ours()) o{};
    decltype(peer()) p{};
    double to = 0, tp = 0;
    auto runOurs = [&] {
      const auto t0 = Clock::now();
      o = ours();
      to = seconds(t0, Clock::now());
    };
    auto runPeer = [&] {
      const auto t0 = Clock::now();
      p = peer();
      tp = seconds(t0, Clock::now());
    };
    if (i % 2 == 0) runOurs(), runPeer();
    else runPeer(), runOurs();
    if (!(o == p)) {
      ++failures;
      continue;
    }
    a.push_back(to);
    b.push_back(tp);
  }
  if (a.empty()) {
    std::printf("%-48s FAILED: the outputs differ in every pair\n", what);
    return {};
  }
  Report(what, a, b, failures);
  return {Median(a), Median(b)};
}

}  // namespace benchpairs
