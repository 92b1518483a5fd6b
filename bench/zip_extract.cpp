// Whole-archive extraction by zwkunzip against Info-ZIP unzip, in one run,
// on two archives made at bench time by Info-ZIP zip: a real tree
// (/usr/include and /usr/share/doc) and 10,000 small files. Each run goes to
// an empty folder; the wall time of the process and its peak memory (from
// wait4) are kept, and the ratios printed at the end. A missing zip or unzip
// is said and its pairs skipped.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"

namespace fs = std::filesystem;

namespace {

fs::path Work() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("lorvind-bench-zip-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

bool Have(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

void MakeSmallFiles(const fs::path& root) {
  static const char* const words[] = {"epub ", "zip ", "the ", "reader ", "<p>", "</p>\n", "lorvind ", "inflate "};
  std::mt19937 r(5);
  for (int i = 0; i < 10000; i++) {
    const fs::path dir = root / ("d" + std::to_string(i / 100));
    if (i % 100 == 0) fs::create_directories(dir);
    std::string s;
    const std::size_t n = 200 + r() % 3800;
    while (s.size() < n) s += words[r() % 8];
    std::ofstream(dir / ("f" + std::to_string(i) + ".txt"), std::ios::binary) << s;
  }
}

// Archives by name; empty when they could not be made.
std::map<std::string, std::string>& Archives() {
  static std::map<std::string, std::string> a;
  return a;
}

void MakeArchives() {
  if (!Have("zip")) {
    std::printf("zip not installed: no archives to extract, every pair skipped\n");
    return;
  }
  const fs::path w = Work();
  // Links are stored as links (-y): following them would leave the tree.
  const std::string tree = (w / "tree.zip").string();
  std::system(("cd / && zip -qry " + tree + " usr/include usr/share/doc >/dev/null 2>&1").c_str());
  if (fs::exists(tree)) Archives()["tree"] = tree;
  MakeSmallFiles(w / "small");
  const std::string small = (w / "small.zip").string();
  std::system(("cd " + (w / "small").string() + " && zip -qr " + small + " . >/dev/null 2>&1").c_str());
  fs::remove_all(w / "small");
  if (fs::exists(small)) Archives()["small"] = small;
}

std::map<std::string, long> PeakKb;  // per benchmark, the largest over its runs

// Runs the command, answering its wall time in seconds and its peak memory.
double Run(const std::vector<std::string>& argv, long& maxRssKb, int& exitCode) {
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

void Extract(benchmark::State& state, const std::string& name, const std::string& archive, bool ours) {
  const auto it = Archives().find(archive);
  if (it == Archives().end()) {
    state.SkipWithError("archive not made");
    return;
  }
  if (!ours && !Have("unzip")) {
    state.SkipWithError("unzip not installed");
    return;
  }
  const fs::path out = Work() / "out";
  long peak = 0;
  for (auto _ : state) {
    fs::remove_all(out);
    long rss = 0;
    int rc = 0;
    const std::vector<std::string> cmd =
        ours ? std::vector<std::string>{ZWKUNZIP_TOOL, "-d", out.string(), it->second}
             : std::vector<std::string>{"unzip", "-qo", it->second, "-d", out.string()};
    state.SetIterationTime(Run(cmd, rss, rc));
    peak = std::max(peak, rss);
    if (rc > 2) state.SkipWithError(("exit code " + std::to_string(rc)).c_str());
  }
  fs::remove_all(out);
  PeakKb[name] = peak;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

void TreeLorvind(benchmark::State& s) { Extract(s, "TreeLorvind", "tree", true); }
void TreeUnzip(benchmark::State& s) { Extract(s, "TreeUnzip", "tree", false); }
void SmallLorvind(benchmark::State& s) { Extract(s, "SmallLorvind", "small", true); }
void SmallUnzip(benchmark::State& s) { Extract(s, "SmallUnzip", "small", false); }

}  // namespace

BENCHMARK(TreeLorvind)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(TreeUnzip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallLorvind)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SmallUnzip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeArchives();
  for (const auto& [name, path] : Archives())
    std::printf("%s: %s, %.1f MB\n", name.c_str(), path.c_str(), static_cast<double>(fs::file_size(path)) / 1e6);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto find = [](const auto& map, const std::string& name) {
    for (const auto& [key, v] : map)
      if (key == name || key.compare(0, name.size() + 1, name + "/") == 0) return static_cast<double>(v);
    return 0.0;
  };
  for (const char* a : {"Tree", "Small"}) {
    const std::string ours = std::string(a) + "Lorvind", peer = std::string(a) + "Unzip";
    const double t1 = find(reporter.Times, ours), t2 = find(reporter.Times, peer);
    const double m1 = find(PeakKb, ours), m2 = find(PeakKb, peer);
    if (t1 > 0 && t2 > 0)
      std::printf("extract %s: %.2fx unzip's time; peak memory %.1f MB against %.1f MB (%.2fx)\n", a, t1 / t2,
                  m1 / 1024, m2 / 1024, m2 > 0 ? m1 / m2 : 0.0);
    else
      std::printf("extract %s against unzip: skipped\n", a);
  }
  fs::remove_all(Work());
  benchmark::Shutdown();
  return 0;
}
