// Our code and its peer timed in turn (ours, peer, ours, peer, ...), each
// run's output checked against the other's; the medians and the median of
// the pairs' ratios printed (peer_pairs.h). A pair whose outputs differ is
// a failure, not a time. Returns the medians of both sides' times (zeros
// when every pair failed).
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
    const auto t0 = Clock::now();
    const auto o = ours();
    const auto t1 = Clock::now();
    const auto p = peer();
    const auto t2 = Clock::now();
    if (!(o == p)) {
      ++failures;
      continue;
    }
    a.push_back(seconds(t0, t1));
    b.push_back(seconds(t1, t2));
  }
  if (a.empty()) {
    std::printf("%-48s FAILED: the outputs differ in every pair\n", what);
    return {};
  }
  Report(what, a, b, failures);
  return {Median(a), Median(b)};
}

}  // namespace benchpairs
