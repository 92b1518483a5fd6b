// Inflate and CRC-32 of the zip reader against zlib and libdeflate, in one
// run, on three corpora compressed by zlib at level 6: text (prose and
// markup entries), mixed entries (text, markup, binary tables, noise, runs)
// and one 100 MB stream of mixed content. Every decoder writes into memory
// it reuses from entry to entry (libdeflate, which wants the whole output at
// once, into one block of the largest entry's size); the ratios are printed
// at the end. Without libdeflate its pairs are skipped, and said so.
#include <benchmark/benchmark.h>
#include <zlib.h>
#ifdef LORVIND_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "zip/zipcrc.h"
#include "zip/zipinflate.h"
#include "bench/ratio_reporter.h"

namespace {

struct TCorpus {
  std::vector<std::string> Plain, Packed;
  std::string All;  // every plain entry, for the CRC
  std::size_t Bytes = 0, Largest = 0;
};

std::string Entry(std::mt19937& r, int kind, std::size_t n) {
  static const char* const words[] = {"the ", "epub ", "collection ", "reader ", "inflate ", "window ", "and ", "of ",
                                      "Lorvind ", "boek ", "onderwerp ", "beschrijving "};
  std::string s;
  s.reserve(n);
  while (s.size() < n) {
    switch (kind) {
      case 0: s += words[r() % 12]; break;                                            // prose
      case 1: s += "<p class=\"c" + std::to_string(r() % 20) + "\">" + words[r() % 12] + "</p>\n"; break;  // markup
      case 2: {                                                                        // binary table
        const std::uint32_t v = r() % 5000;
        s.append(reinterpret_cast<const char*>(&v), 4);
        break;
      }
      case 3: s += static_cast<char>(r()); break;                                     // noise
      default: s.append(1 + r() % 300, static_cast<char>('a' + r() % 3)); break;     // runs
    }
  }
  s.resize(n);
  return s;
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

void Add(TCorpus& k, std::string plain) {
  k.Bytes += plain.size();
  k.Largest = std::max(k.Largest, plain.size());
  k.Packed.push_back(Deflate(plain));
  k.All += plain;
  k.Plain.push_back(std::move(plain));
}

// Entries of 1 KB to 3 MB; kinds drawn by the weights given.
TCorpus Entries(unsigned seed, std::size_t total, std::vector<int> kinds) {
  TCorpus k;
  std::mt19937 r(seed);
  while (k.Bytes < total) {
    const std::size_t n = 1024 + r() % (3u << 20);
    Add(k, Entry(r, kinds[r() % kinds.size()], n));
  }
  return k;
}

// One stream of pieces of every kind, as a large document with pictures.
TCorpus OneStream(unsigned seed, std::size_t total) {
  TCorpus k;
  std::mt19937 r(seed);
  const int weights[] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 4};
  std::string s;
  s.reserve(total + (64u << 10));
  while (s.size() < total) s += Entry(r, weights[r() % 10], 256 + r() % (64u << 10));
  s.resize(total);
  Add(k, std::move(s));
  return k;
}

const TCorpus& Corpus(int which) {
  static TCorpus text = Entries(7, 50u << 20, {0, 1});
  static TCorpus mixed = Entries(42, 100u << 20, {0, 0, 0, 1, 1, 1, 2, 2, 3, 4});
  static TCorpus stream = OneStream(99, 100u << 20);
  return which == 0 ? text : which == 1 ? mixed : stream;
}

const char* const kCorpusName[] = {"text", "mixed", "stream"};

struct TMemIO : zip::IDecoderIO {
  const std::string* In = nullptr;
  std::size_t Pos = 0, Out = 0;
  std::size_t ReadInput(std::uint8_t* dst, std::size_t max) override {
    const std::size_t n = std::min(max, In->size() - Pos);
    std::memcpy(dst, In->data() + Pos, n);
    Pos += n;
    return n;
  }
  void WriteOutput(const std::uint8_t*, std::size_t n) override { Out += n; }
};

void InflateLorvind(benchmark::State& state) {
  const TCorpus& c = Corpus(static_cast<int>(state.range(0)));
  zip::TInflater inf;
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& p : c.Packed) {
      TMemIO io;
      io.In = &p;
      if (inf.Inflate(io) != zip::ieOk) state.SkipWithError("inflate failed");
      total += io.Out;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.Bytes));
}

void InflateZlib(benchmark::State& state) {
  const TCorpus& c = Corpus(static_cast<int>(state.range(0)));
  z_stream z{};
  inflateInit2(&z, -15);
  std::vector<unsigned char> out(1 << 18);
  for (auto _ : state) {
    std::size_t total = 0;
    for (const std::string& p : c.Packed) {
      inflateReset(&z);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(p.data()));
      z.avail_in = static_cast<uInt>(p.size());
      int rc;
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
        total += out.size() - z.avail_out;
      } while (rc == Z_OK);
      if (rc != Z_STREAM_END) state.SkipWithError("zlib inflate failed");
    }
    benchmark::DoNotOptimize(total);
  }
  inflateEnd(&z);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.Bytes));
}

void Crc32Lorvind(benchmark::State& state) {
  const std::string& all = Corpus(1).All;
  for (auto _ : state) benchmark::DoNotOptimize(zip::Crc32(0, all.data(), all.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void Crc32Zlib(benchmark::State& state) {
  const std::string& all = Corpus(1).All;
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(all.data()), static_cast<uInt>(all.size())));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

#ifdef LORVIND_HAVE_LIBDEFLATE
void InflateLibdeflate(benchmark::State& state) {
  const TCorpus& c = Corpus(static_cast<int>(state.range(0)));
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::vector<unsigned char> out(c.Largest);
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::size_t i = 0; i < c.Packed.size(); i++) {
      std::size_t n = 0;
      if (libdeflate_deflate_decompress(d, c.Packed[i].data(), c.Packed[i].size(), out.data(), out.size(), &n) !=
          LIBDEFLATE_SUCCESS)
        state.SkipWithError("libdeflate failed");
      total += n;
    }
    benchmark::DoNotOptimize(total);
  }
  libdeflate_free_decompressor(d);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * c.Bytes));
}

void Crc32Libdeflate(benchmark::State& state) {
  const std::string& all = Corpus(1).All;
  for (auto _ : state) benchmark::DoNotOptimize(libdeflate_crc32(0, all.data(), all.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}
#endif

}  // namespace

BENCHMARK(InflateLorvind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(InflateZlib)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#ifdef LORVIND_HAVE_LIBDEFLATE
BENCHMARK(InflateLibdeflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Crc32Libdeflate)->Unit(benchmark::kMillisecond)->MinTime(1.0);
#endif
BENCHMARK(Crc32Lorvind)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Crc32Zlib)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
  for (int i = 0; i < 3; i++) Corpus(i);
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
  ratio("crc32", "Crc32Lorvind", "Crc32Zlib", "zlib");
  ratio("crc32", "Crc32Lorvind", "Crc32Libdeflate", "libdeflate");
  benchmark::Shutdown();
  return 0;
}
