// Inflate and CRC-32 of the zip reader against zlib, in one run, on a
// 100 MB corpus of mixed entries (text, markup, binary tables, noise, runs),
// each compressed by zlib at level 6. Both decoders write into buffers they
// reuse from entry to entry; the ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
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
  std::size_t Bytes = 0;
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

const TCorpus& Corpus() {
  static TCorpus c = [] {
    TCorpus k;
    std::mt19937 r(42);
    const int weights[] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 4};
    while (k.Bytes < 100u << 20) {
      const std::size_t n = 1024 + r() % (3u << 20);
      k.Plain.push_back(Entry(r, weights[r() % 10], n));
      k.Bytes += n;
    }
    for (const std::string& p : k.Plain) {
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
      k.Packed.push_back(std::move(out));
      k.All += p;
    }
    return k;
  }();
  return c;
}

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
  const TCorpus& c = Corpus();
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
  const TCorpus& c = Corpus();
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
  const std::string& all = Corpus().All;
  for (auto _ : state) benchmark::DoNotOptimize(zip::Crc32(0, all.data(), all.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}

void Crc32Zlib(benchmark::State& state) {
  const std::string& all = Corpus().All;
  for (auto _ : state)
    benchmark::DoNotOptimize(crc32(0, reinterpret_cast<const Bytef*>(all.data()), static_cast<uInt>(all.size())));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * all.size()));
}


}  // namespace

BENCHMARK(InflateLorvind)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(InflateZlib)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Crc32Lorvind)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(Crc32Zlib)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Corpus();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto time = [&](const std::string& name) {
    for (const auto& [key, t] : reporter.Times)
      if (key.compare(0, name.size(), name) == 0) return t;
    return 0.0;
  };
  auto ratio = [&](const char* what, const char* ours, const char* peer) {
    const double a = time(ours), b = time(peer);
    if (a > 0 && b > 0) std::printf("%s: %.2fx the speed of zlib\n", what, b / a);
  };
  ratio("inflate", "InflateLorvind", "InflateZlib");
  ratio("crc32", "Crc32Lorvind", "Crc32Zlib");
  benchmark::Shutdown();
  return 0;
}
