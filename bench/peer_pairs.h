// For benchmarks that time a Python peer in the same run, pair by pair: the
// peer's program run with the system's interpreter (the peer times itself
// inside it and prints the time), and the report of the pairs' median ratio.
#pragma once
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace benchpairs {

inline std::string Python(const std::string& script, const std::string& path) {
  std::ofstream(path) << script;
  FILE* p = ::popen(("/usr/bin/python3 " + path).c_str(), "r");
  std::string out;
  char buf[256];
  while (p && std::fgets(buf, sizeof buf, p)) out += buf;
  if (p) ::pclose(p);
  return out;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

inline void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& peer, int failures) {
  std::vector<double> ratios;
  for (size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i] / peer[i]);
  std::printf("%-48s ours %.3f s  peer %.3f s  ratio %.2f%s\n", what, Median(ours), Median(peer), Median(ratios),
              failures ? "  (FAILED pairs counted out)" : "");
}

}  // namespace benchpairs
