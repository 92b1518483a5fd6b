// The XML scanner against expat's XML_Parse and pugixml's in-place parse, in
// the same run, on three documents held in memory:
// - catalogue: the project's catalogue of books (ASCII with a little UTF-8);
// - mixed: 50 MB of nested elements with 0 to 4 attributes and text that
//   mixes ASCII with multi-byte UTF-8 (Greek, CJK), entity and character
//   references, comments and CDATA;
// - package: a package document as an epub carries it, read whole each time
//   (the list of epubs reads one per book);
// - system: the real XML documents of this system (every *.xml under
//   /usr/share, up to 64 MB in all), each read whole; a document expat
//   refuses, and one in UTF-16 (which the scanner refuses by design), is
//   left out of all three.
// Expat and the scanner count their events in their handlers; pugixml builds
// its tree in a copy of the document made before its clock starts (its best
// way) and the tree is walked. Each run's element count is checked against
// the others': a run that reads a different document counts as a failure.
// The scanner reads the caller's buffer (SetBuffer) as expat does, and both
// reuse one parser from document to document (expat through
// XML_ParserReset), as a reader of many books does. Runs are
// interleaved, and the median of the per-round ratios is printed, with the
// share of the scanner's time that the UTF-8 to Windows-1252 translation
// takes (the peers translate nothing). The memory line measures
// LoadFromFile of the document written to a file, against its size.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#ifndef LORVIND_HAVE_PUGIXML
#define LORVIND_HAVE_PUGIXML 0
#endif
#if LORVIND_HAVE_PUGIXML
#include <pugixml.hpp>
#endif
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "xml/XmlScan.h"

// Live and peak bytes of C++ allocations while counting is on. The
// replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long long> gLive{0}, gPeak{0};
void Count(void* p, bool add) {
  if (!p || !gCounting.load(std::memory_order_relaxed)) return;
  long long n = static_cast<long long>(malloc_usable_size(p));
  long long live = gLive.fetch_add(add ? n : -n) + (add ? n : -n);
  long long peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
}
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  Count(p, true);
  return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n ? n : 1);
  Count(p, true);
  return p;
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept {
  Count(p, false);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace {

const std::string& Catalogue() {
  static const std::string doc = [] {
    std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalogue>\n";
    const size_t target = 50u << 20;
    for (int i = 0; d.size() < target; ++i) {
      std::string n = std::to_string(i);
      d += "  <book id=\"b" + n + "\" lang=\"nl\" available=\"yes\">\n"
           "    <title>Titel " + n + " &amp; meer</title>\n"
           "    <author first=\"Anna\" last=\"de Vries\"/>\n"
           "    <price currency=\"EUR\">12.50</price>\n"
           "    <!-- record " + n + " -->\n"
           "    <description>Een verhaal over caf\xC3\xA9s, th\xC3\xA9 en het \xE2\x82\xAC-teken; "
           "it&#8217;s long enough to be a real paragraph of text with several words in it.</description>\n"
           "    <note><![CDATA[raw <b>markup</b>]]></note>\n"
           "  </book>\n";
    }
    d += "</catalogue>\n";
    return d;
  }();
  return doc;
}

// Nested sections, each with 0 to 4 attributes and paragraphs of words drawn
// from ASCII, Latin, Greek and CJK, with references, comments and CDATA.
const std::string& Mixed() {
  static const std::string doc = [] {
    static const char* const kWords[] = {
        "the", "reader", "of", "books", "and", "maps", "caf\xC3\xA9", "na\xC3\xAFve", "\xC3\xA9t\xC3\xA9",
        "\xCE\xB5\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",           // Greek
        "\xCE\xBA\xCE\xB1\xCE\xBB\xCE\xB7\xCE\xBC\xCE\xAD\xCF\x81\xCE\xB1",           // Greek
        "\xE4\xB8\xAD\xE6\x96\x87\xE6\x96\x87\xE6\x9C\xAC",                           // CJK
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE6\x9C\xAC",               // CJK
        "\xE2\x80\x9Cquoted\xE2\x80\x9D", "2024", "&amp;", "&lt;tag&gt;", "&#233;", "&#x3B1;&#x3B2;", "&#8364;",
        "stra\xC3\x9F" "e", "\xC5\x93uvre"};
    static const char* const kAttrNames[] = {"id", "lang", "class", "title", "href"};
    std::mt19937 rng(14);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto words = [&](int count) {
      std::string s;
      for (int i = 0; i < count; ++i) {
        if (i) s += ' ';
        s += kWords[pick(static_cast<int>(std::size(kWords)))];
      }
      return s;
    };
    std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<corpus>\n";
    const size_t target = 50u << 20;
    std::vector<std::string> open;
    while (d.size() < target) {
      int what = pick(10);
      if (what < 3 && open.size() < 8) {
        std::string name = open.size() % 2 ? "section" : "div";
        d += std::string(open.size() * 2 + 2, ' ') + "<" + name;
        int attrs = pick(5);
        for (int a = 0; a < attrs; ++a) {
          d += ' ';
          d += kAttrNames[a];
          d += "=\"";
          if (a == 3) {
            d += words(3);
          } else {
            d += 'v';
            d += std::to_string(rng() % 1000);
          }
          d += '"';
        }
        d += ">\n";
        open.push_back(name);
      } else if (what < 5 && !open.empty()) {
        d += std::string(open.size() * 2, ' ') + "</" + open.back() + ">\n";
        open.pop_back();
      } else if (what == 5) {
        d += "<!-- " + words(4) + " -->\n";
      } else if (what == 6) {
        d += "<pre><![CDATA[if (a < b && c) { " + words(3) + " }]]></pre>\n";
      } else {
        d += "<p>" + words(12 + pick(20)) + " <em>" + words(2) + "</em> " + words(6) + "</p>\n";
      }
    }
    while (!open.empty()) {
      d += "</" + open.back() + ">\n";
      open.pop_back();
    }
    d += "</corpus>\n";
    return d;
  }();
  return doc;
}

const std::string& Package() {
  static const std::string doc = [] {
    std::string d =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"BookId\">\n"
        "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
        "    <dc:title>De ontdekking van de hemel</dc:title>\n"
        "    <dc:creator opf:role=\"aut\" opf:file-as=\"Mulisch, Harry\">Harry Mulisch</dc:creator>\n"
        "    <dc:language>nl</dc:language>\n"
        "    <dc:identifier id=\"BookId\" opf:scheme=\"ISBN\">9789023466000</dc:identifier>\n"
        "    <dc:subject>Roman</dc:subject>\n"
        "    <dc:description>&lt;p&gt;Het verhaal van Max, Onno en Ada&#8230; een roman over "
        "vriendschap, liefde en het lot, \xE2\x80\x98" "caf\xC3\xA9\xE2\x80\x99 en \xE2\x80\x9Cth\xC3\xA9\xE2\x80\x9D."
        "&lt;/p&gt;</dc:description>\n"
        "    <dc:publisher>De Bezige Bij</dc:publisher>\n"
        "    <meta name=\"cover\" content=\"cover-image\"/>\n"
        "  </metadata>\n  <manifest>\n";
    for (int i = 1; i <= 150; ++i) {
      std::string n = std::to_string(i);
      d += "    <item id=\"chapter" + n + "\" href=\"Text/hoofdstuk" + n +
           ".xhtml\" media-type=\"application/xhtml+xml\"/>\n";
    }
    d += "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n  </manifest>\n"
         "  <spine toc=\"ncx\">\n";
    for (int i = 1; i <= 150; ++i) d += "    <itemref idref=\"chapter" + std::to_string(i) + "\"/>\n";
    d += "  </spine>\n  <guide><reference type=\"cover\" title=\"Omslag\" href=\"Text/cover.xhtml\"/></guide>\n"
         "</package>\n";
    return d;
  }();
  return doc;
}

std::vector<std::string> SystemDocuments();

struct TDoc {
  const char* Name;
  const std::string& (*Text)();   // one document, or nullptr
  const std::vector<std::string>& Docs() const {
    if (!Text) {
      static const std::vector<std::string> system = SystemDocuments();
      return system;
    }
    static std::map<const std::string& (*)(), std::vector<std::string>> one;
    auto it = one.find(Text);
    if (it == one.end()) it = one.emplace(Text, std::vector<std::string>{Text()}).first;
    return it->second;
  }
  std::size_t Bytes() const {
    std::size_t n = 0;
    for (const std::string& d : Docs()) n += d.size();
    return n;
  }
};
const TDoc kDocs[] = {{"catalogue", Catalogue}, {"mixed", Mixed}, {"package", Package}, {"system", nullptr}};

struct TCounts {
  size_t Events = 0;
  size_t Elements = 0;
};

void Bind(xml::TXmlScanner& scanner, TCounts& c) {
  size_t& events = c.Events;
  scanner.OnStartTag = [&](host::TObject*, const xml::AnsiString&, xml::TAttrList*) { ++events, ++c.Elements; };
  scanner.OnEmptyTag = [&](host::TObject*, const xml::AnsiString&, xml::TAttrList*) { ++events, ++c.Elements; };
  scanner.OnEndTag = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnContent = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnCData = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnComment = [&](host::TObject*, const xml::AnsiString&) { ++events; };
}

// One run of each reader; false when it failed.
bool RunLorvind(xml::TXmlScanner& scanner, const std::string& doc) {
  scanner.SetBuffer(doc.c_str());
  scanner.Execute();
  return scanner.XmlParser()->Problem == xml::xpNone;
}

void XMLCALL ExpatStart(void* ud, const XML_Char*, const XML_Char**) {
  auto* c = static_cast<TCounts*>(ud);
  ++c->Events, ++c->Elements;
}
void XMLCALL ExpatEnd(void* ud, const XML_Char*) { ++static_cast<TCounts*>(ud)->Events; }
void XMLCALL ExpatText(void* ud, const XML_Char*, int) { ++static_cast<TCounts*>(ud)->Events; }
void XMLCALL ExpatComment(void* ud, const XML_Char*) { ++static_cast<TCounts*>(ud)->Events; }

// One expat parser reused from document to document, as ours is.
bool RunExpat(XML_Parser p, const std::string& doc, TCounts& counts) {
  XML_ParserReset(p, nullptr);
  XML_SetUserData(p, &counts);
  XML_SetElementHandler(p, ExpatStart, ExpatEnd);
  XML_SetCharacterDataHandler(p, ExpatText);
  XML_SetCommentHandler(p, ExpatComment);
  return XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
}

struct TExpat {
  XML_Parser P = XML_ParserCreate(nullptr);
  ~TExpat() { XML_ParserFree(P); }
};

// Every *.xml under /usr/share that expat reads, in a fixed order, up to
// 64 MB in all; none in UTF-16 (its NUL bytes end a C string).
std::vector<std::string> SystemDocuments() {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator("/usr/share", fs::directory_options::skip_permission_denied, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::error_code e2;
    if (it->path().extension() == ".xml" && it->is_regular_file(e2) && !it->is_symlink(e2)) paths.push_back(it->path());
  }
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> docs;
  std::size_t total = 0;
  TExpat judge;
  for (const fs::path& p : paths) {
    std::ifstream f(p, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(f)), {});
    TCounts c;
    const bool utf16 = d.find('\0') != std::string::npos;
    if (d.empty() || utf16 || total + d.size() > (64u << 20) || !RunExpat(judge.P, d, c)) continue;
    total += d.size();
    docs.push_back(std::move(d));
  }
  return docs;
}

#if LORVIND_HAVE_PUGIXML
// pugixml parses its buffer in place; the copy is made by the caller, off
// the clock. Its tree is walked and counted, as the others count events.
struct TPugiWalker : pugi::xml_tree_walker {
  TCounts* Counts = nullptr;
  bool for_each(pugi::xml_node& node) override {
    ++Counts->Events;
    if (node.type() == pugi::node_element) ++Counts->Elements;
    return true;
  }
};

bool RunPugi(std::vector<char>& buffer, TCounts& counts) {
  pugi::xml_document d;
  pugi::xml_parse_result r =
      d.load_buffer_inplace(buffer.data(), buffer.size(), pugi::parse_default | pugi::parse_comments | pugi::parse_cdata,
                            pugi::encoding_utf8);
  TPugiWalker w;
  w.Counts = &counts;
  d.traverse(w);
  return static_cast<bool>(r);
}
#else
bool RunPugi(std::vector<char>&, TCounts&) { return true; }
#endif

void BM_Lorvind(benchmark::State& state, const TDoc* d) {
  xml::TXmlScanner scanner(nullptr);
  TCounts counts;
  Bind(scanner, counts);
  for (auto _ : state)
    for (const std::string& doc : d->Docs())
      if (!RunLorvind(scanner, doc)) state.SkipWithError("lorvind");
  benchmark::DoNotOptimize(counts);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d->Bytes()));
}

void BM_Expat(benchmark::State& state, const TDoc* d) {
  TExpat expat;
  TCounts counts;
  for (auto _ : state)
    for (const std::string& doc : d->Docs())
      if (!RunExpat(expat.P, doc, counts)) state.SkipWithError("expat");
  benchmark::DoNotOptimize(counts);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d->Bytes()));
}

[[maybe_unused]] void BM_Pugixml(benchmark::State& state, const TDoc* d) {
  std::vector<std::vector<char>> buffers;
  for (const std::string& doc : d->Docs()) buffers.emplace_back(doc.size());
  TCounts counts;
  for (auto _ : state) {
    state.PauseTiming();
    for (std::size_t i = 0; i < buffers.size(); ++i)
      std::memcpy(buffers[i].data(), d->Docs()[i].data(), buffers[i].size());
    state.ResumeTiming();
    for (std::vector<char>& buffer : buffers)
      if (!RunPugi(buffer, counts)) state.SkipWithError("pugixml");
  }
  benchmark::DoNotOptimize(counts);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * d->Bytes()));
}

// The scanner's peak C++ memory while it loads the document from a file and
// reads it, against the document's size.
double PeakMemoryRatio(const std::string& doc) {
  char path[] = "/tmp/xml_scan_bench_XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  ::close(fd);
  std::ofstream(path, std::ios::binary).write(doc.data(), static_cast<std::streamsize>(doc.size()));
  xml::TXmlScanner scanner(nullptr);
  TCounts counts;
  Bind(scanner, counts);
  gLive = 0;
  gPeak = 0;
  gCounting = true;
  scanner.LoadFromFile(path);
  scanner.Execute();
  gCounting = false;
  ::unlink(path);
  return static_cast<double>(gPeak.load()) / static_cast<double>(doc.size());
}

constexpr bool kHavePugi = LORVIND_HAVE_PUGIXML != 0;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Rounds of one run each, in turn; the median of the per-round ratios, and
// the translation's share of the scanner's time: the same document declared
// as ISO-8859-1 is read with the same work but its bytes copied
// untranslated. False when a run failed or the readers disagree on the
// element count.
bool Interleaved(const TDoc& d, int rounds) {
  const std::vector<std::string>& docs = d.Docs();
  // The same documents declared as ISO-8859-1: read with the same work but
  // their bytes copied untranslated.
  std::vector<std::string> untranslated;
  for (std::string u : docs) {
    const std::string utf8 = "encoding=\"UTF-8\"";
    std::size_t at = u.find(utf8);
    if (at == std::string::npos) at = u.find("encoding=\"utf-8\"");
    if (at != std::string::npos) u.replace(at, utf8.size(), "encoding=\"ISO-8859-1\"");
    untranslated.push_back(std::move(u));
  }
  std::vector<std::vector<char>> buffers;
  for (const std::string& doc : docs) buffers.emplace_back(doc.size());
  std::vector<double> vsExpat, vsPugi, translation;
  xml::TXmlScanner scanner(nullptr), raw(nullptr);
  TExpat expatParser;
  TCounts ours, rawCounts;
  Bind(scanner, ours);
  Bind(raw, rawCounts);
  for (int i = 0; i < rounds; ++i) {
    TCounts expat, pugi;
    ours = TCounts();
    bool ok = true;
    auto t = std::chrono::steady_clock::now();
    for (const std::string& doc : docs) ok = RunLorvind(scanner, doc) && ok;
    double tOurs = Seconds(t);
    t = std::chrono::steady_clock::now();
    for (const std::string& doc : docs) ok = RunExpat(expatParser.P, doc, expat) && ok;
    double tExpat = Seconds(t);
    for (std::size_t k = 0; k < docs.size(); ++k) std::memcpy(buffers[k].data(), docs[k].data(), docs[k].size());
    t = std::chrono::steady_clock::now();
    for (std::vector<char>& buffer : buffers) ok = RunPugi(buffer, pugi) && ok;
    double tPugi = Seconds(t);
    t = std::chrono::steady_clock::now();
    for (const std::string& doc : untranslated) ok = RunLorvind(raw, doc) && ok;
    double tRaw = Seconds(t);
    if (!kHavePugi) pugi.Elements = ours.Elements;
    if (!ok || ours.Elements != expat.Elements || ours.Elements != pugi.Elements) {
      std::printf("xml scan %-9s: FAILED (runs %s; elements %zu, expat %zu, pugixml %zu)\n", d.Name,
                  ok ? "ok" : "failed", ours.Elements, expat.Elements, pugi.Elements);
      return false;
    }
    vsExpat.push_back(tExpat / tOurs);
    vsPugi.push_back(tPugi / tOurs);
    translation.push_back(1.0 - tRaw / tOurs);
  }
  char pugiRatio[64] = "(pugixml not installed: skipped)";
  if (kHavePugi) std::snprintf(pugiRatio, sizeof pugiRatio, "%.2fx pugixml's", Median(vsPugi));
  std::printf("xml scan %-9s: Lorvind is %.2fx expat's and %s throughput (median of %d interleaved rounds, %zu "
              "documents, %zu bytes); the UTF-8 to Windows-1252 translation takes %.0f%% of its time; peak memory "
              "%.2fx the largest document\n",
              d.Name, Median(vsExpat), pugiRatio, rounds, docs.size(), d.Bytes(), 100 * Median(translation),
              PeakMemoryRatio(*std::max_element(docs.begin(), docs.end(),
                                                [](const std::string& x, const std::string& y) {
                                                  return x.size() < y.size();
                                                })));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays with the process: a tree parser's node pages (or
  // our buffers) would otherwise go back to the system after each run and
  // cost page faults in the next, which measures the kernel, not the parser.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  for (const TDoc& d : kDocs) {
    d.Docs();  // made before any timing
    benchmark::RegisterBenchmark((std::string("lorvind/") + d.Name).c_str(), BM_Lorvind, &d)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark((std::string("expat/") + d.Name).c_str(), BM_Expat, &d)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
#if LORVIND_HAVE_PUGIXML
    benchmark::RegisterBenchmark((std::string("pugixml/") + d.Name).c_str(), BM_Pugixml, &d)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
#endif
  }
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  bool ok = true;
  for (const TDoc& d : kDocs) ok = Interleaved(d, std::strcmp(d.Name, "package") == 0 ? 2001 : std::strcmp(d.Name, "system") == 0 ? 31 : 15) && ok;
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
