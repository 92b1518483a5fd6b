// Whole-archive extraction by zwkunzip against Info-ZIP unzip, in one run,
// on archives made at bench time by Info-ZIP zip: a real tree (/usr/include
// and /usr/share/doc), 10,000 small files in 100 folders and 50,000 files in
// one folder. The two programs run in pairs, the order swapped from pair to
// pair, each into an empty folder; the wall time of the process and its peak
// memory (from wait4) are kept. A pair counts only when both exit with 0 and
// the two trees hold the same names and bytes (a link unzip makes is a file
// holding the link's text on our side, which is how the reader keeps links):
// anything else is a failed pair, said and left out. Printed: the median of
// the pairs' time ratios, and the peak memory of each side. A missing zip or
// unzip is said and its pairs skipped.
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

#include "bench/extract_pairs.h"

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
  fs::create_directories(w / "flat");
  {
    std::mt19937 r(9);
    for (int i = 0; i < 50000; i++) {
      std::string s(20 + r() % 400, ' ');
      for (char& c : s) c = static_cast<char>('a' + r() % 26);
      std::ofstream(w / "flat" / ("File" + std::to_string(i) + ".txt"), std::ios::binary) << s;
    }
  }
  const std::string flat = (w / "flat.zip").string();
  std::system(("cd " + (w / "flat").string() + " && zip -qr " + flat + " . >/dev/null 2>&1").c_str());
  fs::remove_all(w / "flat");
  if (fs::exists(flat)) Archives()["flat"] = flat;
  const std::string small = (w / "small.zip").string();
  std::system(("cd " + (w / "small").string() + " && zip -qr " + small + " . >/dev/null 2>&1").c_str());
  fs::remove_all(w / "small");
  if (fs::exists(small)) Archives()["small"] = small;
}

}  // namespace

int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  MakeArchives();
  if (!Have("unzip")) std::printf("unzip not installed: every pair skipped\n");
  for (const auto& [name, path] : Archives()) {
    std::printf("%s: %s, %.1f MB\n", name.c_str(), path.c_str(), static_cast<double>(fs::file_size(path)) / 1e6);
    if (Have("unzip")) benchpairs::ExtractPairs(name, path, pairs, Work());
  }
  fs::remove_all(Work());
  return 0;
}
