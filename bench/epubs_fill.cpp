// The list window's fill against two peers doing the same reading book by
// book, over 500 generated epubs of about 1 MB each (a deflated text part and
// a stored picture-like part, as real books have):
// - one process with libzip and expat: the package document (OEBPS/content.opf
//   or content.opf, as ours looks for it) read out of each book in memory and
//   parsed for its last subject and description;
// - the shell: unzip -qq -o BOOK -d tmp; xmllint --xpath (subject,
//   description); rm -rf tmp.
// Ours is the real window on the headless display, grid and all. Every run
// checks that each book's description was found. The ratios (ours / peer)
// are printed at the end; without libzip its pair is skipped, and said so.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/epubsform.h"
#include "app/mainform.h"
#include "host/display/headless.h"
#include "host/rtl/sysutils.h"
#include "bench/ratio_reporter.h"

namespace fs = std::filesystem;

// The peer's loop (epubs_fill_libzip.cpp: libzip's header cannot meet our
// zip namespace): how many books' package documents give a description.
int CountDescribedWithLibzip(const std::vector<std::string>& books);

namespace {

constexpr int kBooks = 500;
fs::path gRoot;

// A minimal zip writer: local headers, central directory, end record.
struct TZipEntry {
  std::string Name, Data;
  std::uint16_t Method;
  std::uint32_t Crc, Size;
};

void Put16(std::string& b, unsigned v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

TZipEntry Entry(const std::string& name, const std::string& data, bool packed) {
  TZipEntry e{name, data, 0, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                                             static_cast<uInt>(data.size()))),
              static_cast<std::uint32_t>(data.size())};
  if (!packed) return e;
  z_stream z{};
  deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  std::string out(compressBound(static_cast<uLong>(data.size())) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  e.Data = out;
  e.Method = 8;
  return e;
}

std::string Zip(const std::vector<TZipEntry>& entries) {
  std::string out, central;
  for (const TZipEntry& e : entries) {
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    auto common = [&](std::string& b) {
      Put16(b, 20);
      Put16(b, 0);
      Put16(b, e.Method);
      Put32(b, 0x5A210000);
      Put32(b, e.Crc);
      Put32(b, static_cast<std::uint32_t>(e.Data.size()));
      Put32(b, e.Size);
      Put16(b, static_cast<unsigned>(e.Name.size()));
      Put16(b, 0);
    };
    Put32(out, 0x04034b50);
    common(out);
    out += e.Name;
    out += e.Data;
    Put32(central, 0x02014b50);
    Put16(central, 20);
    common(central);
    Put16(central, 0);
    Put16(central, 0);
    Put16(central, 0);
    Put32(central, 0x20);
    Put32(central, offset);
    central += e.Name;
  }
  std::uint32_t at = static_cast<std::uint32_t>(out.size());
  out += central;
  Put32(out, 0x06054b50);
  Put32(out, 0);
  Put16(out, static_cast<unsigned>(entries.size()));
  Put16(out, static_cast<unsigned>(entries.size()));
  Put32(out, static_cast<std::uint32_t>(central.size()));
  Put32(out, at);
  Put16(out, 0);
  return out;
}

void MakeCollection() {
  char tmpl[] = "/tmp/lorvind-bench-epubs-XXXXXX";
  if (!::mkdtemp(tmpl)) std::abort();
  gRoot = tmpl;
  fs::create_directories(gRoot / "coll");
  std::mt19937 rnd(7);
  static const char* words[] = {"de", "het", "een", "boek", "verhaal", "schip", "zee", "nacht", "licht", "stad",
                                "kapitein", "brief", "reis", "oud", "nieuw", "huis", "weg", "zon"};
  std::string text;
  while (text.size() < 1'000'000) {
    text += "<p>";
    for (int w = 0; w < 60; ++w) (text += words[rnd() % std::size(words)]) += ' ';
    text += "</p>\n";
  }
  std::string picture(650'000, '\0');
  for (char& c : picture) c = static_cast<char>(rnd());
  TZipEntry chapter = Entry("OEBPS/chapter1.xhtml", text, true);
  TZipEntry cover = Entry("OEBPS/images/cover.jpg", picture, false);
  TZipEntry mimetype = Entry("mimetype", "application/epub+zip", false);
  for (int i = 0; i < kBooks; ++i) {
    std::string n = std::to_string(i);
    std::string opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
        "version=\"2.0\">\n<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:title>Boek " +
        n + "</dc:title>\n<dc:subject>Onderwerp " + n + "</dc:subject>\n<dc:description>Beschrijving van boek " + n +
        "</dc:description>\n</metadata>\n<manifest/>\n</package>\n";
    std::ofstream(gRoot / "coll" / ("boek-" + n + ".epub"), std::ios::binary)
        << Zip({mimetype, Entry("OEBPS/content.opf", opf, true), chapter, cover});
  }
}

void BM_FillEpubList(benchmark::State& state) {
  host::UseHeadlessDisplay();
  host::Application->CreateForm(app::fMain);
  host::Application->CreateForm(app::fEpubs);
  app::fMain->TargetFolder = host::UpperCase((gRoot / "coll").string()) + "/";
  for (auto _ : state) {
    app::fEpubs->FillEpubList();
    if (app::fEpubs->Stat->Panels()->Items(1)->Text() != std::to_string(kBooks) + " epubs" ||
        app::fEpubs->Grid->GetCellEx(3, kBooks).empty())
      state.SkipWithError("not every book was listed");
  }
  host::Application->DestroyComponents();
  app::fMain = nullptr;
  app::fEpubs = nullptr;
}
BENCHMARK(BM_FillEpubList)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

#ifdef LORVIND_HAVE_LIBZIP
void BM_LibzipExpatLoop(benchmark::State& state) {
  std::vector<std::string> books;
  for (const auto& e : fs::directory_iterator(gRoot / "coll"))
    if (e.path().extension() == ".epub") books.push_back(e.path().string());
  std::sort(books.begin(), books.end());
  for (auto _ : state)
    if (CountDescribedWithLibzip(books) != kBooks) state.SkipWithError("libzip and expat did not read every book");
}
BENCHMARK(BM_LibzipExpatLoop)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
#endif

void BM_UnzipXmllintLoop(benchmark::State& state) {
  std::string coll = (gRoot / "coll").string();
  std::string cmd =
      "cd '" + coll + "' && n=0 && for f in *.epub; do unzip -qq -o \"$f\" -d tmp; "
      "if [ -f tmp/OEBPS/content.opf ]; then o=tmp/OEBPS/content.opf; else o=tmp/content.opf; fi; "
      "if [ -f \"$o\" ]; then "
      "s=$(xmllint --xpath 'string(//*[local-name()=\"subject\"][last()])' \"$o\"); "
      "d=$(xmllint --xpath 'string(//*[local-name()=\"description\"][last()])' \"$o\"); "
      "[ -n \"$d\" ] && n=$((n+1)); fi; rm -rf tmp; done; [ $n -eq " +
      std::to_string(kBooks) + " ]";
  for (auto _ : state)
    if (std::system(cmd.c_str()) != 0) state.SkipWithError("the shell loop failed");
}
BENCHMARK(BM_UnzipXmllintLoop)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);


}  // namespace

int main(int argc, char** argv) {
  host::SetProgramArgs(argc, argv);
  benchmark::Initialize(&argc, argv);
  MakeCollection();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = 0, shell = 0, inProcess = 0;
  for (const auto& [name, t] : reporter.Times) {
    if (name.rfind("BM_FillEpubList", 0) == 0) ours = t;
    if (name.rfind("BM_UnzipXmllintLoop", 0) == 0) shell = t;
    if (name.rfind("BM_LibzipExpatLoop", 0) == 0) inProcess = t;
  }
  if (ours > 0 && inProcess > 0) std::printf("epub list fill / libzip+expat in one process: %.2fx\n", ours / inProcess);
  else std::printf("epub list fill against libzip+expat: skipped (libzip-dev not installed: scripts/install-bench-deps)\n");
  if (ours > 0 && shell > 0) std::printf("epub list fill / unzip+xmllint loop: %.2fx\n", ours / shell);
  fs::remove_all(gRoot);
  return 0;
}
