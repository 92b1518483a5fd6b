// The collect run against the shell's own way of gathering the same files:
//   find TREE -iname '*.epub' -print0 | xargs -0 cp -n -t COLL
// over 10,000 small epubs in a three-level tree. Both start from an empty
// collection folder each time; the ratio (ours / shell) is printed at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/collect.h"
#include "host/rtl/sysutils.h"
#include "bench/ratio_reporter.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;

class TBenchRun : public app::TCollectRun {
public:
  TBenchRun() { Subfolders = &FList; }
  host::TStringList Log;

protected:
  void ClearLog() override { Log.Clear(); }
  void AddLogLine(const host::AnsiString& line, bool) override { Log.Add(line); }
  void ProcessMessages() override {}
  bool WipeWanted() override { return false; }
  void ShowRunning(bool) override {}
  void RefuseRun(const host::AnsiString&) override {}

private:
  host::TStringList FList;
};

void MakeTree() {
  char tmpl[] = "/tmp/lorvind-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  gRoot = tmpl;
  // 10 subfolders of the start folder, 10 folders below each, 100 books in
  // each of those: 10,000 epubs three levels down.
  for (int a = 0; a < 10; ++a)
    for (int b = 0; b < 10; ++b) {
      fs::path dir = gRoot / "dl" / ("d" + std::to_string(a)) / ("s" + std::to_string(b));
      fs::create_directories(dir);
      for (int c = 0; c < 100; ++c) {
        std::ofstream f(dir / ("book-" + std::to_string(a) + "-" + std::to_string(b) + "-" +
                               std::to_string(c) + ".epub"));
        f << std::string(2048, 'x');
      }
    }
  fs::create_directories(gRoot / "coll");
}

void EmptyCollection() {
  fs::remove_all(gRoot / "coll");
  fs::create_directories(gRoot / "coll");
}

void BM_CollectRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    EmptyCollection();
    TBenchRun run;
    run.BeginFolder = host::UpperCase((gRoot / "dl").string()) + "/";
    run.TargetFolder = host::UpperCase((gRoot / "coll").string()) + "/";
    state.ResumeTiming();
    run.Collect();
    if (run.Log.Count() < 10000) state.SkipWithError("not every book was met");
  }
}
BENCHMARK(BM_CollectRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FindXargsCp(benchmark::State& state) {
  std::string cmd = "find '" + (gRoot / "dl").string() + "' -iname '*.epub' -print0 | xargs -0 cp -n -t '" +
                    (gRoot / "coll").string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    EmptyCollection();
    state.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("find | xargs cp failed");
  }
}
BENCHMARK(BM_FindXargsCp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);


}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  benchmark::Initialize(&argc, argv);
  MakeTree();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = 0, peer = 0;
  for (const auto& [name, t] : reporter.Times) {
    if (name.rfind("BM_CollectRun", 0) == 0) ours = t;
    if (name.rfind("BM_FindXargsCp", 0) == 0) peer = t;
  }
  if (ours > 0 && peer > 0) std::printf("collect run / find|xargs cp: %.2fx\n", ours / peer);
  fs::remove_all(gRoot);
  return 0;
}
