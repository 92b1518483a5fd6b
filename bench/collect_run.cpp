// The collect run against the ways a user could gather the same books
// without it, each doing the same work:
//   - copy:  find TREE -iname '*.epub' -print0 | xargs -0 cp -n -t COLL; sync
//            and a std::filesystem copy loop (skip existing) followed by sync:
//            our run makes its copies durable before it ends a subfolder, so
//            the peers flush too;
//   - wipe:  the same copy, then sync and rm -rf of each searched subfolder,
//            against our run with "Wissen na het kopiëren" on (which lists each
//            folder once more before it goes).
// Books are real-size (0.2 to 5 MB, log-uniform, incompressible bytes) in a
// three-level tree, on the file system of the folder the benchmark runs in
// (a real disk, not only /tmp): LORVIND_BENCH_DIR overrides it, and
// LORVIND_BENCH_BOOKS the number of books (default 160).
// Runs are interleaved (ours, peer, ours, peer ...) from the same starting
// state; the median of each side and the ratio of the medians are printed.
// Every run's result is checked: the collection must hold every book with
// its bytes, and a wiped tree must be gone. A run that fails the check is
// reported as a failure, not as a time.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/collect.h"
#include "host/rtl/sysutils.h"

namespace fs = std::filesystem;

namespace {

fs::path gRoot;
std::map<std::string, std::uintmax_t> gBooks;  // name -> size

class TBenchRun : public app::TCollectRun {
public:
  explicit TBenchRun(bool wipe) : FWipe(wipe) { Subfolders = &FList; }
  host::TStringList Log;

protected:
  void ClearLog() override { Log.Clear(); }
  void AddLogLine(const host::AnsiString& line, bool) override { Log.Add(line); }
  void ProcessMessages() override {}
  bool WipeWanted() override { return FWipe; }
  void ShowRunning(bool) override {}
  void RefuseRun(const host::AnsiString&) override {}

private:
  bool FWipe;
  host::TStringList FList;
};

void MakeBooks(int count) {
  std::mt19937_64 rng(20261212);
  std::uniform_real_distribution<double> logSize(std::log(200e3), std::log(5e6));
  std::vector<char> bytes;
  for (int i = 0; i < count; ++i) {
    fs::path dir = gRoot / "pristine" / ("d" + std::to_string(i % 8)) / ("s" + std::to_string(i % 5));
    fs::create_directories(dir);
    const size_t size = static_cast<size_t>(std::exp(logSize(rng)));
    bytes.resize(size);
    for (size_t at = 0; at < size; at += 8) {
      std::uint64_t r = rng();
      std::memcpy(bytes.data() + at, &r, std::min<size_t>(8, size - at));
    }
    std::string name = "book-" + std::to_string(i) + ".epub";
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
    gBooks[name] = size;
  }
  // Beside the books, what a download folder also holds.
  std::ofstream(gRoot / "pristine/d0/readme.txt") << "not a book";
}

// The starting state of every run: the download tree as made, an empty
// collection. Made by hard links, so preparing costs no copying and the
// sources are the same inodes (and page-cache state) for both sides.
void Prepare() {
  fs::remove_all(gRoot / "dl");
  fs::remove_all(gRoot / "coll");
  fs::create_directories(gRoot / "coll");
  fs::copy(gRoot / "pristine", gRoot / "dl", fs::copy_options::recursive | fs::copy_options::create_hard_links);
  ::sync();
}

bool CollectionComplete() {
  std::map<std::string, std::uintmax_t> found;
  for (const auto& e : fs::directory_iterator(gRoot / "coll")) found[e.path().filename().string()] = e.file_size();
  if (found != gBooks) return false;
  // The bytes too, for one book in sixteen (all of them would measure the check).
  int i = 0;
  for (const auto& [name, size] : gBooks) {
    if (i++ % 16) continue;
    fs::path src;
    for (const auto& e : fs::recursive_directory_iterator(gRoot / "pristine"))
      if (e.path().filename() == name) src = e.path();
    std::ifstream a(src, std::ios::binary), b(gRoot / "coll" / name, std::ios::binary);
    if (!std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b), {})) return false;
  }
  return true;
}

bool WipedAsAsked() {
  // The subfolders with books are gone; the start folder stays.
  return fs::exists(gRoot / "dl") && fs::is_empty(gRoot / "dl");
}

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

bool OursCopy() {
  TBenchRun run(false);
  run.BeginFolder = host::UpperCase((gRoot / "dl").string()) + "/";
  run.TargetFolder = host::UpperCase((gRoot / "coll").string()) + "/";
  run.Collect();
  // A run without wipe flushes nothing itself; the peers sync, so ours does too.
  ::sync();
  return run.Log.Count() > static_cast<int>(gBooks.size()) && CollectionComplete();
}

bool OursWipe() {
  TBenchRun run(true);
  run.BeginFolder = host::UpperCase((gRoot / "dl").string()) + "/";
  run.TargetFolder = host::UpperCase((gRoot / "coll").string()) + "/";
  run.Collect();
  return CollectionComplete() && WipedAsAsked();
}

bool FindCpSync() {
  return Shell("find " + Q(gRoot / "dl") + " -iname '*.epub' -print0 | xargs -0 cp -n -t " + Q(gRoot / "coll") +
               " && sync") == 0 &&
         CollectionComplete();
}

bool FsCopyLoopSync() {
  for (const auto& e : fs::recursive_directory_iterator(gRoot / "dl")) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (ext != ".epub") continue;
    fs::copy_file(e.path(), gRoot / "coll" / e.path().filename(), fs::copy_options::skip_existing);
  }
  ::sync();
  return CollectionComplete();
}

bool FindCpSyncRm() {
  return Shell("find " + Q(gRoot / "dl") + " -iname '*.epub' -print0 | xargs -0 cp -n -t " + Q(gRoot / "coll") +
               " && sync && find " + Q(gRoot / "dl") + " -mindepth 1 -maxdepth 1 -type d -exec rm -rf {} +") == 0 &&
         CollectionComplete() && WipedAsAsked();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs ours and the peer alternately from the same state; prints both
// medians and their ratio. False when any run failed its check.
bool Pair(const char* what, const std::function<bool()>& ours, const char* peerName,
          const std::function<bool()>& peer, int rounds) {
  std::vector<double> a, b;
  bool ok = true;
  auto timed = [&](const std::function<bool()>& f, std::vector<double>& into, const char* who) {
    Prepare();
    auto t0 = std::chrono::steady_clock::now();
    bool good = f();
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (good) into.push_back(ms);
    else std::printf("  FAILED: %s (%s): wrong result\n", who, what);
    ok = ok && good;
  };
  for (int r = 0; r < rounds; ++r) {
    timed(ours, a, "collect run");
    timed(peer, b, peerName);
  }
  std::printf("%-6s collect run %8.1f ms   %-28s %8.1f ms   ratio %.2fx\n", what, Median(a), peerName, Median(b),
              Median(b) > 0 ? Median(a) / Median(b) : 0.0);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  const char* dir = std::getenv("LORVIND_BENCH_DIR");
  const char* books = std::getenv("LORVIND_BENCH_BOOKS");
  std::string tmpl = (fs::path(dir ? dir : ".") / "lorvind-collect-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  gRoot = fs::absolute(tmpl);
  MakeBooks(books ? std::atoi(books) : 160);
  std::uintmax_t total = 0;
  for (const auto& [name, size] : gBooks) total += size;
  std::printf("%zu books, %.0f MB, in %s\n", gBooks.size(), total / 1e6, gRoot.c_str());
  const int rounds = 5;
  bool ok = Pair("copy", OursCopy, "find|xargs cp -n; sync", FindCpSync, rounds);
  ok = Pair("copy", OursCopy, "std::filesystem loop; sync", FsCopyLoopSync, rounds) && ok;
  ok = Pair("wipe", OursWipe, "cp -n; sync; rm -rf", FindCpSyncRm, rounds) && ok;
  fs::remove_all(gRoot);
  return ok ? 0 : 1;
}
