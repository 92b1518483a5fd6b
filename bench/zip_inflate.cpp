// Inflate and CRC-32 of the zip reader against zlib and libdeflate, in one
// run, on real files of this system:
// - "epub": entries of 1 to 50 KB, the sizes an EPUB holds, taken from
//   /usr/share/doc and /usr/share, compressed by Info-ZIP's zip (as the books
//   a user collects were) and read out of its archive;
// - "files": real files of 50 KB to 8 MB from /usr/lib and /usr/share/doc;
// - "stream": 100 MB of real files one after another, as one stream.
// Every decoder writes the whole output to memory and every output is checked
// against the original bytes before the timing starts; a mismatch fails the
// run. CRC-32 is measured on pieces of 256 B, 4 KB and 64 KB and on 100 MB at
// once. The ratios are printed at the end. Without libdeflate its pairs are
// skipped, and said so; without Info-ZIP's zip the "epub" entries are
// compressed by zlib at zip's level and that is said too.
#include <benchmark/benchmark.h>
#include <zlib.h>
#ifdef LORVIND_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "zip/zipcrc.h"
#include "zip/zipinflate.h"
#include "bench/ratio_reporter.h"

namespace fs = std::filesystem;

namespace {

struct TCorpus {
  std::vector<std::string> Plain, Packed;
  std::size_t Bytes = 0, Largest = 0;
};

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string Deflate(const std::string& p) {
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, p.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data()));
  z.avail_in = static_cast<uInt>(p.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

void Add(TCorpus& k, std::string plain, std::string packed) {
  k.Bytes += plain.size();
  k.Largest = std::max(k.Largest, plain.size());
  k.Packed.push_back(std::move(packed));
  k.Plain.push_back(std::move(plain));
}

// Regular files under the roots with a size in [lo, hi], in a fixed order,
// until total bytes are gathered.
std::vector<fs::path> RealFiles(std::initializer_list<const char*> roots, std::uintmax_t lo, std::uintmax_t hi,
                                std::uintmax_t total) {
  std::vector<fs::path> all;
  for (const char* root : roots) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      std::error_code e2;
      if (!it->is_regular_file(e2) || it->is_symlink(e2)) continue;
      const std::uintmax_t n = it->file_size(e2);
      if (!e2 && n >= lo && n <= hi) all.push_back(it->path());
    }
  }
  std::sort(all.begin(), all.end());
  std::mt19937 r(7);
  std::shuffle(all.begin(), all.end(), r);
  std::vector<fs::path> chosen;
  std::uintmax_t sum = 0;
  for (const fs::path& p : all) {
    if (sum >= total) break;
    std::error_code ec;
    sum += fs::file_size(p, ec);
    chosen.push_back(p);
  }
  return chosen;
}

std::uint16_t U16(const std::string& s, std::size_t at) {
  return static_cast<std::uint16_t>(std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8);
}
std::uint32_t U32(const std::string& s, std::size_t at) { return U16(s, at) | std::uint32_t(U16(s, at + 2)) << 16; }

// The deflated entries of an archive that Info-ZIP's zip writes from the
// files (sizes in the local headers, as zip writes them to a file).
bool ZipMade(const std::vector<fs::path>& files, TCorpus& k) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) return false;
  char dir[] = "/tmp/lorvind-bench-XXXXXX";
  if (!mkdtemp(dir)) return false;
  const std::string list = std::string(dir) + "/list", archive = std::string(dir) + "/epub.zip";
  {
    std::ofstream l(list);
    for (const fs::path& p : files) l << p.string() << "\n";
  }
  const std::string cmd = "zip -q -6 " + archive + " -@ < " + list;
  const bool made = std::system(cmd.c_str()) == 0;
  const std::string z = made ? ReadAll(archive) : std::string();
  fs::remove_all(dir);
  if (!made) return false;
  for (std::size_t at = 0; at + 30 <= z.size() && U32(z, at) == 0x04034b50;) {
    const std::uint16_t method = U16(z, at + 8), nameLen = U16(z, at + 26), extraLen = U16(z, at + 28);
    const std::uint32_t packed = U32(z, at + 18);
    const std::string name = z.substr(at + 30, nameLen);
    const std::size_t data = at + 30 + nameLen + extraLen;
    if (method == 8) Add(k, ReadAll("/" + name), z.substr(data, packed));
    at = data + packed;
  }
  return !k.Packed.empty();
}

bool gZipMade = false;

const TCorpus& Corpus(int which) {
  static TCorpus epub = [] {
    TCorpus k;
    auto files = RealFiles({"/usr/share/doc", "/usr/share/X11", "/usr/share/perl5", "/usr/share/python3"}, 1024,
                           50 * 1024, 40u << 20);
    gZipMade = ZipMade(files, k);
    if (!gZipMade)
      for (const fs::path& p : files) {
        std::string plain = ReadAll(p);
        std::string packed = Deflate(plain);
        Add(k, std::move(plain), std::move(packed));
      }
    return k;
  }();
  static TCorpus files = [] {
    TCorpus k;
    for (const fs::path& p : RealFiles({"/usr/lib", "/usr/share/doc"}, 50 * 1024, 8u << 20, 100u << 20)) {
      std::string plain = ReadAll(p);
      std::string packed = Deflate(plain);
      Add(k, std::move(plain), std::move(packed));
    }
    return k;
  }();
  static TCorpus stream = [] {
    TCorpus k;
    std::string all;
    all.reserve((100u << 20) + (8u << 20));
    for (const fs::path& p : RealFiles({"/usr/lib", "/usr/share"}, 1024, 8u << 20, 100u << 20)) all += ReadAll(p);
    all.resize(std::min<std::size_t>(all.size(), 100u << 20));
    std::string packed = Deflate(all);
    Add(k, std::move(all), std::move(packed));
    return k;
  }();
  return which == 0 ? epub : which == 1 ? files : stream;
}

const char* const kCorpusName[] = {"epub", "files", "stream"};

// Our decoder's input and output in memory: the output lands in one buffer
// of the entry's size, as libdeflate's and zlib's do.
struct TMemIO : zip::IDecoderIO {
  const std::string* In = nullptr;
  std::size_t Pos = 0, Out = 0;
  std::uint8_t* Dst = nullptr;
  std::size_t Cap = 0;
  bool Overflow = false;
  std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override {
    const std::size_t n = std::min(max, In->size() - Pos);
    std::memcpy(dst, In->data() + Pos, n);
    Pos += n;
    return n;
  }
  void WriteOutput(const std::uint8_t* p, std::size_t n) override {
    if (Out + n > Cap) {
      Overflow = true;
      return;
    }
    std::memcpy(Dst + Out, p, n);
    Out += n;
  }
  // The whole buffer is offered, as libdeflate and zlib are given it.
  std::uint8_t* OutputBlock(std::size_t& size) override {
    size = Cap - Out;
    return Dst + Out;
  }
  void Placed(std::size_t n) override { Out += n; }
};

bool InflateLorvindOnce(zip::TInflater& inf, const std::string& packed, std::vector<std::uint8_t>& out,
                        std::size_t& n) {
  TMemIO io;
  io.In = &packed;
  io.Dst = out.data();
  io.Cap = out.size();
  const bool ok = inf.Inflate(io) == zip::ieOk && !io.Overflow;
  n = io.Out;
  return ok;
}

bool InflateZlibOnce(z_stream& z, const std::string& packed, std::vector<std::uint8_t>& out, std::size_t& n) {
  inflateReset(&z);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  n = out.size() - z.avail_out;
  return rc == Z_STREAM_END;
}

#ifdef LORVIND_HAVE_LIBDEFLATE
bool InflateLibdeflateOnce(libdeflate_decompressor* d, const std::string& packed, std::vector<std::uint8_t>& out,
                           std::size_t& n) {
  return libdeflate_deflate_decompress(d, packed.data(), packed.size(), out.data(), out.size(), &n) ==
         LIBDEFLATE_SUCCESS;
}
#endif

// Decodes every entry once with decode and compares with the original bytes.
template <class F>
bool Verified(const TCorpus& c, std::vector<std::uint8_t>& out, F decode) {
  for (std::size_t i = 0; i < c.Packed.size(); i++) {
    std::size_t n = 0;
    if (!decode(c.Packed[i], out, n) || n != c.Plain[i].size() || std::memcmp(out.data(), c.Plain[i].data(), n) != 0)
      return false;
  }
  return true;
}

template <class F>
void TimeInflate(benchmark::State& state, F decode) {
  const TCorpus& c = Corpus(static_cast<int>(state.range(0)));
  std::vector<std::uint8_t> out(c.Largest);
  if (!Verified(c, out, decode)) {
    state.SkipWithError("output differs from the original");
    return;
  }
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& p : c.Packed) {
      std::size_t n = 0;
      decode(p, out, n);
      total += n;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.Bytes));
}

void InflateLorvind(benchmark::State& state) {
  zip::TInflater inf;
  TimeInflate(state, [&](const std::string& p, std::vector<std::uint8_t>& o, std::size_t& n) {
    return InflateLorvindOnce(inf, p, o, n);
  });
}

void InflateZlib(benchmark::State& state) {
  z_stream z{};
  inflateInit2(&z, -15);
  TimeInflate(state, [&](const std::string& p, std::vector<std::uint8_t>& o, std::size_t& n) {
    return InflateZlibOnce(z, p, o, n);
  });
  inflateEnd(&z);
}

#ifdef LORVIND_HAVE_LIBDEFLATE
void InflateLibdeflate(benchmark::State& state) {
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  TimeInflate(state, [&](const std::string& p, std::vector<std::uint8_t>& o, std::size_t& n) {
    return InflateLibdeflateOnce(d, p, o, n);
  });
  libdeflate_free_decompressor(d);
}
#endif

// CRC-32 of the 100 MB stream's bytes, in pieces of state.range(0) bytes
// (0: all at once), each piece a call of its own as a reader makes them.
// The sum of the pieces' values is compared between the three.
template <class F>
void TimeCrc(benchmark::State& state, F crc) {
  const std::string& all = Corpus(2).Plain[0];
  const std::size_t piece = state.range(0) ? static_cast<std::size_t>(state.range(0)) : all.size();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < all.size(); at += piece)
      sum += crc(all.data() + at, std::min(piece, all.size() - at));
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

std::uint32_t CrcLorvind(const char* p, std::size_t n) { return zip::Crc32(0, p, n); }
std::uint32_t CrcZlib(const char* p, std::size_t n) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(p), static_cast<uInt>(n)));
}
void Crc32Lorvind(benchmark::State& state) { TimeCrc(state, CrcLorvind); }
void Crc32Zlib(benchmark::State& state) { TimeCrc(state, CrcZlib); }
#ifdef LORVIND_HAVE_LIBDEFLATE
std::uint32_t CrcLibdeflate(const char* p, std::size_t n) { return libdeflate_crc32(0, p, n); }
void Crc32Libdeflate(benchmark::State& state) { TimeCrc(state, CrcLibdeflate); }
#endif

bool CrcsAgree() {
  const std::string& all = Corpus(2).Plain[0];
  for (std::size_t piece : {std::size_t(256), std::size_t(4096), std::size_t(65536), all.size()})
    for (std::size_t at = 0; at < all.size(); at += piece * 97) {
      const std::size_t n = std::min(piece, all.size() - at);
      const std::uint32_t ours = CrcLorvind(all.data() + at, n);
      if (ours != CrcZlib(all.data() + at, n)) return false;
#ifdef LORVIND_HAVE_LIBDEFLATE
      if (ours != CrcLibdeflate(all.data() + at, n)) return false;
#endif
    }
  return true;
}

}  // namespace

BENCHMARK(InflateLorvind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(InflateZlib)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#ifdef LORVIND_HAVE_LIBDEFLATE
BENCHMARK(InflateLibdeflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Crc32Libdeflate)->Arg(256)->Arg(4096)->Arg(65536)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif
BENCHMARK(Crc32Lorvind)->Arg(256)->Arg(4096)->Arg(65536)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Crc32Zlib)->Arg(256)->Arg(4096)->Arg(65536)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Also keeps the processor time of each benchmark: on a machine busy with
// other work the wall-clock ratio of two single-threaded decoders swings,
// their processor-time ratio much less.
struct TCpuReporter : TRatioReporter {
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) Cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
    TRatioReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Cpu;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 0; i < 3; i++) {
    const TCorpus& c = Corpus(i);
    std::printf("corpus %s: %zu entries, %.1f MB%s\n", kCorpusName[i], c.Packed.size(), c.Bytes / 1048576.0,
                i == 0 ? (gZipMade ? ", compressed by Info-ZIP zip -6" : ", compressed by zlib -6 (no zip here)") : "");
  }
  if (!CrcsAgree()) {
    std::printf("CRC-32 values differ between the implementations: no figures\n");
    return 1;
  }
  TCpuReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto find = [&](const std::map<std::string, double>& times, const std::string& name) {
    for (const auto& [key, t] : times)
      if (key == name || key.compare(0, name.size() + 1, name + "/") == 0) return t;
    return 0.0;
  };
  auto time = [&](const std::string& name) { return find(reporter.Times, name); };
  auto cpu = [&](const std::string& name) { return find(reporter.Cpu, name); };
  // Ours against a peer: above 1 is faster than the peer.
  auto ratio = [&](const std::string& what, const std::string& ours, const std::string& peer, const char* peerName) {
    const double a = time(ours), b = time(peer);
    if (a > 0 && b > 0)
      std::printf("%s: %.2fx the speed of %s (%.2fx in processor time)\n", what.c_str(), b / a, peerName,
                  cpu(peer) / cpu(ours));
    else
      std::printf("%s against %s: skipped, %s not measured%s\n", what.c_str(), peerName, peerName,
#ifdef LORVIND_HAVE_LIBDEFLATE
                  ""
#else
                  std::string(peerName) == "libdeflate" ? " (not installed: scripts/install-bench-deps)" : ""
#endif
      );
  };
  for (int i = 0; i < 3; i++) {
    const std::string arg = "/" + std::to_string(i);
    ratio(std::string("inflate ") + kCorpusName[i], "InflateLorvind" + arg, "InflateZlib" + arg, "zlib");
    ratio(std::string("inflate ") + kCorpusName[i], "InflateLorvind" + arg,
          "InflateLibdeflate" + arg, "libdeflate");
  }
  for (const char* piece : {"256", "4096", "65536", "0"}) {
    const std::string arg = std::string("/") + piece;
    const std::string what = std::string("crc32 ") + (std::string(piece) == "0" ? "100 MB at once" : std::string("in pieces of ") + piece);
    ratio(what, "Crc32Lorvind" + arg, "Crc32Zlib" + arg, "zlib");
    ratio(what, "Crc32Lorvind" + arg, "Crc32Libdeflate" + arg, "libdeflate");
  }
  benchmark::Shutdown();
  return 0;
}
