// Scanning a 50 MB generated document with empty handlers: TXmlScanner
// against expat's XML_Parse, in the same run, with the throughput ratio.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <string>

#include "bench/ratio_reporter.h"
#include "xml/XmlScan.h"

namespace {

// Records of a catalogue with attributes, entity and character references,
// UTF-8 text, comments and CDATA, repeated to the size asked.
const std::string& Document() {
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

void BM_LorvindScanner(benchmark::State& state) {
  const std::string& doc = Document();
  xml::TXmlScanner scanner(nullptr);
  size_t events = 0;
  scanner.OnStartTag = [&](host::TObject*, const xml::AnsiString&, xml::TAttrList*) { ++events; };
  scanner.OnEmptyTag = [&](host::TObject*, const xml::AnsiString&, xml::TAttrList*) { ++events; };
  scanner.OnEndTag = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnContent = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnCData = [&](host::TObject*, const xml::AnsiString&) { ++events; };
  scanner.OnComment = [&](host::TObject*, const xml::AnsiString&) { ++events; };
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

void BM_Expat(benchmark::State& state) {
  const std::string& doc = Document();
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

BENCHMARK(BM_LorvindScanner)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Expat)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double ours = reporter.Times["BM_LorvindScanner/min_time:2.000"];
  double peer = reporter.Times["BM_Expat/min_time:2.000"];
  if (ours > 0 && peer > 0)
    std::printf("xml scan: Lorvind is %.2fx expat's throughput (%.1f ms against %.1f ms for %zu bytes)\n",
                peer / ours, ours, peer, Document().size());
  benchmark::Shutdown();
  return 0;
}
