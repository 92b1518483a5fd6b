// Whole-archive extraction by zwkunzip (ZWKUNZIP_TOOL) against Info-ZIP
// unzip, run as programs in pairs, the order swapped from pair to pair, each
// into an empty folder; the wall time of the process and its peak memory
// (from wait4) are kept. A pair counts only when both exit with 0 and the two
// trees hold the same names and bytes (a link unzip makes is a file holding
// the link's text on our side, which is how the reader keeps links): anything
// else is a failed pair, said and left out. Printed: the median of the
// pairs' time ratios, and the peak memory of each side.
#pragma once
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/peer_pairs.h"

namespace benchpairs {

struct TExtractMedians {
  double Ours = 0, Peer = 0;   // seconds; zeros when every pair failed
};

namespace fs = std::filesystem;

// Runs the command, answering its wall time in seconds and its peak memory.
inline double Run(const std::vector<std::string>& argv, long& maxRssKb, int& exitCode) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage ru {};
  ::wait4(pid, &status, 0, &ru);
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  maxRssKb = ru.ru_maxrss;
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

inline std::string Bytes(const fs::path& p) {
  if (!fs::is_regular_file(fs::symlink_status(p))) return "(not a file)";
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Same names, kinds and bytes below both roots; the first difference, or "".
inline std::string Differ(const fs::path& ours, const fs::path& peer) {
  std::size_t seen = 0;
  for (auto it = fs::recursive_directory_iterator(peer); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path rel = it->path().lexically_relative(peer), mine = ours / rel;  // links not followed
    seen++;
    const fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) {
      const std::string text = fs::read_symlink(it->path()).string();
      if (fs::is_symlink(fs::symlink_status(mine)) ? fs::read_symlink(mine).string() != text : Bytes(mine) != text)
        return rel.string();
    } else if (fs::is_directory(st)) {
      if (!fs::is_directory(fs::symlink_status(mine))) return rel.string();
    } else if (!fs::is_regular_file(fs::symlink_status(mine)) || Bytes(mine) != Bytes(it->path())) {
      return rel.string();
    }
  }
  std::size_t mineCount = 0;
  for (auto it = fs::recursive_directory_iterator(ours); it != fs::recursive_directory_iterator(); ++it) mineCount++;
  return mineCount == seen ? "" : "a name only we made";
}

inline benchpairs::TExtractMedians ExtractPairs(const std::string& what, const std::string& archive, int pairs,
                                              const fs::path& work) {
  const fs::path a = work / "ours", b = work / "peer";
  std::vector<double> ours, peer;
  long peakOurs = 0, peakPeer = 0;
  int failed = 0;
  for (int i = 0; i < pairs; i++) {
    fs::remove_all(a);
    fs::remove_all(b);
    double t[2] = {0, 0};
    long rss[2] = {0, 0};
    int rc[2] = {0, 0};
    for (int k = 0; k < 2; k++) {
      const bool mine = (k == 0) == (i % 2 == 0);  // A B, then B A
      const std::vector<std::string> cmd = mine ? std::vector<std::string>{ZWKUNZIP_TOOL, "-d", a.string(), archive}
                                                : std::vector<std::string>{"unzip", "-qo", archive, "-d", b.string()};
      t[mine ? 0 : 1] = Run(cmd, rss[mine ? 0 : 1], rc[mine ? 0 : 1]);
    }
    const std::string diff = rc[0] == 0 && rc[1] == 0 ? Differ(a, b) : "exit codes " + std::to_string(rc[0]) + "/" + std::to_string(rc[1]);
    if (!diff.empty()) {
      std::printf("%s pair %d failed: %s\n", what.c_str(), i, diff.c_str());
      failed++;
      continue;
    }
    ours.push_back(t[0]);
    peer.push_back(t[1]);
    peakOurs = std::max(peakOurs, rss[0]);
    peakPeer = std::max(peakPeer, rss[1]);
  }
  fs::remove_all(a);
  fs::remove_all(b);
  if (ours.empty()) {
    std::printf("extract %s: every pair failed\n", what.c_str());
    return {};
  }
  benchpairs::Report(("extract " + what + ", time").c_str(), ours, peer, failed);
  std::printf("extract %s, peak memory: ours %.1f MB, unzip %.1f MB, ratio %.2f\n", what.c_str(), peakOurs / 1024.0,
              peakPeer / 1024.0, peakPeer ? static_cast<double>(peakOurs) / peakPeer : 0.0);
  return {benchpairs::Median(ours), benchpairs::Median(peer)};
}


}  // namespace benchpairs
