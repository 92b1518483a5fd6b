// Extracting 10,000 small files with zwkunzip against Info-ZIP unzip, both
// run as programs on the same archive: once with every file in one folder,
// once spread over 100 folders. Pairs as in extract_pairs.h: the order
// swapped from pair to pair, each side into an empty folder, a pair counted
// only when both exit with 0 and make the same tree. Printed at the end: how
// much longer the one folder takes than the spread tree (names resolved per
// folder must not make a large folder cost more per file).
#include <malloc.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/extract_pairs.h"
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

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  if (std::system("command -v unzip >/dev/null 2>&1") != 0) {
    std::printf("unzip not installed: every pair skipped\n");
    return 0;
  }
  MakeArchives();
  // A child's peak memory counts what it held before its exec, a copy of
  // this process: give back what making the archives took.
  ::malloc_trim(0);
  const auto flat = benchpairs::ExtractPairs("10,000 files, one folder", Archive(false), pairs, gRoot);
  const auto spread = benchpairs::ExtractPairs("10,000 files, 100 folders", Archive(true), pairs, gRoot);
  if (flat.Ours > 0 && spread.Ours > 0) std::printf("zwkunzip, one folder / 100 folders: %.2fx\n", flat.Ours / spread.Ours);
  fs::remove_all(gRoot);
  return 0;
}
