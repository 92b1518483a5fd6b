// The XML scanner against expat's XML_Parse, in the same run, on three
// documents held in memory:
// - catalogue: the project's catalogue of books (ASCII with a little UTF-8);
// - mixed: 50 MB of nested elements with 0 to 4 attributes and text that
//   mixes ASCII with multi-byte UTF-8 (Greek, CJK), entity and character
//   references, comments and CDATA;
// - package: a package document as an epub carries it, read whole each time
//   (the list of epubs reads one per book).
// Both sides count their events in their handlers. The scanner reads the
// caller's buffer (SetBuffer) as expat does; the memory line measures the
// load that copies the document (LoadFromBuffer), as reading a file does.
// Prints each throughput ratio and the scanner's peak memory against the
// document's size.
#include <benchmark/benchmark.h>
#include <expat.h>
#include <malloc.h>

#include <atomic>
#include <map>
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

struct TDoc {
  const char* Name;
  const std::string& (*Text)();
};
const TDoc kDocs[] = {{"catalogue", Catalogue}, {"mixed", Mixed}, {"package", Package}};

void Bind(xml::TXmlScanner& scanner, size_t& events) {
  scanner.OnStartTag = [&](host::TObject*, const xml::AnsiString&, xml::TAttrList*) { ++events; };
  scanner.OnEmptyTag = [&](host::TObject*, const xml::AnsiString&, xml::TAttrList*) { ++events; };
  scanner.OnEndTag = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnContent = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnCData = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnComment = [&](host::TObject*, const xml::AnsiString&) { ++events; };
}

void BM_Lorvind(benchmark::State& state, const std::string& (*text)()) {
  const std::string& doc = text();
  xml::TXmlScanner scanner(nullptr);
  size_t events = 0;
  Bind(scanner, events);
  for (auto _ : state) {
    scanner.SetBuffer(doc.c_str());
    scanner.Execute();
  }
  benchmark::DoNotOptimize(events);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

void XMLCALL ExpatStart(void* ud, const XML_Char*, const XML_Char**) { ++*static_cast<size_t*>(ud); }
void XMLCALL ExpatEnd(void* ud, const XML_Char*) { ++*static_cast<size_t*>(ud); }
void XMLCALL ExpatText(void* ud, const XML_Char*, int) { ++*static_cast<size_t*>(ud); }
void XMLCALL ExpatComment(void* ud, const XML_Char*) { ++*static_cast<size_t*>(ud); }

void BM_Expat(benchmark::State& state, const std::string& (*text)()) {
  const std::string& doc = text();
  size_t events = 0;
  for (auto _ : state) {
    XML_Parser p = XML_ParserCreate(nullptr);
    XML_SetUserData(p, &events);
    XML_SetElementHandler(p, ExpatStart, ExpatEnd);
    XML_SetCharacterDataHandler(p, ExpatText);
    XML_SetCommentHandler(p, ExpatComment);
    if (XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) != XML_STATUS_OK) state.SkipWithError("expat");
    XML_ParserFree(p);
  }
  benchmark::DoNotOptimize(events);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

// The scanner's peak C++ memory while it loads a copy of the document and
// reads it, against the document's size.
double PeakMemoryRatio(const std::string& doc) {
  xml::TXmlScanner scanner(nullptr);
  size_t events = 0;
  Bind(scanner, events);
  gLive = 0;
  gPeak = 0;
  gCounting = true;
  scanner.LoadFromBuffer(std::string_view(doc));
  scanner.Execute();
  gCounting = false;
  return static_cast<double>(gPeak.load()) / static_cast<double>(doc.size());
}

// Keeps the CPU time per iteration beside the wall time: on a busy machine
// the CPU time says more about the code.
class TCpuRatioReporter : public TRatioReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) Cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
    TRatioReporter::ReportRuns(runs);
  }
  std::map<std::string, double> Cpu;
};

}  // namespace

int main(int argc, char** argv) {
  for (const TDoc& d : kDocs) {
    d.Text();  // made before any timing
    benchmark::RegisterBenchmark((std::string("lorvind/") + d.Name).c_str(), BM_Lorvind, d.Text)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
    benchmark::RegisterBenchmark((std::string("expat/") + d.Name).c_str(), BM_Expat, d.Text)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(2.0);
  }
  benchmark::Initialize(&argc, argv);
  TCpuRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const TDoc& d : kDocs) {
    std::string ourName = std::string("lorvind/") + d.Name + "/min_time:2.000";
    std::string peerName = std::string("expat/") + d.Name + "/min_time:2.000";
    double ours = reporter.Times[ourName], peer = reporter.Times[peerName];
    double oursCpu = reporter.Cpu[ourName], peerCpu = reporter.Cpu[peerName];
    if (ours > 0 && peer > 0 && oursCpu > 0)
      std::printf("xml scan %-9s: Lorvind is %.2fx expat's throughput (%.3f ms against %.3f ms for %zu bytes; "
                  "%.2fx by CPU time); peak memory %.2fx the document\n",
                  d.Name, peer / ours, ours, peer, d.Text().size(), peerCpu / oursCpu, PeakMemoryRatio(d.Text()));
  }
  benchmark::Shutdown();
  return 0;
}
