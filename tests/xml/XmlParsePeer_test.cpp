// The tokenizer against expat on documents written for the purpose: every
// start tag with its attributes, every text and every end tag must agree,
// in order. The one allowed difference: a character outside Windows-1252
// reads as the byte 191 here. Texts are compared inside the root element,
// each run between two tags as one, since a comment, a PI or a CDATA section
// splits a text part here and a character-data run there.
//
// The documents use LF line ends: expat turns a CR into LF as XML asks,
// while this tokenizer keeps line ends as they are written.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/xml/XmlTemp.h"
#include "xml/XmlParse.h"
#include "xml/XmlScan.h"

namespace {

using Events = std::vector<std::string>;
using Attrs = std::vector<std::pair<std::string, std::string>>;

std::string TagLine(const std::string& name, Attrs attrs) {
  std::sort(attrs.begin(), attrs.end());
  std::string line = "S " + name;
  for (auto& [n, v] : attrs) line += " " + n + "=\"" + v + "\"";
  return line;
}

// UTF-8 to Windows-1252, each character outside it as 191.
std::string To1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    int b = xml::UnicodeToWin1252(code);
    out += static_cast<char>(b < 0 ? 191 : b);
    i += static_cast<size_t>(n);
  }
  return out;
}

struct TExpatRun {
  Events Out;
  std::string Text;
  int Depth = 0;
  std::string Folder;
  void Flush() {
    if (!Text.empty()) Out.push_back("T " + Text);
    Text.clear();
  }
};

void XMLCALL OnStart(void* ud, const XML_Char* name, const XML_Char** atts) {
  auto* r = static_cast<TExpatRun*>(ud);
  r->Flush();
  Attrs list;
  for (int i = 0; atts[i]; i += 2) list.emplace_back(To1252(atts[i]), To1252(atts[i + 1]));
  r->Out.push_back(TagLine(To1252(name), list));
  ++r->Depth;
}

void XMLCALL OnEnd(void* ud, const XML_Char* name) {
  auto* r = static_cast<TExpatRun*>(ud);
  r->Flush();
  r->Out.push_back("E " + To1252(name));
  --r->Depth;
}

void XMLCALL OnText(void* ud, const XML_Char* s, int len) {
  auto* r = static_cast<TExpatRun*>(ud);
  if (r->Depth > 0) r->Text += To1252(std::string(s, static_cast<size_t>(len)));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// External subsets and entities are read from the document's folder, as
// the tokenizer reads them.
int XMLCALL OnExternal(XML_Parser parser, const XML_Char* context, const XML_Char*, const XML_Char* systemId,
                       const XML_Char*) {
  auto* r = static_cast<TExpatRun*>(XML_GetUserData(parser));
  if (!systemId) return XML_STATUS_OK;
  std::string text = ReadFile(r->Folder + "/" + systemId);
  XML_Parser ext = XML_ExternalEntityParserCreate(parser, context, nullptr);
  bool ok = XML_Parse(ext, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(ext);
  return ok ? XML_STATUS_OK : XML_STATUS_ERROR;
}

testing::AssertionResult Expat(const std::string& folder, const std::string& file, Events& out) {
  TExpatRun run;
  run.Folder = folder;
  std::string doc = ReadFile(folder + "/" + file);
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetUserData(p, &run);
  XML_SetElementHandler(p, OnStart, OnEnd);
  XML_SetCharacterDataHandler(p, OnText);
  XML_SetExternalEntityRefHandler(p, OnExternal);
  XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_ALWAYS);
  bool ok = XML_Parse(p, doc.data(), static_cast<int>(doc.size()), 1) == XML_STATUS_OK;
  std::string error = ok ? "" : XML_ErrorString(XML_GetErrorCode(p));
  long line = ok ? 0 : static_cast<long>(XML_GetCurrentLineNumber(p));
  XML_ParserFree(p);
  if (!ok) return testing::AssertionFailure() << "expat: " << error << " on line " << line;
  run.Flush();
  out = run.Out;
  return testing::AssertionSuccess();
}

// Read through the scanner component, as the list of epubs reads a book,
// with Normalize off so that texts come as they stand. problem, when given,
// receives what the parser noted.
Events Ours(const std::string& path, xml::TXmlProblem* problem = nullptr) {
  Events out;
  std::string text;
  int depth = 0;
  auto flush = [&] {
    if (!text.empty()) out.push_back("T " + text);
    text.clear();
  };
  auto tag = [&](const xml::AnsiString& name, xml::TAttrList* attributes) {
    flush();
    Attrs list;
    for (int i = 0; i < attributes->Count(); ++i) list.emplace_back(attributes->Name(i), attributes->Value(i));
    out.push_back(TagLine(name, list));
  };
  xml::TXmlScanner s(nullptr);
  s.OnStartTag = [&](host::TObject*, const xml::AnsiString& n, xml::TAttrList* a) {
    tag(n, a);
    ++depth;
  };
  s.OnEmptyTag = [&](host::TObject*, const xml::AnsiString& n, xml::TAttrList* a) {
    tag(n, a);
    out.push_back("E " + n);
  };
  s.OnEndTag = [&](host::TObject*, const xml::AnsiString& n) {
    flush();
    out.push_back("E " + n);
    --depth;
  };
  auto content = [&](host::TObject*, const xml::AnsiString& c) {
    if (depth > 0) text += c;
  };
  s.OnContent = content;
  s.OnCData = content;
  s.LoadFromFile(path);
  EXPECT_NE(s.XmlParser()->DocText, nullptr);
  s.SetNormalize(false);
  s.Execute();
  flush();
  if (problem) *problem = s.XmlParser()->Problem;
  return out;
}

struct Doc {
  const char* what;
  std::string text;
};

const char* const kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::vector<Doc> Corpus() {
  return {
      {"internal subset: defaults, kinds, entities with markup",
       std::string(kDecl) +
           "<!DOCTYPE book [\n"
           "<!ELEMENT book ANY>\n"
           "<!ATTLIST book lang CDATA \"nl\" kind (roman|gedicht) \"roman\" ids NMTOKENS \"  a   b  \"\n"
           "               empty CDATA \"\" fixed CDATA #FIXED \"vast\" opt CDATA #IMPLIED>\n"
           "<!ATTLIST item n CDATA '1' note CDATA \"x&#38;#65;y&amp;z\">\n"
           "<!ENTITY uitg \"Uitgeverij &#233;&#8364;\">\n"
           "<!ENTITY rich \"<b>vet</b> en &uitg;\">\n"
           "<!ENTITY amp2 \"&#38;#38;\">\n"
           "]>\n"
           "<book ids=\" p  q \">\n  <title>&uitg;</title>\n  <item/><item n=\"2\" note=\"&amp2;\">&rich;</item>\n"
           "  <p a=\"&uitg;\"/>\n</book>\n"},
      {"character references in text and attributes",
       std::string(kDecl) +
           "<r a=\"1&#10;2&#9;3&#13;4\" b=\"tab\there\nline\" c=\"&amp;#65;&#38;#66;&lt;&gt;&quot;&apos;\""
           " d=\"&#x20AC;&#8217;&#x263A;&#128512;&#150;\">"
           "&#65;&#x42;&#233;&#8364;&#x2603;&#13;&#10;&lt;&gt;&amp;&apos;&quot; &amp;#65;</r>\n"},
      {"CDATA, PIs and comments inside text",
       std::string(kDecl) +
           "<?style sheet?><!-- before -->\n<r>een<!-- c -->twee<?pi data?>drie<![CDATA[<vier> & &amp; ]]>vijf"
           "<![CDATA[]]>zes<e/>zeven</r>\n<!-- after -->\n"},
      {"UTF-8 within Windows-1252 and beyond it",
       std::string(kDecl) +
           "<t\xC3\xA9kst t\xC3\xAD\x74\x65l=\"caf\xC3\xA9 \xE2\x82\xAC \xC5\x92\" gr=\"\xCE\xB1\xCE\xB2\">"
           "caf\xC3\xA9 \xE2\x80\x99s \xE2\x80\x94 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1 "
           "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xC2\xA0\xC3\xBF"
           "<\xCE\xB1/></t\xC3\xA9kst>\n"},
      {"no declaration: UTF-8", "<r>caf\xC3\xA9 \xE2\x82\xAC</r>"},
      {"byte-order mark", "\xEF\xBB\xBF<r>caf\xC3\xA9</r>"},
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r a=\"\xE9\">caf\xE9 \xFF</r>\n"},
      {"package document",
       std::string(kDecl) +
           "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"BookId\">\n"
           "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n"
           "    <dc:title>De ontdekking van de hemel</dc:title>\n"
           "    <dc:creator opf:role=\"aut\" opf:file-as=\"Mulisch, Harry\">Harry Mulisch</dc:creator>\n"
           "    <dc:subject>Roman</dc:subject>\n"
           "    <dc:description>&lt;p&gt;Het verhaal van Max &amp; Onno&#8230; \xE2\x80\x98" "caf\xC3\xA9\xE2\x80\x99"
           "&lt;/p&gt;</dc:description>\n"
           "    <meta name=\"cover\" content=\"cover-image\"/>\n"
           "  </metadata>\n  <manifest>\n"
           "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>\n"
           "    <item id=\"c1\" href=\"Text/hoofdstuk%201.xhtml\" media-type=\"application/xhtml+xml\"/>\n"
           "  </manifest>\n  <spine toc=\"ncx\"><itemref idref=\"c1\"/></spine>\n</package>\n"},
      {"external subset with parameter entities, and external entities",
       std::string(kDecl) +
           "<!DOCTYPE svg SYSTEM \"dtd/catalog.dtd\" [\n"
           "<!ENTITY hoofdstuk SYSTEM \"text/hoofdstuk.ent\">\n"
           "<!ENTITY intern \"binnen\">\n]>\n"
           "<svg width=\"10\"><a href=\"#x\">&hoofdstuk;|&intern;|&ext;</a></svg>\n"},
  };
}

// The external files of the corpus.
void WriteExternals(const xmltest::TempTree& t) {
  t.Write("dtd/catalog.dtd",
          "<!ENTITY % xlink.prefix \"xlink\">\n"
          "<!ENTITY % xlink.xmlns.attrib \"xmlns:%xlink.prefix; CDATA #FIXED 'http://www.w3.org/1999/xlink'\">\n"
          "<!ENTITY % length \"CDATA\">\n"
          "<!ELEMENT svg ANY>\n"
          "<!ATTLIST svg %xlink.xmlns.attrib; width %length; #IMPLIED version CDATA #FIXED \"1.1\">\n"
          "<!ENTITY % a.attrib \"%xlink.prefix;:type CDATA #FIXED 'simple'\">\n"
          "<!ATTLIST a %a.attrib;>\n"
          "<!ENTITY ext \"uit de &#233;xterne subset\">\n");
  t.Write("text/hoofdstuk.ent", "Een <em>hoofdstuk</em> uit een bestand, caf\xC3\xA9.");
}

// The fixture files of tests/data/xml/peer, each with its external files
// beside it: what expat reads must read the same here with no problem noted
// (encodings, character references, conditional sections, the first
// declaration binding); what expat refuses (an entity bomb, an entity that
// names itself, a bare "&") must be noted here, the first two ending the
// scan.
TEST(XmlPeer, FixtureFilesAgreeWithExpat) {
  namespace fs = std::filesystem;
  int read = 0, refused = 0;
  for (const auto& entry : fs::recursive_directory_iterator(XML_TEST_DATA "/peer")) {
    if (entry.path().extension() != ".xml") continue;
    SCOPED_TRACE(entry.path().string());
    Events peer;
    bool ok = Expat(entry.path().parent_path().string(), entry.path().filename().string(), peer);
    xml::TXmlProblem problem = xml::xpNone;
    Events ours = Ours(entry.path().string(), &problem);
    if (ok) {
      ++read;
      EXPECT_EQ(ours, peer);
      EXPECT_EQ(problem, xml::xpNone);
    } else {
      ++refused;
      EXPECT_NE(problem, xml::xpNone);
    }
  }
  EXPECT_EQ(read, 7);
  EXPECT_EQ(refused, 3);
}

TEST(XmlPeer, CorpusAgreesWithExpat) {
  xmltest::TempTree t;
  WriteExternals(t);
  int n = 0;
  for (const Doc& d : Corpus()) {
    SCOPED_TRACE(d.what);
    std::string file = "doc" + std::to_string(n++) + ".xml";
    std::string path = t.Write(file, d.text);
    Events peer;
    ASSERT_TRUE(Expat(t.Root, file, peer));
    EXPECT_EQ(Ours(path), peer);
  }
}

}  // namespace
