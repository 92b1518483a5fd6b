// Extracting 10,000 small files with zwkunzip against Info-ZIP unzip, both
// run as programs on the same archive: once with every file in one folder,
// once spread over 100 folders. Each extraction starts from an empty folder.
// Printed at the end: each ratio (ours / unzip), and how much longer the one
// folder takes than the spread tree (names resolved per folder must not make
// a large folder cost more per file).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/ratio_reporter.h"
#include "tests/support/ZipWriter.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;

std::string Archive(bool spread) { return (gRoot / (spread ? "spread.zip" : "flat.zip")).string(); }

void MakeArchives() {
  char tmpl[] = "/tmp/lorvind-unzip-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  gRoot = tmpl;
  for (bool spread : {false, true}) {
    std::vector<ztest::TEntry> entries;
    entries.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
      std::string name = "File" + std::to_string(i) + ".txt";
      if (spread) name = "dir" + std::to_string(i % 100) + "/" + name;
      entries.push_back(ztest::Deflated(name, ztest::Text(1000 + i % 500, static_cast<unsigned>(i))));
    }
    ztest::WriteFile(Archive(spread), ztest::MakeZip(entries));
  }
}

void Extract(benchmark::State& state, const std::string& command) {
  const std::string out = (gRoot / "out").string();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(out);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("extraction failed");
  }
  fs::remove_all(out);
}

void BM_ZwkUnzip(benchmark::State& state, bool spread) {
  Extract(state, std::string(ZWKUNZIP_TOOL) + " -d " + (gRoot / "out").string() + " " + Archive(spread));
}

void BM_InfoZipUnzip(benchmark::State& state, bool spread) {
  Extract(state, "unzip -qo " + Archive(spread) + " -d " + (gRoot / "out").string());
}

BENCHMARK_CAPTURE(BM_ZwkUnzip, OneFolder, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_InfoZipUnzip, OneFolder, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_ZwkUnzip, HundredFolders, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_InfoZipUnzip, HundredFolders, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  MakeArchives();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const char* name) {
    for (const auto& [n, t] : reporter.Times)
      if (n.rfind(name, 0) == 0) return t;
    return 0.0;
  };
  const double flat = time("BM_ZwkUnzip/OneFolder"), spread = time("BM_ZwkUnzip/HundredFolders");
  const double flatPeer = time("BM_InfoZipUnzip/OneFolder"), spreadPeer = time("BM_InfoZipUnzip/HundredFolders");
  if (flat > 0 && flatPeer > 0) std::printf("one folder, zwkunzip / unzip: %.2fx\n", flat / flatPeer);
  if (spread > 0 && spreadPeer > 0) std::printf("100 folders, zwkunzip / unzip: %.2fx\n", spread / spreadPeer);
  if (flat > 0 && spread > 0) std::printf("zwkunzip, one folder / 100 folders: %.2fx\n", flat / spread);
  fs::remove_all(gRoot);
  return 0;
}
